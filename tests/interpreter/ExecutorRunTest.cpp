/*
 * Tests that drive the interpreter's executor over small Polish-keyword programs and check what it
 * produces. Most tests go through TTestRun: Build parses the text, Start prepares a run, and Step
 * or StepToEnd advance it one command at a time until the state is esStopped. Run appears to do
 * all three at once. The hooks record printed output, logged commands, the current line after each
 * step, errors and call-stack frames. A few tests build expressions by hand or call the executor
 * without TTestRun to check how values are owned and how missing subscribers are handled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InterpreterTestSupport.h"

namespace
{

using Strings = std::vector<std::string>;

// Defining a procedure runs nothing by itself, so the only two steps are the program's start and
// end markers.
TEST(ExecutorRun, ProgramWithoutCommandsRunsOnlyItsStartAndEnd)
{
    TTestRun run;
    run.Build(Lines({"OTO P", "PISZ 1", "JUZ"}));
    run.Start();
    // Start leaves one frame, the program's own, and pauses before the first step.
    EXPECT_EQ(run.Executor.State(), esPaused);
    EXPECT_EQ(run.CallStack.Count(), 1);
    EXPECT_EQ(run.StepToEnd(), 2);
    EXPECT_EQ(run.Log, (Strings{"START PROGRAMU", "KONIEC PROGRAMU"}));
    // Once the run stops, the last line reported and the current line are both -1, and no command
    // is current.
    EXPECT_EQ(run.LineLog.back(), -1);
    EXPECT_EQ(run.Executor.CurrentLine(), -1);
    EXPECT_EQ(run.Executor.CurrentCommand(), nullptr);
    EXPECT_EQ(run.Executor.State(), esStopped);
    EXPECT_EQ(run.CallStack.Count(), 0);
}

TEST(ExecutorRun, OneCommandPerStepWithItsLine)
{
    TTestRun run;
    run.Build(Lines({"PISZ 1", "", "PISZ 2 3"}));
    run.Start();
    EXPECT_EQ(run.LineLog, (std::vector<int>{1}));
    run.Executor.Step(); // START PROGRAMU
    EXPECT_TRUE(run.Output.empty());
    EXPECT_EQ(run.Executor.CurrentLine(), 1);
    run.Executor.Step();
    EXPECT_EQ(run.Output, (Strings{"1"}));
    EXPECT_EQ(run.Executor.CurrentLine(), 3);
    EXPECT_EQ(run.Executor.State(), esPaused) << "a step keeps the paused state";
    run.StepToEnd();
    EXPECT_EQ(run.Output, (Strings{"1", "2 3"}));
    // Start, then after each of the four steps: the new current line (KONIEC PROGRAMU stands on
    // the line after the text), then -1.
    EXPECT_EQ(run.LineLog, (std::vector<int>{1, 1, 3, 4, -1}));
}

TEST(ExecutorRun, ProceduresReceiveTheirArgumentsAsLocalVariables)
{
    TTestRun run;
    Strings locals;
    // The third hook argument is the frame's local variables, listed here as text when PISZ runs
    // inside a procedure.
    run.BeforeCommand = [&](TTolmoCommand& command, TTolmoParamsList&, TTolmoParamsList& frame) {
        if (command.Name == "PISZ")
            locals.push_back(frame.ListingText());
    };
    run.Run(Lines({
        "OTO JEDEN :x",
        "PISZ :x",
        "JUZ",
        "OTO DWA :a :b",
        "PISZ :a :b",
        "JUZ",
        "JEDEN 1 2 'trzy'",
        "DWA 4 + 1 [6 7]",
    }));
    EXPECT_EQ(run.Output, (Strings{"1", "5 [6, 7]"}));
    ASSERT_EQ(locals.size(), 2u);
    // JEDEN declares only :x, yet all three arguments are bound; the extra ones get the names
    // :parametr2 and :parametr3.
    EXPECT_EQ(locals[0], ":x = 1; :parametr2 = 2; :parametr3 = trzy");
    // Each argument is evaluated before it is bound, so 4 + 1 arrives as 5.
    EXPECT_EQ(locals[1], ":a = 5; :b = [6, 7]");
    EXPECT_EQ(run.Commands(), (Strings{"PISZ 1", "PISZ 5 [6, 7]"})) << "procedure calls do not reach the handler";
}

TEST(ExecutorRun, FunctionResultsReachTheirExpressionsThroughPreBlocks)
{
    TTestRun run;
    run.Run(Lines({
        "OTO KW :x",
        "WYNIK :x * :x",
        "JUZ",
        "OTO SUMA :a :b",
        "WYNIK :a + :b",
        "JUZ",
        "PISZ {KW {SUMA 1 2}} {KW 2} + 1",
        "PISZ {LISTA.DLUGOSC [1 2 3]} {LISTA.ELEMENT 2 [5 6 7]}",
    }));
    EXPECT_TRUE(run.Errors.empty()) << run.Errors[0].second << " at " << run.Errors[0].first;
    // {KW {SUMA 1 2}} is 3 squared, giving 9, and {KW 2} + 1 gives 5. The built-in LISTA.ELEMENT 2
    // picks 6, so it counts from 1.
    EXPECT_EQ(run.Output, (Strings{"9 5", "3 6"}));
    EXPECT_EQ(run.CallStack.Count(), 0);
}

TEST(ExecutorRun, FunctionResultsAreFreshForTheFirstCommandOfEveryBlockAndPass)
{
    TTestRun run;
    run.Run(Lines({
        "OTO KW :x",
        "WYNIK :x * :x",
        "JUZ",
        "OTO P :n",
        "PISZ {KW :n}",
        "JUZ",
        "PRZYPISZ \"i 1",
        "POWTORZ 3 [PISZ {KW :i} PRZYPISZ \"i :i + 1]",
        "JEZELI :i = 4 [PISZ {KW 5}]",
        "JEZELI :i = 0 [PISZ 0] [PISZ {KW 6}]",
        "P 7",
    }));
    EXPECT_TRUE(run.Errors.empty());
    // Each loop pass computes its own square (1, 4, 9). After the loop :i is 4, so the first
    // branch prints 25. The else branch prints 36, and the call inside P prints 49.
    EXPECT_EQ(run.Output, (Strings{"1", "4", "9", "25", "36", "49"}));
}

TEST(ExecutorRun, ReturningEndsTheWholeProcedureOrTheProgram)
{
    struct TCase
    {
        const char* Name;
        std::string Text;
        Strings Output;
    };
    // Each case checks how far a return reaches. WYNIK or STOP leaves every block it stands in, up
    // to the end of the procedure, or ends the whole program at the top level.
    const TCase cases[] = {
        {"WYNIK inside a loop inside a function ends the function",
         Lines({"OTO F", "POWTORZ 5 [PISZ 'p' WYNIK 7]", "PISZ 'nigdy'", "JUZ", "PISZ {F} 1"}), {"p", "7 1"}},
        {"STOP in a branch of an inner procedure ends only that procedure",
         Lines({"OTO W", "JEZELI 1 [STOP]", "PISZ 'nigdy'", "JUZ", "OTO Z", "W", "PISZ 'z'", "JUZ", "Z", "PISZ 'koniec'"}),
         {"z", "koniec"}},
        {"WYNIK at the top level ends the program", Lines({"PISZ 1", "POWTORZ 3 [WYNIK 5]", "PISZ 2"}), {"1"}},
        {"a function whose inner procedure returns a value gets it as its result",
         Lines({"OTO G", "WYNIK 3", "JUZ", "OTO F", "G", "PISZ 'f'", "JUZ", "PISZ {F}"}), {"f", "3"}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TTestRun run;
        run.Run(c.Text);
        EXPECT_TRUE(run.Errors.empty());
        EXPECT_EQ(run.Output, c.Output);
        EXPECT_EQ(run.Executor.State(), esStopped);
        EXPECT_EQ(run.LineLog.back(), -1);
        EXPECT_EQ(run.CallStack.Count(), 0);
    }
}

TEST(ExecutorRun, ConditionsTakeTheirBranchByTheConditionsIntegerValue)
{
    struct TCase
    {
        const char* Line;
        const char* Output;
    };
    const TCase cases[] = {
        {"JEZELI 2 > 1 [PISZ 'tak'] [PISZ 'nie']", "tak"},
        {"JEZELI 2 < 1 [PISZ 'tak'] [PISZ 'nie']", "nie"},
        {"JEZELI 2 < 1 [PISZ 'tak'] PRZECIWNIE [PISZ 'nie']", "nie"},
        {"JEZELI 0 [PISZ 'tak']", "-"},
        {"JEZELI 'abc' [PISZ 'tak']", "tak"},
        {"JEZELI '' [PISZ 'tak'] [PISZ 'nie']", "nie"},
        {"JEZELI 0,4 [PISZ 'tak'] [PISZ 'nie']", "nie"},
        {"JEZELI [1] [PISZ 'tak'] [PISZ 'nie']", "tak"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Line);
        TTestRun run;
        run.Run(Lines({c.Line, "PISZ '-'"}));
        EXPECT_TRUE(run.Errors.empty());
        // "-" marks a case where no branch prints, so only the trailing PISZ '-' appears.
        Strings expected{c.Output};
        if (std::string(c.Output) != "-")
            expected.push_back("-");
        EXPECT_EQ(run.Output, expected);
        EXPECT_EQ(run.CallStack.Count(), 0);
    }
}

TEST(ExecutorRun, LoopsRunTheirBodyCountTimesCountingDownInTheFrame)
{
    TTestRun run;
    std::vector<int> counts;
    // The loop counter on top of the stack is read before each NP. It goes 3, 2, 1, and POWTORZ 0
    // and POWTORZ -2 add nothing because they run no pass.
    run.BeforeCommand = [&](TTolmoCommand& command, TTolmoParamsList&, TTolmoParamsList&) {
        if (command.Name == "NP")
            counts.push_back(run.CallStack.TopRepeatCount());
    };
    run.Run(Lines({"POWTORZ 3 [NP 1]", "POWTORZ 0 [NP 2]", "POWTORZ -2 [NP 3]", "POWTORZ 2,5 [PISZ 'x']",
                   "POWTORZ 2 [POWTORZ 3 [PISZ 'y']]", "POWTORZ 1 = 1 [PISZ 'z']"}));
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 1}));
    // Two PISZ 'x' outputs mean the count 2,5 became 2.
    EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), "x"), 2) << "2.5 rounds to the even 2";
    EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), "y"), 6);
    // A true comparison has the value -1, so POWTORZ 1 = 1 runs no pass.
    EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), "z"), 0) << "true counts as -1";
    EXPECT_EQ(run.CallStack.Count(), 0);
}

TEST(ExecutorRun, RecursionWorksUpToTheFrameLimitAndStopsOneFrameAbove)
{
    // Each level holds one procedure frame; the deepest level adds one branch frame.
    const std::string procedure = Lines({"OTO R :n", "JEZELI :n = 0 [STOP]", "R :n - 1", "JUZ"});
    {
        TTestRun run;
        int deepest = 0;
        // OnChange fires on each change to the stack, so deepest ends up as the highest frame
        // count the run reached.
        run.CallStack.OnChange = [&](TTolmoCallStack* stack) { deepest = std::max(deepest, stack->Count()); };
        run.Run(procedure + Lines({"R 4094", "PISZ 'ok'"}));
        EXPECT_TRUE(run.Errors.empty());
        EXPECT_EQ(run.Output, (Strings{"ok"}));
        // R 4094 reaches exactly one frame past MaxFrames, counting the branch frame of the
        // deepest level, and still succeeds.
        EXPECT_EQ(deepest, TTolmoExecutor::MaxFrames + 1);
        EXPECT_EQ(run.CallStack.Count(), 0);
    }
    {
        TTestRun run;
        run.Run(procedure + Lines({"R 4095", "PISZ 'ok'"}));
        ASSERT_EQ(run.Errors.size(), 1u);
        EXPECT_EQ(run.Errors[0].first, 2);
        EXPECT_EQ(run.Errors[0].second, Cp("Stos wywołań procedur został przepełniony, sprawdź programu."));
        EXPECT_TRUE(run.Output.empty());
        EXPECT_EQ(run.CallStack.Count(), TTolmoExecutor::MaxFrames + 1) << "the frames stay for the panels";
    }
}

TEST(ExecutorRun, VariablesAreLocalToProceduresAndGlobalAtTheTopLevel)
{
    TTestRun run;
    // Inside P, :a is a local variable, so the global :a keeps its 1 while P prints its own 2 and
    // reads the global :g.
    run.Run(Lines({
        "PRZYPISZ \"a 1",
        "PRZYPISZ \"g 'globalna'",
        "OTO P",
        "PRZYPISZ \"a 2",
        "PISZ :a :g",
        "JUZ",
        "P",
        "PISZ :a",
        "POWTORZ 2 [PRZYPISZ \"a :a + 10]",
        "PISZ :a \"slowo",
    }));
    EXPECT_TRUE(run.Errors.empty());
    // The loop adds 10 twice to the global :a, making 21, and the quoted word "slowo is printed
    // with its quote.
    EXPECT_EQ(run.Output, (Strings{"2 globalna", "1", "21 \"slowo"}));
    EXPECT_EQ(run.Global(":a"), "21");

    // The next start clears the global memory.
    run.Memory.Variables().SetValue(":stara", std::make_unique<TTolmoObjectInteger>(1));
    run.Start();
    // Start clears the global variables, including the one set directly in memory just before.
    EXPECT_EQ(run.Memory.Variables().Count(), 0);
}

TEST(ExecutorRun, ColourAndTextureNamesAreTakenFromTheFollowingCommands)
{
    struct TCase
    {
        std::initializer_list<std::string_view> Text;
        Strings Commands;
    };
    // Each case lists the commands the handler sees. A name beyond what a command takes becomes a
    // command of its own. Only DREWNO is registered as a texture, which the two MAT cases depend
    // on. A name inside a loop is taken again on every pass, and a name inside the next command's
    // block is not taken.
    const TCase cases[] = {
        {{"KOLOR czerwony niebieski zielony", "NP 10"}, {"KOLOR <czerwony> <niebieski>", "ZIELONY", "NP 10"}},
        {{"KOL 1", "żółty", "NP 10"}, {"KOL 1 <zolty>", "NP 10"}},
        {{"MAT drewno czerwony"}, {"MAT <drewno>", "CZERWONY"}},
        {{"MAT czerwony drewno"}, {"MAT <czerwony>", "DREWNO"}},
        {{"POWTORZ 2 [KOLOR bialy]", "NP 1"}, {"KOLOR <bialy>", "KOLOR <bialy>", "NP 1"}},
        {{"KOLOR", "POWTORZ 1 [czerwony]"}, {"KOLOR", "CZERWONY"}},
    };
    for (const TCase& c : cases)
    {
        TTestRun run;
        SCOPED_TRACE(Lines(c.Text));
        run.Host.Textures = {"DREWNO"};
        run.Run(Lines(c.Text));
        EXPECT_TRUE(run.Errors.empty());
        EXPECT_EQ(run.Commands(), c.Commands);
    }
}

TEST(ExecutorRun, TakenNamesFollowTheArgumentsAndTheirLinesAreSkipped)
{
    TTestRun run;
    Strings names;
    run.BeforeCommand = [&](TTolmoCommand& command, TTolmoParamsList& args, TTolmoParamsList&) {
        if (command.Name == "KOL")
        {
            for (int i = 0; i < args.Count(); ++i)
                names.push_back(args.NameAt(i));
        }
    };
    run.Build(Lines({"KOL 5 6", "czerwony", "niebieski", "NP 1"}));
    run.Start();
    run.Executor.Step(); // START PROGRAMU
    run.Executor.Step(); // KOL with the two names below it
    // The handler gets four arguments, named 0, 1, 3 and 4: the two numbers and the two colour
    // names from the following lines.
    EXPECT_EQ(names, (Strings{"0", "1", "3", "4"}));
    EXPECT_EQ(run.Executor.CurrentLine(), 4);
    EXPECT_EQ(run.Executor.CurrentCommand()->Name, "NP");
}

TEST(ExecutorRun, ExpressionsAndListsAreEvaluatedIntoIndependentArguments)
{
    TTestRun run;
    const TTolmoObject* firstArgument = nullptr;
    run.BeforeCommand = [&](TTolmoCommand& command, TTolmoParamsList& args, TTolmoParamsList&) {
        if (command.Name == "NP")
            firstArgument = args.ValueAt(0);
    };
    run.Run(Lines({
        "PRZYPISZ \"l [1 [2 3] 'a' + 'b']",
        "PISZ :l 7 DZIEL 2 (1 < 2) I (2 < 3) (NIE 0) ((-(2 + 3)) * 2)",
        "PRZYPISZ \"x 5",
        "PISZ [:x :x + 1 [:x]] []",
        "NP :x",
    }));
    EXPECT_TRUE(run.Errors.empty());
    // 'a' + 'b' joins the two texts into ab. 7 DZIEL 2 gives 3. The conjunction prints Prawda, NIE
    // 0 gives -1, and the last expression gives -10. Variables inside list literals are evaluated,
    // so :x turns into 5.
    EXPECT_EQ(run.Output, (Strings{"[1, [2, 3], ab] 3 Prawda -1 -10", "[5, 6, [5]] []"}));
    // Arguments are clones: a variable's own value never reaches the handler.
    EXPECT_NE(firstArgument, nullptr);
    EXPECT_NE(firstArgument, run.Memory.Variables().Find(":x"));
}

// Builds a constant expression node that owns an integer value and carries the given Temporary
// flag.
std::unique_ptr<TTolmoExpresion> Constant(int32_t value, uint8_t temporary)
{
    auto expression = std::make_unique<TTolmoExpresion>();
    expression->ExprKind = ekConstant;
    expression->Value = std::make_unique<TTolmoObjectInteger>(value);
    expression->Value->Temporary = temporary;
    return expression;
}

TEST(ExecutorRun, TemporaryValuesHeldByExpressionsAreFreedOnceAfterUse)
{
    // (2 + 3) * 4 where the 2 is marked temporary, as if nobody owned it.
    TTolmoExpresion product;
    product.ExprKind = ekOperation;
    product.Operator = opMul;
    product.Left = std::make_unique<TTolmoExpresion>();
    product.Left->ExprKind = ekOperation;
    product.Left->Operator = opAdd;
    product.Left->Left = Constant(2, 1);
    product.Left->Right = Constant(3, 0);
    product.Right = Constant(4, 0);

    TTolmoExecutor executor;
    // The two nested operations collapse into one new value: (2 + 3) * 4 gives 20.
    std::unique_ptr<TTolmoObject> value = executor.EvaluateArgument(&product, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->AsText(), "20");
    EXPECT_EQ(value->Temporary, 0);
    // Released once (ASan reports a second release) and cleared; owned constants stay.
    EXPECT_EQ(product.Left->Left->Value, nullptr);
    ASSERT_NE(product.Left->Right->Value, nullptr);
    EXPECT_EQ(product.Left->Right->Value->AsText(), "3");

    // A borrowed constant is copied, never handed over.
    auto constant = Constant(7, 0);
    std::unique_ptr<TTolmoObject> copy = executor.EvaluateArgument(constant.get(), nullptr);
    // Evaluating an unmarked constant returns a separate object with the same value.
    EXPECT_NE(copy.get(), constant->Value.get());
    EXPECT_EQ(copy->AsText(), "7");
}

TEST(ExecutorRun, EventsWithoutSubscribersAreSkipped)
{
    TTolmoParser parser;
    TTolmoProgram program;
    ASSERT_TRUE(parser.Parse(Lines({"POWTORZ 3 [NP 1]"}), program));
    TTolmoMemoryManager memory;
    TTolmoCallStack stack;
    TTolmoExecutor executor;
    // No host is passed here, so steps that would raise events must get through without anyone to
    // receive them.
    executor.Start(program, memory, nullptr, stack);
    int steps = 0;
    // The bound of 100 steps keeps a run that never stops from hanging the test.
    while (executor.State() != esStopped && steps < 100)
    {
        executor.Step();
        ++steps;
    }
    EXPECT_EQ(steps, 6); // start, loop, three passes, end
    EXPECT_EQ(stack.Count(), 0);
}

} // namespace
