#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Colour.h"
#include "graphics/TolmoPath.h"
#include "model/TolmoObject.h"

class TTODrawLine;
class TTODrawPolygon;

// What issues the primitives of the scene; the OpenGL view implements it, so that the core
// stays free of OpenGL.
class TTolmoDrawTarget
{
public:
    virtual ~TTolmoDrawTarget() = default;
    // One GL_LINES segment from StartPoint in StartColour to EndPoint in EndColour, untextured.
    virtual void DrawLine(const TTODrawLine& line) = 0;
    // Called only for a tessellated polygon with at least three vertices. Draws Triangles as
    // GL_TRIANGLES after binding TextureId (also 0); a textured polygon is drawn in white with
    // texture coordinate (U, V + W, 0), an untextured one in the entries' colours.
    virtual void DrawPolygon(const TTODrawPolygon& polygon) = 0;
};

// An item of the scene. Of the TTolmoObject operations only AsText is implemented.
class TTolmoObjectDrawItem : public TTolmoObject
{
public:
    // The program line of the command that drew the item (a polygon: its first point).
    int32_t SourceLine = 0;

    // Issues the item's primitives on the target.
    virtual void Draw(TTolmoDrawTarget& target) = 0;
};

// A stroke of the pen, coloured from StartColour to EndColour. The scene keeps its strokes
// compactly; a line item is made from them when one is asked for.
class TTODrawLine : public TTolmoObjectDrawItem
{
public:
    TTolmoVector3 StartPoint;
    TTolmoVector3 EndPoint;
    TTolmoColour StartColour;
    TTolmoColour EndColour;

    void Draw(TTolmoDrawTarget& target) override;
    // "Line [sx, sy, sz][r, g, b] [ex, ey, ez][r, g, b]": points in tenths, channels x 255.
    std::string AsText() const override;
};

// Position, colour and texture coordinates of a polygon's vertex or triangle corner.
struct TPolygonVertex
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float U = 0.0f;
    float V = 0.0f;
    float W = 0.0f;
};

// A filled polygon recorded in polygon mode; triangulated lazily when drawn.
class TTODrawPolygon : public TTolmoObjectDrawItem
{
public:
    // Triangles match Vertices.
    bool Tessellated = false;
    // The outline in recording order.
    std::vector<TPolygonVertex> Vertices;
    // Independent triangles, three consecutive entries each.
    std::vector<TPolygonVertex> Triangles;
    // OpenGL texture name of the material, 0 for none.
    uint32_t TextureId = 0;

    // Tessellates first if needed; a polygon of fewer than three vertices draws nothing.
    void Draw(TTolmoDrawTarget& target) override;
    // Fills Triangles from Vertices by the nonzero winding rule, then sets Tessellated and,
    // for a textured polygon, the texture coordinates. Outlines with an undefined or infinite
    // coordinate give no triangles.
    void Tessellate();
    // U, V, W of Vertices and Triangles from the outline's bounding box (0 along flat extents).
    void ComputeTextureCoordinates();
    // "Polygon Texture n", a line per vertex, "Polygon End", then the triangles likewise.
    std::string AsText() const override;
};

// The scene: line and polygon items in recording order. A line is kept as the index of its end
// point in the path (it starts at the point before), in runs of consecutive points, so a
// stroke costs no memory of its own; polygons are objects of their own, as they grow and are
// triangulated.
class TTolmoDrawItems
{
public:
    // Marks a run of lines, as opposed to the index of a polygon.
    static constexpr uint32_t kLines = UINT32_MAX;

    // Items FirstItem onwards up to the next run's: lines ending at FirstPoint, FirstPoint + 1,
    // ... of the path, or the single polygon Polygon.
    struct TRun
    {
        uint32_t FirstItem = 0;
        uint32_t FirstPoint = 0;
        uint32_t Polygon = kLines;
    };

    explicit TTolmoDrawItems(const TTolmoPath& path);
    TTolmoDrawItems(const TTolmoDrawItems&) = delete;
    TTolmoDrawItems& operator=(const TTolmoDrawItems&) = delete;

    int Count() const { return static_cast<int>(ItemCount); }
    // The item at index: the polygon itself, or for a line a view made from the path, valid
    // until the next call of Items on this scene.
    TTolmoObjectDrawItem* Items(int index) const;
    bool IsLine(int index) const { return RunList[RunIndexOf(index)].Polygon == kLines; }
    // The line at index (false, untouched, when the item is a polygon).
    bool LineAt(int index, TTODrawLine& line) const;
    // The polygon at index, nil for a line.
    TTODrawPolygon* Polygon(int index) const;
    int32_t SourceLine(int index) const;

    const std::vector<TRun>& Runs() const { return RunList; }
    // The run holding the item at index, and the index of the first item after that run.
    size_t RunIndexOf(int index) const;
    uint32_t RunEnd(size_t run) const
    {
        return run + 1 < RunList.size() ? RunList[run + 1].FirstItem : ItemCount;
    }
    const std::vector<std::unique_ptr<TTODrawPolygon>>& Polygons() const { return PolygonList; }
    const TTolmoPath& Path() const { return PathPoints; }
    // Changes whenever the scene is emptied, and differs between scenes: whoever copied items
    // elsewhere checks it before adding only the new ones. Items are otherwise only appended,
    // and only the last polygon still grows.
    uint64_t Generation() const { return SceneGeneration; }

    // Frees every item.
    void Clear();
    // Builds the scene from the path's newest point: a pen-down point adds a line from the
    // point before (the origin for the first), a polygon-mode point extends or starts a polygon.
    void AddPathItem();

private:
    void MakeLine(const TRun& run, int index, TTODrawLine& line) const;

    const TTolmoPath& PathPoints;
    std::vector<TRun> RunList;
    std::vector<std::unique_ptr<TTODrawPolygon>> PolygonList;
    uint32_t ItemCount = 0;
    uint64_t SceneGeneration = 0;
    mutable TTODrawLine LineView;
};
