#include <gtest/gtest.h>

#include "commands/CommandsTestSupport.h"
#include "console/DirectConsole.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// A code window as the console sees it: its program text, balloons, wiki refills and errors,
// with the real command handler, call stack and project memory.
class DirectConsoleTest : public ::testing::Test, public ITolmoConsoleHost
{
protected:
    void AppendToProgram(const std::string& text) override { ProgramText += Utf8(text); }
    void ShowDirectBalloon(const std::string& text, const std::string& title, int milliseconds) override
    {
        Balloons.push_back({Utf8(text), Utf8(title), milliseconds});
    }
    void RefillProcedureList() override
    {
        Wiki.clear();
        for (const TOtoProgram& procedure : Console.LearnedProcedures())
            Wiki.push_back(Utf8(procedure.Name));
    }
    TDirectRunTarget DirectRunTarget() override
    {
        return {&Handler, EventLoop ? EventLoop : &Window, &Memory, &CallStack,
                [this](int line, const std::string& text) {
                    if (ErrorThrows)
                        throw std::runtime_error("broken window");
                    Errors.emplace_back(line, Utf8(text));
                }};
    }
    void DirectRunFinished() override { ++Finished; }

    // Types a line after the console's prompt and presses Enter.
    void Type(const std::string& utf8Line)
    {
        Console.ExecuteDirectCommand(std::string(1, Console.Prompt()) + Cp(utf8Line), true, *this);
    }

    std::string LastBalloonTitle() const { return Balloons.empty() ? "<none>" : Balloons.back().Title; }
    size_t DrawnItems() const { return static_cast<size_t>(Window.Turtle.DrawItems.Count()); }

    TFakeHost Window;
    TTolmoCommandHandler Handler{Window};
    TTolmoMemoryManager Memory;
    TTolmoCallStack CallStack;
    TTolmoDirectConsole Console{StandardPredefinedFunctions()};

    std::string ProgramText;
    std::vector<TBalloon> Balloons;
    std::vector<std::string> Wiki;
    std::vector<std::pair<int, std::string>> Errors;
    int Finished = 0;
    bool ErrorThrows = false;
    ITolmoExecutorHost* EventLoop = nullptr;
};

// An event loop in which the pupil presses Enter on another line while a command still runs.
class TEnterWhileRunning : public ITolmoExecutorHost
{
public:
    TEnterWhileRunning(std::function<void()> enter) : FEnter(std::move(enter)) {}
    void SetTickEnabled(bool) override {}
    void ProcessEvents() override
    {
        if (auto enter = std::exchange(FEnter, nullptr))
            enter();
    }
    double Now() override { return 0; }

private:
    std::function<void()> FEnter;
};

