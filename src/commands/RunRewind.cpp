/*
 * Steps a paused run back by replaying it from a saved start instead of undoing commands.
 * RecordStart copies the turtle's fields and path, the view, the text output and the handler's
 * last two command names. RecordStep keeps the position, heading and draw item count of each step
 * in a ring of CheckedSteps slots. StepBack replays to one step fewer through ReplayTo. ReplayTo
 * swaps in a TQuietHost and a fresh handler, parks the executor's and panels' callbacks, steps
 * without waiting and checks the end state against the ring before putting everything back.
 * RecordConsoleCommand marks that a replay must be refused.
 */
#include "commands/RunRewind.h"

#include <functional>
#include <utility>

#include "commands/CommandHandler.h"
#include "commands/CommandHost.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoMemoryManager.h"
#include "output/TextOutputBuffer.h"
#include "text/Encoding.h"

namespace {

// Every field of the turtle that a command sets, without the path and the scene.
void CopyTurtleFields(const TTolmoPathCache& from, TTolmoPathCache& to)
{
    to.Position = from.Position;
    to.PitchAxis = from.PitchAxis;
    to.TurnAxis = from.TurnAxis;
    to.Heading = from.Heading;
    to.Alfa = from.Alfa;
    to.Beta = from.Beta;
    to.Orientation = from.Orientation;
    to.PenKind = from.PenKind;
    to.StartColour = from.StartColour;
    to.EndColour = from.EndColour;
    to.TextureId = from.TextureId;
    to.BackgroundColour = from.BackgroundColour;
    to.TurtleVisible = from.TurtleVisible;
    // SourceLine is copied too, so the start's value comes back after RestoreStart has set it for
    // each path point.
    to.SourceLine = from.SourceLine;
}

// The view as the program's commands and the tool bar set it; the drag in progress stays.
void CopyViewFields(const TTolmoViewState& from, TTolmoViewState& to)
{
    to.CameraAngleX = from.CameraAngleX;
    to.CameraAngleY = from.CameraAngleY;
    to.ScreenOffsetX = from.ScreenOffsetX;
    to.ScreenOffsetY = from.ScreenOffsetY;
    to.Zoom = from.Zoom;
    to.Mode2D = from.Mode2D;
    to.Stereo = from.Stereo;
    to.Axes = from.Axes;
    to.Depth = from.Depth;
    to.DrawingSpeed = from.DrawingSpeed;
}

// Writes saved output lines (the current line, then the two empty ones) again through the text
// operations of a buffer or a window, so that whoever follows them sees ordinary changes.
template <typename TSink>
void WriteLines(const std::deque<std::string>& lines, TSink& sink)
{
    // The sink is cleared first, so the lines replace its text instead of extending it.
    sink.ClearOutput();
    // The last two entries are the empty lines after the current one and are not written. For
    // example, 5 entries give current = 2: entries 0 to 2 are written, with line ends after 0 and
    // 1 only, so the current line stays open.
    const int current = static_cast<int>(lines.size()) - 3;
    for (int i = 0; i <= current; ++i)
    {
        if (!lines[static_cast<size_t>(i)].empty())
            sink.AppendText(lines[static_cast<size_t>(i)]);
        if (i < current)
            sink.EndLine();
    }
}

// The window for the replay: the same turtle, view, textures and texture names, while nothing is
// shown, nobody waits and the user interface gets no events; text goes to a buffer of its own.
class TQuietHost : public TQuietCommandHost, public ITolmoExecutorHost
{
public:
    // Window supplies the turtle, view and textures; Runner is the executor's host at replay time
    // and may be null, in which case the base class answers about texture names.
    TQuietHost(ITolmoCommandHost& window, ITolmoExecutorHost* runner) : Window(window), Runner(runner) {}

    TTextOutputBuffer Text;

    void SetTickEnabled(bool) override {}
    void ProcessEvents() override {}
    // Fixed at 0, so a replayed wait sets WaitUntil relative to zero; the replay loop clears it
    // before each step anyway.
    double Now() override { return 0.0; }
    bool IsTextureName(const std::string& name) override
    {
        return Runner ? Runner->IsTextureName(name) : ITolmoExecutorHost::IsTextureName(name);
    }
    uint64_t TextureNamesVersion() override
    {
        return Runner ? Runner->TextureNamesVersion() : ITolmoExecutorHost::TextureNamesVersion();
    }

