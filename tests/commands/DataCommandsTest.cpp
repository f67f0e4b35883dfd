#include "CommandsTestSupport.h"

namespace {

// One program and what it must leave behind: the completed output lines and the first error, so a
// case that fails after printing also lists what was printed before the failure.
struct TProgramCase
{
    const char* Label;
    std::vector<std::string> Lines;
    std::vector<std::string> Output;
    std::string Error; // "line: text", or "" for a run that ends normally
};

// Each case runs in its own TCommandRun, so variables and output never leak between cases, and
// SCOPED_TRACE names the failing case by its label.
void RunCases(const std::vector<TProgramCase>& cases)
{
    for (const TProgramCase& c : cases)
    {
        SCOPED_TRACE(c.Label);
        TCommandRun run;
        run.Run(c.Lines);
        EXPECT_EQ(run.Host.Output, c.Output);
        EXPECT_EQ(run.Error(), c.Error);
    }
}

const std::string kList = "PRZYPISZ \"l [10 20 30]";

// Builds the message for a bad parameter; ending carries its own leading punctuation, so
// ParamError(2, "NAZWIJ", ". Oczekiwano nazwy zmiennej.") ends with w poleceniu "NAZWIJ".
// Oczekiwano nazwy zmiennej.
std::string ParamError(int number, const std::string& command, const std::string& ending)
{
    return "Nieprawidłowy parametr numer " + std::to_string(number) + " w poleceniu \"" + command + "\"" + ending;
}

} // namespace

// {KW {KW 2}} squares twice, from 2 to 4 to 16. In the loop case n rises 0, 1, 2, 3, and WYNIK 3
// leaves both the loop and the function, so WYNIK 0 is never reached. STOP and PRZERWIJ end only
// the procedure, so PISZ 3 still runs. {S 10} is 10! = 3628800.
TEST(ReturnCommands, ResultsAndEarlyReturns)
{
    RunCases({
        {"function result", {"OTO KW :x WYNIK :x * :x JUŻ", "PISZ {KW 5} {KW {KW 2}}"}, {"25 16 "}, ""},
        {"WY is WYNIK", {"OTO F WY 'f' JUŻ", "PISZ {F}"}, {"f "}, ""},
        {"WYNIK inside a loop ends the function",
         {"OTO F :n", "POWTÓRZ 10 [JEŻELI :n > 2 [WYNIK :n] PRZYPISZ \"n :n + 1]", "WYNIK 0", "JUŻ", "PISZ {F 0}"},
         {"3 "},
         ""},
        {"STOP ends the procedure", {"OTO P PISZ 1 STOP PISZ 2 JUŻ", "P", "PISZ 3"}, {"1 ", "3 "}, ""},
        {"PRZERWIJ ends the procedure", {"OTO P PISZ 1 PRZERWIJ PISZ 2 JUŻ", "P", "PISZ 3"}, {"1 ", "3 "}, ""},
        {"STOP at the top level ends the program", {"PISZ 1", "STOP", "PISZ 2"}, {"1 "}, ""},
        {"WYNIK at the top level ends the program", {"PISZ 1", "POWTÓRZ 3 [WYNIK 5]", "PISZ 2"}, {"1 "}, ""},
        {"recursion", {"OTO S :n", "JEŻELI :n < 1 [WYNIK 1]", "WYNIK :n * {S :n - 1}", "JUŻ", "PISZ {S 10}"},
         {"3628800 "}, ""},
    });
}

// Inside P the assignment makes a local a and the global stays 1. In the word case v holds "y, so
// PRZYPISZ :v 5 sets y while v still prints as the word. In the copy case 3 is added to m only, so
// l stays [1, 2]. NAZWIJ takes the value first and the name second, so NAZWIJ "a 5 fails on
// parameter 2.
TEST(AssignCommands, GlobalsLocalsAndWords)
{
    RunCases({
        {"local hides global",
         {"PRZYPISZ \"a 1", "OTO P PRZYPISZ \"a 2 PISZ :a JUŻ", "P", "PISZ :a"},
         {"2 ", "1 "},
         ""},
        {"NAZWIJ and PRZYP", {"NAZWIJ 7 \"b", "PRZYP \"c :b + 1", "PISZ :b :c"}, {"7 8 "}, ""},
        {"a variable holding a word names the target",
         {"PRZYPISZ \"v \"y", "PRZYPISZ :v 5", "PISZ :y :v"},
         {"5 \"y "},
         ""},
        {"assignment copies", {"PRZYPISZ \"l [1 2]", "PRZYPISZ \"m :l", "LISTA.DODAJ \"m 3", "PISZ :l :m"},
         {"[1, 2] [1, 2, 3] "}, ""},
        {"reassignment", {"PRZYPISZ \"a [1]", "PRZYPISZ \"a 'x'", "PISZ :a"}, {"x "}, ""},
        {"name must be a word", {"PRZYPISZ 5 5"},
         {}, "1: " + ParamError(1, "PRZYPISZ", ". Oczekiwano nazwy zmiennej.")},
        {"value missing", {"PISZ 0", "PRZYPISZ \"a"}, {"0 "}, "2: " + ParamError(2, "PRZYPISZ", ". Oczekiwano obiektu.")},
        {"NAZWIJ reads the name second", {"NAZWIJ \"a 5"}, {}, "1: " + ParamError(2, "NAZWIJ", ". Oczekiwano nazwy zmiennej.")},
    });
}

