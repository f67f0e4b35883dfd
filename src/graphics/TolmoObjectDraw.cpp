/*
 * Turns the scene's items into text and, for polygons, into triangles for a draw target. Lines are
 * views built on demand from the path through the run list, while polygons are objects that gather
 * vertices in AddPathItem and are tessellated lazily in Draw by the GLU tessellator, whose
 * callbacks write into a TTessState handed over as polygon data. Texture coordinates are made only
 * after tessellation, so any new vertex or texture clears Tessellated. Each new or emptied scene
 * takes a fresh generation number.
 */
#include "graphics/TolmoObjectDraw.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <deque>
#include <memory>

#include <GL/glu.h>

#include "model/NumberFormat.h"

namespace {

// Points closer than this in every coordinate count as the same polygon vertex.
constexpr double kSamePointTolerance = 1e-9;
// Extents of the bounding box below this are flat: the texture does not run along them.
constexpr double kFlatExtent = 0.0001;

// value truncated toward zero, in full however large; undefined values read as FloatToText has them.
std::string TruncatedText(double value)
{
    if (!std::isfinite(value))
        return FloatToText(value);
    // For example, -2.7 gives -2 and 0.4 gives 0.
    const double whole = std::trunc(value);
    if (whole == 0.0)
        return "0"; // no "-0" for small negatives
    // A whole value below 1e18 fits a long long exactly, so the integer form prints it without a
    // fraction.
    if (std::fabs(whole) < 1e18)
        return std::to_string(static_cast<long long>(whole));
    // Larger values are printed fixed with no decimals; 400 characters hold the longest finite
    // double, which has 309 digits.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr);
}

// "[a, b, c]" of three values scaled and truncated; doubles keep the product exact.
std::string ScaledTriple(float a, float b, float c, double scale)
{
    // For example, a = 1.25 with scale 10 gives 12.5, printed as "12".
    return "[" + TruncatedText(a * scale) + ", " + TruncatedText(b * scale) + ", "
           + TruncatedText(c * scale) + "]";
}

std::string PointText(const TTolmoVector3& p)
{
    // Points are written in tenths of a turtle unit: X = 3.47 gives "34".
    return ScaledTriple(p.X, p.Y, p.Z, 10.0);
}

std::string ColourText(const TTolmoColour& c)
{
    // Channels from 0 to 1 are written from 0 to 255: 0.5 gives 127.5, printed as "127".
    return ScaledTriple(c.R, c.G, c.B, 255.0);
}

// "%7.2f" with the core's decimal separator, whatever the process's C locale is.
std::string FixedText(float value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    // to_chars always writes '.', so the point is swapped for the core's separator afterwards.
    std::replace(text.begin(), text.end(), '.', DecimalSeparator());
    // Left padding to width 7, as %7.2f does: 1.5 becomes "1.50" and then "   1.50"; longer texts
    // stay whole.
    if (text.size() < 7)
        text.insert(0, 7 - text.size(), ' ');
    return text;
}

std::string VertexText(const TPolygonVertex& v)
{
    return "P" + ScaledTriple(v.X, v.Y, v.Z, 10.0) + "T[" + FixedText(v.U) + ", " + FixedText(v.V)
           + ", " + FixedText(v.W) + "]C" + ScaledTriple(v.R, v.G, v.B, 255.0);
}

bool SamePoint(const TPolygonVertex& v, const TTolmoVector3& p)
{
    return std::fabs(static_cast<double>(v.X) - p.X) < kSamePointTolerance
           && std::fabs(static_cast<double>(v.Y) - p.Y) < kSamePointTolerance
           && std::fabs(static_cast<double>(v.Z) - p.Z) < kSamePointTolerance;
}

// ---- Tessellation -------------------------------------------------------------------------

// What the tessellator hands back and forth: x, y, z, r, g, b.
using TTessRecord = std::array<GLdouble, 6>;

// The scratch state of one tessellation, reached by the callbacks through the polygon data.
struct TTessState
{
    // The polygon's own Triangles vector, which TessVertex appends to.
    std::vector<TPolygonVertex>* Triangles = nullptr;
    // Vertex and combine records; a deque so that handed-out addresses stay valid.
    std::deque<TTessRecord> Records;
    // Stands in for a combine record that could not be allocated.
    TTessRecord Fallback{};
    // Set when a triangle corner could not be stored; later corners are dropped.
    bool Broken = false;
};

struct TTessDeleter
{
    void operator()(GLUtesselator* tess) const { gluDeleteTess(tess); }
};

// The primitive is always GL_TRIANGLES here (see TessEdgeFlag), so its start needs no handling.
void TessBegin(GLenum)
{
}

void TessEnd()
{
}

// Registering an edge-flag callback makes GLU emit only independent triangles, never fans or
// strips, so TessVertex can append corners three at a time; the flags themselves are ignored.
void TessEdgeFlag(GLboolean, void*)
{
}

// Receives each triangle corner as the record given to gluTessVertex or made by TessCombine; U, V
// and W stay 0 until ComputeTextureCoordinates.
void TessVertex(void* vertexData, void* polygonData)
{
    auto* state = static_cast<TTessState*>(polygonData);
    const auto* record = static_cast<const TTessRecord*>(vertexData);
    if (state->Broken || !record)
        return;
    TPolygonVertex corner;
    corner.X = static_cast<float>((*record)[0]);
    corner.Y = static_cast<float>((*record)[1]);
    corner.Z = static_cast<float>((*record)[2]);
    corner.R = static_cast<float>((*record)[3]);
    corner.G = static_cast<float>((*record)[4]);
    corner.B = static_cast<float>((*record)[5]);
    try
    {
        state->Triangles->push_back(corner);
    }
    catch (...)
    {
        // No exception may cross the tessellator's C frames.
        state->Broken = true;
    }
}

// Called where edges cross or vertices nearly meet: the position comes from coords and the colour
// is blended from up to four source records by their weights.
void TessCombine(GLdouble coords[3], void* vertexData[4], GLfloat weight[4], void** outData,
                 void* polygonData)
{
    auto* state = static_cast<TTessState*>(polygonData);
    TTessRecord record{coords[0], coords[1], coords[2], 0.0, 0.0, 0.0};
    for (int i = 0; i < 4; ++i)
    {
        const auto* source = static_cast<const TTessRecord*>(vertexData[i]);
        // Missing sources and zero weights add nothing to the blend.
        if (weight[i] == 0.0f || !source)
            continue;
        for (int channel = 3; channel < 6; ++channel)
            record[channel] += weight[i] * (*source)[channel];
    }
    try
    {
        state->Records.push_back(record);
        *outData = &state->Records.back();
    }
    catch (...)
    {
        // When the deque cannot grow, the single fallback slot keeps the new vertex reachable.
        state->Fallback = record;
        *outData = &state->Fallback;
    }
}

// gluTessCallback takes one generic function pointer type; GLU calls the function back with the
// signature belonging to the callback kind it was registered for.
template <typename F>
_GLUfuncptr Callback(F* function)
{
    return reinterpret_cast<_GLUfuncptr>(function);
}

// Only positions are checked, not colours.
bool HasFiniteOutline(const std::vector<TPolygonVertex>& vertices)
{
    return std::all_of(vertices.begin(), vertices.end(), [](const TPolygonVertex& v) {
        return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
    });
}

void RunTessellator(const std::vector<TPolygonVertex>& vertices, TTessState& state)
{
    // The deleter frees the tessellator on every return path.
    const std::unique_ptr<GLUtesselator, TTessDeleter> tess(gluNewTess());
    if (!tess)
        return;
    gluTessCallback(tess.get(), GLU_TESS_BEGIN, Callback(&TessBegin));
    gluTessCallback(tess.get(), GLU_TESS_END, Callback(&TessEnd));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, Callback(&TessVertex));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, Callback(&TessCombine));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, Callback(&TessEdgeFlag));
    // Nonzero winding fills self-overlapping parts of the outline as well.
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);

    // All records exist before the first GLU call, so no allocation fails half-way in it.
    for (const TPolygonVertex& v : vertices)
        state.Records.push_back({v.X, v.Y, v.Z, v.R, v.G, v.B});

    // The state passed here reaches every _DATA callback as polygonData.
    gluTessBeginPolygon(tess.get(), &state);
    gluTessBeginContour(tess.get());
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        TTessRecord& record = state.Records[i];
        // The record's address serves both as the coordinates and as the vertex data, so
        // TessVertex gets the colour back with the corner.
        gluTessVertex(tess.get(), record.data(), &record);
    }
    gluTessEndContour(tess.get());
    gluTessEndPolygon(tess.get());
}

} // namespace

