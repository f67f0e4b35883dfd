// The code windows as a pupil meets them in the first minutes: the tool bars on a small screen,
// which window the panels follow, and the navigator's clicks and keys.

#include "ide/IdeTestSupport.h"
#include "ide/MainWindowFixture.h"

#include "ide/code/CodeWindow.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/MainWindow.h"
#include "ide/watch/FrameBreakPoints.h"
#include "ide/watch/WatchPanels.h"
#include "interpreter/TolmoBreakpoints.h"
#include "interpreter/TolmoExecutor.h"
#include "project/TolmoProjects.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace ide_test;

namespace {

class WindowFirstMinutesTest : public TMainWindowFixture
{
protected:
    QMdiSubWindow* Frame(TFormCode* window) { return qobject_cast<QMdiSubWindow*>(window->parentWidget()); }

    QToolBar* Bar(TFormCode* window, const char* name)
    {
        return window->findChild<QToolBar*>(QString::fromLatin1(name));
    }

    static void Settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // The actions of a tool bar that the pupil can reach neither as a shown button nor in the
    // bar's "»" menu.
    static QStringList Unreachable(QToolBar* bar)
    {
        auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        const QList<QAction*> overflow =
            extension && extension->isVisible() && extension->menu() ? extension->menu()->actions() : QList<QAction*>();
        QStringList missing;
        for (QAction* action : bar->actions())
        {
            if (action->isSeparator() || !action->isVisible())
                continue;
            QWidget* button = bar->widgetForAction(action);
            const bool shown = button && button->isVisible() && bar->rect().contains(button->geometry());
            if (!shown && !overflow.contains(action))
            {
                auto* widget = qobject_cast<QToolButton*>(button);
                missing << (action->text().isEmpty() && widget ? widget->text() : action->text());
            }
        }
        return missing;
    }

