/*
 * Tests a view state that holds camera angles, screen offsets, a zoom kept within bounds, display
 * flags and a drawing speed. It turns wheel notches, the zoom slider, the navigator pads and mouse
 * drags into changes of those values. Every zoom change is reported through OnZoomChange as an
 * integer slider value together with the slider's bounds. Angles and offsets saturate at the int32
 * limits instead of overflowing. RefreshAfterCommand decides, for each counted turtle command,
 * whether to redraw and how long to wait.
 */
#include "graphics/ViewState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace {

TEST(ViewState, StartsWithTheWindowDefaults)
{
    // A fresh view has all flags off, and EyeOffset gives 0.25 without Depth ever being set.
    const TTolmoViewState view;
    EXPECT_EQ(view.CameraAngleX, 0);
    EXPECT_EQ(view.CameraAngleY, 0);
    EXPECT_EQ(view.ScreenOffsetX, 0);
    EXPECT_EQ(view.ScreenOffsetY, 0);
    EXPECT_EQ(view.Zoom, -40.0);
    EXPECT_EQ(view.ZoomMin, -300);
    EXPECT_EQ(view.ZoomMax, -10);
    EXPECT_FALSE(view.Mode2D);
    EXPECT_FALSE(view.Stereo);
    EXPECT_FALSE(view.Axes);
    EXPECT_EQ(view.DrawingSpeed, dsNormal);
    EXPECT_EQ(view.DragMode, TDragMode::None);
    EXPECT_DOUBLE_EQ(view.EyeOffset(), 0.25);
}

TEST(ViewState, EyeOffsetIsATenthOfTheDepthAndFallsBackWithoutAValue)
{
    TTolmoViewState view;
    // EyeOffset divides Depth by ten, so 5 gives 0.5 and 1 gives 0.1. A NaN depth returns the
    // fixed 0.2 instead of passing NaN on.
    view.Depth = 5;
    EXPECT_DOUBLE_EQ(view.EyeOffset(), 0.5);
    view.Depth = 1;
    EXPECT_DOUBLE_EQ(view.EyeOffset(), 0.1);
    view.Depth = std::numeric_limits<double>::quiet_NaN();
    EXPECT_DOUBLE_EQ(view.EyeOffset(), 0.2);
}

TEST(ViewStateZoom, WheelNotchesFollowTheDistanceFormula)
{
    TTolmoViewState view;
    // One notch of 120 moves the zoom by 1200 divided by (1000 + Zoom), so at -40 it moves 1200 /
    // 960 = 1.25 nearer.
    view.MouseWheel(120);
    EXPECT_DOUBLE_EQ(view.Zoom, -40.0 + 1200.0 / 960.0); // 1.25 nearer at the default distance
    // The notch back is computed from the new zoom -38.75, so its divisor is 961.25 and the zoom
    // does not land exactly on -40. This is why a tolerance is used.
    view.MouseWheel(-120);
    EXPECT_NEAR(view.Zoom, -40.0 + 1.25 - 1200.0 / (1000.0 - 40.0 + 1.25), 1e-12);
}

TEST(ViewStateZoom, ClampsAndTellsTheSliderEveryTime)
{
    struct TCase
    {
        bool relative;
        double value;
        double expectedZoom;
        int expectedSlider;
    };
    // Each case starts from a fresh view at -40 and sets the zoom once. The zoom is clamped to
    // [-300, -10], and NaN leaves it at -40 whether the call is relative or absolute. The slider
    // value is the zoom rounded half to even, so -55.5 gives -56 and -54.5 gives -54.
    const std::vector<TCase> cases = {
        {false, -1000, -300, -300},                               // far back stops at the minimum
        {false, 1000, -10, -10},                                  // far forward stops at the maximum
        {false, -10, -10, -10},                                   // bounds are allowed
        {false, -55.5, -55.5, -56},                               // slider rounds halves to even
        {false, -54.5, -54.5, -54},
        {false, -std::numeric_limits<double>::infinity(), -300, -300},
        {false, std::numeric_limits<double>::infinity(), -10, -10},
        {false, std::numeric_limits<double>::quiet_NaN(), -40, -40}, // undefined keeps the distance
        {true, std::numeric_limits<double>::quiet_NaN(), -40, -40},
        {true, 1e9, -10, -10},
        {true, -1e9, -300, -300},
    };
    for (const TCase& c : cases)
    {
        TTolmoViewState view;
        std::vector<std::tuple<int, int, int>> reports;
        view.OnZoomChange = [&](int value, int minimum, int maximum) {
            reports.emplace_back(value, minimum, maximum);
        };
        view.SetZoom(c.relative, c.value);
        EXPECT_EQ(view.Zoom, c.expectedZoom) << c.relative << " " << c.value;
        // Exactly one report follows each SetZoom, even when clamping or NaN leaves the zoom where
        // it was.
        ASSERT_EQ(reports.size(), 1u) << c.value;
        EXPECT_EQ(reports[0], std::make_tuple(c.expectedSlider, -300, -10)) << c.value;
    }
}

