/*
 * Drives the view panel's OpenGL widget through the fixture's Cache (what is drawn) and View
 * (camera and offsets), and checks what it renders by reading frames back and looking at pixels
 * near projected scene points. Where and RedAt project scene points with the same View the widget
 * draws from, so the checks follow every drag, zoom or mode change a test makes. Each test fills
 * the Cache, for example with RedLine, before taking a frame. Further tests cover the frame
 * counters, mouse and wheel handling, textures made in the view's context, and what is left once
 * the panel is destroyed or moved to another window.
 */
#include "ViewPanelFixture.h"

#include <QOpenGLContext>
#include <QSignalSpy>

#include <GL/gl.h>

#include <string>

#include "graphics/TextureList.h"
#include "render/RenderTestSupport.h"

namespace {

const TPixel kRedPixel{255, 0, 0};
const TPixel kMarkerPixel{127, 255, 127};
// The background colour set below as {0.2, 0.4, 0.6}, times 255: 51, 102, 153.
const TPixel kBackgroundPixel{51, 102, 153};

class GLViewTest : public ViewPanelTest
{
protected:
    // Screen point of a scene point, seen through the current View at the fixture's view size.
    TScreenPoint Where(double x, double y, double z = 0)
    {
        return Project(View, x, y, z, kViewWidth, kViewHeight);
    }

