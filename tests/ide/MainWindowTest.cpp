// The environment as a pupil uses it: the main window, its menus and panels, opening, running,
// stepping and saving programs, projects in the navigator.

#include "ide/IdeTestSupport.h"
#include "ide/MainWindowFixture.h"

#include "ide/code/CodeWindow.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/Balloon.h"
#include "ide/main/MainWindow.h"
#include "ide/main/SingleInstance.h"
#include "ide/output/TextOutputPanel.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"
#include "interpreter/TolmoBreakpoints.h"
#include "project/TolmoProjectsController.h"

#include <QAction>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ide_test;

namespace {

// Adds nothing to TMainWindowFixture: each test starts with a shown, activated main window and an
// empty temporary folder, and teardown clears every file's Modified flag so closing the window
// asks nothing.
class MainWindowTest : public TMainWindowFixture
{
};

// Flattens the file navigator to two levels: each top-level node's text, then its children's texts
// indented by two spaces. Deeper nodes are not visited. For example, the root holding one opened
// file gives {"Otwarte pliki", "  kwadrat.tgo"}, so one list comparison checks both the names and
// their nesting.
QStringList TreeLabels(QTreeWidget* tree)
{
    QStringList labels;
    for (int p = 0; p < tree->topLevelItemCount(); ++p)
    {
        labels << tree->topLevelItem(p)->text(0);
        for (int f = 0; f < tree->topLevelItem(p)->childCount(); ++f)
            labels << QStringLiteral("  ") + tree->topLevelItem(p)->child(f)->text(0);
    }
    return labels;
}

} // namespace

TEST_F(MainWindowTest, StartsWithItsMenusPanelsAndTheWelcomePanel)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Tolmo 3D LOGO"));
    QStringList menus;
    // Menu texts carry '&' before the mnemonic letter, so it is removed before comparing; "&Plik"
    // becomes "Plik".
    for (QAction* action : Window->menuBar()->actions())
        menus << action->text().remove(QLatin1Char('&'));
    EXPECT_EQ(menus, (QStringList{QStringLiteral("Plik"), QStringLiteral("Edycja"), QStringLiteral("Widok"),
                                  QStringLiteral("Pomoc")}));
    // Relies on menu order: the last menu on the bar must hold the about action.
    EXPECT_TRUE(Window->menuBar()->actions().back()->menu()->actions().contains(Window->acOprogramie));

    EXPECT_EQ(Window->dpPliki->windowTitle(), QStringLiteral("Nawigator plików"));
    EXPECT_EQ(Window->dpStos->windowTitle(), QStringLiteral("Stos wywołań"));
    EXPECT_EQ(Window->dpPamiec->windowTitle(), QStringLiteral("Pamięć i zmienne"));
    EXPECT_EQ(Window->dpPunkty->windowTitle(), QStringLiteral("Punkty przerwania i analizy"));
    EXPECT_EQ(Window->dpMaterialy->windowTitle(), QStringLiteral("Materiały"));
    // Default dock visibility: the call stack panel starts shown and dpPomocnik starts hidden.
    EXPECT_TRUE(Window->dpStos->isVisible());
    EXPECT_FALSE(Window->dpPomocnik->isVisible());

    EXPECT_TRUE(Window->WelcomePanel()->isVisible());
    // With nothing open, the navigator holds only its root node for loose files.
    EXPECT_EQ(TreeLabels(Window->FileTree()), QStringList{QStringLiteral("Otwarte pliki")});
}

TEST_F(MainWindowTest, ClosingAPanelUnchecksItsMenuItemAndTheItemShowsItAgain)
{
    ASSERT_TRUE(Window->acWidokPunktyPrzerwania->isChecked());
    Window->dpPunkty->close();
    // The action's check state follows the dock's visibility change, which arrives through the
    // event loop, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return !Window->acWidokPunktyPrzerwania->isChecked(); }));
    Window->acWidokPunktyPrzerwania->trigger();
    EXPECT_TRUE(WaitFor([&] { return Window->dpPunkty->isVisible(); }));
    EXPECT_TRUE(Window->acWidokPunktyPrzerwania->isChecked());

    // The default layout brings back what the pupil closed.
    Window->dpMaterialy->close();
    // Resetting the layout must also re-show a dock the pupil closed, not only restore tool bars.
    Window->acResetToolbars->trigger();
    EXPECT_TRUE(WaitFor([&] { return Window->dpMaterialy->isVisible(); }));
}

