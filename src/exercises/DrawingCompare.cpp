#include "exercises/DrawingCompare.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <unordered_map>

namespace {

// Colour channels this close are one colour: programs mix colours from bytes and names.
constexpr double kColourTolerance = 0.02;
// A stroke covers another only while running alongside it (within about 11 degrees): a stroke
// crossing another is not the other stroke.
constexpr double kParallelSine = 0.2;
// Pieces of one line closer than this are one stroke (rounding of the turtle's turns).
constexpr double kJoinGap = 1e-3;
// Grid steps under which two strokes count as lying on one line.
constexpr double kDirectionStep = 1e-4;
constexpr double kOffsetStep = 1e-3;
// Fills may differ by this part of the expected area.
constexpr double kFillAllowance = 0.01;
// Cells along the longer side of the raster measuring fills.
constexpr int kFillRaster = 400;
// Strokes shorter than this draw nothing worth comparing (NP 0 and rounding).
constexpr double kNoLength = 1e-9;
// Drawings with fewer strokes than this together are compared on one thread: starting a second
// one costs more than it saves.
constexpr size_t kSecondThreadFrom = 40000;

struct TVec
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

TVec operator+(TVec a, TVec b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
TVec operator-(TVec a, TVec b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
TVec operator*(TVec a, double k) { return {a.X * k, a.Y * k, a.Z * k}; }
double Dot(TVec a, TVec b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
TVec Cross(TVec a, TVec b) { return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X}; }
double Length(TVec a) { return std::sqrt(Dot(a, a)); }
TVec ToVec(const TTolmoVector3& v) { return {v.X, v.Y, v.Z}; }
TTolmoVector3 ToVector3(TVec v)
{
    return {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z)};
}

// Runs both tasks, the second on a thread of its own when apart is set (or beside the first when
// no thread can be had). An exception from either reaches the caller once both have stopped.
template <typename TFirst, typename TSecond>
void RunBoth(bool apart, const TFirst& first, const TSecond& second)
{
    std::thread worker;
    std::exception_ptr secondFailed;
    if (apart)
    {
        try
        {
            worker = std::thread([&second, &secondFailed] {
                try
                {
                    second();
                }
                catch (...)
                {
                    secondFailed = std::current_exception();
                }
            });
        }
        catch (const std::system_error&)
        {
        }
    }
    try
    {
        first();
    }
    catch (...)
    {
        if (worker.joinable())
            worker.join();
        throw;
    }
    if (!worker.joinable())
        second();
    else
    {
        worker.join();
        if (secondFailed)
            std::rethrow_exception(secondFailed);
    }
}

// A direction's sign chosen so that opposite directions give one: the first clearly non-zero
// component is positive (a unit vector always has one above 0.1).
bool NeedsFlip(TVec u)
{
    for (const double c : {u.X, u.Y, u.Z})
        if (std::abs(c) > 0.1)
            return c < 0.0;
    return false;
}

int64_t Quantize(double value, double step)
{
    constexpr double kLimit = 4.0e18;
    const double q = value / step;
    if (!(q > -kLimit))
        return static_cast<int64_t>(-kLimit);
    if (!(q < kLimit))
        return static_cast<int64_t>(kLimit);
    // Rounded half away from zero, without a library call.
    return static_cast<int64_t>(q >= 0.0 ? q + 0.5 : q - 0.5);
}

bool SameColour(const TTolmoColour& a, const TTolmoColour& b)
{
    return std::abs(a.R - b.R) <= kColourTolerance && std::abs(a.G - b.G) <= kColourTolerance
           && std::abs(a.B - b.B) <= kColourTolerance;
}

// Colour classes shared by both drawings: an expected colour, and every pupil's colour within
// the tolerance of it, get one number; the pupil's other colours get numbers of their own.
// With colours not mattering everything is class 0.
template <typename TKey>
class TColourClasses
{
public:
    TColourClasses(bool coloursMatter, bool (*same)(const TKey&, const TKey&))
        : Matter(coloursMatter), Same(same)
    {
    }

    uint32_t Expected(const TKey& key) { return Find(key, true); }
    uint32_t Actual(const TKey& key) { return Find(key, false); }
    const TKey& Colour(uint32_t id) const { return Keys[id]; }

private:
    uint32_t Find(const TKey& key, bool expected)
    {
        if (!Matter)
        {
            // One class, shown in the first colour met.
            if (Keys.empty())
            {
                Keys.push_back(key);
                FromExpected.push_back(expected);
            }
            return 0;
        }
        // Drawings change colour far less often than they draw: the last answer usually holds.
        if (HasLast && LastExpected == expected && LastKey == key)
            return LastId;
        // An expected class first; a pupil's colour without one shares a class of its own.
        uint32_t id = UINT32_MAX;
        for (const bool expectedClass : {true, false})
        {
            if (expected && !expectedClass)
                break;
            for (uint32_t i = 0; i < Keys.size() && id == UINT32_MAX; ++i)
                if (FromExpected[i] == expectedClass && Same(Keys[i], key))
                    id = i;
            if (id != UINT32_MAX)
                break;
        }
        if (id == UINT32_MAX)
        {
            id = static_cast<uint32_t>(Keys.size());
            Keys.push_back(key);
            FromExpected.push_back(expected);
        }
        HasLast = true;
        LastExpected = expected;
        LastKey = key;
        LastId = id;
        return id;
    }

    bool Matter;
    bool (*Same)(const TKey&, const TKey&);
    std::vector<TKey> Keys;
    std::vector<bool> FromExpected;
    bool HasLast = false;
    bool LastExpected = false;
    TKey LastKey{};
    uint32_t LastId = 0;
};

// A stroke's two colours along its line's chosen direction.
struct TStrokeColours
{
    TTolmoColour Start;
    TTolmoColour End;

    friend bool operator==(const TStrokeColours&, const TStrokeColours&) = default;
};

bool SameStrokeColours(const TStrokeColours& a, const TStrokeColours& b)
{
    return SameColour(a.Start, b.Start) && SameColour(a.End, b.End);
}

TStrokeColours ColoursAlongLine(const TDrawnStroke& stroke, bool flipped)
{
    return flipped ? TStrokeColours{stroke.EndColour, stroke.StartColour}
                   : TStrokeColours{stroke.StartColour, stroke.EndColour};
}

// The key of a line of one colour class: its direction and its point nearest the origin on a
// fine grid, mixed into one number. Two lines mixing into one number would only be joined
// where their strokes overlap along the first one's measure, which the tolerance check after
// the join then sorts out.
uint64_t LineKey(uint32_t colour, TVec direction, TVec origin)
{
    uint64_t h = 0x9E3779B97F4A7C15ull * (colour + 1);
    auto mix = [&h](int64_t v) {
        h ^= static_cast<uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    };
    mix(Quantize(direction.X, kDirectionStep));
    mix(Quantize(direction.Y, kDirectionStep));
    mix(Quantize(direction.Z, kDirectionStep));
    mix(Quantize(origin.X, kOffsetStep));
    mix(Quantize(origin.Y, kOffsetStep));
    mix(Quantize(origin.Z, kOffsetStep));
    return h;
}

// Below this many items std::sort is as quick as the sorts by digits.
constexpr size_t kDigitSortFrom = 4096;

// Sorts as std::sort does, for items ordered by a 64-bit key first: dealt by the key's highest
// bits into buckets in one pass, and each bucket sorted. Quick for keys spread over their bits.
// The items are dealt into spare, which is left holding the old list's room for the next sort.
template <typename TItem, typename TKeyOf>
void SortByHighBits(std::vector<TItem>& items, const TKeyOf& keyOf, std::vector<TItem>& spare)
{
    constexpr int kBucketBits = 16;
    if (items.size() < kDigitSortFrom)
    {
        std::sort(items.begin(), items.end());
        return;
    }
    uint64_t all = 0;
    for (const TItem& item : items)
        all |= keyOf(item);
    int bits = 0;
    while (bits < 64 && (all >> bits) != 0)
        ++bits;
    const int shift = std::max(0, bits - kBucketBits);
    std::vector<size_t> start((size_t{1} << kBucketBits) + 1, 0);
    for (const TItem& item : items)
        ++start[(keyOf(item) >> shift) + 1];
    for (size_t b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];
    std::vector<TItem>& dealt = spare;
    dealt.resize(items.size());
    {
        std::vector<size_t> fill(start.begin(), start.end() - 1);
        for (const TItem& item : items)
            dealt[fill[keyOf(item) >> shift]++] = item;
    }
    for (size_t b = 0; b + 1 < start.size(); ++b)
        if (start[b + 1] - start[b] > 1)
            std::sort(dealt.begin() + static_cast<std::ptrdiff_t>(start[b]),
                      dealt.begin() + static_cast<std::ptrdiff_t>(start[b + 1]));
    items.swap(dealt);
}

using TKeyedList = std::vector<std::pair<uint64_t, uint32_t>>;

// Sorts keyed indices as std::sort sorts the pairs, when the indices come in rising order.
// Short keys (places in space) are sorted digit by digit from the lowest, which keeps the
// indices of equal keys in their order; long ones (hashes) by their highest bits. Spare is
// room to deal into, as for SortByHighBits.
void SortKeyed(TKeyedList& items, TKeyedList& spare)
{
    constexpr int kDigitBits = 11;
    constexpr int kDigits = 4;
    constexpr int kShortKeyBits = kDigits * kDigitBits;
    constexpr size_t kDigitValues = size_t{1} << kDigitBits;
    constexpr uint64_t kMask = kDigitValues - 1;
    auto keyOf = [](const std::pair<uint64_t, uint32_t>& item) { return item.first; };
    // Every digit's counts in the one pass that finds the keys' length.
    std::vector<size_t> counts(kDigits * kDigitValues, 0);
    uint64_t all = 0;
    for (const auto& item : items)
    {
        all |= item.first;
        for (int d = 0; d < kDigits; ++d)
            ++counts[d * kDigitValues + ((item.first >> (d * kDigitBits)) & kMask)];
    }
    int bits = 0;
    while (bits < 64 && (all >> bits) != 0)
        ++bits;
    if (items.size() < kDigitSortFrom || bits > kShortKeyBits)
    {
        SortByHighBits(items, keyOf, spare);
        return;
    }
    TKeyedList& dealt = spare;
    dealt.resize(items.size());
    for (int d = 0; d * kDigitBits < bits; ++d)
    {
        const int shift = d * kDigitBits;
        size_t* start = &counts[d * kDigitValues];
        size_t at = 0;
        for (size_t v = 0; v < kDigitValues; ++v)
            at += std::exchange(start[v], at);
        for (const auto& item : items)
            dealt[start[(item.first >> shift) & kMask]++] = item;
        items.swap(dealt);
    }
}

// Asks for an item that will be read soon: both its first and its last byte, as items not
// aligned to the cache lines may lie across two of them.
template <typename TItem>
void FetchAhead(const TItem& item)
{
    __builtin_prefetch(&item);
    __builtin_prefetch(reinterpret_cast<const char*>(&item) + sizeof(TItem) - 1);
}

// A stroke placed on its line: the line's key, and where on it the stroke runs.
struct TPlacedStroke
{
    uint64_t Key = 0;
    double From = 0.0;
    double To = 0.0;
    uint32_t Stroke = 0;
    uint32_t Colour = 0;

    bool operator<(const TPlacedStroke& r) const
    {
        return Key != r.Key ? Key < r.Key : From != r.From ? From < r.From : Stroke < r.Stroke;
    }
};

// The longest pieces of strokes of one colour on one line, measured along the line of its
// first stroke (lines of one key are parallel and close enough for their measures to agree).
struct TSegment
{
    uint64_t Key = 0;
    double From = 0.0;
    double To = 0.0;
    uint32_t Colour = 0;
    // The strokes joined into it: a range of the placed strokes.
    uint32_t FirstPlaced = 0;
    uint32_t EndPlaced = 0;
    // The stroke whose line it lies on.
    uint32_t Model = 0;
};

// A line in space: its point nearest the origin and its unit direction.
struct TLine
{
    TVec Origin;
    TVec Direction;

    TVec At(double t) const { return Origin + Direction * t; }
};

bool StrokeLine(const TDrawnStroke& stroke, TVec shift, TVec& direction, TVec& origin, double& from, double& to,
                bool& flipped);

// One drawing's strokes joined into segments. Segments find their line in space from their
// model stroke only when asked: identical drawings never need it. The two threads of a
// comparison may ask at the same time; the lines are found once, by the first.
struct TJoinedStrokes
{
    const std::vector<TDrawnStroke>* Strokes = nullptr;
    TVec Shift;
    std::vector<TPlacedStroke> Placed;
    std::vector<TSegment> Segments;

    // The line of the segment with this index.
    const TLine& Line(uint32_t segment) const
    {
        if (!Found->Ready.load(std::memory_order_acquire))
            FindLinesOnce();
        return Found->Lines[segment];
    }

private:
    void FindLinesOnce() const
    {
        const std::lock_guard lock(Found->Finding);
        if (Found->Ready.load(std::memory_order_relaxed))
            return;
        FindLines();
        Found->Ready.store(true, std::memory_order_release);
    }

    // All at once: the model strokes lie all over the drawing, and fetching them ahead of use
    // keeps a million lookups from waiting on memory one by one.
    void FindLines() const
    {
        constexpr size_t kAhead = 64;
        std::vector<TLine>& lines = Found->Lines;
        lines.clear();
        lines.reserve(Segments.size());
        for (size_t i = 0; i < Segments.size(); ++i)
        {
            if (i + kAhead < Segments.size())
                FetchAhead((*Strokes)[Segments[i + kAhead].Model]);
            TLine& line = lines.emplace_back();
            double from = 0.0, to = 0.0;
            bool flipped = false;
            StrokeLine((*Strokes)[Segments[i].Model], Shift, line.Direction, line.Origin, from, to, flipped);
        }
    }

    struct TFoundLines
    {
        std::atomic<bool> Ready{false};
        std::mutex Finding;
        std::vector<TLine> Lines;
    };
    // Held apart, as a lock cannot move with the joined strokes.
    std::unique_ptr<TFoundLines> Found = std::make_unique<TFoundLines>();
};

// The stroke's line: unit direction with the chosen sign, and the point nearest the origin;
// false for a stroke of no length.
bool StrokeLine(const TDrawnStroke& stroke, TVec shift, TVec& direction, TVec& origin, double& from, double& to,
                bool& flipped)
{
    const TVec a = ToVec(stroke.Start) + shift;
    const TVec b = ToVec(stroke.End) + shift;
    const double length = Length(b - a);
    if (!(length > kNoLength) || !std::isfinite(length))
        return false;
    direction = (b - a) * (1.0 / length);
    flipped = NeedsFlip(direction);
    if (flipped)
        direction = direction * -1.0;
    const double p = Dot(a, direction);
    const double q = Dot(b, direction);
    from = std::min(p, q);
    to = std::max(p, q);
    origin = a - direction * p;
    return true;
}

// Spare is room for the sort; placedRoom, when given, the room for the placed strokes.
TJoinedStrokes JoinStrokes(const std::vector<TDrawnStroke>& strokes, TVec shift, bool expected,
                           TColourClasses<TStrokeColours>& colours, std::vector<TPlacedStroke>& spare,
                           std::vector<TPlacedStroke> placedRoom = {})
{
    TJoinedStrokes joined;
    joined.Placed = std::move(placedRoom);
    joined.Placed.clear();
    joined.Placed.reserve(strokes.size());
    joined.Segments.reserve(strokes.size());
    for (uint32_t i = 0; i < strokes.size(); ++i)
    {
        const TDrawnStroke& stroke = strokes[i];
        TVec u, origin;
        double from = 0.0, to = 0.0;
        bool flipped = false;
        if (!StrokeLine(stroke, shift, u, origin, from, to, flipped))
            continue;
        const TStrokeColours strokeColours = ColoursAlongLine(stroke, flipped);
        TPlacedStroke placed;
        placed.Colour = expected ? colours.Expected(strokeColours) : colours.Actual(strokeColours);
        placed.Key = LineKey(placed.Colour, u, origin);
        placed.From = from;
        placed.To = to;
        placed.Stroke = i;
        joined.Placed.push_back(placed);
    }
    SortByHighBits(joined.Placed, [](const TPlacedStroke& p) { return p.Key; }, spare);

    // Runs of one key; within them, overlapping or touching pieces join.
    joined.Strokes = &strokes;
    joined.Shift = shift;
    for (uint32_t i = 0; i < joined.Placed.size();)
    {
        const TPlacedStroke& first = joined.Placed[i];
        uint32_t j = i;
        while (j < joined.Placed.size() && joined.Placed[j].Key == first.Key)
        {
            TSegment segment;
            segment.Key = first.Key;
            segment.Colour = first.Colour;
            segment.Model = first.Stroke;
            segment.FirstPlaced = j;
            segment.From = joined.Placed[j].From;
            segment.To = joined.Placed[j].To;
            ++j;
            while (j < joined.Placed.size() && joined.Placed[j].Key == first.Key
                   && joined.Placed[j].From <= segment.To + kJoinGap)
            {
                segment.To = std::max(segment.To, joined.Placed[j].To);
                ++j;
            }
            segment.EndPlaced = j;
            joined.Segments.push_back(segment);
        }
        i = j;
    }
    return joined;
}

// The expected drawing's colour classes, numbered as joining its strokes numbers them, without
// joining them: the pupil's strokes can then be joined on another thread at the same time.
void FindExpectedColours(const std::vector<TDrawnStroke>& strokes, TVec shift, TColourClasses<TStrokeColours>& colours)
{
    bool anyPlain = false;
    TTolmoColour lastPlain;
    for (const TDrawnStroke& stroke : strokes)
    {
        // A stroke of one colour met just before finds the same class whichever way it runs.
        const bool plain = stroke.StartColour == stroke.EndColour;
        if (plain && anyPlain && stroke.StartColour == lastPlain)
            continue;
        TVec u, origin;
        double from = 0.0, to = 0.0;
        bool flipped = false;
        if (!StrokeLine(stroke, shift, u, origin, from, to, flipped))
            continue;
        colours.Expected(ColoursAlongLine(stroke, flipped));
        anyPlain = plain;
        lastPlain = stroke.StartColour;
    }
}

// A piece of a segment not yet known to be covered.
struct TPiece
{
    TVec From;
    TVec To;
    uint32_t Colour = 0;
    uint32_t Segment = 0;
};

// [from, to] minus the sorted, possibly overlapping intervals, as pieces at least minLength long.
template <typename TEmit>
void Subtract(double from, double to, std::vector<std::pair<double, double>>& covered, double minLength,
              const TEmit& emit)
{
    std::sort(covered.begin(), covered.end());
    double at = from;
    for (const auto& [a, b] : covered)
    {
        if (b <= at)
            continue;
        if (a > at && a - at >= minLength)
            emit(at, std::min(a, to));
        at = std::max(at, b);
        if (at >= to)
            return;
    }
    if (to - at >= minLength)
        emit(at, to);
}

// Pieces of one drawing's segments that no segment of the other on the same line covers, put
// in pieces in place of what it held; the lines are matched by their keys, so identical
// drawings cost one pass.
void UncoveredOnSameLines(const TJoinedStrokes& mine, const TJoinedStrokes& theirs, double minLength,
                          std::vector<TPiece>& pieces)
{
    // Lines of one key measure from slightly different origins: a margin keeps a neighbour
    // that the rounding moved.
    constexpr double kMargin = 1.0;
    pieces.clear();
    // Room for every segment whole: untouched room costs nothing, growing costs copies.
    pieces.reserve(mine.Segments.size());
    size_t groupStart = 0;
    size_t low = 0;
    std::vector<std::pair<double, double>> covered;
    const std::vector<TSegment>& other = theirs.Segments;
    for (uint32_t i = 0; i < mine.Segments.size(); ++i)
    {
        const TSegment& s = mine.Segments[i];
        if (i == 0 || mine.Segments[i - 1].Key != s.Key)
        {
            while (groupStart < other.size() && other[groupStart].Key < s.Key)
                ++groupStart;
            low = groupStart;
        }
        covered.clear();
        // Both sides are sorted along the line and their segments do not overlap, so the ones
        // ending before this segment are passed for good.
        while (low < other.size() && other[low].Key == s.Key && other[low].To < s.From - kMargin)
            ++low;
        for (size_t m = low; m < other.size() && other[m].Key == s.Key && other[m].From <= s.To + kMargin; ++m)
            covered.emplace_back(other[m].From, other[m].To);
        bool lineKnown = false;
        TLine line;
        Subtract(s.From, s.To, covered, minLength, [&](double a, double b) {
            if (!lineKnown)
                line = mine.Line(i);
            lineKnown = true;
            pieces.push_back({line.At(a), line.At(b), s.Colour, i});
        });
    }
}

// The part of piece p that lies within tolerance of segment q, as an interval of distances
// along p from p.From; false when none or when q does not run alongside p.
bool CoveredPart(TVec pFrom, TVec pDir, double pLength, TVec qFrom, TVec qTo, double tolerance, double& a, double& b)
{
    const TVec w = qTo - qFrom;
    const double wLength = Length(w);
    if (!(wLength > kNoLength))
        return false;
    if (Length(Cross(pDir, w * (1.0 / wLength))) > kParallelSine)
        return false;
    // Distance of q(v) = qFrom + v w from p's line: |r0 + v rw|.
    const TVec d0 = qFrom - pFrom;
    const TVec r0 = d0 - pDir * Dot(d0, pDir);
    const TVec rw = w - pDir * Dot(w, pDir);
    const double qa = Dot(rw, rw);
    const double qb = 2.0 * Dot(r0, rw);
    const double qc = Dot(r0, r0) - tolerance * tolerance;
    double v0 = 0.0;
    double v1 = 1.0;
    if (qa < 1e-18)
    {
        if (qc > 0.0)
            return false;
    }
    else
    {
        const double disc = qb * qb - 4.0 * qa * qc;
        if (disc < 0.0)
            return false;
        const double root = std::sqrt(disc);
        v0 = std::max(0.0, (-qb - root) / (2.0 * qa));
        v1 = std::min(1.0, (-qb + root) / (2.0 * qa));
        if (v0 > v1)
            return false;
    }
    const double t0 = Dot(d0 + w * v0, pDir);
    const double t1 = Dot(d0 + w * v1, pDir);
    a = std::max(0.0, std::min(t0, t1));
    b = std::min(pLength, std::max(t0, t1));
    return a < b;
}

// A uniform grid of cubes over the pieces, each cube listing the pieces that come within the
// tolerance of it. Cubes are found by hashing their coordinates into buckets; every entry keeps
// its cube, so that cubes sharing a bucket do not hand out each other's pieces.
class TPieceGrid
{
public:
    // With list false only the bounds and the cube size are set, for SpatialOrder.
    TPieceGrid(const std::vector<TPiece>& pieces, double tolerance, bool list = true)
    {
        double total = 0.0;
        Low = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
               std::numeric_limits<double>::max()};
        High = Low * -1.0;
        for (const TPiece& piece : pieces)
        {
            total += Length(piece.To - piece.From);
            for (const TVec& p : {piece.From, piece.To})
            {
                Low = {std::min(Low.X, p.X), std::min(Low.Y, p.Y), std::min(Low.Z, p.Z)};
                High = {std::max(High.X, p.X), std::max(High.Y, p.Y), std::max(High.Z, p.Z)};
            }
        }
        const TVec margin{tolerance, tolerance, tolerance};
        Low = Low - margin;
        High = High + margin;
        // Cubes about as long as the pieces: a piece then lies in a few, and a cube holds few.
        Cell = std::max(2.0 * tolerance, total / static_cast<double>(pieces.size()));
        // The cubes' count along a side is held within what their numbers can tell.
        const double extent = std::max({High.X - Low.X, High.Y - Low.Y, High.Z - Low.Z});
        Cell = std::max(Cell, extent / 1.0e6);
        PerCell = 1.0 / Cell;
        if (!list)
            return;

        size_t buckets = 1024;
        while (buckets < 2 * pieces.size())
            buckets *= 2;
        Mask = buckets - 1;
        Start.assign(buckets + 1, 0);
        for (int pass = 0; pass < 2; ++pass)
        {
            std::vector<uint32_t> fill;
            if (pass == 1)
            {
                for (size_t b = 0; b < buckets; ++b)
                    Start[b + 1] += Start[b];
                Entries.resize(Start[buckets]);
                fill.assign(Start.begin(), Start.end() - 1);
            }
            for (uint32_t i = 0; i < pieces.size(); ++i)
                ForEachCell(pieces[i].From, pieces[i].To, tolerance, [&](size_t bucket, uint64_t cube) {
                    if (pass == 0)
                        ++Start[bucket + 1];
                    else
                        Entries[fill[bucket]++] = {cube, i};
                });
        }
    }

    // Calls visit with every piece listed in a cube the segment passes through (a piece may come
    // more than once).
    template <typename TVisit>
    void ForEachNear(TVec from, TVec to, const TVisit& visit) const
    {
        if (!Clip(from, to))
            return;
        ForEachCell(from, to, 0.0, [&](size_t bucket, uint64_t cube) {
            for (uint32_t e = Start[bucket]; e < Start[bucket + 1]; ++e)
                if (Entries[e].Cube == cube)
                    visit(Entries[e].Piece);
        });
    }

    // Whether the segment's box meets the grid's box at all.
    bool Reaches(TVec from, TVec to) const
    {
        return std::max(from.X, to.X) >= Low.X && std::min(from.X, to.X) <= High.X && std::max(from.Y, to.Y) >= Low.Y
               && std::min(from.Y, to.Y) <= High.Y && std::max(from.Z, to.Z) >= Low.Z && std::min(from.Z, to.Z) <= High.Z;
    }

    // A number that orders points along a curve through the grid's cubes, so that work taken
    // in its order stays among nearby memory. Equal for points in one cube.
    uint64_t SpatialOrder(TVec p) const
    {
        return OrderOfCube(OrderCell(p.X, Low.X), OrderCell(p.Y, Low.Y), OrderCell(p.Z, Low.Z));
    }

    // Calls visit with the spatial order of every cube within reach of p whose points may lie
    // in the box from boxLow to boxHigh: those whose cells lie within reach of p's cell along
    // each axis (cells outside the grid's box counted as its border cells, as SpatialOrder
    // counts them). False, without calling, when there would be more than limit of them.
    template <typename TVisit>
    bool ForEachCubeOrderNear(TVec p, double reach, TVec boxLow, TVec boxHigh, size_t limit,
                              const TVisit& visit) const
    {
        // A little more than reach asks for: the cells of two points are found apart, each with
        // its rounding.
        const double steps = std::ceil(reach / Cell + 1e-6);
        if (!(steps < 1.0e4))
            return false;
        const auto k = static_cast<int64_t>(steps);
        int64_t from[3], to[3];
        const double at[3] = {p.X, p.Y, p.Z};
        const double low[3] = {Low.X, Low.Y, Low.Z};
        const double first[3] = {boxLow.X, boxLow.Y, boxLow.Z};
        const double last[3] = {boxHigh.X, boxHigh.Y, boxHigh.Z};
        double count = 1.0;
        for (int axis = 0; axis < 3; ++axis)
        {
            const auto centre = static_cast<int64_t>(OrderCell(at[axis], low[axis]));
            from[axis] = std::max(static_cast<int64_t>(OrderCell(first[axis], low[axis])), centre - k);
            to[axis] = std::min(static_cast<int64_t>(OrderCell(last[axis], low[axis])), centre + k);
            if (from[axis] > to[axis])
                return true;
            count *= static_cast<double>(to[axis] - from[axis] + 1);
        }
        if (count > static_cast<double>(limit))
            return false;
        for (int64_t x = from[0]; x <= to[0]; ++x)
            for (int64_t y = from[1]; y <= to[1]; ++y)
                for (int64_t z = from[2]; z <= to[2]; ++z)
                    visit(OrderOfCube(static_cast<uint64_t>(x), static_cast<uint64_t>(y), static_cast<uint64_t>(z)));
        return true;
    }

private:
    uint64_t OrderCell(double c, double low) const
    {
        return static_cast<uint64_t>(std::clamp(std::floor((c - low) / Cell), 0.0, 2097151.0));
    }

    static uint64_t OrderOfCube(uint64_t x, uint64_t y, uint64_t z)
    {
        auto spread = [](uint64_t v) {
            v &= 0x1FFFFF;
            v = (v | v << 32) & 0x1F00000000FFFFull;
            v = (v | v << 16) & 0x1F0000FF0000FFull;
            v = (v | v << 8) & 0x100F00F00F00F00Full;
            v = (v | v << 4) & 0x10C30C30C30C30C3ull;
            v = (v | v << 2) & 0x1249249249249249ull;
            return v;
        };
        return spread(x) | spread(y) << 1 | spread(z) << 2;
    }

    // Cuts the segment down to the part inside the grid's box; false when nothing is inside.
    bool Clip(TVec& from, TVec& to) const
    {
        double t0 = 0.0;
        double t1 = 1.0;
        const TVec d = to - from;
        const double start[3] = {from.X, from.Y, from.Z};
        const double delta[3] = {d.X, d.Y, d.Z};
        const double low[3] = {Low.X, Low.Y, Low.Z};
        const double high[3] = {High.X, High.Y, High.Z};
        for (int axis = 0; axis < 3; ++axis)
        {
            if (delta[axis] == 0.0)
            {
                if (start[axis] < low[axis] || start[axis] > high[axis])
                    return false;
                continue;
            }
            double a = (low[axis] - start[axis]) / delta[axis];
            double b = (high[axis] - start[axis]) / delta[axis];
            if (a > b)
                std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
        }
        if (!(t0 <= t1))
            return false;
        const TVec a = from + d * t0;
        to = from + d * t1;
        from = a;
        return true;
    }

    // The buckets and numbers of the cubes meeting the segment widened by margin: the segment is cut into
    // parts no longer than a cube, and the cubes of each part's widened box are taken.
    template <typename TVisit>
    void ForEachCell(TVec from, TVec to, double margin, const TVisit& visit) const
    {
        const double length = Length(to - from);
        const int parts = static_cast<int>(std::clamp(std::ceil(length * PerCell), 1.0, 4.0e6));
        uint64_t last = UINT64_MAX;
        for (int k = 0; k < parts; ++k)
        {
            const TVec a = from + (to - from) * (static_cast<double>(k) / parts);
            const TVec b = from + (to - from) * (static_cast<double>(k + 1) / parts);
            const int64_t x0 = CellOf(std::min(a.X, b.X) - margin, Low.X), x1 = CellOf(std::max(a.X, b.X) + margin, Low.X);
            const int64_t y0 = CellOf(std::min(a.Y, b.Y) - margin, Low.Y), y1 = CellOf(std::max(a.Y, b.Y) + margin, Low.Y);
            const int64_t z0 = CellOf(std::min(a.Z, b.Z) - margin, Low.Z), z1 = CellOf(std::max(a.Z, b.Z) + margin, Low.Z);
            for (int64_t x = x0; x <= x1; ++x)
                for (int64_t y = y0; y <= y1; ++y)
                    for (int64_t z = z0; z <= z1; ++z)
                    {
                        const uint64_t cube = Cube(x, y, z);
                        // Neighbouring parts share cubes; the same cube twice in a row is the
                        // commonest repeat.
                        if (cube != last)
                            visit(Bucket(cube), cube);
                        last = cube;
                    }
        }
    }

    int64_t CellOf(double c, double low) const
    {
        return static_cast<int64_t>(std::clamp(std::floor((c - low) * PerCell), -2.0, 2.0e6));
    }

    // A cube's number: its three coordinates (from -2 up, below 2^21 each) side by side.
    static uint64_t Cube(int64_t x, int64_t y, int64_t z)
    {
        return static_cast<uint64_t>(x + 2) << 42 | static_cast<uint64_t>(y + 2) << 21 | static_cast<uint64_t>(z + 2);
    }

    size_t Bucket(uint64_t cube) const
    {
        uint64_t h = cube * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<size_t>(h) & Mask;
    }

    double Cell = 1.0;
    // Multiplied rather than divided by in the lists' inner loops.
    double PerCell = 1.0;
    TVec Low;
    TVec High;
    size_t Mask = 0;
    std::vector<uint32_t> Start;
    struct TEntry
    {
        uint64_t Cube = 0;
        uint32_t Piece = 0;
    };
    std::vector<TEntry> Entries;
};

// Whether covered parts of [0, length] leave no gap of minLength or more. More covers only make
// the gaps smaller, so a piece that a few of the covers leave without one is covered by all.
bool LeavesNoGap(double length, std::vector<std::pair<double, double>>& covered, double minLength)
{
    bool gap = false;
    Subtract(0.0, length, covered, minLength, [&gap](double, double) { gap = true; });
    return !gap;
}

// A segment of the other drawing near the pieces, at its place in the order of where things lie.
struct TNear
{
    uint64_t Order = 0;
    TVec From;
    TVec To;
    uint32_t Colour = 0;
};

// Lists of a million items that both ways of a comparison fill in turn: room taken anew costs
// the system fresh zeroed memory every time.
struct TCompareRoom
{
    std::vector<TPlacedStroke> Placed;
    std::vector<TPiece> Pieces;
    TKeyedList Order;
    TKeyedList Keyed;
    std::vector<TNear> Near;
};

// The pieces minus whatever the other drawing's segments of their colour cover within the
// tolerance; what is left is at least the tolerance long. Pieces and segments are taken in the
// order of where they lie, so that a million of each stay within reach of the caches.
std::vector<TPiece> UncoveredWithinTolerance(const std::vector<TPiece>& pieces, const TJoinedStrokes& others,
                                             double tolerance, TCompareRoom& room)
{
    if (pieces.empty())
        return {};
    const TPieceGrid bounds(pieces, tolerance, false);
    // Memory that a walk in the order of where things lie reads far apart is fetched this many
    // items ahead.
    constexpr size_t kAhead = 64;

    // The other drawing's segments near the pieces, in the order of where they lie.
    std::vector<TNear>& near = room.Near;
    near.clear();
    {
        // The pieces' order below takes this list's room once it is done with.
        TKeyedList& nearOrder = room.Order;
        nearOrder.clear();
        nearOrder.reserve(others.Segments.size());
        for (uint32_t o = 0; o < others.Segments.size(); ++o)
        {
            const TSegment& other = others.Segments[o];
            const TLine& line = others.Line(o);
            const TVec from = line.At(other.From);
            const TVec to = line.At(other.To);
            if (bounds.Reaches(from, to))
                nearOrder.emplace_back(bounds.SpatialOrder((from + to) * 0.5), o);
        }
        SortKeyed(nearOrder, room.Keyed);
        near.reserve(nearOrder.size());
        for (size_t n = 0; n < nearOrder.size(); ++n)
        {
            if (n + kAhead < nearOrder.size())
            {
                FetchAhead(others.Segments[nearOrder[n + kAhead].second]);
                FetchAhead(others.Line(nearOrder[n + kAhead].second));
            }
            const uint32_t o = nearOrder[n].second;
            const TSegment& other = others.Segments[o];
            const TLine& line = others.Line(o);
            near.push_back({nearOrder[n].first, line.At(other.From), line.At(other.To), other.Colour});
        }
    }

    // The pieces in the order of where they lie: their places there, and what is checked of each.
    TKeyedList& order = room.Order;
    order.resize(pieces.size());
    for (uint32_t i = 0; i < pieces.size(); ++i)
        order[i] = {bounds.SpatialOrder((pieces[i].From + pieces[i].To) * 0.5), i};
    SortKeyed(order, room.Keyed);

    struct TWork
    {
        TVec From;
        TVec Direction;
        double Length = 0.0;
        uint32_t Colour = 0;
        uint32_t SeenBy = UINT32_MAX;
    };
    auto workOf = [](const TPiece& piece) {
        TWork w;
        w.From = piece.From;
        w.Length = Length(piece.To - piece.From);
        w.Direction = w.Length > 0.0 ? (piece.To - piece.From) * (1.0 / w.Length) : TVec{};
        w.Colour = piece.Colour;
        return w;
    };

    // First the likeliest cover of each piece: a segment whose middle lies in the same cube as
    // the piece's, as a stroke drawn nearly where it should be does. Both lists are in that
    // order, so one walk over them finds these; only the pieces left with a gap go on.
    std::vector<uint32_t> rest;
    std::vector<TWork> work;
    {
        std::vector<std::pair<double, double>> covered;
        size_t low = 0;
        for (uint32_t i = 0; i < pieces.size(); ++i)
        {
            if (i + kAhead < pieces.size())
                FetchAhead(pieces[order[i + kAhead].second]);
            const TWork w = workOf(pieces[order[i].second]);
            while (low < near.size() && near[low].Order < order[i].first)
                ++low;
            covered.clear();
            for (size_t s = low; s < near.size() && near[s].Order == order[i].first; ++s)
            {
                double a = 0.0;
                double b = 0.0;
                if (near[s].Colour == w.Colour
                    && CoveredPart(w.From, w.Direction, w.Length, near[s].From, near[s].To, tolerance, a, b))
                    covered.emplace_back(a, b);
            }
            if (!LeavesNoGap(w.Length, covered, tolerance))
            {
                rest.push_back(i);
                work.push_back(w);
            }
        }
    }
    if (rest.empty())
        return {};

    std::vector<TPiece> left;
    std::vector<std::pair<double, double>> covered;
    auto emitLeft = [&](const TWork& w, const TPiece& piece) {
        Subtract(0.0, w.Length, covered, tolerance, [&](double a, double b) {
            left.push_back({w.From + w.Direction * a, w.From + w.Direction * b, piece.Colour, piece.Segment});
        });
    };

    // Few pieces left and short segments: each piece looks up the segments whose middles lie in
    // the cubes within reach of its own middle, in the list ordered by cube.
    double longest = 0.0;
    TVec middlesLow{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
    TVec middlesHigh = middlesLow * -1.0;
    for (const TNear& other : near)
    {
        longest = std::max(longest, Length(other.To - other.From));
        const TVec m = (other.From + other.To) * 0.5;
        middlesLow = {std::min(middlesLow.X, m.X), std::min(middlesLow.Y, m.Y), std::min(middlesLow.Z, m.Z)};
        middlesHigh = {std::max(middlesHigh.X, m.X), std::max(middlesHigh.Y, m.Y), std::max(middlesHigh.Z, m.Z)};
    }
    // A look into a cube costs about what a segment's look into the grid does.
    const size_t cubeBudget = near.size() / 4 + 64;
    std::vector<std::vector<std::pair<double, double>>> coveredByCubes(rest.size());
    bool byCubes = true;
    size_t cubesLooked = 0;
    for (uint32_t r = 0; r < rest.size() && byCubes; ++r)
    {
        const TWork& w = work[r];
        const TVec middle = w.From + w.Direction * (w.Length * 0.5);
        const double reach = 0.5 * longest + 0.5 * w.Length + tolerance;
        byCubes = bounds.ForEachCubeOrderNear(middle, reach, middlesLow, middlesHigh,
                                              cubeBudget - std::min(cubeBudget, cubesLooked), [&](uint64_t cube) {
            ++cubesLooked;
            auto first = std::lower_bound(near.begin(), near.end(), cube,
                                          [](const TNear& n, uint64_t order) { return n.Order < order; });
            for (; first != near.end() && first->Order == cube; ++first)
            {
                double a = 0.0;
                double b = 0.0;
                if (first->Colour == w.Colour
                    && CoveredPart(w.From, w.Direction, w.Length, first->From, first->To, tolerance, a, b))
                    coveredByCubes[r].emplace_back(a, b);
            }
        });
    }
    if (byCubes)
    {
        for (uint32_t r = 0; r < rest.size(); ++r)
        {
            covered = std::move(coveredByCubes[r]);
            emitLeft(work[r], pieces[order[rest[r]].second]);
        }
        return left;
    }
    coveredByCubes.clear();

    // Otherwise a grid over the pieces left, which every segment near them looks into.
    std::vector<TPiece> restPieces(rest.size());
    for (uint32_t r = 0; r < rest.size(); ++r)
        restPieces[r] = pieces[order[rest[r]].second];
    const TPieceGrid grid(restPieces, tolerance);

    struct TCover
    {
        uint32_t Piece; // within the rest
        double From;
        double To;
    };
    std::vector<TCover> covers;
    for (uint32_t s = 0; s < near.size(); ++s)
    {
        const TNear& other = near[s];
        grid.ForEachNear(other.From, other.To, [&](uint32_t r) {
            TWork& w = work[r];
            if (w.SeenBy == s || w.Colour != other.Colour)
                return;
            w.SeenBy = s;
            double a = 0.0;
            double b = 0.0;
            if (CoveredPart(w.From, w.Direction, w.Length, other.From, other.To, tolerance, a, b))
                covers.push_back({r, a, b});
        });
    }
    std::sort(covers.begin(), covers.end(), [](const TCover& l, const TCover& r) { return l.Piece < r.Piece; });

    size_t c = 0;
    for (uint32_t r = 0; r < rest.size(); ++r)
    {
        covered.clear();
        for (; c < covers.size() && covers[c].Piece == r; ++c)
            covered.emplace_back(covers[c].From, covers[c].To);
        emitLeft(work[r], restPieces[r]);
    }
    return left;
}

// The program line of the first drawn of the strokes under the middle of an extra piece.
int32_t SourceLineOf(const TPiece& piece, const TJoinedStrokes& joined, const std::vector<TDrawnStroke>& strokes,
                     TVec shift)
{
    const TSegment& segment = joined.Segments[piece.Segment];
    const TVec direction = joined.Line(piece.Segment).Direction;
    const double middle = Dot((piece.From + piece.To) * 0.5, direction);
    uint32_t first = UINT32_MAX;
    for (uint32_t p = segment.FirstPlaced; p < segment.EndPlaced; ++p)
    {
        const uint32_t index = joined.Placed[p].Stroke;
        const TDrawnStroke& stroke = strokes[index];
        const double a = Dot(ToVec(stroke.Start) + shift, direction);
        const double b = Dot(ToVec(stroke.End) + shift, direction);
        if (std::min(a, b) <= middle && middle <= std::max(a, b))
            first = std::min(first, index);
    }
    if (first == UINT32_MAX)
        first = joined.Placed[segment.FirstPlaced].Stroke;
    return strokes[first].SourceLine;
}

// The intervals joined where they overlap or touch, in order.
void Merge(std::vector<std::pair<double, double>>& intervals)
{
    std::sort(intervals.begin(), intervals.end());
    size_t kept = 0;
    for (const auto& interval : intervals)
        if (kept > 0 && interval.first <= intervals[kept - 1].second)
            intervals[kept - 1].second = std::max(intervals[kept - 1].second, interval.second);
        else
            intervals[kept++] = interval;
    intervals.resize(kept);
}

// A part of a piece (distances from its From) that another piece covers.
struct TCoverPart
{
    double From = 0.0;
    double To = 0.0;
    uint32_t By = 0;
};

// Calls visit(i, covered, parts) for every piece: the parts of it that pieces of the others
// running alongside cover within the tolerance, joined, and each such part with the other that
// covers it (empty when none does).
template <typename TVisit>
void ForEachCover(const std::vector<TPiece>& pieces, const std::vector<TPiece>& others, double tolerance,
                  const TVisit& visit)
{
    const TPieceGrid grid(others, tolerance);
    std::vector<std::pair<double, double>> covered;
    std::vector<TCoverPart> parts;
    for (uint32_t i = 0; i < pieces.size(); ++i)
    {
        const TPiece& piece = pieces[i];
        covered.clear();
        parts.clear();
        const double length = Length(piece.To - piece.From);
        if (length > kNoLength)
        {
            const TVec direction = (piece.To - piece.From) * (1.0 / length);
            grid.ForEachNear(piece.From, piece.To, [&](uint32_t o) {
                double a = 0.0;
                double b = 0.0;
                if (CoveredPart(piece.From, direction, length, others[o].From, others[o].To, tolerance, a, b))
                    parts.push_back({a, b, o});
            });
            for (const TCoverPart& part : parts)
                covered.emplace_back(part.From, part.To);
            Merge(covered);
        }
        visit(i, covered, parts);
    }
}

// The parts joined where the others covering them have one colour, in order of colour and place;
// each keeps the first other that covers it.
std::vector<TCoverPart> JoinedByColour(std::vector<TCoverPart> parts, const std::vector<TPiece>& others)
{
    std::sort(parts.begin(), parts.end(), [&others](const TCoverPart& l, const TCoverPart& r) {
        return std::tie(others[l.By].Colour, l.From) < std::tie(others[r.By].Colour, r.From);
    });
    std::vector<TCoverPart> joined;
    for (const TCoverPart& part : parts)
        if (!joined.empty() && others[joined.back().By].Colour == others[part.By].Colour
            && part.From <= joined.back().To)
            joined.back().To = std::max(joined.back().To, part.To);
        else
            joined.push_back(part);
    return joined;
}

// The part of the piece from a to b along it.
TPiece PartOf(const TPiece& piece, double a, double b)
{
    const double length = Length(piece.To - piece.From);
    const TVec direction = (piece.To - piece.From) * (1.0 / length);
    return {piece.From + direction * a, piece.From + direction * b, piece.Colour, piece.Segment};
}

// Apart: the two drawings are joined, and then the missing and extra pieces looked for, on two
// threads at once, each with room of its own; the results are those of one thread.
void CompareStrokes(const TDrawing& expected, const TDrawing& actual, TVec expectedShift,
                    const TCompareOptions& options, bool apart, TDrawingComparison& result)
{
    TColourClasses<TStrokeColours> colours(options.ColoursMatter, &SameStrokeColours);
    TCompareRoom room;
    TCompareRoom otherRoom;
    TJoinedStrokes mine;
    TJoinedStrokes theirs;
    if (apart)
    {
        // The pupil's colours are numbered after all the expected ones, which a quick pass finds
        // first; the expected drawing is joined with classes of its own that number alike.
        TColourClasses<TStrokeColours> expectedColours(options.ColoursMatter, &SameStrokeColours);
        RunBoth(
            true, [&] { mine = JoinStrokes(expected.Strokes, expectedShift, true, expectedColours, room.Placed); },
            [&] {
                FindExpectedColours(expected.Strokes, expectedShift, colours);
                theirs = JoinStrokes(actual.Strokes, TVec{}, false, colours, otherRoom.Placed);
            });
    }
    else
    {
        mine = JoinStrokes(expected.Strokes, expectedShift, true, colours, room.Placed);
        // Only the pupil's placed strokes are looked into again (for the lines of extra pieces):
        // the expected drawing's give their room to them.
        theirs = JoinStrokes(actual.Strokes, TVec{}, false, colours, room.Placed, std::move(mine.Placed));
    }
    const double tolerance = options.Tolerance;

    // One thread after the other, the missing and the extra pieces share one room. Apart, each
    // thread gives its room back itself: freeing that much memory takes time too.
    TCompareRoom& extraRoom = apart ? otherRoom : room;
    std::vector<TPiece> missing;
    std::vector<TPiece> extra;
    RunBoth(
        apart,
        [&] {
            UncoveredOnSameLines(mine, theirs, tolerance, room.Pieces);
            missing = UncoveredWithinTolerance(room.Pieces, theirs, tolerance, room);
            if (apart)
                room = {};
        },
        [&] {
            UncoveredOnSameLines(theirs, mine, tolerance, extraRoom.Pieces);
            extra = UncoveredWithinTolerance(extraRoom.Pieces, mine, tolerance, extraRoom);
            extraRoom = {};
        });
    auto add = [&](TDrawingDifference::TKind kind, const TPiece& piece, int32_t line) -> TDrawingDifference& {
        TDrawingDifference& difference = result.Differences.emplace_back();
        difference.Kind = kind;
        difference.From = ToVector3(piece.From);
        difference.To = ToVector3(piece.To);
        difference.Size = Length(piece.To - piece.From);
        difference.Colour = colours.Colour(piece.Colour).Start;
        difference.OtherColour = colours.Colour(piece.Colour).End;
        difference.SourceLine = line;
        return difference;
    };
    auto addExtra = [&](const TPiece& piece) {
        add(TDrawingDifference::TKind::ExtraStroke, piece, SourceLineOf(piece, theirs, actual.Strokes, TVec{}));
    };
    if (!options.ColoursMatter || missing.empty() || extra.empty())
    {
        for (const TPiece& piece : missing)
            add(TDrawingDifference::TKind::MissingStroke, piece, 0);
        for (const TPiece& piece : extra)
            addExtra(piece);
        return;
    }

    // Where the pupil drew a missing piece in another colour, that part is one difference of
    // colour, not a missing and an extra one: the parts of missing pieces that the pupil's pieces
    // cover are told so, and the pupil's pieces there are not told again. Every missing piece
    // still gives at least one difference, so what matches and what does not stays as it was.
    std::vector<TPiece> recoloured;
    ForEachCover(missing, extra, tolerance, [&](uint32_t m, const std::vector<std::pair<double, double>>& covered,
                                                const std::vector<TCoverPart>& coverParts) {
        const TPiece& piece = missing[m];
        if (coverParts.empty())
        {
            add(TDrawingDifference::TKind::MissingStroke, piece, 0);
            return;
        }
        // Each part told in the colour the pupil drew it in.
        const double length = Length(piece.To - piece.From);
        auto addRecoloured = [&](double a, double b, uint32_t by) {
            const TPiece& drawn = extra[by];
            const TPiece part = PartOf(piece, a, b);
            TDrawingDifference& difference = add(TDrawingDifference::TKind::WrongColourStroke, part,
                                                 SourceLineOf(drawn, theirs, actual.Strokes, TVec{}));
            difference.PupilColour = colours.Colour(drawn.Colour).Start;
            difference.PupilOtherColour = colours.Colour(drawn.Colour).End;
            recoloured.push_back(part);
        };
        const size_t before = result.Differences.size();
        double coveredLength = 0.0;
        for (const auto& [a, b] : covered)
            coveredLength += b - a;
        const std::vector<TCoverPart> byColour = JoinedByColour(coverParts, extra);
        for (const TCoverPart& part : byColour)
            if (part.To - part.From >= tolerance)
                addRecoloured(part.From, part.To, part.By);
        std::vector<std::pair<double, double>> parts = covered;
        Subtract(0.0, length, parts, tolerance, [&](double a, double b) {
            add(TDrawingDifference::TKind::MissingStroke, PartOf(piece, a, b), 0);
        });
        // Parts all too short to tell: the piece whole, as what it mostly is.
        if (result.Differences.size() == before)
        {
            if (2.0 * coveredLength >= length)
                addRecoloured(0.0, length, byColour.front().By);
            else
                add(TDrawingDifference::TKind::MissingStroke, piece, 0);
        }
    });
    if (recoloured.empty())
    {
        for (const TPiece& piece : extra)
            addExtra(piece);
        return;
    }
    ForEachCover(extra, recoloured, tolerance, [&](uint32_t e, std::vector<std::pair<double, double>> covered,
                                                   const std::vector<TCoverPart>&) {
        const TPiece& piece = extra[e];
        if (covered.empty())
        {
            addExtra(piece);
            return;
        }
        Subtract(0.0, Length(piece.To - piece.From), covered, tolerance,
                 [&](double a, double b) { addExtra(PartOf(piece, a, b)); });
    });
}

// ---- Fills ----------------------------------------------------------------------------------

struct TPolygonColours
{
    std::vector<TTolmoColour> Colours; // distinct corner colours, sorted
    std::string Material;

    friend bool operator==(const TPolygonColours&, const TPolygonColours&) = default;
};

bool SamePolygonColours(const TPolygonColours& a, const TPolygonColours& b)
{
    if (a.Material != b.Material || a.Colours.size() != b.Colours.size())
        return false;
    for (size_t i = 0; i < a.Colours.size(); ++i)
        if (!SameColour(a.Colours[i], b.Colours[i]))
            return false;
    return true;
}

TPolygonColours ColoursOf(const TDrawnPolygon& polygon)
{
    TPolygonColours colours;
    colours.Material = polygon.Material;
    for (const TDrawnVertex& v : polygon.Outline)
        colours.Colours.push_back(v.Colour);
    auto order = [](const TTolmoColour& l, const TTolmoColour& r) { return std::tie(l.R, l.G, l.B) < std::tie(r.R, r.G, r.B); };
    std::sort(colours.Colours.begin(), colours.Colours.end(), order);
    colours.Colours.erase(std::unique(colours.Colours.begin(), colours.Colours.end(),
                                      [](const TTolmoColour& l, const TTolmoColour& r) { return SameColour(l, r); }),
                          colours.Colours.end());
    return colours;
}

// A polygon on its plane: the key of its normal, its distance from the origin along it, and the
// unit normal itself.
struct TPlacedPolygon
{
    uint32_t Colour = 0;
    std::array<int64_t, 3> NormalKey{};
    double Offset = 0.0;
    TVec Normal;
    const TDrawnPolygon* Polygon = nullptr;
    TVec Shift;
    bool Expected = false;

    auto Order() const { return std::tie(Colour, NormalKey, Offset); }
};

// Normals this close in each component are one direction of a plane.
constexpr double kNormalStep = 1e-3;
// Within this part of a step of the edge of a normal's cell, the rounding of a polygon drawn
// another way may put the same normal in the next cell.
constexpr double kNormalEdge = 0.1;

bool PlacePolygon(const TDrawnPolygon& polygon, TVec shift, bool expected, uint32_t colour, TPlacedPolygon& placed)
{
    if (polygon.Outline.size() < 3)
        return false;
    // Newell's normal: the outline's area vector, whatever its winding or shape.
    TVec normal;
    TVec centre;
    const size_t n = polygon.Outline.size();
    for (size_t i = 0; i < n; ++i)
    {
        const TVec a = ToVec(polygon.Outline[i].Position);
        const TVec b = ToVec(polygon.Outline[(i + 1) % n].Position);
        normal = normal + Cross(a, b);
        centre = centre + a;
    }
    const double length = Length(normal);
    if (!(length > 1e-12) || !std::isfinite(length))
        return false;
    normal = normal * (1.0 / length);
    if (NeedsFlip(normal))
        normal = normal * -1.0;
    centre = centre * (1.0 / static_cast<double>(n)) + shift;
    placed.Colour = colour;
    placed.NormalKey = {Quantize(normal.X, kNormalStep), Quantize(normal.Y, kNormalStep), Quantize(normal.Z, kNormalStep)};
    placed.Offset = Dot(normal, centre);
    placed.Normal = normal;
    placed.Polygon = &polygon;
    placed.Shift = shift;
    placed.Expected = expected;
    return true;
}

// Groups of polygons of one colour class lying on one plane: planes whose normals' keys are
// neighbours and whose offsets lie within reach of each other are one plane, and so are chains
// of such planes, wherever rounding put a key's edge. Placed must be sorted by Order(); the
// groups hold indices into it, in the order of their first polygon.
std::vector<std::vector<uint32_t>> PlaneGroups(const std::vector<TPlacedPolygon>& placed, double reach)
{
    std::vector<uint32_t> parent(placed.size());
    for (uint32_t i = 0; i < parent.size(); ++i)
        parent[i] = i;
    auto find = [&parent](uint32_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    auto unite = [&](uint32_t a, uint32_t b) {
        a = find(a);
        b = find(b);
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
    };
    auto before = [](const TPlacedPolygon& p, const std::tuple<uint32_t, std::array<int64_t, 3>, double>& key) {
        return p.Order() < key;
    };
    for (uint32_t i = 0; i < placed.size(); ++i)
    {
        const TPlacedPolygon& p = placed[i];
        // On one key the polygons are sorted by offset: each near enough to the one before joins it.
        if (i > 0 && placed[i - 1].Colour == p.Colour && placed[i - 1].NormalKey == p.NormalKey
            && p.Offset - placed[i - 1].Offset <= reach)
            unite(i, i - 1);
        // A normal by the edge of its key's cell may have its plane's other polygons in the cell
        // beyond: those keys are looked into too. The polygons within reach on a key are chained
        // but for at most one gap wider than reach, so joining the first and the last of them
        // joins them all.
        int64_t from[3];
        int64_t to[3];
        const double components[3] = {p.Normal.X, p.Normal.Y, p.Normal.Z};
        bool byAnEdge = false;
        for (int axis = 0; axis < 3; ++axis)
        {
            const double within = components[axis] / kNormalStep - static_cast<double>(p.NormalKey[axis]);
            from[axis] = within < kNormalEdge - 0.5 ? -1 : 0;
            to[axis] = within > 0.5 - kNormalEdge ? 1 : 0;
            byAnEdge = byAnEdge || from[axis] != 0 || to[axis] != 0;
        }
        if (!byAnEdge)
            continue;
        for (int64_t dx = from[0]; dx <= to[0]; ++dx)
            for (int64_t dy = from[1]; dy <= to[1]; ++dy)
                for (int64_t dz = from[2]; dz <= to[2]; ++dz)
                {
                    const std::array<int64_t, 3> key{p.NormalKey[0] + dx, p.NormalKey[1] + dy, p.NormalKey[2] + dz};
                    if (key == p.NormalKey)
                        continue;
                    const auto first = std::lower_bound(placed.begin(), placed.end(),
                                                        std::make_tuple(p.Colour, key, p.Offset - reach), before);
                    const auto end = std::lower_bound(first, placed.end(),
                                                      std::make_tuple(p.Colour, key, std::nextafter(p.Offset + reach, HUGE_VAL)),
                                                      before);
                    if (first == end)
                        continue;
                    unite(i, static_cast<uint32_t>(first - placed.begin()));
                    unite(i, static_cast<uint32_t>(end - placed.begin() - 1));
                }
    }
    std::vector<std::vector<uint32_t>> groups;
    std::vector<uint32_t> groupOf(placed.size(), UINT32_MAX);
    for (uint32_t i = 0; i < placed.size(); ++i)
    {
        const uint32_t root = find(i);
        if (groupOf[root] == UINT32_MAX)
        {
            groupOf[root] = static_cast<uint32_t>(groups.size());
            groups.emplace_back();
        }
        groups[groupOf[root]].push_back(i);
    }
    return groups;
}

// Cells of a raster over one plane, filled by the polygons of one drawing (nonzero winding, as
// the view fills them).
struct TFillRaster
{
    double Left = 0.0;
    double Bottom = 0.0;
    double Cell = 1.0;
    int Columns = 1;
    int Rows = 1;
};

void FillPolygon(const TFillRaster& raster, const std::vector<std::pair<double, double>>& outline,
                 std::vector<uint8_t>& cells, uint8_t bit)
{
    std::vector<std::pair<double, int>> crossings;
    const size_t n = outline.size();
    for (int row = 0; row < raster.Rows; ++row)
    {
        const double y = raster.Bottom + (row + 0.5) * raster.Cell;
        crossings.clear();
        for (size_t i = 0; i < n; ++i)
        {
            const auto [x0, y0] = outline[i];
            const auto [x1, y1] = outline[(i + 1) % n];
            if ((y0 <= y) == (y1 <= y))
                continue;
            const double x = x0 + (y - y0) / (y1 - y0) * (x1 - x0);
            crossings.emplace_back(x, y1 > y0 ? 1 : -1);
        }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (size_t c = 0; c + 1 < crossings.size(); ++c)
        {
            winding += crossings[c].second;
            if (winding == 0)
                continue;
            const double from = (crossings[c].first - raster.Left) / raster.Cell - 0.5;
            const double to = (crossings[c + 1].first - raster.Left) / raster.Cell - 0.5;
            const int first = std::max(0, static_cast<int>(std::ceil(from)));
            const int last = std::min(raster.Columns - 1, static_cast<int>(std::floor(to)));
            for (int column = first; column <= last; ++column)
                cells[static_cast<size_t>(row) * raster.Columns + column] |= bit;
        }
    }
}

// Middles holds, for every fill difference added, the middle of its differing cells: a box
// around an L-shaped strip has its middle where nothing differs.
void CompareFillGroup(const std::vector<TPlacedPolygon>& group, const TPolygonColours& colours, double tolerance,
                      TDrawingComparison& result, std::vector<TVec>& middles)
{
    // Plane coordinates: two unit vectors across the normal.
    const TVec normal = group.front().Normal;
    const TVec helper = std::abs(normal.X) < 0.9 ? TVec{1, 0, 0} : TVec{0, 1, 0};
    TVec e1 = Cross(normal, helper);
    e1 = e1 * (1.0 / Length(e1));
    const TVec e2 = Cross(normal, e1);
    double planeOffset = 0.0;

    std::vector<std::vector<std::pair<double, double>>> outlines(group.size());
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (size_t g = 0; g < group.size(); ++g)
        for (const TDrawnVertex& v : group[g].Polygon->Outline)
        {
            const TVec p = ToVec(v.Position) + group[g].Shift;
            const double x = Dot(p, e1);
            const double y = Dot(p, e2);
            planeOffset = Dot(p, normal);
            outlines[g].emplace_back(x, y);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    const double extent = std::max(maxX - minX, maxY - minY);
    if (!(extent > 0.0) || !std::isfinite(extent))
        return;
    TFillRaster raster;
    raster.Cell = extent / kFillRaster;
    raster.Left = minX;
    raster.Bottom = minY;
    raster.Columns = std::max(1, static_cast<int>(std::ceil((maxX - minX) / raster.Cell)));
    raster.Rows = std::max(1, static_cast<int>(std::ceil((maxY - minY) / raster.Cell)));
    std::vector<uint8_t> cells(static_cast<size_t>(raster.Columns) * raster.Rows, 0);
    for (size_t g = 0; g < group.size(); ++g)
        FillPolygon(raster, outlines[g], cells, group[g].Expected ? 1 : 2);

    size_t expectedCells = 0, missingCells = 0, extraCells = 0;
    double missingSum[2] = {0.0, 0.0};
    double extraSum[2] = {0.0, 0.0};
    int missingBox[4] = {INT32_MAX, INT32_MAX, -1, -1};
    int extraBox[4] = {INT32_MAX, INT32_MAX, -1, -1};
    auto grow = [](int* box, int column, int row) {
        box[0] = std::min(box[0], column);
        box[1] = std::min(box[1], row);
        box[2] = std::max(box[2], column);
        box[3] = std::max(box[3], row);
    };
    for (int row = 0; row < raster.Rows; ++row)
        for (int column = 0; column < raster.Columns; ++column)
        {
            const uint8_t c = cells[static_cast<size_t>(row) * raster.Columns + column];
            expectedCells += (c & 1) ? 1 : 0;
            if (c == 1)
            {
                ++missingCells;
                grow(missingBox, column, row);
                missingSum[0] += column;
                missingSum[1] += row;
            }
            else if (c == 2)
            {
                ++extraCells;
                grow(extraBox, column, row);
                extraSum[0] += column;
                extraSum[1] += row;
            }
        }
    const double cellArea = raster.Cell * raster.Cell;
    const double expectedArea = expectedCells * cellArea;
    const double missingArea = missingCells * cellArea;
    const double extraArea = extraCells * cellArea;
    // Without an expected fill, anything bigger than a speck the tolerance allows is extra.
    const double allowed = expectedArea > 0.0 ? kFillAllowance * expectedArea : tolerance * tolerance;
    if (missingArea + extraArea <= allowed)
        return;
    auto corner = [&](int column, int row) {
        const double x = raster.Left + column * raster.Cell;
        const double y = raster.Bottom + row * raster.Cell;
        return ToVector3(e1 * x + e2 * y + normal * planeOffset);
    };
    auto add = [&](TDrawingDifference::TKind kind, double area, const int* box, const double* sum, size_t cellCount) {
        const double n = static_cast<double>(cellCount);
        middles.push_back(e1 * (raster.Left + (sum[0] / n + 0.5) * raster.Cell)
                          + e2 * (raster.Bottom + (sum[1] / n + 0.5) * raster.Cell) + normal * planeOffset);
        TDrawingDifference difference;
        difference.Kind = kind;
        // The box's lowest corner first, whichever way the plane's axes run.
        const TTolmoVector3 a = corner(box[0], box[1]);
        const TTolmoVector3 b = corner(box[2] + 1, box[3] + 1);
        difference.From = {std::min(a.X, b.X), std::min(a.Y, b.Y), std::min(a.Z, b.Z)};
        difference.To = {std::max(a.X, b.X), std::max(a.Y, b.Y), std::max(a.Z, b.Z)};
        difference.Size = area;
        difference.Colour = colours.Colours.empty() ? TTolmoColour{} : colours.Colours.front();
        difference.Material = colours.Material;
        if (kind == TDrawingDifference::TKind::ExtraFill)
            for (const TPlacedPolygon& p : group)
                if (!p.Expected)
                {
                    difference.SourceLine = p.Polygon->SourceLine;
                    break;
                }
        result.Differences.push_back(difference);
    };
    // Either part alone may be within the allowance; the larger one is always told.
    const double half = allowed / 2.0;
    if (missingArea > half || missingArea >= extraArea)
        if (missingCells > 0)
            add(TDrawingDifference::TKind::MissingFill, missingArea, missingBox, missingSum, missingCells);
    if (extraArea > half || extraArea > missingArea)
        if (extraCells > 0)
            add(TDrawingDifference::TKind::ExtraFill, extraArea, extraBox, extraSum, extraCells);
}

void CompareFills(const TDrawing& expected, const TDrawing& actual, TVec expectedShift, const TCompareOptions& options,
                  TDrawingComparison& result, std::vector<TVec>& middles)
{
    TColourClasses<TPolygonColours> colours(options.ColoursMatter, &SamePolygonColours);
    std::vector<TPlacedPolygon> placed;
    for (const TDrawnPolygon& polygon : expected.Polygons)
    {
        TPlacedPolygon p;
        if (PlacePolygon(polygon, expectedShift, true, colours.Expected(ColoursOf(polygon)), p))
            placed.push_back(p);
    }
    for (const TDrawnPolygon& polygon : actual.Polygons)
    {
        TPlacedPolygon p;
        if (PlacePolygon(polygon, TVec{}, false, colours.Actual(ColoursOf(polygon)), p))
            placed.push_back(p);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const TPlacedPolygon& l, const TPlacedPolygon& r) { return l.Order() < r.Order(); });
    // Planes a pupil reached by another way (NP 5 at once or in a hundred steps) lie apart by
    // rounding; within the tolerance they are one plane.
    std::vector<TPlacedPolygon> group;
    for (const std::vector<uint32_t>& members : PlaneGroups(placed, std::max<double>(options.Tolerance, 1e-3)))
    {
        group.clear();
        for (const uint32_t m : members)
            group.push_back(placed[m]);
        const TPolygonColours groupColours = options.ColoursMatter ? colours.Colour(group.front().Colour)
                                                                   : ColoursOf(*group.front().Polygon);
        CompareFillGroup(group, groupColours, options.Tolerance, result, middles);
    }
}

// The lower-left (and nearest) corner of the box around everything drawn.
bool LowCorner(const TDrawing& drawing, TVec& corner)
{
    bool any = false;
    auto take = [&](const TTolmoVector3& v) {
        const TVec p = ToVec(v);
        if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z))
            return;
        corner = any ? TVec{std::min(corner.X, p.X), std::min(corner.Y, p.Y), std::min(corner.Z, p.Z)} : p;
        any = true;
    };
    for (const TDrawnStroke& stroke : drawing.Strokes)
        if (!(stroke.Start == stroke.End))
        {
            take(stroke.Start);
            take(stroke.End);
        }
    for (const TDrawnPolygon& polygon : drawing.Polygons)
        if (polygon.Outline.size() >= 3)
            for (const TDrawnVertex& v : polygon.Outline)
                take(v.Position);
    return any;
}

// The box of everything drawn, as LowCorner finds its lower corner.
bool Bounds(const TDrawing& drawing, TVec& low, TVec& high)
{
    bool any = false;
    auto take = [&](const TTolmoVector3& v) {
        const TVec p = ToVec(v);
        if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z))
            return;
        low = any ? TVec{std::min(low.X, p.X), std::min(low.Y, p.Y), std::min(low.Z, p.Z)} : p;
        high = any ? TVec{std::max(high.X, p.X), std::max(high.Y, p.Y), std::max(high.Z, p.Z)} : p;
        any = true;
    };
    for (const TDrawnStroke& stroke : drawing.Strokes)
        if (!(stroke.Start == stroke.End))
        {
            take(stroke.Start);
            take(stroke.End);
        }
    for (const TDrawnPolygon& polygon : drawing.Polygons)
        if (polygon.Outline.size() >= 3)
            for (const TDrawnVertex& v : polygon.Outline)
                take(v.Position);
    return any;
}

