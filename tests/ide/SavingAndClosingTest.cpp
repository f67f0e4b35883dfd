// Saving and closing as a pupil meets them: the question before unsaved edits go, quitting,
// closing projects, examples in folders that cannot be written, names without an extension,
// renaming the files of a project and the "*" of unsaved edits in the navigator.

#include "ide/IdeTestSupport.h"
#include "ide/MainWindowFixture.h"

#include "ide/code/CodeWindow.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/Dialogs.h"
#include "ide/main/MainWindow.h"
#include "project/ProjectFile.h"
#include "project/TolmoProjectsController.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace ide_test;

namespace {

// One question as it was shown.
struct TShownDialog
{
    QString Title;
    QString Text;
    QStringList Buttons;
};

// Answers every modal dialog that opens while it lives, with the given buttons in turn; a dialog
// without the wanted button, or one more than expected, is rejected (and recorded), so a wrong
// test fails instead of hanging.
class TDialogAnswers
{
public:
    // Starts polling every 10 ms. A poll runs only while an event loop runs, which happens inside
    // a dialog's modal loop or inside WaitFor and qWait. So answers come only while the code under
    // test is waiting.
    explicit TDialogAnswers(QStringList buttons) : FButtons(std::move(buttons))
    {
        // FTimer is a member, so it stops and is destroyed together with this object. No poll can
        // run on a destroyed object after the scope that created it ends.
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start(10);
    }

    // Holds one entry per dialog acted on, in the order they appeared. Its current size is the
    // index of the answer to give next.
    std::vector<TShownDialog> Shown;

private:
    // Handles only a visible QDialog that is the active modal widget. Anything else is left alone
    // until a later tick.
    void Poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        TShownDialog shown;
        shown.Title = dialog->windowTitle();
        // Concatenates the text of every non-empty label with no separator, so a question with one
        // label yields exactly that label's text, and tests compare the whole of it.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                shown.Text += label->text();
        QAbstractButton* target = nullptr;
        // Picks the answer by position. With {Discard, Cancel}, the first dialog gets Discard and
        // the second gets Cancel. A third dialog is past the end, so value() returns a default
        // QString, which no button with a text matches, and the dialog is rejected.
        const QString wanted = FButtons.value(static_cast<int>(Shown.size()));
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        {
            shown.Buttons << button->text();
            // The comparison is exact and includes the '&' mnemonic, which is why the button
            // constants below carry it.
            if (button->text() == wanted)
                target = button;
        }
        // The dialog is recorded before it is answered. A rejected, unexpected dialog is therefore
        // still counted, and size assertions catch it.
        Shown.push_back(shown);
        if (target)
            target->click();
        else
            dialog->reject();
    }

    QStringList FButtons;
    QTimer FTimer;
};

// These are the button texts exactly as the question shows them, with their mnemonic ampersands,
// because Poll matches on the full text.
const QString Save = QStringLiteral("&Zapisz");
const QString Discard = QStringLiteral("&Nie zapisuj");
const QString Cancel = QStringLiteral("&Anuluj");

// Builds the complete text of the unsaved-edits question for a file name. Tests compare it against
// the concatenated label text that Poll records.
QString UnsavedQuestion(const QString& name)
{
    return QStringLiteral("Plik %1 ma niezapisane zmiany. Czy zapisać je przed zamknięciem?").arg(name);
}

class SavingAndClosingTest : public TMainWindowFixture
{
protected:
    // Activates the main window and puts focus in the editor before sending keys, so the
    // keystrokes land in the code editor.
    void Type(TFormCode* window, const QString& text)
    {
        Activate();
        window->edCode->setFocus();
        QTest::keyClicks(window->edCode, text);
    }

    // "Nowy program" with a text typed into it.
    TFormCode* NewProgram(const QString& text)
    {
        // If the action leaves no active code window, nothing is typed and null is returned.
        // Callers assert on that.
        Window->acNewFile->trigger();
        TFormCode* window = Window->ActiveCodeWindow();
        if (window)
            Type(window, text);
        return window;
    }

    // Searches only two levels: top-level project nodes matched by their UserRole data, and their
    // direct children matched by UserRole + 1. It returns the first match, or null when none is
    // found.
    QTreeWidgetItem* NodeOf(const void* data) const
    {
        QTreeWidget* tree = Window->FileTree();
        for (int p = 0; p < tree->topLevelItemCount(); ++p)
        {
            QTreeWidgetItem* project = tree->topLevelItem(p);
            if (project->data(0, Qt::UserRole).value<void*>() == data)
                return project;
            for (int f = 0; f < project->childCount(); ++f)
                if (project->child(f)->data(0, Qt::UserRole + 1).value<void*>() == data)
                    return project->child(f);
        }
        return nullptr;
    }

    QString LabelOf(const void* data) const
    {
        QTreeWidgetItem* node = NodeOf(data);
        // Returns placeholder text instead of dereferencing null, so a failed label comparison
        // prints a readable value rather than crashing.
        return node ? node->text(0) : QStringLiteral("(brak węzła)");
    }

    // Clicks a node of the navigator as the pupil does.
    void ClickNode(QTreeWidgetItem* node)
    {
        QTreeWidget* tree = Window->FileTree();
        tree->scrollToItem(node);
        // The click lands in viewport coordinates at the centre of the item's visual rectangle.
        // The scroll beforehand keeps that rectangle inside the viewport.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(node).center());
    }

