#pragma once

#include <functional>
#include <string>

#include "diagram/TextMeasure.h"
#include "interpreter/InterpreterTestSupport.h"

// Every character 6 pixels wide (7 in bold), every line 13 high.
class TFakeMeasure : public ITextMeasure
{
public:
    int TextWidth(const std::string& text, const TTextFont& font) const override
    {
        // 6 pixels a character at 9 points, 4 at 7 points; one more in bold.
        return static_cast<int>(text.size()) * (font.Points - 3 + (font.Bold ? 1 : 0));
    }
    int TextHeight(const std::string&, const TTextFont&) const override { return 13; }
};

// Steps a started run until stop says so; fails the test when the run ends first.
inline void StepUntil(TTestRun& run, const std::function<bool(const TTolmoCommand&)>& stop, int limit = 10000)
{
    for (int i = 0; i < limit && run.Executor.State() != esStopped; ++i)
    {
        const TTolmoCommand* current = run.Executor.CurrentCommand();
        if (current && stop(*current))
            return;
        run.Executor.Step();
    }
    FAIL() << "the run never reached the command";
}

inline std::function<bool(const TTolmoCommand&)> Named(const std::string& name)
{
    return [name](const TTolmoCommand& command) { return command.Name == name; };
}
