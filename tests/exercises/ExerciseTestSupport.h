#pragma once

#include <functional>
#include <random>
#include <string>
#include <utility>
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

// The drawing's strokes backwards, each drawn the other way (colours too) and shaken in x and y
// by less than a tenth of the tolerance, all but the one left out; change, when given, alters a
// stroke, told its index in the drawing, before it is added.
inline TDrawing ShakenBackwards(const TDrawing& drawing, unsigned seed, size_t leftOut,
                                const std::function<void(size_t, TDrawnStroke&)>& change = {})
{
    TDrawing shaken;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> shake(-0.004f, 0.004f);
    for (size_t i = drawing.Strokes.size(); i-- > 0;)
    {
        if (i == leftOut)
            continue;
        TDrawnStroke s = drawing.Strokes[i];
        std::swap(s.Start, s.End);
        std::swap(s.StartColour, s.EndColour);
        for (TTolmoVector3* p : {&s.Start, &s.End})
        {
            p->X += shake(random);
            p->Y += shake(random);
        }
        if (change)
            change(i, s);
        shaken.Strokes.push_back(s);
    }
    return shaken;
}
