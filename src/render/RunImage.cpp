/*
 * Renders a run's final frame in a headless context created for the call and hands the read-back
 * pixels to export code. RenderHeadless makes the context, creates the run's textures under their
 * recorded names, and drives a renderer through setup, one frame and read-back. RunHeadlessExport
 * is the shared wrapper: it loads the watermark, runs the given work, turns exceptions into a
 * reason and notifies the sink on any failure. RenderRunCapture and RenderRunImage are both built
 * on RenderHeadless.
 */
#include "render/RunImage.h"

#include <exception>
#include <memory>
#include <optional>

#include "graphics/ImageExport.h"
#include "render/GLRenderer.h"
#include "render/HeadlessContext.h"

TNamedTextures::TNamedTextures(const TRunTextures* textures)
{
    if (!textures)
        return;
    // Null images are skipped. Only names that CreateTextureNamed accepted are recorded, so the
    // destructor deletes just those.
    for (const auto& [id, image] : textures->Images())
        if (image && CreateTextureNamed(id, *image))
            Made.push_back(id);
}

TNamedTextures::~TNamedTextures()
{
    for (const uint32_t id : Made)
        DeleteTexture(id);
}

namespace {

std::optional<TRgbImage> RenderHeadless(const TTolmoPathCache& cache, const TTolmoViewState& view,
                                        const TRunImageInputs& inputs, int width, int height,
                                        std::string& reason)
{
    // A fresh context for each call. It is declared outside the block below, so the textures and
    // the renderer are destroyed while it is still current.
    const auto context = TTolmoHeadlessContext::Create(width, height, &reason);
    if (!context)
        return std::nullopt;
    std::optional<TRgbImage> capture;
    {
        // The run's names first, before the model's textures take free names of their own.
        const TNamedTextures textures(inputs.Textures);
        TTolmoRenderer renderer;
        renderer.TurtleModel = inputs.TurtleModel;
        renderer.InitGLState();
        renderer.SetProjection(width, height);
        renderer.RenderFrame(cache, view);
        capture = renderer.CaptureImage(width, height);
        // Frees the renderer's GL objects before the textures and then the context go away at the
        // end of the block.
        renderer.ReleaseGL();
    }
    if (!capture)
        reason = "the rendered frame could not be read back";
    return capture;
}

} // namespace

std::optional<TRgbImage> RenderRunCapture(const TTolmoPathCache& cache, const TTolmoViewState& view,
                                          const TRunImageInputs& inputs, int width, int height,
                                          std::string* failureReason)
{
    std::string reason;
    std::optional<TRgbImage> capture;
    try
    {
        capture = RenderHeadless(cache, view, inputs, width, height, reason);
    }
    catch (const std::exception& e)
    {
        // An exception from context creation or rendering becomes the reason, and the function
        // still returns without a capture.
        reason = e.what();
    }
    // failureReason is written only on failure and is left untouched on success.
    if (!capture && failureReason)
        *failureReason = reason;
    return capture;
}

bool RunHeadlessExport(const TRunImageInputs& inputs, const TMessageSink& sink, std::string* failureReason,
                       const std::function<bool(const TTextureImage& watermark, std::string& reason)>& work)
{
    std::string reason;
    try
    {
        // An empty path selects the default watermark from DefaultWatermarkPath.
        const std::string watermarkPath = inputs.WatermarkPath.empty() ? DefaultWatermarkPath() : inputs.WatermarkPath;
        const std::optional<TTextureImage> watermark = LoadWatermark(watermarkPath, sink);
        if (!watermark)
            reason = "the watermark " + watermarkPath + " cannot be read";
        else if (work(*watermark, reason))
            return true;
    }
    catch (const std::exception& e)
    {
        reason = e.what();
    }
    if (failureReason)
        *failureReason = reason;
    // The sink hears only the fixed failure message. The detailed reason goes to failureReason.
    if (sink)
        sink(ExportFailureMessage());
    return false;
}

bool RenderRunImage(const TTolmoPathCache& cache, const TTolmoViewState& view,
                    const TRunImageInputs& inputs, int width, int height, const std::string& outPath,
                    const TMessageSink& sink, std::string* writtenPath, std::string* failureReason)
{
    const std::string path = RasterPicturePath(outPath);
    // Set before rendering, so the name is reported even when the export then fails.
    if (writtenPath)
        *writtenPath = path;
    return RunHeadlessExport(inputs, sink, failureReason, [&](const TTextureImage& watermark, std::string& reason) {
        std::optional<TRgbImage> capture = RenderHeadless(cache, view, inputs, width, height, reason);
        if (!capture)
            return false;
        if (ExportImage(std::move(*capture), watermark, outPath))
            return true;
        reason = "the file " + path + " cannot be written";
        return false;
    });
}