    // Writes a project of programs (name, text) in the test folder and opens it.
    TtolmoProject* OpenProjectWith(const QString& name, const std::vector<std::pair<QString, QByteArray>>& programs)
    {
        // Builds the project text with CRLF line ends. The [Files] section gets a Count line
        // followed by entries numbered from 1. For example, two programs give "Count=2",
        // "File1=a.tgo" and "File2=b.tgo".
        QByteArray tproj = "[Project]\r\nIDE=1.0\r\nName=\r\n\r\n[Options]\r\n=\r\n\r\n[Files]\r\nCount=";
        tproj += QByteArray::number(static_cast<int>(programs.size())) + "\r\n";
        int i = 0;
        for (const auto& [file, text] : programs)
        {
            // These are EXPECT rather than ASSERT checks because gtest's ASSERT macros can only be
            // used in functions returning void, and this one returns a project.
            EXPECT_TRUE(WriteUtf8File(PathIn(file), text));
            tproj += "File" + QByteArray::number(++i) + "=" + file.toUtf8() + "\r\n";
        }
        tproj += "\r\n";
        EXPECT_TRUE(WriteUtf8File(PathIn(name), tproj));
        // Sets the path the open action is to use before triggering it.
        Window->NextOpenPath = PathIn(name);
        Window->acOpenProject->trigger();
        // Looks the project up by its full path. The result is null when opening failed, and
        // callers assert on that.
        return Window->Projects().FindByFileName(PathIn(name).toStdString());
    }

    // Compares widget pointers only and never dereferences the window, so it can still be called
    // after the window has been destroyed.
    bool Closed(TFormCode* window) const
    {
        for (QMdiSubWindow* sub : Window->MdiArea()->subWindowList())
            if (sub->widget() == window)
                return false;
        return true;
    }
};

} // namespace

// ---- The question -----------------------------------------------------------------------------

TEST(SaveQuestion, EnterSavesAndEscapeOrTheCloseButtonCancels)
{
    // Return is expected to answer Save and Escape to answer Cancel. Each key is sent 50 ms after
    // the question opens, once AskSaveChanges has entered its modal loop.
    const std::pair<Qt::Key, TSaveAnswer> cases[] = {{Qt::Key_Return, TSaveAnswer::Save},
                                                     {Qt::Key_Escape, TSaveAnswer::Cancel}};
    for (const auto& [key, expected] : cases)
    {
        // The structured binding is copied into a named capture because a lambda cannot capture a
        // structured binding directly in C++17.
        QTimer::singleShot(50, [key = key] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key);
        });
        EXPECT_EQ(AskSaveChanges(UnsavedQuestion(QStringLiteral("a.tgo"))), expected);
    }
    // Closing the dialog window itself, as its title-bar button does, must count as Cancel.
    QTimer::singleShot(50, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    EXPECT_EQ(AskSaveChanges(UnsavedQuestion(QStringLiteral("a.tgo"))), TSaveAnswer::Cancel);
}

// ---- Closing a file: Zamknij program and the window's close button --------------------------

TEST_F(SavingAndClosingTest, ClosingAModifiedProgramOffersToSaveItFirst)
{
    // Each case pairs an answer with the expected outcome. Cancel keeps the window and leaves the
    // file untouched, Discard closes without writing, and Save closes and writes. The cases run
    // once through the action and once through the window's own close button, so six times in all.
    const struct
    {
        QString Button;
        bool ClosedAfter;
        bool SavedAfter;
    } cases[] = {{Cancel, false, false}, {Discard, true, false}, {Save, true, true}};
    for (const bool closeButton : {false, true})
        for (const auto& c : cases)
        {
            // The trace names the button and, for the second pass, the window-button variant, so a
            // failure tells which of the six runs broke.
            SCOPED_TRACE((c.Button + (closeButton ? QStringLiteral(" (przycisk okna)") : QString())).toStdString());
            TFormCode* window = OpenProgram(QStringLiteral("pytanie.tgo"), "NP 10\r\n");
            ASSERT_NE(window, nullptr);
            Type(window, QStringLiteral("PW 90 "));
            // Selects this file's node before the close action is triggered, so the action applies
            // to this file.
            Window->SelectFileNode(window->File());
            {
                // The answerer lives only in this block, so polling stops before the checks that
                // follow.
                TDialogAnswers answers({c.Button});
                if (closeButton)
                    qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
                else
                    Window->acCloseFile->trigger();
                // When the window is expected to stay, the wait is cut to 100 ms and its result
                // ignored. The wait serves only to let the question appear and be answered.
                WaitFor([&] { return Closed(window); }, c.ClosedAfter ? 5000 : 100);
                ASSERT_EQ(answers.Shown.size(), 1u);
                EXPECT_EQ(answers.Shown[0].Title, QStringLiteral("Pytanie"));
                EXPECT_EQ(answers.Shown[0].Text, UnsavedQuestion(QStringLiteral("pytanie.tgo")));
                EXPECT_EQ(answers.Shown[0].Buttons, (QStringList{Save, Discard, Cancel}));
            }
            EXPECT_EQ(Closed(window), c.ClosedAfter);
            EXPECT_EQ(ReadFileBytes(PathIn(QStringLiteral("pytanie.tgo"))).contains("PW 90"), c.SavedAfter);
            // Cleanup for a run that left the window open. Clearing Modified lets CloseFile close
            // it without asking, so the next run starts with no code windows.
            if (!Closed(window))
            {
                EXPECT_TRUE(window->File()->Modified);
                window->File()->Modified = false;
                Window->CloseFile(window->File());
            }
        }
    // Without edits, nothing is asked.
    TFormCode* window = OpenProgram(QStringLiteral("czysty.tgo"), "NP 10\r\n");
    // With an empty answer list, any dialog would be rejected and recorded. An empty Shown
    // therefore proves that nothing was asked.
    TDialogAnswers answers({});
    Window->SelectFileNode(window->File());
    Window->acCloseFile->trigger();
    EXPECT_TRUE(WaitFor([&] { return Closed(window); }));
    EXPECT_TRUE(answers.Shown.empty());
}

