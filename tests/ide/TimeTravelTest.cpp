// Time travel in the code window: the timeline under the view, "Krok wstecz", and the drawing
// exported as an animated GIF from "Publikacje".

#include "ide/DialogTestSupport.h"
#include "ide/MainWindowFixture.h"

#include "ide/code/TolmoCodeEditor.h"
#include "ide/output/AnimationExportDialog.h"
#include "ide/output/TextOutputPanel.h"
#include "ide/view/TimelineBar.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"
#include "graphics/TolmoPathCache.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QSlider>
#include <QToolButton>

#include <gif_lib.h>

using namespace ide_test;

namespace {

class TimeTravelTest : public TMainWindowFixture
{
protected:
    static TTimelineBar* Timeline(TFormCode* window) { return window->pnCanvas->Timeline(); }

    static QImage Frame(TFormCode* window) { return window->pnCanvas->GLWidget()->grabFramebuffer(); }

    static void Step(TFormCode* window, int times)
    {
        for (int i = 0; i < times; ++i)
            window->acNastepnyKrok->trigger();
    }

    // What the pupil sees of a paused run besides the picture.
    static QString Seen(TFormCode* window)
    {
        const TTolmoPathCache& t = window->Turtle();
        return QStringLiteral("line %1 at %2 %3 heading %4 %5 items %6 mark %7 text %8")
            .arg(window->File()->Executor->CurrentLine())
            .arg(t.Position.X)
            .arg(t.Position.Y)
            .arg(t.Heading.X)
            .arg(t.Heading.Y)
            .arg(t.DrawItems.Count())
            .arg(window->CurrentLineMark)
            .arg(window->TextOutput->toPlainText().trimmed());
    }
};

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

} // namespace

// After the run the timeline covers every item; a position shows the drawing up to it and marks
// the line that drew its last item; the arrow keys move by one item; an edit hides the timeline.
TEST_F(TimeTravelTest, TheTimelineShowsTheDrawingAsItWasMade)
{
    TFormCode* window = OpenProgram(QStringLiteral("os.tgo"), "TOLMO.SCHOWAJ\r\nKOLOR czerwony\r\nIDŹ 100\r\n"
                                                               "PRAWO 90\r\nKOLOR niebieski\r\nIDŹ 100\r\n");
    ASSERT_NE(window, nullptr);
    window->pnCanvas->GLWidget()->SetKeptPicturesFrom(0);
    EXPECT_FALSE(Timeline(window)->isVisible());
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }));
    ASSERT_TRUE(Timeline(window)->isVisible());
    EXPECT_EQ(Timeline(window)->ItemCount(), 2);
    EXPECT_EQ(Timeline(window)->Position(), 2);

    struct TCase
    {
        int Position;
        bool Red, Blue;
        int MarkedLine;
    };
    for (const TCase& c : {TCase{1, true, false, 3}, TCase{0, false, false, -1}, TCase{2, true, true, 6}})
    {
        SCOPED_TRACE(c.Position);
        window->HighlightLine = -1;
        Timeline(window)->SetPosition(c.Position);
        const QImage frame = Frame(window);
        EXPECT_EQ(CountPixels(frame, kRed, 40) > 20, c.Red);
        EXPECT_EQ(CountPixels(frame, kBlue, 40) > 20, c.Blue);
        EXPECT_EQ(window->HighlightLine, c.MarkedLine);
        // Each frame starts from the kept picture of the items before and leaves it at its position.
        EXPECT_EQ(window->pnCanvas->GLWidget()->KeptSceneItems(), c.Position);
    }
    Timeline(window)->slOsCzasu->setFocus();
    QTest::keyClick(Timeline(window)->slOsCzasu, Qt::Key_Left);
    EXPECT_EQ(Timeline(window)->Position(), 1);
    EXPECT_EQ(window->pnCanvas->GLWidget()->ItemLimit(), 1u);
    QTest::keyClick(Timeline(window)->slOsCzasu, Qt::Key_Right);
    EXPECT_EQ(window->pnCanvas->GLWidget()->ItemLimit(), UINT32_MAX);

    // Play from the start: the replay reaches the end by itself.
    Timeline(window)->SetPosition(0);
    Timeline(window)->cbTempo->setCurrentIndex(0);
    Timeline(window)->btnGraj->click();
    EXPECT_TRUE(Timeline(window)->IsPlaying());
    EXPECT_TRUE(WaitFor([&] { return !Timeline(window)->IsPlaying(); }, 5000));
    EXPECT_EQ(Timeline(window)->Position(), 2);

    Timeline(window)->SetPosition(1);
    window->edCode->setFocus();
    QTest::keyClick(window->edCode, Qt::Key_End);
    QTest::keyClick(window->edCode, Qt::Key_Space);
    EXPECT_FALSE(Timeline(window)->isVisible());
    EXPECT_EQ(window->pnCanvas->GLWidget()->ItemLimit(), UINT32_MAX);
    EXPECT_GT(CountPixels(Frame(window), kBlue, 40), 20);
}

