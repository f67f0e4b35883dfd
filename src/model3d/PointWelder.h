#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model3d/Vec3.h"

// Gives points closer than a tolerance one index, so that corners the turtle reached twice with
// rounding errors become one corner.
class TPointWelder
{
public:
    explicit TPointWelder(double tolerance) : Tolerance(tolerance) {}

    uint32_t Add(const TVec3& point);
    const std::vector<TVec3>& Points() const { return PointList; }

private:
    struct TCell
    {
        int64_t X = 0;
        int64_t Y = 0;
        int64_t Z = 0;
        bool operator==(const TCell&) const = default;
    };
    struct TCellHash
    {
        size_t operator()(const TCell& c) const
        {
            return static_cast<size_t>(c.X * 73856093LL ^ c.Y * 19349663LL ^ c.Z * 83492791LL);
        }
    };

    double Tolerance;
    std::vector<TVec3> PointList;
    std::unordered_map<TCell, uint32_t, TCellHash> Cells;
};