// ---- TTODrawLine ------------------------------------------------------------------------------

void TTODrawLine::Draw(TTolmoDrawTarget& target)
{
    target.DrawLine(*this);
}

std::string TTODrawLine::AsText() const
{
    // For example, a stroke from the origin to (1, 0, 0), black to red, reads "Line [0, 0, 0][0,
    // 0, 0] [10, 0, 0][255, 0, 0]".
    return "Line " + PointText(StartPoint) + ColourText(StartColour) + " " + PointText(EndPoint)
           + ColourText(EndColour);
}

// ---- TTODrawPolygon ---------------------------------------------------------------------------

void TTODrawPolygon::Draw(TTolmoDrawTarget& target)
{
    if (Vertices.size() < 3)
        return;
    // AddPathItem clears Tessellated on each new vertex and on each texture change.
    if (!Tessellated)
        Tessellate();
    target.DrawPolygon(*this);
}

void TTODrawPolygon::Tessellate()
{
    // Emptied first, so a second tessellation does not append to the first one's triangles.
    Triangles.clear();
    {
        TTessState state;
        state.Triangles = &Triangles;
        // The GLU tessellator crashes on undefined coordinates; such an outline stays unfilled.
        if (HasFiniteOutline(Vertices))
            RunTessellator(Vertices, state);
        // A corner lost on the way leaves only whole triangles.
        Triangles.resize(Triangles.size() - Triangles.size() % 3);
    }
    Tessellated = true;
    // Untextured polygons keep U, V and W at 0.
    if (TextureId != 0)
        ComputeTextureCoordinates();
}

