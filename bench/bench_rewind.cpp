// A step back in a run that has executed a million commands: the run replayed from its start
// without showing or waiting, as "Krok wstecz" does it. Target: at most half a second.
#include "commands/CommandHandler.h"
#include "commands/CommandHost.h"
#include "commands/RunRewind.h"
#include "graphics/TextureList.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoMemoryManager.h"
#include "language/builder/TolmoParser.h"
#include "output/TextOutputBuffer.h"

#include <benchmark/benchmark.h>

namespace
{

// A window that shows nothing.
class TBenchHost : public TQuietCommandHost, public ITolmoExecutorHost
{
public:
    // Every callback that would pace, wait or show is empty and the clock reads zero, so replays
    // run at full speed; only text output is kept, in Text.
    void SetTickEnabled(bool) override {}
    void ProcessEvents() override {}
    double Now() override { return 0; }
    void AppendText(const std::string& text) override { Text.AppendText(text); }
    void EndLine() override { Text.EndLine(); }
    void ClearOutput() override { Text.ClearOutput(); }
    void StopProgram() override {}
    void SetDrawingSpeed(int) override {}
    TTolmoPathCache& PathCache() override { return Turtle; }
    TTolmoViewState& ViewState() override { return View; }
    const TTextureCatalogue* TextureCatalogue() const override { return nullptr; }
    TTextureList& TextureList() override { return Textures; }
    TTolmoExecutor* WaitExecutor() override { return nullptr; }

    TTolmoPathCache Turtle;
    TTolmoViewState View;
    TTextureList Textures;
    TTextOutputBuffer Text;
};

// Half a million strokes and turns: a million commands, each a step.
constexpr int64_t kSteps = 1000000;

void BM_StepBackAfterAMillionCommands(benchmark::State& state)
{
    TBenchHost host;
    TTolmoParser parser;
    TTolmoProgram program;
    TTolmoMemoryManager memory;
    TTolmoCallStack callStack;
    TTolmoExecutor executor(&host);
    TTolmoCommandHandler handler(host);
    TRunRewind rewind;
    handler.Attach(executor);
    // OnLine records each step with the turtle, giving the rewind a history to go back through.
    executor.OnLine = [&](int) { rewind.RecordStep(executor, host.Turtle); };
    if (!parser.Parse("POWTORZ 600000 [NP 1 PW 1]\r\n", program, StandardPredefinedFunctions()))
    {
        state.SkipWithError("the program does not build");
        return;
    }
    const TRunRewindParts parts{executor, program, memory, nullptr, callStack, handler, host, &host.Text};
    // Start gets null where breakpoints are passed, so the run never stops at one.
    executor.Start(program, memory, nullptr, callStack);
    // The start is recorded after Start and before any step, as the point replays begin from.
    rewind.RecordStart(parts);
    // 600,000 repeats of two commands would be 1.2 million steps, so stepping stops at a million
    // while the executor is still paused; it also stops early if the run leaves the paused state.
    while (executor.StepsDone() < kSteps && executor.State() == esPaused)
        executor.Step();
    for (auto _ : state)
    {
        // Iterations(5) makes this five step-backs on the same parts; any other result skips the
        // benchmark.
        if (rewind.StepBack(parts) != TRunRewind::TResult::SteppedBack)
        {
            state.SkipWithError("the step back was refused");
            return;
        }
    }
    // Reports the step count left after the last step back.
    state.counters["steps"] = static_cast<double>(executor.StepsDone());
}
BENCHMARK(BM_StepBackAfterAMillionCommands)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
