#include "exercises/DrawingCompare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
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
    const double q = std::round(value / step);
    if (!(q > -kLimit))
        return static_cast<int64_t>(-kLimit);
    if (!(q < kLimit))
        return static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(q);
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

// A stroke placed on its line: the line's key, and where on it the stroke runs.
struct TPlacedStroke
{
    uint32_t Colour = 0;
    std::array<int64_t, 6> Line{};
    double From = 0.0;
    double To = 0.0;
    uint32_t Stroke = 0;

    auto Order() const { return std::tie(Colour, Line, From, Stroke); }
};

// The longest pieces of strokes of one colour on one line.
struct TSegment
{
    uint32_t Colour = 0;
    std::array<int64_t, 6> Line{};
    TVec Origin;    // the line's point nearest the origin
    TVec Direction; // unit
    double From = 0.0;
    double To = 0.0;
    // The strokes joined into it: a range of the placed strokes.
    uint32_t FirstPlaced = 0;
    uint32_t EndPlaced = 0;

    TVec At(double t) const { return Origin + Direction * t; }
};

// One drawing's strokes joined into segments.
struct TJoinedStrokes
{
    std::vector<TPlacedStroke> Placed;
    std::vector<TSegment> Segments;
};

TJoinedStrokes JoinStrokes(const std::vector<TDrawnStroke>& strokes, TVec shift, bool expected,
                           TColourClasses<TStrokeColours>& colours)
{
    TJoinedStrokes joined;
    joined.Placed.reserve(strokes.size());
    for (uint32_t i = 0; i < strokes.size(); ++i)
    {
        const TDrawnStroke& stroke = strokes[i];
        TVec a = ToVec(stroke.Start) + shift;
        TVec b = ToVec(stroke.End) + shift;
        const double length = Length(b - a);
        if (!(length > kNoLength) || !std::isfinite(length))
            continue;
        TVec u = (b - a) * (1.0 / length);
        TStrokeColours strokeColours{stroke.StartColour, stroke.EndColour};
        if (NeedsFlip(u))
        {
            std::swap(a, b);
            std::swap(strokeColours.Start, strokeColours.End);
            u = u * -1.0;
        }
        const double from = Dot(a, u);
        const TVec origin = a - u * from;
        TPlacedStroke placed;
        placed.Colour = expected ? colours.Expected(strokeColours) : colours.Actual(strokeColours);
        placed.Line = {Quantize(u.X, kDirectionStep), Quantize(u.Y, kDirectionStep), Quantize(u.Z, kDirectionStep),
                       Quantize(origin.X, kOffsetStep),    Quantize(origin.Y, kOffsetStep),
                       Quantize(origin.Z, kOffsetStep)};
        placed.From = from;
        placed.To = from + length;
        placed.Stroke = i;
        joined.Placed.push_back(placed);
    }
    std::sort(joined.Placed.begin(), joined.Placed.end(),
              [](const TPlacedStroke& l, const TPlacedStroke& r) { return l.Order() < r.Order(); });

    // Runs of one colour and line; within them, overlapping or touching pieces join.
    for (uint32_t i = 0; i < joined.Placed.size();)
    {
        const TPlacedStroke& first = joined.Placed[i];
        const TDrawnStroke& model = strokes[first.Stroke];
        TVec a = ToVec(model.Start) + shift;
        TVec b = ToVec(model.End) + shift;
        TVec u = (b - a) * (1.0 / Length(b - a));
        if (NeedsFlip(u))
            u = u * -1.0;
        const TVec origin = a - u * Dot(a, u);
        uint32_t j = i;
        while (j < joined.Placed.size() && joined.Placed[j].Colour == first.Colour && joined.Placed[j].Line == first.Line)
        {
            TSegment segment;
            segment.Colour = first.Colour;
            segment.Line = first.Line;
            segment.Origin = origin;
            segment.Direction = u;
            segment.FirstPlaced = j;
            // Placed in the line's own measure: the first stroke's, which every other is near.
            const TDrawnStroke& s = strokes[joined.Placed[j].Stroke];
            auto along = [&](const TDrawnStroke& st) {
                const double p = Dot(ToVec(st.Start) + shift, u);
                const double q = Dot(ToVec(st.End) + shift, u);
                return std::pair(std::min(p, q), std::max(p, q));
            };
            std::tie(segment.From, segment.To) = along(s);
            ++j;
            while (j < joined.Placed.size() && joined.Placed[j].Colour == first.Colour
                   && joined.Placed[j].Line == first.Line)
            {
                const auto [from, to] = along(strokes[joined.Placed[j].Stroke]);
                if (from > segment.To + kJoinGap)
                    break;
                segment.To = std::max(segment.To, to);
                ++j;
            }
            segment.EndPlaced = j;
            joined.Segments.push_back(segment);
        }
        i = j;
    }
    return joined;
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

// Pieces of one drawing's segments that no segment of the other on the same line covers; the
// lines are matched by their keys, so identical drawings cost one pass.
std::vector<TPiece> UncoveredOnSameLines(const std::vector<TSegment>& mine, const std::vector<TSegment>& theirs,
                                         double minLength)
{
    // Lines of both drawings measure from slightly different origins: a margin keeps a
    // neighbour that the rounding moved.
    constexpr double kMargin = 1.0;
    std::vector<TPiece> pieces;
    size_t groupStart = 0;
    size_t low = 0;
    std::vector<std::pair<double, double>> covered;
    for (uint32_t i = 0; i < mine.size(); ++i)
    {
        const TSegment& s = mine[i];
        const auto key = std::tie(s.Colour, s.Line);
        if (i == 0 || std::tie(mine[i - 1].Colour, mine[i - 1].Line) != key)
        {
            while (groupStart < theirs.size() && std::tie(theirs[groupStart].Colour, theirs[groupStart].Line) < key)
                ++groupStart;
            low = groupStart;
        }
        covered.clear();
        // Both sides are sorted along the line and their segments do not overlap, so the ones
        // ending before this segment are passed for good.
        while (low < theirs.size() && std::tie(theirs[low].Colour, theirs[low].Line) == key
               && Dot(theirs[low].At(theirs[low].To), s.Direction) < s.From - kMargin)
            ++low;
        for (size_t m = low; m < theirs.size() && std::tie(theirs[m].Colour, theirs[m].Line) == key; ++m)
        {
            const double a = Dot(theirs[m].At(theirs[m].From), s.Direction);
            const double b = Dot(theirs[m].At(theirs[m].To), s.Direction);
            if (std::min(a, b) > s.To + kMargin)
                break;
            covered.emplace_back(std::min(a, b), std::max(a, b));
        }
        Subtract(s.From, s.To, covered, minLength, [&](double a, double b) {
            pieces.push_back({s.At(a), s.At(b), s.Colour, i});
        });
    }
    return pieces;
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

// Cells of a uniform grid over space, as one number.
uint64_t CellKey(int64_t x, int64_t y, int64_t z)
{
    constexpr int64_t kHalf = 1 << 20;
    auto part = [](int64_t c) { return static_cast<uint64_t>(std::clamp<int64_t>(c + kHalf, 0, 2 * kHalf - 1)); };
    return part(x) << 42 | part(y) << 21 | part(z);
}

// The pieces minus whatever the other drawing's segments of their colour cover within the
// tolerance; what is left is at least the tolerance long.
std::vector<TPiece> UncoveredWithinTolerance(const std::vector<TPiece>& pieces, const std::vector<TSegment>& others,
                                             double tolerance)
{
    if (pieces.empty())
        return {};
    const double cell = std::max(4.0 * tolerance, 0.5);
    const double spacing = cell / 2.0;
    auto cellOf = [cell](double c) {
        const double f = std::floor(c / cell);
        return static_cast<int64_t>(std::clamp(f, -4.0e6, 4.0e6));
    };
    auto samples = [spacing](TVec from, TVec to, const auto& visit) {
        const double length = Length(to - from);
        const int n = static_cast<int>(std::min(1.0e6, std::ceil(length / spacing))) + 1;
        for (int k = 0; k < n; ++k)
            visit(n == 1 ? from : from + (to - from) * (static_cast<double>(k) / (n - 1)));
    };

    // Every piece is listed in the cells around its samples, so a nearby sample of another
    // segment finds it by its own cell alone.
    TVec low{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
             std::numeric_limits<double>::max()};
    TVec high = low * -1.0;
    std::vector<std::pair<uint64_t, uint32_t>> entries;
    for (uint32_t i = 0; i < pieces.size(); ++i)
    {
        for (const TVec& p : {pieces[i].From, pieces[i].To})
        {
            low = {std::min(low.X, p.X), std::min(low.Y, p.Y), std::min(low.Z, p.Z)};
            high = {std::max(high.X, p.X), std::max(high.Y, p.Y), std::max(high.Z, p.Z)};
        }
        samples(pieces[i].From, pieces[i].To, [&](TVec p) {
            const int64_t cx = cellOf(p.X), cy = cellOf(p.Y), cz = cellOf(p.Z);
            for (int64_t dx = -1; dx <= 1; ++dx)
                for (int64_t dy = -1; dy <= 1; ++dy)
                    for (int64_t dz = -1; dz <= 1; ++dz)
                        entries.emplace_back(CellKey(cx + dx, cy + dy, cz + dz), i);
        });
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    std::unordered_map<uint64_t, std::pair<uint32_t, uint32_t>> cells;
    for (uint32_t i = 0; i < entries.size();)
    {
        uint32_t j = i;
        while (j < entries.size() && entries[j].first == entries[i].first)
            ++j;
        cells.emplace(entries[i].first, std::pair(i, j));
        i = j;
    }
    low = low - TVec{tolerance, tolerance, tolerance};
    high = high + TVec{tolerance, tolerance, tolerance};

    std::vector<std::vector<std::pair<double, double>>> covered(pieces.size());
    std::vector<uint32_t> seenBy(pieces.size(), UINT32_MAX);
    std::vector<TVec> directions(pieces.size());
    std::vector<double> lengths(pieces.size());
    for (uint32_t i = 0; i < pieces.size(); ++i)
    {
        lengths[i] = Length(pieces[i].To - pieces[i].From);
        directions[i] = lengths[i] > 0.0 ? (pieces[i].To - pieces[i].From) * (1.0 / lengths[i]) : TVec{};
    }
    for (uint32_t s = 0; s < others.size(); ++s)
    {
        const TSegment& other = others[s];
        const TVec from = other.At(other.From);
        const TVec to = other.At(other.To);
        if (std::max(from.X, to.X) < low.X || std::min(from.X, to.X) > high.X || std::max(from.Y, to.Y) < low.Y
            || std::min(from.Y, to.Y) > high.Y || std::max(from.Z, to.Z) < low.Z || std::min(from.Z, to.Z) > high.Z)
            continue;
        samples(from, to, [&](TVec p) {
            const auto found = cells.find(CellKey(cellOf(p.X), cellOf(p.Y), cellOf(p.Z)));
            if (found == cells.end())
                return;
            for (uint32_t e = found->second.first; e < found->second.second; ++e)
            {
                const uint32_t i = entries[e].second;
                if (seenBy[i] == s || pieces[i].Colour != other.Colour)
                    continue;
                seenBy[i] = s;
                double a = 0.0;
                double b = 0.0;
                if (CoveredPart(pieces[i].From, directions[i], lengths[i], from, to, tolerance, a, b))
                    covered[i].emplace_back(a, b);
            }
        });
    }

    std::vector<TPiece> left;
    for (uint32_t i = 0; i < pieces.size(); ++i)
        Subtract(0.0, lengths[i], covered[i], tolerance, [&](double a, double b) {
            left.push_back({pieces[i].From + directions[i] * a, pieces[i].From + directions[i] * b, pieces[i].Colour,
                            pieces[i].Segment});
        });
    return left;
}

// The program line of the first drawn of the strokes under the middle of an extra piece.
int32_t SourceLineOf(const TPiece& piece, const TJoinedStrokes& joined, const std::vector<TDrawnStroke>& strokes,
                     TVec shift)
{
    const TSegment& segment = joined.Segments[piece.Segment];
    const double middle = Dot((piece.From + piece.To) * 0.5, segment.Direction);
    uint32_t first = UINT32_MAX;
    for (uint32_t p = segment.FirstPlaced; p < segment.EndPlaced; ++p)
    {
        const uint32_t index = joined.Placed[p].Stroke;
        const TDrawnStroke& stroke = strokes[index];
        const double a = Dot(ToVec(stroke.Start) + shift, segment.Direction);
        const double b = Dot(ToVec(stroke.End) + shift, segment.Direction);
        if (std::min(a, b) <= middle && middle <= std::max(a, b))
            first = std::min(first, index);
    }
    if (first == UINT32_MAX)
        first = joined.Placed[segment.FirstPlaced].Stroke;
    return strokes[first].SourceLine;
}

void CompareStrokes(const TDrawing& expected, const TDrawing& actual, TVec expectedShift,
                    const TCompareOptions& options, TDrawingComparison& result)
{
    TColourClasses<TStrokeColours> colours(options.ColoursMatter, &SameStrokeColours);
    const TJoinedStrokes mine = JoinStrokes(expected.Strokes, expectedShift, true, colours);
    const TJoinedStrokes theirs = JoinStrokes(actual.Strokes, TVec{}, false, colours);
    const double tolerance = options.Tolerance;

    const std::vector<TPiece> missing =
        UncoveredWithinTolerance(UncoveredOnSameLines(mine.Segments, theirs.Segments, tolerance), theirs.Segments,
                                 tolerance);
    const std::vector<TPiece> extra =
        UncoveredWithinTolerance(UncoveredOnSameLines(theirs.Segments, mine.Segments, tolerance), mine.Segments,
                                 tolerance);
    auto add = [&](TDrawingDifference::TKind kind, const TPiece& piece, int32_t line) {
        TDrawingDifference difference;
        difference.Kind = kind;
        difference.From = ToVector3(piece.From);
        difference.To = ToVector3(piece.To);
        difference.Size = Length(piece.To - piece.From);
        difference.Colour = colours.Colour(piece.Colour).Start;
        difference.OtherColour = colours.Colour(piece.Colour).End;
        difference.SourceLine = line;
        result.Differences.push_back(difference);
    };
    for (const TPiece& piece : missing)
        add(TDrawingDifference::TKind::MissingStroke, piece, 0);
    for (const TPiece& piece : extra)
        add(TDrawingDifference::TKind::ExtraStroke, piece, SourceLineOf(piece, theirs, actual.Strokes, TVec{}));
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

// A polygon on its plane: the plane's key and its unit normal.
struct TPlacedPolygon
{
    uint32_t Colour = 0;
    std::array<int64_t, 4> Plane{};
    TVec Normal;
    const TDrawnPolygon* Polygon = nullptr;
    TVec Shift;
    bool Expected = false;

    auto Order() const { return std::tie(Colour, Plane); }
};

bool PlacePolygon(const TDrawnPolygon& polygon, TVec shift, bool expected, uint32_t colour, double tolerance,
                  TPlacedPolygon& placed)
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
    placed.Plane = {Quantize(normal.X, 1e-3), Quantize(normal.Y, 1e-3), Quantize(normal.Z, 1e-3),
                    Quantize(Dot(normal, centre), std::max(tolerance, 1e-3))};
    placed.Normal = normal;
    placed.Polygon = &polygon;
    placed.Shift = shift;
    placed.Expected = expected;
    return true;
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

void CompareFillGroup(const std::vector<TPlacedPolygon>& group, const TPolygonColours& colours, double tolerance,
                      TDrawingComparison& result)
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
            }
            else if (c == 2)
            {
                ++extraCells;
                grow(extraBox, column, row);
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
    auto add = [&](TDrawingDifference::TKind kind, double area, const int* box) {
        TDrawingDifference difference;
        difference.Kind = kind;
        difference.From = corner(box[0], box[1]);
        difference.To = corner(box[2] + 1, box[3] + 1);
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
            add(TDrawingDifference::TKind::MissingFill, missingArea, missingBox);
    if (extraArea > half || extraArea > missingArea)
        if (extraCells > 0)
            add(TDrawingDifference::TKind::ExtraFill, extraArea, extraBox);
}

void CompareFills(const TDrawing& expected, const TDrawing& actual, TVec expectedShift, const TCompareOptions& options,
                  TDrawingComparison& result)
{
    TColourClasses<TPolygonColours> colours(options.ColoursMatter, &SamePolygonColours);
    std::vector<TPlacedPolygon> placed;
    for (const TDrawnPolygon& polygon : expected.Polygons)
    {
        TPlacedPolygon p;
        if (PlacePolygon(polygon, expectedShift, true, colours.Expected(ColoursOf(polygon)), options.Tolerance, p))
            placed.push_back(p);
    }
    for (const TDrawnPolygon& polygon : actual.Polygons)
    {
        TPlacedPolygon p;
        if (PlacePolygon(polygon, TVec{}, false, colours.Actual(ColoursOf(polygon)), options.Tolerance, p))
            placed.push_back(p);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const TPlacedPolygon& l, const TPlacedPolygon& r) { return l.Order() < r.Order(); });
    for (size_t i = 0; i < placed.size();)
    {
        size_t j = i;
        while (j < placed.size() && placed[j].Order() == placed[i].Order())
            ++j;
        const std::vector<TPlacedPolygon> group(placed.begin() + i, placed.begin() + j);
        const TPolygonColours groupColours = options.ColoursMatter ? colours.Colour(placed[i].Colour)
                                                                   : ColoursOf(*placed[i].Polygon);
        CompareFillGroup(group, groupColours, options.Tolerance, result);
        i = j;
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

} // namespace

int TDrawingComparison::Count(TDrawingDifference::TKind kind) const
{
    return static_cast<int>(std::count_if(Differences.begin(), Differences.end(),
                                          [kind](const TDrawingDifference& d) { return d.Kind == kind; }));
}

TDrawingComparison CompareDrawings(const TDrawing& expected, const TDrawing& actual, const TCompareOptions& options)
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

    CompareStrokes(expected, actual, shift, used, result);
    CompareFills(expected, actual, shift, used, result);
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
