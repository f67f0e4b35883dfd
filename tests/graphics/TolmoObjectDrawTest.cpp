/*
 * Checks how TTolmoDrawItems turns recorded turtle points into lines and polygons, and how lines
 * and polygons print as text. TScene works like the path cache: each point is appended to a
 * TTolmoPath and AddPathItem then reads it to extend the scene, so the two must grow in step.
 * Describe flattens a scene into a short string for table-driven cases. The DrawItemsText fixture
 * pins the decimal separator so that texture coordinates print predictably.
 */
#include "graphics/TolmoObjectDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/TolmoPathCache.h"
#include "model/NumberFormat.h"

namespace {

// A path and the scene built from it, fed point by point as the path cache feeds them.
struct TScene
{
    // Declared before Items because Items is built with a reference to it, and member order fixes
    // construction order.
    TTolmoPath Path;
    TTolmoDrawItems Items{Path};

    void Add(const TTolmoPathCacheItem& item, int32_t sourceLine = 0)
    {
        // The point must be in the path before AddPathItem runs, because the scene is built from
        // the points already in the path.
        Path.Add(item, sourceLine);
        Items.AddPathItem();
    }
};


const TTolmoColour kRed{1, 0, 0};
const TTolmoColour kBlue{0, 0, 1};

// Every test point has red as its start colour and blue as its end colour, so colour checks can
// tell which of the two a vertex took.
TTolmoPathCacheItem Item(uint8_t kind, float x, float y, float z = 0, int32_t texture = 0)
{
    TTolmoPathCacheItem item;
    item.Position = {x, y, z};
    item.PenKind = kind;
    item.StartColour = kRed;
    item.EndColour = kBlue;
    item.TextureId = texture;
    return item;
}

std::string Number(float v)
{
    // Test coordinates are whole numbers; print them without a fraction.
    return std::to_string(static_cast<long>(std::lround(v)));
}

// "L x,y,z>x,y,z" for a line, "P n" for a polygon of n vertices.
std::string Describe(const TTolmoDrawItems& items)
{
    std::string text;
    for (int i = 0; i < items.Count(); ++i)
    {
        if (!text.empty())
            text += " | ";
        const TTolmoObject* object = items.Items(i);
        // Lines print as whole-number endpoints and polygons only as their vertex count; any other
        // item type shows as "?".
        if (const auto* line = dynamic_cast<const TTODrawLine*>(object))
        {
            text += "L " + Number(line->StartPoint.X) + "," + Number(line->StartPoint.Y) + ","
                    + Number(line->StartPoint.Z) + ">" + Number(line->EndPoint.X) + ","
                    + Number(line->EndPoint.Y) + "," + Number(line->EndPoint.Z);
        }
        else if (const auto* polygon = dynamic_cast<const TTODrawPolygon*>(object))
        {
            text += "P " + std::to_string(polygon->Vertices.size());
        }
        else
        {
            text += "?";
        }
    }
    return text;
}

struct TBuildCase
{
    const char* name;
    std::vector<TTolmoPathCacheItem> path;
    const char* expected;
};

TEST(DrawItemsBuild, PathItemsBecomeLinesAndPolygons)
{
    const uint8_t D = pkPenDown, U = pkPenUp, P = pkPolygon;
    // A line starts at the previous point, whatever its pen, or at the origin for the first
    // stroke. Pen-up points and unknown pen kinds such as 2 and 7 move that start without drawing.
    // A polygon point is dropped when it equals the last vertex, pen-up points in between neither
    // end the polygon nor become vertices, and a pen-down point ends it.
    const std::vector<TBuildCase> cases = {
        {"nothing", {}, ""},
        {"first stroke from the origin", {Item(D, 0, 1)}, "L 0,0,0>0,1,0"},
        {"strokes chain", {Item(D, 0, 1), Item(D, 1, 1, 2)}, "L 0,0,0>0,1,0 | L 0,1,0>1,1,2"},
        {"pen up draws nothing", {Item(U, 0, 1), Item(U, 0, 2)}, ""},
        {"stroke after pen up starts where the turtle stands", {Item(U, 0, 1), Item(D, 1, 1)}, "L 0,1,0>1,1,0"},
        {"polygon points extend one polygon", {Item(P, 0, 1), Item(P, 1, 1), Item(P, 1, 0)}, "P 3"},
        {"polygon across pen-up points", {Item(P, 0, 1), Item(U, 5, 5), Item(P, 1, 1), Item(U, 6, 6), Item(P, 1, 0)}, "P 3"},
        {"a line ends a polygon", {Item(P, 0, 1), Item(P, 1, 1), Item(D, 2, 2), Item(P, 3, 3)}, "P 2 | L 1,1,0>2,2,0 | P 1"},
        {"line after polygon starts at its last point", {Item(P, 0, 1), Item(P, 4, 1), Item(D, 4, 4)}, "P 2 | L 4,1,0>4,4,0"},
        {"polygon after lines", {Item(D, 0, 1), Item(P, 0, 2), Item(P, 1, 2)}, "L 0,0,0>0,1,0 | P 2"},
        {"repeated point is one vertex", {Item(P, 0, 1), Item(P, 0, 1), Item(P, 2, 1), Item(P, 2, 1)}, "P 2"},
        {"point repeated after a pen-up move", {Item(P, 0, 1), Item(U, 3, 3), Item(P, 0, 1)}, "P 1"},
        {"earlier point again is a vertex", {Item(P, 0, 1), Item(P, 1, 1), Item(P, 0, 1)}, "P 3"},
        {"other pen kinds draw nothing", {Item(2, 0, 1), Item(7, 0, 2), Item(D, 0, 3)}, "L 0,2,0>0,3,0"},
    };
    for (const TBuildCase& c : cases)
    {
        TScene scene;
    TTolmoDrawItems& items = scene.Items;
        for (const TTolmoPathCacheItem& item : c.path)
            scene.Add(item);
        EXPECT_EQ(Describe(items), c.expected) << c.name;
    }
}

TEST(DrawItemsBuild, GotowyClosesThePolygonThroughThePathCache)
{
    // WIELOKĄT, four sides, GOTOWY, WIELOKĄT, a side: two polygons and the closing line.
    TTolmoPathCache cache;
    cache.PenKind = pkPolygon;
    for (int i = 0; i < 4; ++i)
    {
        cache.Forward(2);
        cache.Turn(90);
    }
    // Four sides of 2 with right angles bring the turtle back to the origin as the fourth vertex.
    // The zero-length pen-down move then adds a line from the origin to itself, which ends the
    // first polygon, so the next polygon point starts a new one.
    cache.PenKind = pkPenDown;
    cache.Forward(0);
    cache.PenKind = pkPolygon;
    cache.Forward(1);
    EXPECT_EQ(Describe(cache.DrawItems), "P 4 | L 0,0,0>0,0,0 | P 1");
}

TEST(DrawItemsBuild, LineTakesPositionsAndColoursOfThePath)
{
    TScene scene;
    TTolmoDrawItems& items = scene.Items;
    TTolmoPathCacheItem first = Item(pkPenUp, 1.5f, -2, 3);
    TTolmoPathCacheItem second = Item(pkPenDown, 4, 5, -6);
    second.StartColour = {0.25f, 0.5f, 0.75f};
    second.EndColour = {1, 1, 0};
    // The endpoints come from the two points, but both colours come from the second, drawing
    // point, not from the pen-up point before it.
    scene.Add(first);
    scene.Add(second);
    ASSERT_EQ(items.Count(), 1);
    const auto* line = dynamic_cast<const TTODrawLine*>(items.Items(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->StartPoint, (TTolmoVector3{1.5f, -2, 3}));
    EXPECT_EQ(line->EndPoint, (TTolmoVector3{4, 5, -6}));
    EXPECT_EQ(line->StartColour, (TTolmoColour{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(line->EndColour, (TTolmoColour{1, 1, 0}));
}

TEST(DrawItemsBuild, DuplicateTestUsesOneBillionth)
{
    struct TCase
    {
        float x;
        size_t vertices;
    };
    // The last vertex is at x = 1e-10; closer than 1e-9 in every coordinate is the same point.
    const TCase cases[] = {{1e-10f, 1}, {0.0f, 1}, {-5e-10f, 1}, {1.2e-9f, 2}, {-1e-9f, 2}, {1e-8f, 2}, {1.0f, 2}};
    for (const TCase& c : cases)
    {
        TScene scene;
    TTolmoDrawItems& items = scene.Items;
        const TTolmoPathCacheItem a = Item(pkPolygon, 1e-10f, 0, 0);
        // With a at 1e-10, b at 0 or at -5e-10 lies within 1e-9 and merges. At 1.2e-9 or -1e-9 it
        // lies about 1.1e-9 away and makes a second vertex.
        const TTolmoPathCacheItem b = Item(pkPolygon, c.x, 0, 0);
        scene.Add(a);
        scene.Add(b);
        const auto* polygon = dynamic_cast<const TTODrawPolygon*>(items.Items(0));
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(polygon->Vertices.size(), c.vertices) << c.x;
    }
}

TEST(DrawItemsBuild, VertexColoursAlternateAndTheTextureFollowsEveryPoint)
{
    TScene scene;
    TTolmoDrawItems& items = scene.Items;
    const std::vector<TTolmoPathCacheItem> path = {
        Item(pkPolygon, 0, 0, 0, 3), Item(pkPolygon, 1, 0, 0, 3),
        Item(pkPolygon, 1, 0, 0, 5), // repeated point: no vertex, but the texture changes
        Item(pkPolygon, 1, 1, 0, 5), Item(pkPolygon, 0, 1, 0, 5),
    };
    for (const auto& item : path)
        scene.Add(item);
    ASSERT_EQ(items.Count(), 1);
    const auto* polygon = dynamic_cast<const TTODrawPolygon*>(items.Items(0));
    ASSERT_NE(polygon, nullptr);
    ASSERT_EQ(polygon->Vertices.size(), 4u);
    EXPECT_EQ(polygon->TextureId, 5u);
    EXPECT_FALSE(polygon->Tessellated);
    // Even-numbered vertices take their point's start colour and odd-numbered ones its end colour.
    // The texture coordinates stay zero until Tessellate runs.
    for (size_t i = 0; i < 4; ++i)
    {
        const TPolygonVertex& v = polygon->Vertices[i];
        const TTolmoColour expected = i % 2 == 0 ? kRed : kBlue;
        EXPECT_EQ((TTolmoColour{v.R, v.G, v.B}), expected) << i;
        EXPECT_EQ(v.U, 0.0f);
        EXPECT_EQ(v.V, 0.0f);
        EXPECT_EQ(v.W, 0.0f);
    }

    // A repeated point with a new texture only changes the texture.
    TTolmoPathCacheItem last = Item(pkPolygon, 0, 1, 0, 0);
    scene.Add(last);
    EXPECT_EQ(polygon->TextureId, 0u);
    EXPECT_EQ(polygon->Vertices.size(), 4u);

    // Texture ids are unsigned in the polygon.
    scene.Add(Item(pkPolygon, 0, 1, 0, -1));
    EXPECT_EQ(polygon->TextureId, 0xFFFFFFFFu);
}

// ---- Text forms -------------------------------------------------------------------------------

class DrawItemsText : public ::testing::Test
{
protected:
    // Text forms format numbers through the program-wide decimal separator, so each test pins '.'
    // and restores the previous value afterwards to keep other tests unaffected.
    void SetUp() override
    {
        FSaved = DecimalSeparator();
        SetDecimalSeparator('.');
    }
    void TearDown() override { SetDecimalSeparator(FSaved); }

private:
    char FSaved = ',';
};

TEST_F(DrawItemsText, LineForms)
{
    struct TCase
    {
        TTolmoVector3 start, end;
        TTolmoColour startColour, endColour;
        const char* expected;
    };
    // Coordinates are multiplied by 10 and colours by 255, then truncated toward zero: 1.25 gives
    // 12, -0.37 gives -3, 0.5 gives 127 and 0.999 gives 254.
    const TCase cases[] = {
        {{0, 0, 0}, {0, 10, 0}, {0, 0, 0}, {0, 0, 0}, "Line [0, 0, 0][0, 0, 0] [0, 100, 0][0, 0, 0]"},
        {{1.25f, -0.37f, 0}, {-1.25f, 0.05f, 100}, {1, 0.5f, 0}, {0.2f, 1, 0.999f},
         "Line [12, -3, 0][255, 127, 0] [-12, 0, 1000][51, 255, 254]"},
        // The single nearest 0.7 lies just below it: truncation of the exact product gives 6.
        {{0.7f, -0.7f, 0.3f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, "Line [6, -6, 3][0, 0, 0] [0, 0, 0][0, 0, 0]"},
        // Colours are not clamped.
        {{0, 0, 0}, {0, 0, 0}, {-1, 2, 0}, {0, 0, 0}, "Line [0, 0, 0][-255, 510, 0] [0, 0, 0][0, 0, 0]"},
    };
    for (const TCase& c : cases)
    {
        TTODrawLine line;
        line.StartPoint = c.start;
        line.EndPoint = c.end;
        line.StartColour = c.startColour;
        line.EndColour = c.endColour;
        EXPECT_EQ(line.AsText(), c.expected);
    }
}

TEST_F(DrawItemsText, PolygonFormBeforeAndAfterTessellation)
{
    TTODrawPolygon polygon;
    polygon.TextureId = 12;
    polygon.Vertices = {
        {0, 0, 0, 1, 0, 0, 0, 0, 0},
        {2, 0, 0, 0, 0, 1, 0, 0, 0},
        {2, 1.5f, 0, 1, 0, 0, 0, 0, 0},
    };
    // The text is the vertex list, a line end after Polygon End, and then a tessellation header
    // followed by the triangle corners. Before Tessellate there are no triangles, so the header
    // runs straight into Polygon End.
    EXPECT_EQ(polygon.AsText(),
              "Polygon Texture 12"
              "P[0, 0, 0]T[   0.00,    0.00,    0.00]C[255, 0, 0]\r"
              "P[20, 0, 0]T[   0.00,    0.00,    0.00]C[0, 0, 255]\r"
              "P[20, 15, 0]T[   0.00,    0.00,    0.00]C[255, 0, 0]\r"
              "Polygon End\r\n"
              "Polygon Teselation Texture 12"
              "Polygon End");

    polygon.Tessellate();
    // A three-cornered outline gives one triangle of three corners.
    ASSERT_EQ(polygon.Triangles.size(), 3u);
    // Tessellation also sets texture coordinates, which the vertex list now shows: (2,0) gets 1,0
    // and (2,1.5) gets 1,1.
    const std::string vertexPart = "Polygon Texture 12"
                                   "P[0, 0, 0]T[   0.00,    0.00,    0.00]C[255, 0, 0]\r"
                                   "P[20, 0, 0]T[   1.00,    0.00,    0.00]C[0, 0, 255]\r"
                                   "P[20, 15, 0]T[   1.00,    1.00,    0.00]C[255, 0, 0]\r"
                                   "Polygon End\r\n"
                                   "Polygon Teselation Texture 12";
    const std::string text = polygon.AsText();
    ASSERT_EQ(text.substr(0, vertexPart.size()), vertexPart);
    // The triangle is the outline again, in the tessellator's order.
    std::string triangles = text.substr(vertexPart.size());
    // 11 is the length of "Polygon End", which must close the text after the triangle corners.
    ASSERT_GE(triangles.size(), 11u);
    EXPECT_EQ(triangles.substr(triangles.size() - 11), "Polygon End");
    triangles.resize(triangles.size() - 11);
    // Each corner is removed once and nothing may remain, so the triangle holds exactly these
    // three corners, in any order.
    for (const char* corner : {"P[0, 0, 0]T[   0.00,    0.00,    0.00]C[255, 0, 0]\r",
                               "P[20, 0, 0]T[   1.00,    0.00,    0.00]C[0, 0, 255]\r",
                               "P[20, 15, 0]T[   1.00,    1.00,    0.00]C[255, 0, 0]\r"})
    {
        const size_t at = triangles.find(corner);
        ASSERT_NE(at, std::string::npos) << corner;
        triangles.erase(at, std::string(corner).size());
    }
    EXPECT_EQ(triangles, "");
}

TEST_F(DrawItemsText, TextureCoordinatesUseWidthSevenAndTheDecimalSeparator)
{
    TTODrawPolygon polygon;
    // The last three vertex values are the texture coordinates. Each prints in width seven with
    // two decimals, so 0.5 is padded and -0.125 prints as -0.12.
    polygon.Vertices = {{0, 0, 0, 0, 0, 0, 0.5f, -0.125f, 1234.567f}};
    EXPECT_EQ(polygon.AsText(), "Polygon Texture 0P[0, 0, 0]T[   0.50,   -0.12, 1234.57]C[0, 0, 0]\r"
                                "Polygon End\r\nPolygon Teselation Texture 0Polygon End");
    // Only the texture coordinates use the separator; positions and colours print as integers.
    SetDecimalSeparator(',');
    EXPECT_EQ(polygon.AsText(), "Polygon Texture 0P[0, 0, 0]T[   0,50,   -0,12, 1234,57]C[0, 0, 0]\r"
                                "Polygon End\r\nPolygon Teselation Texture 0Polygon End");
}

TEST_F(DrawItemsText, OutOfRangeNumbersDoNotBreakTheText)
{
    TTODrawLine line;
    // Out-of-range values print as plain integers of the scaled value, NaN as NAN and infinities
    // as INF. -0.001 scales to -0.255 and truncates to 0, and the end point keeps its default
    // zeros.
    line.StartPoint = {1e20f, -3e38f, std::nanf("")};
    line.StartColour = {-0.001f, 0, 0};
    line.EndColour = {INFINITY, -INFINITY, 0};
    EXPECT_EQ(line.AsText(), "Line [1000000020040877342720, "
                             "-3000000005497755757778039942811452702720, NAN][0, 0, 0] "
                             "[0, 0, 0][INF, -INF, 0]");
}

} // namespace