TEST_F(MainWindowTest, OpeningAProgramShowsItsTextAndNameAndHidesTheWelcomePanel)
{
    TFormCode* window = OpenProgram(QStringLiteral("kwadrat.tgo"), "POWTÓRZ 4 [IDŹ 50 PRAWO 90]\r\n");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Caption(), QStringLiteral("kwadrat.tgo"));
    // The file was written with CRLF endings but the editor holds plain "\n": line ends are
    // converted on load.
    EXPECT_EQ(window->edCode->text(), QStringLiteral("POWTÓRZ 4 [IDŹ 50 PRAWO 90]\n"));
    EXPECT_FALSE(window->File()->Modified);
    EXPECT_FALSE(Window->WelcomePanel()->isVisible());
    EXPECT_EQ(TreeLabels(Window->FileTree()),
              (QStringList{QStringLiteral("Otwarte pliki"), QStringLiteral("  kwadrat.tgo")}))
        << "a file just opened has no unsaved edits";

    // Closing the last loose file brings the welcome panel back.
    Window->SelectFileNode(window->File());
    // The file's node is selected first, so the close action has that file to work on.
    Window->acCloseFile->trigger();
    // The sub-window goes away through the event loop, so its disappearance is waited for before
    // the welcome panel is checked.
    EXPECT_TRUE(WaitFor([&] { return Window->MdiArea()->subWindowList().isEmpty(); }));
    EXPECT_TRUE(Window->WelcomePanel()->isVisible());
}

TEST_F(MainWindowTest, F5DrawsTheProgramInTheView)
{
    TFormCode* window = OpenProgram(QStringLiteral("linia.tgo"), "KOLOR czerwony\r\nIDŹ 100\r\n");
    ASSERT_NE(window, nullptr);
    window->edCode->setFocus();
    // F5 is sent to the editor; the fixture made the main window active, without which the
    // shortcut would not fire.
    QTest::keyClick(window->edCode, Qt::Key_F5);
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }));
    // Only IDŹ 100 leaves a draw item; the colour command adds none, so one item is expected.
    EXPECT_EQ(window->Turtle().DrawItems.Count(), 1);
    TTolmoGLWidget* gl = window->pnCanvas->GLWidget();
    ASSERT_TRUE(gl->isValid()) << "no OpenGL context";
    // Forces a frame before grabbing, so the framebuffer shows the finished drawing.
    gl->RedrawNow();
    const QImage frame = gl->grabFramebuffer();
    // Requires at least 21 pixels of pure red, enough to tell a drawn line from a stray pixel.
    EXPECT_GT(CountPixels(frame, qRgb(255, 0, 0)), 20) << "the red line is not on the screen";
}

TEST_F(MainWindowTest, CheckShowsItsBalloonAndLeavesTheFirstLineCurrent)
{
    TFormCode* window = OpenProgram(QStringLiteral("dobry.tgo"), "IDŹ 10\r\nPRAWO 90\r\n");
    ASSERT_NE(window, nullptr);
    window->acSprawdz->trigger();
    TTolmoBalloon* balloon = window->edCode->findChild<TTolmoBalloon*>();
    if (!balloon)
        balloon = qApp->findChild<TTolmoBalloon*>();
    QList<TTolmoBalloon*> balloons;
    // Collects every visible balloon among the top-level widgets; the last one found is the one
    // checked.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<TTolmoBalloon*>(top); b && b->isVisible())
            balloons << b;
    ASSERT_FALSE(balloons.isEmpty());
    EXPECT_EQ(balloons.back()->Title(), QStringLiteral("Sprawdzono"));
    EXPECT_EQ(balloons.back()->Text(), QStringLiteral("Program ma poprawną składnię."));
    EXPECT_EQ(window->File()->Executor->State(), esPaused);
    EXPECT_EQ(window->CurrentLineMark, 1);
    // Nothing has run yet: the tool bar does not show the program as paused.
    EXPECT_EQ(window->acNastepnyKrok->text(), QStringLiteral("Krok po kroku"));
}