    // A click on a node of the navigator, where the pupil would click it.
    void ClickNode(TtolmoFile* file)
    {
        QTreeWidget* tree = Window->FileTree();
        QTreeWidgetItem* node = nullptr;
        for (int p = 0; p < tree->topLevelItemCount() && !node; ++p)
            for (int f = 0; f < tree->topLevelItem(p)->childCount(); ++f)
                if (tree->topLevelItem(p)->child(f)->data(0, Qt::UserRole + 1).value<void*>() == file)
                    node = tree->topLevelItem(p)->child(f);
        ASSERT_NE(node, nullptr);
        const QRect rect = tree->visualItemRect(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        Settle();
    }
};

TEST_F(WindowFirstMinutesTest, EveryActionOfANarrowToolBarIsAButtonOrInItsOverflowMenu)
{
    TFormCode* window = OpenProgram(QStringLiteral("wąski.tgo"), "NP 10\r\n");
    ASSERT_NE(window, nullptr);
    QMdiSubWindow* frame = Frame(window);
    // From the window as it opens down to a window narrower than the icons alone.
    for (const int width : {0, 700, 520, 380, 260})
    {
        if (width > 0)
        {
            frame->showNormal();
            frame->resize(width, 560);
        }
        Settle();
        for (const char* name : {"tbWidok", "tbNarzedzia"})
        {
            QToolBar* bar = Bar(window, name);
            ASSERT_NE(bar, nullptr) << name;
            EXPECT_EQ(Unreachable(bar).join(QStringLiteral(", ")).toStdString(), "")
                << name << " at the width " << bar->width();
        }
    }

    // The picture export is reached through "Publikacje", a button with its caption that the
    // bar's strip scrolls to, with no "»" menu.
    QToolBar* view = Bar(window, "tbWidok");
    auto* extension = view->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_FALSE(extension && extension->isVisible());
    auto* strip = qobject_cast<QScrollArea*>(view->parentWidget()->parentWidget());
    ASSERT_NE(strip, nullptr);
    auto* publish = qobject_cast<QToolButton*>(view->widgetForAction(window->acPublic));
    ASSERT_NE(publish, nullptr);
    strip->ensureWidgetVisible(publish, 0, 0);
    EXPECT_TRUE(strip->viewport()->rect().contains(QRect(publish->mapTo(strip->viewport(), QPoint(0, 0)), publish->size())));
    EXPECT_EQ(publish->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    ASSERT_NE(window->acPublic->menu(), nullptr);
    EXPECT_TRUE(window->acPublic->menu()->actions().contains(window->acExpotujGrafike));
}

TEST_F(WindowFirstMinutesTest, OnA1024By768ScreenTheWorkplaceButtonsAreAllInView)
{
    TFormCode* window = OpenProgram(QStringLiteral("mały.tgo"), "NP 10\r\n");
    ASSERT_NE(window, nullptr);
    QToolBar* view = Bar(window, "tbWidok");
    QAction* workplaces[] = {window->acDrawWorkplace, window->acProgramTextOutput, window->acProgramWorkplace};

    // At the fixture's size the captions fit.
    Settle();
    for (QAction* action : workplaces)
    {
        auto* button = qobject_cast<QToolButton*>(view->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << action->text().toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << action->text().toStdString();
    }

    Window->resize(1024, 768);
    Settle();
    ASSERT_LE(Window->width(), 1024);
    for (QAction* action : workplaces)
    {
        QWidget* button = view->widgetForAction(action);
        EXPECT_TRUE(button->isVisible() && view->rect().contains(button->geometry())) << action->text().toStdString();
    }
    EXPECT_EQ(Unreachable(view).join(QStringLiteral(", ")).toStdString(), "");

    // Back to a bigger window, the captions come back.
    Window->resize(1200, 850);
    Settle();
    for (QAction* action : workplaces)
        EXPECT_EQ(qobject_cast<QToolButton*>(view->widgetForAction(action))->toolButtonStyle(),
                  Qt::ToolButtonTextBesideIcon)
            << action->text().toStdString();
}

TEST_F(WindowFirstMinutesTest, ThePanelsTheNavigatorAndSavingFollowTheWindowBroughtToTheFront)
{
    TFormCode* first = OpenProgram(QStringLiteral("pierwszy.tgo"), "NP 10\r\nPW 90\r\n");
    ASSERT_NE(first, nullptr);
    first->AddBreakpoint(2);
    TFormCode* second = OpenProgram(QStringLiteral("drugi.tgo"), "NP 20\r\n");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    ASSERT_EQ(Window->ActiveCodeWindow(), second);
    ASSERT_EQ(Window->SelectedFile(), second->File());

    // The pupil's last click in the first window was on its "Polecenia" tab, not in its editor:
    // bringing it to the front gives its editor no focus.
    first->pcCode->setCurrentIndex(1);
    Window->FileTree()->setFocus();
    Settle();

    // As a click on the first window's title bar does.
    Window->MdiArea()->setActiveSubWindow(Frame(first));
    EXPECT_EQ(Window->ActiveCodeWindow(), first);
    EXPECT_EQ(Window->SelectedFile(), first->File());
    EXPECT_EQ(Window->WatchPanels->FrameBreakPoints->Breakpoints(), first->File()->Breakpoints.get());

    // "Zapisz program" saves the window in front.
    first->edCode->setText(QStringLiteral("NP 30\n"));
    Window->acSaveFile->trigger();
    std::u16string saved;
    std::string error;
    ASSERT_TRUE(first->File()->LoadText(saved, error)) << error;
    EXPECT_TRUE(QString::fromStdU16String(saved).startsWith(QStringLiteral("NP 30")));

    // And back to the second by its frame again.
    Window->MdiArea()->setActiveSubWindow(Frame(second));
    EXPECT_EQ(Window->ActiveCodeWindow(), second);
    EXPECT_EQ(Window->SelectedFile(), second->File());
    EXPECT_EQ(Window->WatchPanels->FrameBreakPoints->Breakpoints(), second->File()->Breakpoints.get());
}

TEST_F(WindowFirstMinutesTest, AClickedFileKeepsItsWindowMaximisedAndF2RenamesIt)
{
    TFormCode* first = OpenProgram(QStringLiteral("jeden.tgo"), "NP 10\r\n");
    TFormCode* second = OpenProgram(QStringLiteral("dwa.tgo"), "NP 20\r\n");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(Frame(second)->isMaximized());

    // The window in front, clicked in the navigator, stays as it is.
    ClickNode(second->File());
    EXPECT_EQ(Window->ActiveCodeWindow(), second);
    EXPECT_TRUE(Frame(second)->isMaximized()) << "a click does not un-maximise the window";

    ClickNode(first->File());
    EXPECT_EQ(Window->ActiveCodeWindow(), first);
    EXPECT_EQ(Window->MdiArea()->activeSubWindow(), Frame(first));
    EXPECT_TRUE(Frame(first)->isMaximized()) << "a click does not un-maximise the window";

    // F2 goes where the keyboard is, as a pupil's key does: it renames the clicked node.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_F2);
    Settle();
    auto* editor = Window->FileTree()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "F2 after a click starts renaming";
    ASSERT_TRUE(editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("trzy.tgo"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(PathIn(QStringLiteral("trzy.tgo"))); }));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("jeden.tgo"))));

    // A click on the other file keeps the state too.
    ClickNode(second->File());
    EXPECT_EQ(Window->ActiveCodeWindow(), second);
    EXPECT_TRUE(Frame(second)->isMaximized());
}

TEST_F(WindowFirstMinutesTest, WithoutPreviewABigDrawingKeepsItsNumbersCurrentToTheEnd)
{
    // A scene that grows past the size the quick speeds preview at every refresh.
    constexpr int strokes = 200000;
    TFormCode* window = OpenProgram(QStringLiteral("duży.tgo"), "POWTÓRZ 200000 [NP 1 PW 1]\r\n");
    ASSERT_NE(window, nullptr);
    window->SetDrawingSpeed(0);
    // How far the drawing was each time the run buttons and the "Info" bar were brought up to date.
    std::vector<int> updatedAt;
    QObject::connect(window, &TFormCode::runStateChanged, window, [&] {
        if (window->File()->Executor->State() == esRunning)
            updatedAt.push_back(window->Turtle().DrawItems.Count());
    });
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }, 120000));
    ASSERT_EQ(window->Turtle().DrawItems.Count(), strokes);
    ASSERT_FALSE(updatedAt.empty());
    // Not only while the scene was small: the pupil saw the numbers move until near the end.
    EXPECT_GE(*std::max_element(updatedAt.begin(), updatedAt.end()), strokes * 8 / 10)
        << updatedAt.size() << " updates";
}

} // namespace
