#pragma once

#include "examples/ExampleList.h"

#include <string>
#include <vector>

// The exercises (".tzad", any case) lying directly in folder, as entries named without their
// extension, in Polish alphabetical order. A missing folder gives none.
std::vector<TExampleEntry> ScanExercises(const std::string& folder);