    void AppendText(const std::string& text) override { Text.AppendText(text); }
    void EndLine() override { Text.EndLine(); }
    void ClearOutput() override { Text.ClearOutput(); }
    // A stop is only recorded; ReplayTo checks Stopped after each step and counts it as not
    // reaching the target.
    void StopProgram() override { Stopped = true; }
    void SetDrawingSpeed(int speed) override
    {
        // Out-of-range speeds are ignored; a valid one goes straight into the window's view, which
        // the replay shares.
        if (speed >= 0 && speed < dsCount)
            Window.ViewState().DrawingSpeed = speed;
    }
    TTolmoPathCache& PathCache() override { return Window.PathCache(); }
    TTolmoViewState& ViewState() override { return Window.ViewState(); }
    const TTextureCatalogue* TextureCatalogue() const override { return Window.TextureCatalogue(); }
    TTextureList& TextureList() override { return Window.TextureList(); }
    // Null makes CmdWait set the wait on the replaying executor itself, whose WaitUntil the loop
    // resets.
    TTolmoExecutor* WaitExecutor() override { return nullptr; }

    bool Stopped = false;

private:
    ITolmoCommandHost& Window;
    ITolmoExecutorHost* Runner;
};

} // namespace

std::string TRunRewind::PastConsoleMessage()
{
    return Utf8ToCp1250("Nie da się cofnąć poza polecenie wpisane w konsoli.");
}

std::string TRunRewind::NotTheSameMessage()
{
    return Utf8ToCp1250("Nie da się cofnąć: za drugim razem program narysował coś innego.");
}

void TRunRewind::RecordStart(const TRunRewindParts& parts)
{
    // Forget comes first so no record or console mark from an earlier run survives.
    Forget();
    const TTolmoPathCache& turtle = parts.Host.PathCache();
    CopyTurtleFields(turtle, StartTurtleFields);
    const TTolmoPath& path = turtle.PathItems;
    // The path is kept point by point with each point's line, so RestoreStart can set SourceLine
    // before re-adding each point.
    StartPath.reserve(path.size());
    StartPathLines.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i)
    {
        StartPath.push_back(path[i]);
        StartPathLines.push_back(path.SourceLine(i));
    }
    CopyViewFields(parts.Host.ViewState(), StartView);
    // Without a text output nothing is saved, and the replay's text is never written back.
    HasText = parts.TextOutput != nullptr;
    if (HasText)
        StartText = parts.TextOutput->Lines();
    StartLastCommand = parts.Handler.LastCommandName;
    StartPreviousCommand = parts.Handler.PreviousCommandName;
    // Recorded is set before RecordStep, which ignores calls otherwise, so the state at the start
    // is kept as well.
    Recorded = true;
    RecordStep(parts.Executor, turtle);
}

void TRunRewind::RecordStep(const TTolmoExecutor& executor, const TTolmoPathCache& turtle)
{
    if (!Recorded)
        return;
    const int64_t step = executor.StepsDone();
    // The slot is step modulo CheckedSteps, so a newer step overwrites the one CheckedSteps
    // earlier, e.g. step 4097 goes into slot 1 and replaces step 1.
    Records[static_cast<size_t>(step % CheckedSteps)] = {step, turtle.Position, turtle.Heading,
                                                        turtle.DrawItems.Count()};
}

void TRunRewind::RecordConsoleCommand(const TTolmoExecutor& executor)
{
    // A later console command overwrites the mark; StepBack checks only whether one is set.
    if (Recorded)
        ConsoleStep = executor.StepsDone();
}

bool TRunRewind::CanStepBack(const TTolmoExecutor& executor) const
{
    // StepsDone must be above 0 so the target of one fewer is never negative.
    return Recorded && executor.State() == esPaused && executor.StepsDone() > 0;
}

void TRunRewind::Forget()
{
    Recorded = false;
    StartPath.clear();
    StartPathLines.clear();
    StartText.clear();
    HasText = false;
    ConsoleStep = -1;
    // Marking every slot -1 makes Matches treat all steps as unchecked until they are recorded
    // again.
    for (TStepRecord& record : Records)
        record.Step = -1;
}

bool TRunRewind::Matches(int64_t step, const TTolmoPathCache& turtle) const
{
    const TStepRecord& record = Records[static_cast<size_t>(step % CheckedSteps)];
    // A step too long ago to be remembered cannot be checked.
    if (record.Step != step)
        return true;
    // Only these three are compared; the other turtle fields and the view are not checked.
    return record.Position == turtle.Position && record.Heading == turtle.Heading
           && record.Items == turtle.DrawItems.Count();
}

void TRunRewind::RestoreStart(const TRunRewindParts& parts, TTextOutputBuffer& text) const
{
    TTolmoPathCache& turtle = parts.Host.PathCache();
    // Reset clears the turtle before the start path is added again, point by point with each
    // point's line.
    turtle.Reset();
    for (size_t i = 0; i < StartPath.size(); ++i)
    {
        turtle.SourceLine = StartPathLines[i];
        turtle.AddItem(StartPath[i]);
    }
    // Copied after the path, so the SourceLine set for the last point is replaced by the start's
    // own.
    CopyTurtleFields(StartTurtleFields, turtle);
    CopyViewFields(StartView, parts.Host.ViewState());
    if (HasText)
        WriteLines(StartText, text);
}

