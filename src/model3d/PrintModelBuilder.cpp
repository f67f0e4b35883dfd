/*
 * Turns a scene's strokes and filled polygons into closed meshes in millimetres ready to print.
 * PlacementFor first picks a rotation and scale, which are then applied to each scene point used.
 * Strokes are deduplicated and linked into chains that are swept as tubes. Fills are welded so
 * that polygons sharing edges become closed solids where they can, and thick plates otherwise; all
 * paints pass through TMaterials into the model's material list. Each piece adds contact shapes
 * under the index it is about to get, and GroupPieces uses them to number groups of touching
 * pieces before the model is moved onto the bed.
 */
#include "model3d/PrintModelBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "graphics/SceneSvg.h"
#include "model3d/MeshCheck.h"
#include "model3d/PointWelder.h"
#include "model3d/Vec3.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Strokes shorter than this (in millimetres on the bed) are left out: they would make
// triangles of no size.
constexpr double kMinSegmentMm = 1e-3;
// Corners sharper than this (the cosine of the turn) end the tube and start another, as a mitre
// there would stick out far beyond the line.
constexpr double kSharpTurnCos = -0.5;

TVec3 Vec(const TTolmoVector3& p)
{
    return {p.X, p.Y, p.Z};
}

// Rotation and scale from turtle units to millimetres on the bed.
struct TPlacement
{
    TVec3 ColumnX{1, 0, 0};
    TVec3 ColumnY{0, 1, 0};
    TVec3 ColumnZ{0, 0, 1};
    double Scale = 1.0;

    // Multiplies by the matrix whose columns are ColumnX, ColumnY and ColumnZ; with the upright
    // placement's ColumnY = (0, 0, 1), a turtle point (0, 1, 0) lands at (0, 0, 1).
    TVec3 Rotate(const TVec3& p) const { return ColumnX * p.X + ColumnY * p.Y + ColumnZ * p.Z; }
    // Rotates first and scales after; moving onto the bed happens only at the end of
    // BuildPrintModel, once all meshes exist.
    TVec3 operator()(const TTolmoVector3& p) const { return Rotate(Vec(p)) * Scale; }
};

// The normal of the plane all points lie in (facing the viewer where it can), or false when
// they span a volume.
bool FindPlane(const std::vector<TVec3>& points, double tolerance, TVec3& normal)
{
    // Expects at least one point; PlacementFor calls it only after the points' box has a positive
    // extent, so p1 ends up away from p0 and d has a length to normalise.
    const TVec3 p0 = points.front();
    TVec3 p1 = p0;
    for (const TVec3& p : points)
        if ((p - p0).Length() > (p1 - p0).Length())
            p1 = p;
    const TVec3 d = (p1 - p0).Normalised();
    // p2 becomes the point farthest from the line through p0 along d, and that distance, farthest,
    // decides between a line and a plane.
    TVec3 p2 = p0;
    double farthest = 0.0;
    for (const TVec3& p : points)
    {
        const TVec3 q = p - p0;
        const double off = (q - d * q.Dot(d)).Length();
        if (off > farthest)
        {
            farthest = off;
            p2 = p;
        }
    }
    // Of three unit axes, at least one makes |cos| ≤ 0.58 with d, so the loop below returns.
    // Example: a line along x takes z and gets normal (0, 0, 1); a line along z skips z and gets
    // (0, 1, 0).
    if (farthest <= tolerance)
    {
        // A straight line: lay it in the plane that faces the viewer most.
        for (const TVec3& a : {TVec3{0, 0, 1}, TVec3{0, 1, 0}, TVec3{1, 0, 0}})
            if (std::abs(a.Dot(d)) < 0.9)
            {
                normal = (a - d * a.Dot(d)).Normalised();
                return true;
            }
    }
    // Any point farther than tolerance from the plane through p0 means the points span a volume.
    normal = d.Cross(p2 - p0).Normalised();
    for (const TVec3& p : points)
        if (std::abs((p - p0).Dot(normal)) > tolerance)
            return false;
    // The sign is set by the first of z, y, x that is clearly non-zero, which is made positive, so
    // the result does not depend on which point came first.
    constexpr double kFlat = 1e-9;
    if (normal.Z < -kFlat || (std::abs(normal.Z) <= kFlat && (normal.Y < -kFlat || (std::abs(normal.Y) <= kFlat && normal.X < 0))))
        normal = -normal;
    return true;
}

