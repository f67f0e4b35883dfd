/*
 * Checks how polygons are filled. TTODrawPolygon::Tessellate turns the outline in Vertices into
 * corner triples in Triangles, and Draw tessellates on demand before handing the polygon to a
 * TTolmoDrawTarget. Outlines are built directly with MakePolygon or fed through TTolmoPathCache
 * and TScene. Results are judged in three ways: summed triangle areas are compared with known
 * outline areas, corners are matched against the outline to find newly made points, and the
 * colours and texture coordinates those corners carry are checked. Tessellated works as a cache
 * flag: adding a path point clears it, and Draw recomputes only while it is false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/TolmoObjectDraw.h"
#include "graphics/TolmoPathCache.h"

namespace {

// A path and the scene built from it, fed point by point as the path cache feeds them.
struct TScene
{
    TTolmoPath Path;
    // Items is constructed from Path, so Path must stay declared first, because members are
    // initialised in declaration order.
    TTolmoDrawItems Items{Path};

    void Add(const TTolmoPathCacheItem& item, int32_t sourceLine = 0)
    {
        // Order matters: the point goes into Path before Items is told that a path item was added.
        Path.Add(item, sourceLine);
        Items.AddPathItem();
    }
};


const TTolmoColour kRed{1, 0, 0};
const TTolmoColour kBlue{0, 0, 1};

// Records what the view would be asked to draw.
class TRecordingTarget : public TTolmoDrawTarget
{
public:
    int Lines = 0;
    int Polygons = 0;
    size_t LastCorners = 0;

    void DrawLine(const TTODrawLine&) override { ++Lines; }
    // Every polygon that reaches the target must already be tessellated and have at least three
    // outline vertices. LastCorners keeps the triangle corner count of the latest polygon, so 3
    // means one triangle.
    void DrawPolygon(const TTODrawPolygon& polygon) override
    {
        ++Polygons;
        EXPECT_TRUE(polygon.Tessellated);
        EXPECT_GE(polygon.Vertices.size(), 3u);
        LastCorners = polygon.Triangles.size();
    }
};

struct TPoint
{
    float x, y, z;
};

// A polygon recorded as the builder records it: colours alternate red, blue.
std::unique_ptr<TTODrawPolygon> MakePolygon(const std::vector<TPoint>& points, int32_t texture = 0)
{
    auto result = std::make_unique<TTODrawPolygon>();
    TTODrawPolygon& polygon = *result;
    for (const TPoint& p : points)
    {
        TPolygonVertex v;
        v.X = p.x;
        v.Y = p.y;
        v.Z = p.z;
        // The colour follows the number of vertices already pushed: index 0 is red, 1 is blue, 2
        // is red, so a square goes red, blue, red, blue.
        const TTolmoColour& c = polygon.Vertices.size() % 2 == 1 ? kBlue : kRed;
        v.R = c.R;
        v.G = c.G;
        v.B = c.B;
        polygon.Vertices.push_back(v);
    }
    // The default texture 0 is treated as untextured by these tests, leaving U, V and W at zero.
    polygon.TextureId = static_cast<uint32_t>(texture);
    return result;
}

double TriangleArea(const TPolygonVertex& a, const TPolygonVertex& b, const TPolygonVertex& c)
{
    const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
    const double vx = c.X - a.X, vy = c.Y - a.Y, vz = c.Z - a.Z;
    // This is the cross product of the two edge vectors in double. Half its length is the
    // triangle's area in any plane, so tilted outlines need no projection.
    const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
}

double FilledArea(const TTODrawPolygon& polygon)
{
    // Triangles stores three corners per triangle, so its size must be a multiple of three. The
    // bound i + 2 < size skips any leftover corners.
    EXPECT_EQ(polygon.Triangles.size() % 3, 0u);
    double area = 0;
    for (size_t i = 0; i + 2 < polygon.Triangles.size(); i += 3)
        area += TriangleArea(polygon.Triangles[i], polygon.Triangles[i + 1], polygon.Triangles[i + 2]);
    return area;
}

// The outline vertex at the corner's position, or nullptr when the corner is a new point.
const TPolygonVertex* OutlineVertexAt(const TTODrawPolygon& polygon, const TPolygonVertex& corner)
{
    for (const TPolygonVertex& v : polygon.Vertices)
    {
        // Exact float equality is used because outline corners are copied unchanged into the
        // triangles, while a computed crossing point lands elsewhere.
        if (v.X == corner.X && v.Y == corner.Y && v.Z == corner.Z)
            return &v;
    }
    return nullptr;
}

TEST(Tessellate, SquareGivesTwoTrianglesInTheOutlineColours)
{
    const auto polygon = MakePolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    polygon->Tessellate();
    EXPECT_TRUE(polygon->Tessellated);
    // Four corners give two triangles, six corners in all, covering the unit square's area of 1.
    ASSERT_EQ(polygon->Triangles.size(), 6u);
    EXPECT_NEAR(FilledArea(*polygon), 1.0, 1e-6);
    for (const TPolygonVertex& corner : polygon->Triangles)
    {
        const TPolygonVertex* source = OutlineVertexAt(*polygon, corner);
        ASSERT_NE(source, nullptr);
        // Red and blue corners alternate around the square; each corner keeps its own colour.
        EXPECT_EQ(corner.R, source->R);
        EXPECT_EQ(corner.G, source->G);
        EXPECT_EQ(corner.B, source->B);
        // Texture coordinates stay zero because MakePolygon's default texture 0 is used.
        EXPECT_EQ(corner.U, 0.0f);
        EXPECT_EQ(corner.V, 0.0f);
        EXPECT_EQ(corner.W, 0.0f);
    }
}

TEST(Tessellate, ConcaveOutlinesAreFilledExactly)
{
    struct TCase
    {
        const char* name;
        std::vector<TPoint> outline;
        double area;
    };
    // The U shape is the 3 by 3 square minus a 1 by 2 notch, 9 - 2 = 7. The arrow is the triangle
    // (0,0), (4,0), (2,4) of area 8 minus its notch triangle of area 2. The L is 4 - 1 = 3. The XZ
    // case repeats the U in a plane other than XY.
    const std::vector<TCase> cases = {
        {"U shape", {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}}, 7.0},
        {"arrow", {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {2, 4, 0}}, 6.0},
        {"clockwise L", {{0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}}, 3.0},
        {"U shape standing in the XZ plane", {{0, 0, 0}, {3, 0, 0}, {3, 0, 3}, {2, 0, 3}, {2, 0, 1}, {1, 0, 1}, {1, 0, 3}, {0, 0, 3}}, 7.0},
    };
    for (const TCase& c : cases)
    {
        const auto polygon = MakePolygon(c.outline);
        polygon->Tessellate();
        // A simple outline of n points splits into n - 2 triangles with no new points; for
        // example, the 8-point U shape gives 6 triangles, or 18 corners.
        EXPECT_EQ(polygon->Triangles.size(), (c.outline.size() - 2) * 3) << c.name;
        EXPECT_NEAR(FilledArea(*polygon), c.area, 1e-5) << c.name;
        for (const TPolygonVertex& corner : polygon->Triangles)
            EXPECT_NE(OutlineVertexAt(*polygon, corner), nullptr) << c.name;
    }
}

TEST(Tessellate, FivePointedStarIsFilledWithItsCentre)
{
    // The star drawn by the turtle with sides of NP 100 and turns of 144 degrees, also in a
    // tilted plane. Nonzero winding fills the centre pentagon, which even-odd would leave out.
    const double side = 10.0;
    // The star's points lie on a circle of radius outer, and points two apart are joined by a
    // side, so side = 2 * outer * sin 72 degrees. With side 10, outer is about 5.257, and inner,
    // the radius of the crossing points, is about 2.008.
    const double outer = side / (2 * std::sin(72 * std::numbers::pi / 180));
    const double inner = outer * std::cos(72 * std::numbers::pi / 180) / std::cos(36 * std::numbers::pi / 180);
    // The filled star is ten triangles of centre, point and inner corner, giving 5 * outer * inner
    // * sin 36, about 31.0. The centre pentagon alone is about 9.6, so an even-odd fill would give
    // only about 21.4.
    const double starArea = 5 * outer * inner * std::sin(36 * std::numbers::pi / 180);
    const double pentagonArea = 2.5 * inner * inner * std::sin(72 * std::numbers::pi / 180);

    for (const float tilt : {0.0f, 35.0f})
    {
        TTolmoPathCache cache;
        // Turning and pitching by 35 degrees before drawing puts the star in a tilted plane, while
        // the 0-degree pass keeps it in the starting plane.
        cache.Turn(tilt);
        cache.Pitch(tilt);
        cache.PenKind = pkPolygon;
        cache.StartColour = kRed;
        cache.EndColour = kBlue;
        for (int i = 0; i < 5; ++i)
        {
            // 100 / 10 makes each side 10 units, matching side above.
            cache.Forward(100.0f / 10.0f);
            cache.Turn(144);
        }
        // Five forward moves with the polygon pen give one draw item with five outline vertices,
        // so the crossings are not added to the outline.
        ASSERT_EQ(cache.DrawItems.Count(), 1);
        auto* polygon = dynamic_cast<TTODrawPolygon*>(cache.DrawItems.Items(0));
        ASSERT_NE(polygon, nullptr);
        ASSERT_EQ(polygon->Vertices.size(), 5u);

        TRecordingTarget target;
        // Draw tessellates first, since the recording target requires Tessellated.
        polygon->Draw(target);
        EXPECT_EQ(target.Polygons, 1);
        EXPECT_NEAR(FilledArea(*polygon), starArea, 1e-3) << tilt;
        EXPECT_GT(starArea - pentagonArea, 1.0); // the check tells the two rules apart

        // The five inner corners are new points; their colours are blends of red and blue.
        int combined = 0;
        for (const TPolygonVertex& corner : polygon->Triangles)
        {
            if (OutlineVertexAt(*polygon, corner))
                continue;
            ++combined;
            // An inner corner lies on two edges that each run between red and blue, so whatever
            // the weights, red and blue add to 1 and green stays 0.
            EXPECT_NEAR(corner.R + corner.B, 1.0f, 1e-5f);
            EXPECT_EQ(corner.G, 0.0f);
        }
        EXPECT_GT(combined, 0);
    }
}

TEST(Tessellate, CrossingPointTakesTheWeightedColours)
{
    // A bow tie: the edges red->blue and red->blue cross at their midpoints, so the new
    // corner there is a quarter of each source: (0.5, 0, 0.5).
    const auto polygon = MakePolygon({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
    polygon->Tessellate();
    // The crossing splits the bow tie into two triangles of base 2 and height 1, area 1 each,
    // which share the new corner at (1, 1). Hence there are exactly two centre corners.
    EXPECT_EQ(polygon->Triangles.size(), 6u);
    EXPECT_NEAR(FilledArea(*polygon), 2.0, 1e-5);
    int centres = 0;
    for (const TPolygonVertex& corner : polygon->Triangles)
    {
        if (corner.X == 1.0f && corner.Y == 1.0f)
        {
            ++centres;
            EXPECT_NEAR(corner.R, 0.5f, 1e-6f);
            EXPECT_EQ(corner.G, 0.0f);
            EXPECT_NEAR(corner.B, 0.5f, 1e-6f);
        }
    }
    EXPECT_EQ(centres, 2);
}

TEST(Tessellate, DegenerateOutlinesGiveNoTriangles)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct TCase
    {
        const char* name;
        std::vector<TPoint> outline;
    };
    const std::vector<TCase> cases = {
        {"empty", {}},
        {"one point", {{1, 1, 1}}},
        {"two points", {{0, 0, 0}, {1, 2, 3}}},
        {"collinear", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}},
        {"collinear back and forth", {{0, 0, 0}, {3, 0, 0}, {1, 0, 0}, {2, 0, 0}, {-1, 0, 0}}},
        {"one place", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
        {"undefined coordinate", {{0, 0, 0}, {1, 0, 0}, {nan, 1, 0}, {0, 1, 0}}},
        {"all undefined", {{nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}}},
        {"infinite coordinate", {{0, 0, 0}, {inf, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
    };
    for (const TCase& c : cases)
    {
        // Texture 3 also sends the degenerate input, including NaN and infinite coordinates,
        // through the texture-coordinate step.
        const auto polygon = MakePolygon(c.outline, 3);
        polygon->Tessellate();
        // Tessellated is set even when no triangle results, and Draw recomputes only while it is
        // false.
        EXPECT_TRUE(polygon->Tessellated) << c.name;
        EXPECT_TRUE(polygon->Triangles.empty()) << c.name;

        const auto drawn = MakePolygon(c.outline);
        TRecordingTarget target;
        drawn->Draw(target);
        // With three or more vertices the polygon still reaches the target, carrying zero corners;
        // with fewer it is skipped.
        EXPECT_EQ(target.Polygons, c.outline.size() >= 3 ? 1 : 0) << c.name;
        EXPECT_EQ(target.LastCorners, 0u) << c.name;
        // Fewer than three vertices: not drawn, so not tessellated either.
        EXPECT_EQ(drawn->Tessellated, c.outline.size() >= 3) << c.name;
    }
}

TEST(Tessellate, RunsOnlyAfterTheOutlineChanged)
{
    TScene scene;
    TTolmoDrawItems& items = scene.Items;
    const auto add = [&](float x, float y, int32_t texture = 0) {
        TTolmoPathCacheItem item;
        item.Position = {x, y, 0};
        item.PenKind = pkPolygon;
        item.StartColour = kRed;
        item.EndColour = kBlue;
        item.TextureId = texture;
        scene.Add(item);
    };
    add(0, 0);
    add(2, 0);
    auto* polygon = dynamic_cast<TTODrawPolygon*>(items.Items(0));
    ASSERT_NE(polygon, nullptr);
    TRecordingTarget target;
    polygon->Draw(target);
    // Two points are not enough for a polygon, so Draw passes nothing on and leaves Tessellated
    // false.
    EXPECT_EQ(target.Polygons, 0);
    EXPECT_FALSE(polygon->Tessellated);

    add(2, 2);
    polygon->Draw(target);
    EXPECT_EQ(target.Polygons, 1);
    EXPECT_EQ(target.LastCorners, 3u);

    // Drawn again without a change: the kept triangles are reused as they are.
    polygon->Triangles.pop_back();
    polygon->Draw(target);
    EXPECT_EQ(target.LastCorners, 2u);

    add(0, 2);
    // A new point clears the flag, so the next Draw recomputes from the 2 by 2 square: two
    // triangles, area 4.
    EXPECT_FALSE(polygon->Tessellated);
    polygon->Draw(target);
    EXPECT_EQ(target.LastCorners, 6u);
    EXPECT_NEAR(FilledArea(*polygon), 4.0, 1e-5);

    // A material chosen after the polygon was drawn reaches it through a repeated point: the
    // triangles must get texture coordinates then, or the texture shows as one texel.
    add(0, 2, 7);
    EXPECT_EQ(polygon->TextureId, 7u);
    polygon->Draw(target);
    float maxU = 0, maxV = 0;
    for (const TPolygonVertex& corner : polygon->Triangles)
    {
        maxU = std::max(maxU, corner.U);
        maxV = std::max(maxV, corner.V);
    }
    // Texture coordinates scale the bounding box to 0..1, so the far corner (2, 2) reaches exactly
    // 1 in both U and V.
    EXPECT_EQ(maxU, 1.0f);
    EXPECT_EQ(maxV, 1.0f);
}

TEST(Tessellate, DrawDispatchesByItemKind)
{
    TTolmoPathCache cache;
    cache.Forward(1);
    // The first move uses the default pen and gives a line item. The later moves use the polygon
    // pen and give one polygon item.
    cache.PenKind = pkPolygon;
    cache.Forward(1);
    cache.Turn(90);
    cache.Forward(1);
    cache.Turn(90);
    cache.Forward(1);
    TRecordingTarget target;
    for (int i = 0; i < cache.DrawItems.Count(); ++i)
        static_cast<TTolmoObjectDrawItem*>(cache.DrawItems.Items(i))->Draw(target);
    EXPECT_EQ(target.Lines, 1);
    EXPECT_EQ(target.Polygons, 1);
}

TEST(TextureCoordinates, SpanTheBoundingBoxOnce)
{
    struct TCase
    {
        const char* name;
        std::vector<TPoint> outline;
        bool uFlat, vFlat, wFlat;
    };
    // U, V and W are the x, y and z positions scaled over the bounding box. An axis with no
    // extent, such as z = 5 in the XY case, gives 0 throughout. The last case shows that an extent
    // of 0.00005 along x counts as none.
    const std::vector<TCase> cases = {
        {"XY plane", {{1, 2, 5}, {4, 2, 5}, {4, 8, 5}, {1, 8, 5}}, false, false, true},
        {"YZ plane", {{3, 0, 0}, {3, 2, 0}, {3, 2, 2}, {3, 0, 2}}, true, false, false},
        {"XZ plane", {{0, -1, 0}, {5, -1, 0}, {5, -1, -5}, {0, -1, -5}}, false, true, false},
        {"thinner than 0.0001 along x", {{0, 0, 0}, {0.00005f, 1, 0}, {0, 1, 1}}, true, false, false},
    };
    for (const TCase& c : cases)
    {
        const auto polygon = MakePolygon(c.outline, 4);
        polygon->Tessellate();
        ASSERT_FALSE(polygon->Triangles.empty()) << c.name;
        // low starts at 1 and high at 0, the ends of the allowed range, so the first vertex sets
        // both.
        float low[3] = {1, 1, 1}, high[3] = {0, 0, 0};
        const auto check = [&](const TPolygonVertex& v) {
            const float coordinates[3] = {v.U, v.V, v.W};
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_GE(coordinates[i], 0.0f) << c.name;
                EXPECT_LE(coordinates[i], 1.0f) << c.name;
                low[i] = std::min(low[i], coordinates[i]);
                high[i] = std::max(high[i], coordinates[i]);
            }
        };
        // Both the outline vertices and the triangle corners must carry the texture coordinates.
        for (const TPolygonVertex& v : polygon->Vertices)
            check(v);
        for (const TPolygonVertex& v : polygon->Triangles)
            check(v);
        const bool flat[3] = {c.uFlat, c.vFlat, c.wFlat};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(low[i], 0.0f) << c.name << " " << i;
            EXPECT_EQ(high[i], flat[i] ? 0.0f : 1.0f) << c.name << " " << i;
        }
    }

    // Untextured polygons keep zero texture coordinates.
    const auto plain = MakePolygon({{1, 2, 5}, {4, 2, 5}, {4, 8, 5}});
    plain->Tessellate();
    for (const TPolygonVertex& v : plain->Vertices)
        EXPECT_EQ(v.U + v.V + v.W, 0.0f);
}

TEST(Tessellate, LargeOutline)
{
    // A 4000-sided regular polygon: the fill equals the outline's own area.
    const int sides = 4000;
    const double radius = 20;
    std::vector<TPoint> outline;
    for (int i = 0; i < sides; ++i)
    {
        const double a = 2 * std::numbers::pi * i / sides;
        outline.push_back({static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a)), 0});
    }
    // The shoelace formula runs over the float outline cast to double, so the expected area is
    // that of the points actually passed, just under 1256.64.
    double expected = 0;
    for (int i = 0; i < sides; ++i)
    {
        const TPoint& p = outline[i];
        const TPoint& q = outline[(i + 1) % sides];
        expected += 0.5 * (static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y);
    }
    const auto polygon = MakePolygon(outline);
    polygon->Tessellate();
    // A convex 4000-point outline gives 3998 triangles, or 11994 corners.
    EXPECT_EQ(polygon->Triangles.size(), static_cast<size_t>((sides - 2) * 3));
    EXPECT_NEAR(FilledArea(*polygon), expected, 1e-3);
}

} // namespace