TEST_F(MainWindowTest, ASyntaxErrorIsARedLineOnRunAndABalloonOnCheck)
{
    TFormCode* window = OpenProgram(QStringLiteral("zly.tgo"), "IDŹ 10\r\nPOWTÓRZ 4 [IDŹ 10\r\n");
    ASSERT_NE(window, nullptr);
    window->acUruchom->trigger();
    // No wait is needed: a syntax error stops the run at once inside the trigger and sets
    // ErrorLine.
    EXPECT_EQ(window->File()->Executor->State(), esStopped);
    EXPECT_GT(window->ErrorLine, 0);
    window->acSprawdz->trigger();
    bool errorBalloon = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<TTolmoBalloon*>(top); b && b->isVisible() && b->Title() == QStringLiteral("Błąd"))
            errorBalloon = !b->Text().isEmpty();
    EXPECT_TRUE(errorBalloon);
}

TEST_F(MainWindowTest, ABreakpointSetInTheGutterPausesTheRunAndAnEditStopsIt)
{
    TFormCode* window = OpenProgram(QStringLiteral("przerwa.tgo"), "IDŹ 10\r\nPRAWO 90\r\nIDŹ 10\r\nLEWO 90\r\n");
    ASSERT_NE(window, nullptr);
    // Adding the breakpoint through the window must also store it in the file's breakpoint list,
    // checked as a count of 1.
    window->AddBreakpoint(3);
    EXPECT_TRUE(window->HasBreakpoint(3));
    EXPECT_EQ(window->File()->Breakpoints->Count(), 1);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return window->File()->Executor->State() == esPaused; }));
    // The executor's own line and the window's mark must agree on the breakpoint's line.
    EXPECT_EQ(window->File()->Executor->CurrentLine(), 3);
    EXPECT_EQ(window->CurrentLineMark, 3);
    // While paused, run (to resume) and stop are enabled, and pause is disabled.
    EXPECT_TRUE(window->acUruchom->isEnabled());
    EXPECT_TRUE(window->acZatrzymaj->isEnabled());
    EXPECT_FALSE(window->acPauza->isEnabled());

    // Typing stops the run and clears the marks.
    window->edCode->setCursorPosition(0, 0);
    window->edCode->setFocus();
    QTest::keyClicks(window->edCode, QStringLiteral(";"));
    EXPECT_EQ(window->File()->Executor->State(), esStopped);
    EXPECT_EQ(window->CurrentLineMark, -1);
    EXPECT_TRUE(window->File()->Modified);
    EXPECT_TRUE(window->HasBreakpoint(3));
}

TEST_F(MainWindowTest, StepByStepStartsTheProgramAndRunsOneCommandAtATime)
{
    TFormCode* window = OpenProgram(QStringLiteral("kroki.tgo"), "IDŹ 10\r\nPRAWO 90\r\nIDŹ 10\r\n");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->acNastepnyKrok->text(), QStringLiteral("Krok po kroku"));
    // The speed is set to 0 first, so the next assertion shows that starting a step changes it to
    // 2.
    window->SetDrawingSpeed(0);
    window->acNastepnyKrok->trigger();
    EXPECT_EQ(window->DrawingSpeed(), 2) << "a step switches to the normal drawing speed";
    EXPECT_EQ(window->File()->Executor->State(), esPaused);
    EXPECT_EQ(window->acNastepnyKrok->text(), QStringLiteral("Następny krok"));
    // Only "greater" is asserted after two more steps: the exact line reached depends on how steps
    // map to lines.
    const int first = window->CurrentLineMark;
    window->acNastepnyKrok->trigger();
    window->acNastepnyKrok->trigger();
    EXPECT_GT(window->CurrentLineMark, first);
    // Stopping must undo everything the first step changed: executor state, button text and mark.
    window->acZatrzymaj->trigger();
    EXPECT_EQ(window->File()->Executor->State(), esStopped);
    EXPECT_EQ(window->acNastepnyKrok->text(), QStringLiteral("Krok po kroku"));
    EXPECT_EQ(window->CurrentLineMark, -1);
}

TEST_F(MainWindowTest, TurtleCommandsWhileTheTextIsShownCountOnTheGraphicButton)
{
    TFormCode* window = OpenProgram(QStringLiteral("licz.tgo"), "POKAŻ.TEKST\r\nIDŹ 10\r\nIDŹ 10\r\nIDŹ 10\r\nPISZ 5\r\n");
    ASSERT_NE(window, nullptr);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }));
    // POKAŻ.TEKST switches the window to workplace 1; the three IDŹ commands run meanwhile are
    // counted in the graphic button's text as "(3)".
    EXPECT_EQ(window->Workplace(), 1);
    EXPECT_EQ(window->acDrawWorkplace->text(), QStringLiteral("Okno graficzne(3)"));
    EXPECT_TRUE(window->TextOutput->toPlainText().contains(QStringLiteral("5")));
    // Switching back to the graphic workplace drops the count from the button text.
    window->acDrawWorkplace->trigger();
    EXPECT_EQ(window->acDrawWorkplace->text(), QStringLiteral("Okno graficzne"));
}

