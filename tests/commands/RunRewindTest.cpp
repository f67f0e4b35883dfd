// A step back replays the run from its start: N steps forward and one back must leave exactly
// what N - 1 steps forward leave, in everything the pupil sees.
#include "CommandsTestSupport.h"

#include <sstream>

#include "commands/RunRewind.h"
#include "output/TextOutputBuffer.h"
#include "watch/PanelRows.h"

namespace {

// The fake window with a real text output, as the text workplace keeps it.
class TTextHost : public TFakeHost
{
public:
    void AppendText(const std::string& text) override { Text.AppendText(text); }
    void EndLine() override { Text.EndLine(); }
    void ClearOutput() override { Text.ClearOutput(); }
    TTextOutputBuffer Text;
};

// One file's run stepped by hand, as the code window's step actions do.
class TSteppedRun
{
public:
    explicit TSteppedRun(const std::vector<std::string>& lines)
    {
        Handler.Attach(Executor);
        Executor.OnLine = [this](int) { Rewind.RecordStep(Executor, Host.Turtle); };
        Executor.OnError = [this](int line, const std::string& text) { Errors.emplace_back(line, Utf8(text)); };
        EXPECT_TRUE(Parser.Parse(Lines(lines), Program, StandardPredefinedFunctions()));
        Handler.RunCommandCount = 0;
        Executor.Start(Program, Memory, nullptr, CallStack);
        Rewind.RecordStart(Parts());
    }

    TRunRewindParts Parts()
    {
        return {Executor, Program, Memory, nullptr, CallStack, Handler, Host, &Host.Text};
    }

    void Steps(int count)
    {
        for (int i = 0; i < count && Executor.State() == esPaused; ++i)
            Executor.Step();
    }

    // Everything a pupil sees of the run, as text.
    std::string State()
    {
        std::ostringstream out;
        out << "state " << int(Executor.State()) << " line " << Executor.CurrentLine() << " steps "
            << Executor.StepsDone() << "\n";
        const TTolmoPathCache& t = Host.Turtle;
        out << "turtle " << t.Position.X << " " << t.Position.Y << " " << t.Position.Z << " heading " << t.Heading.X
            << " " << t.Heading.Y << " " << t.Heading.Z << " alfa " << t.Alfa << " beta " << t.Beta << " pen "
            << int(t.PenKind) << " colour " << t.StartColour.R << " " << t.EndColour.G << " visible "
            << t.TurtleVisible << " background " << t.BackgroundColour.B << "\n";
        for (int i = 0; i < t.DrawItems.Count(); ++i)
            out << t.DrawItems.Items(i)->AsText() << " line " << t.DrawItems.SourceLine(i) << "\n";
        const TTolmoViewState& v = Host.View;
        out << "view " << v.CameraAngleX << " " << v.CameraAngleY << " " << v.ScreenOffsetX << " "
            << v.ScreenOffsetY << " " << v.Zoom << " " << v.Mode2D << v.Stereo << v.Axes << " speed "
            << v.DrawingSpeed << "\n";
        for (const TMemoryRow& row : MemoryRows(&Memory))
            out << "global " << row.Name << " = " << row.Value << "\n";
        for (const TCallStackRow& row : CallStackRows(&CallStack))
        {
            out << "frame " << row.LineText << " " << row.TypeText << " " << row.ParamsText << " " << row.RepeatText
                << "\n";
            for (const TCallStackVariableRow& variable : row.Variables)
                out << "  " << variable.Name << " = " << variable.Value << "\n";
        }
        for (const std::string& line : Host.Text.Lines())
            out << "text " << line << "\n";
        out << "names " << Handler.LastCommandName << " " << Handler.PreviousCommandName << " commands "
            << Handler.RunCommandCount << "\n";
        return Utf8(out.str());
    }

    TTextHost Host;
    TTolmoParser Parser;
    TTolmoProgram Program;
    TTolmoMemoryManager Memory;
    TTolmoCallStack CallStack;
    TTolmoExecutor Executor{&Host};
    TTolmoCommandHandler Handler{Host};
    TRunRewind Rewind;
    std::vector<std::pair<int, std::string>> Errors;
};

struct TProgramCase
{
    const char* Name;
    std::vector<std::string> Lines;
};

const std::vector<TProgramCase> kPrograms = {
    {"loops", {"KOLOR czerwony", "POWTÓRZ 3 [NP 10 PW 120]", "POWTÓRZ 2 [POWTÓRZ 2 [NP 5 GÓRA 90] LW 45]"}},
    {"recursion",
     {"OTO DRZEWO :n", "  JEŻELI :n < 1 [STOP]", "  NP :n PW 30", "  DRZEWO :n - 4", "  LW 60", "  DRZEWO :n - 4",
      "  PW 30 PODNIEŚ NP 0 - :n OPUŚĆ", "JUŻ", "DRZEWO 9", "PISZ 'koniec'"}},
    {"functions", {"OTO SILNIA :n", "  JEŻELI :n < 2 [WYNIK 1]", "  WYNIK :n * {SILNIA :n - 1}", "JUŻ",
                   "PRZYPISZ \"s {SILNIA 4}", "PISZ :s", "NP :s"}},
    {"lists",
     {"PRZYPISZ \"l [10 20 30]", "LISTA.DODAJ \"l 40", "PISZ {LISTA.DŁUGOŚĆ :l} {LISTA.ELEMENT 2 :l}",
      "LISTA.USUŃ \"l 1", "PISZ :l", "POWTÓRZ {LISTA.DŁUGOŚĆ :l} [NP {LISTA.ELEMENT 1 :l} PW 90]"}},
    {"text output", {"POWTÓRZ 4 [PISZ 'wiersz' 1 + 2]", "CZYŚĆ", "PISZ 'a'", "PISZ 'b'"}},
    {"view and polygons",
     {"KAMERA.PRAWO 30", "EKRAN.BLIŻEJ 5", "EKRAN.2D", "POKAŻ.OŚ", "TŁO niebieski", "KOLOR zielony żółty",
      "WIELOKĄT", "POWTÓRZ 4 [NP 20 PW 90]", "GOTOWY", "TOLMO.SCHOWAJ", "SZYBKOŚĆ.RYSOWANIA 3", "EKRAN.3D",
      "KAMERA.RESETUJ"}},
    {"waits", {"NP 10", "CZEKAJ 100000", "PW 90", "CZEKAJ 100000", "NP 10", "PROGRAM.PAUZA", "NP 5"}},
};

} // namespace

