#include "describe/SceneDescription.h"

#include "describe/Counted.h"

#include "graphics/NamedColours.h"
#include "text/Encoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace {

// NP 100 moves the turtle 10 units; the pupil counts in the program's steps.
constexpr double kStepsPerUnit = 10.0;
// Shorter strokes (NP 0, the point GOTOWY records) cannot be seen and are left out.
constexpr double kShortestLine = 1e-6;
// Corners whose sides differ in direction by less than this (as a sine) lie on a straight side;
// small enough to keep the one-degree corners of a finely drawn circle.
constexpr double kStraightSine = 1e-3;
// Sides and corners count as equal within these.
constexpr double kEqualSidesRatio = 1.02;
constexpr double kEqualAngleDegrees = 1.5;
// A circle-like outline has at least this many corners, all this close to one radius.
constexpr int kCircleCorners = 12;
constexpr double kCircleRadiusSpread = 0.05;
// Longer lists of colours or shapes end with "i inne", so the description stays short.
constexpr size_t kListedAtMost = 8;

struct TPoint
{
    double X = 0.0, Y = 0.0, Z = 0.0;

    TPoint operator-(const TPoint& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
    TPoint operator+(const TPoint& o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
    TPoint operator*(double s) const { return {X * s, Y * s, Z * s}; }
};

TPoint ToPoint(const TTolmoVector3& v) { return {v.X, v.Y, v.Z}; }
double Dot(const TPoint& a, const TPoint& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
TPoint Cross(const TPoint& a, const TPoint& b)
{
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
double Length(const TPoint& a) { return std::sqrt(Dot(a, a)); }
double Distance(const TPoint& a, const TPoint& b) { return Length(a - b); }

// b lies on the straight way from a to c.
bool OnStraightSide(const TPoint& a, const TPoint& b, const TPoint& c)
{
    const TPoint u = b - a;
    const TPoint v = c - b;
    return Dot(u, v) > 0.0 && Length(Cross(u, v)) <= kStraightSine * Length(u) * Length(v);
}

// The corners that a pupil would count: no repeated points, no corners on a straight side.
std::vector<TPoint> Corners(const std::vector<TTolmoVector3>& outline, double extent)
{
    const double same = extent * 1e-4;
    std::vector<TPoint> points;
    for (const TTolmoVector3& v : outline)
        if (points.empty() || Distance(points.back(), ToPoint(v)) > same)
            points.push_back(ToPoint(v));
    while (points.size() > 1 && Distance(points.back(), points.front()) <= same)
        points.pop_back();

    std::vector<TPoint> kept;
    for (const TPoint& p : points) {
        while (kept.size() >= 2 && OnStraightSide(kept[kept.size() - 2], kept.back(), p))
            kept.pop_back();
        kept.push_back(p);
    }
    // The outline wraps round: its last and first corners may lie on a straight side too.
    for (bool changed = true; changed && kept.size() >= 3;) {
        changed = false;
        const size_t n = kept.size();
        if (OnStraightSide(kept[n - 2], kept[n - 1], kept[0])) {
            kept.pop_back();
            changed = true;
        } else if (OnStraightSide(kept[n - 1], kept[0], kept[1])) {
            kept.erase(kept.begin());
            changed = true;
        }
    }
    return kept;
}

double Extent(const std::vector<TTolmoVector3>& outline)
{
    if (outline.empty())
        return 0.0;
    TPoint low = ToPoint(outline.front());
    TPoint high = low;
    for (const TTolmoVector3& v : outline) {
        low = {std::min(low.X, double(v.X)), std::min(low.Y, double(v.Y)), std::min(low.Z, double(v.Z))};
        high = {std::max(high.X, double(v.X)), std::max(high.Y, double(v.Y)), std::max(high.Z, double(v.Z))};
    }
    return Distance(low, high);
}

// Turtle units as whole steps.
long Steps(double units)
{
    return std::lround(units * kStepsPerUnit);
}

std::string StepsText(double units)
{
    return std::to_string(Steps(units));
}

// Counts of named things in the order they were first met, the most frequent listed first.
class TTally
{
public:
    void Add(const std::string& name, long count = 1)
    {
        const auto [at, added] = Index.try_emplace(name, Entries.size());
        if (added)
            Entries.emplace_back(name, 0);
        Entries[at->second].second += count;
    }

    bool Empty() const { return Entries.empty(); }
    size_t Size() const { return Entries.size(); }

    // "czerwony (4), niebieski (2)". Colours are counted only when there is more than one of
    // them; shapes (countEach) whenever one appears more than once.
    std::string Text(bool countEach = false) const
    {
        std::vector<std::pair<std::string, long>> sorted = Entries;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        std::string text;
        for (size_t i = 0; i < sorted.size() && i < kListedAtMost; ++i) {
            if (i > 0)
                text += ", ";
            text += sorted[i].first;
            if (countEach ? sorted[i].second > 1 : sorted.size() > 1)
                text += " (" + std::to_string(sorted[i].second) + ")";
        }
        if (sorted.size() > kListedAtMost)
            text += " i inne";
        return text;
    }

private:
    std::vector<std::pair<std::string, long>> Entries;
    std::unordered_map<std::string, size_t> Index;
};

// The colours of a line, from its start to its end.
std::string LineColourName(const TTolmoColour& start, const TTolmoColour& end)
{
    const std::string first = ColourName(start);
    const std::string last = ColourName(end);
    return first == last ? first : first + " przechodzący w " + last;
}

std::string PolygonColourName(const TTODrawPolygon& polygon)
{
    if (polygon.TextureId != 0)
        return "materiał (obrazek)";
    std::vector<std::string> names;
    for (const TPolygonVertex& v : polygon.Vertices) {
        std::string name = ColourName({v.R, v.G, v.B});
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : (i + 1 == names.size() ? " i " : ", ")) + names[i];
    return text;
}

// The smallest box holding every point of the picture.
struct TBox
{
    bool Empty = true;
    TPoint Low, High;

    void Add(const TTolmoVector3& v)
    {
        const TPoint p = ToPoint(v);
        if (Empty) {
            Low = High = p;
            Empty = false;
            return;
        }
        Low = {std::min(Low.X, p.X), std::min(Low.Y, p.Y), std::min(Low.Z, p.Z)};
        High = {std::max(High.X, p.X), std::max(High.Y, p.Y), std::max(High.Z, p.Z)};
    }
};

std::string BoxText(const TBox& box)
{
    // Sizes from the rounded edges, so that they agree with the edges the text gives.
    const long width = Steps(box.High.X) - Steps(box.Low.X);
    const long height = Steps(box.High.Y) - Steps(box.Low.Y);
    const long depth = Steps(box.High.Z) - Steps(box.Low.Z);
    const bool deep = depth != 0 || Steps(box.Low.Z) != 0;
    auto extent = [](long steps, const char* what) {
        return Counted(steps, "krok", "kroki", "kroków") + " " + what;
    };
    auto range = [](const char* axis, double low, double high) {
        return std::string(axis) + " od " + StepsText(low) + " do " + StepsText(high);
    };
    std::string text = "Rysunek ma " + extent(width, "szerokości") + (deep ? ", " : " i ")
                       + extent(height, "wysokości");
    if (deep)
        text += " i " + extent(depth, "głębokości");
    text += " (" + range("x", box.Low.X, box.High.X) + ", " + range("y", box.Low.Y, box.High.Y);
    if (deep)
        text += ", " + range("z", box.Low.Z, box.High.Z);
    return text + ").";
}

// Follows strokes drawn one after another; whenever the pen comes back to a point it passed, the
// strokes since then are a closed outline, handed on and cut out of the chain, so a shape is found
// wherever it starts (a roof drawn on top of a wall) and a pen going there and back leaves nothing.
class TChainFinder
{
public:
    explicit TChainFinder(TTally& shapes) : Shapes(shapes) {}

    void AddLine(const TTODrawLine& line)
    {
        if (!Finite(line.StartPoint) || !Finite(line.EndPoint)) {
            Forget();
            return;
        }
        if (Chain.empty() || !(line.StartPoint == Chain.back()) || Chain.size() >= kLongestChain) {
            Forget();
            Remember(line.StartPoint);
        }
        const std::optional<size_t> earlier = Find(line.EndPoint);
        if (!earlier) {
            Remember(line.EndPoint);
            return;
        }
        // Strokes from the earlier point to here: at least three make an outline.
        if (Chain.size() - *earlier >= 3) {
            const std::vector<TTolmoVector3> outline(Chain.begin() + std::ptrdiff_t(*earlier), Chain.end());
            const TRecognisedShape shape = RecogniseShape(outline);
            if (shape.Kind != TShapeKind::None)
                Shapes.Add(ShapeName(shape, false));
        }
        while (Chain.size() > *earlier + 1) {
            Cells.erase(CellOf(Chain.back()));
            Chain.pop_back();
        }
    }

private:
    // Points closer than a cell (a tenth of a step) are the same point: turning in floats drifts.
    static constexpr double kCell = 0.01;
    // A longer chain is a pattern rather than an outline; it is started afresh to bound memory.
    static constexpr size_t kLongestChain = 100000;

    struct TCell
    {
        int64_t X, Y, Z;
        friend bool operator==(const TCell&, const TCell&) = default;
    };
    struct TCellHash
    {
        size_t operator()(const TCell& c) const
        {
            return size_t(c.X) * 73856093u ^ size_t(c.Y) * 19349663u ^ size_t(c.Z) * 83492791u;
        }
    };

    static bool Finite(const TTolmoVector3& v)
    {
        return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z) && std::abs(v.X) < 1e12f
               && std::abs(v.Y) < 1e12f && std::abs(v.Z) < 1e12f;
    }
    static TCell CellOf(const TTolmoVector3& v)
    {
        return {std::llround(v.X / kCell), std::llround(v.Y / kCell), std::llround(v.Z / kCell)};
    }

    // The chain's point at v, looking in the neighbouring cells too.
    std::optional<size_t> Find(const TTolmoVector3& v) const
    {
        const TCell c = CellOf(v);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    const auto found = Cells.find({c.X + dx, c.Y + dy, c.Z + dz});
                    if (found != Cells.end() && Distance(ToPoint(Chain[found->second]), ToPoint(v)) <= kCell)
                        return found->second;
                }
        return std::nullopt;
    }

    void Remember(const TTolmoVector3& v)
    {
        Cells.try_emplace(CellOf(v), Chain.size());
        Chain.push_back(v);
    }

    void Forget()
    {
        Chain.clear();
        Cells.clear();
    }

    TTally& Shapes;
    std::vector<TTolmoVector3> Chain;
    std::unordered_map<TCell, size_t, TCellHash> Cells;
};

} // namespace

TRecognisedShape RecogniseShape(const std::vector<TTolmoVector3>& outline)
{
    const double extent = Extent(outline);
    if (!(extent > 0.0) || !std::isfinite(extent))
        return {};
    const std::vector<TPoint> p = Corners(outline, extent);
    const size_t n = p.size();
    if (n < 3)
        return {};

    TPoint centre;
    for (const TPoint& q : p)
        centre = centre + q;
    centre = centre * (1.0 / double(n));
    TPoint normal; // twice the area, across the plane (Newell)
    for (size_t i = 0; i < n; ++i)
        normal = normal + Cross(p[i] - centre, p[(i + 1) % n] - centre);
    const double area2 = Length(normal);
    if (area2 <= extent * extent * 1e-6)
        return {};
    normal = normal * (1.0 / area2);
    for (const TPoint& q : p)
        if (std::abs(Dot(q - centre, normal)) > extent * 1e-2)
            return {TShapeKind::Spatial, int(n)};

    double shortest = INFINITY, longest = 0.0, smallest = 360.0, largest = 0.0, turning = 0.0;
    bool oneWay = true;
    double firstSign = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const TPoint in = p[i] - p[(i + n - 1) % n];
        const TPoint out = p[(i + 1) % n] - p[i];
        const double side = Length(out);
        shortest = std::min(shortest, side);
        longest = std::max(longest, side);
        const double angle = std::acos(std::clamp(Dot(in, out) / (Length(in) * side), -1.0, 1.0)) * 180.0 / M_PI;
        smallest = std::min(smallest, angle);
        largest = std::max(largest, angle);
        const double sign = Dot(Cross(in, out), normal) >= 0.0 ? 1.0 : -1.0;
        if (i == 0)
            firstSign = sign;
        oneWay = oneWay && sign == firstSign;
        turning += sign * angle;
    }
    const bool equalSides = longest <= shortest * kEqualSidesRatio;
    const bool equalAngles = largest - smallest <= kEqualAngleDegrees;
    const long rounds = std::lround(std::abs(turning) / 360.0);
    const int corners = int(n);

