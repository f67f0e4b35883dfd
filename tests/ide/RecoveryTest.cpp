// A pupil's unsaved text survives the environment being killed: copies are written while typing
// pauses, removed on saving or closing, and offered back by the next start.

#include "ide/DialogTestSupport.h"
#include "ide/IdeTestSupport.h"

#include "ide/code/CodeWindow.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/MainWindow.h"
#include "ide/main/RecoveryKeeper.h"
#include "project/TolmoProjectsController.h"
#include "recovery/RecoveryFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace ide_test;

namespace {

// Set in the child process that types and is then killed.
const char* const ChildVariable = "TOLMO_RECOVERY_CHILD";
// The Polish letters check that the copy keeps characters beyond ASCII through writing and reading
// back.
const QString TypedText = QStringLiteral("NAPRZÓD 100 PRAWO 90 ; żółw");

// Types the text key by key, Polish letters too, which QTest::keyClicks cannot send.
void Type(QWidget* widget, const QString& text)
{
    // Each character goes as its own click, with Key_unknown and the character as the event's
    // text, so the editor inserts exactly that character whatever the keyboard layout.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Lists only plain files ending in ".odzysk", sorted by name, so the results compare stably and
// other files in the folder are ignored.
QStringList CopiesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.odzysk")}, QDir::Files, QDir::Name);
}

// An owner that has ended: this process's number under another start, as after a reboot.
TRecoveryFolder EndedOwnersFolder(const QString& folder)
{
    // Unlike the one-argument constructor, which stands for a running owner in these tests, this
    // one passes its own owner pair; the tests rely on copies written through it being offered at
    // the next start.
    return TRecoveryFolder(folder.toStdString(), {static_cast<int>(::getpid()), "0123456789abcdef0123456789abcdefx5"});
}

void LeaveCopy(TRecoveryFolder& folder, const TRecoveryContent& content)
{
    std::string error;
    // Each call takes a fresh path from NewFilePath, so two calls leave two separate copies, as
    // the project test expects.
    ASSERT_TRUE(folder.Write(folder.NewFilePath(), content, error)) << error;
}

// Each test has a data folder of its own, as a user has; the default one comes back after it.
class RecoveryTest : public ::testing::Test
{
protected:
    // XDG_DATA_HOME is saved before it is replaced, so TearDown puts back whatever the runner had,
    // even an empty value.
    void SetUp() override
    {
        ASSERT_TRUE(Home.isValid());
        SavedDataHome = qgetenv("XDG_DATA_HOME");
        // The child keeps the folder its parent handed it.
        if (qEnvironmentVariableIsEmpty(ChildVariable))
            qputenv("XDG_DATA_HOME", Home.path().toLocal8Bit());
        // The default folder is read only after the variable has changed; the assertion checks
        // that it lies under the test's data home, so no test touches a real user's copies.
        CopyFolder = TRecoveryKeeper::DefaultFolder();
        ASSERT_TRUE(CopyFolder.startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")))) << CopyFolder.toStdString();
    }

    void TearDown() override
    {
        // Every file of every project is marked unmodified before the window is destroyed, so its
        // closing finds no unsaved text.
        if (Window)
            for (int p = 0; p < Window->Projects().Projects->Count(); ++p)
                for (int f = 0; f < Window->Projects().Projects->Items(p)->Files->Count(); ++f)
                    Window->Projects().Projects->Items(p)->Files->Items(f)->Modified = false;
        Window.reset();
        // The order matters: the window goes first, then the variable returns to its value from
        // before SetUp.
        qputenv("XDG_DATA_HOME", SavedDataHome);
    }

    // A new start of the environment: the window shown, as the program shows it.
    void Start()
    {
        // Each call builds a new main window and replaces any earlier one, which is what a next
        // start means in these tests.
        Window = std::make_unique<TTolmo3DMainForm>();
        Window->resize(1200, 850);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        // Made active so that key events and ActiveCodeWindow resolve to this window.
        QApplication::setActiveWindow(Window.get());
    }

    QString PathIn(const QString& name) const { return Home.path() + QLatin1Char('/') + name; }

    // Removed with the fixture; it serves both as the data home and as the place for the test's
    // programs and projects.
    QTemporaryDir Home;
    QByteArray SavedDataHome;
    QString CopyFolder;
    std::unique_ptr<TTolmo3DMainForm> Window;
};

} // namespace

// Runs only inside the child process started by the test below.
TEST_F(RecoveryTest, ChildTypesThenWaitsToBeKilled)
{
    // Without the variable the test is skipped, so an ordinary run of the suite never types and
    // then waits.
    if (qEnvironmentVariableIsEmpty(ChildVariable))
        GTEST_SKIP() << "runs only as the child of KilledEnvironmentsTextComesBackAtTheNextStart";
    Start();
    Window->acNewFile->trigger();
    QApplication::setActiveWindow(Window.get());
    TFormCode* code = Window->ActiveCodeWindow();
    ASSERT_NE(code, nullptr);
    code->edCode->setFocus();
    Type(code->edCode, TypedText);
    // Waits up to 20 s for the copy; the parent watches the same folder for it to appear.
    ASSERT_TRUE(WaitFor([&] { return !CopiesIn(CopyFolder).isEmpty(); }, 20000));
    // Killed here by the parent; a parent that went away is not waited for long.
    WaitFor([] { return false; }, 60000);
    FAIL() << "the parent did not kill this process";
}

TEST_F(RecoveryTest, KilledEnvironmentsTextComesBackAtTheNextStart)
{
    QProcess child;
    // SetUp has already put this test's Home into XDG_DATA_HOME, so the copied system environment
    // hands the child the same data folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("TOLMO_TEST_DATA_HOME"), Home.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child is this same test binary, filtered to the child test; the variable set above makes
    // it run instead of skipping.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecoveryTest.ChildTypesThenWaitsToBeKilled")});
    ASSERT_TRUE(child.waitForStarted());
    // Stops waiting when a copy appears or when the child has ended on its own, so a child that
    // failed or skipped does not hold the parent for the full 30 s.
    const bool written = WaitFor([&] { return !CopiesIn(CopyFolder).isEmpty() || child.state() == QProcess::NotRunning; },
                                 30000);
    // Read before the kill: a child that had already ended fails the assertion below, which prints
    // its output.
    const bool childRan = child.state() == QProcess::Running;
    child.kill(); // SIGKILL: nothing of the environment runs after it
    child.waitForFinished();
    ASSERT_TRUE(written && childRan) << "the child wrote no copy:\n" << child.readAllStandardOutput().toStdString();
    // CrashExit shows that the child died from the signal, so no closing step could have tidied up
    // the copy.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    // The answer is armed before Start, because the recovery question comes while the window
    // starts.
    auto answer = AnswerNextDialog(QStringLiteral("&Tak"));
    Start();
    ASSERT_TRUE(WaitFor([&] { return answer->Seen && Window->ActiveCodeWindow(); }));
    EXPECT_EQ(answer->Title, QStringLiteral("Pytanie"));
    EXPECT_TRUE(answer->Text.contains(QStringLiteral("Odzyskać niezapisane zmiany w pliku plik1.tgo?")))
        << answer->Text.toStdString();

    TFormCode* code = Window->ActiveCodeWindow();
    EXPECT_EQ(code->edCode->text(), TypedText);
    EXPECT_TRUE(code->File()->Modified);
    EXPECT_TRUE(code->File()->Untitled);
    EXPECT_FALSE(Window->WelcomePanel()->isVisible());
    // The copy is now this environment's, under its own name, until the text is saved.
    ASSERT_EQ(CopiesIn(CopyFolder).size(), 1);
    // The killed child's copy has been taken over: exactly one remains, and it is the one the
    // keeper now links to this code window.
    EXPECT_EQ(QDir(CopyFolder).filePath(CopiesIn(CopyFolder).front()), Window->Recovery()->CopyOf(code));
}

TEST_F(RecoveryTest, RestoredFileKeepsItsNameAndSavingRemovesTheCopy)
{
    const QString program = PathIn(QStringLiteral("kwadrat.tgo"));
    ASSERT_TRUE(WriteUtf8File(program, "NAPRZÓD 10\r\n"));
    TRecoveryFolder ended = EndedOwnersFolder(CopyFolder);
    // The content's fields here are the file's path, the untitled flag, the project's path (none)
    // and the unsaved text.
    LeaveCopy(ended, {program.toStdString(), false, "", u"POWTÓRZ 4 [NAPRZÓD 50 PRAWO 90]\n"});

    auto answer = AnswerNextDialog(QStringLiteral("&Tak"));
    Start();
    ASSERT_TRUE(WaitFor([&] { return answer->Seen && Window->ActiveCodeWindow(); }));
    EXPECT_TRUE(answer->Text.contains(program)) << answer->Text.toStdString();
    TFormCode* code = Window->ActiveCodeWindow();
    EXPECT_EQ(code->File()->FileName, program.toStdString());
    EXPECT_FALSE(code->File()->Untitled);
    EXPECT_TRUE(code->File()->Modified);
    EXPECT_EQ(code->edCode->text(), QStringLiteral("POWTÓRZ 4 [NAPRZÓD 50 PRAWO 90]\n"));
    // The restored text lives only in the editor until the pupil saves.
    EXPECT_EQ(ReadFileBytes(program), QByteArray("NAPRZÓD 10\r\n")) << "nothing is written before the pupil saves";

    // The file is selected in the tree so that acSaveFile acts on this file.
    Window->SelectFileNode(code->File());
    Window->acSaveFile->trigger();
    EXPECT_FALSE(code->File()->Modified);
    EXPECT_TRUE(ReadFileBytes(program).contains("NAPRZ"));
    EXPECT_TRUE(CopiesIn(CopyFolder).isEmpty());
    EXPECT_TRUE(Window->Recovery()->CopyOf(code).isEmpty());
}

TEST_F(RecoveryTest, DecliningRemovesTheCopyAndARunningOwnersCopyIsNotOffered)
{
    TRecoveryFolder ended = EndedOwnersFolder(CopyFolder);
    LeaveCopy(ended, {"/tmp/porzucony.tgo", false, "", u"NAPRZÓD 1"});
    // Another environment still running (this process stands for it) keeps its copy.
    TRecoveryFolder running(CopyFolder.toStdString());
    const std::string runningCopy = running.NewFilePath();
    std::string error;
    ASSERT_TRUE(running.Write(runningCopy, {"plik1.tgo", true, "", u"PRAWO 1"}, error)) << error;

    auto answer = AnswerNextDialog(QStringLiteral("&Nie"));
    Start();
    ASSERT_TRUE(WaitFor([&] { return answer->Seen; }));
    EXPECT_TRUE(answer->Text.contains(QStringLiteral("/tmp/porzucony.tgo"))) << answer->Text.toStdString();
    // A second answer waits at most one second; seeing nothing within 1.5 s shows that no question
    // came for the running owner's copy.
    auto second = AnswerNextDialog(QStringLiteral("&Nie"), 1000);
    WaitFor([&] { return second->Seen; }, 1500);
    EXPECT_FALSE(second->Seen) << "asked about a running environment's copy: " << second->Text.toStdString();

    // Only the running owner's copy is left, because declining deleted the ended owner's one.
    EXPECT_EQ(CopiesIn(CopyFolder), QStringList{QString::fromStdString(runningCopy).section(QLatin1Char('/'), -1)});
    EXPECT_EQ(Window->ActiveCodeWindow(), nullptr);
    EXPECT_TRUE(Window->WelcomePanel()->isVisible());
}

TEST_F(RecoveryTest, TypingWritesACopyOnceItPausesAndClosingWithoutSavingRemovesIt)
{
    Start();
    // A short delay lets the copy be written soon after typing pauses.
    Window->Recovery()->DelayMs = 50;
    Window->acNewFile->trigger();
    QApplication::setActiveWindow(Window.get());
    TFormCode* code = Window->ActiveCodeWindow();
    ASSERT_NE(code, nullptr);
    // A new file with no typing yet has no copy.
    EXPECT_TRUE(CopiesIn(CopyFolder).isEmpty()) << "an unchanged new file has nothing to keep";
    code->edCode->setFocus();
    Type(code->edCode, QStringLiteral("LEWO 45"));
    ASSERT_TRUE(WaitFor([&] { return !Window->Recovery()->CopyOf(code).isEmpty() && !CopiesIn(CopyFolder).isEmpty(); }));

    TRecoveryContent copy;
    ASSERT_EQ(ReadRecoveryFile(Window->Recovery()->CopyOf(code).toStdString(), copy), TRecoveryRead::Ok);
    EXPECT_EQ(copy.Text, u"LEWO 45");
    EXPECT_TRUE(copy.Untitled);
    EXPECT_EQ(copy.FilePath, code->File()->FileName);

    // Later typing replaces the copy in place.
    Type(code->edCode, QStringLiteral(" NAPRZÓD 5 ; żółw"));
    ASSERT_TRUE(WaitFor([&] {
        TRecoveryContent later;
        return ReadRecoveryFile(Window->Recovery()->CopyOf(code).toStdString(), later) == TRecoveryRead::Ok
            && later.Text == u"LEWO 45 NAPRZÓD 5 ; żółw";
    }));
    // Still one file: the copy was rewritten in place, not added beside the first.
    EXPECT_EQ(CopiesIn(CopyFolder).size(), 1);

    Window->CloseFile(code->File());
    // The removal is waited for, since it may follow the close rather than happen inside it.
    EXPECT_TRUE(WaitFor([&] { return CopiesIn(CopyFolder).isEmpty(); }));
}

TEST_F(RecoveryTest, AProjectsFileComesBackInItsProjectAndASecondCopyOfItAsANewFile)
{
    const QString project = PathIn(QStringLiteral("lekcja.tproj"));
    const QString program = PathIn(QStringLiteral("a.tgo"));
    // The project lists a.tgo by its bare name, next to the project file, so a copy naming this
    // project can be restored into it.
    ASSERT_TRUE(WriteUtf8File(project, "[Project]\r\nName=lekcja\r\n\r\n[Files]\r\nCount=1\r\nFile1=a.tgo\r\n"));
    ASSERT_TRUE(WriteUtf8File(program, "NAPRZÓD 1\r\n"));
    // Two environments ended while both had the file open with different edits.
    TRecoveryFolder ended = EndedOwnersFolder(CopyFolder);
    LeaveCopy(ended, {program.toStdString(), false, project.toStdString(), u"NAPRZÓD 2"});
    LeaveCopy(ended, {program.toStdString(), false, project.toStdString(), u"NAPRZÓD 3"});

    auto first = AnswerNextDialog(QStringLiteral("&Tak"));
    auto second = AnswerNextDialog(QStringLiteral("&Tak"));
    Start();
    ASSERT_TRUE(WaitFor([&] { return first->Seen && second->Seen; }));
    // The lesson project is opened from its copy and becomes the second entry.
    ASSERT_EQ(Window->Projects().Projects->Count(), 2);
    TtolmoProject* lesson = Window->Projects().Projects->Items(1);
    EXPECT_EQ(lesson->FileName, project.toStdString());
    ASSERT_EQ(lesson->Files->Count(), 1);
    TtolmoFile* inProject = lesson->Files->Items(0);
    ASSERT_NE(inProject->CodeWindow, nullptr);
    // The first answered copy goes into the project's file; the second, whose file is already open
    // there, opens as an untitled loose file.
    EXPECT_EQ(QString::fromStdU16String(inProject->CodeWindow->EditorText()), QStringLiteral("NAPRZÓD 2"));
    EXPECT_TRUE(inProject->Modified);

    TtolmoProject* loose = Window->Projects().LooseFiles;
    ASSERT_EQ(loose->Files->Count(), 1);
    TtolmoFile* extra = loose->Files->Items(0);
    EXPECT_TRUE(extra->Untitled);
    ASSERT_NE(extra->CodeWindow, nullptr);
    EXPECT_EQ(QString::fromStdU16String(extra->CodeWindow->EditorText()), QStringLiteral("NAPRZÓD 3"));
    EXPECT_EQ(CopiesIn(CopyFolder).size(), 2) << "both stay kept until saved";
}

TEST_F(RecoveryTest, ACopyThatCannotBeWrittenIsReportedWithoutStoppingTheTyping)
{
    // A file stands where the folder of copies should be.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(CopyFolder).path()));
    // A plain file at the folder's path makes every attempt to write a copy into it fail.
    ASSERT_TRUE(WriteUtf8File(CopyFolder, "nie folder"));
    Start();
    Window->Recovery()->DelayMs = 50;
    Window->acNewFile->trigger();
    QApplication::setActiveWindow(Window.get());
    TFormCode* code = Window->ActiveCodeWindow();
    ASSERT_NE(code, nullptr);
    code->edCode->setFocus();
    Type(code->edCode, QStringLiteral("NAPRZÓD 7"));
    // The failure is reported in the short info text, not by a modal dialog, and the typed text
    // stays in the editor.
    EXPECT_TRUE(WaitFor([&] { return Window->ShortInfoText().startsWith(QStringLiteral("Kopia niezapisanych zmian nie powstała.")); }))
        << Window->ShortInfoText().toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(code->edCode->text(), QStringLiteral("NAPRZÓD 7"));
}
