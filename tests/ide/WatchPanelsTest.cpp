// Watching a run as a pupil does: the call-stack, memory and breakpoint panels, the structure
// diagram with its command view, and the value hint over the program editor.

#include "ide/IdeTestSupport.h"
#include "ide/MainWindowFixture.h"

#include "diagram/DiagramScene.h"
#include "ide/code/CodeWindow.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/MainWindow.h"
#include "ide/watch/FrameBreakPoints.h"
#include "ide/watch/FrameCallStack.h"
#include "ide/watch/FrameCommandView.h"
#include "ide/watch/FrameMemory.h"
#include "ide/watch/FrameProgramTree.h"
#include "ide/watch/TolmoHintObject.h"
#include "ide/watch/WatchPanels.h"
#include "interpreter/TolmoBreakpoints.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoMemoryManager.h"
#include "model/TolmoProgram.h"
#include "project/TolmoProjects.h"
#include "project/TolmoProjectsController.h"

#include <QAction>
#include <QDockWidget>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ide_test;

namespace {

class WatchPanelsTest : public TMainWindowFixture
{
protected:
    TFrameCallStack& CallStackPanel() { return *Window->WatchPanels->FrameCallStack; }
    TFrameMemory& MemoryPanel() { return *Window->WatchPanels->FrameMemory; }
    TFrameBreakPoints& BreakpointsPanel() { return *Window->WatchPanels->FrameBreakPoints; }

    // The call-stack rows as "line | type | parameters | passes", children indented below.
    QStringList CallStackTexts()
    {
        QStringList rows;
        QTreeWidget* tree = CallStackPanel().callstackTree;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
        {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            rows << QStringLiteral("%1 | %2 | %3 | %4")
                        .arg(item->text(TFrameCallStack::cstColNumerLinii), item->text(TFrameCallStack::cstColNazwa),
                             item->text(TFrameCallStack::cstColParametry), item->text(TFrameCallStack::cstColPowtorzenia));
            for (int c = 0; c < item->childCount(); ++c)
                rows << QStringLiteral("  %1 = %2")
                            .arg(item->child(c)->text(TFrameCallStack::cstColNazwa),
                                 item->child(c)->text(TFrameCallStack::cstColParametry));
        }
        return rows;
    }

    static TTolmoExecutorState State(TFormCode* window) { return window->File()->Executor->State(); }
};

const QByteArray SquareInLoop = "OTO BOK :dlugosc :kat\r\n"
                                "  IDŹ :dlugosc\r\n"
                                "  PRAWO :kat\r\n"
                                "JUŻ\r\n"
                                "PRZYPISZ \"licznik 7\r\n"
                                "POWTÓRZ 4 [BOK 30 90]\r\n";

TEST_F(WatchPanelsTest, AProcedureCalledInsideALoopShowsTheProgramTheLoopAndTheProcedureWithItsParameters)
{
    TFormCode* window = OpenProgram(QStringLiteral("petla.tgo"), SquareInLoop);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CallStackPanel().CallStack(), window->File()->CallStack.get());
    window->AddBreakpoint(2);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return State(window) == esPaused; }));

    // First pass: four passes left, the current one included.
    EXPECT_EQ(CallStackTexts(), QStringList({QStringLiteral(" | Program | :licznik = 7 | -"),
                                             QStringLiteral("  :licznik = 7"),
                                             QStringLiteral("6 | Pętla | :licznik = 7 | 4"),
                                             QStringLiteral("  :licznik = 7"),
                                             QStringLiteral("1 | Procedura BOK | :dlugosc = 30; :kat = 90 | -"),
                                             QStringLiteral("  :dlugosc = 30"), QStringLiteral("  :kat = 90")}))
        << CallStackTexts().join(QLatin1Char('\n')).toStdString();

    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return State(window) == esPaused && CallStackTexts().value(2).endsWith(QLatin1String("| 3")); }))
        << CallStackTexts().join(QLatin1Char('\n')).toStdString() << " state " << int(State(window));
    EXPECT_EQ(CallStackTexts().value(2), QStringLiteral("6 | Pętla | :licznik = 7 | 3"));

    // The global variable is in the memory panel; rows alternate in the pale greens.
    ASSERT_EQ(MemoryPanel().memoryTree->topLevelItemCount(), 1);
    EXPECT_EQ(MemoryPanel().memoryTree->topLevelItem(0)->text(TFrameMemory::colName), QStringLiteral(":licznik"));
    EXPECT_EQ(MemoryPanel().memoryTree->topLevelItem(0)->text(TFrameMemory::colValue), QStringLiteral("7"));
    EXPECT_TRUE(CallStackPanel().callstackTree->alternatingRowColors());
    EXPECT_EQ(CallStackPanel().callstackTree->palette().color(QPalette::AlternateBase), QColor(248, 255, 232));
    window->acZatrzymaj->trigger();
}