TEST(RunRewind, OneStepBackEqualsOneStepFewer)
{
    for (const TProgramCase& program : kPrograms)
    {
        SCOPED_TRACE(program.Name);
        // Every step of the run, and stepping back again and again from the last one.
        int total = 0;
        {
            TSteppedRun probe(program.Lines);
            while (probe.Executor.State() == esPaused && total < 2000)
            {
                probe.Executor.Step();
                ++total;
            }
            ASSERT_TRUE(probe.Errors.empty()) << probe.Errors.front().second;
        }
        for (int n = 1; n < total; ++n)
        {
            SCOPED_TRACE("steps " + std::to_string(n));
            TSteppedRun forward(program.Lines);
            forward.Steps(n);
            ASSERT_EQ(forward.Rewind.StepBack(forward.Parts()), TRunRewind::TResult::SteppedBack);
            TSteppedRun fewer(program.Lines);
            fewer.Steps(n - 1);
            ASSERT_EQ(forward.State(), fewer.State());
            // Forward again from there is the run as it was.
            forward.Steps(1);
            TSteppedRun again(program.Lines);
            again.Steps(n);
            ASSERT_EQ(forward.State(), again.State());
        }
        // Walking back step by step from the end of the run, down to its start.
        TSteppedRun walker(program.Lines);
        walker.Steps(total - 1);
        for (int n = total - 2; n >= 0; --n)
        {
            ASSERT_EQ(walker.Rewind.StepBack(walker.Parts()), TRunRewind::TResult::SteppedBack) << n;
            TSteppedRun fewer(program.Lines);
            fewer.Steps(n);
            ASSERT_EQ(walker.State(), fewer.State()) << n;
        }
        EXPECT_EQ(walker.Rewind.StepBack(walker.Parts()), TRunRewind::TResult::NothingToUndo);
    }
}

// What the run found at its start is what the replay starts from: an earlier drawing, text and
// view stay, and the run's own additions go.
TEST(RunRewind, TheStateBeforeTheRunIsKept)
{
    TSteppedRun run({"NP 10", "PISZ 'nowy'", "KAMERA.PRAWO 10", "NP 10"});
    run.Host.Turtle.Forward(30);
    run.Host.Turtle.Turn(45);
    run.Host.Text.AppendText("stary tekst");
    run.Host.Text.EndLine();
    run.Host.View.CameraAngleY = 17;
    // restart so that the start is recorded with the earlier state
    run.Executor.Stop();
    run.Executor.Start(run.Program, run.Memory, nullptr, run.CallStack);
    run.Rewind.RecordStart(run.Parts());
    const std::string atStart = run.State();
    run.Steps(5);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(run.Rewind.StepBack(run.Parts()), TRunRewind::TResult::SteppedBack);
    EXPECT_EQ(run.State(), atStart);
    EXPECT_EQ(run.Host.Turtle.DrawItems.Count(), 1);
}

// A command typed in the console while the run was paused changed the state outside the run,
// which no replay repeats: stepping back is refused and leaves everything as it is.
TEST(RunRewind, NoStepBackPastAConsoleCommand)
{
    TSteppedRun run({"NP 10", "NP 10", "NP 10", "NP 10"});
    run.Steps(3);
    run.Host.Turtle.Turn(90); // what the typed PW 90 did
    run.Rewind.RecordConsoleCommand(run.Executor);
    run.Steps(1);
    ASSERT_EQ(run.Rewind.StepBack(run.Parts()), TRunRewind::TResult::PastConsole);
    EXPECT_EQ(run.Executor.StepsDone(), 4);
    // Further on too: every state after the typed command holds what it did.
    run.Steps(1);
    EXPECT_EQ(run.Rewind.StepBack(run.Parts()), TRunRewind::TResult::PastConsole);
    EXPECT_EQ(run.Executor.StepsDone(), 5);
    EXPECT_EQ(TRunRewind::PastConsoleMessage(), Cp("Nie da się cofnąć poza polecenie wpisane w konsoli."));
}

// When the replay does not reach what the run showed (here the turtle was moved behind the run's
// back), the step back is refused and the run stands where it was.
TEST(RunRewind, ARunThatCannotBeReachedAgainIsNotShown)
{
    TSteppedRun run({"NP 10", "NP 10", "NP 10", "NP 10"});
    run.Steps(2);
    run.Host.Turtle.Forward(5);
    run.Rewind.RecordStep(run.Executor, run.Host.Turtle);
    run.Steps(1);
    EXPECT_EQ(run.Rewind.StepBack(run.Parts()), TRunRewind::TResult::NotTheSame);
    EXPECT_EQ(run.Executor.StepsDone(), 3);
    EXPECT_EQ(run.Executor.State(), esPaused);
}
