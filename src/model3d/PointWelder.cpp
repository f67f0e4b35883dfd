/*
 * Rounds a point to cells Tolerance wide and gives back an earlier point's index if one sits in
 * its cell or lies within Tolerance in a neighbouring cell; otherwise it appends the point and
 * files it under its cell.
 */
#include "model3d/PointWelder.h"

#include <cmath>

uint32_t TPointWelder::Add(const TVec3& point)
{
    const TCell cell{std::llround(point.X / Tolerance), std::llround(point.Y / Tolerance),
                     std::llround(point.Z / Tolerance)};
    // The point already in this cell is reused without a distance check.
    if (const auto found = Cells.find(cell); found != Cells.end())
        return found->second;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz)
            {
                const auto found = Cells.find({cell.X + dx, cell.Y + dy, cell.Z + dz});
                if (found != Cells.end() && (PointList[found->second] - point).Length() <= Tolerance)
                    return found->second;
            }
    const auto index = static_cast<uint32_t>(PointList.size());
    PointList.push_back(point);
    Cells.emplace(cell, index);
    return index;
}