    if (n == 3)
        return {TShapeKind::Triangle, 3};
    if (n == 4 && std::abs(smallest - 90.0) <= kEqualAngleDegrees && std::abs(largest - 90.0) <= kEqualAngleDegrees) {
        if (equalSides)
            return {TShapeKind::Square, 4, float(shortest * kStepsPerUnit)};
        return {TShapeKind::Rectangle, 4, float(longest * kStepsPerUnit), float(shortest * kStepsPerUnit)};
    }
    // Many small turns the same way: a circle, also one gone round more than once.
    if (oneWay && n >= size_t(kCircleCorners) && largest <= 360.0 / kCircleCorners) {
        double nearest = INFINITY, farthest = 0.0, sum = 0.0;
        for (const TPoint& q : p) {
            const double r = Distance(q, centre);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
            sum += r;
        }
        const double radius = sum / double(n);
        if (farthest - nearest <= kCircleRadiusSpread * radius)
            return {TShapeKind::CircleLike, corners, float(2.0 * radius * kStepsPerUnit)};
    }
    if (oneWay && equalSides && equalAngles && rounds == 1)
        return {TShapeKind::RegularPolygon, corners};
    if (oneWay && equalSides && equalAngles && rounds >= 2)
        return {TShapeKind::Star, corners};
    return {TShapeKind::Polygon, corners};
}