TEST_F(SavingAndClosingTest, ANewProgramAsksForANameAndStaysWhenThatIsCancelled)
{
    TFormCode* window = NewProgram(QStringLiteral("NP 50"));
    ASSERT_NE(window, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());

    {
        TDialogAnswers answers({Save});
        Window->NextSavePath = QString::fromUtf8(""); // the pupil cancels the save dialog
        // Makes sure the set path is a non-null QString, which distinguishes it from the null
        // QString assigned when a path is cleared.
        ASSERT_FALSE(Window->NextSavePath.isNull());
        sub->close();
        // The wait runs the event loop long enough for the question to be answered with Save and
        // the cancelled save to return.
        QTest::qWait(100);
        EXPECT_EQ(answers.Shown.size(), 1u);
    }
    ASSERT_FALSE(Closed(window)) << "the edits went although they were not saved";
    EXPECT_TRUE(window->File()->Modified);

    TDialogAnswers answers({Save});
    Window->NextSavePath = PathIn(QStringLiteral("nowy.tgo"));
    sub->close();
    EXPECT_TRUE(WaitFor([&] { return Closed(window); }));
    EXPECT_EQ(answers.Shown.size(), 1u);
    // The question names the program by its default name plik1.tgo, even though it is about to be
    // saved as nowy.tgo.
    EXPECT_EQ(answers.Shown.front().Text, UnsavedQuestion(QStringLiteral("plik1.tgo")));
    // More than two bytes on disk shows that the typed text was written, not an empty file.
    EXPECT_TRUE(ReadFileBytes(PathIn(QStringLiteral("nowy.tgo"))).size() > 2);
}

// ---- Quitting -------------------------------------------------------------------------------

TEST_F(SavingAndClosingTest, QuittingAsksForEachModifiedFileThenAboutEndingTheWork)
{
    TFormCode* first = OpenProgram(QStringLiteral("pierwszy.tgo"), "NP 1\r\n");
    TFormCode* untouched = OpenProgram(QStringLiteral("czysty.tgo"), "NP 2\r\n");
    TFormCode* second = OpenProgram(QStringLiteral("drugi.tgo"), "NP 3\r\n");
    ASSERT_TRUE(first && untouched && second);
    Type(first, QStringLiteral("PW 1 "));
    Type(second, QStringLiteral("PW 2 "));

    {
        // Cancelled at the second file: nothing ends, and ending the work is not asked.
        TDialogAnswers answers({Discard, Cancel});
        // Trace for the first round: pierwszy.tgo gets Discard, czysty.tgo is asked nothing
        // because it is unmodified, and drugi.tgo gets Cancel. That makes two questions, and the
        // window stays visible.
        Window->acClose->trigger();
        QTest::qWait(50);
        ASSERT_EQ(answers.Shown.size(), 2u);
        EXPECT_EQ(answers.Shown[0].Text, UnsavedQuestion(QStringLiteral("pierwszy.tgo")));
        EXPECT_EQ(answers.Shown[1].Text, UnsavedQuestion(QStringLiteral("drugi.tgo")));
        EXPECT_TRUE(Window->isVisible());
    }
    {
        // Second round: Save for pierwszy.tgo, Discard for drugi.tgo, then "&Tak" to the question
        // about ending the work. That makes three dialogs, after which the window is hidden.
        TDialogAnswers answers({Save, Discard, QStringLiteral("&Tak")});
        Window->acClose->trigger();
        QTest::qWait(50);
        ASSERT_EQ(answers.Shown.size(), 3u);
        EXPECT_EQ(answers.Shown[2].Text, QStringLiteral("Czy chcesz zakończyć pracę z programem?"));
        EXPECT_FALSE(Window->isVisible());
    }
    EXPECT_TRUE(ReadFileBytes(PathIn(QStringLiteral("pierwszy.tgo"))).contains("PW 1"));
    // drugi.tgo was discarded in both rounds, so its typed text never reached the disk.
    EXPECT_FALSE(ReadFileBytes(PathIn(QStringLiteral("drugi.tgo"))).contains("PW 2"));
}

// ---- Projects -------------------------------------------------------------------------------

