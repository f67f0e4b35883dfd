// "Tryb projektora": the whole window grows for a classroom's projector, the view draws wider
// lines while saved pictures stay as they were, and the choice is kept for the next start.

#include "ide/ProjectorFixture.h"

#include "editing/ProjectorScale.h"
#include "ide/code/FittingToolBar.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/ProjectorMode.h"
#include "ide/main/WelcomeScreen.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <map>

using namespace ide_test;

namespace {

class ProjectorModeTest : public TProjectorFixture
{
protected:
    static int Zoom(TTolmoCodeEditor* editor) { return int(editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM)); }

    // Pixels of the picture that are not the white background, below the turtle (which stands
    // at the top of the line the test draws).
    static int Inked(const QImage& image)
    {
        int inked = 0;
        for (int y = image.height() / 4; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += (image.pixel(x, y) & 0xffffff) != 0xffffff;
        return inked;
    }
    static int Inked(const TRgbImage& image)
    {
        int inked = 0;
        for (size_t i = 0; i + 2 < image.Pixels.size(); i += 3)
            inked += image.Pixels[i] != 255 || image.Pixels[i + 1] != 255 || image.Pixels[i + 2] != 255;
        return inked;
    }
};

TEST_F(ProjectorModeTest, TheWindowGrowsByTheFactorAndTheSettingOutlivesTheWindow)
{
    TFormCode* window = OpenProgram(QStringLiteral("linia.tgo"), "NP 100\r\n");
    ASSERT_NE(window, nullptr);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }));
    TTolmoGLWidget* view = window->pnCanvas->GLWidget();
    ASSERT_TRUE(view->isValid()) << "no OpenGL context";
    view->RedrawNow();

    const double normalPoints = QApplication::font().pointSizeF();
    const QColor normalCurrentPaper = window->edCode->LineMarkBackground(TTolmoCodeEditor::TLineMark::Current);
    const int normalZoom = Zoom(window->edCode);
    const int normalConsoleZoom = Zoom(window->edCodeDirect);
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("tbWidok"));
    ASSERT_NE(bar, nullptr);
    const int normalIcon = bar->iconSize().width();
    EXPECT_EQ(view->ViewLineWidth(), 1.0f);

    // One key switches the whole window.
    QTest::keyClick(Window.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    ASSERT_TRUE(Window->Projector->acTrybProjektora->isChecked());
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), TProjectorScale::FontPoints(normalPoints, 150));
    EXPECT_DOUBLE_EQ(Window->FileTree()->font().pointSizeF(), TProjectorScale::FontPoints(normalPoints, 150));
    EXPECT_EQ(Zoom(window->edCode), normalZoom + TProjectorScale::EditorZoomSteps(window->edCode->font().pointSizeF(), 150));
    EXPECT_GT(Zoom(window->edCodeDirect), normalConsoleZoom);
    EXPECT_EQ(qobject_cast<TFittingToolBar*>(bar)->WantedIconSize().width(), TProjectorScale::Pixels(normalIcon, 150));
    // The current and the error line in strong colours.
    using TMark = TTolmoCodeEditor::TLineMark;
    const QColor currentPaper = window->edCode->LineMarkBackground(TMark::Current);
    const QColor errorPaper = window->edCode->LineMarkBackground(TMark::Error);
    EXPECT_LT(currentPaper.lightness(), 80);
    EXPECT_LT(errorPaper.lightness(), 100);
    EXPECT_GT(window->edCode->LineMarkText(TMark::Current).lightness(), 200);

    const float projectorWidth = view->ViewLineWidth();
    EXPECT_GE(projectorWidth, 2.0f);

    // The same view with thin lines, at the same size: a saved picture is that one.
    const int wideInk = Inked(view->grabFramebuffer());
    const std::optional<TRgbImage> projectorPicture = view->CaptureImage();
    view->SetViewLineWidth(1.0f);
    const int thinInk = Inked(view->grabFramebuffer());
    const std::optional<TRgbImage> thinPicture = view->CaptureImage();
    view->SetViewLineWidth(projectorWidth);
    ASSERT_TRUE(projectorPicture.has_value() && thinPicture.has_value());
    EXPECT_GT(thinInk, 0);
    EXPECT_GT(wideInk, thinInk * 3 / 2) << "the line is drawn wider on the screen";
    EXPECT_TRUE(projectorPicture->Pixels == thinPicture->Pixels) << "a saved picture has thin lines";

    // Another factor from the menu; kept, with the mode, for the next start.
    Window->findChild<QAction*>(QStringLiteral("acPowiekszenie200"))->trigger();
    Window->Projector->SetOn(false);
    EXPECT_EQ(window->edCode->LineMarkBackground(TMark::Current), normalCurrentPaper);
    EXPECT_EQ(Zoom(window->edCode), normalZoom);
    EXPECT_EQ(view->ViewLineWidth(), 1.0f);
    Window->Projector->SetOn(true);
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), TProjectorScale::FontPoints(normalPoints, 200));
    Window.reset();
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), normalPoints) << "the font goes back with the window";

    Window = std::make_unique<TTolmo3DMainForm>();
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Activate();
    EXPECT_TRUE(Window->Projector->IsOn());
    EXPECT_TRUE(Window->Projector->acTrybProjektora->isChecked());
    EXPECT_EQ(Window->Projector->Factor(), 200);
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), TProjectorScale::FontPoints(normalPoints, 200));

    // Off again: everything as it was.
    Window->Projector->acTrybProjektora->trigger();
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), normalPoints);
}

