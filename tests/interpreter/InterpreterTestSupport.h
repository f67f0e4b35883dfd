#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interpreter/TolmoBreakpoints.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoMemoryManager.h"
#include "language/builder/TolmoParser.h"
#include "text/Encoding.h"
#include "text/PolishText.h"
#include "model/TolmoExceptions.h"
#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoProgram.h"

// Test texts are written in UTF-8; the core works in code page 1250.
inline std::string Cp(std::string_view utf8)
{
    return Utf8ToCp1250(utf8);
}

// Program lines joined with CR LF, as the code window hands them over.
inline std::string Lines(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (const std::string_view line : lines)
    {
        text += Cp(line);
        text += "\r\n";
    }
    return text;
}

// A host with a fake clock: every yield advances it by YieldAdvance and may run DuringYield,
// which stands for the user acting while the executor lets the interface breathe.
class TTestHost : public ITolmoExecutorHost
{
public:
    void SetTickEnabled(bool enabled) override
    {
        ++(enabled ? TicksOn : TicksOff);
        TickEnabled = enabled;
    }
    void ProcessEvents() override
    {
        ++Yields;
        Time += YieldAdvance;
        if (DuringYield)
            DuringYield();
    }
    double Now() override { return Time; }
    bool IsTextureName(const std::string& name) override { return Textures.count(UpperCaseCp1250(name)) > 0; }

    int TicksOn = 0;
    int TicksOff = 0;
    bool TickEnabled = false;
    int Yields = 0;
    double Time = 1000;
    double YieldAdvance = 0;
    std::function<void()> DuringYield;
    std::set<std::string> Textures;
};

// A gutter mark whose line the test moves as an editor would.
class TTestMark : public ITolmoLineMark
{
public:
    explicit TTestMark(int line) : LineNo(line) {}
    int Line() const override { return LineNo; }
    int LineNo;
};

// The text of an argument as the recorder logs it: a value's text, a taken command's name.
inline std::string ArgText(const TTolmoObject* value)
{
    if (!value)
        return "nil";
    if (const auto* command = dynamic_cast<const TTolmoCommand*>(value))
        return "<" + command->Name + ">";
    return value->AsText();
}

// One program file with its executor, driven by a small stand-in of the command handler that
// records every built-in command and implements the few commands the tests need.
class TTestRun
{
public:
    TTestRun()
    {
        Executor.OnCommand = [this](TTolmoExecutor& sender, TTolmoCommand& command, TTolmoParamsList& args,
                                    TTolmoParamsList& locals, uint8_t& code, TTolmoObject*& value) {
            EXPECT_EQ(&sender, &Executor);
            EXPECT_EQ(code, cmdContinue);
            EXPECT_EQ(value, nullptr);
            Handle(command, args, locals, code, value);
        };
        Executor.OnLine = [this](int line) { LineLog.push_back(line); };
        Executor.OnError = [this](int line, const std::string& text) {
            EXPECT_EQ(Executor.State(), esStopped);
            Errors.emplace_back(line, text);
        };
    }

    // Builds the program; fails the test on a build error.
    void Build(const std::string& text)
    {
        const bool ok = Parser.Parse(text, Program, StandardPredefinedFunctions());
        ASSERT_TRUE(ok) << (Parser.Errors.Count() ? Parser.Errors.Items(0)->Text : std::string());
    }

    void Start() { Executor.Start(Program, Memory, &Breakpoints, CallStack); }

    // Steps until the run is no longer in progress; returns the number of steps.
    int StepToEnd(int limit = 1000000)
    {
        int steps = 0;
        while (Executor.State() != esStopped && steps < limit)
        {
            Executor.Step();
            ++steps;
        }
        return steps;
    }

    // Builds, starts and runs the text to its end.
    void Run(const std::string& text)
    {
        Build(text);
        if (::testing::Test::HasFatalFailure())
            return;
        Start();
        StepToEnd();
    }