void TTODrawPolygon::ComputeTextureCoordinates()
{
    if (Vertices.empty())
        return;
    float minX = Vertices[0].X, maxX = Vertices[0].X;
    float minY = Vertices[0].Y, maxY = Vertices[0].Y;
    float minZ = Vertices[0].Z, maxZ = Vertices[0].Z;
    for (const TPolygonVertex& v : Vertices)
    {
        minX = std::min(minX, v.X);
        maxX = std::max(maxX, v.X);
        minY = std::min(minY, v.Y);
        maxY = std::max(maxY, v.Y);
        minZ = std::min(minZ, v.Z);
        maxZ = std::max(maxZ, v.Z);
    }
    // A polygon lying in the plane z = 5 has dz = 0, so every W becomes 0.
    const auto extent = [](float low, float high) {
        const float size = std::fabs(high - low);
        return size < kFlatExtent ? 0.0f : size;
    };
    const float dx = extent(minX, maxX);
    const float dy = extent(minY, maxY);
    const float dz = extent(minZ, maxZ);
    const auto apply = [&](TPolygonVertex& v) {
        // For example, X ranging from 2 to 6 gives a vertex at X = 3 the value U = 0.25.
        v.U = dx != 0.0f ? (v.X - minX) / dx : 0.0f;
        v.V = dy != 0.0f ? (v.Y - minY) / dy : 0.0f;
        v.W = dz != 0.0f ? (v.Z - minZ) / dz : 0.0f;
    };
    std::for_each(Vertices.begin(), Vertices.end(), apply);
    // Corners are mapped with the outline's box; points where edges cross lie between their
    // endpoints, so they stay within 0..1 as well.
    std::for_each(Triangles.begin(), Triangles.end(), apply);
}

std::string TTODrawPolygon::AsText() const
{
    const std::string texture = std::to_string(TextureId);
    std::string text = "Polygon Texture " + texture;
    for (const TPolygonVertex& v : Vertices)
        text += VertexText(v) + "\r";
    // Vertices are separated by "\r" only, the two blocks by "\r\n"; the first vertex follows the
    // header directly.
    text += "Polygon End\r\nPolygon Teselation Texture " + texture;
    for (const TPolygonVertex& v : Triangles)
        text += VertexText(v) + "\r";
    text += "Polygon End";
    return text;
}

// ---- The scene ---------------------------------------------------------------------------------

