#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterpreterTestSupport.h"

namespace
{

using Strings = std::vector<std::string>;

// Every activation of a function runs the same pre-block commands and so writes the same
// result slots; a call made after another one in the same expression must not let its deeper
// activations overwrite the result the first call left for this activation.
TEST(ExecutorRecursion, EachActivationKeepsItsOwnFunctionResults)
{
    struct TCase
    {
        const char* Name;
        std::initializer_list<std::string_view> Text;
        Strings Output;
    };
    const TCase cases[] = {
        {"two calls of the function itself in one expression",
         {"OTO FIB :n", "JEŻELI :n < 2 [WYNIK :n]", "WYNIK {FIB :n - 1} + {FIB :n - 2}", "JUŻ",
          "PRZYPISZ \"i 0", "POWTÓRZ 16 [PISZ {FIB :i} PRZYPISZ \"i :i + 1]"},
         {"0", "1", "1", "2", "3", "5", "8", "13", "21", "34", "55", "89", "144", "233", "377", "610"}},
        {"a sum split into two halves",
         {"OTO SUMA :a :b", "JEŻELI :a = :b [WYNIK :a]", "PRZYPISZ \"s (:a + :b) DZIEL 2",
          "WYNIK {SUMA :a :s} + {SUMA :s + 1 :b}", "JUŻ", "PISZ {SUMA 1 10} {SUMA 1 100} {SUMA 3 3}"},
         {"55 5050 3"}},
        {"calls nested in another call's arguments, next to an earlier call",
         {"OTO F :a :b", "WYNIK :a * 2 - :b", "JUŻ", "OTO K :n", "JEŻELI :n < 3 [WYNIK :n]",
          "WYNIK {K :n - 1} + {F {K :n - 2} {K :n - 3}}", "JUŻ", "PISZ {K 3} {K 4} {K 7} {F {K 5} {K 6}}"},
         // K3 = 2 + F(1, 0), K4 = 4 + F(2, 1), K5 = 7 + F(4, 2), K6 = 13 + F(7, 4), K7 = 23 + F(13, 7)
         {"4 7 42 3"}},
        {"calls nested in a call's arguments only",
         {"OTO F :a :b", "WYNIK :a * 10 + :b", "JUŻ", "OTO G :n", "JEŻELI :n < 2 [WYNIK :n]",
          "WYNIK {F {G :n - 1} {G :n - 2}}", "JUŻ", "PISZ {G 2} {G 3} {G 5}"},
         {"10 101 10301"}},
        {"two procedures calling each other twice in one expression",
         {"OTO A :n", "OTO B :n", "JEŻELI :n = 0 [WYNIK 2]", "WYNIK {A :n - 1} * {B :n - 1}", "JUŻ",
          "JEŻELI :n = 0 [WYNIK 1]", "WYNIK {A :n - 1} + {B :n - 1}", "JUŻ", "PISZ {A 5} {B 5}"},
         {"371 13530"}},
        {"the result handed back by an inner procedure of the function",
         {"OTO G :n", "OTO Q :n", "WYNIK {G :n - 1} + {G :n - 2}", "JUŻ", "JEŻELI :n < 2 [WYNIK :n]", "Q :n",
          "JUŻ", "PISZ {G 10} {G 2}"},
         {"55 1"}},
        {"results used by a loop count and a condition inside the recursion",
         {"OTO R :n", "JEŻELI :n < 2 [WYNIK :n + 1]", "PRZYPISZ \"w 0",
          "POWTÓRZ {R :n - 1} - {R :n - 2} + 1 [PRZYPISZ \"w :w + 1]",
          "JEŻELI {R :n - 1} > {R :n - 2} [WYNIK :w + {R :n - 1}] [WYNIK 0]", "JUŻ", "PISZ {R 2} {R 3} {R 6}"},
         // R0 = 1, R1 = 2, then R(n) = R(n-1) - R(n-2) + 1 + R(n-1)
         {"4 7 22"}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TTestRun run;
        run.Run(Lines(c.Text));
        EXPECT_TRUE(run.Errors.empty()) << run.Errors[0].second << " at line " << run.Errors[0].first;
        EXPECT_EQ(run.Output, c.Output);
        EXPECT_EQ(run.Executor.State(), esStopped);
        EXPECT_EQ(run.CallStack.Count(), 0);
    }
}

// WYNIK deep inside loops and branches and STOP in an inner procedure leave several frames at
// once; the results put aside by the frames they leave come back.
TEST(ExecutorRecursion, ReturningFromInsideBlocksGivesTheSavedResultsBack)
{
    TTestRun run;
    run.Run(Lines({
        "OTO POMIŃ :n",
        "POWTÓRZ 2 [JEŻELI :n > 0 [POWTÓRZ 3 [STOP]]]",
        "PISZ 'nigdy'",
        "JUŻ",
        "OTO T :n",
        "JEŻELI :n < 2 [POWTÓRZ 3 [JEŻELI 1 [WYNIK :n]]]",
        "POMIŃ :n",
        "WYNIK {T :n - 1} + {T :n - 2} * 2",
        "JUŻ",
        "PISZ {T 0} {T 1} {T 2} {T 3} {T 4} {T 7}",
    }));
    EXPECT_TRUE(run.Errors.empty());
    EXPECT_EQ(run.Output, (Strings{"0 1 1 3 5 43"}));
    EXPECT_EQ(run.CallStack.Count(), 0);
}

// FIB whose argument :d counts the second calls on the way down, so frames deep in the recursion
// hold results put aside when the run fails or is stopped there.
std::string CountingFib()
{
    return Lines({
        "OTO FIB :n :d",
        "JEŻELI :d = :koniec [BLAD 'za głęboko']",
        "JEŻELI :n < 2 [WYNIK :n]",
        "WYNIK {FIB :n - 1 :d} + {FIB :n - 2 :d + 1}",
        "JUŻ",
        "PISZ {FIB 12 0}",
    });
}

int FramesHoldingResults(const TTolmoCallStack& stack)
{
    int frames = 0;
    for (int i = 0; i < stack.Count(); ++i)
        frames += stack.Items(i)->SavedResults > 0 ? 1 : 0;
    return frames;
}

TEST(ExecutorRecursion, AFailedOrStoppedRunFreesTheResultsItPutAsideAtTheNextStart)
{
    TTestRun run;
    run.Build(CountingFib());
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // An error three second calls deep: the frames stay for the panels with what they saved.
    run.Start();
    run.Memory.Variables().SetValue(":koniec", std::make_unique<TTolmoObjectInteger>(3));
    run.StepToEnd();
    ASSERT_EQ(run.Errors.size(), 1u);
    EXPECT_EQ(run.Errors[0].first, 2);
    EXPECT_EQ(run.Errors[0].second, Cp("za głęboko"));
    EXPECT_GE(FramesHoldingResults(run.CallStack), 3);

    // The user stops a run in the middle of the recursion.
    run.Start();
    run.Memory.Variables().SetValue(":koniec", std::make_unique<TTolmoObjectInteger>(-1));
    int handled = 0;
    run.BeforeCommand = [&](TTolmoCommand&, TTolmoParamsList&, TTolmoParamsList&) {
        if (++handled == 400)
            run.Executor.Stop();
    };
    run.StepToEnd();
    EXPECT_TRUE(run.Output.empty());
    EXPECT_GT(FramesHoldingResults(run.CallStack), 0);

    // Starting again frees them (ASan: nothing leaks, nothing is freed twice) and the next run
    // computes from clean slots.
    run.BeforeCommand = nullptr;
    run.Start();
    EXPECT_EQ(run.CallStack.Count(), 1);
    run.Memory.Variables().SetValue(":koniec", std::make_unique<TTolmoObjectInteger>(-1));
    run.StepToEnd();
    EXPECT_EQ(run.Errors.size(), 1u);
    EXPECT_EQ(run.Output, (Strings{"144"}));
    EXPECT_EQ(run.CallStack.Count(), 0);

    // A failed run released for a rebuild, and one left to the executor's end.
    run.Start();
    run.Memory.Variables().SetValue(":koniec", std::make_unique<TTolmoObjectInteger>(2));
    run.StepToEnd();
    EXPECT_GT(FramesHoldingResults(run.CallStack), 0);
    run.Executor.ReleaseRun();
    EXPECT_EQ(run.CallStack.Count(), 0);
    run.Build(CountingFib());
    run.Start();
    run.Memory.Variables().SetValue(":koniec", std::make_unique<TTolmoObjectInteger>(2));
    run.StepToEnd();
    EXPECT_GT(FramesHoldingResults(run.CallStack), 0);
}

} // namespace