TEST_F(MainWindowTest, ANewProgramIsSavedAsAndThenWithCtrlS)
{
    Window->acNewFile->trigger();
    Activate();
    TFormCode* window = Window->ActiveCodeWindow();
    ASSERT_NE(window, nullptr);
    // A new untitled program is named plik1.tgo.
    EXPECT_EQ(window->Caption(), QStringLiteral("plik1.tgo"));
    window->edCode->setFocus();
    QTest::keyClicks(window->edCode, QStringLiteral("NP 10"));
    EXPECT_TRUE(window->File()->Modified);

    const QString path = PathIn(QStringLiteral("mój.tgo"));
    // NextSavePath gives the untitled save its path, so no file dialog has to be answered.
    Window->NextSavePath = path;
    Window->acSaveFile->trigger(); // untitled: asks for a name
    EXPECT_FALSE(window->File()->Modified);
    EXPECT_EQ(window->Caption(), QStringLiteral("mój.tgo"));
    const QByteArray written = ReadFileBytes(path);
    // A new program is written as UTF-16 with its mark.
    ASSERT_GE(written.size(), 2);
    // The bytes FF FE at the start are the UTF-16 little-endian byte order mark.
    EXPECT_EQ(static_cast<unsigned char>(written[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(written[1]), 0xFE);
    EXPECT_EQ(Window->ShortInfoText(), QStringLiteral("Zapisano plik"));

    QTest::keyClicks(window->edCode, QStringLiteral(" PRAWO 90"));
    // Once the file has a path, Ctrl+S saves without asking; the changed bytes on disk show that
    // it wrote again.
    QTest::keyClick(window->edCode, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->File()->Modified);
    EXPECT_NE(ReadFileBytes(path), written);
}

TEST_F(MainWindowTest, ClosingAModifiedProgramAsksFirst)
{
    TFormCode* window = OpenProgram(QStringLiteral("pytanie.tgo"), "IDŹ 10\r\n");
    ASSERT_NE(window, nullptr);
    window->edCode->setFocus();
    QTest::keyClicks(window->edCode, QStringLiteral("x"));
    Window->SelectFileNode(window->File());

    QString question;
    // The click is registered before the close, because the question is a dialog that blocks
    // inside the trigger; the dialog's text is caught into question.
    ClickInNextDialog(QStringLiteral("&Anuluj"), &question);
    Window->acCloseFile->trigger();
    EXPECT_TRUE(question.contains(QStringLiteral("Plik pytanie.tgo ma niezapisane zmiany. Czy zapisać je przed zamknięciem?")));
    // Answering "&Anuluj" must leave the window open with its edits.
    EXPECT_EQ(Window->MdiArea()->subWindowList().size(), 1) << "the edits were thrown away without asking";

    // Answering "&Nie zapisuj" closes the window, dropping the edits.
    ClickInNextDialog(QStringLiteral("&Nie zapisuj"));
    Window->acCloseFile->trigger();
    EXPECT_TRUE(WaitFor([&] { return Window->MdiArea()->subWindowList().isEmpty(); }));
}

TEST_F(MainWindowTest, ANewProjectWithANewFileIsSavedIntoItsFolder)
{
    Window->acNewProject->trigger();
    // Index 1 is the new project, after the root for loose files; the trailing '*' marks it
    // unsaved.
    EXPECT_EQ(TreeLabels(Window->FileTree()).value(1), QStringLiteral("projekt1.tproj*"));
    Window->acAddNewFile->trigger();
    TFormCode* window = Window->ActiveCodeWindow();
    ASSERT_NE(window, nullptr);
    // A file inside a project is captioned "project: file".
    EXPECT_EQ(window->Caption(), QStringLiteral("projekt1.tproj: plik1.tgo"));
    QTest::keyClicks(window->edCode, QStringLiteral("NP 10"));
    EXPECT_TRUE(TreeLabels(Window->FileTree()).contains(QStringLiteral("  plik1.tgo*")));

    // The project node is selected for saving.
    Window->FileTree()->setCurrentItem(Window->FileTree()->topLevelItem(1));
    const QString projectPath = PathIn(QStringLiteral("lekcja.tproj"));
    Window->NextSavePath = projectPath;
    Window->acSaveProject->trigger();
    // The project's program is written beside the project file, in the same folder.
    EXPECT_TRUE(QFile::exists(PathIn(QStringLiteral("plik1.tgo")))) << "the program belongs in the project's folder";
    // The project file is compared byte for byte: CRLF line ends, a Files section with Count=1 and
    // the program's name relative to the project folder.
    EXPECT_EQ(ReadFileBytes(projectPath),
              QByteArray("[Project]\r\nIDE=1.0\r\nName=\r\n\r\n[Options]\r\n=\r\n\r\n[Files]\r\nCount=1\r\n"
                         "File1=plik1.tgo\r\n\r\n"));
    // The file's caption follows the project's new name.
    EXPECT_EQ(window->Caption(), QStringLiteral("lekcja.tproj: plik1.tgo"));
}

TEST_F(MainWindowTest, AProjectOpenedTwiceIsRefusedAndAnUnreadableOneAddsNothing)
{
    const QString path = PathIn(QStringLiteral("p.tproj"));
    ASSERT_TRUE(WriteUtf8File(path, "[Project]\r\nIDE=1.0\r\nName=\r\n\r\n[Files]\r\nCount=1\r\nFile1=a.tgo\r\n"));
    Window->NextOpenPath = path;
    Window->acOpenProject->trigger();
    // The project's file is listed under it even though a.tgo was never written to disk.
    EXPECT_EQ(TreeLabels(Window->FileTree()),
              (QStringList{QStringLiteral("Otwarte pliki"), QStringLiteral("p.tproj"), QStringLiteral("  a.tgo")}));

    QString message;
    // The "&Ok" click and message capture are set up before the second open, whose refusal is
    // shown in a blocking dialog.
    ClickInNextDialog(QStringLiteral("&Ok"), &message);
    Window->NextOpenPath = path;
    Window->acOpenProject->trigger();
    EXPECT_TRUE(message.contains(QStringLiteral("Nie można otworzyć wiele razy tego samego projektu!")));

    ClickInNextDialog(QStringLiteral("&Ok"), &message);
    Window->NextOpenPath = PathIn(QStringLiteral("folder.tproj"));
    // A directory named like a project makes the open fail when reading it, giving the "cannot
    // open" message.
    QDir(Folder.path()).mkdir(QStringLiteral("folder.tproj"));
    Window->acOpenProject->trigger();
    EXPECT_TRUE(message.contains(QStringLiteral("Nie można otworzyć projektu folder.tproj"))) << message.toStdString();
    // After both failures the navigator still has its three labels: nothing was added.
    EXPECT_EQ(TreeLabels(Window->FileTree()).size(), 3);
}

TEST(SingleInstance, ASecondStartHandsItsFileToTheFirst)
{
    TSingleInstance first;
    // The first instance must start listening before a second start can find it.
    ASSERT_TRUE(first.Listen());
    QSignalSpy requests(&first, &TSingleInstance::activationRequested);
    bool handed = false;
    // The second start blocks while it waits for an answer, so it runs beside the event loop.
    QTimer::singleShot(0, [&] { handed = TSingleInstance::HandOver(QStringLiteral("/tmp/kwadrat.tgo"), 500); });
    // Waits up to 5000 ms, then up to 3000 ms more through the spy, for exactly one request.
    EXPECT_TRUE(WaitFor([&] { return requests.count() == 1; }, 5000) || requests.wait(3000));
    ASSERT_EQ(requests.count(), 1);
    // The signal's first argument is the path the second start handed over.
    EXPECT_EQ(requests.front().front().toString(), QStringLiteral("/tmp/kwadrat.tgo"));
    EXPECT_TRUE(handed) << "a delivered request ends the second start";
}

TEST_F(MainWindowTest, AFileNamedOnTheCommandLineOpensInAWindowNamedAfterIt)
{
    const QString path = PathIn(QStringLiteral("kwadrat.tgo"));
    ASSERT_TRUE(WriteUtf8File(path, "POWTÓRZ 4 [IDŹ 50 PRAWO 90]\r\n"));
    Window->OpenByName(path);
    TFormCode* window = Window->ActiveCodeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Caption(), QStringLiteral("kwadrat.tgo"));
    // The code window lives in an MDI sub-window whose title must also carry the file name.
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("kwadrat.tgo"));

    // Names that are neither programs nor projects open nothing.
    Window->OpenByName(PathIn(QStringLiteral("obraz.png")));
    // A .png name is neither a program nor a project, so the sub-window count stays 1.
    EXPECT_EQ(Window->MdiArea()->subWindowList().size(), 1);
}

