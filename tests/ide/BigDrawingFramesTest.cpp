// A big drawing made at "bez podglądu": the window keeps its view the same size from run to run,
// and the frames that finish the picture after the run end with exactly the whole drawing.

#include "ide/MainWindowFixture.h"

#include "graphics/TolmoPathCache.h"
#include "ide/view/TimelineBar.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

using namespace ide_test;

namespace {

constexpr int kStrokes = 250000;

// What the view shows now: its framebuffer as the last frame left it, not rendered again.
QImage Shown(TTolmoGLWidget* gl)
{
    gl->makeCurrent();
    QImage image(gl->width(), gl->height(), QImage::Format_RGBA8888);
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, gl->defaultFramebufferObject());
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glReadPixels(0, 0, gl->width(), gl->height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    gl->doneCurrent();
    return image.mirrored().convertToFormat(QImage::Format_RGB32);
}

class BigDrawingFramesTest : public TMainWindowFixture
{
};

} // namespace

TEST_F(BigDrawingFramesTest, ABigDrawingEndsWithTheWholePictureAndTheViewKeepsItsSize)
{
    TFormCode* window = OpenProgram(QStringLiteral("duzy.tgo"), "POWTÓRZ 250000 [NP 1 PW 1]\r\n");
    ASSERT_NE(window, nullptr);
    window->SetDrawingSpeed(0);
    TTolmoGLWidget* gl = window->pnCanvas->GLWidget();
    TTimelineBar* timeline = window->pnCanvas->Timeline();
    ASSERT_TRUE(gl->isVisible());

    QSize afterFirstRun;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        window->acUruchom->trigger();
        if (run == 1)
        {
            // The timeline is hidden while the run goes on, and its room stays.
            EXPECT_FALSE(timeline->isVisible());
            QCoreApplication::processEvents();
            EXPECT_EQ(gl->size(), afterFirstRun);
        }
        ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }));
        ASSERT_TRUE(WaitFor([&] { return gl->PictureComplete() && !gl->CameraMoving(); }));
        QCoreApplication::processEvents();
        ASSERT_TRUE(gl->PictureComplete());
        EXPECT_TRUE(timeline->isVisible());
        // A run adds to what the runs before drew.
        EXPECT_EQ(window->Turtle().DrawItems.Count(), kStrokes * (run + 1));
        // The last frame added to the kept picture of the scene and holds all of it.
        EXPECT_EQ(gl->KeptSceneItems(), kStrokes * (run + 1));
        const QImage shown = Shown(gl);
        const QImage whole = gl->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size());
        EXPECT_TRUE(shown == whole) << "the view does not show the whole drawing";
        EXPECT_GT(CountPixels(whole, qRgb(0, 0, 0), 60), 200);
        if (run == 0)
            afterFirstRun = gl->size();
        else
            EXPECT_EQ(gl->size(), afterFirstRun);
    }
}
