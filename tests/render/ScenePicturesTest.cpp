// Frames of a big scene drawn from kept pictures of its first items must be exactly the frames
// drawn item by item: in any order of positions, while the scene grows, while its last polygon
// grows, and after the camera or the background changes.
#include "RenderTestSupport.h"

#include "graphics/TolmoObjectDraw.h"

namespace {

// Strokes crossing each other in depth, in changing colours, so that the order of drawing shows.
void Ball(TTolmoPathCache& cache, int strokes, int seed)
{
    for (int i = 0; i < strokes; ++i)
    {
        cache.StartColour = {float((i + seed) % 7) / 6.0f, float(i % 5) / 4.0f, 0.5f};
        cache.EndColour = {0.2f, float((i * 3 + seed) % 11) / 10.0f, float(i % 3) / 2.0f};
        cache.Forward(4.0f);
        cache.Turn(15.0f + float(seed));
        if (i % 24 == 23)
            cache.Pitch(7.3f);
    }
}

// Starts a filled square of the given side at the turtle, leaving the polygon open.
void OpenSquare(TTolmoPathCache& cache, float side, int sides)
{
    cache.PenKind = pkPolygon;
    cache.StartColour = cache.EndColour = {0.1f, 0.3f, 0.9f};
    cache.Forward(0);
    for (int i = 0; i < sides; ++i)
    {
        cache.Forward(side);
        cache.Turn(90);
    }
}

void ClosePolygon(TTolmoPathCache& cache)
{
    cache.PenKind = pkPenDown;
    cache.Forward(0);
}

class ScenePicturesTest : public HeadlessTest
{
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        Renderer.Pictures().MinItems = 100;
        Whole.InitGLState();
        Whole.SetProjection(kFrameWidth, kFrameHeight);
        Whole.Pictures().MinItems = UINT32_MAX;
    }

    void TearDown() override
    {
        if (Context && Context->MakeCurrent())
            Whole.ReleaseGL();
        HeadlessTest::TearDown();
    }

    // The frame from the pictures, checked against the frame drawn item by item.
    void ExpectSameAsWhole(const TTolmoPathCache& cache, const TTolmoViewState& view, uint32_t items)
    {
        Renderer.ItemLimit = items;
        const TRgbImage kept = Render(cache, view);
        Whole.ItemLimit = items;
        Whole.RenderFrame(cache, view);
        const auto whole = Whole.CaptureImage(kFrameWidth, kFrameHeight);
        ASSERT_TRUE(whole.has_value());
        EXPECT_TRUE(kept.Pixels == whole->Pixels) << "the pictures differ by " << MeanDifference(kept, *whole);
        EXPECT_FALSE(Renderer.Pictures().Refused());
    }

    TTolmoRenderer Whole;
};

} // namespace

TEST_F(ScenePicturesTest, PositionsInAnyOrderShowWhatDrawingEveryItemShows)
{
    TTolmoPathCache cache;
    cache.TurtleVisible = true;
    Ball(cache, 1500, 0);
    OpenSquare(cache, 12, 4);
    ClosePolygon(cache);
    Ball(cache, 1500, 3);
    const auto total = static_cast<uint32_t>(cache.DrawItems.Count());
    TTolmoViewState view;
    view.CameraAngleX = -25;
    view.CameraAngleY = 30;
    view.Axes = true;

    // Forward, backward, between and on the marks, the polygon alone, none and all.
    for (const uint32_t items : {UINT32_MAX, 700u, 701u, 2900u, 1500u, 1501u, 1502u, 0u, 334u, 333u, 1u,
                                 total - 1, total, UINT32_MAX})
    {
        SCOPED_TRACE("items " + std::to_string(items));
        ExpectSameAsWhole(cache, view, items);
        EXPECT_EQ(Renderer.Pictures().KeptItems(), std::min(items, total));
    }
    EXPECT_EQ(Renderer.Pictures().MarksKept(), TScenePictures::kMarks);

    // Another camera, background or line width starts the pictures afresh.
    view.CameraAngleY = 75;
    ExpectSameAsWhole(cache, view, 2000);
    cache.BackgroundColour = {0.9f, 0.9f, 0.2f};
    ExpectSameAsWhole(cache, view, 1200);
    Renderer.LineWidth = Whole.LineWidth = 3.0f;
    ExpectSameAsWhole(cache, view, 2500);
    // Marks of the new pictures up to the position shown: one every ninth of the scene.
    EXPECT_EQ(Renderer.Pictures().MarksKept(), int(2500 / ((total + 8) / 9)));
}

