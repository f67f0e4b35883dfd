#pragma once

#include <string>
#include <vector>

#include "commands/CommandsTestSupport.h"
#include "exercises/Drawing.h"

// The drawing a program leaves, run by the real interpreter; the test fails on any error.
inline TDrawing DrawingOf(const std::vector<std::string>& lines)
{
    TCommandRun run;
    run.Run(lines);
    EXPECT_EQ(run.Error(), "");
    return DrawingFromScene(run.Host.Turtle);
}