// Which third of the box's side [low, high] the value lies in (-1, 0, 1), or beyond which end
// (-2, 2) by more than the tolerance; a side no longer than the tolerance has only a middle.
int8_t Third(double value, double low, double high, double tolerance)
{
    if (value < low - tolerance)
        return -2;
    if (value > high + tolerance)
        return 2;
    if (high - low <= tolerance)
        return 0;
    const double third = (high - low) / 3.0;
    return value < low + third ? -1 : value > high - third ? 1 : 0;
}

// Places every difference but the background's against the expected drawing's box, laid where
// the drawings were compared: a piece of a stroke by its middle, a fill by the middle of its
// differing area (fillMiddles, in the order of the fill differences).
void PlaceDifferences(const TDrawing& expected, TVec shift, double tolerance, const std::vector<TVec>& fillMiddles,
                      TDrawingComparison& result)
{
    TVec low;
    TVec high;
    if (!Bounds(expected, low, high))
        return;
    low = low + shift;
    high = high + shift;
    size_t fill = 0;
    for (TDrawingDifference& d : result.Differences)
    {
        using K = TDrawingDifference::TKind;
        if (d.Kind == K::Background)
            continue;
        const bool isFill = d.Kind == K::MissingFill || d.Kind == K::ExtraFill;
        const TVec middle = isFill && fill < fillMiddles.size() ? fillMiddles[fill++] : (ToVec(d.From) + ToVec(d.To)) * 0.5;
        TPicturePlace& place = d.Place;
        place.Known = true;
        place.Across = Third(middle.X, low.X, high.X, tolerance);
        place.Up = Third(middle.Y, low.Y, high.Y, tolerance);
    }
}

} // namespace

