#include "graphics/StrokePicking.h"
#include "graphics/TolmoObjectDraw.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

// Every heap block is counted with its real size (usable size plus the allocator's header), so
// the figures include malloc's overhead, and the peak catches transient growth of the lists.
namespace
{
std::atomic<long long> gLiveBytes{0};
std::atomic<long long> gPeakBytes{0};

void* CountedAlloc(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    const long long live = gLiveBytes += static_cast<long long>(malloc_usable_size(p) + sizeof(std::size_t));
    long long peak = gPeakBytes.load();
    while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void CountedFree(void* p)
{
    if (!p)
        return;
    gLiveBytes -= static_cast<long long>(malloc_usable_size(p) + sizeof(std::size_t));
    std::free(p);
}
} // namespace

void* operator new(std::size_t size)
{
    return CountedAlloc(size);
}

void* operator new[](std::size_t size)
{
    return CountedAlloc(size);
}

void operator delete(void* p) noexcept
{
    CountedFree(p);
}

void operator delete[](void* p) noexcept
{
    CountedFree(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    CountedFree(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    CountedFree(p);
}

namespace
{
constexpr int kStrokes = 1000000;

// POWTORZ 1000000 [NP 1 PW 1]: a million strokes, each a point of the path and a line of the scene.
void BM_MillionStrokes(benchmark::State& state)
{
    double bytesPerStroke = 0;
    double peakBytesPerStroke = 0;
    double mallinfoBytesPerStroke = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<TTolmoPathCache>();
        const long long liveBefore = gLiveBytes.load();
        gPeakBytes = liveBefore;
        const auto heapBefore = mallinfo2().uordblks;
        state.ResumeTiming();

        for (int i = 0; i < kStrokes; ++i) {
            cache->Forward(1.0f / 10.0f);
            cache->Turn(1.0f);
        }

        state.PauseTiming();
        bytesPerStroke = static_cast<double>(gLiveBytes.load() - liveBefore) / kStrokes;
        peakBytesPerStroke = static_cast<double>(gPeakBytes.load() - liveBefore) / kStrokes;
        mallinfoBytesPerStroke = (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore)) / kStrokes;
        benchmark::DoNotOptimize(cache->Position);
        cache.reset();
        state.ResumeTiming();
    }
    // Two commands per stroke: NP and PW.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kStrokes * 2);
    state.counters["bytes_per_stroke"] = bytesPerStroke;
    state.counters["peak_bytes_per_stroke"] = peakBytesPerStroke;
    state.counters["mallinfo_bytes_per_stroke"] = mallinfoBytesPerStroke;
}
BENCHMARK(BM_MillionStrokes)->Unit(benchmark::kMillisecond)->Iterations(3);

// CZYŚĆ after a million strokes: freeing the path and the scene.
void BM_ResetAfterMillionStrokes(benchmark::State& state)
{
    TTolmoPathCache cache;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kStrokes; ++i) {
            cache.Forward(0.1f);
            cache.Turn(1.0f);
        }
        state.ResumeTiming();
        cache.Reset();
    }
}
BENCHMARK(BM_ResetAfterMillionStrokes)->Unit(benchmark::kMillisecond)->Iterations(3);

// A Ctrl+click on a million-stroke scene, camera turned: one pass over the strokes, as nothing
// is kept for picking between clicks.
void BM_PickInMillionStrokes(benchmark::State& state)
{
    TTolmoPathCache cache;
    for (int i = 0; i < kStrokes; ++i) {
        cache.Forward(0.1f);
        cache.Turn(1.0f);
    }
    TTolmoViewState view;
    view.CameraAngleX = -25;
    view.CameraAngleY = 30;
    for (auto _ : state) {
        auto pick = PickDrawItem(cache, view, 800, 600, 300, 250);
        benchmark::DoNotOptimize(pick);
    }
}
BENCHMARK(BM_PickInMillionStrokes)->Unit(benchmark::kMillisecond)->Iterations(5);

// Triangulating a polygon of n vertices once (the first draw after its outline changed).
void BM_TessellateCircle(benchmark::State& state)
{
    const int sides = static_cast<int>(state.range(0));
    TTODrawPolygon polygon;
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * 3.14159265358979 * i / sides;
        TPolygonVertex v;
        v.X = static_cast<float>(10 * std::cos(a));
        v.Y = static_cast<float>(10 * std::sin(a));
        v.R = static_cast<float>(i % 2);
        polygon.Vertices.push_back(v);
    }
    for (auto _ : state) {
        polygon.Tessellate();
        benchmark::DoNotOptimize(polygon.Triangles.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * sides);
}
BENCHMARK(BM_TessellateCircle)->Arg(4)->Arg(360)->Arg(10000);
} // namespace
