#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "InterpreterTestSupport.h"

namespace
{

using Strings = std::vector<std::string>;

// Built on use: the code page tables of the text utilities are not ready during static start-up.
#define StackOverflow Cp("Stos wywołań procedur został przepełniony, sprawdź programu.")
#define Internal Cp("Wystąpił błąd wewnętrzny, sprawdź składnię programu")

std::string Undefined(const std::string& name)
{
    return Cp("Zmienna ") + name + Cp(" nie została zdefiniowana");
}

TEST(ExecutorErrors, EveryRunTimeErrorStopsTheRunWithItsTextAtTheCommandsLine)
{
    struct TCase
    {
        std::initializer_list<std::string_view> Text;
        int Line;
        std::string Message;
    };
    const TCase cases[] = {
        {{"PISZ 1", "PISZ :a"}, 2, Undefined(":a")},
        {{"OTO P :a :b", "PISZ :a", "PISZ :b", "JUZ", "P 1"}, 3, Undefined(":b")},
        {{"POWTORZ 2 [", "PISZ 1", "PISZ :nic", "]"}, 3, Undefined(":nic")},
        {{"PISZ 0", "JEZELI :w [PISZ 1]"}, 2, Undefined(":w")},
        {{"OTO R", "R", "JUZ", "R"}, 2, StackOverflow},
        {{"PISZ 1", "BLAD 'Własny komunikat'"}, 2, Cp("Własny komunikat")},
        {{"PISZ [1 2] + 1"}, 1, Cp("Lista nie może być argumentem!")},
        {{"PISZ 0", "POWTORZ [1] + 1 [PISZ 1]"}, 2, Cp("Lista nie może być argumentem!")},
        {{"PISZ 1 DZIEL 0"}, 1, Internal},
        {{"PISZ 'x' + 1"}, 1, Internal},
        {{"PISZ 0", "WYJATEK"}, 2, Internal},
        {{"PISZ 0", "", "AWARIA"}, 3, Internal},
        {{"OTO F", "PISZ 1", "JUZ", "PISZ {F}"}, 4, Internal},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(Lines(c.Text));
        TTestRun run;
        run.Run(Lines(c.Text));
        ASSERT_EQ(run.Errors.size(), 1u);
        EXPECT_EQ(run.Errors[0].first, c.Line);
        EXPECT_EQ(run.Errors[0].second, c.Message);
        EXPECT_EQ(run.Executor.State(), esStopped);
        EXPECT_FALSE(run.Host.TickEnabled);
    }
}

TEST(ExecutorErrors, AFailedRunKeepsWhereItStoodUntilTheNextStart)
{
    TTestRun run;
    run.Run(Lines({"PRZYPISZ \"g 1", "OTO P :a", "POWTORZ 3 [PISZ :a PISZ :b]", "JUZ", "P 5"}));
    ASSERT_EQ(run.Errors.size(), 1u);
    EXPECT_EQ(run.Errors[0].first, 3);
    ASSERT_EQ(run.CallStack.Count(), 3);
    EXPECT_EQ(run.CallStack.Items(1)->Block->Kind, bkProcedure);
    EXPECT_EQ(run.CallStack.Items(2)->Block->Kind, bkLoop);
    EXPECT_EQ(run.CallStack.TopRepeatCount(), 3);
    EXPECT_EQ(run.Executor.CurrentCommand()->Name, "PISZ");
    EXPECT_EQ(run.Executor.CurrentBlock()->Kind, bkLoop);
    EXPECT_EQ(run.Executor.CurrentLocals()->ListingText(), ":a = 5");
    EXPECT_EQ(run.Global(":g"), "1");

    run.Start();
    EXPECT_EQ(run.CallStack.Count(), 1);
    EXPECT_EQ(run.Memory.Variables().Count(), 0);
}

// The built-in functions run inside generated wrapper procedures whose commands have line 0;
// their errors belong to the pupil's call.
TEST(ExecutorErrors, AnErrorInsideABuiltInFunctionIsReportedAtTheCallsLine)
{
    struct TCase
    {
        std::initializer_list<std::string_view> Text;
        int Line;
        std::string Message;
    };
    const TCase cases[] = {
        {{"PRZYPISZ \"l [1 2]", "OTO P", "PISZ {LISTA.ELEMENT 5 :l}", "JUZ", "PISZ {LISTA.ELEMENT 1 :l}", "P"}, 3,
         Cp("Indeks elementu w liście jest większy od ilości elementów!")},
        // The stand-in handler does not compute LISTA.POLACZ, so its WYNIK finds no result.
        {{"PISZ 1", "", "POWTORZ 2 [NP {LISTA.POLACZ 1 2}]"}, 3, Undefined(":wynik.funkcji")},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(Lines(c.Text));
        TTestRun run;
        run.Run(Lines(c.Text));
        ASSERT_EQ(run.Errors.size(), 1u);
        EXPECT_EQ(run.Errors[0].first, c.Line);
        EXPECT_EQ(run.Errors[0].second, c.Message);
        EXPECT_EQ(run.Executor.CurrentCommand()->Line, 0) << "the failing command is a generated one";
    }
}

// Reads every frame as the call-stack panel does whenever the stack changes; ASan reports any
// frame whose block or caller is gone.
void WatchLikeThePanel(TTolmoCallStack& stack, int& frameReads)
{
    stack.OnChange = [&frameReads](TTolmoCallStack* s) {
        for (int i = 0; i < s->Count(); ++i)
        {
            const TTolmoCallStackItem* frame = s->Items(i);
            std::string text = BlockKindLabel(frame->Block->Kind) + " " + frame->Block->Name;
            text += std::to_string(frame->Block->Line);
            if (frame->Caller)
                text += frame->Caller->Name + std::to_string(frame->Caller->Line);
            if (frame->Locals)
                text += frame->Locals->ListingText();
            frameReads += text.empty() ? 0 : 1;
        }
    };
}

std::string FailingProgram()
{
    return Lines({"OTO W :x", "JEZELI :x > 0 [PISZ :nieznana]", "JUZ", "OTO Z", "POWTORZ 2 [W 1]", "JUZ", "Z"});
}

TEST(ExecutorErrors, NoFrameOutlivesItsProgramWhenTheProgramIsRebuilt)
{
    TTestRun run;
    int frameReads = 0;
    WatchLikeThePanel(run.CallStack, frameReads);
    run.Run(FailingProgram());
    ASSERT_EQ(run.Errors.size(), 1u);
    EXPECT_EQ(run.CallStack.Count(), 5); // main, Z, loop, W, branch
    EXPECT_GT(frameReads, 0);

    // The code window releases the run before it rebuilds the program, here with a syntax error
    // (such a build never reaches Start), and the panel is refreshed afterwards.
    run.Executor.ReleaseRun();
    EXPECT_EQ(run.CallStack.Count(), 0);
    EXPECT_EQ(run.Executor.CurrentCommand(), nullptr);
    EXPECT_EQ(run.Executor.CurrentBlock(), nullptr);
    EXPECT_FALSE(run.Parser.Parse(Lines({"PISZ (1"}), run.Program));
    run.CallStack.NotifyChange();

    run.Build(Lines({"PISZ 'nowy'"}));
    run.Start();
    run.StepToEnd();
    EXPECT_EQ(run.Output, (Strings{"nowy"}));
}

TEST(ExecutorErrors, ATemporaryExecutorTakesItsFramesWithIt)
{
    // The direct-command console runs a temporary program with a temporary executor on the
    // file's call stack, then frees the executor and the program.
    TTolmoMemoryManager memory;
    TTolmoBreakpoints breakpoints;
    TTolmoCallStack fileStack;
    int frameReads = 0;
    WatchLikeThePanel(fileStack, frameReads);
    {
        TTolmoParser parser;
        auto program = std::make_unique<TTolmoProgram>();
        ASSERT_TRUE(parser.Parse(FailingProgram(), *program));
        auto executor = std::make_unique<TTolmoExecutor>();
        int errors = 0;
        executor->OnError = [&](int, const std::string&) { ++errors; };
        executor->Start(*program, memory, &breakpoints, fileStack);
        executor->Run();
        while (executor->State() != esStopped)
            executor->Step();
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(fileStack.Count(), 5);
        executor.reset();
        EXPECT_EQ(fileStack.Count(), 0);
        program.reset();
    }
    fileStack.NotifyChange();
    EXPECT_GT(frameReads, 0);
}

TEST(ExecutorErrors, ARunWhoseCallStackIsTakenOverEnds)
{
    // The file's program is paused inside a procedure when a direct command runs on the same
    // call stack; the direct command's start clears the frames the paused run stood on.
    TTestRun file;
    file.Build(Lines({"OTO P :a", "PISZ :a", "PISZ :a + 1", "JUZ", "P 5"}));
    file.Start();
    while (file.Output.empty())
        file.Executor.Step();
    ASSERT_EQ(file.Executor.State(), esPaused);

    TTolmoParser parser;
    TTolmoProgram direct;
    ASSERT_TRUE(parser.Parse(Lines({"OTO Q", "NP 1", "JUZ", "Q"}), direct));
    TTolmoExecutor console;
    bool releasedMeanwhile = false;
    console.OnCommand = [&](TTolmoExecutor&, TTolmoCommand& command, TTolmoParamsList&, TTolmoParamsList&, uint8_t&,
                            TTolmoObject*&) {
        // While the direct command lets events run, the pupil starts the file's program again.
        if (command.Name == "NP")
        {
            file.Executor.ReleaseRun();
            file.Start();
            releasedMeanwhile = true;
        }
    };
    console.Start(direct, file.Memory, &file.Breakpoints, file.CallStack);
    EXPECT_EQ(file.Executor.State(), esStopped);
    EXPECT_EQ(file.Executor.CurrentCommand(), nullptr);
    EXPECT_EQ(file.Executor.CurrentLocals(), nullptr);
    file.Executor.Step(); // ASan: the procedure's variables are gone
    EXPECT_EQ(file.Output, (Strings{"5"}));

    console.Run();
    while (console.State() == esRunning)
        console.Step();
    EXPECT_TRUE(releasedMeanwhile);
    EXPECT_EQ(console.State(), esStopped) << "the console's run ended with its frames";
    EXPECT_EQ(console.CurrentCommand(), nullptr);
    EXPECT_EQ(file.CallStack.Count(), 1);

    file.StepToEnd();
    EXPECT_EQ(file.Output, (Strings{"5", "5", "6"}));
}

TEST(ExecutorErrors, AFileMayFreeItsCallStackBeforeItsExecutor)
{
    // A program file frees its call stack, breakpoints, builder, program and executor in this order.
    TTolmoMemoryManager memory;
    auto stack = std::make_unique<TTolmoCallStack>();
    auto breakpoints = std::make_unique<TTolmoBreakpoints>();
    auto parser = std::make_unique<TTolmoParser>();
    auto program = std::make_unique<TTolmoProgram>();
    TTestHost host;
    auto executor = std::make_unique<TTolmoExecutor>(&host);
    int errors = 0;
    executor->OnError = [&](int, const std::string&) { ++errors; };
    ASSERT_TRUE(parser->Parse(FailingProgram(), *program));
    executor->Start(*program, memory, breakpoints.get(), *stack);
    executor->Run();
    while (executor->State() != esStopped)
        executor->Tick();
    ASSERT_EQ(errors, 1);
    // The failed run's frames, two of them owning procedure variables, stay until the stack goes.
    EXPECT_EQ(stack->Count(), 5);
    EXPECT_NE(executor->CurrentCommand(), nullptr);
    stack.reset();
    breakpoints.reset();
    parser.reset();
    program.reset();
    // A stopped executor whose stack is gone does nothing when asked to step.
    executor->Step();
    EXPECT_EQ(executor->State(), esStopped);
    EXPECT_EQ(errors, 1);
    executor.reset(); // must not touch the stack that is gone
}

TEST(ExecutorErrors, AProgramRebuiltWhileACommandRunsIsNeverTouchedAgain)
{
    TTestRun run;
    int frameReads = 0;
    WatchLikeThePanel(run.CallStack, frameReads);
    bool rebuilt = false;
    run.BeforeCommand = [&](TTolmoCommand& command, TTolmoParamsList&, TTolmoParamsList&) {
        if (rebuilt || command.Name != "KOLOR")
            return;
        // While the command lets events run, the pupil edits the text and runs it again.
        rebuilt = true;
        run.Executor.Stop();
        run.Executor.ReleaseRun();
        run.Build(Lines({"PISZ 'drugi'"}));
        run.Start();
    };
    run.Build(Lines({"OTO P", "KOLOR czerwony", "NP 1", "JUZ", "P"}));
    run.Start();
    run.StepToEnd();
    EXPECT_TRUE(rebuilt);
    EXPECT_TRUE(run.Errors.empty());
    EXPECT_EQ(run.Output, (Strings{"drugi"}));
    EXPECT_EQ(std::count(run.Log.begin(), run.Log.end(), "NP 1"), 0);
    EXPECT_EQ(std::count(run.Log.begin(), run.Log.end(), "START PROGRAMU"), 2) << "the new run starts from its beginning";
}

// Nesting depth is the pupil's: evaluation must not depend on the native stack.
TEST(ExecutorErrors, DeeplyNestedExpressionsAndListsAreEvaluated)
{
    const int depth = 100000;
    struct TCase
    {
        const char* Name;
        std::string Expression;
        std::string Output;
    };
    const TCase cases[] = {
        {"parentheses", std::string(depth, '(') + "1" + std::string(depth, ')'), "1"},
        {"a left-leaning sum", [&] {
             std::string text = "0";
             for (int i = 0; i < depth; ++i)
                 text += "+1";
             return text;
         }(),
         std::to_string(depth)},
        {"negations", [&] {
             std::string text;
             for (int i = 0; i < depth; ++i)
                 text += "-(";
             return text + "5" + std::string(depth, ')');
         }(),
         "5"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TTestRun run;
        run.Run("PISZ " + c.Expression + "\r\n");
        EXPECT_TRUE(run.Errors.empty());
        EXPECT_EQ(run.Output, (Strings{c.Output}));
    }

    TTestRun lists;
    const TTolmoObject* argument = nullptr;
    int nesting = 0;
    lists.BeforeCommand = [&](TTolmoCommand&, TTolmoParamsList& args, TTolmoParamsList&) {
        argument = args.ValueAt(0);
        for (auto* list = dynamic_cast<const TTolmoObjectList*>(argument); list && list->Count() == 1;
             list = dynamic_cast<const TTolmoObjectList*>(list->Items(0)))
            ++nesting;
    };
    lists.Run("NP " + std::string(depth, '[') + "7" + std::string(depth, ']') + "\r\n");
    EXPECT_TRUE(lists.Errors.empty());
    EXPECT_EQ(nesting, depth);
}

TEST(ExecutorErrors, AnErrorDeepInsideAnExpressionFreesItsPartialResults)
{
    const int depth = 50000;
    std::string expression = "[1 [2 ";
    for (int i = 0; i < depth; ++i)
        expression += "(1+";
    expression += ":brak" + std::string(depth, ')') + "]]";
    TTestRun run;
    run.Run("PISZ " + expression + "\r\n");
    ASSERT_EQ(run.Errors.size(), 1u);
    EXPECT_EQ(run.Errors[0].second, Undefined(":brak"));
    // Evaluation works again afterwards (ASan reports any leak of the abandoned operands).
    run.Run(Lines({"PISZ [1 (2 + 3)]"}));
    EXPECT_EQ(run.Output, (Strings{"[1, 5]"}));
}

} // namespace
