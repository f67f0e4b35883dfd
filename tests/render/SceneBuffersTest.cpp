#include "RenderTestSupport.h"

#include <vector>

#include <GL/gl.h>

#include "graphics/StrokePicking.h"
#include "graphics/TolmoObjectDraw.h"
#include "render/SceneBuffers.h"

namespace {

const TRgb kRedPixel{255, 0, 0};
const TRgb kGreenPixel{0, 255, 0};
const TRgb kBluePixel{0, 0, 255};
const TRgb kBlackPixel{0, 0, 0};

constexpr int kBandStrokes = 10000;

// Records a point at a place with a pen of one colour.
void At(TTolmoPathCache& cache, uint8_t pen, float x, float y, TTolmoColour colour = {}, int32_t line = 0)
{
    TTolmoPathCacheItem item;
    item.Position = {x, y, 0};
    item.PenKind = pen;
    item.StartColour = item.EndColour = colour;
    cache.SourceLine = line;
    cache.AddItem(item);
}

// A horizontal band from x -10 to 10 at height y, drawn as ten thousand tiny strokes.
void Band(TTolmoPathCache& cache, float y, TTolmoColour colour)
{
    At(cache, pkPenUp, -10, y);
    for (int i = 1; i <= kBandStrokes; ++i)
        At(cache, pkPenDown, -10.0f + 20.0f * i / kBandStrokes, y, colour);
}

struct TBand
{
    float Y;
    TTolmoColour Colour;
    TRgb Pixel;
};

const std::vector<TBand> kBands = {
    {6, {1, 0, 0}, kRedPixel}, {2, {0, 1, 0}, kGreenPixel}, {-2, {0, 0, 1}, kBluePixel}, {-6, {0, 0, 0}, kBlackPixel}};

void ExpectBands(const TRgbImage& image, const TTolmoViewState& view, size_t bands)
{
    for (size_t b = 0; b < kBands.size(); ++b)
        for (const float x : {-8.0f, 0.0f, 8.0f})
        {
            const TScreenPoint p = Project(view, x, kBands[b].Y, 0);
            SCOPED_TRACE("band " + std::to_string(b) + " at x " + std::to_string(x));
            if (b < bands)
                EXPECT_PIXEL_AROUND(image, p.X, p.Y, kBands[b].Pixel, 2);
            else
                EXPECT_PIXEL_AROUND(image, p.X, p.Y, (TRgb{255, 255, 255}), 2);
        }
}

// Forty thousand strokes fill more than one buffer; a frame after each band sends only that
// band, and the picture is the one a renderer that sees the whole scene at once draws.
TEST_F(HeadlessTest, FramesOfAGrowingSceneSendOnlyTheNewStrokes)
{
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    const TTolmoViewState view;
    TRgbImage growing;
    for (size_t b = 0; b < kBands.size(); ++b)
    {
        Band(cache, kBands[b].Y, kBands[b].Colour);
        growing = Render(cache, view);
        ExpectBands(growing, view, b + 1);
        EXPECT_EQ(Renderer.SceneBuffers().StrokeCount(), kBandStrokes * (b + 1));
    }
    EXPECT_TRUE(Renderer.SceneBuffers().UsesBufferObjects());
    // Another frame of the same scene sends nothing.
    Render(cache, view);
    EXPECT_EQ(Renderer.SceneBuffers().StrokeCount(), kBandStrokes * kBands.size());

    TTolmoRenderer fresh;
    fresh.InitGLState();
    fresh.SetProjection(kFrameWidth, kFrameHeight);
    fresh.RenderFrame(cache, view);
    const auto whole = fresh.CaptureImage(kFrameWidth, kFrameHeight);
    fresh.ReleaseGL();
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(MeanDifference(growing, *whole), 0.0);
}

// Draws nothing for polygons: the scenes given to it have none.
class TNoPolygons : public TTolmoDrawTarget
{
public:
    void DrawLine(const TTODrawLine&) override {}
    void DrawPolygon(const TTODrawPolygon&) override {}
};

// Where the driver has no buffer objects the strokes are kept in client memory: the same
// picture, also when they grow between frames.
TEST_F(HeadlessTest, ClientArraysDrawWhatBufferObjectsDraw)
{
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    const TTolmoViewState view;
    TSceneBuffers client(false);
    TNoPolygons none;
    TRgbImage fromClient;
    for (const TBand& band : kBands)
    {
        Band(cache, band.Y, band.Colour);
        glClearColor(1, 1, 1, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(0, 0, view.Zoom);
        client.Update(cache.DrawItems);
        client.Draw(cache.DrawItems, none);
        const auto image = Renderer.CaptureImage(kFrameWidth, kFrameHeight);
        ASSERT_TRUE(image.has_value());
        fromClient = *image;
    }
    EXPECT_FALSE(client.UsesBufferObjects());
    EXPECT_EQ(client.StrokeCount(), kBandStrokes * kBands.size());
    client.Release();
    ExpectBands(fromClient, view, kBands.size());
    EXPECT_EQ(MeanDifference(fromClient, Render(cache, view)), 0.0);
}

// CZYŚĆ empties the scene: the strokes sent before it are not drawn again.
TEST_F(HeadlessTest, AClearedSceneDrawsOnlyWhatFollowsIt)
{
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    const TTolmoViewState view;
    Band(cache, kBands[0].Y, kBands[0].Colour);
    Band(cache, kBands[1].Y, kBands[1].Colour);
    ExpectBands(Render(cache, view), view, 2);

    cache.Reset();
    cache.TurtleVisible = false;
    const TRgbImage empty = Render(cache, view);
    EXPECT_EQ(CountPixels(empty, [](const TRgb& c) { return !Near(c, TRgb{255, 255, 255}, 2); }), 0);

    // Fewer strokes than before the reset, in the third band's place only.
    At(cache, pkPenUp, -10, kBands[2].Y);
    At(cache, pkPenDown, 10, kBands[2].Y, kBands[2].Colour);
    const TRgbImage after = Render(cache, view);
    for (const float x : {-8.0f, 8.0f})
    {
        const TScreenPoint blue = Project(view, x, kBands[2].Y, 0);
        EXPECT_PIXEL_AROUND(after, blue.X, blue.Y, kBluePixel, 2);
        const TScreenPoint red = Project(view, x, kBands[0].Y, 0);
        EXPECT_PIXEL_AROUND(after, red.X, red.Y, (TRgb{255, 255, 255}), 2);
    }
    EXPECT_EQ(Renderer.SceneBuffers().StrokeCount(), 1u);
}

// Two scenes drawn in turn by one renderer (two runs shown in one context) never mix.
TEST_F(HeadlessTest, OneRendererDrawingTwoScenesInTurnShowsEachAlone)
{
    TTolmoPathCache first;
    TTolmoPathCache second;
    first.TurtleVisible = second.TurtleVisible = false;
    At(first, pkPenUp, -10, kBands[0].Y);
    At(first, pkPenDown, 10, kBands[0].Y, kBands[0].Colour);
    At(second, pkPenUp, -10, kBands[3].Y);
    At(second, pkPenDown, 10, kBands[3].Y, kBands[3].Colour);
    const TTolmoViewState view;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        const TRgbImage a = Render(first, view);
        const TRgbImage b = Render(second, view);
        const TScreenPoint top = Project(view, 0, kBands[0].Y, 0);
        const TScreenPoint bottom = Project(view, 0, kBands[3].Y, 0);
        EXPECT_PIXEL_AROUND(a, top.X, top.Y, kRedPixel, 2);
        EXPECT_PIXEL_AROUND(a, bottom.X, bottom.Y, (TRgb{255, 255, 255}), 2);
        EXPECT_PIXEL_AROUND(b, bottom.X, bottom.Y, kBlackPixel, 2);
        EXPECT_PIXEL_AROUND(b, top.X, top.Y, (TRgb{255, 255, 255}), 2);
        // a stroke added between frames shows in the next one
        At(first, pkPenDown, 10, kBands[1].Y, kBands[1].Colour);
    }
}

// A polygon still being recorded between frames is drawn with its newest outline, in its place
// after the stroke recorded before it, which therefore stays on top at the same depth.
TEST_F(HeadlessTest, APolygonGrowingBetweenFramesIsDrawnWithItsNewOutline)
{
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    const TTolmoViewState view;
    const TTolmoColour green{0, 1, 0};
    At(cache, pkPenUp, -6, 6);
    At(cache, pkPenDown, 8, -8, {1, 0, 0});
    At(cache, pkPolygon, -6, -6, green);
    At(cache, pkPolygon, 6, -6, green);
    At(cache, pkPolygon, 6, 0, green);
    const TScreenPoint lowerRight = Project(view, 4, -2, 0);
    const TScreenPoint upperLeft = Project(view, -4, 2, 0);
    const TRgbImage triangle = Render(cache, view);
    EXPECT_PIXEL_NEAR(triangle, lowerRight.X, lowerRight.Y, kGreenPixel, 2);
    EXPECT_PIXEL_NEAR(triangle, upperLeft.X, upperLeft.Y, (TRgb{255, 255, 255}), 2);

    At(cache, pkPolygon, 6, 6, green);
    At(cache, pkPolygon, -6, 6, green);
    At(cache, pkPenDown, -6, 6, green); // GOTOWY
    const TRgbImage square = Render(cache, view);
    EXPECT_PIXEL_NEAR(square, upperLeft.X, upperLeft.Y, kGreenPixel, 2);
    const TScreenPoint onStroke = Project(view, 1, -1, 0);
    EXPECT_PIXEL_AROUND(square, onStroke.X, onStroke.Y, kRedPixel, 2);
}

// A pixel of a stroke's colour, as the renderer drew it, picks that stroke's line: the picking
// projects as the view does, also with the camera turned and zoomed.
TEST_F(HeadlessTest, PixelsOfAStrokePickItsSourceLine)
{
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    struct TStroke
    {
        TTolmoVector3 From;
        TTolmoVector3 To;
        TTolmoColour Colour;
        TRgb Pixel;
        int32_t Line;
    };
    const std::vector<TStroke> strokes = {
        {{-8, -8, 0}, {8, -8, 0}, {1, 0, 0}, kRedPixel, 3},
        {{-8, 0, 3}, {8, 0, -3}, {0, 1, 0}, kGreenPixel, 5},
        {{-8, 8, -4}, {8, 8, 4}, {0, 0, 1}, kBluePixel, 8},
    };
    for (const TStroke& s : strokes)
    {
        TTolmoPathCacheItem from;
        from.Position = s.From;
        from.PenKind = pkPenUp;
        cache.AddItem(from);
        TTolmoPathCacheItem to;
        to.Position = s.To;
        to.StartColour = to.EndColour = s.Colour;
        cache.SourceLine = s.Line;
        cache.AddItem(to);
    }
    TTolmoViewState view;
    view.CameraAngleX = -25;
    view.CameraAngleY = 30;
    view.Zoom = -30;
    const TRgbImage image = Render(cache, view);
    for (const TStroke& s : strokes)
    {
        int pixels = 0;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x)
            {
                if (!Near(PixelOf(image, x, y), s.Pixel, 8))
                    continue;
                ++pixels;
                const auto pick = PickDrawItem(cache, view, kFrameWidth, kFrameHeight, x, y, 1.5);
                ASSERT_TRUE(pick.has_value()) << "pixel " << x << ", " << y;
                EXPECT_EQ(pick->SourceLine, s.Line) << "pixel " << x << ", " << y;
            }
        EXPECT_GT(pixels, 40) << s.Line;
    }
}

} // namespace
