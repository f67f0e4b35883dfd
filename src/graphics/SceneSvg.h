#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "graphics/Colour.h"

class TTextureList;
class TTolmoPathCache;
class TTolmoViewState;
struct TTextureImage;

// The scene as a vector picture: the draw items projected with the view's camera exactly as the
// OpenGL view does (45 degree perspective, near 1, far 500, the view's offsets, zoom and, outside
// 2D mode, angles) onto a picture of Width x Height. Lines keep their two colours (a gradient
// along the line when they differ); polygons are filled with their triangles, or their outline
// when not yet triangulated; textured polygons are flat colours. Hidden surfaces are left to the
// drawing order: farther primitives first. Stereo passes and the turtle's 3D model are not drawn.
struct TSceneSvgOptions
{
    int Width = 800;
    int Height = 600;
    // The flat colour standing for a texture; a textured polygon without one keeps its own colours.
    std::function<std::optional<TTolmoColour>(uint32_t textureId)> TextureColour;
};

// The SVG document (UTF-8).
std::string SceneSvg(const TTolmoPathCache& cache, const TTolmoViewState& view, const TSceneSvgOptions& options);

// Writes SceneSvg through a temporary file renamed over path; false when it cannot be written.
bool WriteSceneSvg(const std::string& path, const TTolmoPathCache& cache, const TTolmoViewState& view,
                   const TSceneSvgOptions& options);

// The mean colour of a picture, to stand for a texture in a vector picture; black when empty.
TTolmoColour AverageColour(const TTextureImage& image);

// TextureColour for a window's texture list: the mean colour of the file behind each texture
// id, each file read once; nothing for an id the list does not hold. The list must outlive it.
std::function<std::optional<TTolmoColour>(uint32_t textureId)> TextureColoursOf(const TTextureList& list);