TEST(ViewStateZoom, ManyWheelNotchesStopAtTheBounds)
{
    TTolmoViewState view;
    // A thousand notches overshoot the range, so the clamp must hold the zoom exactly at -300
    // going back and at -10 going forward.
    for (int i = 0; i < 1000; ++i)
        view.MouseWheel(-120);
    EXPECT_EQ(view.Zoom, -300.0);
    for (int i = 0; i < 1000; ++i)
        view.MouseWheel(120);
    EXPECT_EQ(view.Zoom, -10.0);
}

TEST(ViewState, ResetCameraKeepsModesStereoAndAxes)
{
    TTolmoViewState view;
    view.CameraAngleX = 30;
    view.CameraAngleY = -400;
    view.ScreenOffsetX = 17;
    view.ScreenOffsetY = -3;
    view.Zoom = -123;
    view.Mode2D = true;
    view.Stereo = true;
    view.Axes = true;
    view.DrawingSpeed = dsVerySlow;
    int sliderValue = 0;
    view.OnZoomChange = [&](int value, int, int) { sliderValue = value; };

    // ResetCamera restores the angles, the offsets and the zoom of -40 and reports the new zoom.
    // It leaves Mode2D, Stereo, Axes and DrawingSpeed untouched.
    view.ResetCamera();

    EXPECT_EQ(view.CameraAngleX, 0);
    EXPECT_EQ(view.CameraAngleY, 0);
    EXPECT_EQ(view.ScreenOffsetX, 0);
    EXPECT_EQ(view.ScreenOffsetY, 0);
    EXPECT_EQ(view.Zoom, -40.0);
    EXPECT_EQ(sliderValue, -40);
    EXPECT_TRUE(view.Mode2D);
    EXPECT_TRUE(view.Stereo);
    EXPECT_TRUE(view.Axes);
    EXPECT_EQ(view.DrawingSpeed, dsVerySlow);
}

TEST(ViewStateNavigator, PadsStepByDirectionAndSpeedUpAfterFifteenRepeats)
{
    struct TCase
    {
        int kind;
        int direction;
        int angleX, angleY, offsetX, offsetY; // change for a small step
    };
    // These are the signs of a small step for each pad and direction. On the rotation pad, up
    // lowers CameraAngleX and right raises CameraAngleY; on the move pad, up raises ScreenOffsetY.
    // Directions 0 and 5 change nothing, yet NavigatorChange still returns true for these kinds.
    const std::vector<TCase> cases = {
        {nkRotationPad, ndUp, -1, 0, 0, 0},
        {nkRotationPad, ndRight, 0, 1, 0, 0},
        {nkRotationPad, ndDown, 1, 0, 0, 0},
        {nkRotationPad, ndLeft, 0, -1, 0, 0},
        {nkMovePad, ndUp, 0, 0, 0, 1},
        {nkMovePad, ndRight, 0, 0, 1, 0},
        {nkMovePad, ndDown, 0, 0, 0, -1},
        {nkMovePad, ndLeft, 0, 0, -1, 0},
        {nkRotationPad, 0, 0, 0, 0, 0},
        {nkMovePad, 5, 0, 0, 0, 0},
    };
    for (const TCase& c : cases)
    {
        // The count is the number of repeats so far: counts 0 and 15 give the small step of 5, and
        // count 16 gives 20.
        for (const auto& [count, step] : {std::pair{0, 5}, std::pair{15, 5}, std::pair{16, 20}})
        {
            TTolmoViewState view;
            EXPECT_TRUE(view.NavigatorChange(c.kind, count, 0, c.direction));
            EXPECT_EQ(view.CameraAngleX, c.angleX * step) << c.kind << c.direction << count;
            EXPECT_EQ(view.CameraAngleY, c.angleY * step) << c.kind << c.direction << count;
            EXPECT_EQ(view.ScreenOffsetX, c.offsetX * step) << c.kind << c.direction << count;
            EXPECT_EQ(view.ScreenOffsetY, c.offsetY * step) << c.kind << c.direction << count;
        }
    }
}

