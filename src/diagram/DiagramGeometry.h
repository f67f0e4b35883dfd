#pragma once

#include <algorithm>
#include <cstdint>

// Integer pixel geometry. Rectangles hold their right and bottom edges exclusively, as the
// painting library does: a point is inside when left <= x < right and top <= y < bottom.
struct TDiagramPoint
{
    int X = 0;
    int Y = 0;

    bool operator==(const TDiagramPoint&) const = default;
};

struct TDiagramRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool operator==(const TDiagramRect&) const = default;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsZero() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    TDiagramRect Moved(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    TDiagramRect United(const TDiagramRect& other) const
    {
        return {std::min(Left, other.Left), std::min(Top, other.Top), std::max(Right, other.Right),
                std::max(Bottom, other.Bottom)};
    }
    // The integer halves used to hang connectors on a box.
    int MidX() const { return (Left + Right) / 2; }
    int MidY() const { return (Top + Bottom) / 2; }
};

struct TDiagramPointF
{
    double X = 0;
    double Y = 0;
};

// Colours as 0xAARRGGBB.
using TArgb = uint32_t;
