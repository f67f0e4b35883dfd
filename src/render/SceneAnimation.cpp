/*
 * Builds an animated GIF of a drawing being made. PlanAnimation lays out the frames: prefixes of
 * the scene's items from none to all, then an optional full camera turn around the finished scene.
 * One headless context and one renderer then draw each planned frame. WriteAnimation blends the
 * watermark into each capture and encodes it, saving the file only after every frame succeeds.
 * RenderSceneAnimation wraps all of this in RunHeadlessExport for watermark loading and failure
 * reporting.
 */
#include "render/SceneAnimation.h"

#include <cmath>
#include <optional>

#include "graphics/GifAnimation.h"
#include "graphics/ImageExport.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"
#include "render/GLRenderer.h"
#include "render/HeadlessContext.h"

// Rounds linearly to the nearest whole item. For total 100 over 5 frames, frame 1 gives 25 and
// frame 2 gives 50. For total 5 over 3 frames, frame 1 gives 2.5, which llround makes 3. A frame
// at or after the last one, or a single-frame animation, shows everything.
uint32_t AnimationPrefix(int frame, int frames, uint32_t total)
{
    if (frames <= 1 || frame >= frames - 1)
        return total;
    if (frame <= 0)
        return 0;
    return static_cast<uint32_t>(std::llround(static_cast<double>(total) * frame / (frames - 1)));
}

std::vector<TAnimationFrame> PlanAnimation(const TAnimationOptions& options, const TTolmoViewState& view,
                                           uint32_t items)
{
    std::vector<TAnimationFrame> plan;
    if (options.Frames < 1)
        return plan;
    // One delay per drawing frame, indexed by frame number, from the GIF helper that spreads
    // Seconds across Frames.
    const std::vector<int> delays = TGifAnimation::FrameDelays(options.Frames, options.Seconds);
    for (int frame = 0; frame < options.Frames; ++frame)
        plan.push_back({AnimationPrefix(frame, options.Frames, items), 0, delays[static_cast<size_t>(frame)]});
    if (options.HoldLastFrame)
        plan.back().Delay += TAnimationOptions::kHoldCentiseconds;
    // In 2D mode the camera's angles are not applied: a turn would show the same picture.
    if (options.Turn && !view.Mode2D)
    {
        const std::vector<int> turnDelays =
            TGifAnimation::FrameDelays(TAnimationOptions::kTurnFrames, TAnimationOptions::kTurnSeconds);
        for (int frame = 1; frame <= TAnimationOptions::kTurnFrames; ++frame)
            plan.push_back({items, 360 * frame / TAnimationOptions::kTurnFrames, turnDelays[static_cast<size_t>(frame - 1)]});
    }
    return plan;
}

bool WriteAnimation(const std::vector<TAnimationFrame>& plan, int width, int height,
                    const TAnimationFrameRenderer& render, const TTextureImage& watermark, const std::string& path,
                    const std::function<void(int, int)>& progress, std::string& reason)
{
    if (plan.empty())
    {
        reason = "an animation needs at least one frame";
        return false;
    }
    // Nothing is written until Save, so a failure at any frame leaves no file at path.
    TGifAnimation gif(width, height);
    if (gif.Failed())
    {
        reason = "the animation cannot be started at this size";
        return false;
    }
    const int total = static_cast<int>(plan.size());
    for (int i = 0; i < total; ++i)
    {
        std::optional<TRgbImage> capture = render(plan[static_cast<size_t>(i)]);
        if (!capture)
        {
            reason = "a rendered frame could not be read back";
            return false;
        }
        BlendWatermark(*capture, watermark);
        if (!gif.AddFrame(*capture, plan[static_cast<size_t>(i)].Delay))
        {
            reason = "a frame could not be encoded";
            return false;
        }
        if (progress)
            progress(i + 1, total);
    }
    if (gif.Save(path))
        return true;
    reason = "the file " + path + " cannot be written";
    return false;
}

namespace {

bool RenderHeadless(const TTolmoPathCache& cache, const TTolmoViewState& view, const TRunImageInputs& inputs,
                    const TAnimationOptions& options, const TTextureImage& watermark, const std::string& path,
                    const std::function<void(int, int)>& progress, std::string& reason)
{
    const auto context = TTolmoHeadlessContext::Create(options.Width, options.Height, &reason);
    if (!context)
        return false;
    // The item count is read once, and every planned prefix is measured against it.
    const auto plan = PlanAnimation(options, view, static_cast<uint32_t>(cache.DrawItems.Count()));
    bool ok = false;
    {
        // The run's names first, before the model's textures take free names of their own.
        const TNamedTextures textures(inputs.Textures);
        TTolmoRenderer renderer;
        renderer.TurtleModel = inputs.TurtleModel;
        renderer.InitGLState();
        renderer.SetProjection(options.Width, options.Height);
        // A copy, so the caller's view is not changed while frames turn the camera.
        TTolmoViewState frameView = view;
        // Frames of the drawing only add items to the frame before: the renderer's kept
        // pictures draw just the new ones.
        const auto render = [&](const TAnimationFrame& frame) {
            // Each turn is set from the original angle, not added to the previous frame's, so
            // frames do not accumulate rotation.
            frameView.CameraAngleY = view.CameraAngleY + frame.TurnDegrees;
            // ItemLimit caps how many of the scene's items this frame draws.
            renderer.ItemLimit = frame.Items;
            renderer.RenderFrame(cache, frameView);
            return renderer.CaptureImage(options.Width, options.Height);
        };
        ok = WriteAnimation(plan, options.Width, options.Height, render, watermark, path, progress, reason);
        // Runs whether or not writing succeeded, while the context is still current, before the
        // textures and the context are destroyed.
        renderer.ReleaseGL();
    }
    return ok;
}

} // namespace

bool RenderSceneAnimation(const TTolmoPathCache& cache, const TTolmoViewState& view, const TRunImageInputs& inputs,
                          const TAnimationOptions& options, const std::string& outPath, const TMessageSink& sink,
                          const std::function<void(int, int)>& progress, std::string* failureReason)
{
    return RunHeadlessExport(inputs, sink, failureReason, [&](const TTextureImage& watermark, std::string& reason) {
        return RenderHeadless(cache, view, inputs, options, watermark, outPath, progress, reason);
    });
}
