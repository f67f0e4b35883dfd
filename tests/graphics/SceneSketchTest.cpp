#include "graphics/SceneSketch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"

namespace {

// A viewport 900 pixels high under a 45 degree field of view.
const double kPixelsPerUnit = 900.0 / (2.0 * std::tan(22.5 * M_PI / 180.0));
constexpr uint32_t kStrokes = TSceneSketch::kMinStrokes + 10000;

// POWTÓRZ n [NP 1 PW 1]: one circle drawn over itself again and again, drifting a little.
void Circles(TTolmoPathCache& cache, uint32_t strokes)
{
    for (uint32_t i = 0; i < strokes; ++i)
    {
        cache.Forward(0.1f);
        cache.Turn(1.0f);
    }
}

double DistanceToSegment(const TTolmoVector3& p, const float* a, const float* b)
{
    const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double ap[3] = {p.X - a[0], p.Y - a[1], p.Z - a[2]};
    const double length = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    double t = length > 0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    double d = 0;
    for (int i = 0; i < 3; ++i)
        d += (ap[i] - t * ab[i]) * (ap[i] - t * ab[i]);
    return std::sqrt(d);
}

// The distance from a point of the scene to the nearest stroke of the sketch.
double DistanceToSketch(const TSceneSketch& sketch, const TTolmoVector3& p)
{
    const std::vector<float>& v = sketch.Vertices();
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 12 <= v.size(); i += 12)
        best = std::min(best, DistanceToSegment(p, &v[i], &v[i + 6]));
    return best;
}

TEST(SceneSketch, ARepeatedCircleThinsOutAndStaysWithinAFractionOfAPixel)
{
    TTolmoPathCache cache;
    Circles(cache, kStrokes);
    TTolmoViewState view;
    TSceneSketch sketch;
    ASSERT_TRUE(sketch.Update(cache.DrawItems, view, kPixelsPerUnit));

    EXPECT_LT(sketch.StrokeCount(), kStrokes / 10);
    EXPECT_GT(sketch.StrokeCount(), 360u / 16);
    const float cell = sketch.Cell();
    EXPECT_EQ(cell, std::exp2(std::floor(std::log2(cell)))) << "a power of two";

    // Every point of the scene lies within the error allowed, a quarter pixel at the nearest
    // point the scene can come to the camera.
    const double depth = -view.Zoom - sketch.Reach();
    const double allowed = TSceneSketch::kMaxErrorPixels * depth / kPixelsPerUnit;
    const TTolmoPath& path = cache.PathItems;
    double worst = 0;
    for (size_t i = 0; i < path.size(); i += 89)
        worst = std::max(worst, DistanceToSketch(sketch, path.Position(i)));
    EXPECT_LE(worst, allowed);
    EXPECT_GT(worst, 0.0) << "the sketch is lighter only if it is not exact";
}

TEST(SceneSketch, SmallScenesAndScenesThatDoNotThinOutAreDrawnAsTheyAre)
{
    TTolmoViewState view;
    {
        TTolmoPathCache cache;
        Circles(cache, TSceneSketch::kMinStrokes - 1);
        TSceneSketch sketch;
        EXPECT_FALSE(sketch.Update(cache.DrawItems, view, kPixelsPerUnit));
        EXPECT_TRUE(sketch.Vertices().empty());
    }
    {
        // Strokes scattered at random, none joined to another, none repeated.
        TTolmoPathCache cache;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> angle(0.0f, 360.0f);
        std::uniform_real_distribution<float> length(0.2f, 1.0f);
        for (uint32_t i = 0; i < kStrokes; ++i)
        {
            cache.PenKind = pkPenUp;
            cache.Position = {angle(random) / 36.0f - 5.0f, angle(random) / 36.0f - 5.0f, angle(random) / 36.0f - 5.0f};
            cache.Forward(0);
            cache.PenKind = pkPenDown;
            cache.Turn(angle(random));
            cache.Pitch(angle(random));
            cache.Forward(length(random));
        }
        TSceneSketch sketch;
        EXPECT_FALSE(sketch.Update(cache.DrawItems, view, kPixelsPerUnit));
        EXPECT_TRUE(sketch.Vertices().empty()) << "a sketch given up holds no memory";
    }
}

