/*
 * Keeps the navigator bar's state between mouse events and answers each press, move or tick with
 * at most one report. A press on the knob starts a drag whose moves become slider values, and a
 * press elsewhere records the pad directions under the pointer. Ticks repeat the pad report until
 * MouseUp. UpdateLayout must run before presses, since it sets the knob rectangle and track length
 * that MouseDown and MouseMove use.
 */
#include "graphics/NavigatorBar.h"

#include <algorithm>

#include "graphics/ViewState.h"

int TNavigatorBarState::HitPad(int x, int y, int centreX, int centreY)
{
    const int64_t dx = static_cast<int64_t>(x) - centreX;
    const int64_t dy = static_cast<int64_t>(y) - centreY;
    // Far points leave before squaring: the squares of a pointer far outside would overflow.
    if (dx > kPadRadius || dx < -kPadRadius || dy > kPadRadius || dy < -kPadRadius)
        return 0;
    if (dx * dx + dy * dy > static_cast<int64_t>(kPadRadius) * kPadRadius)
        return 0;
    // Both tests take the equal case, so the centre counts as right.
    if (dy <= dx)
        return dy >= -dx ? ndRight : ndUp;
    return dy >= -dx ? ndDown : ndLeft;
}

void TNavigatorBarState::SetZoomRange(int value, int minimum, int maximum)
{
    Value = value;
    Minimum = minimum;
    Maximum = maximum;
    // With the last value forgotten, the next drag reports even an unchanged value.
    LastReportedValue = kNotReported;
}

TNavigatorLayout TNavigatorBarState::UpdateLayout(int height)
{
    TNavigatorLayout layout;
    layout.Height = height;
    TrackLength = height - kTrackReserve;
    layout.TrackLength = TrackLength;
    layout.ShowTrack = height > kTrackMinHeight;
    layout.ShowTrackBottom = height > kTrackBottomMinHeight;
    layout.TrackBodyBottom = TrackLength + kTrackTop;
    // With an empty range the knob rectangle keeps whatever the last call set, and ShowKnob stays
    // false.
    if (Maximum != Minimum)
    {
        // A track shorter than the knob gives it no travel: it rests at the top instead of
        // climbing over the pads.
        const int64_t travel = std::max(0, TrackLength - kKnobRoom);
        // Example: height 400 gives track 204 and travel 175; value 500 of -900..2000 gives 1400 *
        // 175 / 2900 = 84, so the knob top is at 277.
        int64_t offset = (static_cast<int64_t>(Value) - Minimum) * travel
                         / (static_cast<int64_t>(Maximum) - Minimum);
        offset = std::clamp<int64_t>(offset, 0, travel);
        if (height > kKnobMinHeight)
            layout.ShowKnob = true;
        const int top = kKnobTop + static_cast<int>(offset);
        KnobRect = {kKnobX, top, kKnobX + kKnobWidth, top + kKnobHeight};
    }
    layout.Knob = KnobRect;
    return layout;
}

void TNavigatorBarState::UpdatePadDirections(int x, int y)
{
    RotationDirection = HitPad(x, y, kRotationPadX, kRotationPadY);
    MoveDirection = HitPad(x, y, kMovePadX, kMovePadY);
}

std::optional<TNavigatorReport> TNavigatorBarState::MouseDown(int x, int y)
{
    if (!KnobRect.IsEmpty() && KnobRect.Contains(x, y))
    {
        Dragging = true;
        GrabX = x;
        // GrabY keeps where in the knob the press fell, so dragging does not jump the knob's top
        // to the pointer.
        GrabY = y - KnobRect.Top;
        return std::nullopt;
    }
    Dragging = false;
    UpdatePadDirections(x, y);
    Pressed = true;
    return Notify();
}

std::optional<TNavigatorReport> TNavigatorBarState::MouseMove(int x, int y)
{
    if (!Dragging)
    {
        // A held press that slides off a pad clears its direction, and ticks report nothing until
        // the pointer returns.
        UpdatePadDirections(x, y);
        return std::nullopt;
    }
    // Without travel the division below would be by zero, or run the knob the wrong way.
    if (TrackLength <= kKnobRoom)
        return std::nullopt;
    const int64_t range = static_cast<int64_t>(Maximum) - Minimum;
    // This inverts UpdateLayout: along is the knob's would-be offset, so top 277 gives 2900 * 84 /
    // 175 - 900 = 492.
    const int64_t along = static_cast<int64_t>(y) - GrabY - kKnobTop;
    int64_t value = range * along / (TrackLength - kKnobRoom) + Minimum;
    if (value < Minimum)
        value = Minimum;
    if (value > Maximum)
        value = Maximum;
    Value = static_cast<int>(value);
    return Notify();
}

void TNavigatorBarState::MouseUp()
{
    Dragging = false;
    Pressed = false;
    RepeatCount = 0;
}

void TNavigatorBarState::Leave()
{
    // Only the timer wish is cleared; a drag and the repeat count are kept.
    Pressed = false;
}

std::optional<TNavigatorReport> TNavigatorBarState::TimerTick()
{
    // Counted before notifying, so the first tick reports 1 after the press's 0.
    ++RepeatCount;
    return Notify();
}

std::optional<TNavigatorReport> TNavigatorBarState::Notify()
{
    if (Dragging)
    {
        if (Value == LastReportedValue)
            return std::nullopt;
        LastReportedValue = Value;
        return TNavigatorReport{nkZoomSlider, RepeatCount, Value, 0};
    }
    // The rotation pad is taken first when both directions are set, and a pad report clears the
    // last slider value.
    int kind = nkRotationPad;
    int direction = RotationDirection;
    if (direction == 0)
    {
        kind = nkMovePad;
        direction = MoveDirection;
    }
    if (direction == 0)
        return std::nullopt;
    LastReportedValue = kNotReported;
    return TNavigatorReport{kind, RepeatCount, 0, direction};
}