// Inside a procedure the assignment changes a frame's variables, which the call-stack panel shows.
TEST(AssignCommands, NotifyTheCallStackPanel)
{
    TCommandRun run;
    int changes = 0;
    // Counts every change notification the call stack sends.
    run.CallStack.OnChange = [&](TTolmoCallStack*) { ++changes; };
    std::vector<int> changesAfterPrint;
    // Takes a snapshot of the count the first time OnLine fires after each new printed line, so
    // snapshot k holds the count some time after print k + 1 has run.
    run.Executor.OnLine = [&](int) {
        if (run.Host.Output.size() > changesAfterPrint.size())
            changesAfterPrint.push_back(changes);
    };
    run.Run({"OTO P", "PISZ 1", "PRZYPISZ \"x 1", "PISZ 2", "PISZ 3", "JUŻ", "P"});
    EXPECT_EQ(run.Error(), "");
    // Three snapshots mean OnLine fired after each of the three prints.
    ASSERT_EQ(changesAfterPrint.size(), 3u);
    // Between the first two prints only the assignment ran: exactly one notification.
    EXPECT_EQ(changesAfterPrint[1] - changesAfterPrint[0], 1);
}

// 7 / 2 needs the comma separator to print 3,5; nested lists print with commas between their items
// and strings without quotes, while a word keeps its leading quote.
TEST(PrintCommand, FormatsAndHiddenUpdates)
{
    TDecimalSeparatorGuard comma(',');
    RunCases({
        {"values with a blank after each", {"PISZ 1 2 3"}, {"1 2 3 "}, ""},
        {"kinds", {"PISZ 'Zażółć gęślą' [1 [2 'a']] [] \"w (1 < 2) 'True' 7 / 2"},
         {"Zażółć gęślą [1, [2, a]] [] \"w Prawda Prawda 3,5 "}, ""},
        {"lines", {"PISZ 1", "PISZ 2"}, {"1 ", "2 "}, ""},
        {"nothing to print", {"PISZ 1", "PISZ"}, {"1 "}, "2: " + ParamError(1, "PISZ", ". Oczekiwano obiektu.")},
    });
    // A second run checks that each PISZ reports exactly one hidden update, of kind wpText.
    TCommandRun run;
    run.Run({"PISZ 1", "PISZ 2"});
    EXPECT_EQ(run.Host.HiddenUpdates, (std::vector<int>{wpText, wpText}));
}

TEST(WaitCommand, TheNextStepWaitsOnTheExecutorOfTheFile)
{
    {
        TCommandRun run;
        // The host clock starts at 1000 and moves on 5 at each yield, so a wait of 1000 leaves it
        // at 2000 or later.
        run.Run({"CZEKAJ 1000", "PISZ 1"});
        EXPECT_EQ(run.Host.Output, std::vector<std::string>{"1 "});
        EXPECT_GE(run.Host.Time, 2000);
    }
    {
        // Zero and negative times do not wait.
        TCommandRun run;
        run.Run({"CZEKAJ 0", "CZEKAJ -5", "CZEKAJ 0,4", "PISZ 1"});
        EXPECT_EQ(run.Host.Output, std::vector<std::string>{"1 "});
        // The clock staying at exactly 1000 shows that none of these three waits yielded even
        // once.
        EXPECT_EQ(run.Host.Time, 1000);
    }
    {
        // A direct command's wait belongs to the file's executor, not to the one running it.
        TCommandRun run;
        TTolmoExecutor fileExecutor(&run.Host);
        run.Host.WaitTarget = &fileExecutor;
        // With WaitTarget set, CZEKAJ stores its deadline, 1000 + 1000 = 2000, in the other
        // executor's WaitUntil, and the running executor never yields.
        run.Run({"CZEKAJ 1000", "PISZ 1"});
        EXPECT_EQ(fileExecutor.WaitUntil, 2000);
        EXPECT_EQ(run.Host.Time, 1000);
    }
    {
        TCommandRun run;
        // A text argument fails with the integer-type message for parameter 1.
        run.Run({"CZEKAJ 'chwilę'"});
        EXPECT_EQ(run.Error(), "1: " + ParamError(1, "CZEKAJ", ". Oczekiwano obiektu typu \"Liczba całkowita\"."));
    }
}