TEST(TypedCommandText, RemovesOnlyThePromptAtTheStart)
{
    struct Case
    {
        const char* Line;
        const char* Text;
    };
    const Case cases[] = {
        {"?NP 50", "NP 50\r\n"},
        {"  ?jeżeli :a > 2 [np 1]\t ", "jeżeli :a > 2 [np 1]\r\n"},
        {">juz", "juz\r\n"},
        {"?pisz 'co?'", "pisz 'co?'\r\n"},
        {"??", "?\r\n"},
        {"?", "\r\n"},
        {"NP 5", "NP 5\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(TTolmoDirectConsole::TypedCommandText(Cp(c.Line))), c.Text) << c.Line;
}

TEST_F(DirectConsoleTest, ATypedCommandDrawsAtOnceAndJoinsTheProgram)
{
    Type("NP 50");
    EXPECT_EQ(DrawnItems(), 1u);
    // NP 50 moves 5 units of the scene.
    const TTolmoVector3& at = Window.Turtle.Position;
    EXPECT_FLOAT_EQ(at.X * at.X + at.Y * at.Y + at.Z * at.Z, 25.0f);
    EXPECT_EQ(ProgramText, "NP 50\r\n");
    EXPECT_EQ(Console.Prompt(), '?');
    EXPECT_TRUE(Balloons.empty());
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Finished, 1);

    // A line holding nothing but the prompt does nothing at all.
    Type("   ");
    EXPECT_EQ(ProgramText, "NP 50\r\n");
    EXPECT_EQ(Finished, 1);
}

TEST_F(DirectConsoleTest, AComparisonKeepsItsGreaterThanSign)
{
    Type("jeżeli 5 > 3 [np 10]");
    EXPECT_TRUE(Balloons.empty()) << Balloons.front().Text;
    EXPECT_EQ(DrawnItems(), 1u);
    EXPECT_EQ(ProgramText, "jeżeli 5 > 3 [np 10]\r\n");

    Type("pisz 'co?'");
    EXPECT_EQ(Window.Output, (std::vector<std::string>{"co? "}));
}

TEST_F(DirectConsoleTest, AProcedureIsRecordedLearnedAndThenUsed)
{
    Type("oto kwadrat");
    EXPECT_TRUE(Console.RecordingProcedure());
    EXPECT_EQ(Console.Prompt(), '>');
    Type("  powtórz 4 [np 10 pw 90]");
    EXPECT_EQ(Console.Prompt(), '>');
    // Nothing runs and nothing joins the program while recording.
    EXPECT_EQ(ProgramText, "");
    EXPECT_EQ(DrawnItems(), 0u);
    EXPECT_EQ(Finished, 0);

    Type("już");
    EXPECT_FALSE(Console.RecordingProcedure());
    EXPECT_EQ(Console.Prompt(), '?');
    ASSERT_EQ(Balloons.size(), 1u);
    EXPECT_EQ(Balloons[0].Title, "Tolmo zapamiętał");
    EXPECT_EQ(Balloons[0].Text, "Nauczyłem się jak zrobić \"kwadrat\"");
    EXPECT_EQ(Balloons[0].Milliseconds, 5000);
    EXPECT_EQ(Wiki, (std::vector<std::string>{"kwadrat"}));
    EXPECT_EQ(ProgramText, "oto kwadrat\r\n  powtórz 4 [np 10 pw 90]\r\njuż\r\n");
    // Learning only defines it: nothing is drawn yet.
    EXPECT_EQ(DrawnItems(), 0u);

    Type("kwadrat");
    EXPECT_EQ(DrawnItems(), 4u);
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(ProgramText, "oto kwadrat\r\n  powtórz 4 [np 10 pw 90]\r\njuż\r\nkwadrat\r\n");
    EXPECT_EQ(Utf8(Console.ProgramTextFor(Cp("kwadrat\r\n"))),
              "oto kwadrat\r\n  powtórz 4 [np 10 pw 90]\r\njuż\r\nkwadrat\r\n");

    // Blanks after the prompt do not hide the header.
    Type(" oto odcinek :d");
    Type("np :d");
    Type(" juz");
    EXPECT_EQ(Wiki, (std::vector<std::string>{"kwadrat", "odcinek :d"}));
    Type("odcinek 5");
    EXPECT_EQ(DrawnItems(), 5u);
    // The most recently learned comes first.
    EXPECT_EQ(Utf8(Console.ProgramTextFor("")),
              " oto odcinek :d\r\nnp :d\r\n juz\r\noto kwadrat\r\n  powtórz 4 [np 10 pw 90]\r\njuż\r\n");
}

TEST_F(DirectConsoleTest, AWrongProcedureIsRefusedAndNotAppended)
{
    Type("oto zly");
    Type("np [");
    Type("juz");
    EXPECT_FALSE(Console.RecordingProcedure());
    // Only this balloon: the empty program left to run is not taken for a line not understood.
    ASSERT_EQ(Balloons.size(), 1u);
    EXPECT_EQ(Balloons[0].Title, "Tolmo nie zapamiętał");
    // The defined text, and under it what is wrong.
    EXPECT_EQ(Balloons[0].Text, "Polecenia \"zly\" zawierają błąd.\rBrakuje nawiasu ] zamykającego listę otwartą "
                                "w linii 2.");
    EXPECT_TRUE(Console.LearnedProcedures().empty());
    EXPECT_TRUE(Wiki.empty());
    EXPECT_EQ(ProgramText, "");
    EXPECT_EQ(DrawnItems(), 0u);
}

TEST_F(DirectConsoleTest, ALineThatDoesNotBuildIsNotUnderstood)
{
    Type("oto raz");
    Type("np 1");
    Type("już");
    Balloons.clear();

    Type("np 10 [");
    ASSERT_EQ(Balloons.size(), 1u);
    EXPECT_EQ(Balloons[0].Title, "Tolmo nie rozumie!");
    EXPECT_EQ(Balloons[0].Text, "Nie znam takiego polecenia: oto raz\r\nnp 1\r\njuż\r\nnp 10 [\r\n"
                                "Brakuje nawiasu ] zamykającego listę otwartą w linii 4.");
    EXPECT_EQ(DrawnItems(), 0u);
    // Like every run line, it was appended to the program.
    EXPECT_EQ(ProgramText, "oto raz\r\nnp 1\r\njuż\r\nnp 10 [\r\n");
}

TEST_F(DirectConsoleTest, GlobalVariablesStayFromOneLineToTheNext)
{
    Type("przypisz \"a 5");
    Type("pisz :a");
    EXPECT_TRUE(Errors.empty()) << Errors.front().second;
    EXPECT_EQ(Window.Output, (std::vector<std::string>{"5 "}));
    ASSERT_NE(Memory.Variables().Find(":a"), nullptr);

    // A program started from the editor still starts with an empty memory.
    TTolmoParser parser;
    TTolmoProgram program;
    ASSERT_TRUE(parser.Parse(::Lines({"pisz 1"}), program, StandardPredefinedFunctions()));
    TTolmoExecutor executor(&Window);
    Handler.Attach(executor);
    executor.Start(program, Memory, nullptr, CallStack);
    EXPECT_EQ(Memory.Variables().Count(), 0);
    executor.ReleaseRun();
}

// Each typed line is a run of its own with the whole list-item limit: what it copies counts in its
// own budget, and lists that earlier lines left in the project's memory outlive their executors.
TEST_F(DirectConsoleTest, EachLineHasTheWholeListItemLimit)
{
    Type("przypisz \"w []");
    Type("powtórz 1000 [lista.dodaj \"w 1]");
    Type("przypisz \"a []");
    Type("powtórz 2500 [lista.dodaj \"a :w]");
    Type("przypisz \"b []");
    Type("powtórz 2500 [lista.dodaj \"b :w]");
    EXPECT_TRUE(Errors.empty()) << Errors.front().second;
    ASSERT_NE(Memory.Variables().Find(":b"), nullptr);
    EXPECT_EQ(Memory.Variables().Find(":a")->AsInteger(), 2500);
    EXPECT_EQ(Memory.Variables().Find(":b")->AsInteger(), 2500);
    Memory.Clear();
}

TEST_F(DirectConsoleTest, NoFrameOutlivesTheTemporaryProgram)
{
    // The call-stack panel reads every frame's block whenever the stack changes.
    int framesSeen = 0;
    CallStack.OnChange = [&framesSeen](TTolmoCallStack* stack) {
        for (int i = 0; i < stack->Count(); ++i)
            framesSeen += stack->Items(i)->Block ? 1 : 0;
    };

    Type("oto zly");
    Type("np :nieznana");
    Type("już");
    ASSERT_EQ(LastBalloonTitle(), "Tolmo zapamiętał");

    // A run-time error inside the procedure leaves its frames behind.
    Type("zly");
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].first, 2);
    EXPECT_GT(framesSeen, 0);
    EXPECT_EQ(CallStack.Count(), 0);
}

