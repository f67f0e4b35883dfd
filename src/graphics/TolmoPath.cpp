/*
 * Records each path point's position in a chunked array and appends a pen run or a line run only
 * when the pen or source line changes from the previous point. Reading a point's pen or line back
 * searches the matching run list by binary search.
 */
#include "graphics/TolmoPath.h"

#include <algorithm>

namespace {

// The index of the last run starting at or before point; runs start with point 0.
template <typename Run>
size_t RunIndexOf(const std::vector<Run>& runs, size_t point)
{
    // The runs must be non-empty; since the first run starts at point 0, the result is never below
    // 0.
    const auto after = std::upper_bound(runs.begin(), runs.end(), point,
                                        [](size_t p, const Run& run) { return p < run.FirstPoint; });
    return static_cast<size_t>(after - runs.begin()) - 1;
}

} // namespace

void TTolmoPath::Add(const TTolmoPathCacheItem& item, int32_t sourceLine)
{
    const auto point = static_cast<uint32_t>(Positions.size());
    const TTolmoPenState pen{item.StartColour, item.EndColour, item.PenKind, item.TextureId};
    // A new run is started whenever any of the four pen fields differs from the last run's.
    if (PenRuns.empty() || !(PenRuns.back().Pen == pen))
        PenRuns.push_back({point, pen});
    if (LineRuns.empty() || LineRuns.back().Line != sourceLine)
        LineRuns.push_back({point, sourceLine});
    // The position is pushed last, so point is the new point's index in both run lists.
    Positions.push_back(item.Position);
}

void TTolmoPath::clear()
{
    Positions.clear();
    // Swapping with empty vectors frees their capacity.
    std::vector<TPenRun>().swap(PenRuns);
    std::vector<TLineRun>().swap(LineRuns);
}

TTolmoPathCacheItem TTolmoPath::operator[](size_t index) const
{
    const TTolmoPenState& pen = Pen(index);
    TTolmoPathCacheItem item;
    item.Position = Positions[index];
    item.StartColour = pen.StartColour;
    item.EndColour = pen.EndColour;
    item.PenKind = pen.PenKind;
    item.TextureId = pen.TextureId;
    return item;
}

int32_t TTolmoPath::SourceLine(size_t index) const
{
    return LineRuns[RunIndexOf(LineRuns, index)].Line;
}

size_t TTolmoPath::PenRunIndex(size_t index) const
{
    return RunIndexOf(PenRuns, index);
}
