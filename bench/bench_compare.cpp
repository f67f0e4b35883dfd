// Comparing a pupil's drawing with the expected one, at the size of the largest scenes: a million
// strokes on each side; and thousands of fills on planes at several heights.
#include "exercises/DrawingCompare.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{

constexpr int kStrokes = 1'000'000;

// A thousand wavy rows of a thousand short strokes each, in a few colours: few strokes share a
// line, so nearly nothing is saved by joining.
TDrawing Waves()
{
    constexpr int kRows = 1000;
    TDrawing drawing;
    drawing.Strokes.reserve(kStrokes);
    const TTolmoColour colours[] = {{0, 0, 0}, {1, 0, 0}, {0, 0.5f, 1}};
    for (int i = 0; i < kStrokes; ++i)
    {
        const int row = i / (kStrokes / kRows);
        const int column = i % (kStrokes / kRows);
        auto at = [row](int c) {
            return TTolmoVector3{0.8f * c, static_cast<float>(row + 0.3 * std::sin(c * 0.37 + row)), 0.0f};
        };
        const TTolmoColour& colour = colours[row % 3];
        drawing.Strokes.push_back({at(column), at(column + 1), colour, colour, i});
    }
    return drawing;
}

// The same strokes in the opposite order, each drawn the other way.
TDrawing Reversed(const TDrawing& drawing)
{
    TDrawing reversed = drawing;
    std::reverse(reversed.Strokes.begin(), reversed.Strokes.end());
    for (TDrawnStroke& s : reversed.Strokes)
        std::swap(s.Start, s.End);
    return reversed;
}

// Every point moved by less than a tenth of the tolerance: no stroke lies on the line it should,
// so every one is matched through the tolerance.
TDrawing Shaken(const TDrawing& drawing)
{
    TDrawing shaken = drawing;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.004f, 0.004f);
    for (TDrawnStroke& s : shaken.Strokes)
    {
        s.Start.X += jitter(random);
        s.Start.Y += jitter(random);
        s.End.X += jitter(random);
        s.End.Y += jitter(random);
    }
    return shaken;
}

void BM_CompareMillionStrokesDrawnBackwards(benchmark::State& state)
{
    const TDrawing expected = Waves();
    const TDrawing pupil = Reversed(expected);
    for (auto _ : state)
    {
        const TDrawingComparison comparison = CompareDrawings(expected, pupil, {});
        if (!comparison.Matches())
            state.SkipWithError("the drawings should match");
        benchmark::DoNotOptimize(comparison);
    }
}
// Timed by the clock on the wall: a big comparison takes a second thread.
BENCHMARK(BM_CompareMillionStrokesDrawnBackwards)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompareMillionStrokesWithinTolerance(benchmark::State& state)
{
    const TDrawing expected = Waves();
    const TDrawing pupil = Shaken(Reversed(expected));
    for (auto _ : state)
    {
        const TDrawingComparison comparison = CompareDrawings(expected, pupil, {});
        if (!comparison.Matches())
            state.SkipWithError("the drawings should match");
        benchmark::DoNotOptimize(comparison);
    }
}
BENCHMARK(BM_CompareMillionStrokesWithinTolerance)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten floors of 30 x 30 filled tiles each, a step apart in height: 9,000 fills to group by plane.
TDrawing TiledFloors()
{
    constexpr int kFloors = 10;
    constexpr int kSide = 30;
    TDrawing drawing;
    drawing.Polygons.reserve(kFloors * kSide * kSide);
    for (int floor = 0; floor < kFloors; ++floor)
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column)
            {
                const float z = static_cast<float>(floor);
                auto at = [z](float x, float y) { return TDrawnVertex{{x, y, z}, {0.2f, 0.6f, 0.2f}}; };
                const float x = static_cast<float>(column);
                const float y = static_cast<float>(row);
                drawing.Polygons.push_back({{at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)}, "", 1});
            }
    return drawing;
}

// The same fills in the opposite order, each floor reached by another way: lifted by a hair.
TDrawing LiftedByAHair(const TDrawing& drawing)
{
    TDrawing lifted = drawing;
    std::reverse(lifted.Polygons.begin(), lifted.Polygons.end());
    for (TDrawnPolygon& polygon : lifted.Polygons)
        for (TDrawnVertex& v : polygon.Outline)
            v.Position.Z += 1e-5f;
    return lifted;
}

void BM_CompareNineThousandFills(benchmark::State& state)
{
    const TDrawing expected = TiledFloors();
    const TDrawing pupil = LiftedByAHair(expected);
    for (auto _ : state)
    {
        const TDrawingComparison comparison = CompareDrawings(expected, pupil, {});
        if (!comparison.Matches())
            state.SkipWithError("the drawings should match");
        benchmark::DoNotOptimize(comparison);
    }
}
BENCHMARK(BM_CompareNineThousandFills)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