TEST_F(MainWindowTest, TheWindowsCloseButtonAsksForAModifiedFileAndClosesIt)
{
    TFormCode* window = OpenProgram(QStringLiteral("zamknij.tgo"), "IDŹ 10\r\n");
    ASSERT_NE(window, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);

    // Unmodified: closes without asking.
    sub->close();
    EXPECT_TRUE(WaitFor([&] { return Window->MdiArea()->subWindowList().isEmpty(); }));
    EXPECT_TRUE(Window->WelcomePanel()->isVisible());

    window = OpenProgram(QStringLiteral("zamknij2.tgo"), "IDŹ 10\r\n");
    window->edCode->setFocus();
    QTest::keyClicks(window->edCode, QStringLiteral("x"));
    sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QString question;
    ClickInNextDialog(QStringLiteral("&Anuluj"), &question);
    sub->close();
    EXPECT_TRUE(question.contains(QStringLiteral("Plik zamknij2.tgo ma niezapisane zmiany.")));
    // Gives a deferred close time to happen before the count is taken, so a cancelled close is
    // really seen as cancelled.
    QTest::qWait(50);
    EXPECT_EQ(Window->MdiArea()->subWindowList().size(), 1);
}

TEST_F(MainWindowTest, RenamingAFileNodeMovesTheFileOnDisk)
{
    TFormCode* window = OpenProgram(QStringLiteral("stara.tgo"), "IDŹ 10\r\n");
    ASSERT_NE(window, nullptr);
    Window->SelectFileNode(window->File());
    QTreeWidgetItem* item = Window->FileTree()->currentItem();
    ASSERT_NE(item, nullptr);
    // Editing the node's text is all it takes: the rename on disk follows from the item change.
    item->setText(0, QStringLiteral("nowa.tgo"));
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(PathIn(QStringLiteral("nowa.tgo"))); }));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("stara.tgo"))));
    // The caption updates through the event loop, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return window->Caption() == QStringLiteral("nowa.tgo"); }));
}