TEST_F(ProjectorModeTest, At1024By768EveryToolBarActionIsAButtonWithoutTheOverflowMenu)
{
    const char* const bars[] = {"tbWidok", "tbNarzedzia"};
    // The sizes of the normal mode, to see that the projector's are bigger.
    std::map<std::string, int> normalIcons;
    {
        TFormCode* normal = OpenProgram(QStringLiteral("zwykły.tgo"), "NP 10\r\n");
        ASSERT_NE(normal, nullptr);
        for (const char* name : bars)
        {
            auto* bar = qobject_cast<TFittingToolBar*>(normal->findChild<QToolBar*>(QString::fromLatin1(name)));
            ASSERT_NE(bar, nullptr) << name;
            normalIcons[name] = bar->WantedIconSize().width();
        }
    }
    const double normalPoints = QApplication::font().pointSizeF();

    // The largest factor: icons only would not fit at their full size.
    Window->Projector->SetFactor(250);
    Window->Projector->SetOn(true);
    // A window started in projector mode, as the next morning in class.
    Window.reset();
    Window = std::make_unique<TTolmo3DMainForm>();
    Window->resize(1024, 768);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Activate();
    ASSERT_TRUE(Window->Projector->IsOn());
    TFormCode* window = OpenProgram(QStringLiteral("mały.tgo"), "NP 10\r\n");
    ASSERT_NE(window, nullptr);
    qobject_cast<QMdiSubWindow*>(window->parentWidget())->showMaximized();
    Settle();
    ASSERT_LE(Window->width(), 1024);
    for (const char* name : bars)
    {
        auto* bar = qobject_cast<TFittingToolBar*>(window->findChild<QToolBar*>(QString::fromLatin1(name)));
        ASSERT_NE(bar, nullptr) << name;
        // The bar is in projector mode: big print and the icons it asks for are grown.
        EXPECT_EQ(bar->WantedIconSize().width(), TProjectorScale::Pixels(normalIcons[name], 250)) << name;
        EXPECT_DOUBLE_EQ(bar->font().pointSizeF(), TProjectorScale::FontPoints(normalPoints, 250)) << name;
        // Every action is a button the pupil sees, inside the bar, inside the window: at once, or
        // once the bar's strip is scrolled to it.
        auto* strip = qobject_cast<QScrollArea*>(bar->parentWidget()->parentWidget());
        ASSERT_NE(strip, nullptr) << name;
        QStringList hidden;
        for (QAction* action : bar->actions())
        {
            if (action->isSeparator() || !action->isVisible())
                continue;
            QWidget* button = bar->widgetForAction(action);
            if (button)
                strip->ensureWidgetVisible(button, 0, 0);
            const QRect shown =
                QRect(strip->mapTo(Window.get(), QPoint(0, 0)), strip->viewport()->size()).intersected(Window->rect());
            if (!button || !button->isVisible() || !bar->rect().contains(button->geometry())
                || !shown.contains(QRect(button->mapTo(Window.get(), QPoint(0, 0)), button->size())))
                hidden << action->text();
        }
        EXPECT_EQ(hidden.join(QStringLiteral(", ")).toStdString(), "") << name << " at the width " << bar->width();
        // No "»" button: nothing waits in the overflow menu.
        for (QToolButton* button : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            EXPECT_FALSE(button->isVisible()) << name << ": the overflow button is shown";
        EXPECT_GE(bar->iconSize().width(), TFittingToolBar::kSmallestIcon) << name;
    }
    // The run's buttons and "Publikacje" keep their captions, in the big print.
    for (QAction* action : {window->acUruchom, window->acNastepnyKrok, window->acPauza, window->acZatrzymaj,
                            window->acSprawdz, window->acPublic})
    {
        QToolBar* bar = action == window->acPublic ? window->findChild<QToolBar*>(QStringLiteral("tbWidok"))
                                                   : window->findChild<QToolBar*>(QStringLiteral("tbNarzedzia"));
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr) << action->objectName().toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << action->objectName().toStdString();
        EXPECT_GE(button->width(), QFontMetrics(button->font()).horizontalAdvance(button->text()))
            << action->objectName().toStdString();
    }
}