TEST_F(DirectConsoleTest, ALineEnteredWhileAnotherRunsEndsTheEarlierRun)
{
    TEnterWhileRunning loop([this] { Type("np 5"); });
    EventLoop = &loop;
    // The loop body is entered often enough for the run to let events in.
    Type("powtórz 1000 [jeżeli 1 = 1 [np 1]]");
    EXPECT_GT(DrawnItems(), 1u);
    EXPECT_LT(DrawnItems(), 1000u);
    EXPECT_EQ(ProgramText, "powtórz 1000 [jeżeli 1 = 1 [np 1]]\r\nnp 5\r\n");
    EXPECT_EQ(CallStack.Count(), 0);
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Finished, 2);
}

TEST_F(DirectConsoleTest, AnExceptionEscapingTheRunIsReportedAndLeavesNoFrames)
{
    ErrorThrows = true;
    Type("oto zly");
    Type("np :nieznana");
    Type("już");
    Balloons.clear();
    Type("zly");
    ASSERT_EQ(Balloons.size(), 1u);
    EXPECT_EQ(Balloons[0].Text, "Zbyt duża liczba poleceń!");
    EXPECT_EQ(Balloons[0].Title, "");
    EXPECT_EQ(CallStack.Count(), 0);
    EXPECT_EQ(Finished, 2);
}

TEST(ScanProcedures, FindsTheBlocksFromHeaderToAClosingLineAlone)
{
    TTolmoDirectConsole console;
    console.ScanProcedures({
        Cp("; koło i kwadrat"),
        Cp("OTO kolo :r"),
        Cp("  powtórz 36 [np :r pw 10]"),
        Cp("JUZ"),
        Cp("oto kwadrat"),
        Cp("JUŻ ; to nie koniec"),
        Cp("  powtórz 4 [np 10 pw 90]"),
        Cp("  już  "),
        Cp("kolo 5"),
        Cp("oto bez_konca"),
        Cp("np 1"),
    });
    const std::vector<TOtoProgram>& found = console.LearnedProcedures();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(Utf8(found[0].Name), "kolo :r");
    EXPECT_EQ(Utf8(found[0].Text), "OTO kolo :r\r\n  powtórz 36 [np :r pw 10]\r\nJUZ\r\n");
    EXPECT_EQ(Utf8(found[1].Name), "kwadrat");
    EXPECT_EQ(Utf8(found[1].Text), "oto kwadrat\r\nJUŻ ; to nie koniec\r\n  powtórz 4 [np 10 pw 90]\r\n  już  \r\n");
    EXPECT_EQ(found[1].LearnTime.time_since_epoch().count(), 0);
    EXPECT_EQ(Utf8(console.AllProceduresText()), Utf8(found[0].Text + "\r\n" + found[1].Text + "\r\n"));

    // Opening another file replaces the list.
    console.ScanProcedures({Cp("np 1")});
    EXPECT_TRUE(console.LearnedProcedures().empty());
}

} // namespace
