/*
 * Computes distances between segments and between a segment and a triangle, in double precision.
 * SegmentDistance finds the closest parameters on the two segments, both clamped to [0, 1], and
 * treats a segment shorter than about 1e-9 as a point. SegmentTriangleDistance returns zero when
 * the segment crosses the triangle's inside. Otherwise it returns the least of the end points'
 * distances to the triangle and the segment's distances to the three edges. A degenerate triangle
 * is measured by its edges alone.
 */
#include "model3d/Vec3.h"

#include <algorithm>

double SegmentDistance(const TVec3& p0, const TVec3& p1, const TVec3& q0, const TVec3& q1)
{
    const TVec3 d1 = p1 - p0;
    const TVec3 d2 = q1 - q0;
    const TVec3 r = p0 - q0;
    // `a` and `e` are squared lengths, so the kTiny test below compares squared lengths.
    const double a = d1.Dot(d1);
    const double e = d2.Dot(d2);
    const double f = d2.Dot(r);
    double s = 0.0;
    double t = 0.0;
    constexpr double kTiny = 1e-18;
    // When both segments are points, the answer is the distance from p0 to q0.
    if (a <= kTiny && e <= kTiny)
        return r.Length();
    if (a <= kTiny)
    {
        // When p is a point, its projection onto q is clamped to q's ends.
        t = std::clamp(f / e, 0.0, 1.0);
    }
    else
    {
        const double c = d1.Dot(r);
        if (e <= kTiny)
        {
            s = std::clamp(-c / a, 0.0, 1.0);
        }
        else
        {
            const double b = d1.Dot(d2);
            const double denom = a * e - b * b;
            // `denom` is zero for parallel segments; s = 0 then fixes p's start and t follows from
            // it. For example, with p from (0,0,0) to (1,0,0) and q from (0,1,0) to (1,1,0), this
            // gives s = 0, f = 0, t = 0, and a distance of 1.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            // When t falls outside q, it is clamped to that end and s is found again as the
            // projection of that end onto p.
            if (t < 0.0)
            {
                t = 0.0;
                s = std::clamp(-c / a, 0.0, 1.0);
            }
            else if (t > 1.0)
            {
                t = 1.0;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).Length();
}

namespace {

// Whether the point, already in the triangle's plane, lies inside it.
bool InsideTriangle(const TVec3& p, const TVec3& a, const TVec3& b, const TVec3& c, const TVec3& n)
{
    // Each edge's cross product is compared in sign with the normal; points on an edge count as
    // inside because of the >=.
    return (b - a).Cross(p - a).Dot(n) >= 0.0 && (c - b).Cross(p - b).Dot(n) >= 0.0
           && (a - c).Cross(p - c).Dot(n) >= 0.0;
}

double PointTriangleDistance(const TVec3& p, const TVec3& a, const TVec3& b, const TVec3& c, const TVec3& n)
{
    const double h = (p - a).Dot(n);
    // The point is dropped onto the plane first; inside the triangle, the height is the distance.
    if (InsideTriangle(p - n * h, a, b, c, n))
        return std::abs(h);
    // Passing p twice makes a zero-length segment, so SegmentDistance measures from the point to
    // each edge.
    return std::min({SegmentDistance(p, p, a, b), SegmentDistance(p, p, b, c), SegmentDistance(p, p, c, a)});
}

} // namespace

double SegmentTriangleDistance(const TVec3& p0, const TVec3& p1, const TVec3& a, const TVec3& b, const TVec3& c)
{
    const TVec3 n = (b - a).Cross(c - a).Normalised();
    // Collinear or coincident corners give a zero normal and no plane, so only the edges are
    // measured.
    if (n.Length() == 0.0)
        return std::min({SegmentDistance(p0, p1, a, b), SegmentDistance(p0, p1, b, c), SegmentDistance(p0, p1, c, a)});
    const double h0 = (p0 - a).Dot(n);
    const double h1 = (p1 - a).Dot(n);
    // The ends lie on opposite sides of the plane or touch it. t is where the segment meets the
    // plane. h0 == h1 here only when both are zero, that is, the segment lies in the plane, and
    // then p0 is tested.
    if ((h0 <= 0.0 && h1 >= 0.0) || (h0 >= 0.0 && h1 <= 0.0))
    {
        const double t = h0 == h1 ? 0.0 : h0 / (h0 - h1);
        if (InsideTriangle(p0 + (p1 - p0) * t, a, b, c, n))
            return 0.0;
    }
    // Without a crossing, the closest pair is either an end point against the triangle or the
    // segment against an edge.
    return std::min({PointTriangleDistance(p0, a, b, c, n), PointTriangleDistance(p1, a, b, c, n),
                     SegmentDistance(p0, p1, a, b), SegmentDistance(p0, p1, b, c), SegmentDistance(p0, p1, c, a)});
}
