/*
 * Tests the navigator bar beside the 3D view as a pupil would use it: clicks on the two direction
 * pads, a held pad that repeats, dragging the zoom knob, and the colours it paints. Each test acts
 * on the Navi widget of the ViewPanelTest fixture at fixed pixel positions and records the
 * navigate signal with QSignalSpy. It then checks the reported kind, repeat count, value and
 * direction, and the camera fields of View that the report changed. Points above y 85 belong to
 * the rotation pad and points below it to the move pad.
 */
#include "ViewPanelFixture.h"

#include <QSignalSpy>

#include <vector>

namespace {

const TPixel kBarBackground{227, 242, 254};
const TPixel kBarSeparator{176, 194, 219};

using NavigatorTest = ViewPanelTest;

struct TReportSeen
{
    int Kind, Count, Value, Direction;
};

// The navigate arguments come in the order kind, count, value, direction.
TReportSeen ReportOf(const QList<QVariant>& arguments)
{
    return {arguments[0].toInt(), arguments[1].toInt(), arguments[2].toInt(), arguments[3].toInt()};
}

TEST_F(NavigatorTest, PadClicksTurnAndMoveTheViewByFive)
{
    EXPECT_EQ(Navi->width(), 56);
    EXPECT_EQ(Navi->RepeatInterval(), TTolmoViewPanel::kNavigatorRepeatMs);
    struct TCase
    {
        QPoint At;
        int TDirection;
        int AngleX, AngleY, OffsetX, OffsetY;
    };
    // The rotation pad changes the angles and the move pad the offsets: up gives AngleX -5 but
    // OffsetY +5. The centre of the rotation pad counts as right.
    const std::vector<TCase> cases = {
        {{27, 30}, ndUp, -5, 0, 0, 0},      {{45, 48}, ndRight, 0, 5, 0, 0},
        {{27, 66}, ndDown, 5, 0, 0, 0},     {{9, 48}, ndLeft, 0, -5, 0, 0},
        {{27, 48}, ndRight, 0, 5, 0, 0},    // the centre of the pad
        {{27, 104}, ndUp, 0, 0, 0, 5},      {{45, 122}, ndRight, 0, 0, 5, 0},
        {{27, 140}, ndDown, 0, 0, 0, -5},   {{9, 122}, ndLeft, 0, 0, -5, 0},
    };
    for (const TCase& c : cases)
    {
        View.ResetCamera();
        QSignalSpy spy(Navi, &TFrameCodeFormNavi::navigate);
        QTest::mouseClick(Navi, Qt::LeftButton, {}, c.At);
        ASSERT_EQ(spy.count(), 1) << c.At.x() << ", " << c.At.y();
        const TReportSeen report = ReportOf(spy.first());
        // y 85 divides the two pads: for example, (27, 104) lies below it and is a move-pad click.
        EXPECT_EQ(report.Kind, c.At.y() < 85 ? nkRotationPad : nkMovePad);
        EXPECT_EQ(report.Count, 0);
        EXPECT_EQ(report.Value, 0);
        EXPECT_EQ(report.Direction, c.TDirection);
        EXPECT_EQ(View.CameraAngleX, c.AngleX) << c.At.x() << ", " << c.At.y();
        EXPECT_EQ(View.CameraAngleY, c.AngleY) << c.At.x() << ", " << c.At.y();
        EXPECT_EQ(View.ScreenOffsetX, c.OffsetX) << c.At.x() << ", " << c.At.y();
        EXPECT_EQ(View.ScreenOffsetY, c.OffsetY) << c.At.x() << ", " << c.At.y();
    }

    // Between the pads nothing happens.
    QSignalSpy spy(Navi, &TFrameCodeFormNavi::navigate);
    // y 85 lies between the pads, so the click emits no report.
    QTest::mouseClick(Navi, Qt::LeftButton, {}, QPoint(27, 85));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(NavigatorTest, HeldArrowTurnsByFiveAndFromTheSixteenthRepeatByTwenty)
{
    QSignalSpy spy(Navi, &TFrameCodeFormNavi::navigate);
    QTest::mousePress(Navi, Qt::LeftButton, {}, QPoint(9, 48)); // rotation pad, left
    // At least 19 reports are needed so that some come after the switch at the sixteenth; the
    // timeout is long because each report waits one repeat interval.
    ASSERT_TRUE(WaitUntil([&] { return spy.count() >= 19; }, 15000));
    QTest::mouseRelease(Navi, Qt::LeftButton, {}, QPoint(9, 48));
    const int reports = static_cast<int>(spy.count());
    // Waiting three intervals after the release would catch a repeat that kept running.
    QTest::qWait(3 * TTolmoViewPanel::kNavigatorRepeatMs);
    EXPECT_EQ(spy.count(), reports) << "the repeat goes on after the release";

    for (int i = 0; i < reports; ++i)
    {
        const TReportSeen report = ReportOf(spy[i]);
        EXPECT_EQ(report.Kind, nkRotationPad);
        EXPECT_EQ(report.Count, i);
        EXPECT_EQ(report.Direction, ndLeft);
    }
    // Counts 0 to 15 step by 5, the later ones by 20.
    EXPECT_EQ(View.CameraAngleY, -(16 * 5 + (reports - 16) * 20));
    EXPECT_EQ(Navi->State().RepeatCount, 0);
}

TEST_F(NavigatorTest, HiddenBarStopsTheRepeatOfAHeldPad)
{
    QSignalSpy spy(Navi, &TFrameCodeFormNavi::navigate);
    QTest::mousePress(Navi, Qt::LeftButton, {}, QPoint(27, 104)); // move pad, up
    ASSERT_TRUE(WaitUntil([&] { return spy.count() >= 2; }));
    // Hiding the panel must stop the timer, since no release will arrive.
    Panel->hide(); // the release will never come
    const int reports = static_cast<int>(spy.count());
    QTest::qWait(4 * TTolmoViewPanel::kNavigatorRepeatMs);
    EXPECT_EQ(spy.count(), reports);
    // Every report of the move pad up added 5 to ScreenOffsetY.
    EXPECT_EQ(View.ScreenOffsetY, 5 * reports);
}

TEST_F(NavigatorTest, KnobDragZoomsTheViewWithinItsLimits)
{
    // Height 300: the knob travels 75 pixels over the zoom's 290.
    const TNavigatorRect knob = Navi->State().KnobRect;
    // 193 + 260 * 75 / 290 is 193 + 67 = 260 in integer arithmetic.
    ASSERT_EQ(knob.Top, 193 + 260 * 75 / 290);
    const QPoint grab(27, knob.Top + 5);
    QSignalSpy spy(Navi, &TFrameCodeFormNavi::navigate);
    const int64_t frames = GL->FramesRendered();

    QTest::mousePress(Navi, Qt::LeftButton, {}, grab);
    EXPECT_EQ(spy.count(), 0);
    // Dragging above the track clamps the zoom to its lower end, -300.
    QTest::mouseMove(Navi, QPoint(27, 5)); // above the track
    EXPECT_EQ(View.Zoom, -300);
    QTest::mouseMove(Navi, QPoint(27, 193 + 5 + 30));
    // 30 pixels down the track give -300 + 290 * 30 / 75 = -300 + 116 = -184.
    EXPECT_EQ(View.Zoom, -300 + 290 * 30 / 75);
    QTest::mouseMove(Navi, QPoint(27, 2000)); // below the track
    EXPECT_EQ(View.Zoom, -10);
    QTest::mouseRelease(Navi, Qt::LeftButton, {}, QPoint(27, 2000));

    // The press itself reports nothing; each of the three moves gives one zoom report.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(ReportOf(spy[0]).Kind, nkZoomSlider);
    EXPECT_EQ(ReportOf(spy[0]).Value, -300);
    EXPECT_EQ(ReportOf(spy[2]).Value, -10);
    EXPECT_EQ(Navi->State().Value, -10);
    // The zoom must also cause a new frame to be drawn.
    EXPECT_TRUE(WaitUntil([&] { return GL->FramesRendered() > frames; }));
}

TEST_F(NavigatorTest, PaintsItsColoursTheTrackTheKnobAndTheLitArrow)
{
    const QImage idle = Navi->grab().toImage();
    ASSERT_EQ(idle.size(), QSize(56, kViewHeight));
    EXPECT_PRED3(PixelNear, PixelAt(idle, 1, 1), kBarBackground, 0);
    EXPECT_PRED3(PixelNear, PixelAt(idle, 1, kViewHeight - 2), kBarBackground, 0);
    // The separator runs down the right-most column, from the top row to the bottom row.
    for (int y : {0, 48, 200, kViewHeight - 1})
        EXPECT_PRED3(PixelNear, PixelAt(idle, 55, y), kBarSeparator, 0) << y;

    // The knob and the groove of the track stand out from the background.
    const TNavigatorRect knob = Navi->State().KnobRect;
    EXPECT_FALSE(PixelNear(PixelAt(idle, 22, knob.Top + 7), kBarBackground, 20));
    EXPECT_FALSE(PixelNear(PixelAt(idle, 27, 230), kBarBackground, 10));

    // Holding the up arrow of the rotation pad lights its quarter only.
    QTest::mousePress(Navi, Qt::LeftButton, {}, QPoint(27, 30));
    const QImage held = Navi->grab().toImage();
    QTest::mouseRelease(Navi, Qt::LeftButton, {}, QPoint(27, 30));
    // Only the pixel in the upper quarter changes while the arrow is held; (27, 62) in the same
    // pad and (27, 110) in the move pad stay as they were.
    EXPECT_NE(PixelAt(held, 27, 36), PixelAt(idle, 27, 36));
    EXPECT_EQ(PixelAt(held, 27, 62), PixelAt(idle, 27, 62));
    EXPECT_EQ(PixelAt(held, 27, 110), PixelAt(idle, 27, 110));
    const QImage released = Navi->grab().toImage();
    EXPECT_EQ(PixelAt(released, 27, 36), PixelAt(idle, 27, 36));
}

} // namespace