namespace {

// Every scene, and every emptying of one, gets a number never used before.
uint64_t NextGeneration()
{
    // The counter is atomic, so scenes built on different threads still get distinct numbers;
    // since it is incremented before use, 0 is never handed out.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

} // namespace

// Only a reference to the path is kept, so the path must outlive the scene.
TTolmoDrawItems::TTolmoDrawItems(const TTolmoPath& path)
    : PathPoints(path), SceneGeneration(NextGeneration())
{
}

size_t TTolmoDrawItems::RunIndexOf(int index) const
{
    // upper_bound finds the first run starting after index, and the run before it holds the item.
    // With runs starting at items 0, 5 and 6, index 5 stops at the third run and gives run 1.
    // index must lie in 0..Count()-1.
    const auto item = static_cast<uint32_t>(index);
    const auto after = std::upper_bound(RunList.begin(), RunList.end(), item,
                                        [](uint32_t i, const TRun& run) { return i < run.FirstItem; });
    return static_cast<size_t>(after - RunList.begin()) - 1;
}

void TTolmoDrawItems::MakeLine(const TRun& run, int index, TTODrawLine& line) const
{
    // For example, a run with FirstItem 5 and FirstPoint 12 gives index 7 the end point 14, so
    // that line runs from point 13 to point 14.
    const size_t end = run.FirstPoint + (static_cast<uint32_t>(index) - run.FirstItem);
    const TTolmoPenState& pen = PathPoints.Pen(end);
    // The path's first point is reached by a line from the origin.
    line.StartPoint = end > 0 ? PathPoints.Position(end - 1) : TTolmoVector3{};
    line.EndPoint = PathPoints.Position(end);
    line.StartColour = pen.StartColour;
    line.EndColour = pen.EndColour;
    line.SourceLine = PathPoints.SourceLine(end);
}

TTolmoObjectDrawItem* TTolmoDrawItems::Items(int index) const
{
    const TRun& run = RunList[RunIndexOf(index)];
    if (run.Polygon != kLines)
        return PolygonList[run.Polygon].get();
    // LineView is one mutable member shared by every call.
    MakeLine(run, index, LineView);
    return &LineView;
}

bool TTolmoDrawItems::LineAt(int index, TTODrawLine& line) const
{
    const TRun& run = RunList[RunIndexOf(index)];
    if (run.Polygon != kLines)
        return false;
    MakeLine(run, index, line);
    return true;
}

TTODrawPolygon* TTolmoDrawItems::Polygon(int index) const
{
    const TRun& run = RunList[RunIndexOf(index)];
    return run.Polygon == kLines ? nullptr : PolygonList[run.Polygon].get();
}

int32_t TTolmoDrawItems::SourceLine(int index) const
{
    const TRun& run = RunList[RunIndexOf(index)];
    if (run.Polygon != kLines)
        return PolygonList[run.Polygon]->SourceLine;
    return PathPoints.SourceLine(run.FirstPoint + (static_cast<uint32_t>(index) - run.FirstItem));
}

void TTolmoDrawItems::Clear()
{
    // Swapping with empty vectors gives their memory back, which clear would keep.
    std::vector<TRun>().swap(RunList);
    std::vector<std::unique_ptr<TTODrawPolygon>>().swap(PolygonList);
    ItemCount = 0;
    // A fresh number tells holders of copied items that earlier indices no longer apply.
    SceneGeneration = NextGeneration();
}

void TTolmoDrawItems::AddPathItem()
{
    if (PathPoints.empty())
        return;
    const auto point = static_cast<uint32_t>(PathPoints.size() - 1);
    const TTolmoPenState& pen = PathPoints.LastPen();
    if (pen.PenKind == pkPenDown)
    {
        // A stroke from the point just before continues the last run of lines.
        const bool continues = !RunList.empty() && RunList.back().Polygon == kLines
                               && RunList.back().FirstPoint + (ItemCount - RunList.back().FirstItem) == point;
        // With a last line run of FirstItem 3 and FirstPoint 10 and ItemCount 5, that run covers
        // points 10 and 11, so point 12 continues it, while point 13, reached after a pen-up move,
        // starts a new run.
        if (!continues)
            RunList.push_back({ItemCount, point, kLines});
        ++ItemCount;
        return;
    }
    // Pen-up points add no item but stay in the path, so a later line starts from them.
    if (pen.PenKind != pkPolygon)
        return;

    TTODrawPolygon* polygon = nullptr;
    // Only a polygon in the last run grows; pen-up moves add no run, so a polygon resumes across
    // them, whereas any line in between makes the next polygon-mode point start a new one.
    if (!RunList.empty() && RunList.back().Polygon != kLines)
        polygon = PolygonList[RunList.back().Polygon].get();
    if (!polygon)
    {
        auto created = std::make_unique<TTODrawPolygon>();
        // A polygon takes the source line of its first point.
        created->SourceLine = PathPoints.LastSourceLine();
        polygon = created.get();
        PolygonList.push_back(std::move(created));
        RunList.push_back({ItemCount, point, static_cast<uint32_t>(PolygonList.size() - 1)});
        // A polygon counts as one item however many vertices it has.
        ++ItemCount;
    }

    const auto texture = static_cast<uint32_t>(pen.TextureId);
    // The newest point's texture applies to the whole polygon.
    if (polygon->TextureId != texture)
    {
        polygon->TextureId = texture;
        // Texture coordinates are made by tessellation; a new material needs them afresh.
        polygon->Tessellated = false;
    }
    const TTolmoVector3& position = PathPoints.Position(point);
    // A repeated position, such as that of a zero-length move, adds no vertex.
    if (!polygon->Vertices.empty() && SamePoint(polygon->Vertices.back(), position))
        return;

    // Colours alternate: vertices 0, 2, 4 and so on take StartColour, vertices 1, 3 and so on take
    // EndColour.
    const TTolmoColour& colour = polygon->Vertices.size() % 2 == 1 ? pen.EndColour : pen.StartColour;
    TPolygonVertex vertex;
    vertex.X = position.X;
    vertex.Y = position.Y;
    vertex.Z = position.Z;
    vertex.R = colour.R;
    vertex.G = colour.G;
    vertex.B = colour.B;
    polygon->Vertices.push_back(vertex);
    polygon->Tessellated = false;
}