TEST_F(SavingAndClosingTest, ClosingAProjectWhileItsProgramRunsAsksOnceAndCanBeCancelled)
{
    // Cancel must leave the project open with its program stopped. Discard must close the project.
    for (const QString& button : {Cancel, Discard})
    {
        SCOPED_TRACE(button.toStdString());
        TtolmoProject* project = OpenProjectWith(QStringLiteral("lekcja.tproj"),
                                                 {{QStringLiteral("wolny.tgo"), "POWTÓRZ 1000 [NP 1 PW 10]\r\n"}});
        ASSERT_NE(project, nullptr);
        TFormCode* window = Window->OpenCodeWindow(project->Files->Items(0));
        ASSERT_NE(window, nullptr);
        // Typing a space marks the file as modified, so closing the project has something to ask
        // about.
        Type(window, QStringLiteral(" "));
        window->SetDrawingSpeed(4); // each step waits while the window keeps answering
        TDialogAnswers answers({button});
        // Chosen while a step of the program is on the stack.
        bool chosen = false;
        QTimer choose;
        // Polls every 5 ms until the program is executing. The `chosen` flag ensures the project
        // close is triggered once only, even if further ticks queue up.
        QObject::connect(&choose, &QTimer::timeout, [&] {
            // Once chosen the window may be gone: it is not asked again.
            if (chosen || !window->IsBusy())
                return;
            chosen = true;
            choose.stop();
            // Selects the project node so the close-project action applies to this project.
            Window->FileTree()->setCurrentItem(NodeOf(project));
            Window->acCloseProject->trigger();
        });
        choose.start(5);
        window->acUruchom->trigger();
        ASSERT_TRUE(WaitFor([&] { return chosen; }, 5000));
        // Only Discard closes the project. For Cancel, the shorter 300 ms wait just gives the
        // question time to be answered.
        const bool closes = button == Discard;
        WaitFor([&] { return !Window->Projects().FindByFileName(PathIn(QStringLiteral("lekcja.tproj")).toStdString()); },
                closes ? 5000 : 300);
        // The extra wait lets a second question appear, if one would, so that the check that
        // exactly one was asked can catch it.
        QTest::qWait(100);
        ASSERT_EQ(answers.Shown.size(), 1u);
        EXPECT_EQ(answers.Shown[0].Text,
                  QStringLiteral("Projekt lub jeden z jego plików został zmodyfikowany, czy chcesz zapisać zmiany?"));
        EXPECT_EQ(answers.Shown[0].Buttons, (QStringList{Save, Discard, Cancel}));
        const bool open = Window->Projects().FindByFileName(PathIn(QStringLiteral("lekcja.tproj")).toStdString());
        EXPECT_EQ(open, !closes);
        if (open)
        {
            EXPECT_FALSE(Closed(window));
            // A cancelled close still leaves the program stopped, not running.
            EXPECT_EQ(window->File()->Executor->State(), esStopped);
            // Clears both modified flags so the cleanup close asks nothing and the next pass
            // starts from a fresh project.
            project->Modified = false;
            window->File()->Modified = false;
            Window->FileTree()->setCurrentItem(NodeOf(project));
            Window->acCloseProject->trigger();
        }
        // One project is the count seen when no project file is open, as in the damaged-project
        // case. Each pass ends there.
        ASSERT_TRUE(WaitFor([&] { return Window->Projects().Projects->Count() == 1; }));
    }
}

TEST_F(SavingAndClosingTest, SaveProjectWithAProgramOfTheProjectSelectedSavesThatProject)
{
    TtolmoProject* project = OpenProjectWith(QStringLiteral("dom.tproj"), {{QStringLiteral("okno.tgo"), "NP 1\r\n"}});
    ASSERT_NE(project, nullptr);
    TtolmoFile* file = project->Files->Items(0);
    TFormCode* window = Window->OpenCodeWindow(file);
    ASSERT_NE(window, nullptr);
    Type(window, QStringLiteral("PW 45 "));
    // Selects the program's node, not the project's. Saving the project must then still resolve to
    // the project that owns the file.
    Window->SelectFileNode(file);

    TDialogAnswers answers({});
    Window->acSaveProject->trigger();
    // An empty list means saving the project raised no dialog.
    EXPECT_TRUE(answers.Shown.empty()) << answers.Shown.front().Text.toStdString();
    EXPECT_EQ(Window->ShortInfoText(), QStringLiteral("Zapisano projekt"));
    EXPECT_TRUE(ReadFileBytes(PathIn(QStringLiteral("okno.tgo"))).contains("PW 45"));
    EXPECT_FALSE(file->Modified);
}

