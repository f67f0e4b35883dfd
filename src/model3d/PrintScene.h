#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "graphics/Colour.h"
#include "graphics/TolmoObjectDraw.h"
#include "graphics/TolmoPath.h"

class TTolmoDrawItems;
struct TTextureImage;

// A stroke of the pen as the model sees it.
struct TPrintStroke
{
    TTolmoVector3 Start;
    TTolmoVector3 End;
    TTolmoColour StartColour;
    TTolmoColour EndColour;
};

// A filled polygon: its outline, its triangles and its paint.
struct TPrintFill
{
    std::vector<TTolmoVector3> Outline;
    // Three corners per triangle, with texture coordinates for a textured polygon.
    std::vector<TPolygonVertex> Triangles;
    TTolmoColour Colour;
    uint32_t TextureId = 0;
};

// What a drawing holds for printing, in turtle units.
struct TPrintScene
{
    std::vector<TPrintStroke> Strokes;
    std::vector<TPrintFill> Fills;
    std::map<uint32_t, std::shared_ptr<const TTextureImage>> Textures;
};

// The scene's strokes and polygons (of three corners or more; polygons not yet triangulated are
// triangulated here) with the pictures of their textures, when known.
TPrintScene PrintSceneFromDrawItems(const TTolmoDrawItems& items,
                                    const std::map<uint32_t, std::shared_ptr<const TTextureImage>>& textures = {});