TEST_F(MainWindowTest, ViewButtonsChangeTheViewAndTheProgramsViewCommandsMoveTheButtons)
{
    TFormCode* window = OpenProgram(QStringLiteral("widok.tgo"), "POKAŻ.OŚ\r\nEKRAN.STEREO3D\r\nKAMERA.PRAWO 30\r\n");
    ASSERT_NE(window, nullptr);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }));
    // Each view command in the program moves its button: POKAŻ.OŚ checks axes, EKRAN.STEREO3D
    // checks 3D rendering, KAMERA.PRAWO 30 sets the camera's Y angle to 30.
    EXPECT_TRUE(window->btnOs->isChecked());
    EXPECT_TRUE(window->btnRender3d->isChecked());
    EXPECT_EQ(window->View().CameraAngleY, 30);

    window->acTryb2d->trigger();
    EXPECT_TRUE(window->View().Mode2D);
    // The reset returns the angle to 0 and the zoom to -40.0 but leaves 2D mode on.
    window->acZerujObrotyPrzesuniecie->trigger();
    EXPECT_EQ(window->View().CameraAngleY, 0);
    EXPECT_DOUBLE_EQ(window->View().Zoom, -40.0);
    EXPECT_TRUE(window->View().Mode2D) << "the reset leaves the mode alone";
    // Clicking the axes button works in reverse and turns the axes off in the view.
    window->btnOs->click();
    EXPECT_FALSE(window->View().Axes);
}

