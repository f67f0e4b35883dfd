#pragma once

#include <optional>
#include <string>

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
