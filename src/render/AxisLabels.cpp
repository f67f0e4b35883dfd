/*
 * Builds the geometry of the axis letters: fixed stroke lists for X, Y and Z in a small box, and a
 * placement that clips the projected axis to the viewport and sets the letter beside the farthest
 * visible point of it, kept inside the window.
 */
#include "render/AxisLabels.h"

#include <algorithm>
#include <cmath>

std::vector<std::array<float, 4>> AxisLetterStrokes(char letter)
{
    constexpr float w = kAxisLabelWidth;
    constexpr float h = kAxisLabelHeight;
    switch (letter)
    {
    case 'X':
        return {{0, 0, w, h}, {0, h, w, 0}};
    case 'Y':
        return {{0, h, w / 2, h / 2}, {w, h, w / 2, h / 2}, {w / 2, h / 2, w / 2, 0}};
    case 'Z':
        return {{0, h, w, h}, {w, h, 0, 0}, {0, 0, w, 0}};
    default:
        return {};
    }
}

std::optional<TAxisLabelPoint> AxisLabelCorner(TAxisLabelPoint origin, TAxisLabelPoint end, int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    // The part of origin..end inside the viewport (Liang-Barsky): the letter goes beside the
    // visible point nearest to the end.
    const double dx = end.X - origin.X;
    const double dy = end.Y - origin.Y;
    double t0 = 0.0;
    double t1 = 1.0;
    // Each p/q pair stands for the left, right, bottom and top edge; p zero means the axis runs
    // parallel to that edge, and a negative q then puts it wholly outside.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {origin.X, width - origin.X, origin.Y, height - origin.Y};
    for (int i = 0; i < 4; ++i)
    {
        if (p[i] == 0.0)
        {
            if (q[i] < 0.0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return std::nullopt;
    // t1 is where the axis leaves the viewport, or 1 when the end is on screen. Example: origin
    // (100,100), end (900,100), width 800: t1 = 700/800 = 0.875, at = (800,100), and at.X + 4 =
    // 804 is clamped to 800 - 6 - 2 = 792.
    const TAxisLabelPoint at{origin.X + t1 * dx, origin.Y + t1 * dy};
    if (std::hypot(at.X - origin.X, at.Y - origin.Y) < kAxisLabelMinLength)
        return std::nullopt;
    const double margin = 2.0;
    // The std::max keeps the upper bound at or above the margin in a viewport narrower or lower
    // than a letter, so std::clamp never gets its bounds reversed.
    const double maxX = std::max(margin, width - kAxisLabelWidth - margin);
    const double maxY = std::max(margin, height - kAxisLabelHeight - margin);
    return TAxisLabelPoint{std::clamp(at.X + kAxisLabelGap, margin, maxX), std::clamp(at.Y + kAxisLabelGap, margin, maxY)};
}
