#include "interpreter/TolmoBreakpoints.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoMemoryManager.h"
#include "language/builder/TolmoParser.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

namespace
{

// One program file's run with a command handler that does nothing, as the console driver has.
struct TBenchRun
{
    explicit TBenchRun(const std::string& text)
    {
        Ok = Parser.Parse(text, Program, StandardPredefinedFunctions());
        Executor.OnCommand = [this](TTolmoExecutor&, TTolmoCommand&, TTolmoParamsList&, TTolmoParamsList&, uint8_t&,
                                    TTolmoObject*&) { ++Commands; };
        Executor.OnLine = [](int) {};
    }

    void Start() { Executor.Start(Program, Memory, &Breakpoints, CallStack); }

    TTolmoParser Parser;
    TTolmoProgram Program;
    TTolmoMemoryManager Memory;
    TTolmoBreakpoints Breakpoints;
    TTolmoCallStack CallStack;
    TTolmoExecutor Executor;
    bool Ok = false;
    long long Commands = 0;
};

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// The whole program POWTORZ 3000000 [ X 1 ] per iteration; reports built-in commands per second.
void BM_RunTightLoop(benchmark::State& state)
{
    TBenchRun run("POWTORZ 3000000 [ X 1 ]\r\n");
    if (!run.Ok)
    {
        state.SkipWithError("the program does not build");
        return;
    }
    long long steps = 0;
    for (auto _ : state)
    {
        run.Start();
        while (run.Executor.State() != esStopped)
        {
            run.Executor.Step();
            ++steps;
        }
    }
    state.SetItemsProcessed(steps);
    state.counters["commands/s"] = benchmark::Counter(static_cast<double>(run.Commands), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunTightLoop)->Unit(benchmark::kMillisecond);

// Single steps of a loop that never ends here, with the heap measured across them: the memory a
// run uses must not grow with the number of commands.
void BM_StepsKeepTheHeapFlat(benchmark::State& state)
{
    TBenchRun run("POWTORZ 2000000000 [ NP 1 + 2 PW 90 KOLOR czerwony PISZ [1 2] :x ]\r\n");
    if (!run.Ok)
    {
        state.SkipWithError("the program does not build");
        return;
    }
    run.Start();
    run.Memory.Variables().SetValue(":x", std::make_unique<TTolmoObjectInteger>(1));
    for (int i = 0; i < 1000; ++i)
        run.Executor.Step();
    const size_t before = HeapInUse();
    for (auto _ : state)
        run.Executor.Step();
    const size_t after = HeapInUse();
    state.SetItemsProcessed(state.iterations());
    state.counters["heap growth (bytes)"] = static_cast<double>(after) - static_cast<double>(before);
}
BENCHMARK(BM_StepsKeepTheHeapFlat);

// Evaluating a long arithmetic argument: operations, variables and temporary results.
void BM_EvaluateExpression(benchmark::State& state)
{
    std::string expression = ":a";
    for (int i = 0; i < 50; ++i)
        expression += " * 2 + :a - 1";
    TBenchRun run("POWTORZ 2000000000 [ X " + expression + " ]\r\n");
    if (!run.Ok)
    {
        state.SkipWithError("the program does not build");
        return;
    }
    run.Start();
    run.Memory.Variables().SetValue(":a", std::make_unique<TTolmoObjectInteger>(3));
    for (auto _ : state)
        run.Executor.Step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateExpression);

} // namespace