std::string ShapeName(const TRecognisedShape& shape, bool filled)
{
    static const std::array<const char*, 7> kRegular = {"pięciokąt", "sześciokąt", "siedmiokąt", "ośmiokąt",
                                                         "dziewięciokąt", "dziesięciokąt", "jedenastokąt"};
    const std::string corners = std::to_string(shape.Corners);
    auto steps = [](float value) { return std::to_string(std::lround(value)); };
    switch (shape.Kind) {
    case TShapeKind::None:
        return {};
    case TShapeKind::Triangle:
        return "trójkąt";
    case TShapeKind::Square:
        return "kwadrat o boku " + steps(shape.Size);
    case TShapeKind::Rectangle:
        return "prostokąt " + steps(shape.Size) + " na " + steps(shape.Size2);
    case TShapeKind::RegularPolygon:
        if (shape.Corners >= 5 && shape.Corners < 5 + int(kRegular.size()))
            return std::string(kRegular[size_t(shape.Corners - 5)]) + " o równych bokach";
        return "wielokąt o " + corners + " równych bokach";
    case TShapeKind::Star:
        return "gwiazda o " + corners + " ramionach";
    case TShapeKind::CircleLike:
        return std::string(filled ? "koło" : "okrąg") + " o średnicy " + steps(shape.Size);
    case TShapeKind::Polygon:
        return shape.Corners == 4 ? "czworokąt" : "wielokąt o " + corners + " bokach";
    case TShapeKind::Spatial:
        return "zamknięta figura, która nie leży płasko";
    }
    return {};
}

