#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graphics/ImageExport.h"

#include "render/RunImage.h"

class TTolmoPathCache;
class TTolmoViewState;

// What an animation of the drawing being made looks like.
struct TAnimationOptions
{
    static constexpr int kDefaultFrames = 60;
    static constexpr double kDefaultSeconds = 5.0;
    // How long the finished drawing stays when it is held.
    static constexpr int kHoldCentiseconds = 200;
    // The camera's circle around a finished 3D scene: 10 degrees a frame for 3 seconds.
    static constexpr int kTurnFrames = 36;
    static constexpr double kTurnSeconds = 3.0;

    int Width = 800;
    int Height = 600;
    // Frames of the drawing, from the empty scene to the finished one.
    int Frames = kDefaultFrames;
    double Seconds = kDefaultSeconds;
    bool HoldLastFrame = false;
    // Adds the camera circling the finished scene once; a scene in 2D mode does not turn.
    bool Turn = false;
};

// How many of total items frame (0-based) of frames shows: none in the first, all in the last,
// evenly between.
uint32_t AnimationPrefix(int frame, int frames, uint32_t total);

// One frame of the animation: the scene's first Items items, the camera turned by TurnDegrees
// about the vertical axis, shown for Delay hundredths of a second.
struct TAnimationFrame
{
    uint32_t Items = 0;
    int TurnDegrees = 0;
    int Delay = 0;
};

// The frames of the animation of a scene of items items shown in this view.
std::vector<TAnimationFrame> PlanAnimation(const TAnimationOptions& options, const TTolmoViewState& view,
                                           uint32_t items);

// Renders one planned frame at the animation's size; nothing when it cannot.
using TAnimationFrameRenderer = std::function<std::optional<TRgbImage>(const TAnimationFrame& frame)>;

// Renders every planned frame, blends the watermark into each and writes the animated GIF at
// path; progress is told (frames done, all frames) after each. False with the reason in English.
bool WriteAnimation(const std::vector<TAnimationFrame>& plan, int width, int height,
                    const TAnimationFrameRenderer& render, const TTextureImage& watermark, const std::string& path,
                    const std::function<void(int done, int total)>& progress, std::string& reason);

// Renders the drawing being made headless, each frame a prefix of the scene's items as a code
// window of the asked size shows it (the turtle, background and view as at the end, the logo in
// the corner), and writes it as an animated GIF. progress is told (frames done, all frames)
// after each frame. On failure nothing is left at the target, the sink is told "Nie udało się
// zapisać pliku graficznego." and failureReason (when given) says why in English.
bool RenderSceneAnimation(const TTolmoPathCache& cache, const TTolmoViewState& view, const TRunImageInputs& inputs,
                          const TAnimationOptions& options, const std::string& outPath, const TMessageSink& sink,
                          const std::function<void(int done, int total)>& progress = {},
                          std::string* failureReason = nullptr);