    // Searches for red within 8 of the projected point, not just on it, since line width and
    // rounding move the exact pixel.
    bool RedAt(const QImage& frame, double x, double y)
    {
        const TScreenPoint p = Where(x, y);
        return ColourAround(frame, p.X, p.Y, kRedPixel, 8);
    }
};

TEST_F(GLViewTest, ContextIsACompatibilityContextWithDepthAndNoMultisampling)
{
    QOpenGLContext* context = GL->context();
    ASSERT_NE(context, nullptr);
    // Both the context and the widget's requested format must be something other than the core
    // profile.
    EXPECT_NE(context->format().profile(), QSurfaceFormat::CoreProfile);
    EXPECT_NE(GL->format().profile(), QSurfaceFormat::CoreProfile);
    EXPECT_GE(GL->format().depthBufferSize(), 24);
    // A sample count of 0 or -1 both mean no multisampling, hence at most 0.
    EXPECT_LE(GL->format().samples(), 0);
    GL->makeCurrent();
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // The requested format may say 24 bits while the framebuffer actually bound has fewer, so the
    // live value is read with the context current.
    EXPECT_GE(depthBits, 16) << "the framebuffer the view draws into has no depth buffer";
}

TEST_F(GLViewTest, ShowsTheLineTheMarkerAndTheBackground)
{
    RedLine(Cache);
    Cache.BackgroundColour = {0.2f, 0.4f, 0.6f};
    GL->RedrawNow();
    const QImage frame = Frame();
    ASSERT_EQ(frame.size(), QSize(kViewWidth, kViewHeight));

    // Both ends of the red line, at y = -5 and y = 5, must show.
    EXPECT_TRUE(RedAt(frame, 0, -5));
    EXPECT_TRUE(RedAt(frame, 0, 5));
    const TScreenPoint marker = Where(0, 11.5);
    EXPECT_TRUE(ColourAround(frame, marker.X, marker.Y, kMarkerPixel, 3))
        << PixelText(PixelAt(frame, marker.X, marker.Y));
    // Corners far from the line and the marker show only the background, within 1 per channel.
    for (const QPoint corner : {QPoint(2, 2), QPoint(kViewWidth - 3, kViewHeight - 3)})
        EXPECT_PRED3(PixelNear, PixelAt(frame, corner.x(), corner.y()), kBackgroundPixel, 1)
            << PixelText(PixelAt(frame, corner.x(), corner.y()));

    // A grab of the whole panel, as a screenshot takes it, shows the same background.
    const QImage panel = Panel->grab().toImage();
    const QPoint inView = GL->mapTo(Panel.get(), QPoint(2, 2));
    EXPECT_PRED3(PixelNear, PixelAt(panel, inView.x(), inView.y()), kBackgroundPixel, 1)
        << PixelText(PixelAt(panel, inView.x(), inView.y()));

    // A hidden turtle takes its marker with it.
    Cache.TurtleVisible = false;
    const QImage hidden = Frame();
    EXPECT_FALSE(ColourAround(hidden, marker.X, marker.Y, kMarkerPixel, 30));
    EXPECT_TRUE(RedAt(hidden, 0, 5));
}

TEST_F(GLViewTest, CaptureImageIsTheFrameTheWidgetShows)
{
    RedLine(Cache);
    Cache.TurtleVisible = false;
    // Off centre, so a picture upside down or mirrored would not match.
    View.ScreenOffsetX = 40;
    View.ScreenOffsetY = 70;
    const QImage frame = Frame();
    const std::optional<TRgbImage> capture = GL->CaptureImage();
    ASSERT_TRUE(capture);
    ASSERT_EQ(capture->Width, kViewWidth);
    ASSERT_EQ(capture->Height, kViewHeight);
    int different = 0;
    // Counts every pixel whose channels differ from the widget's frame by more than 1; the capture
    // and the frame must be identical within that.
    for (int y = 0; y < kViewHeight; ++y)
        for (int x = 0; x < kViewWidth; ++x)
        {
            const uint8_t* p = capture->PixelAt(x, y);
            if (!PixelNear({p[0], p[1], p[2]}, PixelAt(frame, x, y), 1))
                ++different;
        }
    EXPECT_EQ(different, 0);
    EXPECT_TRUE(RedAt(frame, 0, 0));
}

TEST_F(GLViewTest, RedrawNowRendersBeforeItReturns)
{
    // The timestamp is taken before the redraw, so LastFrameShownAt must fall between it and a
    // second reading taken after.
    const int64_t before = TTolmoGLWidget::MonotonicMs();
    const int64_t frames = GL->FramesRendered();
    GL->RedrawNow();
    EXPECT_EQ(GL->FramesRendered(), frames + 1);
    EXPECT_GE(GL->LastFrameShownAt(), before);
    EXPECT_LE(GL->LastFrameShownAt(), TTolmoGLWidget::MonotonicMs());
    EXPECT_GE(GL->LastFrameMs(), 0.0);

    // Also when the view or another widget of the window waits for a paint of its own.
    for (QWidget* waiting : {static_cast<QWidget*>(GL), static_cast<QWidget*>(Navi)})
    {
        const int64_t pending = GL->FramesRendered();
        waiting->update();
        GL->RedrawNow();
        EXPECT_EQ(GL->FramesRendered(), pending + 1) << waiting->objectName().toStdString();
    }

    // Redraw only asks: many requests before the event loop runs give one frame.
    const int64_t asked = GL->FramesRendered();
    for (int i = 0; i < 5; ++i)
        GL->Redraw();
    EXPECT_EQ(GL->FramesRendered(), asked);
    EXPECT_TRUE(WaitUntil([&] { return GL->FramesRendered() > asked; }));
    QTest::qWait(50);
    // Five Redraw calls give at least one frame and fewer than five: repeated requests are merged.
    EXPECT_LT(GL->FramesRendered() - asked, 5);
}

TEST_F(GLViewTest, DragsMoveAndTurnTheScene)
{
    RedLine(Cache);
    Cache.TurtleVisible = false;
    struct TCase
    {
        Qt::MouseButton Button;
        QPoint From, To;
        int OffsetX, OffsetY, AngleX, AngleY;
    };
    // Left drags move the scene: from (80,150) to (100,140) is dx 20, dy -10, giving offsets 20
    // and 10, so screen y is inverted. Right drags turn it: (80,150) to (70,180) is dx -10, dy 30,
    // giving AngleX -30 and AngleY 10. The middle button changes nothing.
    const TCase cases[] = {
        {Qt::LeftButton, {80, 150}, {100, 140}, 20, 10, 0, 0},   // 0.1 unit per pixel
        {Qt::LeftButton, {80, 150}, {60, 170}, -20, -20, 0, 0},
        {Qt::RightButton, {80, 150}, {70, 180}, 0, 0, -30, 10}, // one degree per pixel
        {Qt::RightButton, {80, 150}, {95, 145}, 0, 0, 5, -15},
        {Qt::MiddleButton, {80, 150}, {120, 100}, 0, 0, 0, 0},
    };
    for (const TCase& c : cases)
    {
        // Each case starts from the default camera so its numbers do not add up with the previous
        // case.
        View.ResetCamera();
        QSignalSpy activated(GL, &TTolmoGLWidget::activated);
        QTest::mousePress(GL, c.Button, {}, c.From);
        // Any press activates the view, the middle button as well.
        EXPECT_EQ(activated.count(), 1);
        const int64_t frames = GL->FramesRendered();
        QTest::mouseMove(GL, c.To);
        QTest::mouseRelease(GL, c.Button, {}, c.To);
        EXPECT_EQ(View.ScreenOffsetX, c.OffsetX) << c.Button;
        EXPECT_EQ(View.ScreenOffsetY, c.OffsetY) << c.Button;
        EXPECT_EQ(View.CameraAngleX, c.AngleX) << c.Button;
        EXPECT_EQ(View.CameraAngleY, c.AngleY) << c.Button;
        EXPECT_EQ(View.DragMode, TDragMode::None);
        // Only drags that changed the view have a new frame to wait for.
        if (c.Button != Qt::MiddleButton)
        {
            EXPECT_TRUE(WaitUntil([&] { return GL->FramesRendered() > frames; }));
            EXPECT_TRUE(RedAt(Frame(), 0, -5)) << c.Button;
        }
    }
    // The presses have given the GL widget the panel's focus.
    EXPECT_EQ(Panel->focusWidget(), GL);
}

TEST_F(GLViewTest, MovedSceneIsShownWhereTheDragPutIt)
{
    RedLine(Cache);
    Cache.TurtleVisible = false;
    const TScreenPoint before = Where(0, -5);
    QTest::mousePress(GL, Qt::LeftButton, {}, QPoint(80, 150));
    QTest::mouseMove(GL, QPoint(110, 150));
    QTest::mouseRelease(GL, Qt::LeftButton, {}, QPoint(110, 150));
    // A 30-pixel drag to the right gives an offset of 30.
    ASSERT_EQ(View.ScreenOffsetX, 30);
    const TScreenPoint after = Where(0, -5);
    ASSERT_GT(after.X - before.X, 5);
    const QImage frame = Frame();
    EXPECT_TRUE(ColourAround(frame, after.X, after.Y, kRedPixel, 8));
    // The old place is searched with a wider radius, 60, so the line must have moved away, not
    // just slightly.
    EXPECT_FALSE(ColourAround(frame, before.X, before.Y, kRedPixel, 60));
}

TEST_F(GLViewTest, TurningIn2DModeShowsOnlyAfterGoingBackTo3D)
{
    RedLine(Cache);
    Cache.TurtleVisible = false;
    View.Mode2D = true;
    QTest::mousePress(GL, Qt::RightButton, {}, QPoint(80, 100));
    QTest::mouseMove(GL, QPoint(80, 160));
    QTest::mouseRelease(GL, Qt::RightButton, {}, QPoint(80, 160));
    // A 60-pixel drag downward sets AngleX to -60 even in 2D mode, where the angle is stored but
    // not applied.
    ASSERT_EQ(View.CameraAngleX, -60);
    // 2D mode applies no angles.
    const TScreenPoint flat = Where(0, -8); // 2D mode applies no angles
    EXPECT_TRUE(ColourAround(Frame(), flat.X, flat.Y, kRedPixel, 8));

    // Back in 3D the line tips towards the viewer and its end leaves that place.
    View.Mode2D = false;
    GL->RedrawNow();
    const QImage turned = Frame();
    EXPECT_FALSE(ColourAround(turned, flat.X, flat.Y, kRedPixel, 60));
    const TScreenPoint tipped = Where(0, -8);
    // The 60-degree turn must move the line's end by more than 10 pixels, or the check below would
    // not tell the two frames apart.
    ASSERT_GT(std::abs(tipped.Y - flat.Y), 10);
    EXPECT_TRUE(ColourAround(turned, tipped.X, tipped.Y, kRedPixel, 8));
}

TEST_F(GLViewTest, WheelZoomsBetweenTheLimitsAndTheSliderFollows)
{
    TurnWheel(GL, 120);
    // One wheel notch of 120 from the starting zoom of -40 adds 1200 / 960 = 1.25, giving -38.75;
    // the slider shows it rounded to -39.
    EXPECT_DOUBLE_EQ(View.Zoom, -40 + 1200.0 / 960.0);
    EXPECT_EQ(Navi->State().Value, -39);

    // 300 notches reach far past the limit, so the zoom is clamped at -300 and the slider's range
    // is -300 to -10.
    for (int i = 0; i < 300; ++i)
        TurnWheel(GL, -120);
    EXPECT_EQ(View.Zoom, -300);
    EXPECT_EQ(Navi->State().Value, -300);
    EXPECT_EQ(Navi->State().Minimum, -300);
    EXPECT_EQ(Navi->State().Maximum, -10);

    const int64_t frames = GL->FramesRendered();
    for (int i = 0; i < 300; ++i)
        TurnWheel(GL, 120);
    EXPECT_EQ(View.Zoom, -10);
    EXPECT_EQ(Navi->State().Value, -10);
    // Zooming in at the limit must still produce a frame.
    EXPECT_TRUE(WaitUntil([&] { return GL->FramesRendered() > frames; }));
    // The knob sits at the bottom of its track: nearest.
    EXPECT_EQ(Navi->State().KnobRect.Top, 193 + (kViewHeight - 196 - 29));
}

TEST_F(GLViewTest, TexturesAreMadeInTheViewsContextAndLetGoWithIt)
{
    TTextureList list;
    GL->AttachTextures(list);
    // The texture is loaded from a file in the source tree, so TOLMO_SOURCE_DIR must point to it
    // at build time.
    list.AddTextureFile(std::string(TOLMO_SOURCE_DIR) + "/data/Materiały/szachownica.jpg");
    const uint32_t id = list.GetTextureId("SZACHOWNICA", nullptr);
    ASSERT_NE(id, 0u);
    GL->makeCurrent();
    // glIsTexture only answers for the current context, hence makeCurrent first.
    EXPECT_TRUE(glIsTexture(id));

    // The list outlives the panel: it must neither keep a texture nor call into a dead widget.
    Panel.reset();
    EXPECT_EQ(list.GetTextureId("SZACHOWNICA", nullptr), 0u);
    EXPECT_FALSE(list.Loader);
    EXPECT_FALSE(list.Deleter);
}

TEST_F(GLViewTest, ViewStateOutlivesThePanel)
{
    Panel.reset();
    // The panel's zoom callback is cleared from the View when the panel goes.
    EXPECT_FALSE(View.OnZoomChange);
    // A zoom request after the panel is gone.
    View.SetZoom(true, 120); // a view command after the window's panel has gone
    // It still changes the zoom upward from -40.
    EXPECT_GT(View.Zoom, -40);
}

TEST_F(GLViewTest, MovingToAnotherWindowMakesANewContextThatStillDraws)
{
    RedLine(Cache);
    Cache.TurtleVisible = false;
    // Counts contexts made so far, so a new one can be detected once the panel is in another
    // top-level window.
    const int contexts = GL->ContextsActivated();
    QWidget other;
    other.resize(Panel->size());
    Panel->setParent(&other);
    other.show();
    Panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    EXPECT_TRUE(WaitUntil([&] { return GL->ContextsActivated() > contexts; }));
    EXPECT_EQ(GL->GLState(), TGLState::glsReady);
    const QImage frame = Frame();
    EXPECT_TRUE(RedAt(frame, 0, -5));
    // Taken out of the stack-local window before it is destroyed, because a QWidget deletes its
    // children and Panel would then be deleted twice.
    Panel->setParent(nullptr);
}

} // namespace
