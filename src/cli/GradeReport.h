#pragma once

#include <string>
#include <vector>

#include "cli/ProgramDrawing.h"
#include "exercises/DrawingCompare.h"
#include "exercises/ExerciseFile.h"

// One pupil's program as the grading saw it.
struct TGradedProgram
{
    std::string Path; // file-system encoding
    std::string Name; // the bare file name
    TProgramDrawing Run;
    TDrawingComparison Comparison;
};

// "zgadza się", "różni się", "błąd składni", "błąd w programie", "nie kończy się" or
// "nie można odczytać" (code page 1250).
std::string GradeVerdict(const TGradedProgram& graded);

// The page the teacher opens: the task, the expected picture, a table of the class and, for
// every program, its picture beside the expected one with what is missing in red and what is
// extra in orange, the differences and the program's text. Pictures are PNG inside the page.
// False when the file could not be written.
bool WriteGradeReport(const std::string& path, const TExercise& exercise, const TCompareOptions& options,
                      const std::vector<TGradedProgram>& programs);
