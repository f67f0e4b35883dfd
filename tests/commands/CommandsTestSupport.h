#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/CommandHandler.h"
#include "commands/CommandHost.h"
#include "graphics/TextureCatalogue.h"
#include "graphics/TextureList.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoMemoryManager.h"
#include "language/builder/TolmoParser.h"
#include "text/Encoding.h"
#include "model/NumberFormat.h"
#include "model/TolmoExceptions.h"
#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoProgram.h"

// Sets the decimal separator for one test and puts the previous one back, so that expected
// number texts can be written out whatever the machine's regional settings.
class TDecimalSeparatorGuard
{
public:
    explicit TDecimalSeparatorGuard(char separator) : FPrevious(DecimalSeparator()) { SetDecimalSeparator(separator); }
    ~TDecimalSeparatorGuard() { SetDecimalSeparator(FPrevious); }
    TDecimalSeparatorGuard(const TDecimalSeparatorGuard&) = delete;
    TDecimalSeparatorGuard& operator=(const TDecimalSeparatorGuard&) = delete;

private:
    char FPrevious;
};

// Test texts are written in UTF-8; the core works in code page 1250.
inline std::string Cp(std::string_view utf8)
{
    return Utf8ToCp1250(utf8);
}

inline std::string Utf8(std::string_view cp1250)
{
    return Cp1250ToUtf8(cp1250);
}

// Program lines joined with CR LF, as the code window hands them over.
inline std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += Cp(line);
        text += "\r\n";
    }
    return text;
}

struct TBalloon
{
    std::string Text; // UTF-8
    std::string Title;
    int Milliseconds = 0;
};

// A code window that records what the handler asks of it, with a fake clock for the executor.
class TFakeHost : public ITolmoCommandHost, public ITolmoExecutorHost
{
public:
    // Executor host: every yield moves the clock on.
    void SetTickEnabled(bool) override {}
    void ProcessEvents() override { Time += YieldAdvance; }
    double Now() override { return Time; }

    // Command host.
    void AppendText(const std::string& text) override { CurrentLine += Utf8(text); }
    void EndLine() override
    {
        Output.push_back(CurrentLine);
        CurrentLine.clear();
    }
    void ClearOutput() override
    {
        Output.clear();
        CurrentLine.clear();
    }
    void ShowErrorLine(int line, const std::string& text) override { SoftErrors.emplace_back(line, Utf8(text)); }
    void CountHiddenUpdate(int kind) override { HiddenUpdates.push_back(kind); }
    bool TakeStepRequest() override { return std::exchange(StepRequested, false); }
    void RefreshAfterCommand(int64_t commandCount, bool force) override { Refreshes.emplace_back(commandCount, force); }
    void RefreshNow() override { ++DirectRefreshes; }
    bool DirectEditorShown() const override { return DirectShown; }
    void ShowBalloon(const std::string& text, const std::string& title, int milliseconds) override
    {
        Balloons.push_back({Utf8(text), Utf8(title), milliseconds});
    }
    void CommandSkipped(const TTolmoCommand& command) override { Skipped.push_back(Utf8(command.Name)); }
    void ShowWorkplace(int kind) override { Workplaces.push_back(kind); }
    void ShowPanel(TTolmoPanel panel) override { Panels.push_back(panel); }
    void PauseProgram() override { ++Pauses; }
    void StopProgram() override
    {
        ++Stops;
        if (StopTarget)
            StopTarget->Stop();
    }
    void SetDrawingSpeed(int speed) override { View.DrawingSpeed = speed; }
    TTolmoPathCache& PathCache() override { return Turtle; }
    TTolmoViewState& ViewState() override { return View; }
    const TTextureCatalogue* TextureCatalogue() const override { return Catalogue; }
    TTextureList& TextureList() override { return Textures; }
    TTolmoExecutor* WaitExecutor() override { return WaitTarget; }

    double Time = 1000;
    double YieldAdvance = 5;
    bool DirectShown = false;
    bool StepRequested = false;
    const TTextureCatalogue* Catalogue = nullptr;
    TTolmoExecutor* WaitTarget = nullptr;
    TTolmoExecutor* StopTarget = nullptr;

    std::string CurrentLine;
    std::vector<std::string> Output;
    std::vector<std::pair<int, std::string>> SoftErrors;
    std::vector<int> HiddenUpdates;
    std::vector<std::pair<int64_t, bool>> Refreshes;
    int DirectRefreshes = 0;
    std::vector<TBalloon> Balloons;
    // Names of the program's commands the handler skipped, in the order met.
    std::vector<std::string> Skipped;
    std::vector<int> Workplaces;
    std::vector<TTolmoPanel> Panels;
    int Pauses = 0;
    int Stops = 0;
    TTolmoPathCache Turtle;
    TTolmoViewState View;
    TTextureList Textures;
};

// One program file run to its end by the real executor and command handler.
class TCommandRun
{
public:
    TCommandRun()
    {
        Host.StopTarget = &Executor;
        Handler.Attach(Executor);
        Executor.OnError = [this](int line, const std::string& text) { Errors.emplace_back(line, Utf8(text)); };
    }

    // Builds (failing the test on a build error), starts and steps the program to its end, one
    // step at a time or, with batch above 0, that many steps per call as a tick or `tolmo` runs.
    void Run(const std::vector<std::string>& lines, int batch = 0)
    {
        const bool built = Parser.Parse(Lines(lines), Program, StandardPredefinedFunctions());
        ASSERT_TRUE(built) << (Parser.Errors.Count() ? Utf8(Parser.Errors.Items(0)->Text) : std::string());
        Handler.RunCommandCount = 0;
        Executor.Start(Program, Memory, nullptr, CallStack);
        Executor.Run();
        while (Executor.State() == esRunning)
        {
            if (batch > 0)
                Executor.RunSteps(batch);
            else
                Executor.Step();
        }
    }

    // The first run-time error as "line: text", or "" when the run ended normally.
    std::string Error() const
    {
        return Errors.empty() ? std::string() : std::to_string(Errors.front().first) + ": " + Errors.front().second;
    }

    std::string Global(const std::string& name) const
    {
        const TTolmoObject* value = Memory.Variables().Find(name);
        return value ? Utf8(value->AsText()) : "<none>";
    }

    TFakeHost Host;
    TTolmoParser Parser;
    TTolmoProgram Program;
    TTolmoMemoryManager Memory;
    TTolmoCallStack CallStack;
    TTolmoExecutor Executor{&Host};
    TTolmoCommandHandler Handler{Host};
    std::vector<std::pair<int, std::string>> Errors;
};

// A lone command with hand-made parameter lists, for calling HandleCommand directly.
class TDirectCall
{
public:
    explicit TDirectCall(TTolmoCommandHandler& handler) : Handler(handler) {}

    // Handles a command named name (code page 1250) with Args; returns the code.
    uint8_t Call(const std::string& name, int line = 7)
    {
        auto command = std::make_unique<TTolmoCommand>();
        command->Name = name;
        command->Line = line;
        uint8_t code = cmdContinue;
        Value = nullptr;
        Commands.push_back(std::move(command));
        Handler.HandleCommand(Executor, *Commands.back(), Args, Locals, code, Value);
        return code;
    }

    TTolmoCommandHandler& Handler;
    TTolmoExecutor Executor;
    TTolmoParamsList Args;
    TTolmoParamsList Locals;
    TTolmoObject* Value = nullptr;
    std::vector<std::unique_ptr<TTolmoCommand>> Commands;
};