TEST_F(WatchPanelsTest, ABreakpointNamedInPlaceKeepsItsNameWhenTheListIsRedrawn)
{
    TFormCode* window = OpenProgram(QStringLiteral("nazwy.tgo"), "IDŹ 10\r\nPRAWO 90\r\nIDŹ 10\r\n");
    ASSERT_NE(window, nullptr);
    window->AddBreakpoint(2);
    QTableWidget* grid = BreakpointsPanel().breakpointsTV;
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, TFrameBreakPoints::colLine)->text(), QStringLiteral("Linia numer 2"));

    // The pupil double-clicks the name cell, types and presses Enter.
    Window->dpPunkty->show();
    Window->dpPunkty->raise();
    ASSERT_TRUE(WaitFor([&] { return grid->isVisible(); }));
    Activate();
    const QRect cell = grid->visualItemRect(grid->item(0, TFrameBreakPoints::colName));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (editor = grid->viewport()->findChild<QLineEdit*>()) != nullptr; }));
    editor->setText(QStringLiteral("zakręt"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return window->File()->Breakpoints->Items(0)->Name == "zakr\xEAt"; }));

    // Another breakpoint redraws the list: the name stays.
    window->AddBreakpoint(3);
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, TFrameBreakPoints::colName)->text(), QStringLiteral("zakręt"));
    EXPECT_EQ(grid->item(1, TFrameBreakPoints::colLine)->text(), QStringLiteral("Linia numer 3"));
    EXPECT_EQ(grid->item(1, TFrameBreakPoints::colName)->text(), QString());
}

TEST_F(WatchPanelsTest, ThePanelsFollowTheActiveWindowAndLetGoOfAClosedFile)
{
    TFormCode* first = OpenProgram(QStringLiteral("pierwszy.tgo"), "IDŹ 10\r\nPRAWO 90\r\n");
    first->AddBreakpoint(1);
    TFormCode* second = OpenProgram(QStringLiteral("drugi.tgo"), "IDŹ 20\r\nIDŹ 20\r\nIDŹ 20\r\n");
    second->AddBreakpoint(2);
    second->AddBreakpoint(3);
    ASSERT_NE(first, second);
    EXPECT_EQ(BreakpointsPanel().breakpointsTV->rowCount(), 2);

    // The pupil clicks into the first window's editor.
    auto* firstSub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    Window->MdiArea()->setActiveSubWindow(firstSub);
    first->edCode->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Window->ActiveCodeWindow() == first; }));
    EXPECT_EQ(CallStackPanel().CallStack(), first->File()->CallStack.get());
    EXPECT_EQ(BreakpointsPanel().Breakpoints(), first->File()->Breakpoints.get());
    EXPECT_EQ(MemoryPanel().Memory(), first->File()->Project->Memory.get());
    ASSERT_EQ(BreakpointsPanel().breakpointsTV->rowCount(), 1);
    EXPECT_EQ(BreakpointsPanel().breakpointsTV->item(0, TFrameBreakPoints::colLine)->text(), QStringLiteral("Linia numer 1"));

    // A run of the first file fills the call stack; the second file's panel shows its own.
    first->acNastepnyKrok->trigger();
    ASSERT_TRUE(WaitFor([&] { return CallStackPanel().callstackTree->topLevelItemCount() == 1; }));
    Window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
    second->edCode->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Window->ActiveCodeWindow() == second; }));
    EXPECT_EQ(CallStackPanel().callstackTree->topLevelItemCount(), 0);
    EXPECT_EQ(BreakpointsPanel().breakpointsTV->rowCount(), 2);

    // Closing the active file lets go of its stores before they are freed; the panels follow the
    // window that comes to the front.
    Window->CloseFile(second->File());
    EXPECT_EQ(Window->ActiveCodeWindow(), first);
    EXPECT_EQ(CallStackPanel().CallStack(), first->File()->CallStack.get());
    EXPECT_EQ(BreakpointsPanel().Breakpoints(), first->File()->Breakpoints.get());
    EXPECT_EQ(BreakpointsPanel().breakpointsTV->rowCount(), 1);
    first->acZatrzymaj->trigger();
}

