#pragma once

#include "examples/ExampleList.h"

#include <QString>

#include <vector>

// The welcome panel's list: the example programs from "Przykłady", then the folder
// "Otwórz zadanie" with the exercises from "Zadania" (both beside the program).
std::vector<TExampleEntry> WelcomeEntries(const QString& programFolder);