TEST(ListCommands, ChangesAndFunctions)
{
    // Positions count from 1. LISTA.USUN "l 2 5 removes up to five items from item 2, leaving
    // [10]. LISTA.WSTAW puts its values before the given position. LISTA.POLACZ splices in the
    // items of list arguments one level deep. In {LISTA.ELEMENT 2 1 [[1 2] [3 4]]} item 2 is [3 4]
    // and its item 1 is 3. In [7 8 9] item 1 is 7, which is not a list, so the next index, 3,
    // picks 9 from the same list.
    RunCases({
        {"length and item", {kList, "PISZ {LISTA.DLUGOSC :l} {LISTA.ELEMENT 2 :l}"}, {"3 20 "}, ""},
        {"delete one", {kList, "LISTA.USUN \"l 3", "PISZ :l"}, {"[10, 20] "}, ""},
        {"delete more than there are", {kList, "LISTA.USUN \"l 2 5", "PISZ :l"}, {"[10] "}, ""},
        {"insert at the start", {kList, "LISTA.WSTAW \"l 1 5", "PISZ :l"}, {"[5, 10, 20, 30] "}, ""},
        {"insert several", {kList, "LISTA.WSTAW \"l 2 5 6", "PISZ :l"}, {"[10, 5, 6, 20, 30] "}, ""},
        {"overwrite", {kList, "LISTA.NADPISZ \"l 1 [7]", "PISZ :l"}, {"[[7], 20, 30] "}, ""},
        {"add", {kList, "LISTA.DODAJ \"l 40 'x'", "PISZ :l"}, {"[10, 20, 30, 40, x] "}, ""},
        {"join leaves the list alone", {kList, "PISZ {LISTA.POLACZ :l 40} :l"}, {"[10, 20, 30, 40] [10, 20, 30] "}, ""},
        {"join is shallow", {"PISZ {LISTA.POLACZ [1 [2]] [3] 4 []}"}, {"[1, [2], 3, 4] "}, ""},
        {"nested item", {"PISZ {LISTA.ELEMENT 2 1 [[1 2] [3 4]]}"}, {"3 "}, ""},
        {"index after a plain item selects in the same list", {"PISZ {LISTA.ELEMENT 1 3 [7 8 9]}"}, {"9 "}, ""},
        {"item is a copy", {"PRZYPISZ \"l [[1]]", "PRZYPISZ \"m {LISTA.ELEMENT 1 :l}", "LISTA.DODAJ \"m 2", "PISZ :l :m"},
         {"[[1]] [1, 2] "}, ""},
        {"changes inside a procedure use its own variable",
         {"OTO P", "PRZYPISZ \"l [1]", "LISTA.DODAJ \"l 2", "PISZ :l", "JUŻ", kList, "P", "PISZ :l"},
         {"[1, 2] ", "[10, 20, 30] "}, ""},
        {"list grown in a loop", {"PRZYPISZ \"l []", "POWTÓRZ 3 [LISTA.DODAJ \"l {LISTA.DLUGOSC :l}]", "PISZ :l"},
         {"[0, 1, 2] "}, ""},
    });
}

// Every run counts its own list items: a run still holding a big list leaves the next run the
// whole limit, and one run alone still stops at it.
TEST(ListCommands, EachRunHasTheWholeItemLimit)
{
    // w gets 1000 items and l gets 2500 copies of w, 2,500,000 items in all, which is within the
    // 4,000,000 limit named in the expected error.
    const std::vector<std::string> big = {"PRZYPISZ \"w []", "POWTÓRZ 1000 [LISTA.DODAJ \"w 1]", "PRZYPISZ \"l []",
                                          "POWTÓRZ 2500 [LISTA.DODAJ \"l :w]"};
    TCommandRun first;
    TCommandRun second;
    first.Run(big);
    // first is still alive and still holds its list when second runs, so the success of second
    // shows that the count is not shared between runs.
    second.Run(big);
    EXPECT_EQ(first.Error(), "");
    EXPECT_EQ(second.Error(), "");
    // The AsInteger of each l value is expected to be 2500, the number of LISTA.DODAJ calls on l.
    EXPECT_EQ(first.Memory.Variables().Find(":l")->AsInteger(), 2500);
    EXPECT_EQ(second.Memory.Variables().Find(":l")->AsInteger(), 2500);

    std::vector<std::string> tooBig = big;
    tooBig.push_back("POWTÓRZ 1600 [LISTA.DODAJ \"l :w]");
    TCommandRun alone;
    alone.Run(tooBig);
    EXPECT_EQ(alone.Error(), "5: Lista lub tekst stały się zbyt duże (ponad 4 000 000 elementów).");
}