// Closing a project frees its memory and its files' stores: the panels are empty before that.
TEST_F(WatchPanelsTest, ClosingAProjectWithAPausedRunEmptiesThePanelsFirst)
{
    Window->acNewProject->trigger();
    Window->acAddNewFile->trigger();
    TFormCode* window = Window->ActiveCodeWindow();
    ASSERT_NE(window, nullptr);
    window->edCode->setText(QStringLiteral("PRZYPISZ \"a 1\nOTO P :x\n  PRAWO :x\nJUŻ\nP 5\n"));
    window->AddBreakpoint(3);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return State(window) == esPaused; }));
    ASSERT_EQ(CallStackPanel().callstackTree->topLevelItemCount(), 2);
    ASSERT_EQ(MemoryPanel().memoryTree->topLevelItemCount(), 1);
    EXPECT_EQ(BreakpointsPanel().breakpointsTV->rowCount(), 1);

    // The pupil declines to save the project when asked.
    window->File()->Project->Modified = true;
    Window->FileTree()->setCurrentItem(Window->FileTree()->topLevelItem(1));
    ClickInNextDialog(QStringLiteral("Nie zapisuj"));
    Window->acCloseProject->trigger();
    ASSERT_TRUE(WaitFor([&] { return Window->Projects().Projects->Count() == 1; }));
    EXPECT_EQ(CallStackPanel().CallStack(), nullptr);
    EXPECT_EQ(MemoryPanel().Memory(), nullptr);
    EXPECT_EQ(BreakpointsPanel().Breakpoints(), nullptr);
    EXPECT_EQ(CallStackPanel().callstackTree->topLevelItemCount(), 0);
    EXPECT_EQ(MemoryPanel().memoryTree->topLevelItemCount(), 0);
}

