#pragma once

#include <string>

#include "exercises/ExerciseFile.h"

// What a teacher fills in to make an exercise of a program. Texts are UTF-8.
struct TExerciseDraft
{
    std::string Title;
    std::string Text;
    TCompareOptions Options;
    // The teacher's program, lines ended by LF or CR LF.
    std::string Program;
    // The pupil starts with the program's lines up to this one; 0 (or less) for an empty editor.
    int StarterUpToLine = 0;
    // One hint a line; empty lines are skipped.
    std::string Hints;
};

// The exercise the draft describes, expecting the drawing given (the teacher's program's final
// scene). The program itself is not kept beyond the starter, nor its line numbers in the drawing,
// so the file does not give the solution away.
TExercise ExerciseFromDraft(const TExerciseDraft& draft, const TDrawing& expected);

// The path with the exercise extension added when it has none (in any letter case).
std::string WithExerciseExtension(const std::string& path);
