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
    TDecimalSeparatorGuard separator(',');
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
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Label);
        TCommandRun run;
        run.Run(c.Lines);
        EXPECT_EQ(run.Error(), "");
        EXPECT_EQ(run.Host.Output, c.Output);
    }
}