// Runs, stops, edits and rebuilds while the call-stack panel and the diagram are shown: no
// panel may read a block of the program that the rebuild freed (the sanitizer build proves it).
TEST_F(WatchPanelsTest, StoppingEditingAndRebuildingNeverShowsAFreedProgram)
{
    TFormCode* window = OpenProgram(QStringLiteral("glebia.tgo"), "OTO G :n\r\n"
                                                                  "  JEŻELI :n > 0 [G :n - 1]\r\n"
                                                                  "  IDŹ :n\r\n"
                                                                  "JUŻ\r\n"
                                                                  "G 20\r\n");
    Window->dpStos->show();
    Window->dpStos->raise();
    window->acProgramWorkplace->trigger();
    window->AddBreakpoint(3);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return State(window) == esPaused; }));
    const int framesAtPause = CallStackPanel().callstackTree->topLevelItemCount();
    EXPECT_GT(framesAtPause, 20);
    EXPECT_NE(window->ProgramTree->CommandViewFrame->Command(), nullptr);

    // A stopped run's frames stay on show.
    window->acZatrzymaj->trigger();
    ASSERT_EQ(State(window), esStopped);
    EXPECT_EQ(CallStackPanel().callstackTree->topLevelItemCount(), framesAtPause);

    // An edit and a rebuild: the old program is freed, nothing shown refers to it.
    window->edCode->setText(QStringLiteral("OTO H :k\r\n  PRAWO :k\r\nJUŻ\r\nH 5\r\nH 6\r\n"));
    window->acSprawdz->trigger();
    // The check leaves the new program paused before its first command.
    ASSERT_EQ(CallStackPanel().callstackTree->topLevelItemCount(), 1);
    EXPECT_EQ(CallStackPanel().callstackTree->topLevelItem(0)->text(TFrameCallStack::cstColNazwa), QStringLiteral("Program"));
    EXPECT_EQ(window->ProgramTree->CommandViewFrame->Command(), window->File()->Executor->CurrentCommand());
    EXPECT_EQ(window->ProgramTree->Diagram().Program(), window->File()->Program.get());
    // Painting everything again reads only what is alive.
    CallStackPanel().callstackTree->viewport()->repaint();
    window->ProgramTree->PaintBox->repaint();

    // And the new program runs and shows its own frames.
    window->AddBreakpoint(2);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return State(window) == esPaused; }));
    EXPECT_EQ(CallStackTexts().value(1), QStringLiteral("1 | Procedura H | :k = 5 | -"))
        << CallStackTexts().join(QLatin1Char('\n')).toStdString();
    window->acZatrzymaj->trigger();
}

// The executor's deepest stack shown at a pause: every frame is there, exactly.
TEST_F(WatchPanelsTest, ADeepRecursionRunWithThePanelShownPausesWithEveryFrameListed)
{
    TFormCode* window = OpenProgram(QStringLiteral("rekurencja.tgo"), "OTO G :n\r\n"
                                                                       "  JEŻELI :n > 0 [G :n - 1]\r\n"
                                                                       "  JEŻELI :n = 0 [\r\n"
                                                                       "    PISZ 'dno'\r\n"
                                                                       "  ]\r\n"
                                                                       "JUŻ\r\n"
                                                                       "G 2046\r\n");
    Window->dpStos->show();
    Window->dpStos->raise();
    window->SetDrawingSpeed(dsFast);
    // The editor follows every line, so the run actions are updated at every step.
    window->acPokazujLinieProgramu->setChecked(true);
    window->AddBreakpoint(4);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return State(window) != esRunning; }, 120000));
    ASSERT_EQ(State(window), esPaused);

    const TTolmoCallStack& stack = *window->File()->CallStack;
    QTreeWidget* tree = CallStackPanel().callstackTree;
    ASSERT_EQ(tree->topLevelItemCount(), stack.Count());
    EXPECT_EQ(stack.Count(), 4095);
    EXPECT_EQ(tree->topLevelItem(0)->text(TFrameCallStack::cstColNazwa), QStringLiteral("Program"));
    EXPECT_EQ(tree->topLevelItem(1)->text(TFrameCallStack::cstColParametry), QStringLiteral(":n = 2046"));
    // The innermost procedure frame is the bottom of the recursion, inside its last branch.
    EXPECT_EQ(tree->topLevelItem(stack.Count() - 2)->text(TFrameCallStack::cstColParametry), QStringLiteral(":n = 0"));
    EXPECT_EQ(tree->topLevelItem(stack.Count() - 1)->text(TFrameCallStack::cstColNumerLinii), QStringLiteral("3"));
    EXPECT_EQ(tree->topLevelItem(stack.Count() - 1)->text(TFrameCallStack::cstColNazwa), QStringLiteral("Warunek (prawda)"));
    window->acZatrzymaj->trigger();
}

