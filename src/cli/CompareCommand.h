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

// Why a pupil's drawing could not be checked, in code page 1250: memory ran out, or anything
// else went wrong.
extern const char kNoMemoryToCompare[];
extern const char kCompareFailed[];

// CompareDrawings for the drawing of the pupil's program at path. Tests make it run out of memory
// or fail otherwise for one program, named in TOLMO_COMPARE_FAILS_FOR_TEST as "memory:NAME" or
// "other:NAME" (the bare file name).
TDrawingComparison ComparePupilDrawing(const std::string& path, const TDrawing& expected, const TDrawing& actual,
                                       const TCompareOptions& options, TCompareThreads threads = TCompareThreads::Two);

// Whether the name ends in ".tzad", in any case.
bool IsExerciseFileName(const std::string& path);

int RunCompareCommand(const std::vector<std::string>& args);
int RunGradeCommand(const std::vector<std::string>& args);