TEST_F(MainWindowTest, AQuickDrawingSpeedRunsALongProgramToItsEndWhileTheWindowAnswers)
{
    // Each of the 20000 repetitions draws one NP 1 stroke, so 20000 draw items are expected at the
    // end.
    TFormCode* window = OpenProgram(QStringLiteral("dlugi.tgo"), "POWTÓRZ 20000 [NP 1 PW 1]\r\n");
    ASSERT_NE(window, nullptr);
    window->SetDrawingSpeed(0);
    int beats = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++beats; });
    // A 5 ms timer counts ticks during the run; any tick shows the event loop was not held for the
    // whole run.
    heartbeat.start(5);
    window->acUruchom->trigger();
    // A long timeout of 60000 ms, as the program is long even at the quickest speed.
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }, 60000));
    EXPECT_EQ(window->Turtle().DrawItems.Count(), 20000);
    // The event loop kept running during the run; no timing is asserted, only that it ran.
    EXPECT_GT(beats, 0);
}

TEST_F(MainWindowTest, CtrlClickOnAStrokeHighlightsTheLineThatDrewIt)
{
    TFormCode* window = OpenProgram(QStringLiteral("klik.tgo"), "; dwie linie\r\nIDŹ 100\r\nPRAWO 90\r\nIDŹ 100\r\n");
    ASSERT_NE(window, nullptr);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }));
    TTolmoGLWidget* gl = window->pnCanvas->GLWidget();
    gl->RedrawNow();
    // The framebuffer may be in device pixels; scaling it to the widget size puts its pixels at
    // the coordinates the mouse click uses.
    const QImage frame = gl->grabFramebuffer().scaled(gl->size());

    // A pixel of the first stroke, which goes up from the centre of the view.
    const QPoint centre(gl->width() / 2, gl->height() / 2);
    QPoint up(-1, -1);
    // Looks 30 pixels above the centre, across 9 columns, for a pixel darker than gray 160, which
    // is taken as part of the stroke.
    for (int dx = -4; dx <= 4 && up.x() < 0; ++dx)
        if (qGray(frame.pixel(centre + QPoint(dx, -30))) < 160)
            up = centre + QPoint(dx, -30);
    ASSERT_TRUE(frame.rect().contains(up));

    // Only a click with Ctrl held picks a stroke; it highlights and selects the line that drew it.
    QTest::mouseClick(gl, Qt::LeftButton, Qt::ControlModifier, up);
    EXPECT_EQ(window->HighlightLine, 2);
    EXPECT_EQ(window->edCode->selectedText(), QStringLiteral("IDŹ 100"));
    // The highlight is removed by itself; up to 5000 ms are allowed for it to go.
    EXPECT_TRUE(WaitFor([&] { return window->HighlightLine == -1; }, 5000)) << "the highlight goes after two seconds";

    // A click on empty space finds nothing; a plain click does not pick at all.
    QTest::mouseClick(gl, Qt::LeftButton, Qt::ControlModifier, QPoint(5, gl->height() - 5));
    EXPECT_EQ(window->HighlightLine, -1);
}

// A plain test without the fixture: it builds and closes its own windows to see the saved layout
// across starts.
TEST(MainWindowLayout, ThePupilsLayoutIsKeptAndADamagedOneIsIgnored)
{
    const QString path = TTolmo3DMainForm::UserLayoutPath();
    // Starting without a saved layout makes the first window use the default.
    QFile::remove(path);
    {
        TTolmo3DMainForm window;
        window.show();
        window.dpMaterialy->close();
        // Closing the window asks a question, answered with "&Tak" so the close goes ahead.
        ClickInNextDialog(QStringLiteral("&Tak"));
        EXPECT_TRUE(window.close());
    }
    // The layout is written when the window closes.
    ASSERT_TRUE(QFile::exists(path));
    {
        TTolmo3DMainForm window;
        window.show();
        // The second window reads the saved layout, so the panel closed before stays closed.
        EXPECT_FALSE(window.dpMaterialy->isVisible()) << "the closed panel stays closed at the next start";
        window.acResetToolbars->trigger();
        EXPECT_TRUE(WaitFor([&] { return window.dpMaterialy->isVisible(); }));
    }
    // A layout file whose state cannot be restored must be ignored, giving the default layout with
    // its panels shown.
    ASSERT_TRUE(WriteUtf8File(path, "[Okna]\nstan=@ByteArray(nonsense)\n"));
    TTolmo3DMainForm window;
    window.show();
    EXPECT_TRUE(window.dpMaterialy->isVisible());
    EXPECT_TRUE(window.dpPliki->isVisible());
    // The layout file is removed at the end so later windows start with the default layout.
    QFile::remove(path);
}