TEST_F(SavingAndClosingTest, RenamingAProgramOfAProjectKeepsTheProjectOnTheDiskUpToDate)
{
    TtolmoProject* project = OpenProjectWith(QStringLiteral("lekcja.tproj"),
                                             {{QStringLiteral("a.tgo"), "NP 1\r\n"}, {QStringLiteral("b.tgo"), "NP 2\r\n"}});
    ASSERT_NE(project, nullptr);
    TtolmoFile* file = project->Files->Items(1);
    // Setting the label text directly feeds the rename handler the bare name. The handler is
    // expected to append ".tgo", rename the file on disk and rewrite the project.
    NodeOf(file)->setText(0, QStringLiteral("ogród")); // as the label editor leaves it
    EXPECT_TRUE(WaitFor([&] { return LabelOf(file) == QStringLiteral("ogród.tgo"); }));
    EXPECT_TRUE(QFile::exists(PathIn(QStringLiteral("ogród.tgo"))));
    const QByteArray tproj = ReadFileBytes(PathIn(QStringLiteral("lekcja.tproj")));
    // The project file's bytes go through DecodeProjectBytes before being searched. The second
    // entry must now be the new name, while the first stays unchanged.
    EXPECT_TRUE(QString::fromStdString(DecodeProjectBytes(tproj.toStdString())).contains(QStringLiteral("File1=a.tgo\r\nFile2=ogród.tgo\r\n")));
    // No star on the project label means the rename already wrote the project to disk.
    EXPECT_EQ(LabelOf(project), QStringLiteral("lekcja.tproj")) << "nothing is left to save";

    // Closing asks nothing; opened again, the renamed program is there with its text.
    {
        TDialogAnswers answers({});
        Window->FileTree()->setCurrentItem(NodeOf(project));
        Window->acCloseProject->trigger();
        EXPECT_TRUE(answers.Shown.empty());
    }
    // Waits until the project is really closed before reopening it from disk. This proves the
    // rewritten list, not the in-memory one, is what comes back.
    ASSERT_TRUE(WaitFor([&] { return Window->Projects().Projects->Count() == 1; }));
    Window->NextOpenPath = PathIn(QStringLiteral("lekcja.tproj"));
    Window->acOpenProject->trigger();
    project = Window->Projects().FindByFileName(PathIn(QStringLiteral("lekcja.tproj")).toStdString());
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->Files->Count(), 2);
    EXPECT_EQ(LabelOf(project->Files->Items(1)), QStringLiteral("ogród.tgo"));
    // A single click on the program's node opens its code window. The window must show the renamed
    // file's original text.
    ClickNode(NodeOf(project->Files->Items(1)));
    ASSERT_TRUE(WaitFor([&] { return project->Files->Items(1)->CodeWindow != nullptr; }));
    EXPECT_TRUE(Window->ActiveCodeWindow()->edCode->text().contains(QStringLiteral("NP 2")));
}

TEST_F(SavingAndClosingTest, AProgramMissingFromItsProjectIsShownAsMissingAndNotOpenedEmpty)
{
    TtolmoProject* project = OpenProjectWith(QStringLiteral("lekcja.tproj"),
                                             {{QStringLiteral("jest.tgo"), "NP 1\r\n"}, {QStringLiteral("zniknal.tgo"), "NP 2\r\n"}});
    ASSERT_NE(project, nullptr);
    // The file is removed only after the project has been opened. RefreshTree then re-examines the
    // disk and marks the missing entry with a tooltip and an italic font.
    QFile::remove(PathIn(QStringLiteral("zniknal.tgo")));
    Window->RefreshTree();
    QTreeWidgetItem* gone = NodeOf(project->Files->Items(1));
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->toolTip(0), QStringLiteral("Tego pliku nie ma na dysku."));
    EXPECT_TRUE(gone->font(0).italic());
    EXPECT_FALSE(NodeOf(project->Files->Items(0))->font(0).italic());

    {
        // Clicking the missing program must show one message and open no window. Afterwards the
        // MDI area stays empty.
        TDialogAnswers answers({QStringLiteral("&Ok")});
        ClickNode(gone);
        QTest::qWait(100);
        ASSERT_EQ(answers.Shown.size(), 1u);
        EXPECT_EQ(answers.Shown[0].Text,
                  QStringLiteral("Nie ma na dysku pliku zniknal.tgo. Ktoś mógł go usunąć, przenieść albo zmienić mu nazwę."));
    }
    EXPECT_EQ(project->Files->Items(1)->CodeWindow, nullptr) << "an empty program would replace the lost one";
    EXPECT_TRUE(Window->MdiArea()->subWindowList().isEmpty());

    // The program that still exists opens normally from the same project.
    ClickNode(NodeOf(project->Files->Items(0)));
    EXPECT_TRUE(WaitFor([&] { return project->Files->Items(0)->CodeWindow != nullptr; }));
}

// ---- Projects in the navigator ----------------------------------------------------------------