int TDrawingComparison::Count(TDrawingDifference::TKind kind) const
{
    return static_cast<int>(std::count_if(Differences.begin(), Differences.end(),
                                          [kind](const TDrawingDifference& d) { return d.Kind == kind; }));
}

TDrawingComparison CompareDrawings(const TDrawing& expected, const TDrawing& actual, const TCompareOptions& options,
                                   TCompareThreads threads)
{
    TDrawingComparison result;
    TCompareOptions used = options;
    if (!(used.Tolerance > 0.0f) || !std::isfinite(used.Tolerance))
        used.Tolerance = TCompareOptions::kDefaultTolerance;
    TVec shift;
    TVec low;
    TVec theirLow;
    if (!used.PositionMatters && LowCorner(expected, low) && LowCorner(actual, theirLow))
        shift = theirLow - low;
    result.Shift = ToVector3(shift);

    const bool apart = threads == TCompareThreads::Two
                       && expected.Strokes.size() + actual.Strokes.size() >= kSecondThreadFrom
                       && std::thread::hardware_concurrency() > 1;
    CompareStrokes(expected, actual, shift, used, apart, result);
    std::vector<TVec> fillMiddles;
    CompareFills(expected, actual, shift, used, result, fillMiddles);
    PlaceDifferences(expected, shift, used.Tolerance, fillMiddles, result);
    if (used.ColoursMatter && !SameColour(expected.Background, actual.Background))
    {
        TDrawingDifference difference;
        difference.Kind = TDrawingDifference::TKind::Background;
        difference.Colour = expected.Background;
        difference.OtherColour = actual.Background;
        result.Differences.push_back(difference);
    }
    return result;
}