TEST(ViewStateNavigator, HeldArrowTurnsFiveDegreesPerTickThenTwenty)
{
    TTolmoViewState view;
    // Twenty-one ticks with counts 0 to 20 add up to 16 × 5 + 5 × 20 = 180 degrees.
    for (int count = 0; count <= 20; ++count)
        view.NavigatorChange(nkRotationPad, count, 0, ndRight);
    // counts 0..15 give 16 small steps, 16..20 five large ones
    EXPECT_EQ(view.CameraAngleY, 16 * 5 + 5 * 20);
}

TEST(ViewStateNavigator, SliderSetsTheZoomAbsolutelyAndOtherKindsDoNothing)
{
    TTolmoViewState view;
    int reports = 0;
    view.OnZoomChange = [&](int, int, int) { ++reports; };
    // For the slider the third argument is the new zoom, set absolutely and clamped, so 500
    // becomes -10. The count plays no part.
    EXPECT_TRUE(view.NavigatorChange(nkZoomSlider, 0, 500, 0));
    EXPECT_EQ(view.Zoom, -10.0);
    EXPECT_TRUE(view.NavigatorChange(nkZoomSlider, 3, -120, 0));
    EXPECT_EQ(view.Zoom, -120.0);
    EXPECT_EQ(reports, 2);

    const TTolmoViewState before = view;
    // Kinds 3 and -1 return false and touch neither the zoom, the angles nor the report count.
    EXPECT_FALSE(view.NavigatorChange(3, 0, 7, ndUp));
    EXPECT_FALSE(view.NavigatorChange(-1, 0, 7, ndUp));
    EXPECT_EQ(view.Zoom, before.Zoom);
    EXPECT_EQ(view.CameraAngleX, before.CameraAngleX);
    EXPECT_EQ(reports, 2);
}

TEST(ViewStateMouse, RightDragTurnsLeftDragMovesOtherButtonsDoNothing)
{
    TTolmoViewState view;
    EXPECT_FALSE(view.MouseMove(10, 10)); // no button held

    // During a rotate drag, CameraAngleY gains last x minus new x and CameraAngleX gains last y
    // minus new y, and then the new position is stored. From (100,100) to (90,130) this gives Y
    // +10 and X -30.
    view.MouseDown(TDragMode::Rotate, 100, 100);
    EXPECT_TRUE(view.MouseMove(90, 130)); // left 10, down 30
    EXPECT_EQ(view.CameraAngleY, 10);
    EXPECT_EQ(view.CameraAngleX, -30);
    EXPECT_TRUE(view.MouseMove(95, 125)); // relative to the stored position
    EXPECT_EQ(view.CameraAngleY, 5);
    EXPECT_EQ(view.CameraAngleX, -25);
    // MouseUp clears the drag mode and sets the stored position back to zero.
    view.MouseUp();
    EXPECT_EQ(view.DragMode, TDragMode::None);
    EXPECT_EQ(view.LastMouseX, 0);
    EXPECT_EQ(view.LastMouseY, 0);

    // During a move drag, ScreenOffsetX gains new x minus last x and ScreenOffsetY gains last y
    // minus new y. A drag upward therefore raises the Y offset.
    view.MouseDown(TDragMode::Move, 0, 0);
    EXPECT_TRUE(view.MouseMove(7, -4)); // right 7, up 4: the scene follows the pointer
    EXPECT_EQ(view.ScreenOffsetX, 7);
    EXPECT_EQ(view.ScreenOffsetY, 4);
    view.MouseUp();

    // With no drag mode, a move returns false and changes neither the offsets nor the angles.
    view.MouseDown(TDragMode::None, 0, 0);
    EXPECT_FALSE(view.MouseMove(50, 50));
    EXPECT_EQ(view.ScreenOffsetX, 7);
    EXPECT_EQ(view.CameraAngleY, 5);
}

TEST(ViewStateMouse, DragIn2DModeChangesTheStoredAngles)
{
    TTolmoViewState view;
    view.Mode2D = true;
    // Mode2D does not block a rotate drag: CameraAngleY changes by 0 - (-45) = 45 and the mode
    // stays set.
    view.MouseDown(TDragMode::Rotate, 0, 0);
    view.MouseMove(-45, 0);
    EXPECT_EQ(view.CameraAngleY, 45);
    EXPECT_TRUE(view.Mode2D);
}