TEST_F(SavingAndClosingTest, AProjectRenamedOntoAnotherAsksFirstAndARefusalChangesNothing)
{
    // inny.tproj is written as a second project that is not open. Its bytes and those of
    // lekcja.tproj are kept so both can be compared after the rename attempts.
    TtolmoProject* project = OpenProjectWith(QStringLiteral("lekcja.tproj"), {{QStringLiteral("a.tgo"), "NP 1\r\n"}});
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(WriteUtf8File(PathIn(QStringLiteral("inny.tproj")),
                              "[Project]\r\nName=inny\r\n[Files]\r\nCount=1\r\nFile1=b.tgo\r\n"));
    const QByteArray others = ReadFileBytes(PathIn(QStringLiteral("inny.tproj")));
    const QByteArray mine = ReadFileBytes(PathIn(QStringLiteral("lekcja.tproj")));
    const QString question = QStringLiteral("Na dysku znajduje się już plik inny.tproj czy chcesz go nadpisać?");
    {
        TDialogAnswers answers({QStringLiteral("&Nie")});
        // Answering "&Nie" to the overwrite question makes the handler restore the old label. Both
        // files on disk must then stay byte-for-byte as they were, even after a project save.
        NodeOf(project)->setText(0, QStringLiteral("inny")); // as the label editor leaves it
        EXPECT_TRUE(WaitFor([&] { return LabelOf(project) == QStringLiteral("lekcja.tproj"); }));
        ASSERT_EQ(answers.Shown.size(), 1u);
        EXPECT_EQ(answers.Shown[0].Text, question);
    }
    // Refused: both projects as they were, even after a save.
    Window->FileTree()->setCurrentItem(NodeOf(project));
    Window->acSaveProject->trigger();
    EXPECT_EQ(ReadFileBytes(PathIn(QStringLiteral("inny.tproj"))), others);
    EXPECT_EQ(ReadFileBytes(PathIn(QStringLiteral("lekcja.tproj"))), mine);

    {
        // Answering "&Tak" overwrites inny.tproj with this project's content and leaves no
        // lekcja.tproj behind.
        TDialogAnswers answers({QStringLiteral("&Tak")});
        NodeOf(project)->setText(0, QStringLiteral("inny"));
        EXPECT_TRUE(WaitFor([&] { return LabelOf(project) == QStringLiteral("inny.tproj"); }));
        ASSERT_EQ(answers.Shown.size(), 1u);
    }
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("lekcja.tproj")))) << "no old copy beside the new one";
    EXPECT_EQ(ReadFileBytes(PathIn(QStringLiteral("inny.tproj"))), mine);

    // A free name moves the project file without a question.
    {
        TDialogAnswers answers({});
        // The name already carries ".tproj", so no extension is added. The check on the folder's
        // entry list confirms that exactly one project file remains.
        NodeOf(project)->setText(0, QStringLiteral("ogród.tproj"));
        EXPECT_TRUE(WaitFor([&] { return LabelOf(project) == QStringLiteral("ogród.tproj"); }));
        EXPECT_TRUE(answers.Shown.empty());
    }
    EXPECT_EQ(QDir(Folder.path()).entryList({QStringLiteral("*.tproj")}), QStringList{QStringLiteral("ogród.tproj")});
}

TEST_F(SavingAndClosingTest, ANewOrAddedProgramShowsNoEditsUntilOneIsMade)
{
    Window->acNewFile->trigger();
    TFormCode* window = Window->ActiveCodeWindow();
    ASSERT_NE(window, nullptr);
    // A new program takes the default name plik1.tgo, with no star until something is typed.
    EXPECT_EQ(LabelOf(window->File()), QStringLiteral("plik1.tgo"));
    EXPECT_EQ(window->Caption(), QStringLiteral("plik1.tgo"));
    Type(window, QStringLiteral("NP 10"));
    EXPECT_EQ(LabelOf(window->File()), QStringLiteral("plik1.tgo*"));

    TtolmoProject* project = OpenProjectWith(QStringLiteral("dom.tproj"), {{QStringLiteral("okno.tgo"), "NP 1\r\n"}});
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(WriteUtf8File(PathIn(QStringLiteral("gwiazda.tgo")), "NP 2\r\n"));
    Window->FileTree()->setCurrentItem(NodeOf(project));
    Window->NextOpenPath = PathIn(QStringLiteral("gwiazda.tgo"));
    // Adding an existing file leaves that file's label unstarred but stars the project, since its
    // file list changed and has not been saved.
    Window->acAddExistFile->trigger();
    ASSERT_EQ(project->Files->Count(), 2);
    EXPECT_EQ(LabelOf(project->Files->Items(1)), QStringLiteral("gwiazda.tgo"));
    EXPECT_EQ(LabelOf(project), QStringLiteral("dom.tproj*")) << "the project's list has changed";

    Window->FileTree()->setCurrentItem(NodeOf(project));
    Window->acAddNewFile->trigger();
    ASSERT_EQ(project->Files->Count(), 3);
    // The project's own new program is again called plik1.tgo, even though a loose plik1.tgo is
    // already open.
    EXPECT_EQ(LabelOf(project->Files->Items(2)), QStringLiteral("plik1.tgo"));
}

