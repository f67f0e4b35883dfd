#pragma once

#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "exercises/DrawingCompare.h"
#include "exercises/ExerciseFile.h"

// Exit statuses of `compare` besides the shared ones: the drawings differ; the expected drawing
// or a report cannot be had.
constexpr int kExitDiffers = 1;
constexpr int kExitExpectedError = 3;

// The comparison options an exercise sets, changed by --colours, --no-colours, --anywhere and
// --tolerance X; false (after printing why) for a tolerance that is not a positive number.
bool ApplyCompareOptions(const TCliArguments& cli, TCompareOptions& options);
// The option names ApplyCompareOptions reads.
const std::vector<std::string>& CompareValueOptions();
const std::vector<std::string>& CompareFlagOptions();

// Whether the name ends in ".tzad", in any case.
bool IsExerciseFileName(const std::string& path);

int RunCompareCommand(const std::vector<std::string>& args);
int RunGradeCommand(const std::vector<std::string>& args);
