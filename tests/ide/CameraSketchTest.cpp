#include "ViewPanelFixture.h"

#include "graphics/SceneSketch.h"
#include "render/RenderTestSupport.h"

namespace {

// A scene big enough to be sketched while the camera moves: POWTÓRZ n [NP 1 PW 1], one circle
// drawn over itself again and again.
class CameraSketchTest : public ViewPanelTest
{
protected:
    static constexpr uint32_t kStrokes = TSceneSketch::kMinStrokes + 10000;

    void SetUp() override
    {
        ViewPanelTest::SetUp();
        Cache.StartColour = Cache.EndColour = {0.8f, 0.1f, 0.1f};
        for (uint32_t i = 0; i < kStrokes; ++i)
        {
            Cache.Forward(0.1f);
            Cache.Turn(1.0f);
        }
    }

    // The picture without any turn: the camera put at the angles directly.
    QImage StillPictureAt(int angleX, int angleY)
    {
        const TTolmoViewState saved = View;
        View.CameraAngleX = angleX;
        View.CameraAngleY = angleY;
        GL->RedrawNow();
        QImage picture = Frame();
        EXPECT_FALSE(GL->View().Renderer.LastFrameSketched());
        View.CameraAngleX = saved.CameraAngleX;
        View.CameraAngleY = saved.CameraAngleY;
        return picture;
    }

    void WaitForTheStillFrame()
    {
        ASSERT_TRUE(WaitUntil([&] { return !GL->CameraMoving(); }, 2000));
        const int64_t frames = GL->FramesRendered();
        ASSERT_TRUE(WaitUntil([&] { return GL->FramesRendered() > frames; }));
    }
};

// Pixels of one picture that are not the background and have no such pixel in the other
// picture at most one pixel away.
int PixelsWithoutPartner(const QImage& a, const QImage& b)
{
    const TPixel background = PixelAt(a, 0, 0);
    int missing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            if (PixelNear(PixelAt(a, x, y), background, 0))
                continue;
            bool partner = false;
            for (int dy = -1; dy <= 1 && !partner; ++dy)
                for (int dx = -1; dx <= 1 && !partner; ++dx)
                    partner = b.rect().contains(x + dx, y + dy)
                              && !PixelNear(PixelAt(b, x + dx, y + dy), background, 0);
            missing += partner ? 0 : 1;
        }
    return missing;
}

TEST_F(CameraSketchTest, TurningShowsTheSketchAndTheStillPictureIsTheSceneItself)
{
    Cache.TurtleVisible = false;
    const QImage reference = StillPictureAt(-30, 40);
    GL->RedrawNow();
    const int64_t sketchedBefore = GL->SketchedFrames();

    // The pupil turns the scene with the right button.
    QTest::mousePress(GL, Qt::RightButton, {}, QPoint(80, 150));
    QTest::mouseMove(GL, QPoint(60, 165));
    QTest::mouseMove(GL, QPoint(40, 180));
    QTest::mouseRelease(GL, Qt::RightButton, {}, QPoint(40, 180));
    ASSERT_EQ(View.CameraAngleX, -30);
    ASSERT_EQ(View.CameraAngleY, 40);
    WaitForTheStillFrame();
    EXPECT_GT(GL->SketchedFrames(), sketchedBefore) << "the turn was shown with the sketch";

    // Once the camera stops the scene itself is shown, pixel for pixel.
    EXPECT_FALSE(GL->View().Renderer.LastFrameSketched());
    const QImage still = Frame();
    EXPECT_EQ(still, reference);

    // A frame of the turn: far fewer strokes, and no stroke farther than a pixel from the scene.
    GL->RedrawMoving();
    const QImage turning = Frame();
    ASSERT_TRUE(GL->View().Renderer.LastFrameSketched());
    EXPECT_LT(GL->View().Renderer.Sketch().StrokeCount(), kStrokes / 10);
    EXPECT_NE(turning, reference) << "the sketch is drawn, not the scene itself";
    EXPECT_EQ(PixelsWithoutPartner(turning, reference), 0);
    EXPECT_EQ(PixelsWithoutPartner(reference, turning), 0);
    WaitForTheStillFrame();
    EXPECT_EQ(Frame(), reference);
}

TEST_F(CameraSketchTest, PicturesAndPickingUseTheSceneItselfWhileTheCameraMoves)
{
    Cache.TurtleVisible = false;
    const QImage reference = StillPictureAt(0, 0);

    GL->RedrawMoving();
    const std::optional<TRgbImage> picture = GL->CaptureImage();
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->Width, reference.width());
    ASSERT_EQ(picture->Height, reference.height());
    int different = 0;
    for (int y = 0; y < picture->Height; ++y)
        for (int x = 0; x < picture->Width; ++x)
        {
            const uint8_t* p = picture->PixelAt(x, y);
            different += PixelNear({p[0], p[1], p[2]}, PixelAt(reference, x, y), 0) ? 0 : 1;
        }
    EXPECT_EQ(different, 0) << "a saved picture shows the scene itself";

    // Ctrl+click finds the stroke of the scene under the pointer.
    const TScreenPoint onCircle = Project(View, 0, 0.05, 0, kViewWidth, kViewHeight);
    EXPECT_TRUE(GL->PickAt(QPoint(onCircle.X, onCircle.Y)).has_value());
}

TEST_F(CameraSketchTest, WheelAndNavigatorSketchUntilTheCameraStops)
{
    const int64_t sketched = GL->SketchedFrames();
    TurnWheel(GL, 120);
    WaitForTheStillFrame();
    EXPECT_GT(GL->SketchedFrames(), sketched);

    // The right arrow of the rotation pad.
    const int64_t afterWheel = GL->SketchedFrames();
    QTest::mouseClick(Navi, Qt::LeftButton, {}, QPoint(45, 48));
    ASSERT_EQ(View.CameraAngleY, 5);
    WaitForTheStillFrame();
    EXPECT_GT(GL->SketchedFrames(), afterWheel);
    EXPECT_FALSE(GL->View().Renderer.LastFrameSketched());
}

} // namespace
