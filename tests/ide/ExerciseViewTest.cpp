// What the view shows of an exercise: the expected drawing faintly under the pupil's, and after a
// check the missing strokes in red and the extra ones in orange, until the program runs again.

#include "ide/ExerciseFixture.h"
#include "render/RenderTestSupport.h"

#include "graphics/ViewState.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"

#include <QCheckBox>
#include <QImage>

#include <algorithm>
#include <cstdlib>

using namespace ide_test;

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kOrange = qRgb(255, 140, 0);
// Black strokes with three quarters of the white background laid over them.
const QRgb kFaintBlack = qRgb(191, 191, 191);

struct TSceneSegment
{
    double X0, Y0, X1, Y1;
};

class ExerciseViewTest : public TExerciseFixture
{
protected:
    QImage Frame(TFormCode* window)
    {
        TTolmoGLWidget* gl = window->pnCanvas->GLWidget();
        EXPECT_TRUE(gl->isValid()) << "no OpenGL context";
        return gl->grabFramebuffer();
    }

    // The share (0 to 1) of the pixels along a segment of the scene's plane z = 0, leaving out its
    // ends where it meets its neighbours, that have about this colour within a pixel of them.
    static double ShareAlong(const QImage& frame, TFormCode* window, const TSceneSegment& s, QRgb colour,
                             int tolerance)
    {
        const TTolmoViewState& view = window->ViewState();
        const TScreenPoint a = Project(view, s.X0, s.Y0, 0, frame.width(), frame.height());
        const TScreenPoint b = Project(view, s.X1, s.Y1, 0, frame.width(), frame.height());
        const int steps = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
        if (steps < 20)
        {
            ADD_FAILURE() << "the segment is too short on the screen";
            return 0.0;
        }
        auto near = [&](int x, int y) {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                {
                    const QPoint p(x + dx, y + dy);
                    if (!frame.rect().contains(p))
                        continue;
                    const QRgb c = frame.pixel(p);
                    if (std::abs(qRed(c) - qRed(colour)) <= tolerance && std::abs(qGreen(c) - qGreen(colour)) <= tolerance
                        && std::abs(qBlue(c) - qBlue(colour)) <= tolerance)
                        return true;
                }
            return false;
        };
        int found = 0;
        int looked = 0;
        for (int k = steps / 10; k <= steps - steps / 10; ++k, ++looked)
            found += near(a.X + (b.X - a.X) * k / steps, a.Y + (b.Y - a.Y) * k / steps) ? 1 : 0;
        return static_cast<double>(found) / looked;
    }
};

// The expected square, side 10 scene units from the origin upwards and to the right.
const TSceneSegment kLeft{0, 0, 0, 10};
const TSceneSegment kTop{0, 10, 10, 10};
const TSceneSegment kRight{10, 10, 10, 0};
const TSceneSegment kBottom{10, 0, 0, 0};
// Where the pupil's wrong program goes on past the corner.
const TSceneSegment kPastCorner{10, 10, 10, 15};

TEST_F(ExerciseViewTest, AfterACheckTheMissingSidesAreRedAndTheExtraStrokeOrangeUntilTheNextRun)
{
    TFormCode* window = OpenShippedExercise(kSquare);
    ASSERT_NE(window, nullptr);
    window->SetDrawingSpeed(0);
    Type(window, {QStringLiteral("NP 100 PRAWO 90 NP 100"), QStringLiteral("LEWO 90"), QStringLiteral("NP 50")});
    ASSERT_NE(Check(window), nullptr);

    QImage frame = Frame(window);
    // Dashed: red along much of each missing side, with gaps.
    for (const TSceneSegment& missing : {kRight, kBottom})
    {
        const double red = ShareAlong(frame, window, missing, kRed, 60);
        EXPECT_GE(red, 0.3) << "a missing side is not marked red";
        EXPECT_LE(red, 0.85) << "a missing side is not dashed";
    }
    EXPECT_GE(ShareAlong(frame, window, kPastCorner, kOrange, 40), 0.9) << "the extra stroke is not orange";
    // The sides drawn well keep their own colour.
    for (const TSceneSegment& drawn : {kLeft, kTop})
    {
        EXPECT_EQ(ShareAlong(frame, window, drawn, kRed, 60), 0.0);
        EXPECT_EQ(ShareAlong(frame, window, drawn, kOrange, 40), 0.0);
        EXPECT_GE(ShareAlong(frame, window, drawn, qRgb(0, 0, 0), 60), 0.9);
    }
    // The marks are the view's own: the scene holds only what the program drew.
    EXPECT_EQ(window->Turtle().DrawItems.Count(), 3);

    // The next run takes them away.
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }, 60000));
    frame = Frame(window);
    EXPECT_EQ(CountPixels(frame, kRed, 60), 0);
    EXPECT_EQ(CountPixels(frame, kOrange, 40), 0);

    // So does an edit, after another check.
    ASSERT_NE(Check(window), nullptr);
    EXPECT_GE(ShareAlong(Frame(window), window, kRight, kRed, 60), 0.3);
    QTest::keyClicks(window->edCode, QStringLiteral(" "));
    frame = Frame(window);
    EXPECT_EQ(CountPixels(frame, kRed, 60), 0);
    EXPECT_EQ(CountPixels(frame, kOrange, 40), 0);
}

TEST_F(ExerciseViewTest, ThePatternShowsFaintlyAtFirstAndGoesWhenSwitchedOffOrWhenTheProgramRuns)
{
    TFormCode* window = OpenShippedExercise(kSquare);
    ASSERT_NE(window, nullptr);
    window->SetDrawingSpeed(0);
    QCheckBox* pattern = window->ExercisePanel()->PatternBox();
    EXPECT_EQ(pattern->text(), QStringLiteral("Pokaż wzór"));
    ASSERT_TRUE(pattern->isChecked());

    // The sides away from the turtle, which sits at the first corner.
    const TSceneSegment sides[] = {kTop, kRight};
    QImage frame = Frame(window);
    for (const TSceneSegment& side : sides)
    {
        EXPECT_GE(ShareAlong(frame, window, side, kFaintBlack, 25), 0.9) << "the pattern is not shown faintly";
        EXPECT_EQ(ShareAlong(frame, window, side, qRgb(0, 0, 0), 60), 0.0) << "the pattern is not faint";
    }

    QTest::mouseClick(pattern, Qt::LeftButton, {}, QPoint(4, pattern->height() / 2));
    EXPECT_FALSE(pattern->isChecked());
    frame = Frame(window);
    for (const TSceneSegment& side : sides)
        EXPECT_EQ(ShareAlong(frame, window, side, kFaintBlack, 25), 0.0);

    // The pupil's run puts it away; shown again, it lies under the pupil's drawing.
    QTest::mouseClick(pattern, Qt::LeftButton, {}, QPoint(4, pattern->height() / 2));
    ASSERT_TRUE(pattern->isChecked());
    Type(window, {QStringLiteral("NP 100 PRAWO 90 NP 100")});
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }, 60000));
    EXPECT_FALSE(pattern->isChecked());
    frame = Frame(window);
    EXPECT_EQ(ShareAlong(frame, window, kRight, kFaintBlack, 25), 0.0);
    QTest::mouseClick(pattern, Qt::LeftButton, {}, QPoint(4, pattern->height() / 2));
    frame = Frame(window);
    EXPECT_GE(ShareAlong(frame, window, kTop, qRgb(0, 0, 0), 60), 0.9);
    EXPECT_GE(ShareAlong(frame, window, kRight, kFaintBlack, 25), 0.9);
}

} // namespace
