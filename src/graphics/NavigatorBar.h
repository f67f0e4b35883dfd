#pragma once

#include <cstdint>
#include <limits>
#include <optional>

// One report of the navigator bar: what the user did, for TTolmoViewState::NavigatorChange.
struct TNavigatorReport
{
    int Kind = 0;      // nkRotationPad, nkMovePad or nkZoomSlider
    int Count = 0;     // click-repeat ticks since the press, 0 at the press
    int Value = 0;     // the slider value (slider only)
    int Direction = 0; // ndUp .. ndLeft for the pads, 0 for the slider

    friend bool operator==(const TNavigatorReport&, const TNavigatorReport&) = default;
};

// A rectangle of the bar from (Left, Top) to (Right, Bottom), the far edges outside.
struct TNavigatorRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    friend bool operator==(const TNavigatorRect&, const TNavigatorRect&) = default;
};

// Where the pieces of the bar go for a bar of a given height; the widget only paints them.
struct TNavigatorLayout
{
    int Height = 0;
    int TrackLength = 0;
    bool ShowTrack = false;      // the top cap and the stretched body
    bool ShowTrackBottom = false;
    int TrackBodyBottom = 0;     // the body runs from kTrackBodyTop to here; the bottom cap starts here
    bool ShowKnob = false;
    TNavigatorRect Knob;
};

// The plain rules of the navigator bar at the left of the drawing panel: which pad direction a
// point hits, how a knob drag becomes a slider value and which reports the bar sends. The host
// forwards mouse events and timer ticks, starts and stops its click-repeat timer as
// RepeatTimerWanted says and sends the reports the calls answer.
class TNavigatorBarState
{
public:
    // Geometry in pixels relative to the bar.
    static constexpr int kWidth = 56;
    static constexpr int kSeparatorX = 55;
    static constexpr int kPadRadius = 28;
    static constexpr int kRotationPadX = 27;
    static constexpr int kRotationPadY = 48;
    static constexpr int kMovePadX = 27;
    static constexpr int kMovePadY = 122;
    static constexpr int kTrackX = 6;
    static constexpr int kTrackTop = 176;
    static constexpr int kTrackBodyTop = 194;
    // The bar's height beyond the track length: pads above, caps of the track.
    static constexpr int kTrackReserve = 196;
    static constexpr int kKnobX = 17;
    static constexpr int kKnobWidth = 20;
    static constexpr int kKnobHeight = 14;
    static constexpr int kKnobTop = 193;
    // Track pixels the knob itself takes; the knob travels over the rest.
    static constexpr int kKnobRoom = 29;
    // Bars shorter than these show no track, no bottom cap, no knob.
    static constexpr int kTrackMinHeight = 176;
    static constexpr int kTrackBottomMinHeight = 196;
    static constexpr int kKnobMinHeight = 198;
    static constexpr int kNotReported = std::numeric_limits<int32_t>::max();

    // The direction of the pad centred at (centreX, centreY) under (x, y): 0 outside, else
    // ndUp .. ndLeft. Points on the dividing diagonals, and the centre, belong to the quarter
    // of the first test that holds with equality (the centre is right).
    static int HitPad(int x, int y, int centreX, int centreY);

    // The slider's value and range; forgets the last reported value.
    void SetZoomRange(int value, int minimum, int maximum);

    // Computes where the pieces go for this height and remembers the track length and, when a
    // knob is shown, its rectangle (the next press tests it).
    TNavigatorLayout UpdateLayout(int height);

    std::optional<TNavigatorReport> MouseDown(int x, int y);
    std::optional<TNavigatorReport> MouseMove(int x, int y);
    void MouseUp();
    void Leave();
    // One click-repeat tick.
    std::optional<TNavigatorReport> TimerTick();

    // Whether the click-repeat timer should run: a pad is held down.
    bool RepeatTimerWanted() const { return Pressed; }

    int RepeatCount = 0;
    int Value = 500;
    int Minimum = -900;
    int Maximum = 2000;
    int TrackLength = 0;
    int LastReportedValue = kNotReported;
    TNavigatorRect KnobRect;
    int RotationDirection = 0;
    int MoveDirection = 0;
    bool Pressed = false;
    bool Dragging = false;
    int GrabX = 0;
    int GrabY = 0;

private:
    std::optional<TNavigatorReport> Notify();
    void UpdatePadDirections(int x, int y);
};
