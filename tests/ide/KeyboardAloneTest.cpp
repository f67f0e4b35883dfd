// The core loop by keyboard alone: open an example, run it, step it, set a breakpoint, type in
// the console, turn the drawing, walk the panels and the code windows, without one mouse event.

#include "ide/MainWindowFixture.h"

#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/FocusCycle.h"
#include "ide/main/FocusRing.h"
#include "ide/main/WelcomeScreen.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"

#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

using namespace ide_test;

namespace {

// Counts the mouse's presses and releases anywhere in the application.
class TMouseWatch : public QObject
{
public:
    TMouseWatch() { qApp->installEventFilter(this); }
    int Clicks = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        Clicks += type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                  || type == QEvent::MouseButtonDblClick;
        return QObject::eventFilter(watched, event);
    }
};

class KeyboardAloneTest : public TMainWindowFixture
{
protected:
    static void Settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // A key as the pupil presses it: to the widget that has the focus.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : Window.get(), Qt::Key(key), modifiers);
        Settle();
    }

    // Opens a program by Ctrl+O, the dialog answering with path.
    TFormCode* OpenByKeys(const QString& path)
    {
        Window->NextOpenPath = path;
        Press(Qt::Key_O, Qt::ControlModifier);
        Activate();
        Settle();
        return Window->ActiveCodeWindow();
    }

    static bool Inside(const QWidget* place)
    {
        const QWidget* focused = QApplication::focusWidget();
        return focused && (focused == place || place->isAncestorOf(focused));
    }

    // The part that has the keys shows a frame around it, in the highlight colour, on the screen.
    void ExpectFramed(const char* part)
    {
        auto* ring = Window->findChild<TFocusRing*>(QStringLiteral("FocusRing"));
        ASSERT_NE(ring, nullptr);
        Settle();
        const QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(ring->isVisible()) << part;
        ASSERT_NE(ring->Place(), nullptr) << part;
        EXPECT_TRUE(Inside(ring->Place())) << part;
        const QRect place(ring->Place()->mapTo(Window.get(), QPoint(0, 0)), ring->Place()->size());
        EXPECT_EQ(ring->geometry(), place) << part;
        EXPECT_GE(ring->FrameWidth(), 3);
        const QImage screen = Window->grab().toImage();
        const QColor frame = ring->palette().color(QPalette::Highlight);
        for (const QPoint at : {place.topLeft() + QPoint(1, place.height() / 2), place.topRight() + QPoint(-1, place.height() / 2),
                                place.topLeft() + QPoint(place.width() / 2, 1)})
            EXPECT_EQ(screen.pixelColor(at * screen.devicePixelRatio()).rgb(), frame.rgb())
                << part << " at " << at.x() << "," << at.y() << " focus in " << (focused ? focused->metaObject()->className() : "-");
    }
};