// The welcome panel grows with everything else: its picture, its texts, its tiles and its list.
TEST_F(ProjectorModeTest, TheWelcomePanelGrowsByTheFactor)
{
    auto* welcome = Window->WelcomePanel()->findChild<TWelcomeScreen*>();
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(welcome->isVisible());
    // Dark pixels: the texts (and the outlines of the pictures).
    const auto ink = [](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 80;
        return dark;
    };
    const QSize normalSize = welcome->size();
    const QSize normalPanel = Window->WelcomePanel()->size();
    const QRect normalTile = welcome->Tile(TWelcomeScreen::hvOpenFile)->geometry();
    const QRect normalList = welcome->Examples()->geometry();
    const int normalInk = ink(welcome->grab().toImage());
    const double normalListPoints = welcome->Examples()->font().pointSizeF();

    Window->Projector->SetOn(true);
    Settle();
    const int percent = Window->Projector->Factor();
    EXPECT_EQ(welcome->size(), normalSize * percent / 100);
    EXPECT_EQ(welcome->Tile(TWelcomeScreen::hvOpenFile)->geometry(),
              QRect(normalTile.topLeft() * percent / 100, normalTile.size() * percent / 100));
    EXPECT_EQ(welcome->Examples()->geometry().size(), normalList.size() * percent / 100);
    EXPECT_DOUBLE_EQ(welcome->Examples()->font().pointSizeF(), TProjectorScale::FontPoints(normalListPoints, percent));
    // The panel around it grows as much, so it shows as much of the screen as before.
    EXPECT_EQ(Window->WelcomePanel()->size(),
              QSize(normalPanel.width() * percent / 100, normalPanel.height() * percent / 100));
    // What the pupil sees is bigger: the texts take about the square of the factor more pixels.
    EXPECT_GT(ink(welcome->grab().toImage()), normalInk * percent * percent / 100 / 100 * 3 / 4);

    Window->Projector->SetOn(false);
    Settle();
    EXPECT_EQ(welcome->size(), normalSize);
    EXPECT_EQ(welcome->Tile(TWelcomeScreen::hvOpenFile)->geometry(), normalTile);
}

} // namespace