// "Krok wstecz" (Shift+F6) brings back what one step fewer showed: turtle, scene, text, current
// line; "Następny krok" then goes on as usual.
TEST_F(TimeTravelTest, StepBackShowsTheStateBeforeTheLastCommand)
{
    TFormCode* window = OpenProgram(QStringLiteral("wstecz.tgo"),
                                    "IDŹ 10\r\nPRAWO 90\r\nPISZ 'raz'\r\nIDŹ 20\r\nPISZ 'dwa'\r\nIDŹ 30\r\n");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->acKrokWstecz->isEnabled());
    std::vector<QString> seen;
    for (int i = 0; i < 6; ++i)
    {
        Step(window, 1);
        seen.push_back(Seen(window));
    }
    EXPECT_TRUE(window->acKrokWstecz->isEnabled());
    window->acKrokWstecz->trigger();
    EXPECT_EQ(Seen(window), seen[4]);
    window->edCode->setFocus();
    QTest::keyClick(window->edCode, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(Seen(window), seen[3]);
    // forward again as usual
    Step(window, 1);
    EXPECT_EQ(Seen(window), seen[4]);

    // A command typed in the console is added to the program: that edit ends the paused run,
    // so there is nothing to step back in any more.
    window->pcCode->setCurrentIndex(1);
    window->edCodeDirect->setFocus();
    for (const char ch : std::string("PW 45"))
        QTest::keyClick(window->edCodeDirect, ch);
    QTest::keyClick(window->edCodeDirect, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !window->IsBusy(); }));
    EXPECT_TRUE(RunEnded(window));
    EXPECT_FALSE(window->acKrokWstecz->isEnabled());
    window->acKrokWstecz->trigger();
    EXPECT_TRUE(RunEnded(window));
}

// "Publikacje" → "Eksportuj animację…" writes a GIF of the asked frames and size, drawn in the
// view's own context.
TEST_F(TimeTravelTest, TheAnimationIsExportedFromPublikacje)
{
    TFormCode* window = OpenProgram(QStringLiteral("gif.tgo"), "KOLOR czerwony\r\nPOWTÓRZ 4 [IDŹ 50 PRAWO 90]\r\n");
    ASSERT_NE(window, nullptr);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }));
    EXPECT_EQ(window->acEksportujAnimacje->text(), QStringLiteral("Eksportuj animację…"));

    TAnimationRequest request;
    request.Path = PathIn(QStringLiteral("rysunek.gif"));
    request.Options.Frames = 6;
    request.Options.Seconds = 1;
    request.Options.Width = 200;
    request.Options.Height = 150;
    request.Options.Turn = true;
    NextAnimationExport = request;
    auto message = AnswerNextDialog(QStringLiteral("&Ok"));
    window->acEksportujAnimacje->trigger();
    ASSERT_TRUE(message->Clicked);
    EXPECT_EQ(message->Text, QStringLiteral("Plik został poprawnie zapisany."));

    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(request.Path).constData(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 200);
    EXPECT_EQ(gif->SHeight, 150);
    EXPECT_EQ(gif->ImageCount, 6 + 36);
    DGifCloseFile(gif, &error);

    // The dialog starts with the defaults and the view's size; "obrót" only in 3D.
    TAnimationExportDialog dialog(320, 240, false);
    const TAnimationOptions options = dialog.Options();
    EXPECT_EQ(options.Frames, 60);
    EXPECT_EQ(options.Seconds, 5.0);
    EXPECT_EQ(options.Width, 320);
    EXPECT_EQ(options.Height, 240);
    EXPECT_FALSE(dialog.cbObrot->isEnabled());
    EXPECT_FALSE(options.Turn);
}
