#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graphics/ImageExport.h"
#include "graphics/TextureImage.h"

class T3DModel;
class TRunTextures;
class TTolmoPathCache;
class TTolmoViewState;

// What a run leaves for its picture besides the turtle and the view.
struct TRunImageInputs
{
    // The turtle's model, drawn at the turtle when present.
    const T3DModel* TurtleModel = nullptr;
    // The textures the run's polygons name (see TRunTextures); none when the run used no material.
    const TRunTextures* Textures = nullptr;
    // The logo blended into the corner; empty for znak_wodny.tga beside the executable.
    std::string WatermarkPath;
};

// Makes the run's textures in the current context under the names its polygons recorded, and
// deletes them at the end. Made before any other texture, so that no other takes their names.
class TNamedTextures
{
public:
    explicit TNamedTextures(const TRunTextures* textures);
    ~TNamedTextures();
    TNamedTextures(const TNamedTextures&) = delete;
    TNamedTextures& operator=(const TNamedTextures&) = delete;

private:
    std::vector<uint32_t> Made;
};

// The frame of every headless export: work gets the watermark (znak_wodny.tga beside the
// executable unless the inputs name another) and tells why it failed; any failure, an exception
// included, ends in "Nie udało się zapisać pliku graficznego." for the sink and the reason (in
// English) in failureReason when given.
bool RunHeadlessExport(const TRunImageInputs& inputs, const TMessageSink& sink, std::string* failureReason,
                       const std::function<bool(const TTextureImage& watermark, std::string& reason)>& work);

// The frame rendered headless as RenderRunImage renders it, without the watermark; nothing, with
// the reason in English, when it cannot be had.
std::optional<TRgbImage> RenderRunCapture(const TTolmoPathCache& cache, const TTolmoViewState& view,
                                          const TRunImageInputs& inputs, int width, int height,
                                          std::string* failureReason = nullptr);

// Renders the run's final frame headless exactly as a code window of width x height would show
// it (camera, zoom, offsets, 2D, stereo and depth, axes, background, turtle, textures), blends
// the watermark into the bottom-right corner and writes it as ExportImage does (PNG for a ".png"
// name, otherwise JPEG of quality 90 under the name with ".jpg"). On failure nothing is left at
// the target, the sink is told "Nie udało się zapisać pliku graficznego." and failureReason (when given) says why in English.
// writtenPath (when given) receives the name of the picture.
bool RenderRunImage(const TTolmoPathCache& cache, const TTolmoViewState& view,
                    const TRunImageInputs& inputs, int width, int height, const std::string& outPath,
                    const TMessageSink& sink, std::string* writtenPath = nullptr,
                    std::string* failureReason = nullptr);
