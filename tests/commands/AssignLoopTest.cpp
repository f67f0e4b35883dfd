/*
 * Runs small programs through the real parser, executor and command handler in a TCommandRun and
 * checks what they print and report. The first test runs one assignment command against variables
 * that change from pass to pass. The second runs each program once with single steps as the
 * reference, then again with RunSteps batches of several sizes, and requires every recorded effect
 * to match.
 */
#include "CommandsTestSupport.h"

// An assignment remembers where it found its variable; these programs run one assignment
// command against changing variables, so a stale memory would write into the wrong one.
TEST(AssignLoop, TheSameCommandFollowsItsVariableWherever)
{
    struct TCase
    {
        const char* Label;
        std::vector<std::string> Lines;
        std::vector<std::string> Output;
    };
    // The expected texts write fractions with a comma, as in 1,5, so the separator is fixed for
    // the whole test.
    TDecimalSeparatorGuard separator(',');
    // Traces: in the recursion, R 2 10 makes k 12, R 1 100 makes 101 and R 0 100 makes 100,
    // printed innermost first; in the word case, passes one and two write a with i = 0 and then 1,
    // then v names b, so passes three and four leave b = 3.
    const std::vector<TCase> cases = {
        {"every frame of a recursion has its own variable",
         {"OTO R :n :k", "PRZYPISZ \"k :k + :n", "JEŻELI :n > 0 [R :n - 1 100]", "PISZ :k", "JUŻ", "R 2 10"},
         {"100 ", "101 ", "12 "}},
        {"the variable is made by the first pass, then changed in place",
         {"POWTÓRZ 3 [PRZYPISZ \"i 1 PRZYPISZ \"s 0]", "POWTÓRZ 4 [PRZYPISZ \"s :s + :i PRZYPISZ \"i :i + 1]",
          "PISZ :s :i"},
         {"10 5 "}},
        {"a word that changes names another variable",
         {"PRZYPISZ \"a 0", "PRZYPISZ \"b 0", "PRZYPISZ \"v \"a", "PRZYPISZ \"i 0",
          "POWTÓRZ 4 [PRZYPISZ :v :i PRZYPISZ \"i :i + 1 JEŻELI :i = 2 [PRZYPISZ \"v \"b]]", "PISZ :a :b"},
         {"1 3 "}},
        {"a procedure's own variable, then the global one of the same name",
         {"PRZYPISZ \"x 1", "OTO P :x", "PRZYPISZ \"x :x * 10", "PISZ :x", "JUŻ",
          "POWTÓRZ 2 [P :x PRZYPISZ \"x :x + 1]", "PISZ :x"},
         {"10 ", "20 ", "3 "}},
        {"the value changes its kind",
         {"PRZYPISZ \"z 3", "POWTÓRZ 4 [PISZ :z PRZYPISZ \"z :z / 2]", "PRZYPISZ \"z [1]", "PRZYPISZ \"z 5",
          "PISZ :z"},
         {"3 ", "1,5 ", "0,75 ", "0,375 ", "5 "}},
    };
    // Each case gets a fresh TCommandRun, so no variable or output carries over from the case
    // before.
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Label);
        TCommandRun run;
        run.Run(c.Lines);
        EXPECT_EQ(run.Error(), "");
        EXPECT_EQ(run.Host.Output, c.Output);
    }
}

// A tick and `tolmo` run many steps per call; what a pupil sees must be what stepping one command
// at a time gives: output, errors, variables, drawing and every refresh the window is asked for.
TEST(AssignLoop, StepsRunInBatchesDoExactlyWhatSingleStepsDo)
{
    TDecimalSeparatorGuard separator(',');
    // The programs cover loops, recursion with function results, STOP inside a loop, drawing,
    // divisors that reach zero (a goes 9, 6, 3, 0 and n goes 3, 2, 1, 0), an unknown variable and
    // a top-level WYNIK, so a batch boundary can fall before, after or inside each of these.
    const std::vector<std::vector<std::string>> programs = {
        {"PRZYPISZ \"x 0", "PRZYPISZ \"i 0", "POWTÓRZ 50 [PRZYPISZ \"i :i + 1 PRZYPISZ \"x (:x + :i * 2) RESZTA 7]",
         "PISZ :x :i"},
        {"OTO S :n", "JEŻELI :n < 1 [WYNIK 1]", "WYNIK :n * {S :n - 1}", "JUŻ", "PISZ {S 10}", "PISZ {S 3} + {S 2}"},
        {"OTO P :k", "POWTÓRZ 3 [JEŻELI :k > 1 [STOP] PISZ :k PRZYPISZ \"k :k + 1]", "PISZ 99", "JUŻ",
         "POWTÓRZ 2 [P 0]", "PISZ 7"},
        {"POWTÓRZ 3 [POWTÓRZ 2 [NP 10 PW 90] KOLOR CZERWONY NP 5]", "PISZ 1"},
        {"PRZYPISZ \"a 9", "POWTÓRZ 5 [PISZ :a PRZYPISZ \"a :a - 3 PISZ 100 / :a]"},
        {"PRZYPISZ \"n 4", "POWTÓRZ 6 [PRZYPISZ \"n :n - 1 PISZ 12 RESZTA :n]", "PISZ 5"},
        {"PISZ 1", "PISZ :brak", "PISZ 2"},
        {"OTO F :x WYNIK :x * 2 JUŻ", "POWTÓRZ 3 [PISZ {F 1} + 1]", "WYNIK 5", "PISZ 8"},
    };
    for (const std::vector<std::string>& lines : programs)
    {
        SCOPED_TRACE(lines.front());
        TCommandRun single;
        std::vector<int> singleWarnings;
        // The single-step run records the lines of the division-by-zero warnings, which are the
        // reference for the batched runs.
        single.Executor.OnDivisionByZero = [&](int line) { singleWarnings.push_back(line); };
        single.Run(lines);
        // Batch 1 checks RunSteps against Step at the smallest size, 11 puts batch ends at uneven
        // points, and 1 << 20 (1048576) is far larger than the other two.
        for (const int batch : {1, 11, 1 << 20})
        {
            SCOPED_TRACE(batch);
            TCommandRun batched;
            std::vector<int> warnings;
            batched.Executor.OnDivisionByZero = [&](int line) { warnings.push_back(line); };
            batched.Run(lines, batch);
            EXPECT_EQ(warnings, singleWarnings);
            EXPECT_EQ(batched.Host.Output, single.Host.Output);
            EXPECT_EQ(batched.Error(), single.Error());
            EXPECT_EQ(batched.Host.SoftErrors, single.Host.SoftErrors);
            EXPECT_EQ(batched.Host.Refreshes, single.Host.Refreshes);
            EXPECT_EQ(batched.Memory.Variables().ValuesText(true), single.Memory.Variables().ValuesText(true));
            EXPECT_EQ(batched.Host.Turtle.DrawItems.Count(), single.Host.Turtle.DrawItems.Count());
            EXPECT_EQ(batched.Handler.CommandCount, single.Handler.CommandCount);
            // CurrentLine is compared too, so batched running must end the executor on the same
            // line as single steps.
            EXPECT_EQ(batched.Executor.CurrentLine(), single.Executor.CurrentLine());
        }
    }
}
