/*
 * Keeps one code window's camera and display settings and changes them in response to the
 * navigator bar, mouse drags and the wheel. Every change to an angle or offset goes through
 * SaturatingAdd, so however long the user keeps turning or dragging, the value stops at the
 * int32_t limits instead of wrapping round. SetZoom is the single place Zoom changes, and it tells
 * OnZoomChange each time so the slider stays in step. RefreshAfterCommand tells the host, for each
 * command the program runs, whether to redraw and how long to wait.
 */
#include "graphics/ViewState.h"

#include <cmath>
#include <limits>

namespace {

// Navigator steps: small while the button is tapped, large once it has been held a while.
constexpr int kSmallStep = 5;
// After more than 15 repeats of a held button the step grows from 5 to 20.
constexpr int kLargeStep = 20;
constexpr int kLargeStepAfter = 15;

// Commands counted before a refresh at the two fastest speeds.
constexpr int64_t kNoPreviewEvery = 1000;
// At the fast speed the view is redrawn on every 25th command, and on every 1000th without
// preview.
constexpr int64_t kFastEvery = 25;
// The slow speeds redraw after every command and then block for these milliseconds.
constexpr int kSlowWaitMs = 50;
constexpr int kVerySlowWaitMs = 150;

} // namespace

int32_t SaturatingAdd(int32_t value, int64_t delta)
{
    // Working in int64_t leaves room for the sum of any int32_t and a delta within the checked
    // range.
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    // Deltas wider than the whole int32_t range saturate at once, so the sum cannot overflow.
    if (delta > highest - lowest)
        return static_cast<int32_t>(highest);
    if (delta < lowest - highest)
        return static_cast<int32_t>(lowest);
    // Example: value 2147483640 with delta 20 gives the sum 2147483660, which is held at
    // 2147483647.
    const int64_t sum = value + delta;
    if (sum > highest)
        return static_cast<int32_t>(highest);
    if (sum < lowest)
        return static_cast<int32_t>(lowest);
    return static_cast<int32_t>(sum);
}

void TTolmoViewState::SetZoom(bool relative, double value)
{
    // Relative steps shrink as Zoom approaches -1000 and grow as it approaches 0. One wheel notch
    // (120) from -40 moves by 12 / 9.6 = 1.25, to -38.75.
    double zoom = relative ? Zoom + (value / 10.0) / ((Zoom + 1000.0) / 100.0) : value;
    // NaN would pass both bounds and leave the scene untranslatable; keep the old distance.
    if (std::isnan(zoom))
        zoom = Zoom;
    if (zoom < ZoomMin)
        zoom = ZoomMin;
    if (zoom > ZoomMax)
        zoom = ZoomMax;
    Zoom = zoom;
    // The slider gets the rounded value. The callback also runs when clamping has left Zoom
    // unchanged.
    if (OnZoomChange)
        OnZoomChange(static_cast<int>(std::nearbyint(Zoom)), ZoomMin, ZoomMax);
}

double TTolmoViewState::EyeOffset() const
{
    // Depth 2.5 gives 0.25. An infinite or NaN depth falls back to 0.2.
    return std::isfinite(Depth) ? Depth / 10.0 : kFallbackEyeOffset;
}

void TTolmoViewState::ResetCamera()
{
    CameraAngleX = 0;
    CameraAngleY = 0;
    ScreenOffsetX = 0;
    ScreenOffsetY = 0;
    // The absolute SetZoom also moves the navigator's slider back through OnZoomChange.
    SetZoom(false, kDefaultZoom);
}

bool TTolmoViewState::NavigatorChange(int kind, int count, int value, int direction)
{
    // Example: count 16 gives a step of 20, and count 15 still gives 5.
    const int step = count > kLargeStepAfter ? kLargeStep : kSmallStep;
    switch (kind)
    {
    case nkRotationPad:
        switch (direction)
        {
        case ndUp: CameraAngleX = SaturatingAdd(CameraAngleX, -step); break;
        case ndRight: CameraAngleY = SaturatingAdd(CameraAngleY, step); break;
        case ndDown: CameraAngleX = SaturatingAdd(CameraAngleX, step); break;
        case ndLeft: CameraAngleY = SaturatingAdd(CameraAngleY, -step); break;
        default: break;
        }
        // A direction that is not recognised still asks for a redraw, whereas an unknown kind
        // returns false.
        return true;
    case nkMovePad:
        switch (direction)
        {
        case ndUp: ScreenOffsetY = SaturatingAdd(ScreenOffsetY, step); break;
        case ndRight: ScreenOffsetX = SaturatingAdd(ScreenOffsetX, step); break;
        case ndDown: ScreenOffsetY = SaturatingAdd(ScreenOffsetY, -step); break;
        case ndLeft: ScreenOffsetX = SaturatingAdd(ScreenOffsetX, -step); break;
        default: break;
        }
        return true;
    case nkZoomSlider:
        SetZoom(false, value);
        return true;
    default:
        return false;
    }
}

void TTolmoViewState::MouseDown(TDragMode mode, int x, int y)
{
    // Records the starting point so that the first MouseMove measures from the press.
    DragMode = mode;
    LastMouseX = x;
    LastMouseY = y;
}

bool TTolmoViewState::MouseMove(int x, int y)
{
    // int64_t: pointer coordinates far outside the panel must not overflow the difference.
    const int64_t dx = static_cast<int64_t>(x) - LastMouseX;
    const int64_t dy = static_cast<int64_t>(y) - LastMouseY;
    switch (DragMode)
    {
    case TDragMode::Rotate:
        // Dragging right or down lowers the angles, just as ndLeft and ndUp do on the rotation
        // pad.
        CameraAngleY = SaturatingAdd(CameraAngleY, -dx);
        CameraAngleX = SaturatingAdd(CameraAngleX, -dy);
        break;
    case TDragMode::Move:
        ScreenOffsetX = SaturatingAdd(ScreenOffsetX, dx);
        // The pointer moving up (dy < 0) raises ScreenOffsetY, matching ndUp on the move pad.
        ScreenOffsetY = SaturatingAdd(ScreenOffsetY, -dy);
        break;
    case TDragMode::None:
        return false;
    }
    // The last position is updated only while dragging, so moves without a button leave it alone.
    LastMouseX = x;
    LastMouseY = y;
    return true;
}

void TTolmoViewState::MouseUp()
{
    DragMode = TDragMode::None;
    LastMouseX = 0;
    LastMouseY = 0;
}

TRefreshDecision TTolmoViewState::RefreshAfterCommand(int64_t commandCount, bool forced) const
{
    // Speeds outside 0..4 are treated as dsNormal, which the default branch handles.
    const int speed = DrawingSpeed >= 0 && DrawingSpeed < dsCount ? DrawingSpeed : dsNormal;
    switch (speed)
    {
    case dsNoPreview: return {forced || commandCount % kNoPreviewEvery == 0, 0};
    case dsFast: return {forced || commandCount % kFastEvery == 0, 0};
    case dsSlow: return {true, forced ? 0 : kSlowWaitMs};
    case dsVerySlow: return {true, forced ? 0 : kVerySlowWaitMs};
    // Normal speed redraws on every even command; forced always redraws.
    default: return {forced || commandCount % 2 == 0, 0};
    }
}
