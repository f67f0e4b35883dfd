// The core loop by keyboard alone: open an example, run it, step it, set a breakpoint, type in
// the console, turn the drawing, walk the panels and the code windows, without one mouse event.

#include "ide/MainWindowFixture.h"

#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/FocusCycle.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"

#include <QApplication>
#include <QDockWidget>
#include <QRegularExpression>
#include <QTabWidget>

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
    EXPECT_EQ(window->pcCode->currentIndex(), 1);
    QTest::keyClicks(window->edCodeDirect, QStringLiteral("NP 10"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(window->edCodeDirect->text().contains(QStringLiteral("NP 10\r\n?")))
        << window->edCodeDirect->text().toStdString();

    // Ctrl+F6: the drawing, which the arrows turn and + and - zoom.
    Press(Qt::Key_F6, Qt::ControlModifier);
    TTolmoGLWidget* view = window->pnCanvas->GLWidget();
    ASSERT_TRUE(view->hasFocus());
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
    Press(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(view->hasFocus());
    // Round the whole cycle and back to the editor.
    for (int i = 0; i < 20 && !window->edCode->hasFocus(); ++i)
        Press(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_TRUE(window->edCode->hasFocus());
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

} // namespace
