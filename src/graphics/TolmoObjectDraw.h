#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Colour.h"
#include "graphics/TolmoPathCache.h"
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
    // Issues the item's primitives on the target.
    virtual void Draw(TTolmoDrawTarget& target) = 0;
};

// A stroke of the pen, coloured from StartColour to EndColour.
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

// Builds the scene from a newly recorded path item and the one recorded before it (nil for
// the first): a pen-down item adds a line, a polygon-mode item extends or starts a polygon.
void AddPathItem(TTolmoObjectList& drawItems, const TTolmoPathCacheItem& item,
                 const TTolmoPathCacheItem* previous);
