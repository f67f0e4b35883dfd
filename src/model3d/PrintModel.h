#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "graphics/Colour.h"

struct TTextureImage;

// A point of a printable model, in millimetres, z up from the print bed.
struct TPrintPoint
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
};

// A closed surface: triangles over shared corners, counter-clockwise seen from outside. Each
// triangle names the material of the model that colours it.
struct TPrintMesh
{
    std::vector<TPrintPoint> Vertices;
    std::vector<std::array<uint32_t, 3>> Triangles;
    std::vector<uint16_t> TriangleMaterial;
    // Texture coordinates per vertex (image rows in storage order, 0 to 1), empty when the
    // piece shows no picture.
    std::vector<std::array<float, 2>> Uv;
};

enum class TPrintPieceKind
{
    Tube,  // strokes that continue one another, swept as one tube
    Plate, // a filled polygon made as thick as the plate thickness
    Solid, // filled polygons that together close a volume
};

// One closed part of the model.
struct TPrintPiece
{
    TPrintPieceKind Kind = TPrintPieceKind::Tube;
    TPrintMesh Mesh;
    // Its thinnest wall in millimetres: the tube's diameter, the plate's thickness, or the
    // smallest side of a solid's box.
    float ThicknessMm = 0.0f;
    // Pieces that touch one another (directly or through others) share a group.
    uint32_t Group = 0;
};

// A colour the model is painted with; a picture's mean colour stands in for it where a format
// has no pictures.
struct TPrintMaterial
{
    TTolmoColour Colour;
    // The picture's texture id, 0 for a plain colour.
    uint32_t TextureId = 0;
};

// A drawing made printable.
struct TPrintModel
{
    std::vector<TPrintPiece> Pieces;
    std::vector<TPrintMaterial> Materials;
    // The pictures behind the materials' textures.
    std::map<uint32_t, std::shared_ptr<const TTextureImage>> Textures;
    // The drawing lay in one plane and was laid flat on the bed.
    bool LaidFlat = false;
    // Pieces that touch nothing of another group are printed apart.
    uint32_t GroupCount = 0;
    // The size of the whole model on the bed, in millimetres.
    TPrintPoint Size;

    bool Empty() const { return Pieces.empty(); }
    size_t TriangleCount() const;
};
