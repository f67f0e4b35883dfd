#include "graphics/StrokePicking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "graphics/TolmoObjectDraw.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"

namespace {

// The view's projection: the same field of view and planes as the renderer's.
constexpr double kFieldOfView = 45.0;
constexpr double kNearPlane = 1.0;
constexpr double kFarPlane = 500.0;

struct TPoint3
{
    double X = 0;
    double Y = 0;
    double Z = 0;
};

struct TPoint2
{
    double X = 0;
    double Y = 0;
};

// The scene's transform into eye space, as the view's modelview matrix makes it.
class TEyeTransform
{
public:
    explicit TEyeTransform(const TTolmoViewState& view)
    {
        Offset = {view.ScreenOffsetX / 10.0, view.ScreenOffsetY / 10.0, view.Zoom};
        if (view.Mode2D)
            return;
        const double radians = std::numbers::pi / 180.0;
        const double cx = std::cos(view.CameraAngleX * radians), sx = std::sin(view.CameraAngleX * radians);
        const double cy = std::cos(view.CameraAngleY * radians), sy = std::sin(view.CameraAngleY * radians);
        // Rx(angle X) times Ry(angle Y): the point turns about Y first, then about X.
        const double r[3][3] = {{cy, 0, sy}, {sx * sy, cx, -sx * cy}, {-cx * sy, sx, cx * cy}};
        std::copy(&r[0][0], &r[0][0] + 9, &Rotation[0][0]);
    }

    TPoint3 operator()(const TTolmoVector3& p) const
    {
        return {Rotation[0][0] * p.X + Rotation[0][1] * p.Y + Rotation[0][2] * p.Z + Offset.X,
                Rotation[1][0] * p.X + Rotation[1][1] * p.Y + Rotation[1][2] * p.Z + Offset.Y,
                Rotation[2][0] * p.X + Rotation[2][1] * p.Y + Rotation[2][2] * p.Z + Offset.Z};
    }

private:
    double Rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    TPoint3 Offset;
};

// Eye space to window pixels, rows counted from the top.
class TProjection
{
public:
    TProjection(int width, int height) : Width(width), Height(height)
    {
        const double aspect = static_cast<double>(std::max(width, 1)) / std::max(height, 1);
        FocalY = 1.0 / std::tan(kFieldOfView / 2 * std::numbers::pi / 180.0);
        FocalX = FocalY / aspect;
    }

    TPoint2 operator()(const TPoint3& eye) const
    {
        const double depth = -eye.Z;
        return {(FocalX * eye.X / depth + 1.0) * 0.5 * Width, (1.0 - FocalY * eye.Y / depth) * 0.5 * Height};
    }

private:
    double Width;
    double Height;
    double FocalX = 1;
    double FocalY = 1;
};

// Cuts the segment to the part between the near and far planes; false when nothing is left.
bool ClipToDepth(TPoint3& a, TPoint3& b)
{
    const auto cut = [&](double limit, bool keepBelow) {
        const bool aIn = keepBelow ? a.Z <= limit : a.Z >= limit;
        const bool bIn = keepBelow ? b.Z <= limit : b.Z >= limit;
        if (aIn && bIn)
            return true;
        if (!aIn && !bIn)
            return false;
        const double t = (limit - a.Z) / (b.Z - a.Z);
        const TPoint3 at{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, limit};
        (aIn ? b : a) = at;
        return true;
    };
    return cut(-kNearPlane, true) && cut(-kFarPlane, false);
}

// Distance from p to the segment ab, and where along it (0 at a, 1 at b) the nearest point lies.
double SegmentDistance(const TPoint2& p, const TPoint2& a, const TPoint2& b, double& along)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double length2 = dx * dx + dy * dy;
    along = length2 > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.X - (a.X + dx * along), p.Y - (a.Y + dy * along));
}

