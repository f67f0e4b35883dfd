#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/Colour.h"
#include "graphics/TolmoPath.h"

class TTolmoPathCache;

// A stroke of the pen as a drawing keeps it: where it runs and its two colours.
struct TDrawnStroke
{
    TTolmoVector3 Start;
    TTolmoVector3 End;
    TTolmoColour StartColour;
    TTolmoColour EndColour;
    // The program line that drew it; 0 when unknown (an exercise's expected drawing).
    int32_t SourceLine = 0;

    friend bool operator==(const TDrawnStroke&, const TDrawnStroke&) = default;
};

// A corner of a filled polygon.
struct TDrawnVertex
{
    TTolmoVector3 Position;
    TTolmoColour Colour;

    friend bool operator==(const TDrawnVertex&, const TDrawnVertex&) = default;
};

// A filled polygon: its outline and the material filling it.
struct TDrawnPolygon
{
    std::vector<TDrawnVertex> Outline;
    // The material's name as programs write it (UTF-8), empty for a plain colour fill.
    std::string Material;
    int32_t SourceLine = 0;

    friend bool operator==(const TDrawnPolygon&, const TDrawnPolygon&) = default;
};

// A finished picture as data: what a run leaves in the scene, without the way it was drawn.
struct TDrawing
{
    std::vector<TDrawnStroke> Strokes;
    std::vector<TDrawnPolygon> Polygons;
    TTolmoColour Background{1.0f, 1.0f, 1.0f};

    friend bool operator==(const TDrawing&, const TDrawing&) = default;
};

// The material name behind a polygon's texture id (UTF-8), empty when unknown.
using TMaterialNameOf = std::function<std::string(uint32_t textureId)>;

// The turtle's scene as a drawing: every line item as a stroke, every polygon of three or more
// corners as a polygon, and the background.
TDrawing DrawingFromScene(const TTolmoPathCache& turtle, const TMaterialNameOf& materialName = {});

// Replays a drawing into a turtle (after a reset), so that it can be shown or rendered like a
// run's scene; strokes and polygons get the given source lines. Textures are not restored:
// materialTexture maps a material name to a texture id (0 leaves the polygon plain).
void ReplayDrawing(const TDrawing& drawing, TTolmoPathCache& turtle,
                   const std::function<int32_t(const std::string&)>& materialTexture = {});