TEST(SceneSketch, RunsMergeOnlyWithinOneColourAndShadedStrokesKeepTheirEnds)
{
    TTolmoPathCache cache;
    // A straight line in red, then in blue: runs of 16 strokes merge, never across the colours.
    cache.StartColour = cache.EndColour = {1, 0, 0};
    for (uint32_t i = 0; i < kStrokes / 2; ++i)
        cache.Forward(0.002f);
    cache.StartColour = cache.EndColour = {0, 0, 1};
    for (uint32_t i = 0; i < kStrokes / 2; ++i)
        cache.Forward(0.002f);
    // A few strokes shading from green to white keep their own two colours.
    cache.Turn(90);
    cache.StartColour = {0, 1, 0};
    cache.EndColour = {1, 1, 1};
    for (int i = 0; i < 3; ++i)
        cache.Forward(1);

    TTolmoViewState view;
    view.Zoom = -300; // far away: the reach of the long line leaves room in front of the camera
    TSceneSketch sketch;
    ASSERT_TRUE(sketch.Update(cache.DrawItems, view, kPixelsPerUnit));
    const std::vector<float>& v = sketch.Vertices();
    const size_t half = (kStrokes / 2 + 15) / 16;
    ASSERT_EQ(sketch.StrokeCount(), 2 * half + 3);
    for (size_t s = 0; s < 2 * half; ++s)
    {
        const float* start = &v[s * 12];
        const float* end = start + 6;
        const bool red = s < half;
        EXPECT_EQ(start[3], red ? 1.0f : 0.0f) << s;
        EXPECT_EQ(start[5], red ? 0.0f : 1.0f) << s;
        EXPECT_EQ(end[3], start[3]);
        EXPECT_EQ(end[5], start[5]);
    }
    const float* shaded = &v[2 * half * 12];
    EXPECT_EQ(shaded[4], 1.0f);
    EXPECT_EQ(shaded[3], 0.0f);
    EXPECT_EQ(shaded[9], 1.0f);
    EXPECT_EQ(shaded[10], 1.0f);
    EXPECT_EQ(shaded[11], 1.0f);
}

TEST(SceneSketch, FollowsAGrowingSceneAZoomAndAClearedScene)
{
    TTolmoPathCache cache;
    Circles(cache, kStrokes);
    TTolmoViewState view;
    TSceneSketch sketch;
    ASSERT_TRUE(sketch.Update(cache.DrawItems, view, kPixelsPerUnit));
    const std::vector<float> before = sketch.Vertices();
    const float cell = sketch.Cell();

    // More strokes are added to what is kept; the cell stays.
    cache.Turn(45);
    for (int i = 0; i < 200; ++i)
        cache.Forward(0.02f);
    ASSERT_TRUE(sketch.Update(cache.DrawItems, view, kPixelsPerUnit));
    EXPECT_EQ(sketch.Cell(), cell);
    ASSERT_GT(sketch.Vertices().size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), sketch.Vertices().begin()));
    const TTolmoVector3 last = cache.PathItems.back().Position;
    EXPECT_EQ(DistanceToSketch(sketch, last), 0.0) << "the newest stroke is part of the sketch";

    // Zooming a little keeps the sketch; nearer asks for finer cells, much farther for coarser.
    view.Zoom = -44;
    ASSERT_TRUE(sketch.Update(cache.DrawItems, view, kPixelsPerUnit));
    EXPECT_EQ(sketch.Cell(), cell);
    view.Zoom = -25;
    ASSERT_TRUE(sketch.Update(cache.DrawItems, view, kPixelsPerUnit));
    EXPECT_LT(sketch.Cell(), cell);
    view.Zoom = -300;
    ASSERT_TRUE(sketch.Update(cache.DrawItems, view, kPixelsPerUnit));
    EXPECT_GT(sketch.Cell(), 4 * cell);

    // CZYŚĆ empties the scene: a new one of the same size starts a new sketch.
    cache.Reset();
    for (int i = 0; i < 100; ++i)
        cache.Forward(0.1f);
    EXPECT_FALSE(sketch.Update(cache.DrawItems, view, kPixelsPerUnit));
    EXPECT_TRUE(sketch.Vertices().empty());
}

TEST(SceneSketch, CellFollowsTheNearestDepthAndRefusesACameraInsideTheScene)
{
    TTolmoViewState view;
    const float near = TSceneSketch::CellFor(view, kPixelsPerUnit, 10);
    ASSERT_GT(near, 0.0f);
    // Twice as far away, a pixel covers twice as much of the scene.
    view.Zoom = -70;
    EXPECT_EQ(TSceneSketch::CellFor(view, kPixelsPerUnit, 10), 2 * near);
    // A wider viewport shows the same scene in more pixels.
    EXPECT_EQ(TSceneSketch::CellFor(view, 2 * kPixelsPerUnit, 10), near);
    // The stereo pass comes nearer by its eye offset.
    view.Zoom = -40;
    TTolmoViewState stereo = view;
    stereo.Stereo = true;
    stereo.Depth = 5;
    EXPECT_EQ(TSceneSketch::CellFor(stereo, kPixelsPerUnit, 28.0f), TSceneSketch::CellFor(view, kPixelsPerUnit, 28.5f));
    EXPECT_LE(TSceneSketch::CellFor(stereo, kPixelsPerUnit, 28.0f), TSceneSketch::CellFor(view, kPixelsPerUnit, 28.0f));

    for (const float reach : {39.0f, 45.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(TSceneSketch::CellFor(view, kPixelsPerUnit, reach), 0.0f) << reach;
    EXPECT_EQ(TSceneSketch::CellFor(view, 0, 10), 0.0f);
}

} // namespace