// A run that goes on: each frame adds to the kept picture, and a polygon still being made is
// drawn afresh until something follows it.
TEST_F(ScenePicturesTest, AGrowingSceneAndItsGrowingPolygonAreShownAsDrawnWhole)
{
    TTolmoPathCache cache;
    TTolmoViewState view;
    view.CameraAngleX = 40;
    Ball(cache, 300, 1);
    ExpectSameAsWhole(cache, view, UINT32_MAX);
    EXPECT_EQ(Renderer.Pictures().KeptItems(), 300);
    Ball(cache, 200, 2);
    ExpectSameAsWhole(cache, view, UINT32_MAX);
    EXPECT_EQ(Renderer.Pictures().KeptItems(), 500);

    OpenSquare(cache, 10, 2);
    ExpectSameAsWhole(cache, view, UINT32_MAX);
    // The open polygon is not in the kept picture.
    EXPECT_EQ(Renderer.Pictures().KeptItems(), 500);
    cache.Forward(10);
    cache.Turn(90);
    cache.Forward(10);
    ExpectSameAsWhole(cache, view, UINT32_MAX);
    ClosePolygon(cache);
    Ball(cache, 200, 4);
    ExpectSameAsWhole(cache, view, UINT32_MAX);
    // The polygon, the stroke of no length that ended it and the new strokes.
    EXPECT_EQ(Renderer.Pictures().KeptItems(), 702);

    // Emptying the scene (CZYŚĆ) and drawing anew.
    cache.Reset();
    Ball(cache, 150, 5);
    ExpectSameAsWhole(cache, view, UINT32_MAX);
    EXPECT_EQ(Renderer.Pictures().KeptItems(), 150);
}

// Stereo passes, a moving camera and small scenes are drawn item by item.
TEST_F(ScenePicturesTest, FramesThatCannotUseThePicturesDrawEveryItem)
{
    TTolmoPathCache cache;
    Ball(cache, 500, 0);
    TTolmoViewState view;
    view.Stereo = true;
    ExpectSameAsWhole(cache, view, 300);
    EXPECT_EQ(Renderer.Pictures().KeptItems(), -1);
    view.Stereo = false;
    Renderer.Pictures().MinItems = 501;
    ExpectSameAsWhole(cache, view, 300);
    EXPECT_EQ(Renderer.Pictures().KeptItems(), -1);
}

// A scene that grew a lot since the last frame is shown in steps: each frame adds at most the
// budget to the kept picture and shows the scene, turtle included, as it stood after those
// items; the last step shows all of it. A prefix and a fresh picture are shown at once.
TEST_F(ScenePicturesTest, AGreatGrowthIsShownInStepsEachAsDrawnWholeUpToThere)
{
    TTolmoPathCache cache;
    cache.RecordTurns = true;
    cache.TurtleVisible = true;
    TTolmoViewState view;
    view.CameraAngleY = 20;
    Renderer.GrowthBudget = 250;
    Ball(cache, 300, 1);
    // No picture to add to yet: the first frame shows everything.
    ExpectSameAsWhole(cache, view, UINT32_MAX);
    EXPECT_FALSE(Renderer.LastFrameShort());
    EXPECT_EQ(Renderer.LastFrameGrowth(), 0u);

    Ball(cache, 1000, 2);
    OpenSquare(cache, 10, 3);
    const auto total = static_cast<uint32_t>(cache.DrawItems.Count());
    for (const uint32_t shown : {550u, 800u, 1050u})
    {
        SCOPED_TRACE("shown " + std::to_string(shown));
        Renderer.ItemLimit = UINT32_MAX;
        const TRgbImage step = Render(cache, view);
        EXPECT_TRUE(Renderer.LastFrameShort());
        EXPECT_EQ(Renderer.LastFrameGrowth(), 250u);
        EXPECT_EQ(Renderer.Pictures().KeptItems(), shown);
        Whole.ItemLimit = shown;
        Whole.RenderFrame(cache, view);
        const auto whole = Whole.CaptureImage(kFrameWidth, kFrameHeight);
        ASSERT_TRUE(whole.has_value());
        EXPECT_TRUE(step.Pixels == whole->Pixels) << "the step differs by " << MeanDifference(step, *whole);
    }
    // The last step reaches the open polygon, drawn afresh over the picture: the scene is whole.
    ExpectSameAsWhole(cache, view, UINT32_MAX);
    EXPECT_FALSE(Renderer.LastFrameShort());
    EXPECT_EQ(Renderer.Pictures().KeptItems(), 1300);
    EXPECT_LT(1300u, total);

    // A position of the timeline, and a frame after the camera moved, come whole at once.
    ClosePolygon(cache);
    Ball(cache, 900, 3);
    ExpectSameAsWhole(cache, view, 2400);
    EXPECT_FALSE(Renderer.LastFrameShort());
    view.CameraAngleY = 60;
    ExpectSameAsWhole(cache, view, UINT32_MAX);
    EXPECT_FALSE(Renderer.LastFrameShort());
}
