/*
 * Times turning a big pupil drawing into a print model and encoding that model as STL, reporting
 * the triangle count and the process's peak memory. Both benchmarks share one scene, built on
 * first use.
 */
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "graphics/TolmoPathCache.h"
#include "model3d/ModelWriters.h"
#include "model3d/PrintModelBuilder.h"

namespace {

// A pupil's big drawing: 100,000 strokes wandering in space with changing colours.
const TPrintScene& BigScene()
{
    // Built once through a function-local static, so the second benchmark reuses it and the
    // 100,000 turtle moves stay outside every timed loop.
    static const TPrintScene scene = [] {
        TTolmoPathCache turtle;
        for (int i = 0; i < 100000; ++i)
        {
            // Colour parts cycle with periods 7, 11 and 13; for example i = 8 gives {1/7, 8/11,
            // 8/13}, so neighbouring strokes rarely share a colour.
            turtle.StartColour = turtle.EndColour = {(i % 7) / 7.0f, (i % 11) / 11.0f, (i % 13) / 13.0f};
            turtle.Forward(1.0f + (i % 5) * 0.3f);
            turtle.Turn(static_cast<float>((i * 37) % 150));
            if (i % 3 == 0)
                turtle.Pitch(static_cast<float>((i * 11) % 40) - 20.0f);
        }
        return PrintSceneFromDrawItems(turtle.DrawItems);
    }();
    return scene;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so this gives megabytes; it is the whole process's peak,
    // including benchmarks run earlier.
    return usage.ru_maxrss / 1024.0;
}

void BM_BuildModelOf100000Strokes(benchmark::State& state)
{
    const TPrintScene& scene = BigScene();
    size_t triangles = 0;
    for (auto _ : state)
    {
        const TPrintModel model = BuildPrintModel(scene, TPrintOptions{});
        triangles = model.TriangleCount();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_BuildModelOf100000Strokes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StlOf100000Strokes(benchmark::State& state)
{
    const TPrintModel model = BuildPrintModel(BigScene(), TPrintOptions{});
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeStl(model).size());
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_StlOf100000Strokes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
