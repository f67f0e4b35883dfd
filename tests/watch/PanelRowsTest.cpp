/*
 * Checks the rows the watch panels show. CallStackRows turns call-stack frames into line, type,
 * parameter and repeat columns, each with its frame's variables. MemoryRows lists global variables
 * with long values cut to a few lines, and BreakpointRows lists breakpoints with their current
 * line and name. TTestRun builds and steps a program so the rows come from a real run, and the
 * last test pairs the call stack's OnChange with TRefreshGate to limit rebuilds while the program
 * runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "watch/PanelRows.h"
#include "watch/RefreshGate.h"
#include "WatchTestSupport.h"

namespace
{

// Holds the four text columns of a row so whole panels compare in one expectation.
struct TRowText
{
    std::string Line;
    std::string Type;
    std::string Params;
    std::string Repeat;

    bool operator==(const TRowText&) const = default;
};

// gtest calls this to print a row in a failure message; the type column is converted from code
// page 1250 first.
void PrintTo(const TRowText& row, std::ostream* os)
{
    *os << "{" << row.Line << " | " << Cp1250ToUtf8(row.Type) << " | " << row.Params << " | " << row.Repeat << "}";
}

std::vector<TRowText> Texts(const std::vector<TCallStackRow>& rows)
{
    std::vector<TRowText> texts;
    for (const TCallStackRow& row : rows)
        texts.push_back({row.LineText, row.TypeText, row.ParamsText, row.RepeatText});
    return texts;
}

TEST(CallStackRows, ProcedureCalledInsideALoop)
{
    TTestRun run;
    run.Build(Lines({"OTO KWADRAT :bok", "  NP :bok", "JUŻ", "PRZYPISZ \"n 7", "POWTÓRZ 3 [KWADRAT 50]"}));
    run.Start();
    StepUntil(run, Named("NP"));
    ASSERT_FALSE(HasFatalFailure());

    const std::vector<TCallStackRow> rows = CallStackRows(&run.CallStack);
    // The loop row shows the line of the loop body, or nothing when that line is 0 or -1.
    const std::string loopLine = std::to_string(run.Program.MainBlock->Commands.Items(2)->Body()->Line);
    const std::vector<TRowText> expected = {
        {"", "Program", ":n = 7", "-"},
        {loopLine == "0" || loopLine == "-1" ? "" : loopLine, Cp("Pętla"), ":n = 7", "3"},
        {"1", "Procedura KWADRAT", ":bok = 50", "-"},
    };
    // Rows run from the outermost frame down to the procedure, and the loop row shows the
    // program's :n as well.
    EXPECT_EQ(Texts(rows), expected);
    ASSERT_EQ(rows[2].Variables.size(), 1u);
    EXPECT_EQ(rows[2].Variables[0].Name, ":bok");
    EXPECT_EQ(rows[2].Variables[0].Value, "50");
    // FrameIndex and Line point at the procedure's frame and at the NP line inside it.
    EXPECT_EQ(rows[2].FrameIndex, 2);
    EXPECT_EQ(rows[2].Line, 1);

    // The second pass shows one pass fewer left.
    run.Executor.Step();
    StepUntil(run, Named("NP"));
    EXPECT_EQ(CallStackRows(&run.CallStack)[1].RepeatText, "2");
}

// A stopped run leaves its frames for the panel; releasing the run before the program is
// rebuilt leaves no frame pointing into the freed blocks.
TEST(CallStackRows, StoppedRunShowsWhereItStoodUntilReleased)
{
    TTestRun run;
    const std::string text = Lines({"OTO KWADRAT :bok", "  NP :bok", "JUŻ", "POWTÓRZ 3 [KWADRAT 50]"});
    run.Build(text);
    run.Start();
    StepUntil(run, Named("NP"));
    ASSERT_FALSE(HasFatalFailure());
    run.Executor.Stop();
    // A stopped run keeps all three frames for the panel.
    EXPECT_EQ(CallStackRows(&run.CallStack).size(), 3u);

    // Releasing before rebuilding empties the stack, so no row is built from the old program's
    // blocks.
    run.Executor.ReleaseRun();
    run.Build(text);
    EXPECT_TRUE(CallStackRows(&run.CallStack).empty());
}

TEST(CallStackRows, FrameWithoutVariablesSaysBrakAndPreBlocksAreLeftOut)
{
    TTestRun run;
    run.Build(Lines({"OTO POLE :a", "  WYNIK :a * :a", "JUŻ", "OTO PUSTA", "  PISZ {POLE 3}", "JUŻ", "PUSTA"}));
    run.Start();
    StepUntil(run, Named("WYNIK"));
    ASSERT_FALSE(HasFatalFailure());
    // The call of POLE runs in a pre-block frame of PISZ.
    ASSERT_EQ(run.CallStack.Count(), 4);

    // Four frames give three rows because the pre-block frame is left out; FrameIndex still counts
    // every frame, so POLE's row holds 3.
    const std::vector<TCallStackRow> rows = CallStackRows(&run.CallStack);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].TypeText, "Program");
    EXPECT_EQ(rows[0].ParamsText, "brak");
    EXPECT_EQ(rows[1].TypeText, "Procedura PUSTA");
    EXPECT_EQ(rows[1].ParamsText, "brak");
    EXPECT_TRUE(rows[1].Variables.empty());
    EXPECT_EQ(rows[2].TypeText, "Procedura POLE");
    EXPECT_EQ(rows[2].FrameIndex, 3);

    EXPECT_TRUE(CallStackRows(nullptr).empty());
}

TEST(MemoryRows, GlobalsInOrderWithLongValuesCut)
{
    TTolmoMemoryManager memory;
    memory.Variables().SetValue(":a", std::make_unique<TTolmoObjectInteger>(5));
    memory.Variables().SetValue(":tekst", std::make_unique<TTolmoObjectString>("1\r\n2\r\n3\r\n4\r\n5\r\n6"));
    const std::vector<TMemoryRow> rows = MemoryRows(&memory);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, ":a");
    EXPECT_EQ(rows[0].Value, "5");
    EXPECT_EQ(rows[1].Name, ":tekst");
    // Six lines joined by CRLF show as the first four joined by LF, with "..." after them.
    EXPECT_EQ(rows[1].Value, "1\n2\n3\n4...");
    EXPECT_TRUE(MemoryRows(nullptr).empty());
}

TEST(MemoryRows, FirstLines)
{
    // Text is cut to four lines: line ends of any kind become LF, a trailing line end adds no
    // line, and "..." marks anything past the fourth, so five line ends show as three LFs and
    // "...".
    const struct
    {
        const char* Text;
        const char* Shown;
    } cases[] = {
        {"", ""},
        {"jeden", "jeden"},
        {"a\rb\nc\r\nd", "a\nb\nc\nd"},
        {"a\nb\nc\nd\n", "a\nb\nc\nd"},
        {"a\nb\nc\nd\ne", "a\nb\nc\nd..."},
        {"\n\n\n\n\n", "\n\n\n..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstLines(c.Text, 4), c.Shown) << c.Text;
}

TEST(BreakpointRows, LinesAndNamesSurviveRedraws)
{
    TTestMark five(5);
    TTestMark nine(9);
    TTolmoBreakpoints breakpoints;
    breakpoints.Add(std::make_unique<TTolmoBreakpointsItem>(&five));

    ASSERT_TRUE(RenameBreakpoint(&breakpoints, 0, "start"));
    // A name for an index with no breakpoint, or for no list at all, is refused.
    EXPECT_FALSE(RenameBreakpoint(&breakpoints, 1, "nic"));
    EXPECT_FALSE(RenameBreakpoint(nullptr, 0, "nic"));
    breakpoints.Add(std::make_unique<TTolmoBreakpointsItem>(&nine));
    // The row takes the mark's line when it is built, so the moved line shows as 6.
    five.LineNo = 6; // a line inserted above it in the editor

    const std::vector<TBreakpointRow> rows = BreakpointRows(&breakpoints);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Index, 0);
    EXPECT_EQ(rows[0].LineText, "Linia numer 6");
    EXPECT_EQ(rows[0].Name, "start");
    EXPECT_EQ(rows[1].Index, 1);
    EXPECT_EQ(rows[1].LineText, "Linia numer 9");
    EXPECT_EQ(rows[1].Name, "");
    EXPECT_TRUE(BreakpointRows(nullptr).empty());
}

// A deep recursion running freely rebuilds the panel at most once per repaint, yet the rows
// shown when it pauses are exactly the stack's.
TEST(RefreshGate, RunningRebuildsPerRepaintPausedIsExact)
{
    TTestRun run;
    // G calls itself 1000 times, so the stack grows past a hundred frames while running.
    run.Build(Lines({"OTO G :n", "  JEŻELI :n > 0 [G :n - 1]", "JUŻ", "G 1000"}));
    TRefreshGate gate;
    std::vector<TCallStackRow> shown;
    int rebuilds = 0;
    auto rebuild = [&] {
        shown = CallStackRows(&run.CallStack);
        ++rebuilds;
    };
    // Changed is told whether the run is going; when it returns true the panel is rebuilt at once,
    // otherwise the change waits for a Flush at the next repaint.
    run.CallStack.OnChange = [&](TTolmoCallStack*) {
        if (gate.Changed(run.Executor.State() == esRunning))
            rebuild();
    };

    run.Start();
    run.Executor.Run();
    int repaints = 0;
    rebuilds = 0;
    // At most 100 ticks, stopping early if the run ends.
    for (int tick = 0; tick < 100 && run.Executor.State() == esRunning; ++tick)
    {
        run.Executor.Tick();
        ++repaints;
        if (gate.Flush())
            rebuild();
    }
    EXPECT_LE(rebuilds, repaints);
    EXPECT_GT(run.CallStack.Count(), 100);

    // Pausing can leave a change still waiting, which one flush brings up to the exact stack.
    run.Executor.Pause();
    if (gate.Flush())
        rebuild();
    EXPECT_EQ(Texts(shown), Texts(CallStackRows(&run.CallStack)));

    // Paused, every step shows at once.
    run.Executor.Step();
    // While paused the change was rebuilt at once, so nothing waits for a repaint.
    EXPECT_FALSE(gate.Pending());
    EXPECT_EQ(Texts(shown), Texts(CallStackRows(&run.CallStack)));
    // Unbound before the panel's state goes away, as a panel does.
    run.CallStack.OnChange = nullptr;
}

} // namespace
