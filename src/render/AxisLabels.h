#pragma once

#include <array>
#include <optional>
#include <vector>

// The letters X, Y and Z beside the ends of the axes, drawn upright in window pixels so that
// they read the same however the scene is turned. Geometry only; the renderer draws the strokes.

// A point in window pixels, x to the right and y up (as OpenGL counts them).
struct TAxisLabelPoint
{
    double X = 0;
    double Y = 0;
};

// A letter's box in pixels and how far it stands off the axis end (right and up).
inline constexpr int kAxisLabelWidth = 6;
inline constexpr int kAxisLabelHeight = 8;
inline constexpr int kAxisLabelGap = 4;
// An end this close to the origin on screen (an axis pointing at the viewer) gets no letter.
inline constexpr double kAxisLabelMinLength = 12.0;

// The strokes of 'X', 'Y' or 'Z' as (x0, y0, x1, y1) in the letter's box, from its lower left
// corner; none for any other letter.
std::vector<std::array<float, 4>> AxisLetterStrokes(char letter);

// The lower left corner of the letter of an axis drawn on screen from origin to end in a
// viewport of width x height: beside the end, or beside the point where the axis leaves the
// viewport, and always wholly inside it. None when the axis is not on screen or too short.
std::optional<TAxisLabelPoint> AxisLabelCorner(TAxisLabelPoint origin, TAxisLabelPoint end, int width, int height);