TEST_F(KeyboardAloneTest, TheCoreLoopNeedsNoMouse)
{
    TMouseWatch mouse;
    const QString example = TTolmo3DMainForm::ProgramFolder() + QStringLiteral("/Przykłady/Kwadraty i wielokąty/Kwadrat.tgo");
    ASSERT_TRUE(QFileInfo::exists(example)) << example.toStdString();
    TFormCode* window = OpenByKeys(example);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return window->edCode->hasFocus(); })) << "the editor takes the keys at once";

    // Run to the end.
    Press(Qt::Key_F5);
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }));
    EXPECT_GT(window->Turtle().DrawItems.Count(), 0);

    // One step shows its line; Ctrl+F2 ends the run.
    Press(Qt::Key_F6);
    ASSERT_TRUE(WaitFor([&] { return window->CurrentLineMark > 0; }));
    EXPECT_FALSE(RunEnded(window));
    Press(Qt::Key_F2, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }));

    // A breakpoint on the first line of commands, and a run that stops there.
    const QStringList lines = window->edCode->text().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    int commandLine = 1;
    while (commandLine <= lines.size()
           && (lines[commandLine - 1].trimmed().isEmpty() || lines[commandLine - 1].trimmed().startsWith(QLatin1Char(';'))))
        ++commandLine;
    ASSERT_LE(commandLine, lines.size());
    Press(Qt::Key_Home, Qt::ControlModifier);
    for (int line = 1; line < commandLine; ++line)
        Press(Qt::Key_Down);
    Press(Qt::Key_F9);
    EXPECT_TRUE(window->HasBreakpoint(commandLine));
    Press(Qt::Key_F5);
    ASSERT_TRUE(WaitFor([&] { return window->CurrentLineMark == commandLine; }));
    Press(Qt::Key_F2, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }));

    // Ctrl+F6: the console, where a typed line runs.
    Press(Qt::Key_F6, Qt::ControlModifier);
    ASSERT_TRUE(window->edCodeDirect->hasFocus());
    ExpectFramed("console");
    EXPECT_EQ(window->pcCode->currentIndex(), 1);
    QTest::keyClicks(window->edCodeDirect, QStringLiteral("NP 10"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(window->edCodeDirect->text().contains(QStringLiteral("NP 10\r\n?")))
        << window->edCodeDirect->text().toStdString();

    // Ctrl+F6: the drawing, which the arrows turn and + and - zoom.
    Press(Qt::Key_F6, Qt::ControlModifier);
    TTolmoGLWidget* view = window->pnCanvas->GLWidget();
    ASSERT_TRUE(view->hasFocus());
    ExpectFramed("drawing");
    const int angleY = window->View().CameraAngleY;
    const int angleX = window->View().CameraAngleX;
    Press(Qt::Key_Right);
    EXPECT_GT(window->View().CameraAngleY, angleY);
    Press(Qt::Key_Up);
    EXPECT_LT(window->View().CameraAngleX, angleX);
    const double zoom = window->View().Zoom;
    Press(Qt::Key_Plus);
    EXPECT_GT(window->View().Zoom, zoom);
    Press(Qt::Key_Minus);
    Press(Qt::Key_Minus);
    EXPECT_LT(window->View().Zoom, zoom);
    Press(Qt::Key_Home);
    EXPECT_EQ(window->View().CameraAngleY, 0);

    // Ctrl+F6: a docked panel; Ctrl+Shift+F6 back to the drawing.
    Press(Qt::Key_F6, Qt::ControlModifier);
    const QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    bool inDock = false;
    for (const QWidget* up = focused; up; up = up->parentWidget())
        inDock = inDock || qobject_cast<const QDockWidget*>(up) != nullptr;
    EXPECT_TRUE(inDock) << focused->metaObject()->className();
    ExpectFramed("panel");
    Press(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(view->hasFocus());
    ExpectFramed("drawing again");
    // Round the whole cycle and back to the editor; every part on the way shows its frame.
    for (int i = 0; i < 20 && !window->edCode->hasFocus(); ++i)
    {
        Press(Qt::Key_F6, Qt::ControlModifier);
        ExpectFramed(QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "-");
    }
    EXPECT_TRUE(window->edCode->hasFocus());
    // A click elsewhere moves the keys, and the frame goes with them.
    Window->FileTree()->setFocus();
    Settle();
    EXPECT_FALSE(Window->findChild<TFocusRing*>(QStringLiteral("FocusRing"))->isVisible());
    window->edCode->setFocus();
    EXPECT_EQ(window->pcCode->currentIndex(), 0);

    // Ctrl+Tab: between the code windows.
    TFormCode* second = OpenProgram(QStringLiteral("drugi.tgo"), "NP 20\r\n");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, window);
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Window->ActiveCodeWindow(), window);
    Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Window->ActiveCodeWindow(), second);

    EXPECT_EQ(mouse.Clicks, 0);
}

// The welcome panel by keys: Tab reaches its tiles, which show a frame, and Enter or Space opens them.
TEST_F(KeyboardAloneTest, TheWelcomeTilesTakeTheFocusAndOpenByEnterOrSpace)
{
    auto* welcome = Window->WelcomePanel()->findChild<TWelcomeScreen*>();
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(welcome->isVisible());
    QWidget* newTile = welcome->Tile(TWelcomeScreen::hvNewFile);
    QWidget* openTile = welcome->Tile(TWelcomeScreen::hvOpenFile);
    ASSERT_TRUE(newTile && openTile);
    // The frame's colour on the tile's left edge, where the picture has none.
    const QPoint edge = newTile->geometry().topLeft() + QPoint(1, newTile->height() / 2);
    const QColor frame(0, 128, 255);
    const auto pixel = [&](QPoint at) { return welcome->grab().toImage().pixelColor(at); };
    EXPECT_NE(pixel(edge), frame);

    Window->FileTree()->setFocus();
    for (int i = 0; i < 20 && !newTile->hasFocus(); ++i)
        Press(Qt::Key_Tab);
    ASSERT_TRUE(newTile->hasFocus()) << "Tab never reaches the tile";
    EXPECT_EQ(pixel(edge), frame);
    Press(Qt::Key_Tab);
    EXPECT_TRUE(openTile->hasFocus()) << "the tiles follow each other";
    EXPECT_NE(pixel(edge), frame);
    EXPECT_EQ(pixel(openTile->geometry().topLeft() + QPoint(1, openTile->height() / 2)), frame);

    // Space on "open": the open dialog, answered with a program.
    const QString path = PathIn(QStringLiteral("klawisze.tgo"));
    ASSERT_TRUE(WriteUtf8File(path, "NP 10\r\n"));
    Window->NextOpenPath = path;
    Press(Qt::Key_Space);
    Activate();
    ASSERT_NE(Window->ActiveCodeWindow(), nullptr);
    EXPECT_EQ(QFileInfo(QString::fromStdString(Window->ActiveCodeWindow()->File()->FileName)).fileName(),
              QStringLiteral("klawisze.tgo"));
    EXPECT_FALSE(welcome->isVisible());

    // Closed again: the welcome is back, and Enter on "new" makes a new program.
    Window->CloseFile(Window->ActiveCodeWindow()->File());
    Settle();
    ASSERT_TRUE(welcome->isVisible());
    newTile->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);
    Activate();
    ASSERT_NE(Window->ActiveCodeWindow(), nullptr);
    EXPECT_TRUE(Window->ActiveCodeWindow()->File()->Untitled);
}

} // namespace