// Depth of p inside the triangle abc of the given depths, or none when p is outside.
std::optional<double> DepthInTriangle(const TPoint2& p, const TPoint2 (&t)[3], const double (&depth)[3])
{
    const double area = (t[1].X - t[0].X) * (t[2].Y - t[0].Y) - (t[2].X - t[0].X) * (t[1].Y - t[0].Y);
    if (area == 0 || !std::isfinite(area))
        return std::nullopt;
    const double w1 = ((p.X - t[0].X) * (t[2].Y - t[0].Y) - (t[2].X - t[0].X) * (p.Y - t[0].Y)) / area;
    const double w2 = ((t[1].X - t[0].X) * (p.Y - t[0].Y) - (p.X - t[0].X) * (t[1].Y - t[0].Y)) / area;
    const double w0 = 1.0 - w1 - w2;
    if (w0 < 0 || w1 < 0 || w2 < 0)
        return std::nullopt;
    return w0 * depth[0] + w1 * depth[1] + w2 * depth[2];
}

bool Finite(const TPoint3& p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

} // namespace

std::optional<TTolmoPick> PickDrawItem(const TTolmoPathCache& cache, const TTolmoViewState& view,
                                       int width, int height, double x, double y, double radius)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const TTolmoDrawItems& items = cache.DrawItems;
    const TTolmoPath& path = items.Path();
    const TEyeTransform toEye(view);
    const TProjection toWindow(width, height);
    const TPoint2 pixel{x + 0.5, y + 0.5};

    // Strokes: the nearest to the pixel; of two equally near, the one nearer the eye.
    int bestLine = -1;
    double bestDistance = radius;
    double bestLineDepth = std::numeric_limits<double>::infinity();
    const auto& runs = items.Runs();
    const auto count = static_cast<uint32_t>(items.Count());
    for (size_t r = 0; r < runs.size(); ++r)
    {
        if (runs[r].Polygon != TTolmoDrawItems::kLines)
            continue;
        const uint32_t runEnd = r + 1 < runs.size() ? runs[r + 1].FirstItem : count;
        for (uint32_t item = runs[r].FirstItem; item < runEnd; ++item)
        {
            const uint32_t point = runs[r].FirstPoint + (item - runs[r].FirstItem);
            TPoint3 a = toEye(point > 0 ? path.Position(point - 1) : TTolmoVector3{});
            TPoint3 b = toEye(path.Position(point));
            if (!Finite(a) || !Finite(b) || !ClipToDepth(a, b))
                continue;
            double along = 0;
            const double distance = SegmentDistance(pixel, toWindow(a), toWindow(b), along);
            const double depth = -(a.Z + (b.Z - a.Z) * along);
            if (distance < bestDistance || (distance == bestDistance && depth < bestLineDepth))
            {
                bestLine = static_cast<int>(item);
                bestDistance = distance;
                bestLineDepth = depth;
            }
        }
    }
    if (bestLine >= 0)
        return TTolmoPick{bestLine, items.SourceLine(bestLine)};

    // Filled polygons: the front-most one covering the pixel.
    int bestPolygon = -1;
    double bestDepth = std::numeric_limits<double>::infinity();
    for (const auto& run : runs)
    {
        if (run.Polygon == TTolmoDrawItems::kLines)
            continue;
        TTODrawPolygon& polygon = *items.Polygons()[run.Polygon];
        if (polygon.Vertices.size() < 3)
            continue;
        // The view triangulates on its first frame; a scene not drawn yet is triangulated here.
        if (!polygon.Tessellated)
            polygon.Tessellate();
        const auto& corners = polygon.Triangles;
        for (size_t i = 0; i + 2 < corners.size(); i += 3)
        {
            TPoint2 window[3];
            double depth[3];
            bool visible = true;
            for (int k = 0; k < 3 && visible; ++k)
            {
                const TPolygonVertex& v = corners[i + k];
                const TPoint3 eye = toEye(TTolmoVector3{v.X, v.Y, v.Z});
                visible = Finite(eye) && eye.Z <= -kNearPlane && eye.Z >= -kFarPlane;
                window[k] = toWindow(eye);
                depth[k] = -eye.Z;
            }
            if (!visible)
                continue;
            const std::optional<double> at = DepthInTriangle(pixel, window, depth);
            if (at && *at < bestDepth)
            {
                bestDepth = *at;
                bestPolygon = static_cast<int>(run.FirstItem);
            }
        }
    }
    if (bestPolygon >= 0)
        return TTolmoPick{bestPolygon, items.SourceLine(bestPolygon)};
    return std::nullopt;
}