TEST_F(WatchPanelsTest, ClickingADiagramLineSelectsItsCommandInTheEditor)
{
    TFormCode* window = OpenProgram(QStringLiteral("klik.tgo"), "IDŹ 10\r\nPRAWO 90\r\nIDŹ 20\r\n");
    window->acProgramWorkplace->trigger();
    window->acSprawdz->trigger();
    TFrameProgramTree& tree = *window->ProgramTree;
    ASSERT_TRUE(WaitFor([&] { return tree.PaintBox->isVisible() && !tree.Diagram().Graph().Boxes.empty(); }));
    const TTreeBlock& box = tree.Diagram().Graph().Boxes.at(0);
    // The main block begins with "Start programu" and ends with "Koniec programu".
    ASSERT_EQ(box.Lines.size(), 5u);
    ASSERT_EQ(box.Lines[2].Text, "PRAWO 90");
    const TDiagramRect line = box.Lines[2].Rect.Moved(box.Rect.Left + tree.Diagram().ScrollOffset().X,
                                                      box.Rect.Top + tree.Diagram().ScrollOffset().Y);
    QTest::mouseClick(tree.PaintBox, Qt::LeftButton, {}, QPoint(line.MidX(), line.MidY()));
    EXPECT_EQ(window->edCode->selectedText(), QStringLiteral("PRAWO"));
    EXPECT_EQ(window->HighlightLine, 2);
    // Two seconds later the selection goes.
    EXPECT_TRUE(WaitFor([&] { return window->HighlightLine == -1; }, 5000));
    EXPECT_TRUE(window->edCode->selectedText().isEmpty());
}

TEST_F(WatchPanelsTest, TheDiagramShowsYellowBoxesAndTheRunningLineInBlue)
{
    TFormCode* window = OpenProgram(QStringLiteral("obraz.tgo"), "IDŹ 10\r\n"
                                                                 "JEŻELI 1 > 0 [PRAWO 90] [LEWO 90]\r\n"
                                                                 "POWTÓRZ 2 [IDŹ 5]\r\n");
    window->acProgramWorkplace->trigger();
    TFrameProgramTree& tree = *window->ProgramTree;
    ASSERT_TRUE(WaitFor([&] { return tree.PaintBox->isVisible(); }));
    // Before any check: the two-line hint in grey, nothing yellow.
    EXPECT_EQ(CountPixels(tree.BackBuffer(), qRgb(255, 255, 93), 10), 0);
    EXPECT_GT(CountPixels(tree.BackBuffer(), qRgb(127, 127, 127), 40), 20);

    window->acNastepnyKrok->trigger();
    ASSERT_TRUE(WaitFor([&] { return tree.Diagram().MarkedBox() == 0; }));
    // Let the smooth scroll settle.
    ASSERT_TRUE(WaitFor([&] { return !tree.Diagram().Animating(); }));
    const QImage picture = tree.BackBuffer();
    picture.save(QDir::tempPath() + QStringLiteral("/tolmo-diagram.png"));
    EXPECT_GT(CountPixels(picture, qRgb(255, 255, 93), 10), 2000);
    // The marked line's text is pure blue, inside its line rectangle.
    const TTreeBlock& box = tree.Diagram().Graph().Boxes.at(0);
    const TDiagramPoint scroll = tree.Diagram().ScrollOffset();
    ASSERT_GE(tree.Diagram().MarkedLine(), 0);
    const TDiagramRect line = box.Lines.at(static_cast<size_t>(tree.Diagram().MarkedLine())).Rect.Moved(box.Rect.Left + scroll.X, box.Rect.Top + scroll.Y);
    const QImage lineImage = picture.copy(QRect(line.Left, line.Top, line.Width(), line.Height()));
    EXPECT_GT(CountPixels(lineImage, qRgb(0, 0, 255), 90), 5);
    EXPECT_EQ(CountPixels(lineImage, qRgb(0, 0, 0), 60), 0);
    // Green "Tak" and red "Nie" arrows leave the decision.
    EXPECT_GT(CountPixels(picture, qRgb(0, 127, 0), 30), 10);
    EXPECT_GT(CountPixels(picture, qRgb(255, 0, 0), 30), 10);
    // The command view shows the running command.
    ASSERT_FALSE(tree.CommandViewFrame->Nodes().empty());
    EXPECT_EQ(tree.CommandViewFrame->Nodes()[0].Text, "Polecenie");
    window->acZatrzymaj->trigger();
    EXPECT_EQ(tree.Diagram().MarkedBox(), -1);
}