// Points come from strokes of non-zero length and from outlines of fills that have triangles; flat
// is left unwritten whenever empty is set.
TPlacement PlacementFor(const TPrintScene& scene, const TPrintOptions& options, bool& flat, bool& empty)
{
    std::vector<TVec3> points;
    for (const auto& s : scene.Strokes)
        if (!(s.Start == s.End))
        {
            points.push_back(Vec(s.Start));
            points.push_back(Vec(s.End));
        }
    for (const auto& f : scene.Fills)
        if (!f.Triangles.empty())
            for (const auto& p : f.Outline)
                points.push_back(Vec(p));
    TPlacement placement;
    empty = points.empty();
    if (empty)
        return placement;
    TVec3 lo = points.front();
    TVec3 hi = lo;
    for (const TVec3& p : points)
    {
        lo = {std::min(lo.X, p.X), std::min(lo.Y, p.Y), std::min(lo.Z, p.Z)};
        hi = {std::max(hi.X, p.X), std::max(hi.Y, p.Y), std::max(hi.Z, p.Z)};
    }
    const double extent = std::max({hi.X - lo.X, hi.Y - lo.Y, hi.Z - lo.Z});
    // A zero, NaN or infinite extent counts as empty, as there is nothing to scale.
    if (!(extent > 0.0) || !std::isfinite(extent))
    {
        empty = true;
        return placement;
    }
    TVec3 normal;
    // The plane tolerance is a ten-thousandth of the extent: a drawing 200 units across may stray
    // 0.02 units from its plane and still be laid flat.
    flat = options.LayFlat && FindPlane(points, extent * 1e-4, normal);
    if (flat)
    {
        const TVec3 up{0, 0, 1};
        // With normal and up both of unit length, s and c are the sine and cosine of the angle
        // between them, and axis is the direction to turn about.
        const TVec3 axis = normal.Cross(up);
        const double s = axis.Length();
        const double c = normal.Dot(up);
        if (s < 1e-12)
        {
            // The normal is already along ±z; a downward one is handled by a half turn about x,
            // which negates y and z and keeps the winding.
            if (c < 0)
                placement.ColumnY = {0, -1, 0}, placement.ColumnZ = {0, 0, -1};
        }
        else
        {
            const TVec3 a = axis * (1.0 / s);
            // Each column is a unit axis passed through Rotated about a, with c and s as the
            // angle's cosine and sine.
            placement.ColumnX = Rotated({1, 0, 0}, a, c, s);
            placement.ColumnY = Rotated({0, 1, 0}, a, c, s);
            placement.ColumnZ = Rotated({0, 0, 1}, a, c, s);
        }
    }
    else
    {
        // The scene's up (y) becomes the printer's up (z); the viewer's side becomes the front.
        placement.ColumnY = {0, 0, 1};
        // Together with ColumnY, this maps (x, y, z) to (x, −z, y), a quarter turn with
        // determinant 1, so the triangle winding is kept.
        placement.ColumnZ = {0, -1, 0};
    }
    // The box is measured again after the rotation, because a turn changes the axis-aligned sides;
    // the longest of them is scaled to options.SizeMm.
    TVec3 rlo = placement.Rotate(points.front());
    TVec3 rhi = rlo;
    for (const TVec3& p : points)
    {
        const TVec3 r = placement.Rotate(p);
        rlo = {std::min(rlo.X, r.X), std::min(rlo.Y, r.Y), std::min(rlo.Z, r.Z)};
        rhi = {std::max(rhi.X, r.X), std::max(rhi.Y, r.Y), std::max(rhi.Z, r.Z)};
    }
    const double longest = std::max({rhi.X - rlo.X, rhi.Y - rlo.Y, rhi.Z - rlo.Z});
    // Example: a longest rotated side of 50 units with SizeMm 100 gives Scale 2.
    placement.Scale = options.SizeMm / longest;
    return placement;
}

// The model's colours, one entry per distinct paint.
class TMaterials
{
public:
    // Keeps a reference to the model's list, which must outlive it; the index map matches that
    // list only while every addition goes through Of.
    explicit TMaterials(std::vector<TPrintMaterial>& list) : List(list) {}

