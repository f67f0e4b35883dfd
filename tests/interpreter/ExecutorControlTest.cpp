/*
 * Tests how the executor is driven through Start, Run, Pause, Stop, Step and Tick, and how
 * breakpoints, waits and yields shape each step. Each test builds a TTestRun whose fake host
 * stands in for the timer and the clock: TickEnabled shows whether ticks are asked for, Time and
 * YieldAdvance move the clock, and DuringYield lets a test act as the user would while a command
 * lets events run. Log, LineLog and Output record what ran, from which line, and what was printed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InterpreterTestSupport.h"

namespace
{

using Strings = std::vector<std::string>;

TEST(ExecutorControl, StartPausesBeforeTheFirstCommandOnlyWhenStopped)
{
    TTestRun run;
    run.Build(Lines({"PISZ 1"}));
    run.Host.Time = 5000;
    run.Start();
    EXPECT_EQ(run.Executor.State(), esPaused);
    EXPECT_EQ(run.Executor.CurrentLine(), 1);
    EXPECT_EQ(run.LineLog, (std::vector<int>{1}));
    EXPECT_EQ(run.Executor.CurrentCommand()->Name, "Start programu");
    EXPECT_EQ(run.Executor.CurrentBlock(), run.Program.MainBlock.get());
    EXPECT_EQ(run.Executor.CurrentLocals(), &run.Memory.Variables());
    EXPECT_EQ(run.Executor.WaitUntil, 5000.0);
    EXPECT_EQ(run.Executor.BlockEntries(), 1);
    ASSERT_EQ(run.CallStack.Count(), 1);
    EXPECT_EQ(run.CallStack.Items(0)->Caller, nullptr);
    EXPECT_EQ(run.CallStack.Items(0)->Locals, &run.Memory.Variables());

    // The first Step runs only the start command, so the run is now in progress.
    run.Executor.Step();
    run.Start(); // a run is in progress: nothing happens
    // Two entries, the start and the step: the second Start logged no line and began nothing over
    // again.
    EXPECT_EQ(run.LineLog.size(), 2u);
    EXPECT_EQ(run.Log, (Strings{"START PROGRAMU"}));
}

TEST(ExecutorControl, TickRunsElevenStepsWithTheTickOffMeanwhile)
{
    TTestRun run;
    run.Build(Lines({"POWTORZ 30 [NP 1]"}));
    run.Start();
    bool tickWasOff = true;
    // Records whether the host tick was off during every command, that is, whether Tick switches
    // it off while its own steps run.
    run.BeforeCommand = [&](TTolmoCommand&, TTolmoParamsList&, TTolmoParamsList&) {
        tickWasOff = tickWasOff && !run.Host.TickEnabled;
    };
    run.Executor.Tick(); // not running: runs nothing and leaves the tick off
    EXPECT_TRUE(run.Log.empty());
    EXPECT_FALSE(run.Host.TickEnabled);

    run.Executor.Run();
    EXPECT_EQ(run.Executor.State(), esRunning);
    EXPECT_TRUE(run.Host.TickEnabled);
    run.Executor.Tick();
    // Start logged one line and the first tick ran eleven more steps; the tick is then switched
    // back on for the next call.
    EXPECT_EQ(run.LineLog.size(), 1u + 11u);
    EXPECT_TRUE(run.Host.TickEnabled);
    EXPECT_TRUE(tickWasOff);

    // Counts the tick already made. The run has 33 steps (start, loop, 30 passes, end), so ticks
    // of eleven steps end it exactly on the third, which also switches the tick off.
    int ticks = 1;
    while (run.Host.TickEnabled && ticks < 100)
    {
        run.Executor.Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 3); // 33 steps: start, loop, 30 passes, end
    EXPECT_EQ(run.Executor.State(), esStopped);
    EXPECT_EQ(run.Commands().size(), 30u);
}

TEST(ExecutorControl, PauseRunAndStop)
{
    TTestRun run;
    run.Build(Lines({"POWTORZ 100 [NP 1]"}));
    // None of these calls comes before a Start, so the executor stays stopped.
    run.Executor.Run();
    run.Executor.Pause();
    run.Executor.Stop();
    EXPECT_EQ(run.Executor.State(), esStopped) << "none of them starts a run";

    run.Start();
    run.Executor.Run();
    run.Executor.Tick();
    run.Executor.Pause();
    EXPECT_EQ(run.Executor.State(), esPaused);
    run.Executor.Tick();
    EXPECT_FALSE(run.Host.TickEnabled) << "a tick of a paused run switches the tick off";
    // A Step on a paused run runs exactly one command and leaves the run paused.
    const size_t before = run.Log.size();
    run.Executor.Step();
    EXPECT_EQ(run.Log.size(), before + 1);
    EXPECT_EQ(run.Executor.State(), esPaused);

    run.Executor.Stop();
    EXPECT_EQ(run.Executor.State(), esStopped);
    // Stopping keeps where the program stood, for the debug panels.
    EXPECT_EQ(run.CallStack.Count(), 2);
    ASSERT_NE(run.Executor.CurrentCommand(), nullptr);
    EXPECT_EQ(run.Executor.CurrentCommand()->Name, "NP");
    // After Stop, neither Step nor Run logs anything more.
    run.Executor.Step();
    run.Executor.Run();
    EXPECT_EQ(run.Log.size(), before + 1);
    EXPECT_EQ(run.Executor.State(), esStopped);
}

TEST(ExecutorControl, BreakpointsPauseARunningProgramBeforeTheMarkedLine)
{
    TTestRun run;
    TTestMark onLine3(3), alsoOnLine3(3), onEmptyLine(2), onComment(4);
    for (TTestMark* mark : {&onLine3, &alsoOnLine3, &onEmptyLine, &onComment})
        run.Breakpoints.Add(std::make_unique<TTolmoBreakpointsItem>(mark));
    run.Build(Lines({"PISZ 1", "", "PISZ 3", "; komentarz", "PISZ 5"}));
    run.Start();
    run.Executor.Run();
    while (run.Executor.State() == esRunning)
        run.Executor.Tick();
    EXPECT_EQ(run.Executor.State(), esPaused);
    EXPECT_EQ(run.Executor.CurrentLine(), 3);
    EXPECT_EQ(run.Output, (Strings{"1"})) << "the marked command has not run yet";

    run.Executor.Step();
    EXPECT_EQ(run.Output, (Strings{"1", "3"}));
    run.Executor.Run();
    while (run.Executor.State() == esRunning)
        run.Executor.Tick();
    EXPECT_EQ(run.Executor.State(), esStopped) << "lines without commands never pause";
    EXPECT_EQ(run.Output, (Strings{"1", "3", "5"}));
}

TEST(ExecutorControl, BreakpointInALoopBodyPausesOnEveryPassAndFollowsItsMark)
{
    TTestRun run;
    TTestMark mark(2);
    run.Breakpoints.Add(std::make_unique<TTolmoBreakpointsItem>(&mark));
    run.Build(Lines({"POWTORZ 3 [", "NP 1", "]", "PISZ 'koniec'"}));
    run.Start();
    int pauses = 0;
    run.Executor.Run();
    while (run.Executor.State() != esStopped && pauses < 10)
    {
        run.Executor.Tick();
        if (run.Executor.State() == esPaused)
        {
            ++pauses;
            EXPECT_EQ(run.Executor.CurrentLine(), 2);
            run.Executor.Run();
        }
    }
    EXPECT_EQ(pauses, 3);

    // The mark moved with its text (a line was inserted above it).
    mark.LineNo = 4;
    run.Start();
    run.Executor.Run();
    while (run.Executor.State() == esRunning)
        run.Executor.Tick();
    EXPECT_EQ(run.Executor.State(), esPaused);
    EXPECT_EQ(run.Executor.CurrentLine(), 4);
}

TEST(ExecutorControl, AStopWhileACommandYieldsIsNotUndoneByABreakpoint)
{
    TTestRun run;
    TTestMark mark(2);
    run.Breakpoints.Add(std::make_unique<TTolmoBreakpointsItem>(&mark));
    run.Build(Lines({"PISZ 1", "PISZ 2"}));
    run.BeforeCommand = [&](TTolmoCommand& command, TTolmoParamsList&, TTolmoParamsList&) {
        if (command.Name == "PISZ" && command.Line == 1)
            run.Executor.Stop(); // the user presses "Zatrzymaj" while the command lets events run
    };
    run.Start();
    run.Executor.Run();
    run.Executor.Tick();
    EXPECT_EQ(run.Executor.State(), esStopped);
    EXPECT_EQ(run.Executor.CurrentLine(), 2);
    EXPECT_EQ(run.Output, (Strings{"1"}));
}

TEST(ExecutorControl, WaitingForWaitUntil)
{
    struct TCase
    {
        const char* Name;
        int StopAfterYields; // the user's action during the wait, after this many yields
        TTolmoExecutorState Action;
        Strings Output;
        int Yields;
    };
    // CZEKAJ 1000 with a clock that moves 100 ms per yield.
    const TCase cases[] = {
        {"the step waits until the time has come", 0, esRunning, {"1", "2"}, 10},
        {"pausing ends the wait and the command runs", 3, esPaused, {"1", "2"}, 3},
        {"stopping ends the step without the command", 3, esStopped, {"1"}, 3},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TTestRun run;
        run.Host.YieldAdvance = 100;
        run.Host.DuringYield = [&] {
            // StopAfterYields 0 means the user never acts during the wait.
            if (c.StopAfterYields && run.Host.Yields == c.StopAfterYields)
                c.Action == esPaused ? run.Executor.Pause() : run.Executor.Stop();
        };
        run.Build(Lines({"PISZ 1", "CZEKAJ 1000", "PISZ 2"}));
        run.Start();
        run.Executor.Run();
        for (int i = 0; i < 100 && run.Executor.State() == esRunning; ++i)
            run.Executor.Tick();
        EXPECT_EQ(run.Output, c.Output);
        EXPECT_EQ(run.Host.Yields, c.Yields);
        if (c.Action == esStopped)
        {
            ASSERT_NE(run.Executor.CurrentCommand(), nullptr);
            EXPECT_EQ(run.Executor.CurrentCommand()->Line, 3);
        }
    }
}

TEST(ExecutorControl, AStepAskedForWhilePausedDuringAWaitRunsAtOnce)
{
    TTestRun run;
    run.Build(Lines({"CZEKAJ 5000", "PISZ 2"}));
    run.Start();
    // Steps the start command, then CZEKAJ 5000, which sets the wait; the third Step runs PISZ 2
    // after a single yield instead of waiting out the 5000 ms.
    run.Executor.Step();
    run.Executor.Step(); // CZEKAJ
    run.Executor.Step();
    EXPECT_EQ(run.Output, (Strings{"2"}));
    EXPECT_EQ(run.Host.Yields, 1);
}

TEST(ExecutorControl, YieldsAtEverySixtyFourthBlockEntry)
{
    TTestRun run;
    std::vector<int64_t> entriesAtYield;
    run.Host.DuringYield = [&] { entriesAtYield.push_back(run.Executor.BlockEntries()); };
    // Main block, the loop, and 200 branches: 202 entries.
    run.Run(Lines({"POWTORZ 200 [JEZELI 1 [NP 1]]"}));
    EXPECT_EQ(run.Executor.BlockEntries(), 202);
    EXPECT_EQ(entriesAtYield, (std::vector<int64_t>{64, 128, 192}));
}

TEST(ExecutorControl, AStepAskedForDuringAYieldIsIgnored)
{
    TTestRun run;
    run.Host.YieldAdvance = 100;
    // Every yield during the 300 ms wait asks for a Step, yet the log holds each command once and
    // in order, so a step nested in a yield runs nothing.
    run.Host.DuringYield = [&] { run.Executor.Step(); };
    run.Run(Lines({"CZEKAJ 300", "PISZ 1", "PISZ 2"}));
    EXPECT_EQ(run.Output, (Strings{"1", "2"}));
    EXPECT_EQ(run.Log, (Strings{"START PROGRAMU", "CZEKAJ 300", "PISZ 1", "PISZ 2", "KONIEC PROGRAMU"}));
}

TEST(ExecutorControl, ARunRestartedDuringAYieldAbandonsTheStepInProgress)
{
    TTestRun run;
    run.Host.YieldAdvance = 100;
    bool restarted = false;
    run.Host.DuringYield = [&] {
        // The restart happens only on the first yield; later yields, those of the restarted run,
        // leave it alone.
        if (restarted)
            return;
        restarted = true;
        run.Executor.Stop();
        run.Start(); // "Uruchom" pressed while the wait lets events run
    };
    run.Build(Lines({"CZEKAJ 1000", "PISZ 'po'"}));
    run.Start();
    run.Executor.Step();
    run.Executor.Step();
    run.Executor.Step(); // waits, and the run is restarted meanwhile
    // The interrupted PISZ never prints: the step in progress is dropped and the run stands paused
    // at its new start, with one frame.
    EXPECT_TRUE(run.Output.empty());
    EXPECT_EQ(run.Executor.State(), esPaused);
    EXPECT_EQ(run.Executor.CurrentCommand()->Name, "Start programu");
    EXPECT_EQ(run.CallStack.Count(), 1);
    run.StepToEnd();
    EXPECT_EQ(run.Output, (Strings{"po"}));
}

TEST(ExecutorControl, DestroyingARunningExecutorSwitchesItsTickOff)
{
    TTestHost host;
    TTolmoParser parser;
    TTolmoProgram program;
    ASSERT_TRUE(parser.Parse(Lines({"NP 1"}), program));
    TTolmoMemoryManager memory;
    TTolmoCallStack stack;
    {
        TTolmoExecutor executor(&host);
        executor.Start(program, memory, nullptr, stack);
        executor.Run();
        EXPECT_TRUE(host.TickEnabled);
    }
    // The destructor also removes the frames its Start pushed onto the stack.
    EXPECT_FALSE(host.TickEnabled);
    EXPECT_EQ(stack.Count(), 0);
}

} // namespace