const TNamedColour* NamedColourOf(const TTolmoColour& colour)
{
    auto channel = [](float value) -> long { return std::lround(double(value) * 255.0); };
    const long r = channel(colour.R), g = channel(colour.G), b = channel(colour.B);
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        return nullptr;
    const uint32_t rgb = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    for (int i = 0; i < kNamedColourCount; ++i)
        if (NamedColours()[i].Rgb == rgb)
            return &NamedColours()[i];
    return nullptr;
}

std::string ColourName(const TTolmoColour& colour)
{
    const TNamedColour* named = NamedColourOf(colour);
    if (!named)
        return "inny kolor";
    std::string name = Cp1250ToUtf8(named->Name);
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

std::string DescribeScene(const TTolmoDrawItems& scene)
{
    long lines = 0;
    long filled = 0;
    TBox box;
    // Colours counted by their exact values first: naming each stroke's colour would be slow.
    using TColourPair = std::tuple<float, float, float, float, float, float>;
    std::vector<std::pair<TColourPair, long>> lineColours;
    std::map<TColourPair, size_t> lineColourIndex;
    TTally fillColours;
    TTally lineShapes;
    TTally filledShapes;
    TChainFinder chains(lineShapes);

    TTODrawLine line;
    for (int i = 0; i < scene.Count(); ++i) {
        if (scene.LineAt(i, line)) {
            const double length = Distance(ToPoint(line.StartPoint), ToPoint(line.EndPoint));
            if (!(length >= kShortestLine))
                continue;
            ++lines;
            box.Add(line.StartPoint);
            box.Add(line.EndPoint);
            const auto& [s, e] = std::tie(line.StartColour, line.EndColour);
            const auto [at, added] = lineColourIndex.try_emplace({s.R, s.G, s.B, e.R, e.G, e.B}, lineColours.size());
            if (added)
                lineColours.emplace_back(at->first, 0);
            ++lineColours[at->second].second;
            chains.AddLine(line);
            continue;
        }
        const TTODrawPolygon* polygon = scene.Polygon(i);
        if (!polygon || polygon->Vertices.size() < 3)
            continue; // not drawn yet
        ++filled;
        std::vector<TTolmoVector3> outline;
        outline.reserve(polygon->Vertices.size());
        for (const TPolygonVertex& v : polygon->Vertices) {
            outline.push_back({v.X, v.Y, v.Z});
            box.Add(outline.back());
        }
        fillColours.Add(PolygonColourName(*polygon));
        const TRecognisedShape shape = RecogniseShape(outline);
        if (shape.Kind != TShapeKind::None)
            filledShapes.Add(ShapeName(shape, true));
    }

    if (lines == 0 && filled == 0)
        return Utf8ToCp1250("Rysunek jest pusty: Tolmo jeszcze nic nie narysował.");

    std::string text = "Rysunek ma ";
    if (lines > 0)
        text += Counted(lines, "linię", "linie", "linii");
    if (lines > 0 && filled > 0)
        text += " i ";
    if (filled > 0)
        text += Counted(filled, "wypełniony kształt", "wypełnione kształty", "wypełnionych kształtów");
    text += ".\n";

    if (lines > 0) {
        TTally colours;
        for (const auto& [key, count] : lineColours) {
            const auto [sr, sg, sb, er, eg, eb] = key;
            colours.Add(LineColourName({sr, sg, sb}, {er, eg, eb}), count);
        }
        text += (colours.Size() == 1 ? "Kolor linii: " : "Kolory linii: ") + colours.Text() + ".\n";
    }
    if (filled > 0)
        text += (fillColours.Size() == 1 ? "Kolor wypełnienia: " : "Kolory wypełnień: ") + fillColours.Text() + ".\n";
    text += BoxText(box) + "\n";
    if (!lineShapes.Empty())
        text += "Kształty z linii: " + lineShapes.Text(true) + ".\n";
    if (!filledShapes.Empty())
        text += "Wypełnione kształty: " + filledShapes.Text(true) + ".\n";
    if (lineShapes.Empty() && filledShapes.Empty())
        text += "Nie ma na nim zamkniętych kształtów.\n";
    text.pop_back();
    return Utf8ToCp1250(text);
}
