#include "exercises/DrawingView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Angles of the view on a drawing in space: enough to see three faces of a cube.
constexpr double kAngleX = 25.0;
constexpr double kAngleY = -35.0;
// Room around the drawing, as a part of its size.
constexpr double kMargin = 1.12;
// Flatter than a step along z counts as flat (marks drawn over a flat drawing included).
constexpr double kFlat = 0.1;

struct TBox
{
    double Low[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::max()};
    double High[3] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                      -std::numeric_limits<double>::max()};
    bool Any = false;

    void Add(const TTolmoVector3& p)
    {
        const double c[3] = {p.X, p.Y, p.Z};
        if (!std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2]))
            return;
        for (int i = 0; i < 3; ++i)
        {
            Low[i] = std::min(Low[i], c[i]);
            High[i] = std::max(High[i], c[i]);
        }
        Any = true;
    }
    void Add(const TDrawing& drawing)
    {
        for (const TDrawnStroke& s : drawing.Strokes)
        {
            Add(s.Start);
            Add(s.End);
        }
        for (const TDrawnPolygon& p : drawing.Polygons)
            for (const TDrawnVertex& v : p.Outline)
                Add(v.Position);
    }
};

// p rotated as the view turns the scene: about x by ax, then about y by ay (degrees).
void Rotate(double p[3], double ax, double ay)
{
    const double rx = ax * std::numbers::pi / 180.0;
    const double ry = ay * std::numbers::pi / 180.0;
    // Ry first, then Rx: glRotate(x) then glRotate(y) applies y to the point first.
    const double x1 = p[0] * std::cos(ry) + p[2] * std::sin(ry);
    const double z1 = -p[0] * std::sin(ry) + p[2] * std::cos(ry);
    const double y2 = p[1] * std::cos(rx) - z1 * std::sin(rx);
    const double z2 = p[1] * std::sin(rx) + z1 * std::cos(rx);
    p[0] = x1;
    p[1] = y2;
    p[2] = z2;
}

} // namespace

TTolmoViewState ViewShowingAll(const TDrawing& first, const TDrawing& second, int width, int height)
{
    TTolmoViewState view;
    TBox box;
    box.Add(first);
    box.Add(second);
    if (!box.Any)
        return view;
    const bool flat = box.High[2] - box.Low[2] < kFlat;
    view.Mode2D = flat;
    const double ax = flat ? 0.0 : kAngleX;
    const double ay = flat ? 0.0 : kAngleY;
    view.CameraAngleX = static_cast<int32_t>(ax);
    view.CameraAngleY = static_cast<int32_t>(ay);

    double centre[3];
    double half[3];
    for (int i = 0; i < 3; ++i)
    {
        centre[i] = (box.Low[i] + box.High[i]) / 2.0;
        half[i] = (box.High[i] - box.Low[i]) / 2.0;
    }
    // The half-extents seen on the picture: the box's own for a flat drawing, its enclosing
    // sphere for one in space.
    double halfWidth = half[0];
    double halfHeight = half[1];
    if (!flat)
        halfWidth = halfHeight = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
    Rotate(centre, ax, ay);
    const double aspect = static_cast<double>(std::max(width, 1)) / std::max(height, 1);
    const double tanHalf = std::tan(22.5 * std::numbers::pi / 180.0);
    const double needed = std::max({halfHeight, halfWidth / aspect, 0.5}) * kMargin;
    const double distance = needed / tanHalf + (flat ? 0.0 : halfWidth);
    view.ScreenOffsetX = static_cast<int32_t>(std::lround(std::clamp(-centre[0] * 10.0, -2.0e9, 2.0e9)));
    view.ScreenOffsetY = static_cast<int32_t>(std::lround(std::clamp(-centre[1] * 10.0, -2.0e9, 2.0e9)));
    view.Zoom = -distance - centre[2];
    return view;
}
