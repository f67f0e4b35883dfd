#include "graphics/NavigatorBar.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "graphics/ViewState.h"

namespace {

using Bar = TNavigatorBarState;
using TReport = std::optional<TNavigatorReport>;

TEST(NavigatorBar, HitPadSplitsThePadAlongItsDiagonals)
{
    struct TCase
    {
        int Dx, Dy, Expected;
    };
    const std::vector<TCase> cases = {
        {0, 0, ndRight},     // the centre takes both equal cases
        {10, 0, ndRight},    {0, -10, ndUp},    {0, 10, ndDown},   {-10, 0, ndLeft},
        {10, -10, ndRight},  // the diagonals take the equal case of both tests
        {10, 10, ndRight},   {-10, 10, ndDown},  {-10, -10, ndUp},
        {11, 10, ndRight},   {10, 11, ndDown},   {-11, -10, ndLeft}, {-10, -11, ndUp},
        {3, -20, ndUp},      {-20, 3, ndLeft},
        {28, 0, ndRight},    // on the rim
        {0, -28, ndUp},
        {28, 1, 0},          // just outside
        {20, 20, 0},         // outside along the diagonal
        {19, 20, ndDown},    {-19, -20, ndUp},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(Bar::HitPad(27 + c.Dx, 48 + c.Dy, 27, 48), c.Expected) << c.Dx << ", " << c.Dy;
        EXPECT_EQ(Bar::HitPad(27 + c.Dx, 122 + c.Dy, 27, 122), c.Expected) << c.Dx << ", " << c.Dy;
    }
    const int big = std::numeric_limits<int>::max();
    EXPECT_EQ(Bar::HitPad(big, -big, 27, 48), 0);
    EXPECT_EQ(Bar::HitPad(-big, big, 27, 122), 0);
}

TEST(NavigatorBar, LayoutFollowsTheHeight)
{
    struct TCase
    {
        int Height;
        int TrackLength;
        bool Track, Bottom, Knob;
    };
    const std::vector<TCase> cases = {
        {150, -46, false, false, false}, {176, -20, false, false, false},
        {177, -19, true, false, false},  {196, 0, true, false, false},
        {197, 1, true, true, false},     {198, 2, true, true, false},
        {199, 3, true, true, true},      {400, 204, true, true, true},
    };
    for (const TCase& c : cases)
    {
        Bar bar;
        const TNavigatorLayout layout = bar.UpdateLayout(c.Height);
        EXPECT_EQ(layout.TrackLength, c.TrackLength) << c.Height;
        EXPECT_EQ(bar.TrackLength, c.TrackLength) << c.Height;
        EXPECT_EQ(layout.ShowTrack, c.Track) << c.Height;
        EXPECT_EQ(layout.ShowTrackBottom, c.Bottom) << c.Height;
        EXPECT_EQ(layout.ShowKnob, c.Knob) << c.Height;
        EXPECT_EQ(layout.TrackBodyBottom, c.TrackLength + 176) << c.Height;
    }
}

TEST(NavigatorBar, KnobSitsAlongTheTrackByTheValue)
{
    Bar bar;
    // Height 400: track 204, travel 175.
    struct TCase
    {
        int Value, Minimum, Maximum, KnobTop;
    };
    const std::vector<TCase> cases = {
        {500, -900, 2000, 193 + 1400 * 175 / 2900}, // the values at creation
        {-300, -300, -10, 193},
        {-10, -300, -10, 193 + 175},
        {-40, -300, -10, 193 + 260 * 175 / 290},
        {-155, -300, -10, 193 + 145 * 175 / 290},
    };
    for (const TCase& c : cases)
    {
        bar.SetZoomRange(c.Value, c.Minimum, c.Maximum);
        const TNavigatorLayout layout = bar.UpdateLayout(400);
        EXPECT_EQ(layout.Knob, (TNavigatorRect{17, c.KnobTop, 37, c.KnobTop + 14})) << c.Value;
        EXPECT_EQ(bar.KnobRect, layout.Knob);
    }

    // Without a range there is no knob, and the last place is kept for presses.
    bar.SetZoomRange(-40, -40, -40);
    const TNavigatorLayout flat = bar.UpdateLayout(400);
    EXPECT_FALSE(flat.ShowKnob);
    EXPECT_EQ(bar.KnobRect.Top, 193 + 145 * 175 / 290);

    // Values beyond the range and ranges beyond 32 bits keep the knob on its track.
    bar.SetZoomRange(5000, -300, -10);
    EXPECT_EQ(bar.UpdateLayout(400).Knob.Top, 193 + 175);
    bar.SetZoomRange(0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_EQ(bar.UpdateLayout(400).Knob.Top, 193 + 87);
}

TEST(NavigatorBar, PressedKnobDragsTheValueAndReportsOnlyChanges)
{
    Bar bar;
    bar.SetZoomRange(0, 0, 350); // travel 175: two per pixel
    bar.UpdateLayout(400);
    ASSERT_EQ(bar.KnobRect.Top, 193);

    EXPECT_EQ(bar.MouseDown(30, 196), std::nullopt); // grabbed 3 pixels below the knob's top
    EXPECT_TRUE(bar.Dragging);
    EXPECT_FALSE(bar.RepeatTimerWanted());

    struct TStep
    {
        int Y;
        TReport Expected;
    };
    const std::vector<TStep> steps = {
        {196 + 10, TNavigatorReport{nkZoomSlider, 0, 20, 0}},
        {196 + 10, std::nullopt}, // the same value again
        {196 + 100, TNavigatorReport{nkZoomSlider, 0, 200, 0}},
        {196 - 1, TNavigatorReport{nkZoomSlider, 0, 0, 0}},     // above the track: the minimum
        {-5000, std::nullopt},                                  // still the minimum
        {5000, TNavigatorReport{nkZoomSlider, 0, 350, 0}},      // below the track: the maximum
        {196 + 175, std::nullopt},                              // the bottom is the maximum too
        {196 + 174, TNavigatorReport{nkZoomSlider, 0, 348, 0}},
    };
    for (const TStep& step : steps)
        EXPECT_EQ(bar.MouseMove(30, step.Y), step.Expected) << step.Y;
    EXPECT_EQ(bar.Value, 348);

    // The view sets the range after every zoom change; the same value is then reported again.
    bar.SetZoomRange(348, 0, 350);
    EXPECT_EQ(bar.MouseMove(30, 196 + 174), (TNavigatorReport{nkZoomSlider, 0, 348, 0}));

    bar.MouseUp();
    EXPECT_FALSE(bar.Dragging);
    EXPECT_EQ(bar.MouseMove(30, 196 + 10), std::nullopt);
}

TEST(NavigatorBar, DragDividesTowardZero)
{
    Bar bar;
    bar.SetZoomRange(-300, -300, -10); // 290 over 175 pixels
    bar.UpdateLayout(400);
    bar.MouseDown(27, 193);
    // 290 * 1 / 175 = 1.66 -> 1; 290 * 100 / 175 = 165.7 -> 165.
    EXPECT_EQ(bar.MouseMove(27, 194), (TNavigatorReport{nkZoomSlider, 0, -299, 0}));
    EXPECT_EQ(bar.MouseMove(27, 293), (TNavigatorReport{nkZoomSlider, 0, -135, 0}));

    // A range wider than 32 bits neither overflows nor leaves it.
    bar.SetZoomRange(0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    bar.UpdateLayout(400);
    bar.MouseDown(27, bar.KnobRect.Top);
    const TReport report = bar.MouseMove(27, 193 + 175 / 2);
    ASSERT_TRUE(report);
    EXPECT_GT(report->Value, std::numeric_limits<int>::min() / 2);
    EXPECT_LT(report->Value, std::numeric_limits<int>::max() / 2);
}

TEST(NavigatorBar, TrackWithoutRoomForTheKnobIgnoresDrags)
{
    // 225 is the exact fit; shorter bars would divide by zero or run the knob backwards.
    for (int height : {225, 224, 210, 199})
    {
        Bar bar;
        bar.SetZoomRange(-40, -300, -10);
        const TNavigatorLayout layout = bar.UpdateLayout(height);
        ASSERT_TRUE(layout.ShowKnob) << height;
        EXPECT_EQ(layout.Knob.Top, 193) << height;
        bar.MouseDown(27, 195);
        EXPECT_TRUE(bar.Dragging) << height;
        EXPECT_EQ(bar.MouseMove(27, 100), std::nullopt) << height;
        EXPECT_EQ(bar.MouseMove(27, 400), std::nullopt) << height;
        EXPECT_EQ(bar.Value, -40) << height;
    }
}

TEST(NavigatorBar, HeldPadReportsAtThePressAndAtEveryTick)
{
    Bar bar;
    bar.UpdateLayout(400);
    EXPECT_EQ(bar.MouseDown(27, 30), (TNavigatorReport{nkRotationPad, 0, 0, ndUp}));
    EXPECT_TRUE(bar.RepeatTimerWanted());
    EXPECT_EQ(bar.TimerTick(), (TNavigatorReport{nkRotationPad, 1, 0, ndUp}));
    EXPECT_EQ(bar.TimerTick(), (TNavigatorReport{nkRotationPad, 2, 0, ndUp}));

    // The pointer slides to the move pad's left arrow: the ticks follow it, counting on.
    EXPECT_EQ(bar.MouseMove(5, 122), std::nullopt);
    EXPECT_EQ(bar.MoveDirection, ndLeft);
    EXPECT_EQ(bar.TimerTick(), (TNavigatorReport{nkMovePad, 3, 0, ndLeft}));

    // Between the pads nothing is reported, but the ticks still count.
    bar.MouseMove(27, 85);
    EXPECT_EQ(bar.TimerTick(), std::nullopt);
    bar.MouseMove(40, 122);
    EXPECT_EQ(bar.TimerTick(), (TNavigatorReport{nkMovePad, 5, 0, ndRight}));

    bar.MouseUp();
    EXPECT_FALSE(bar.RepeatTimerWanted());
    EXPECT_EQ(bar.RepeatCount, 0);
    EXPECT_EQ(bar.MouseDown(27, 140), (TNavigatorReport{nkMovePad, 0, 0, ndDown}));

    // Leaving the bar stops the repeat without forgetting the count.
    bar.TimerTick();
    bar.Leave();
    EXPECT_FALSE(bar.RepeatTimerWanted());
    EXPECT_EQ(bar.RepeatCount, 1);
}

TEST(NavigatorBar, PressOutsideThePadsReportsNothingButHolds)
{
    Bar bar;
    bar.UpdateLayout(400);
    EXPECT_EQ(bar.MouseDown(27, 85), std::nullopt);
    EXPECT_TRUE(bar.RepeatTimerWanted());
    EXPECT_EQ(bar.TimerTick(), std::nullopt);
    EXPECT_EQ(bar.RepeatCount, 1);
}

TEST(NavigatorBar, PadReportForgetsTheLastSliderValue)
{
    Bar bar;
    bar.SetZoomRange(0, 0, 350);
    bar.UpdateLayout(400);
    bar.MouseDown(27, 193);
    EXPECT_TRUE(bar.MouseMove(27, 203));
    bar.MouseUp();
    bar.MouseDown(27, 30); // a pad press in between
    bar.MouseUp();
    bar.UpdateLayout(400);
    bar.MouseDown(27, bar.KnobRect.Top);
    EXPECT_EQ(bar.MouseMove(27, 203), (TNavigatorReport{nkZoomSlider, 0, 20, 0}));
}

} // namespace
