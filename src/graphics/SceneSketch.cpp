#include "graphics/SceneSketch.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <tuple>
#include <utility>

#include "graphics/TolmoObjectDraw.h"
#include "graphics/ViewState.h"

namespace {

// Strokes merged into one at most: a long straight run costs a check of every merged point
// against every longer candidate, so the checks stay few per stroke.
constexpr size_t kMaxMerged = 16;
// The sketch is given up once it keeps more than one stroke in this many: drawing it would save
// little and hold much of the scene twice.
constexpr uint64_t kGiveUpShare = 4;
// How often, in strokes, a sketch being made checks that share.
constexpr uint64_t kCheckEvery = 1 << 16;
// A dropped stroke lies within a cell's diagonal of the one kept for it, which lies within a
// cell of the strokes it merged: the cell is this much finer than the error allowed.
const double kErrorCells = 1.0 + std::sqrt(3.0);
// Nearer than this to the eye the projection stretches the scene without bound (near plane 1).
constexpr double kNearestDepth = 2.0;

// A colour as the screen shows it: eight bits a channel.
uint32_t ColourKey(const TTolmoColour& c)
{
    const auto channel = [](float v) {
        const float clamped = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
        return static_cast<uint32_t>(std::lround(clamped * 255.0f));
    };
    return channel(c.R) << 16 | channel(c.G) << 8 | channel(c.B);
}

float DistanceSquaredToSegment(const TTolmoVector3& p, const TTolmoVector3& a, const TTolmoVector3& b)
{
    const float abx = b.X - a.X, aby = b.Y - a.Y, abz = b.Z - a.Z;
    const float apx = p.X - a.X, apy = p.Y - a.Y, apz = p.Z - a.Z;
    const float length = abx * abx + aby * aby + abz * abz;
    float t = length > 0.0f ? (apx * abx + apy * aby + apz * abz) / length : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = apx - t * abx, dy = apy - t * aby, dz = apz - t * abz;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

size_t TSceneSketch::TKeyHash::operator()(const TKey& key) const
{
    uint64_t h = 0x9e3779b97f4a7c15ull;
    const auto mix = [&h](uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    };
    for (int i = 0; i < 3; ++i)
    {
        mix(static_cast<uint64_t>(key.A[i]));
        mix(static_cast<uint64_t>(key.B[i]));
    }
    mix(static_cast<uint64_t>(key.ColourA) << 32 | key.ColourB);
    return static_cast<size_t>(h);
}

float TSceneSketch::CellFor(const TTolmoViewState& view, double pixelsPerUnit, float reach)
{
    double depth = -view.Zoom - reach;
    // The stereo pass brings the scene nearer by the eye offset.
    if (view.Stereo)
        depth -= std::fabs(view.EyeOffset());
    if (!(depth >= kNearestDepth) || !(pixelsPerUnit > 0) || !std::isfinite(depth))
        return 0.0f;
    const double cell = kMaxErrorPixels * (depth / pixelsPerUnit) / kErrorCells;
    if (!(cell > 0) || !std::isfinite(cell))
        return 0.0f;
    // Powers of two, so that zooming a little keeps the sketch made.
    const float rounded = static_cast<float>(std::exp2(std::floor(std::log2(cell))));
    return std::isfinite(rounded) && rounded > 0.0f ? rounded : 0.0f;
}

void TSceneSketch::Clear()
{
    std::vector<float>().swap(Kept);
    std::unordered_set<TKey, TKeyHash>().swap(Seen);
    std::vector<TTolmoVector3>().swap(Pending);
    Started = false;
    CellSize = 0.0f;
    GaveUp = false;
    ItemsDone = 0;
    StrokesDone = 0;
    PointsReached = 0;
    ReachSquared = 0.0f;
    RunOpen = false;
}

void TSceneSketch::Restart(float cell)
{
    std::vector<float>().swap(Kept);
    std::unordered_set<TKey, TKeyHash>().swap(Seen);
    Pending.clear();
    RunOpen = false;
    CellSize = cell;
    GaveUp = false;
    ItemsDone = 0;
    StrokesDone = 0;
}

bool TSceneSketch::Update(const TTolmoDrawItems& items, const TTolmoViewState& view, double pixelsPerUnit)
{
    const TTolmoPath& path = items.Path();
    if (!Started || items.Generation() != Generation || static_cast<uint32_t>(items.Count()) < ItemsDone
        || path.size() < PointsReached)
    {
        Clear();
        Started = true;
        Generation = items.Generation();
    }
    if (static_cast<uint32_t>(items.Count()) < kMinStrokes)
        return false;

    for (; PointsReached < path.size(); ++PointsReached)
    {
        const TTolmoVector3& p = path.Position(PointsReached);
        const float d = p.X * p.X + p.Y * p.Y + p.Z * p.Z;
        // An undefined point makes the reach undefined: no sketch for such a scene.
        if (!(d <= ReachSquared))
            ReachSquared = std::isnan(d) ? INFINITY : d;
    }
    const float cell = CellFor(view, pixelsPerUnit, Reach());
    if (cell <= 0.0f)
        return false;
    // A finer cell is always good enough, a coarser one makes a lighter sketch only when it
    // is much coarser.
    if (CellSize <= 0.0f || cell < CellSize || cell > 4.0f * CellSize)
        Restart(cell);
    if (!GaveUp)
        Extend(items);
    return !GaveUp;
}

void TSceneSketch::Extend(const TTolmoDrawItems& items)
{
    const auto count = static_cast<uint32_t>(items.Count());
    if (ItemsDone >= count)
        return;
    const auto& runs = items.Runs();
    const TTolmoPath& path = items.Path();
    const auto& penRuns = path.PenRunList();
    try
    {
        for (size_t r = items.RunIndexOf(static_cast<int>(ItemsDone)); r < runs.size() && ItemsDone < count; ++r)
        {
            const TTolmoDrawItems::TRun& run = runs[r];
            const uint32_t runEnd = items.RunEnd(r);
            if (run.Polygon != TTolmoDrawItems::kLines)
            {
                ItemsDone = runEnd;
                continue;
            }
            uint32_t point = run.FirstPoint + (ItemsDone - run.FirstItem);
            const uint32_t lastPoint = run.FirstPoint + (runEnd - run.FirstItem);
            size_t pen = path.PenRunIndex(point);
            for (; point < lastPoint; ++point)
            {
                while (pen + 1 < penRuns.size() && penRuns[pen + 1].FirstPoint <= point)
                    ++pen;
                const TTolmoVector3 start = point > 0 ? path.Position(point - 1) : TTolmoVector3{};
                AddStroke(start, path.Position(point), penRuns[pen].Pen);
                if (++StrokesDone % kCheckEvery == 0 && StrokeCount() * kGiveUpShare > StrokesDone)
                {
                    GaveUp = true;
                    break;
                }
            }
            // A run of lines ends at a pen-up move or a polygon: the next line starts elsewhere.
            CloseRun();
            if (GaveUp)
                break;
            ItemsDone = runEnd;
        }
    }
    catch (const std::bad_alloc&)
    {
        GaveUp = true;
    }
    if (StrokeCount() * kGiveUpShare > StrokesDone)
        GaveUp = true;
    if (GaveUp)
    {
        std::vector<float>().swap(Kept);
        std::unordered_set<TKey, TKeyHash>().swap(Seen);
    }
}

void TSceneSketch::AddStroke(const TTolmoVector3& start, const TTolmoVector3& end, const TTolmoPenState& pen)
{
    // A stroke shading from one colour to another keeps its own ends.
    if (!(pen.StartColour == pen.EndColour))
    {
        CloseRun();
        Keep(start, end, pen.StartColour, pen.EndColour);
        return;
    }
    if (RunOpen && pen.StartColour == RunColour && Pending.back() == start && Pending.size() < kMaxMerged)
    {
        const float limit = CellSize * CellSize;
        const bool fits = std::all_of(Pending.begin(), Pending.end(), [&](const TTolmoVector3& p) {
            return DistanceSquaredToSegment(p, Anchor, end) <= limit;
        });
        if (fits)
        {
            Pending.push_back(end);
            return;
        }
    }
    CloseRun();
    RunOpen = true;
    Anchor = start;
    Pending.push_back(end);
    RunColour = pen.StartColour;
}

void TSceneSketch::CloseRun()
{
    if (!RunOpen)
        return;
    Keep(Anchor, Pending.back(), RunColour, RunColour);
    Pending.clear();
    RunOpen = false;
}

int64_t TSceneSketch::CellOf(float coordinate) const
{
    // Far-away or undefined coordinates share the outermost cells; such strokes are rare.
    constexpr double kLimit = 4.0e18;
    const double cell = std::floor(static_cast<double>(coordinate) / CellSize);
    if (std::isnan(cell))
        return 0;
    return static_cast<int64_t>(std::clamp(cell, -kLimit, kLimit));
}

void TSceneSketch::Keep(const TTolmoVector3& a, const TTolmoVector3& b, const TTolmoColour& ca,
                        const TTolmoColour& cb)
{
    TKey key{{CellOf(a.X), CellOf(a.Y), CellOf(a.Z)}, {CellOf(b.X), CellOf(b.Y), CellOf(b.Z)}, ColourKey(ca),
             ColourKey(cb)};
    // A stroke drawn back over itself is the same stroke.
    const auto endA = std::make_tuple(key.A[0], key.A[1], key.A[2], key.ColourA);
    const auto endB = std::make_tuple(key.B[0], key.B[1], key.B[2], key.ColourB);
    if (endB < endA)
    {
        std::swap(key.A, key.B);
        std::swap(key.ColourA, key.ColourB);
    }
    if (!Seen.insert(key).second)
        return;
    const float vertices[2 * kFloatsPerVertex] = {a.X, a.Y, a.Z, ca.R, ca.G, ca.B,
                                                  b.X, b.Y, b.Z, cb.R, cb.G, cb.B};
    Kept.insert(Kept.end(), std::begin(vertices), std::end(vertices));
}
