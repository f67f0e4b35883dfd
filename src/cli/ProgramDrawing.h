#pragma once

#include <cstdint>
#include <string>

#include "exercises/Drawing.h"

// How a program's run for its drawing ended.
enum class TRunOutcome
{
    Finished,   // ran to its end
    Unreadable, // the file could not be read
    NotBuilt,   // the text does not parse or build
    Failed,     // stopped by a run-time error
    TooLong,    // stopped at the command limit, or looping without end
};

// What a program drew, run headless to its end without waiting and without printing.
struct TProgramDrawing
{
    TRunOutcome Outcome = TRunOutcome::Finished;
    // The error's line and text (code page 1250); for Unreadable the reason (UTF-8), line 0;
    // line 0 for Failed too when the drawing could not be checked (memory ran out).
    int ErrorLine = 0;
    std::string ErrorText;
    // Everything drawn, also up to an error.
    TDrawing Drawing;
};

// Runs the program file as `tolmo run --no-wait` does, materials known from the folder beside
// the program tolmo. Safe to call from several threads at once.
TProgramDrawing RunProgramForDrawing(const std::string& path);
// The same for a program text already formed for the builder.
TProgramDrawing RunProgramTextForDrawing(const std::string& builderText);

// "linia N: TEXT", "nie kończy się" and the like, in code page 1250, for reports.
std::string RunOutcomeText(const TProgramDrawing& run);