    uint16_t Of(const TTolmoColour& colour, uint32_t textureId)
    {
        auto byte = [](float v) { return static_cast<uint64_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
        // R, G and B are rounded to bytes in the top three bytes and the texture id fills the low
        // 32 bits, so paints that are equal after rounding share one entry. Example: (1.0, 0.5, 0)
        // gives 255, 128, 0, and texture 7 makes the key 0xFF80000000000007.
        const uint64_t key = byte(colour.R) << 56 | byte(colour.G) << 48 | byte(colour.B) << 40 | textureId;
        const auto found = Index.find(key);
        if (found != Index.end())
            return found->second;
        // From 65535 entries on, an unseen paint gets the last entry and nothing is stored, so
        // indices fit the meshes' uint16_t materials.
        if (List.size() >= std::numeric_limits<uint16_t>::max())
            return static_cast<uint16_t>(List.size() - 1);
        const auto index = static_cast<uint16_t>(List.size());
        List.push_back({colour, textureId});
        Index.emplace(key, index);
        return index;
    }

private:
    std::vector<TPrintMaterial>& List;
    std::unordered_map<uint64_t, uint16_t> Index;
};

// What decides whether pieces touch: the axis of a tube with its radius, or a triangle of a plate
// or solid with half its thickness.
struct TContactShape
{
    // Index into model.Pieces of the piece this shape belongs to.
    uint32_t Piece = 0;
    // When false, A–B is a tube's axis segment and C is unused; when true, A, B, C is a triangle.
    bool Triangle = false;
    TVec3 A;
    TVec3 B;
    TVec3 C;
    // Added to the other shape's radius before the sum is compared with their distance: the tube
    // radius, half the plate thickness, or 0 for a solid's surface.
    double Radius = 0.0;
};

// Strokes that continue one another, in order, with a material per segment.
struct TChain
{
    // An open chain has one material per gap between neighbouring points; a closed one also has
    // one for the segment back to the first point.
    std::vector<TVec3> Points;
    std::vector<uint16_t> SegmentMaterial;
    // Set when the last point met the first and was dropped.
    bool Closed = false;
    // Pushes that end of the tube out by its radius, so tubes meeting at a sharp corner overlap
    // there.
    bool ExtendStart = false;
    bool ExtendEnd = false;
    // Starts at the sharp corner where the chain before it ends.
    bool FollowsPrevious = false;
};

// Returns a unit vector at right angles to the unit direction d, built from z unless d lies within
// about 26° of z, and from x in that case.
TVec3 Perpendicular(const TVec3& d)
{
    const TVec3 a = std::abs(d.Z) < 0.9 ? TVec3{0, 0, 1} : TVec3{1, 0, 0};
    return (a - d * a.Dot(d)).Normalised();
}

// The frame vector u carried from direction a to direction b without twisting.
TVec3 Transport(const TVec3& u, const TVec3& a, const TVec3& b)
{
    // Turns u by the smallest rotation that takes a to b; for parallel or opposite directions, s
    // is near zero and u comes back unchanged.
    TVec3 axis = a.Cross(b);
    const double s = axis.Length();
    if (s < 1e-12)
        return u;
    return Rotated(u, axis * (1.0 / s), a.Dot(b), s);
}

void AddPoint(TPrintMesh& mesh, const TVec3& p)
{
    mesh.Vertices.push_back({static_cast<float>(p.X), static_cast<float>(p.Y), static_cast<float>(p.Z)});
}

void AddTriangle(TPrintMesh& mesh, uint32_t a, uint32_t b, uint32_t c, uint16_t material)
{
    // Triangles and TriangleMaterial grow together, so a triangle's index also finds its material.
    mesh.Triangles.push_back({a, b, c});
    mesh.TriangleMaterial.push_back(material);
}

TPrintMesh TubeMesh(const TChain& chain, double radius, int sides, const std::vector<double>& cosines,
                    const std::vector<double>& sines)
{
    const auto& P = chain.Points;
    const size_t m = P.size();
    // An open chain needs at least two points and has m − 1 segments; a closed one has m segments,
    // the last running from P[m−1] back to P[0].
    const size_t n = chain.Closed ? m : m - 1;
    std::vector<TVec3> d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = (P[(i + 1) % m] - P[i]).Normalised();
    // One frame vector per segment: the first can be any perpendicular, and each next one is
    // carried over by Transport so the tube does not twist along its length.
    std::vector<TVec3> u(n);
    u[0] = Perpendicular(d[0]);
    for (size_t i = 1; i < n; ++i)
        u[i] = Transport(u[i - 1], d[i - 1], d[i]);
    if (chain.Closed)
    {
        // A closed path may come back twisted; spread the twist over its segments.
        const TVec3 back = Transport(u[n - 1], d[n - 1], d[0]);
        // phi is the signed angle, about d[0], from u[0] to the frame carried once around the
        // loop.
        const double phi = std::atan2(u[0].Cross(back).Dot(d[0]), u[0].Dot(back));
        for (size_t i = 1; i < n; ++i)
        {
            // Segment i is turned back by phi·i/n. With phi 0.3 rad and n 10, segment 5 turns by
            // −0.15 rad, and only phi/n of twist is left at the closing joint.
            const double a = -phi * static_cast<double>(i) / static_cast<double>(n);
            u[i] = Rotated(u[i], d[i], std::cos(a), std::sin(a));
            // Removes any part along d[i] and renormalises, so the frame stays perpendicular to
            // its segment.
            u[i] = (u[i] - d[i] * u[i].Dot(d[i])).Normalised();
        }
    }
    // One ring of sides vertices per point, so ring i starts at vertex i·sides.
    const size_t rings = chain.Closed ? n : n + 1;
    TPrintMesh mesh;
    mesh.Vertices.reserve(rings * sides);
    // Lays the circle in the plane across dIn, then slides each vertex along dIn onto the plane
    // through centre with normal mitre; for end rings mitre equals dIn, o·mitre is 0, and the
    // circle stays as it is.
    auto ring = [&](const TVec3& centre, const TVec3& dIn, const TVec3& frame, const TVec3& mitre) {
        const TVec3 v = dIn.Cross(frame);
        // along is the cosine between dIn and the bisector; turns sharper than 120° are split into
        // separate chains, so it stays at least 0.5, and it is about 0.71 at a right angle.
        const double along = dIn.Dot(mitre);
        for (int j = 0; j < sides; ++j)
        {
            const TVec3 o = (frame * cosines[j] + v * sines[j]) * radius;
            AddPoint(mesh, centre + o - dIn * (o.Dot(mitre) / along));
        }
    };
    const double extension = radius;
    for (size_t i = 0; i < rings; ++i)
    {
        if (!chain.Closed && i == 0)
            ring(P[0] - d[0] * (chain.ExtendStart ? extension : 0.0), d[0], u[0], d[0]);
        else if (!chain.Closed && i == n)
            ring(P[n] + d[n - 1] * (chain.ExtendEnd ? extension : 0.0), d[n - 1], u[n - 1], d[n - 1]);
        else
        {
            // Inner rings, and every ring of a closed chain, sit between incoming segment in and
            // outgoing segment i; for closed ring 0, in is n − 1.
            const size_t in = (i + n - 1) % n;
            ring(P[i], d[in], u[in], (d[in] + d[i]).Normalised());
        }
    }
    // Two triangles per side per segment, plus two caps of sides − 2 triangles each: 8 sides and
    // three open segments give 48 + 12 = 60.
    mesh.Triangles.reserve(n * sides * 2 + (chain.Closed ? 0 : 2 * (sides - 2)));
    mesh.TriangleMaterial.reserve(mesh.Triangles.capacity());
    const auto k = static_cast<uint32_t>(sides);
    for (size_t i = 0; i < n; ++i)
    {
        const auto a = static_cast<uint32_t>(i * k);
        // In a closed chain the last segment wraps round to ring 0.
        const auto b = static_cast<uint32_t>(((i + 1) % rings) * k);
        const uint16_t material = chain.SegmentMaterial[i];
        for (uint32_t j = 0; j < k; ++j)
        {
            const uint32_t j1 = (j + 1) % k;
            // The quad between rings at sides j and j1 is split along the diagonal from a + j to b
            // + j1.
            AddTriangle(mesh, a + j, a + j1, b + j1, material);
            AddTriangle(mesh, a + j, b + j1, b + j, material);
        }
    }
    if (!chain.Closed)
    {
        const auto last = static_cast<uint32_t>(n * k);
        // The start cap fans out from vertex 0 in the reverse order of the end cap's fan, since
        // the two close the tube from opposite ends.
        for (uint32_t j = 1; j + 1 < k; ++j)
            AddTriangle(mesh, 0, j + 1, j, chain.SegmentMaterial.front());
        for (uint32_t j = 1; j + 1 < k; ++j)
            AddTriangle(mesh, last, last + j, last + j + 1, chain.SegmentMaterial.back());
    }
    return mesh;
}

// A fill's triangles on the bed, its corners welded.
struct TFlatTriangles
{
    // Uv is filled alongside Points, one entry per point.
    std::vector<TVec3> Points;
    std::vector<std::array<float, 2>> Uv;
    std::vector<std::array<uint32_t, 3>> Triangles;
};

double Area2(const TVec3& a, const TVec3& b, const TVec3& c)
{
    // Twice the triangle's area: the length of its edges' cross product.
    return (b - a).Cross(c - a).Length();
}

// A plate: the fill's triangles moved half the thickness up and down along its normal, joined
// by walls along its border.
bool PlateMesh(const TFlatTriangles& flat, const TVec3& normal, double thickness, uint16_t material, bool textured,
               TPrintMesh& mesh)
{
    // Counts the triangles on each undirected edge; an edge with more than two cannot be closed by
    // walls, and the plate is refused before anything is added to mesh.
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (const auto& t : flat.Triangles)
        for (int i = 0; i < 3; ++i)
            ++edges[{std::min(t[i], t[(i + 1) % 3]), std::max(t[i], t[(i + 1) % 3])}];
    for (const auto& [edge, count] : edges)
        if (count > 2)
            return false;
    const auto count = static_cast<uint32_t>(flat.Points.size());
    // The top copy takes indices 0 to count − 1 at +half along normal, and the bottom copy takes
    // count to 2·count − 1 at −half.
    const TVec3 half = normal * (thickness / 2.0);
    for (const TVec3& p : flat.Points)
        AddPoint(mesh, p + half);
    for (const TVec3& p : flat.Points)
        AddPoint(mesh, p - half);
    if (textured)
    {
        // Both layers reuse the same texture coordinates; mesh is expected to start empty, because
        // Uv is assigned while the vertices are appended.
        mesh.Uv = flat.Uv;
        mesh.Uv.insert(mesh.Uv.end(), flat.Uv.begin(), flat.Uv.end());
    }
    for (const auto& t : flat.Triangles)
    {
        AddTriangle(mesh, t[0], t[1], t[2], material);
        // The bottom triangle runs backwards, so once the caller has turned the triangles towards
        // normal, the bottom faces the other way.
        AddTriangle(mesh, t[0] + count, t[2] + count, t[1] + count, material);
    }
    for (const auto& t : flat.Triangles)
        for (int i = 0; i < 3; ++i)
        {
            const uint32_t a = t[i];
            const uint32_t b = t[(i + 1) % 3];
            // Only edges used once lie on the border; each gets a wall of two triangles that joins
            // the top edge a–b to its copy below.
            if (edges[{std::min(a, b), std::max(a, b)}] != 1)
                continue;
            AddTriangle(mesh, a, a + count, b + count, material);
            AddTriangle(mesh, a, b + count, b, material);
        }
    return true;
}

// The fill's normal by Newell's rule over its outline, or of its largest triangle.
TVec3 FillNormal(const std::vector<TVec3>& outline, const TFlatTriangles& flat)
{
    // Newell's sum over the outline's edges gives a vector that follows the outline's winding and
    // whose length is twice the enclosed area.
    TVec3 n;
    for (size_t i = 0; i < outline.size(); ++i)
    {
        const TVec3& a = outline[i];
        const TVec3& b = outline[(i + 1) % outline.size()];
        n = n + TVec3{(a.Y - b.Y) * (a.Z + b.Z), (a.Z - b.Z) * (a.X + b.X), (a.X - b.X) * (a.Y + b.Y)};
    }
    // Loops that wind opposite ways can cancel to nearly nothing; then the normal of the largest
    // triangle is used instead.
    if (n.Length() > 1e-9)
        return n.Normalised();
    double best = 0.0;
    for (const auto& t : flat.Triangles)
    {
        const TVec3 c = (flat.Points[t[1]] - flat.Points[t[0]]).Cross(flat.Points[t[2]] - flat.Points[t[0]]);
        if (c.Length() > best)
        {
            best = c.Length();
            n = c.Normalised();
        }
    }
    return n;
}

// Turns every triangle of a closed surface the way of its neighbours, then all of them outwards;
// false when the surface cannot be oriented or encloses nothing.
bool OrientSolid(TPrintMesh& mesh)
{
    // Maps each undirected edge to the triangles that use it; a closed surface needs exactly two
    // per edge.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> edgeTriangles;
    for (uint32_t t = 0; t < mesh.Triangles.size(); ++t)
        for (int i = 0; i < 3; ++i)
        {
            const uint32_t a = mesh.Triangles[t][i];
            const uint32_t b = mesh.Triangles[t][(i + 1) % 3];
            edgeTriangles[{std::min(a, b), std::max(a, b)}].push_back(t);
        }
    for (const auto& [edge, list] : edgeTriangles)
        if (list.size() != 2)
            return false;
    // Tells whether triangle t walks its edge from a to b; two neighbours agree when they walk
    // their shared edge in opposite directions.
    auto runs = [&](uint32_t t, uint32_t a, uint32_t b) {
        const auto& tri = mesh.Triangles[t];
        for (int i = 0; i < 3; ++i)
            if (tri[i] == a && tri[(i + 1) % 3] == b)
                return true;
        return false;
    };
    std::vector<int> state(mesh.Triangles.size(), 0);
    // A depth-first walk from each unvisited triangle flips the neighbours that run a shared edge
    // the same way. Meeting an already placed neighbour that disagrees means the surface cannot be
    // oriented, as on a Möbius strip; by then some triangles may already have been reordered.
    for (uint32_t seed = 0; seed < mesh.Triangles.size(); ++seed)
    {
        if (state[seed])
            continue;
        state[seed] = 1;
        std::vector<uint32_t> stack{seed};
        while (!stack.empty())
        {
            const uint32_t t = stack.back();
            stack.pop_back();
            for (int i = 0; i < 3; ++i)
            {
                const uint32_t a = mesh.Triangles[t][i];
                const uint32_t b = mesh.Triangles[t][(i + 1) % 3];
                const auto& list = edgeTriangles[{std::min(a, b), std::max(a, b)}];
                const uint32_t other = list[0] == t ? list[1] : list[0];
                const bool same = runs(other, a, b);
                if (state[other])
                {
                    if (same)
                        return false;
                    continue;
                }
                // Swapping the last two corners reverses the triangle's direction.
                if (same)
                    std::swap(mesh.Triangles[other][1], mesh.Triangles[other][2]);
                state[other] = 1;
                stack.push_back(other);
            }
        }
    }
    // A negative Volume from CheckMesh reverses every triangle; a magnitude of 1e-6 or less fails
    // as enclosing nothing.
    const double volume = CheckMesh(mesh).Volume;
    if (volume < 0.0)
        for (auto& t : mesh.Triangles)
            std::swap(t[1], t[2]);
    return std::abs(volume) > 1e-6;
}

class TUnionFind
{
public:
    // Each element starts as its own root.
    explicit TUnionFind(size_t n) : Parent(n) { std::iota(Parent.begin(), Parent.end(), 0u); }
    uint32_t Find(uint32_t x)
    {
        // Path halving: each element visited is pointed at its grandparent, which shortens later
        // searches.
        while (Parent[x] != x)
            x = Parent[x] = Parent[Parent[x]];
        return x;
    }
    // Hangs a's root under b's root; when both are already together, the set is left unchanged.
    void Join(uint32_t a, uint32_t b) { Parent[Find(a)] = Find(b); }

private:
    std::vector<uint32_t> Parent;
};

double ShapeDistance(const TContactShape& p, const TContactShape& q)
{
    // Two tubes compare their axis segments, and a tube and a triangle compare the axis with the
    // triangle; two triangles take the smallest distance from each triangle's three edges to the
    // other triangle.
    if (!p.Triangle && !q.Triangle)
        return SegmentDistance(p.A, p.B, q.A, q.B);
    if (!p.Triangle)
        return SegmentTriangleDistance(p.A, p.B, q.A, q.B, q.C);
    if (!q.Triangle)
        return SegmentTriangleDistance(q.A, q.B, p.A, p.B, p.C);
    return std::min({SegmentTriangleDistance(p.A, p.B, q.A, q.B, q.C), SegmentTriangleDistance(p.B, p.C, q.A, q.B, q.C),
                     SegmentTriangleDistance(p.C, p.A, q.A, q.B, q.C), SegmentTriangleDistance(q.A, q.B, p.A, p.B, p.C),
                     SegmentTriangleDistance(q.B, q.C, p.A, p.B, p.C), SegmentTriangleDistance(q.C, q.A, p.A, p.B, p.C)});
}

// Joins pieces whose shapes come closer than their thicknesses. Shapes are sorted into the cells
// of a grid they reach; within a cell only shapes of pieces not yet joined are compared.
uint32_t GroupPieces(std::vector<TPrintPiece>& pieces, const std::vector<TContactShape>& shapes, double cell,
                     const std::vector<std::pair<uint32_t, uint32_t>>& joined)
{
    // Pairs listed in joined are united before any measuring.
    TUnionFind groups(pieces.size());
    for (const auto& [a, b] : joined)
        groups.Join(a, b);
    // Boxes around the shapes with their thickness, to pass over far pairs cheaply.
    std::vector<std::array<double, 6>> boxes(shapes.size());
    for (size_t s = 0; s < shapes.size(); ++s)
    {
        const auto& shape = shapes[s];
        // A tube shape has no C, so its box uses B in C's place.
        const TVec3& c = shape.Triangle ? shape.C : shape.B;
        const double r = shape.Radius + 1e-6;
        boxes[s] = {std::min({shape.A.X, shape.B.X, c.X}) - r, std::min({shape.A.Y, shape.B.Y, c.Y}) - r,
                    std::min({shape.A.Z, shape.B.Z, c.Z}) - r, std::max({shape.A.X, shape.B.X, c.X}) + r,
                    std::max({shape.A.Y, shape.B.Y, c.Y}) + r, std::max({shape.A.Z, shape.B.Z, c.Z}) + r};
    }
    auto apart = [&boxes](uint32_t p, uint32_t q) {
        const auto& a = boxes[p];
        const auto& b = boxes[q];
        // Boxes that miss each other on any one axis cannot touch.
        return a[3] < b[0] || b[3] < a[0] || a[4] < b[1] || b[4] < a[1] || a[5] < b[2] || b[5] < a[2];
    };
    // origin is the minimum over all shape corners less their radius, so lo − r is never below it
    // and indices start at 0.
    TVec3 origin{1e300, 1e300, 1e300};
    for (const auto& shape : shapes)
        for (const TVec3* p : {&shape.A, &shape.B, &shape.C})
            if (shape.Triangle || p != &shape.C)
                origin = {std::min(origin.X, p->X - shape.Radius), std::min(origin.Y, p->Y - shape.Radius),
                          std::min(origin.Z, p->Z - shape.Radius)};
    // Cell coordinates counted from the lowest corner, 21 bits each.
    std::vector<std::pair<uint64_t, uint32_t>> entries;
    entries.reserve(shapes.size() * 8);
    for (uint32_t s = 0; s < shapes.size(); ++s)
    {
        const auto& shape = shapes[s];
        TVec3 lo{std::min(shape.A.X, shape.B.X), std::min(shape.A.Y, shape.B.Y), std::min(shape.A.Z, shape.B.Z)};
        TVec3 hi{std::max(shape.A.X, shape.B.X), std::max(shape.A.Y, shape.B.Y), std::max(shape.A.Z, shape.B.Z)};
        if (shape.Triangle)
        {
            lo = {std::min(lo.X, shape.C.X), std::min(lo.Y, shape.C.Y), std::min(lo.Z, shape.C.Z)};
            hi = {std::max(hi.X, shape.C.X), std::max(hi.Y, shape.C.Y), std::max(hi.Z, shape.C.Z)};
        }
        auto index = [&](double v, double from) {
            // Clamping to the top index keeps order, so shapes whose widened boxes overlap still
            // share at least one cell.
            return static_cast<uint64_t>(std::clamp((v - from) / cell, 0.0, double((1 << 21) - 1)));
        };
        const double r = shape.Radius;
        // The shape is listed in every cell its radius-widened box reaches. Example: with origin.X
        // 0 and 5 mm cells, a segment from x 2 to 10 with radius 1 spans x 1 to 11 and lands in x
        // cells 0, 1 and 2.
        for (uint64_t x = index(lo.X - r, origin.X); x <= index(hi.X + r, origin.X); ++x)
            for (uint64_t y = index(lo.Y - r, origin.Y); y <= index(hi.Y + r, origin.Y); ++y)
                for (uint64_t z = index(lo.Z - r, origin.Z); z <= index(hi.Z + r, origin.Z); ++z)
                    entries.push_back({x << 42 | y << 21 | z, s});
    }
    // Sorting brings each cell's entries together, so each cell is handled as one run.
    std::sort(entries.begin(), entries.end());
    std::vector<std::pair<uint32_t, uint32_t>> byPiece;
    for (size_t i = 0; i < entries.size();)
    {
        size_t j = i;
        byPiece.clear();
        while (j < entries.size() && entries[j].first == entries[i].first)
        {
            // Within a cell, shapes are keyed by their piece's group root, so sorting gathers each
            // group's shapes.
            byPiece.push_back({groups.Find(shapes[entries[j].second].Piece), entries[j].second});
            ++j;
        }
        i = j;
        std::sort(byPiece.begin(), byPiece.end());
        // A cell that holds only one group has nothing to join.
        if (byPiece.front().first == byPiece.back().first)
            continue;
        // Runs of one group each; every pair of runs is compared until they touch.
        for (size_t a = 0; a < byPiece.size();)
        {
            size_t aEnd = a;
            while (aEnd < byPiece.size() && byPiece[aEnd].first == byPiece[a].first)
                ++aEnd;
            for (size_t b = aEnd; b < byPiece.size();)
            {
                size_t bEnd = b;
                while (bEnd < byPiece.size() && byPiece[bEnd].first == byPiece[b].first)
                    ++bEnd;
                // Roots may have merged since byPiece was built in this cell, so Find is asked
                // again.
                if (groups.Find(byPiece[a].first) != groups.Find(byPiece[b].first))
                {
                    bool touching = false;
                    for (size_t p = a; p < aEnd && !touching; ++p)
                        for (size_t q = b; q < bEnd && !touching; ++q)
                        {
                            if (apart(byPiece[p].second, byPiece[q].second))
                                continue;
                            const auto& sp = shapes[byPiece[p].second];
                            const auto& sq = shapes[byPiece[q].second];
                            // Shapes touch when the gap between them is at most their two radii
                            // plus 1e-6 mm.
                            touching = ShapeDistance(sp, sq) <= sp.Radius + sq.Radius + 1e-6;
                        }
                    if (touching)
                        groups.Join(byPiece[a].first, byPiece[b].first);
                }
                b = bEnd;
            }
            a = aEnd;
        }
    }
    std::unordered_map<uint32_t, uint32_t> numbers;
    for (uint32_t i = 0; i < pieces.size(); ++i)
    {
        const uint32_t root = groups.Find(i);
        // Groups are numbered 0, 1, 2… in the order their first piece appears, and the count of
        // numbers is the group count.
        const auto [it, added] = numbers.emplace(root, static_cast<uint32_t>(numbers.size()));
        pieces[i].Group = it->second;
    }
    return static_cast<uint32_t>(numbers.size());
}

} // namespace