TRunRewind::TResult TRunRewind::StepBack(const TRunRewindParts& parts)
{
    if (!CanStepBack(parts.Executor))
        return TResult::NothingToUndo;
    const int64_t now = parts.Executor.StepsDone();
    const int64_t target = now - 1;
    // The replay cannot do what the console did, so every state after it is out of reach.
    if (ConsoleStep >= 0)
        return TResult::PastConsole;
    if (ReplayTo(parts, target))
        return TResult::SteppedBack;
    // Back to where the pupil was, as near as the replay gets.
    ReplayTo(parts, now);
    return TResult::NotTheSame;
}

bool TRunRewind::ReplayTo(const TRunRewindParts& parts, int64_t steps)
{
    if (!Recorded)
        return false;
    TTolmoExecutor& executor = parts.Executor;
    // Built before the host is swapped, so Runner is the executor's real host.
    TQuietHost quiet(parts.Host, executor.Host());

    // The run's events and the panels' notifications wait until the replay is over.
    ITolmoExecutorHost* const runner = executor.Host();
    // Each callback is taken out of the executor and the panels so the replayed steps fire none of
    // them, and each is put back after the handler's scope.
    auto onCommand = std::move(executor.OnCommand);
    auto onLine = std::exchange(executor.OnLine, nullptr);
    auto onError = std::exchange(executor.OnError, nullptr);
    auto callStackChanged = std::exchange(parts.CallStack.OnChange, nullptr);
    auto memoryChanged = std::exchange(parts.Memory.OnChange, nullptr);
    bool failed = false;
    bool reached = false;
    {
        // A fresh handler for the quiet host, scoped so it is gone before the callbacks return; it
        // starts from the command names saved at the start.
        TTolmoCommandHandler handler(quiet);
        handler.Attach(executor);
        handler.LastCommandName = StartLastCommand;
        handler.PreviousCommandName = StartPreviousCommand;
        // Errors only set failed, so the pupil sees no message from the replay.
        executor.OnError = [&failed](int, const std::string&) { failed = true; };
        executor.SetHost(&quiet);
        try
        {
            // The start text goes into the quiet buffer, not into the window.
            RestoreStart(parts, quiet.Text);
            // Stop then Start puts the executor back at the program's beginning with the same
            // memory, breakpoints and call stack.
            executor.Stop();
            executor.Start(parts.Program, parts.Memory, parts.Breakpoints, parts.CallStack);
            // Ends at the target count, when the program ends or stops, or when a command asks the
            // host to stop.
            while (executor.StepsDone() < steps && executor.State() != esStopped && !quiet.Stopped)
            {
                // CZEKAJ is not waited for in a replay.
                executor.WaitUntil = 0;
                executor.Step();
            }
            executor.WaitUntil = 0;
            // Reached only when the replay had no error, still runs, did exactly the steps asked
            // and matches the record for that step, or no record for it remains.
            reached = !failed && !quiet.Stopped && executor.State() != esStopped && executor.StepsDone() == steps
                      && Matches(steps, parts.Host.PathCache());
        }
        catch (...)
        {
            // Any exception counts as not reached, and the code below still restores the host and
            // the callbacks.
            reached = false;
        }
        // The counts and names the replay produced are carried into the window's handler, so it
        // goes on from the replayed state.
        parts.Handler.RunCommandCount = handler.RunCommandCount;
        parts.Handler.LastCommandName = handler.LastCommandName;
        parts.Handler.PreviousCommandName = handler.PreviousCommandName;
        // The real host is put back while the replay handler still exists.
        executor.SetHost(runner);
    }
    executor.OnCommand = std::move(onCommand);
    executor.OnLine = std::move(onLine);
    executor.OnError = std::move(onError);
    parts.CallStack.OnChange = std::move(callStackChanged);
    parts.Memory.OnChange = std::move(memoryChanged);
    // The window's text is rewritten from the replay's buffer through its own operations,
    // replacing what it showed.
    if (HasText)
        WriteLines(quiet.Text.Lines(), parts.Host);
    // The panels are told once, after the callbacks are back, instead of at every replayed step.
    if (parts.CallStack.OnChange)
        parts.CallStack.OnChange(&parts.CallStack);
    if (parts.Memory.OnChange)
        parts.Memory.OnChange(&parts.Memory);
    return reached;
}
