#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"

class ITolmoCommandHost;
class TTextOutputBuffer;
class TTolmoBreakpoints;
class TTolmoCallStack;
class TTolmoCommandHandler;
class TTolmoExecutor;
class TTolmoMemoryManager;
class TTolmoProgram;

// What a step back works on: the run's executor with everything it was started with, the window's
// command handler and its host, and the text output the host writes to (none when not shown).
struct TRunRewindParts
{
    TTolmoExecutor& Executor;
    TTolmoProgram& Program;
    TTolmoMemoryManager& Memory;
    TTolmoBreakpoints* Breakpoints = nullptr;
    TTolmoCallStack& CallStack;
    TTolmoCommandHandler& Handler;
    ITolmoCommandHost& Host;
    const TTextOutputBuffer* TextOutput = nullptr;
};

// Steps a paused run back by one command. Nothing is undone: the state a run had at its start
// is kept, and the run is replayed from there, without showing, waiting or pausing, up to one
// step fewer than it had done. The language reads nothing that changes between runs, so the
// replay reaches the state the pupil saw; a command typed in the console while the run was
// paused changed that state outside the run, so the replay cannot reach any state after it.
class TRunRewind
{
public:
    // Steps whose turtle and item count are remembered for the check after a replay.
    static constexpr int CheckedSteps = 4096;

    enum class TResult
    {
        SteppedBack,
        NothingToUndo,  // the run has done no step, or is not paused
        PastConsole,    // a console command was typed while the run was paused
        NotTheSame,     // the replay did not reach what the run showed; the run is where it was
    };

    // "Nie da się cofnąć poza polecenie wpisane w konsoli."
    static std::string PastConsoleMessage();
    // Said when the replay did not reach the same turtle and scene.
    static std::string NotTheSameMessage();

    // Right after the run was started: the turtle, the view, the text output and the handler's
    // names as the run found them.
    void RecordStart(const TRunRewindParts& parts);
    // After every step of the run (the executor's OnLine): the turtle and the scene now.
    void RecordStep(const TTolmoExecutor& executor, const TTolmoPathCache& turtle);
    // A command typed in the console while the run was paused.
    void RecordConsoleCommand(const TTolmoExecutor& executor);
    // Whether a step back is possible now.
    bool CanStepBack(const TTolmoExecutor& executor) const;
    // Replays the run to one step before the present. The executor's events, its host and the
    // handler stay as they were; the caller shows the new state (current line, panels, view).
    TResult StepBack(const TRunRewindParts& parts);
    // Replays the run from its start up to the given number of steps; false when the replay
    // ended first (an error, the end of the program) or missed what was recorded.
    bool ReplayTo(const TRunRewindParts& parts, int64_t steps);
    // Forgets the run (a new one starts, or the program was changed).
    void Forget();

private:
    struct TStepRecord
    {
        int64_t Step = -1;
        TTolmoVector3 Position;
        TTolmoVector4 Heading;
        int Items = 0;
    };

    bool Matches(int64_t step, const TTolmoPathCache& turtle) const;
    void RestoreStart(const TRunRewindParts& parts, TTextOutputBuffer& text) const;

    bool Recorded = false;
    // The turtle at the start: its fields, and its path point by point with each point's line.
    TTolmoPathCache StartTurtleFields;
    std::vector<TTolmoPathCacheItem> StartPath;
    std::vector<int32_t> StartPathLines;
    TTolmoViewState StartView;
    std::deque<std::string> StartText;
    bool HasText = false;
    std::string StartLastCommand;
    std::string StartPreviousCommand;
    // Steps done when the last console command was typed; -1 for none.
    int64_t ConsoleStep = -1;
    std::vector<TStepRecord> Records = std::vector<TStepRecord>(CheckedSteps);
};