    // The commands that reached the handler, without the start and end commands.
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> result;
        for (const std::string& entry : Log)
        {
            if (entry != "START PROGRAMU" && entry != "KONIEC PROGRAMU")
                result.push_back(entry);
        }
        return result;
    }

    std::string Global(const std::string& name) const
    {
        const TTolmoObject* value = Memory.Variables().Find(name);
        return value ? value->AsText() : "<none>";
    }

    TTestHost Host;
    TTolmoParser Parser;
    TTolmoProgram Program;
    TTolmoMemoryManager Memory;
    TTolmoBreakpoints Breakpoints;
    TTolmoCallStack CallStack;
    TTolmoExecutor Executor{&Host};

    // "NAME arg arg ..." per built-in command, names upper-cased.
    std::vector<std::string> Log;
    // The line of every command handled, parallel to Log.
    std::vector<int> CommandLines;
    std::vector<int> LineLog;
    std::vector<std::pair<int, std::string>> Errors;
    std::vector<std::string> Output;
    // Runs before the stand-in handles a command.
    std::function<void(TTolmoCommand&, TTolmoParamsList&, TTolmoParamsList&)> BeforeCommand;

private:
    void Handle(TTolmoCommand& command, TTolmoParamsList& args, TTolmoParamsList& locals, uint8_t& code,
                TTolmoObject*& value)
    {
        std::string name = UpperCaseCp1250(command.Name);
        TTolmoParamsList* params = &args;
        const std::string predef = "PREDEF.";
        if (name.compare(0, predef.size(), predef) == 0)
        {
            name = name.substr(predef.size());
            params = &locals;
        }
        std::string entry = name;
        for (int i = 0; i < params->Count(); ++i)
            entry += " " + ArgText(params->ValueAt(i));
        Log.push_back(entry);
        CommandLines.push_back(command.Line);
        if (BeforeCommand)
            BeforeCommand(command, args, locals);

        if (name == "PISZ")
        {
            std::string line;
            for (int i = 0; i < args.Count(); ++i)
                line += (i ? " " : "") + ArgText(args.ValueAt(i));
            Output.push_back(line);
        }
        else if (name == "WY" || name == "WYNIK")
        {
            code = cmdReturn;
            value = args.ValueAt(0);
        }
        else if (name == "STOP" || name == "PRZERWIJ")
        {
            code = cmdReturn;
        }
        else if (name == "PRZYPISZ" || name == "PRZYP")
        {
            const auto* word = dynamic_cast<const TTolmoObjectVariable*>(args.ValueAt(0));
            if (!word || !args.ValueAt(1))
                throw ETolmoValueTypeIncorrect("PRZYPISZ: bad parameters");
            locals.SetValue(word->NameWithColon(), args.ValueAt(1)->Clone());
            CallStack.NotifyChange();
        }
        else if (name == "CZEKAJ")
        {
            Executor.WaitUntil = Executor.Now() + args.ValueAt(0)->AsInteger();
        }
        else if (name == "LISTA.DLUGOSC")
        {
            const TTolmoObject* list = params->ValueAt(0);
            locals.SetValue(":wynik.funkcji", std::make_unique<TTolmoObjectInteger>(list ? list->AsInteger() : 0));
        }
        else if (name == "LISTA.ELEMENT")
        {
            const auto* list = dynamic_cast<const TTolmoObjectList*>(params->ValueAt(1));
            const int index = params->ValueAt(0) ? params->ValueAt(0)->AsInteger() : 0;
            if (!list || index <= 0 || index > list->Count())
                throw ETolmoValueTypeIncorrect(Cp("Indeks elementu w liście jest większy od ilości elementów!"));
            locals.SetValue(":wynik.funkcji", list->Items(index - 1)->Clone());
        }
        else if (name == "BLAD")
        {
            throw ETolmoValueTypeIncorrect(ArgText(args.ValueAt(0)));
        }
        else if (name == "WYJATEK")
        {
            throw ETolmoException("wewnetrzny");
        }
        else if (name == "AWARIA")
        {
            throw std::runtime_error("To many commands");
        }
    }
};