TEST(ViewStateMouse, AnglesAndOffsetsSaturateInsteadOfOverflowing)
{
    TTolmoViewState view;
    // The drag delta of int max minus int min does not fit in an int. It is added in a wider type
    // and clamped to the int32 maximum.
    view.CameraAngleY = std::numeric_limits<int32_t>::max() - 1;
    view.MouseDown(TDragMode::Rotate, std::numeric_limits<int>::max(), 0);
    view.MouseMove(std::numeric_limits<int>::min(), 0);
    EXPECT_EQ(view.CameraAngleY, std::numeric_limits<int32_t>::max());

    view.ScreenOffsetX = std::numeric_limits<int32_t>::min() + 2;
    // Count 20 gives a large step of 20 to the left, which would pass below the int32 minimum, so
    // the offset stops at it.
    view.NavigatorChange(nkMovePad, 20, 0, ndLeft);
    EXPECT_EQ(view.ScreenOffsetX, std::numeric_limits<int32_t>::min());

    // SaturatingAdd adds a 64-bit amount to an int32 value and clamps the sum to the int32 range.
    EXPECT_EQ(SaturatingAdd(5, -7), -2);
    EXPECT_EQ(SaturatingAdd(0, std::numeric_limits<int64_t>::max()), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SaturatingAdd(0, std::numeric_limits<int64_t>::min()), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(SaturatingAdd(std::numeric_limits<int32_t>::min(), -1), std::numeric_limits<int32_t>::min());
}

TEST(ViewStateRefresh, DecisionsPerDrawingSpeed)
{
    struct TCase
    {
        int speed;
        int64_t count;
        bool forced;
        TRefreshDecision expected;
    };
    // Each decision is a refresh flag and a delay. No preview refreshes at 0, 1000 and 10^12 but
    // not at 999 or 1001; fast refreshes at 25 but not 24, and normal at 4 but not 3. Slow and
    // very slow refresh after every command, with delays of 50 and 150. A forced call refreshes
    // with no delay, other speeds act as normal, and the 64-bit count keeps 10^12 exact.
    const std::vector<TCase> cases = {
        {dsNoPreview, 0, false, {true, 0}},
        {dsNoPreview, 999, false, {false, 0}},
        {dsNoPreview, 1000, false, {true, 0}},
        {dsNoPreview, 1001, true, {true, 0}},
        {dsFast, 24, false, {false, 0}},
        {dsFast, 25, false, {true, 0}},
        {dsFast, 26, true, {true, 0}},
        {dsNormal, 3, false, {false, 0}},
        {dsNormal, 4, false, {true, 0}},
        {dsNormal, 3, true, {true, 0}},
        {dsSlow, 3, false, {true, 50}},
        {dsSlow, 3, true, {true, 0}},
        {dsVerySlow, 7, false, {true, 150}},
        {dsVerySlow, 7, true, {true, 0}},
        {-1, 3, false, {false, 0}}, // anything else counts as normal
        {5, 4, false, {true, 0}},
        {dsNoPreview, 1000000000000, false, {true, 0}}, // counts past 32 bits
        {dsNoPreview, 1000000000001, false, {false, 0}},
    };
    for (const TCase& c : cases)
    {
        TTolmoViewState view;
        view.DrawingSpeed = c.speed;
        EXPECT_EQ(view.RefreshAfterCommand(c.count, c.forced), c.expected)
            << "speed " << c.speed << " count " << c.count << " forced " << c.forced;
    }
}

TEST(ViewStateRefresh, NoPreviewShowsAFreshWindowsLongRunAtThousandsAndWhenForced)
{
    TTolmoViewState view;
    view.DrawingSpeed = dsNoPreview;
    // START PROGRAMU (forced), 2500 turtle commands counted from 1, KONIEC PROGRAMU (forced)
    std::vector<int64_t> shown;
    // Both the forced call at count 0 and the forced call at 2500 refresh, and in between only
    // counts 1000 and 2000 do.
    if (view.RefreshAfterCommand(0, true).Refresh)
        shown.push_back(0);
    for (int64_t n = 1; n <= 2500; ++n)
        if (view.RefreshAfterCommand(n, false).Refresh)
            shown.push_back(n);
    if (view.RefreshAfterCommand(2500, true).Refresh)
        shown.push_back(2500);
    EXPECT_EQ(shown, (std::vector<int64_t>{0, 1000, 2000, 2500}));
}

} // namespace