TEST_F(SavingAndClosingTest, TheNavigatorTellsWhereProjectsAndTheirProgramsLie)
{
    ASSERT_TRUE(QDir(Folder.path()).mkpath(QStringLiteral("klasa4")));
    ASSERT_TRUE(QDir(Folder.path()).mkpath(QStringLiteral("klasa5")));
    ASSERT_TRUE(WriteUtf8File(PathIn(QStringLiteral("obcy.tgo")), "NP 3\r\n"));
    ASSERT_TRUE(WriteUtf8File(PathIn(QStringLiteral("klasa4/a.tgo")), "NP 1\r\n"));
    // Both folders get a lekcja.tproj listing a.tgo by a relative name and obcy.tgo by absolute
    // path. Only klasa4 also receives an a.tgo.
    for (const QString& folder : {QStringLiteral("klasa4"), QStringLiteral("klasa5")})
        ASSERT_TRUE(WriteUtf8File(PathIn(folder + QStringLiteral("/lekcja.tproj")),
                                  "[Project]\r\n[Files]\r\nCount=2\r\nFile1=a.tgo\r\nFile2="
                                      + PathIn(QStringLiteral("obcy.tgo")).toUtf8() + "\r\n"));
    Window->NextOpenPath = PathIn(QStringLiteral("klasa4/lekcja.tproj"));
    Window->acOpenProject->trigger();
    TtolmoProject* four = Window->Projects().FindByFileName(PathIn(QStringLiteral("klasa4/lekcja.tproj")).toStdString());
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(LabelOf(four), QStringLiteral("lekcja.tproj"));
    EXPECT_EQ(NodeOf(four)->toolTip(0), PathIn(QStringLiteral("klasa4/lekcja.tproj")));

    // A program outside the project's folder has its own mark and says where it lies.
    QTreeWidgetItem* inside = NodeOf(four->Files->Items(0));
    QTreeWidgetItem* outside = NodeOf(four->Files->Items(1));
    EXPECT_EQ(inside->toolTip(0), QString());
    EXPECT_EQ(outside->toolTip(0), QStringLiteral("Poza folderem projektu: ") + PathIn(QStringLiteral("obcy.tgo")));
    // The icons are compared as 16-pixel images, since QIcon has no equality of its own. The
    // program outside the project's folder must draw differently.
    EXPECT_NE(outside->icon(0).pixmap(16).toImage(), inside->icon(0).pixmap(16).toImage());

    // A reopened project's grey area tells how to begin.
    QWidget* hint = Window->MdiArea()->viewport()->findChild<QWidget*>(QStringLiteral("lblOpenHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(qobject_cast<QLabel*>(hint)->text(), QStringLiteral("Kliknij dwukrotnie program w nawigatorze, aby go otworzyć."));
    EXPECT_FALSE(Window->WelcomePanel()->isVisible());

    // The same name opened from another folder: the folders tell them apart, in the titles too.
    ClickNode(inside);
    ASSERT_TRUE(WaitFor([&] { return four->Files->Items(0)->CodeWindow != nullptr; }));
    EXPECT_FALSE(hint->isVisible());
    TFormCode* window = Window->ActiveCodeWindow();
    EXPECT_EQ(window->Caption(), QStringLiteral("lekcja.tproj: a.tgo"));
    Window->NextOpenPath = PathIn(QStringLiteral("klasa5/lekcja.tproj"));
    Window->acOpenProject->trigger();
    TtolmoProject* five = Window->Projects().FindByFileName(PathIn(QStringLiteral("klasa5/lekcja.tproj")).toStdString());
    ASSERT_NE(five, nullptr);
    // Once a second project with the same file name is open, both labels gain their folder name.
    // The already open window's caption follows that change.
    EXPECT_EQ(LabelOf(four), QStringLiteral("lekcja.tproj (klasa4)"));
    EXPECT_EQ(LabelOf(five), QStringLiteral("lekcja.tproj (klasa5)"));
    EXPECT_EQ(window->Caption(), QStringLiteral("lekcja.tproj (klasa4): a.tgo"));

    // Its window closed, the hint is back.
    Window->acCloseFile->trigger();
    ASSERT_TRUE(WaitFor([&] { return four->Files->Items(0)->CodeWindow == nullptr; }));
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(SavingAndClosingTest, ADamagedProjectIsRefusedWithAMessage)
{
    // Writes bytes that cannot be read as a project. Opening the file must raise one message with
    // "&Ok".
    ASSERT_TRUE(WriteUtf8File(PathIn(QStringLiteral("zepsuty.tproj")), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)));
    TDialogAnswers answers({QStringLiteral("&Ok")});
    Window->NextOpenPath = PathIn(QStringLiteral("zepsuty.tproj"));
    Window->acOpenProject->trigger();
    ASSERT_EQ(answers.Shown.size(), 1u);
    EXPECT_EQ(answers.Shown[0].Text, QStringLiteral("Nie można otworzyć projektu zepsuty.tproj. "
                                                    "Ten plik jest uszkodzony albo nie jest projektem Tolmo 3D."));
    // After the refusal, the project count stays at its starting value of one and the welcome
    // panel is still shown.
    EXPECT_EQ(Window->Projects().Projects->Count(), 1);
    EXPECT_TRUE(Window->WelcomePanel()->isVisible());
}

// ---- Saving where it can be done ------------------------------------------------------------

TEST_F(SavingAndClosingTest, AnExampleInAFolderThatCannotBeWrittenIsSavedInThePupilsOwnFolder)
{
    // The pupil's documents folder is the tests' own, never the real one.
    const QByteArray home = qgetenv("HOME");
    const QString own = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Tolmo");
    // Stops the run if HOME is unset or the documents folder lies inside HOME. This way the save
    // below cannot land in a real user's documents.
    ASSERT_FALSE(home.isEmpty() || own.startsWith(QString::fromLocal8Bit(home) + QLatin1Char('/')));

    ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("Przykłady")));
    const QString example = PathIn(QStringLiteral("Przykłady/kwadrat.tgo"));
    ASSERT_TRUE(WriteUtf8File(example, "POWTÓRZ 4 [NP 50 PW 90]\r\n"));
    const QByteArray shipped = ReadFileBytes(example);
    // Leaves the examples folder readable and traversable but not writable for anyone, so saving
    // in place cannot succeed.
    QFile::setPermissions(PathIn(QStringLiteral("Przykłady")),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                              | QFile::ExeOther);
    Window->NextOpenPath = example;
    Window->acOpenFile->trigger();
    Activate();
    TFormCode* window = Window->ActiveCodeWindow();
    ASSERT_NE(window, nullptr);
    Type(window, QStringLiteral("PW 45 "));

    TDialogAnswers answers({});
    Window->NextSavePath = own + QStringLiteral("/kwadrat.tgo"); // the pupil accepts what is proposed
    QTest::keyClick(window->edCode, Qt::Key_S, Qt::ControlModifier);
    // LastSaveProposal records the path offered to the pupil. It must point into the pupil's Tolmo
    // folder under the same file name.
    EXPECT_EQ(Window->LastSaveProposal, own + QStringLiteral("/kwadrat.tgo"));
    EXPECT_TRUE(answers.Shown.empty()) << answers.Shown.front().Text.toStdString();
    EXPECT_TRUE(ReadFileBytes(own + QStringLiteral("/kwadrat.tgo")).contains("PW 45"));
    // The shipped example must keep its exact original bytes.
    EXPECT_EQ(ReadFileBytes(example), shipped);
    // The window now belongs to the copy: the next save goes there without asking.
    EXPECT_EQ(QString::fromStdString(window->File()->FileName), own + QStringLiteral("/kwadrat.tgo"));
    EXPECT_FALSE(window->File()->Modified);
    Type(window, QStringLiteral("PW 45 "));
    // Sets a path that must not be used. The assertion relies on it still being there afterwards,
    // meaning no save dialog consumed it, as the failure message says.
    Window->NextSavePath = QStringLiteral("/nie/pytaj.tgo");
    QTest::keyClick(window->edCode, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Window->NextSavePath, QStringLiteral("/nie/pytaj.tgo")) << "the save dialog opened again";
    // Resets the path to null so nothing left over from this check reaches later code.
    Window->NextSavePath = QString();
    EXPECT_FALSE(window->File()->Modified);

    // Restores owner write permission so the test folder can be removed afterwards.
    QFile::setPermissions(PathIn(QStringLiteral("Przykłady")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home);
}

TEST_F(SavingAndClosingTest, NamesTypedWithoutAnExtensionGetOne)
{
    TFormCode* window = NewProgram(QStringLiteral("NP 10"));
    ASSERT_NE(window, nullptr);
    // Saving as "dom" must produce dom.tgo, and the window caption must follow the new name.
    Window->NextSavePath = PathIn(QStringLiteral("dom"));
    Window->acSaveFileAs->trigger();
    EXPECT_TRUE(QFile::exists(PathIn(QStringLiteral("dom.tgo"))));
    EXPECT_EQ(window->Caption(), QStringLiteral("dom.tgo"));

    TtolmoFile* file = window->File();
    // A bare label name during rename also gains ".tgo", both on disk and in the navigator.
    NodeOf(file)->setText(0, QStringLiteral("ogród"));
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(PathIn(QStringLiteral("ogród.tgo"))); }));
    EXPECT_TRUE(WaitFor([&] { return LabelOf(file) == QStringLiteral("ogród.tgo"); }));

    Window->acNewProject->trigger();
    // A project saved without an extension must gain ".tproj".
    Window->NextSavePath = PathIn(QStringLiteral("lekcja"));
    Window->acSaveProjectAs->trigger();
    EXPECT_TRUE(QFile::exists(PathIn(QStringLiteral("lekcja.tproj"))));
}