TEST_F(WatchPanelsTest, ClickingACommandViewNodeHighlightsItsObject)
{
    TFormCode* window = OpenProgram(QStringLiteral("widok.tgo"), "IDŹ 10 + 5\r\nPRAWO 90\r\n");
    window->acProgramWorkplace->trigger();
    window->acNastepnyKrok->trigger();
    TFrameCommandView& view = *window->ProgramTree->CommandViewFrame;
    ASSERT_TRUE(WaitFor([&] { return view.Chart()->isVisible() && view.Nodes().size() >= 4; }));
    // "Polecenie", the command, "Argumenty", then the argument's expression.
    EXPECT_EQ(view.Nodes()[1].Text, "IDZ");
    EXPECT_EQ(view.Nodes()[3].Text, "+");
    ASSERT_EQ(view.Nodes()[4].Text, "10");
    const TDiagramRect node = view.Layout().Nodes.at(4).Rect;
    QTest::mouseClick(view.Chart(), Qt::LeftButton, {}, QPoint(node.MidX(), node.MidY()));
    EXPECT_EQ(window->edCode->selectedText(), QStringLiteral("10"));
    window->acZatrzymaj->trigger();
}

TEST_F(WatchPanelsTest, RestingTheMouseOnAVariableWhilePausedShowsItsValue)
{
    TFormCode* window = OpenProgram(QStringLiteral("podpowiedz.tgo"), SquareInLoop);
    window->AddBreakpoint(3);
    const QString text = window->edCode->text();
    const int variable = static_cast<int>(text.indexOf(QStringLiteral(":kat"), text.indexOf(QStringLiteral("PRAWO"))));
    const int parameter = static_cast<int>(text.indexOf(QStringLiteral(":dlugosc")));

    // Before a run nothing is shown.
    emit window->edCode->hoverPosition(variable + 1, QPoint(200, 200));
    EXPECT_FALSE(window->ValueHint->isVisible());

    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return State(window) == esPaused; }));
    emit window->edCode->hoverPosition(variable + 1, QPoint(200, 200));
    ASSERT_TRUE(window->ValueHint->isVisible());
    EXPECT_EQ(window->ValueHint->HintText(), QStringLiteral("Zmienna :kat = 90"));
    EXPECT_EQ(window->ValueHint->geometry().topLeft(), QPoint(200, 206));
    // As tall as its text in the hint's font (whichever face the desktop gives for it) with the
    // picture's margins, and never lower than the picture's least height.
    const TQtTextMeasure measure(QStringLiteral("Tahoma"));
    const int textHeight = std::max(QFontMetrics(measure.Font({TValueHint::Font.Points, false})).height(),
                                    QFontMetrics(measure.Font({TValueHint::Font.Points, true})).height());
    EXPECT_EQ(window->ValueHint->height(), std::max(24, THintPicture::TextTop + textHeight + 3) - 2);
    // Moving within the same variable paints nothing again.
    const int painted = window->ValueHint->PaintCount;
    emit window->edCode->hoverPosition(variable + 2, QPoint(205, 200));
    EXPECT_EQ(window->ValueHint->PaintCount, painted);

    emit window->edCode->hoverPosition(parameter + 2, QPoint(100, 50));
    EXPECT_EQ(window->ValueHint->HintText(), QStringLiteral("Parametr :dlugosc = 30"));
    emit window->edCode->hoverLeft();
    EXPECT_FALSE(window->ValueHint->isVisible());

    // After the run has stopped the hint no longer changes.
    window->acZatrzymaj->trigger();
    emit window->edCode->hoverPosition(variable + 1, QPoint(200, 200));
    EXPECT_FALSE(window->ValueHint->isVisible());
}

} // namespace
