// Frames of the first items of a scene (the timeline, the animation): what they show and that
// moving along the drawing sends nothing to the buffers again.
#include "RenderTestSupport.h"

#include "graphics/TolmoObjectDraw.h"

namespace {

constexpr int kStrokes = 1000;
const TRgb kWhite{255, 255, 255};

void At(TTolmoPathCache& cache, uint8_t pen, float x, float y, TTolmoColour colour = {})
{
    TTolmoPathCacheItem item;
    item.Position = {x, y, 0};
    item.PenKind = pen;
    item.StartColour = item.EndColour = colour;
    cache.AddItem(item);
}

// A band from x -10 to 10 at height y in many small strokes, left to right.
void Band(TTolmoPathCache& cache, float y, TTolmoColour colour)
{
    At(cache, pkPenUp, -10, y);
    for (int i = 1; i <= kStrokes; ++i)
        At(cache, pkPenDown, -10.0f + 20.0f * i / kStrokes, y, colour);
}

} // namespace

// Red band, a blue square polygon, then a green band through the square: each prefix shows
// what was made up to its item, half a band shows its left half only.
TEST_F(HeadlessTest, APrefixShowsTheSceneAsItWasAfterItsLastItem)
{
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    Band(cache, 6, {1, 0, 0});
    At(cache, pkPenUp, -4, -8);
    cache.StartColour = cache.EndColour = {0, 0, 1};
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-4, -8}, {4, -8}, {4, 0}, {-4, 0}})
        At(cache, pkPolygon, x, y, {0, 0, 1});
    Band(cache, -4, {0, 1, 0});
    ASSERT_EQ(cache.DrawItems.Count(), 2 * kStrokes + 1);
    const TTolmoViewState view;
    const TScreenPoint redLeft = Project(view, -8, 6, 0), redRight = Project(view, 8, 6, 0);
    const TScreenPoint square = Project(view, 0, -6, 0), greenLeft = Project(view, -8, -4, 0);
    const TScreenPoint greenRight = Project(view, 8, -4, 0);

    // Everything first, so that the buffers hold the whole scene.
    Render(cache, view);
    const size_t vertices = Renderer.SceneBuffers().VertexCount();

    struct TCase
    {
        uint32_t Items;
        TRgb RedLeft, RedRight, Square, GreenLeft, GreenRight;
    };
    const TRgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0};
    for (const TCase& c : std::vector<TCase>{
             {0, kWhite, kWhite, kWhite, kWhite, kWhite},
             {kStrokes / 2, red, kWhite, kWhite, kWhite, kWhite},
             {kStrokes, red, red, kWhite, kWhite, kWhite},
             {kStrokes + 1, red, red, blue, kWhite, kWhite},
             {kStrokes + 1 + kStrokes / 2, red, red, blue, green, kWhite},
             {UINT32_MAX, red, red, blue, green, green},
         })
    {
        SCOPED_TRACE("items " + std::to_string(c.Items));
        Renderer.ItemLimit = c.Items;
        const TRgbImage image = Render(cache, view);
        EXPECT_PIXEL_AROUND(image, redLeft.X, redLeft.Y, c.RedLeft, 2);
        EXPECT_PIXEL_AROUND(image, redRight.X, redRight.Y, c.RedRight, 2);
        EXPECT_PIXEL_NEAR(image, square.X, square.Y, c.Square, 2);
        EXPECT_PIXEL_AROUND(image, greenLeft.X, greenLeft.Y, c.GreenLeft, 2);
        EXPECT_PIXEL_AROUND(image, greenRight.X, greenRight.Y, c.GreenRight, 2);
    }
    // No prefix sent a stroke again.
    EXPECT_EQ(Renderer.SceneBuffers().VertexCount(), vertices);
}