// ---- The "*" of unsaved edits ---------------------------------------------------------------

TEST_F(SavingAndClosingTest, TheStarMarksUnsavedEditsOnly)
{
    TFormCode* window = OpenProgram(QStringLiteral("gwiazdka.tgo"), "NP 10\r\n");
    ASSERT_NE(window, nullptr);
    TtolmoFile* loose = window->File();
    // A freshly opened file carries no star, typing adds one, and Ctrl+S removes it again, with
    // the status text confirming the save.
    EXPECT_EQ(LabelOf(loose), QStringLiteral("gwiazdka.tgo")) << "just opened";
    Type(window, QStringLiteral("PW 90 "));
    EXPECT_EQ(LabelOf(loose), QStringLiteral("gwiazdka.tgo*"));
    QTest::keyClick(window->edCode, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Window->ShortInfoText(), QStringLiteral("Zapisano plik"));
    EXPECT_EQ(LabelOf(loose), QStringLiteral("gwiazdka.tgo"));
    // The node that groups loose files keeps its fixed label and is never starred.
    EXPECT_EQ(LabelOf(Window->Projects().LooseFiles), QStringLiteral("Otwarte pliki"));

    TtolmoProject* project = OpenProjectWith(QStringLiteral("dom.tproj"),
                                             {{QStringLiteral("okno.tgo"), "NP 1\r\n"}, {QStringLiteral("dach.tgo"), "NP 2\r\n"}});
    ASSERT_NE(project, nullptr);
    TFormCode* roof = Window->OpenCodeWindow(project->Files->Items(1));
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(LabelOf(project), QStringLiteral("dom.tproj"));
    EXPECT_EQ(LabelOf(project->Files->Items(1)), QStringLiteral("dach.tgo"));
    Type(roof, QStringLiteral("PW 30 "));
    // Editing dach.tgo stars both that file and its project, while okno.tgo stays unstarred.
    // Saving dach.tgo clears both stars.
    EXPECT_EQ(LabelOf(project), QStringLiteral("dom.tproj*"));
    EXPECT_EQ(LabelOf(project->Files->Items(0)), QStringLiteral("okno.tgo"));
    EXPECT_EQ(LabelOf(project->Files->Items(1)), QStringLiteral("dach.tgo*"));
    QTest::keyClick(roof->edCode, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(LabelOf(project), QStringLiteral("dom.tproj"));
    EXPECT_EQ(LabelOf(project->Files->Items(1)), QStringLiteral("dach.tgo"));
}
