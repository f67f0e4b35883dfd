#include "graphics/StrokePicking.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"

namespace {

constexpr int kPanel = 200;

// Records a point of the path at a place, as a command of the given line would.
void At(TTolmoPathCache& cache, int32_t line, uint8_t pen, float x, float y, float z = 0)
{
    cache.SourceLine = line;
    TTolmoPathCacheItem item;
    item.Position = {x, y, z};
    item.PenKind = pen;
    cache.AddItem(item);
}

// On a 200 x 200 panel at the starting zoom, a unit at depth 40 is 6.04 pixels (45 degrees).
// Item 0 (line 1): (0, 0, 0) to (0, 10, 0), pixels x 100, y 100 up to 39.6.
// Item 1 (line 2): (0, 10, 0) to (10, 10, 0), y 39.6, x 100 to 160.4.
// Item 2 (line 5): a square x -10..-2, y -10..-2 at z 0: pixels x 39.6..87.9, y 112.1..160.4.
// Item 3 (line 7): a stroke of no length at its corner (-10, -2, 0), pixel (39.6, 112.1).
// Item 4 (line 9): a square x -6..-1, y -6..-1 at z 5, nearer: pixels x 58.6..93.1, y 106.9..141.4.
void BuildScene(TTolmoPathCache& cache)
{
    At(cache, 1, pkPenDown, 0, 10);
    At(cache, 2, pkPenDown, 10, 10);
    At(cache, 3, pkPenUp, -10, -10);
    At(cache, 5, pkPolygon, -10, -10);
    At(cache, 5, pkPolygon, -2, -10);
    At(cache, 6, pkPolygon, -2, -2);
    At(cache, 6, pkPolygon, -10, -2);
    At(cache, 7, pkPenDown, -10, -2);
    At(cache, 8, pkPenUp, -6, -6, 5);
    At(cache, 9, pkPolygon, -6, -6, 5);
    At(cache, 9, pkPolygon, -1, -6, 5);
    At(cache, 9, pkPolygon, -1, -1, 5);
    At(cache, 9, pkPolygon, -6, -1, 5);
    At(cache, 10, pkPenDown, -6, -1, 5);
}

struct TPickCase
{
    const char* Name;
    void (*SetView)(TTolmoViewState&);
    int X;
    int Y;
    int Item; // -1: nothing
    int32_t SourceLine;
};

void DefaultView(TTolmoViewState&)
{
}

TEST(StrokePicking, FindsTheStrokeOrPolygonUnderThePixel)
{
    TTolmoPathCache cache;
    BuildScene(cache);
    const std::vector<TPickCase> cases = {
        {"on a stroke", DefaultView, 99, 70, 0, 1},
        {"three and a half pixels beside it", DefaultView, 103, 70, 0, 1},
        {"five and a half pixels beside it", DefaultView, 105, 70, -1, 0},
        {"past the stroke's end", DefaultView, 99, 30, -1, 0},
        {"the nearer of two strokes at a corner", DefaultView, 101, 40, 1, 2},
        {"inside a polygon", DefaultView, 45, 150, 2, 5},
        {"the front one of two polygons", DefaultView, 70, 125, 4, 9},
        {"a stroke near the pixel before the polygon under it", DefaultView, 41, 113, 3, 7},
        {"camera turned about X: the horizontal stroke comes nearer and lower",
         [](TTolmoViewState& v) { v.CameraAngleX = 90; }, 140, 99, 1, 2},
        {"camera turned about Y: the horizontal stroke comes towards the eye, up the panel",
         [](TTolmoViewState& v) { v.CameraAngleY = -90; }, 99, 25, 1, 2},
        {"2D mode ignores the turned camera",
         [](TTolmoViewState& v) { v.CameraAngleX = 90; v.Mode2D = true; }, 140, 99, -1, 0},
        {"2D mode with the camera turned shows the plain picture",
         [](TTolmoViewState& v) { v.CameraAngleX = 90; v.Mode2D = true; }, 99, 70, 0, 1},
        {"zoomed in, a stroke reaches a pixel it did not",
         [](TTolmoViewState& v) { v.Zoom = -20; }, 99, 10, 0, 1},
        {"zoomed in, the horizontal stroke has left the panel",
         [](TTolmoViewState& v) { v.Zoom = -20; }, 130, 39, -1, 0},
        {"moved right by ten units", [](TTolmoViewState& v) { v.ScreenOffsetX = 100; }, 160, 70, 0, 1},
        {"nothing is left where the moved stroke was", [](TTolmoViewState& v) { v.ScreenOffsetX = 100; }, 99, 70, -1, 0},
    };
    for (const TPickCase& c : cases)
    {
        TTolmoViewState view;
        c.SetView(view);
        const std::optional<TTolmoPick> pick = PickDrawItem(cache, view, kPanel, kPanel, c.X, c.Y);
        if (c.Item < 0)
        {
            EXPECT_FALSE(pick.has_value()) << c.Name << ": found item " << (pick ? pick->Item : -1);
            continue;
        }
        ASSERT_TRUE(pick.has_value()) << c.Name;
        EXPECT_EQ(pick->Item, c.Item) << c.Name;
        EXPECT_EQ(pick->SourceLine, c.SourceLine) << c.Name;
    }
}

// A stroke running from in front of the camera to behind it is cut at the near plane: its
// visible part is found, and the mirror image of the part behind the eye is not.
TEST(StrokePicking, StrokesBehindTheEyeAreCutAtTheNearPlane)
{
    TTolmoPathCache cache;
    At(cache, 3, pkPenUp, 5, 0, 0);
    At(cache, 4, pkPenDown, 5, 0, 45); // from depth 40 to 5 units behind the eye
    const TTolmoViewState view;
    const std::optional<TTolmoPick> visible = PickDrawItem(cache, view, kPanel, kPanel, 150, 99);
    ASSERT_TRUE(visible.has_value());
    EXPECT_EQ(visible->SourceLine, 4);
    EXPECT_FALSE(PickDrawItem(cache, view, kPanel, kPanel, 110, 99).has_value());

    TTolmoPathCache behind;
    At(behind, 1, pkPenUp, 0, 0, 50);
    At(behind, 2, pkPenDown, 0, 10, 50);
    for (int y = 0; y < kPanel; y += 5)
        EXPECT_FALSE(PickDrawItem(behind, view, kPanel, kPanel, 99, y).has_value()) << y;
}

TEST(StrokePicking, EmptySceneOrPanelFindsNothing)
{
    TTolmoPathCache cache;
    const TTolmoViewState view;
    EXPECT_FALSE(PickDrawItem(cache, view, kPanel, kPanel, 100, 100).has_value());
    BuildScene(cache);
    EXPECT_FALSE(PickDrawItem(cache, view, 0, kPanel, 99, 70).has_value());
    EXPECT_FALSE(PickDrawItem(cache, view, kPanel, 0, 99, 70).has_value());
    // The same pixel on a panel with a size finds the stroke.
    EXPECT_TRUE(PickDrawItem(cache, view, kPanel, kPanel, 99, 70).has_value());
}

} // namespace
