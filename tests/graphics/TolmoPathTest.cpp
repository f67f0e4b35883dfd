#include "graphics/TolmoPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/TolmoObjectDraw.h"
#include "graphics/TolmoPathCache.h"

namespace {

const TTolmoColour kRed{1, 0, 0};
const TTolmoColour kGreen{0, 1, 0};
const TTolmoColour kBlue{0, 0, 1};

TTolmoPathCacheItem Point(float x, float y, uint8_t kind, TTolmoColour start, TTolmoColour end, int32_t texture = 0)
{
    TTolmoPathCacheItem item;
    item.Position = {x, y, 0};
    item.StartColour = start;
    item.EndColour = end;
    item.PenKind = kind;
    item.TextureId = texture;
    return item;
}

void ExpectSameItem(const TTolmoPathCacheItem& actual, const TTolmoPathCacheItem& expected, size_t index)
{
    SCOPED_TRACE(index);
    EXPECT_EQ(actual.Position, expected.Position);
    EXPECT_EQ(actual.StartColour, expected.StartColour);
    EXPECT_EQ(actual.EndColour, expected.EndColour);
    EXPECT_EQ(actual.PenKind, expected.PenKind);
    EXPECT_EQ(actual.TextureId, expected.TextureId);
}

// Points whose pens and lines change at irregular places, and back again, come back as recorded.
TEST(CompactPath, GivesBackEveryPointWithItsPenAndLine)
{
    const std::vector<TTolmoPathCacheItem> points = {
        Point(0, 1, pkPenDown, kRed, kRed),       Point(0, 2, pkPenDown, kRed, kRed),
        Point(1, 2, pkPenDown, kRed, kGreen),     Point(1, 3, pkPenUp, kRed, kGreen),
        Point(2, 3, pkPolygon, kRed, kGreen, 5),  Point(2, 4, pkPolygon, kRed, kGreen, 5),
        Point(3, 4, pkPolygon, kRed, kGreen, 6),  Point(3, 5, pkPenDown, kRed, kRed),
        Point(4, 5, pkPenDown, kBlue, kBlue),     Point(4, 6, pkPenDown, kRed, kRed),
    };
    const std::vector<int32_t> lines = {1, 1, 1, 4, 4, 7, 7, 7, 1, 1};
    TTolmoPath path;
    for (size_t i = 0; i < points.size(); ++i)
        path.Add(points[i], lines[i]);

    ASSERT_EQ(path.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        ExpectSameItem(path[i], points[i], i);
        EXPECT_EQ(path.SourceLine(i), lines[i]) << i;
    }
    ExpectSameItem(path.back(), points.back(), points.size() - 1);
}

// The memory of a long drawing in one pen comes from its positions alone: POWTÓRZ 1000000
// [NP 1 PW 1] must not cost a pen and a line per stroke.
TEST(CompactPath, ALongStrokeLoopKeepsOnePenAndOneLine)
{
    TTolmoPathCache cache;
    cache.SourceLine = 1;
    cache.StartColour = cache.EndColour = kBlue;
    for (int i = 0; i < 40000; ++i) // more than one chunk of positions
    {
        cache.Forward(0.1f);
        cache.Turn(1.0f);
    }
    EXPECT_EQ(cache.PathItems.PenRunList().size(), 1u);
    EXPECT_EQ(cache.DrawItems.Runs().size(), 1u);
    ASSERT_EQ(cache.DrawItems.Count(), 40000);
    TTODrawLine line;
    ASSERT_TRUE(cache.DrawItems.LineAt(39999, line));
    EXPECT_EQ(line.StartPoint, cache.PathItems.Position(39998));
    EXPECT_EQ(line.EndPoint, cache.Position);
    EXPECT_EQ(line.EndColour, kBlue);
    EXPECT_EQ(line.SourceLine, 1);
}

// Lines take the line of the command that drew them; a polygon the line of its first point,
// whatever commands extend it later.
TEST(SceneSourceLines, EachItemRemembersTheCommandThatDrewIt)
{
    TTolmoPathCache cache;
    const auto move = [&](int32_t line, uint8_t pen) {
        cache.SourceLine = line;
        cache.PenKind = pen;
        cache.Forward(1);
        cache.Turn(90);
    };
    move(2, pkPenDown);
    move(3, pkPenDown);
    move(3, pkPenUp);
    move(5, pkPenDown);
    move(7, pkPolygon);
    move(8, pkPolygon);
    move(9, pkPolygon);
    move(10, pkPenDown);
    move(2, pkPenDown);

    struct TExpected
    {
        bool Line;
        int32_t SourceLine;
    };
    const std::vector<TExpected> expected = {{true, 2}, {true, 3}, {true, 5}, {false, 7}, {true, 10}, {true, 2}};
    ASSERT_EQ(cache.DrawItems.Count(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const int index = static_cast<int>(i);
        EXPECT_EQ(cache.DrawItems.IsLine(index), expected[i].Line) << i;
        EXPECT_EQ(cache.DrawItems.SourceLine(index), expected[i].SourceLine) << i;
        EXPECT_EQ(cache.DrawItems.Items(index)->SourceLine, expected[i].SourceLine) << i;
    }
    // A reset empties the path and starts counting from no line again.
    cache.Reset();
    EXPECT_TRUE(cache.PathItems.empty());
    EXPECT_EQ(cache.SourceLine, 0);
    cache.Forward(1);
    EXPECT_EQ(cache.DrawItems.SourceLine(0), 0);
    EXPECT_EQ(cache.PathItems[0].Position, (TTolmoVector3{0, 1, 0}));
}

// The text of every item made on demand from the compact scene is the text of the item
// built field by field.
TEST(SceneItems, LinesMadeOnDemandReadAsBuiltLines)
{
    TTolmoPathCache cache;
    cache.StartColour = kRed;
    cache.EndColour = kGreen;
    cache.Forward(1.25f);
    cache.PenKind = pkPenUp;
    cache.Turn(90);
    cache.Forward(2);
    cache.PenKind = pkPenDown;
    cache.StartColour = cache.EndColour = kBlue;
    cache.Forward(-0.37f);
    cache.Pitch(90);
    cache.Forward(3);

    TTODrawLine first;
    first.EndPoint = {0, 1.25f, 0};
    first.StartColour = kRed;
    first.EndColour = kGreen;
    TTODrawLine second;
    second.StartPoint = cache.PathItems.Position(1);
    second.EndPoint = cache.PathItems.Position(2);
    second.StartColour = second.EndColour = kBlue;
    TTODrawLine third;
    third.StartPoint = cache.PathItems.Position(2);
    third.EndPoint = cache.PathItems.Position(3);
    third.StartColour = third.EndColour = kBlue;

    ASSERT_EQ(cache.DrawItems.Count(), 3);
    EXPECT_EQ(cache.DrawItems.Items(0)->AsText(), first.AsText());
    EXPECT_EQ(cache.DrawItems.Items(1)->AsText(), second.AsText());
    EXPECT_EQ(cache.DrawItems.Items(2)->AsText(), third.AsText());
    EXPECT_EQ(cache.DrawItems.Items(0)->AsText(), "Line [0, 0, 0][255, 0, 0] [0, 12, 0][0, 255, 0]");
    // Polygons are items of their own and stay where they are while the scene grows.
    cache.PenKind = pkPolygon;
    cache.Forward(1);
    TTODrawPolygon* polygon = cache.DrawItems.Polygon(3);
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(cache.DrawItems.Polygon(2), nullptr);
    for (int i = 0; i < 100; ++i)
    {
        cache.PenKind = i % 2 ? pkPolygon : pkPenDown;
        cache.Forward(1);
    }
    EXPECT_EQ(cache.DrawItems.Items(3), polygon);
}

// Whoever copied the scene elsewhere can tell an emptied or another scene from a grown one.
TEST(SceneItems, GenerationChangesWhenTheSceneIsEmptiedAndDiffersBetweenScenes)
{
    TTolmoPathCache a;
    TTolmoPathCache b;
    EXPECT_NE(a.DrawItems.Generation(), b.DrawItems.Generation());
    const uint64_t before = a.DrawItems.Generation();
    a.Forward(1);
    EXPECT_EQ(a.DrawItems.Generation(), before);
    a.Reset();
    EXPECT_NE(a.DrawItems.Generation(), before);
    EXPECT_NE(a.DrawItems.Generation(), b.DrawItems.Generation());
}

} // namespace
