#pragma once

#include "examples/ExampleList.h"

#include <string>
#include <vector>

// The exercises (".tzad", any case) lying directly in folder, as entries named without their
// extension, in Polish alphabetical order. A missing folder gives none.
std::vector<TExampleEntry> ScanExercises(const std::string& folder);

// Where the pupil's program for an exercise is kept: beside the exercise, named after it with
// ".tgo", or in ownFolder when new files cannot be made beside it (installed exercises).
std::string PupilProgramPath(const std::string& exercisePath, const std::string& ownFolder,
                             bool folderTakesNewFiles);