TPrintModel BuildPrintModel(const TPrintScene& scene, const TPrintOptions& options)
{
    TPrintModel model;
    bool empty = false;
    // PlacementFor also sets model.LaidFlat; an empty scene returns a model with no pieces.
    const TPlacement place = PlacementFor(scene, options, model.LaidFlat, empty);
    if (empty)
        return model;
    // Stroke and fill paints alike go through this one map, so equal paints share an index across
    // pieces.
    TMaterials materials(model.Materials);
    const double radius = options.LineMm / 2.0;
    // Fewer than three sides could not enclose a tube.
    const int sides = std::max(3, options.TubeSides);
    std::vector<double> cosines(sides);
    std::vector<double> sines(sides);
    for (int j = 0; j < sides; ++j)
    {
        // Half a step off the frame, so that a flat drawing's tubes rest on a face, not an edge.
        const double a = 2.0 * kPi * (j + 0.5) / sides;
        cosines[j] = std::cos(a);
        sines[j] = std::sin(a);
    }
    std::vector<TContactShape> shapes;
    // Pieces known to touch: a tube that goes on from the sharp corner where another ended.
    std::vector<std::pair<uint32_t, uint32_t>> touching;

    // Strokes: chains of continuing strokes, each stroke drawn twice kept once.
    std::vector<TChain> chains;
    // Endpoints are rounded to a grid of SizeMm·1e-5 to recognise a stroke drawn again; with
    // SizeMm 100 the grid is 0.001 mm.
    const double grid = options.SizeMm * 1e-5;
    struct TPairHash
    {
        size_t operator()(const std::array<int64_t, 6>& k) const
        {
            size_t h = 0;
            for (int64_t v : k)
                h = h * 1000003u ^ static_cast<size_t>(v);
            return h;
        }
    };
    std::unordered_set<std::array<int64_t, 6>, TPairHash> seen;
    seen.reserve(scene.Strokes.size());
    bool continuing = false;
    for (const auto& stroke : scene.Strokes)
    {
        const TVec3 a = place(stroke.Start);
        const TVec3 b = place(stroke.End);
        // Strokes too short to draw are skipped without clearing continuing, so the next stroke
        // may still extend the chain.
        if ((b - a).Length() < kMinSegmentMm)
            continue;
        std::array<int64_t, 3> ka{std::llround(a.X / grid), std::llround(a.Y / grid), std::llround(a.Z / grid)};
        std::array<int64_t, 3> kb{std::llround(b.X / grid), std::llround(b.Y / grid), std::llround(b.Z / grid)};
        // Ordering the two ends gives a stroke and the same stroke drawn backwards the same key.
        if (kb < ka)
            std::swap(ka, kb);
        // A repeated stroke is dropped and clears continuing, so the next stroke starts a new
        // chain.
        if (!seen.insert({ka[0], ka[1], ka[2], kb[0], kb[1], kb[2]}).second)
        {
            continuing = false;
            continue;
        }
        // Each segment is painted with its stroke's start colour.
        const uint16_t material = materials.Of(stroke.StartColour, 0);
        // A stroke continues the last chain when it starts within kMinSegmentMm of that chain's
        // end; only b is appended, and a is taken as equal to the old end.
        if (continuing && (a - chains.back().Points.back()).Length() < kMinSegmentMm)
        {
            TChain& chain = chains.back();
            const TVec3 last = chain.Points.back();
            const TVec3 before = chain.Points[chain.Points.size() - 2];
            // Turns of up to 120° (cosine ≥ −0.5) stay in the chain; a right angle, for example,
            // has cosine 0.
            if ((last - before).Normalised().Dot((b - last).Normalised()) >= kSharpTurnCos)
            {
                chain.Points.push_back(b);
                chain.SegmentMaterial.push_back(material);
                continue;
            }
            // A sharper turn ends this chain, extended past the corner, and starts a new one that
            // is extended back over it and marked FollowsPrevious; continuing stays set.
            chain.ExtendEnd = true;
            chains.push_back({{a, b}, {material}, false, true, false, true});
            continue;
        }
        chains.push_back({{a, b}, {material}, false, false, false});
        continuing = true;
    }
    for (TChain& chain : chains)
    {
        auto& P = chain.Points;
        // A chain closes only with at least four points, no sharp-corner ends, and its last point
        // within kMinSegmentMm of the first.
        if (P.size() < 4 || chain.ExtendStart || chain.ExtendEnd || (P.back() - P.front()).Length() >= kMinSegmentMm)
            continue;
        const TVec3 dLast = (P[P.size() - 1] - P[P.size() - 2]).Normalised();
        const TVec3 dFirst = (P[1] - P[0]).Normalised();
        // If the joint where the ends meet is sharper than 120°, both ends are extended instead,
        // as at any other sharp corner.
        if (dLast.Dot(dFirst) < kSharpTurnCos)
        {
            chain.ExtendStart = chain.ExtendEnd = true;
            continue;
        }
        // The end point that repeats the first is dropped; a square drawn as four strokes keeps
        // four points and four segments.
        P.pop_back();
        chain.Closed = true;
    }
    for (const TChain& chain : chains)
    {
        TPrintPiece piece;
        piece.Kind = TPrintPieceKind::Tube;
        piece.ThicknessMm = static_cast<float>(options.LineMm);
        piece.Mesh = TubeMesh(chain, radius, sides, cosines, sines);
        const auto index = static_cast<uint32_t>(model.Pieces.size());
        // Pieces are added in chain order and tubes come first, so the chain before this one is
        // piece index − 1.
        if (chain.FollowsPrevious && index > 0)
            touching.push_back({index - 1, index});
        const size_t n = chain.Closed ? chain.Points.size() : chain.Points.size() - 1;
        // One contact shape per segment, the closing one included, with the tube radius.
        for (size_t i = 0; i < n; ++i)
            shapes.push_back({index, false, chain.Points[i], chain.Points[(i + 1) % chain.Points.size()], {}, radius});
        model.Pieces.push_back(std::move(piece));
    }

    // Fills: welded outlines show which polygons share their edges.
    const double weld = std::max(options.SizeMm * 1e-5, 1e-4);
    // One welder serves all fills, so a corner shared by several polygons gets one index and their
    // shared edges can be matched; with SizeMm 100 the weld distance is 0.001 mm.
    TPointWelder welder(weld);
    struct TFillInfo
    {
        std::vector<uint32_t> Corners;
        std::vector<TVec3> Outline;
        uint16_t Material = 0;
        bool Textured = false;
    };
    std::vector<TFillInfo> fills;
    std::set<std::vector<uint32_t>> seenOutlines;
    std::vector<const TPrintFill*> sources;
    for (const auto& fill : scene.Fills)
    {
        // Triangles lists corners three at a time, so fewer than three means there is no whole
        // triangle.
        if (fill.Triangles.size() < 3)
            continue;
        TFillInfo info;
        for (const auto& p : fill.Outline)
        {
            const TVec3 q = place(p);
            const uint32_t corner = welder.Add(q);
            // Consecutive outline points that weld together count once.
            if (info.Corners.empty() || info.Corners.back() != corner)
            {
                info.Corners.push_back(corner);
                info.Outline.push_back(q);
            }
        }
        // Drops closing points that repeat the first corner.
        while (info.Corners.size() > 1 && info.Corners.back() == info.Corners.front())
        {
            info.Corners.pop_back();
            info.Outline.pop_back();
        }
        if (info.Corners.size() < 3)
            continue;
        // The key is the sorted corner set, so the same polygon drawn again from another start or
        // in reverse is kept once.
        std::vector<uint32_t> key = info.Corners;
        std::sort(key.begin(), key.end());
        if (!seenOutlines.insert(key).second)
            continue;
        // A texture id counts only if the scene holds its picture; the picture's mean colour then
        // becomes the paint, and the picture is shared into model.Textures.
        const bool textured = fill.TextureId != 0 && scene.Textures.count(fill.TextureId) != 0;
        TTolmoColour colour = fill.Colour;
        if (textured)
            colour = AverageColour(*scene.Textures.at(fill.TextureId));
        if (textured)
            model.Textures.emplace(fill.TextureId, scene.Textures.at(fill.TextureId));
        info.Material = materials.Of(colour, textured ? fill.TextureId : 0);
        info.Textured = textured;
        fills.push_back(std::move(info));
        sources.push_back(&fill);
    }
    // Polygons joined by shared edges, and how often each edge is shared.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> edgeFills;
    for (uint32_t f = 0; f < fills.size(); ++f)
    {
        const auto& c = fills[f].Corners;
        for (size_t i = 0; i < c.size(); ++i)
            edgeFills[{std::min(c[i], c[(i + 1) % c.size()]), std::max(c[i], c[(i + 1) % c.size()])}].push_back(f);
    }
    TUnionFind joined(fills.size());
    for (const auto& [edge, list] : edgeFills)
        for (size_t i = 1; i < list.size(); ++i)
            joined.Join(list[0], list[i]);
    std::map<uint32_t, std::vector<uint32_t>> components;
    for (uint32_t f = 0; f < fills.size(); ++f)
        components[joined.Find(f)].push_back(f);
    std::vector<bool> inSolid(fills.size(), false);
    for (const auto& [root, members] : components)
    {
        // Fewer than four polygons cannot close a volume.
        if (members.size() < 4)
            continue;
        // The component is a closed surface only when every edge of every member is shared by
        // exactly two fills.
        bool closed = true;
        for (uint32_t f : members)
        {
            const auto& c = fills[f].Corners;
            for (size_t i = 0; i < c.size() && closed; ++i)
                closed = edgeFills[{std::min(c[i], c[(i + 1) % c.size()]), std::max(c[i], c[(i + 1) % c.size()])}].size() == 2;
        }
        if (!closed)
            continue;
        TPrintMesh mesh;
        std::unordered_map<uint32_t, uint32_t> local;
        // Triangle corners go through the shared welder and take its stored point, so welded
        // corners land on one position; local renumbers them from 0 for this mesh.
        auto vertex = [&](const TVec3& p) {
            const uint32_t global = welder.Add(p);
            const auto [it, added] = local.emplace(global, static_cast<uint32_t>(mesh.Vertices.size()));
            if (added)
                AddPoint(mesh, welder.Points()[global]);
            return it->second;
        };
        for (uint32_t f : members)
        {
            const auto& tris = sources[f]->Triangles;
            for (size_t i = 0; i + 2 < tris.size(); i += 3)
            {
                const TVec3 a = place({tris[i].X, tris[i].Y, tris[i].Z});
                const TVec3 b = place({tris[i + 1].X, tris[i + 1].Y, tris[i + 1].Z});
                const TVec3 c = place({tris[i + 2].X, tris[i + 2].Y, tris[i + 2].Z});
                const uint32_t ia = vertex(a);
                const uint32_t ib = vertex(b);
                const uint32_t ic = vertex(c);
                // Triangles whose corners weld together, or whose doubled area is at most weld²
                // (1e-6 mm² with weld 0.001 mm), are left out.
                if (ia == ib || ib == ic || ia == ic || Area2(a, b, c) <= weld * weld)
                    continue;
                AddTriangle(mesh, ia, ib, ic, fills[f].Material);
            }
        }
        // A component that cannot be oriented or fails CheckMesh's Sound test is not marked
        // inSolid, so its fills become separate plates below.
        if (!OrientSolid(mesh) || !CheckMesh(mesh).Sound())
            continue;
        TPrintPiece piece;
        piece.Kind = TPrintPieceKind::Solid;
        TVec3 lo{1e300, 1e300, 1e300};
        TVec3 hi{-1e300, -1e300, -1e300};
        for (const auto& p : mesh.Vertices)
        {
            lo = {std::min<double>(lo.X, p.X), std::min<double>(lo.Y, p.Y), std::min<double>(lo.Z, p.Z)};
            hi = {std::max<double>(hi.X, p.X), std::max<double>(hi.Y, p.Y), std::max<double>(hi.Z, p.Z)};
        }
        // A solid's thickness is the smallest side of its bounding box.
        piece.ThicknessMm = static_cast<float>(std::min({hi.X - lo.X, hi.Y - lo.Y, hi.Z - lo.Z}));
        const auto index = static_cast<uint32_t>(model.Pieces.size());
        for (const auto& t : mesh.Triangles)
        {
            const auto& v = mesh.Vertices;
            // Solid triangles are contact shapes of radius 0, so only the surface itself counts.
            shapes.push_back({index, true, {v[t[0]].X, v[t[0]].Y, v[t[0]].Z}, {v[t[1]].X, v[t[1]].Y, v[t[1]].Z},
                              {v[t[2]].X, v[t[2]].Y, v[t[2]].Z}, 0.0});
        }
        piece.Mesh = std::move(mesh);
        model.Pieces.push_back(std::move(piece));
        for (uint32_t f : members)
            inSolid[f] = true;
    }
    for (uint32_t f = 0; f < fills.size(); ++f)
    {
        if (inSolid[f])
            continue;
        TFlatTriangles flat;
        // Each plate welds its own triangle corners, apart from the shared welder.
        TPointWelder local(weld);
        const auto& tris = sources[f]->Triangles;
        for (size_t i = 0; i + 2 < tris.size(); i += 3)
        {
            std::array<uint32_t, 3> t{};
            std::array<TVec3, 3> p;
            for (int k = 0; k < 3; ++k)
            {
                const TPolygonVertex& v = tris[i + k];
                p[k] = place({v.X, v.Y, v.Z});
                t[k] = local.Add(p[k]);
                // Add returns the next index exactly when a point is new, so Uv gains one entry
                // per point; a later corner welded to it keeps the first corner's coordinates.
                if (t[k] == flat.Uv.size())
                    flat.Uv.push_back({v.U, v.V + v.W});
            }
            // Degenerate triangles are dropped, as for solids.
            if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2] || Area2(p[0], p[1], p[2]) <= weld * weld)
                continue;
            flat.Triangles.push_back(t);
        }
        flat.Points = local.Points();
        if (flat.Triangles.empty())
            continue;
        // Triangles are turned so that their cross product agrees with the fill's normal, which
        // gives PlateMesh a consistent top side.
        const TVec3 normal = FillNormal(fills[f].Outline, flat);
        for (auto& t : flat.Triangles)
            if ((flat.Points[t[1]] - flat.Points[t[0]]).Cross(flat.Points[t[2]] - flat.Points[t[0]]).Dot(normal) < 0)
                std::swap(t[1], t[2]);
        TPrintPiece piece;
        piece.Kind = TPrintPieceKind::Plate;
        piece.ThicknessMm = static_cast<float>(options.PlateMm);
        // A fill with an edge shared by more than two triangles yields no piece, though its
        // material stays in the list.
        if (!PlateMesh(flat, normal, options.PlateMm, fills[f].Material, fills[f].Textured, piece.Mesh))
            continue;
        // The index is taken only after PlateMesh succeeds, so it matches the position the piece
        // is pushed to.
        const auto index = static_cast<uint32_t>(model.Pieces.size());
        for (const auto& t : flat.Triangles)
            shapes.push_back({index, true, flat.Points[t[0]], flat.Points[t[1]], flat.Points[t[2]], options.PlateMm / 2.0});
        model.Pieces.push_back(std::move(piece));
    }
    // With no pieces, GroupCount and Size stay 0.
    if (model.Pieces.empty())
        return model;

    // Grid cells are at least a line width, a plate thickness and a 64th of the model size; SizeMm
    // 128 with LineMm 1 and PlateMm 1.5 gives 2 mm cells.
    model.GroupCount =
        GroupPieces(model.Pieces, shapes, std::max({options.LineMm, options.PlateMm, options.SizeMm / 64.0}), touching);

    // On the bed: the lowest point at z = 0, the model in the positive corner.
    float lo[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float hi[3] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const auto& piece : model.Pieces)
        for (const auto& p : piece.Mesh.Vertices)
        {
            lo[0] = std::min(lo[0], p.X), lo[1] = std::min(lo[1], p.Y), lo[2] = std::min(lo[2], p.Z);
            hi[0] = std::max(hi[0], p.X), hi[1] = std::max(hi[1], p.Y), hi[2] = std::max(hi[2], p.Z);
        }
    for (auto& piece : model.Pieces)
        for (auto& p : piece.Mesh.Vertices)
            p = {p.X - lo[0], p.Y - lo[1], p.Z - lo[2]};
    // Size is the extent of all pieces' vertices, which the shift leaves unchanged.
    model.Size = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    return model;
}
