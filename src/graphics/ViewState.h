#pragma once

#include <cstdint>
#include <functional>

// value + delta, held at the limits of int32_t instead of overflowing; for the angles and
// offsets, which accumulate without bound.
int32_t SaturatingAdd(int32_t value, int64_t delta);

// How a drag on the drawing panel changes the view.
enum class TDragMode
{
    None,
    Move,   // left button: shifts the scene
    Rotate, // right button: turns the scene
};

// Drawing speeds, as the code window offers them.
enum : int
{
    dsNoPreview = 0, // "bez podglądu"
    dsFast = 1,      // "szybko"
    dsNormal = 2,    // "normalnie"
    dsSlow = 3,      // "wolno"
    dsVerySlow = 4,  // "bardzo wolno"
    dsCount = 5,
};

// Kinds and directions the navigator bar reports.
enum : int
{
    nkRotationPad = 0,
    nkMovePad = 1,
    nkZoomSlider = 2,
};
enum : int
{
    ndUp = 1,
    ndRight = 2,
    ndDown = 3,
    ndLeft = 4,
};

// What the host does after a command: redraw (then update the information bar and the run
// actions) or not, after blocking for WaitMs milliseconds.
struct TRefreshDecision
{
    bool Refresh = false;
    int WaitMs = 0;

    friend bool operator==(const TRefreshDecision&, const TRefreshDecision&) = default;
};

// The camera and display settings of one code window's view. The view commands change the
// fields directly; the window's controls show and change them; the renderer reads them.
class TTolmoViewState
{
public:
    static constexpr double kDefaultZoom = -40.0;
    static constexpr double kDefaultDepth = 2.5;
    // Eye offset of the stereo passes when the depth control has no usable value.
    static constexpr double kFallbackEyeOffset = 0.2;

    int32_t CameraAngleX = 0;  // degrees about X, in no fixed range
    int32_t CameraAngleY = 0;  // degrees about Y, in no fixed range
    int32_t ScreenOffsetX = 0; // tenths of a unit
    int32_t ScreenOffsetY = 0; // tenths of a unit
    double Zoom = kDefaultZoom; // translation along Z, between ZoomMin and ZoomMax
    int32_t ZoomMin = -300;
    int32_t ZoomMax = -10;
    bool Mode2D = false;        // the camera angles are not applied
    bool Stereo = false;        // "Stereo 3D" pressed: red/cyan passes
    bool Axes = false;          // "Oś XYZ" pressed
    double Depth = kDefaultDepth; // "Głębia 3d", 1 to 5; eye offset = Depth / 10
    int DrawingSpeed = dsNormal;  // 0 to 4; anything else counts as dsNormal

    TDragMode DragMode = TDragMode::None;
    int LastMouseX = 0;
    int LastMouseY = 0;

    // Told (rounded zoom, ZoomMin, ZoomMax) after every SetZoom, so the navigator's slider follows.
    std::function<void(int value, int minimum, int maximum)> OnZoomChange;

    // Relative: moves Zoom by (value / 10) / ((Zoom + 1000) / 100), as a wheel delta does;
    // absolute: Zoom = value. Then clamps to ZoomMin..ZoomMax. An undefined result leaves Zoom.
    void SetZoom(bool relative, double value);
    // The stereo eye offset for the current depth.
    double EyeOffset() const;

    // "Ustaw na początek": angles and offsets 0, zoom back to -40; modes stay.
    void ResetCamera();

    // A navigator report (kind, click-repeat count, slider value, direction); true when the
    // view must be redrawn.
    bool NavigatorChange(int kind, int count, int value, int direction);

    // Mouse on the drawing panel; MouseMove answers true when the view must be redrawn.
    void MouseDown(TDragMode mode, int x, int y);
    bool MouseMove(int x, int y);
    void MouseUp();
    // A wheel turn of delta (120 per notch); the host redraws afterwards.
    void MouseWheel(int delta) { SetZoom(true, delta); }

    // Whether a command run from the program editor refreshes the view: commandCount is the
    // handler's CommandCount, forced its Force flag.
    TRefreshDecision RefreshAfterCommand(int64_t commandCount, bool forced) const;
};
