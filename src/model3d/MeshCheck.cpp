/*
 * Checks a triangle mesh the way a slicer would. A single pass over the triangles counts
 * degenerate ones and sums the signed volume. The same pass collects a key per directed edge and a
 * sorted corner triple per triangle. Sorting these then brings equal edges and equal triples
 * together so they can be counted.
 */
#include "model3d/MeshCheck.h"

#include <algorithm>
#include <array>

#include "model3d/Vec3.h"

namespace {

TVec3 At(const TPrintMesh& mesh, uint32_t index)
{
    const TPrintPoint& p = mesh.Vertices[index];
    return {p.X, p.Y, p.Z};
}

} // namespace

TMeshReport CheckMesh(const TPrintMesh& mesh)
{
    TMeshReport report;
    // Undirected edge key with the direction in the lowest bit.
    std::vector<uint64_t> edges;
    edges.reserve(mesh.Triangles.size() * 3);
    std::vector<std::array<uint32_t, 3>> sorted;
    sorted.reserve(mesh.Triangles.size());
    for (const auto& t : mesh.Triangles)
    {
        const TVec3 a = At(mesh, t[0]);
        const TVec3 b = At(mesh, t[1]);
        const TVec3 c = At(mesh, t[2]);
        const TPrintPoint& pa = mesh.Vertices[t[0]];
        const TPrintPoint& pb = mesh.Vertices[t[1]];
        const TPrintPoint& pc = mesh.Vertices[t[2]];
        auto same = [](const TPrintPoint& p, const TPrintPoint& q) { return p.X == q.X && p.Y == q.Y && p.Z == q.Z; };
        // A triangle is degenerate if it repeats an index, has two corners at identical
        // coordinates, or has zero area by cross product.
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2] || same(pa, pb) || same(pb, pc) || same(pa, pc)
            || (b - a).Cross(c - a).Length() == 0.0)
            ++report.DegenerateTriangles;
        // Signed volume of the tetrahedron with the origin. Over a closed surface these sum to the
        // enclosed volume, which is positive when triangles wind outward.
        report.Volume += a.Dot(b.Cross(c)) / 6.0;
        for (int i = 0; i < 3; ++i)
        {
            const uint32_t p = t[i];
            const uint32_t q = t[(i + 1) % 3];
            const uint64_t lo = std::min(p, q);
            const uint64_t hi = std::max(p, q);
            // The lower index goes in bits 33 and up, the higher in bits 1 to 32, and bit 0 is set
            // when the edge runs low to high; e.g. edge 5→2 gives (2<<33)|(5<<1)|0.
            edges.push_back((lo << 33) | (hi << 1) | (p < q ? 1u : 0u));
        }
        std::array<uint32_t, 3> key = t;
        std::sort(key.begin(), key.end());
        sorted.push_back(key);
    }
    std::sort(sorted.begin(), sorted.end());
    // Duplicates are found regardless of corner order: each sorted triple is kept once, and the
    // surplus is counted, so three copies count 2.
    report.DuplicateTriangles = sorted.size() - static_cast<size_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size();)
    {
        size_t j = i;
        int forward = 0;
        // Shifting off the direction bit groups both directions of an edge. A sound edge has
        // exactly two uses, one in each direction, so forward is 1.
        while (j < edges.size() && (edges[j] >> 1) == (edges[i] >> 1))
            forward += static_cast<int>(edges[j++] & 1u);
        const size_t count = j - i;
        if (count == 1)
            ++report.OpenEdges;
        else if (count > 2)
            ++report.OverusedEdges;
        else if (forward != 1)
            ++report.MisorientedEdges;
        i = j;
    }
    return report;
}