TEST(ListCommands, Errors)
{
    // Index 0 gives this message both for LISTA.ELEMENT and for LISTA.USUN.
    const std::string below = "Indeks elementu w liście mniejszy od zera!";
    const std::string above = "Indeks elementu w liście jest większy od ilości elementów!";
    // Messages name functions called in braces with the PREDEF. prefix and commands without it;
    // cases such as length of two keep the line printed before the command that fails.
    RunCases({
        {"insert past the end", {kList, "LISTA.WSTAW \"l 4 5"}, {}, "2: " + above},
        {"item zero", {kList, "PISZ {LISTA.ELEMENT 0 :l}"}, {}, "2: " + below},
        {"item past the end", {kList, "PISZ {LISTA.ELEMENT 4 :l}"}, {}, "2: " + above},
        {"item index not a number", {kList, "PISZ {LISTA.ELEMENT 'a' :l}"}, {},
         "2: " + ParamError(1, "PREDEF.LISTA.ELEMENT", ". Oczekiwano obiektu typu \"Liczba całkowita\".")},
        {"item of one parameter", {"PISZ {LISTA.ELEMENT [1]}"}, {},
         "1: Funkcja \"PREDEF.LISTA.ELEMENT\" wymaga przynajmniej dwóch parametrów"},
        {"item of a non-list", {"PISZ {LISTA.ELEMENT 1 5}"}, {},
         "1: Ostatni parametr funkcji \"PREDEF.LISTA.ELEMENT\" musi być listą."},
        {"length of two", {"PISZ 0", "PISZ {LISTA.DLUGOSC [1] [2]}"}, {"0 "},
         "2: W poleceniu \"PREDEF.LISTA.DLUGOSC\" wymagany jest 1 parametr."},
        {"length of a number", {"PISZ {LISTA.DLUGOSC 5}"}, {}, "1: W poleceniu \"PREDEF.LISTA.DLUGOSC\" wymagana jest lista."},
        {"join of one", {"PISZ {LISTA.POLACZ [1]}"}, {},
         "1: Funkcja \"PREDEF.LISTA.POLACZ\" wymaga przynajmniej dwóch parametrów."},
        {"add without values", {kList, "LISTA.DODAJ \"l"}, {},
         "2: Funkcja \"LISTA.DODAJ\" wymaga przynajmniej dwóch parametrów."},
        {"add to a list value", {kList, "LISTA.DODAJ :l 5"}, {},
         "2: Pierwszy parametr funkcji \"LISTA.DODAJ\" musi być zmienną, która przechowuje listę."},
        {"add to a number variable", {"PRZYPISZ \"x 5", "LISTA.DODAJ \"x 5"}, {},
         "2: Pierwszy parametr funkcji \"LISTA.DODAJ\" musi być listą."},
        {"add to a global inside a procedure", {kList, "OTO P LISTA.DODAJ \"l 5 JUŻ", "P"}, {},
         "2: Pierwszy parametr funkcji \"LISTA.DODAJ\" musi być listą."},
        {"insert without values", {kList, "LISTA.WSTAW \"l 1"}, {},
         "2: Funkcja \"LISTA.WSTAW\" wymaga przynajmniej trzech parametrów."},
        {"delete with four", {kList, "LISTA.USUN \"l 1 1 1"}, {},
         "2: Funkcja \"LISTA.USUN\" wymaga dwóch lub trzech parametrów."},
        {"delete none", {kList, "LISTA.USUN \"l 1 0"}, {}, "2: Liczba elementów do usunięcia mniejsza od zera!"},
        {"delete at zero", {kList, "LISTA.USUN \"l 0"}, {}, "2: " + below},
        {"delete from an empty list", {"PRZYPISZ \"e []", "LISTA.USUN \"e 1"}, {}, "2: " + above},
        {"overwrite with two", {kList, "LISTA.NADPISZ \"l 1"}, {}, "2: Funkcja \"LISTA.NADPISZ\" wymaga trzech parametrów."},
        {"overwrite past the end", {kList, "LISTA.NADPISZ \"l 4 1"}, {}, "2: " + above},
        {"position not a number", {kList, "LISTA.NADPISZ \"l 'a' 1"}, {},
         "2: " + ParamError(2, "LISTA.NADPISZ", ". Oczekiwano obiektu typu \"Liczba całkowita\".")},
    });
}
