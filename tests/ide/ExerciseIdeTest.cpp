// A pupil opens an exercise, reads the task and hints, writes a solution in the editor and has it
// checked against the expected drawing.

#include "ide/ExerciseFixture.h"

#include "ide/code/ExercisePanel.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/Balloon.h"
#include "ide/main/WelcomeScreen.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>

using namespace ide_test;

namespace {

class ExerciseIdeTest : public TExerciseFixture
{
};

TEST_F(ExerciseIdeTest, AnExerciseOpensWithItsTaskAndHintsAndThePupilsProgramIsSavedInThePupilsFolder)
{
    TFormCode* window = OpenShippedExercise(kSquare);
    ASSERT_NE(window, nullptr);
    TExercisePanel* panel = window->ExercisePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GE(panel->width(), 180);
    EXPECT_GE(panel->CheckButton()->height(), 10);
    EXPECT_TRUE(panel->TaskText()->toPlainText().contains(QStringLiteral("kwadrat o boku 100 kroków")));
    EXPECT_EQ(window->edCode->text().trimmed(), QString::fromStdString(panel->Exercise().StarterProgram).trimmed());

    // The hints come one at a time, and the button rests after the last.
    const int hints = static_cast<int>(panel->Exercise().Hints.size());
    ASSERT_EQ(hints, 3);
    EXPECT_FALSE(panel->HintLabel()->isVisible());
    QTest::mouseClick(panel->HintButton(), Qt::LeftButton);
    EXPECT_TRUE(panel->HintLabel()->isVisible());
    EXPECT_TRUE(panel->HintLabel()->text().contains(QStringLiteral("cztery równe boki")));
    EXPECT_FALSE(panel->HintLabel()->text().contains(QStringLiteral("90 stopni")));
    QTest::mouseClick(panel->HintButton(), Qt::LeftButton);
    QTest::mouseClick(panel->HintButton(), Qt::LeftButton);
    EXPECT_TRUE(panel->HintLabel()->text().contains(QStringLiteral("POWTÓRZ 4")));
    EXPECT_FALSE(panel->HintButton()->isEnabled());

    // Saving writes an ordinary program named after the exercise's title in the pupil's own
    // folder; nothing is written beside the exercise, which stays as it was.
    EXPECT_FALSE(panel->ProgramNote()->isVisible()) << "a first attempt starts afresh";
    Type(window, {QStringLiteral("NP 10")});
    Window->acSaveFile->trigger();
    EXPECT_EQ(window->File()->FileName, PupilProgram(QStringLiteral("Kwadrat.tgo")).toStdString());
    EXPECT_FALSE(QFile::exists(PathIn(kSquare + QStringLiteral(".tgo"))));
    const QByteArray saved = ReadFileBytes(PupilProgram(QStringLiteral("Kwadrat.tgo")));
    EXPECT_TRUE(QString::fromUtf8(saved).contains(QStringLiteral("NP 10"))
                || QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData()), saved.size() / 2)
                       .contains(QStringLiteral("NP 10")));
    EXPECT_EQ(ReadFileBytes(PathIn(kSquare + QStringLiteral(".tzad"))), ExerciseBytes);
}

TEST_F(ExerciseIdeTest, ACorrectSolutionIsPraisedAndAWrongOneToldWhatIsMissingAndWhichLineIsExtra)
{
    TFormCode* window = OpenShippedExercise(kSquare);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->ExercisePanel(), nullptr);
    window->SetDrawingSpeed(0);

    // Two sides drawn, then a stroke the square has not: checking runs the program first.
    Type(window, {QStringLiteral("NP 100 PRAWO 90 NP 100"), QStringLiteral("LEWO 90"), QStringLiteral("NP 50")});
    TTolmoBalloon* balloon = Check(window);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Text(), QStringLiteral("Prawie: brakuje 2 odcinków, 1 jest zbędny."));
    EXPECT_TRUE(RunEnded(window));

    QListWidget* differences = window->ExercisePanel()->Differences();
    EXPECT_TRUE(differences->isVisible());
    ASSERT_EQ(differences->count(), 3);
    QListWidgetItem* extra = nullptr;
    for (int i = 0; i < differences->count(); ++i)
        if (differences->item(i)->text().contains(QStringLiteral("zbędny odcinek")))
            extra = differences->item(i);
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->text().endsWith(QStringLiteral("linia 3"))) << extra->text().toStdString();
    // A click on the extra stroke marks the line that drew it.
    QTest::mouseClick(differences->viewport(), Qt::LeftButton, {}, differences->visualItemRect(extra).center());
    EXPECT_EQ(window->HighlightLine, 3);
    EXPECT_EQ(window->edCode->selectedText().trimmed(), QStringLiteral("NP 50"));

    // Corrected: the edit makes the check run the program again.
    window->edCode->selectAll();
    QTest::keyClick(window->edCode, Qt::Key_Delete);
    Type(window, {QStringLiteral("POWTÓRZ 4 [NP 100 PRAWO 90]")});
    EXPECT_EQ(window->edCode->text().trimmed(), QStringLiteral("POWTÓRZ 4 [NP 100 PRAWO 90]"));
    balloon = Check(window);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Text(), QStringLiteral("Brawo! Rysunek zgadza się z wzorem."));
    EXPECT_FALSE(balloon->IsError());
    EXPECT_FALSE(window->ExercisePanel()->Differences()->isVisible());

    // Run by hand twice, the scene holds a second square turned by the first run's last turn;
    // the check compares the program's own drawing only.
    QTest::keyClick(window->edCode, Qt::Key_End);
    QTest::keyClicks(window->edCode, QStringLiteral(" LEWO 45"));
    for (int run = 0; run < 2; ++run)
    {
        window->acUruchom->trigger();
        ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }, 60000));
    }
    balloon = Check(window);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Text(), QStringLiteral("Brawo! Rysunek zgadza się z wzorem."));
}

TEST_F(ExerciseIdeTest, ReopenedTheExerciseTakesUpThePupilsWorkAndNeverTheTeachersSolution)
{
    // The teacher keeps the solution beside the exercise, under the natural name.
    ASSERT_TRUE(WriteUtf8File(PathIn(kSquare + QStringLiteral(".tgo")), "POWTÓRZ 4 [NP 100 PRAWO 90]\r\n"));
    const QByteArray solution = ReadFileBytes(PathIn(kSquare + QStringLiteral(".tgo")));
    // And the pupil has a program of that name of their own.
    ASSERT_TRUE(QDir().mkpath(PupilProgram(QString())));
    ASSERT_TRUE(WriteUtf8File(PupilProgram(QStringLiteral("Kwadrat.tgo")), "NP 1\r\n"));

    TFormCode* window = OpenShippedExercise(kSquare);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->edCode->text().contains(QStringLiteral("POWTÓRZ"))) << "the solution is not shown";
    EXPECT_EQ(window->File()->FileName, PupilProgram(QStringLiteral("Kwadrat (2).tgo")).toStdString());
    Type(window, {QStringLiteral("NP 100 PRAWO 90")});
    QTest::keyClick(window->edCode, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFileBytes(PathIn(kSquare + QStringLiteral(".tgo"))), solution);
    EXPECT_EQ(ReadFileBytes(PupilProgram(QStringLiteral("Kwadrat.tgo"))), QByteArray("NP 1\r\n"));

    // Closed and opened again: the pupil's work is back, and the panel says so.
    Window->acCloseFile->trigger();
    ASSERT_TRUE(WaitFor([&] { return Window->ActiveCodeWindow() == nullptr; }));
    window = OpenExerciseAt(PathIn(kSquare + QStringLiteral(".tzad")));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->File()->FileName, PupilProgram(QStringLiteral("Kwadrat (2).tgo")).toStdString());
    EXPECT_TRUE(window->edCode->text().contains(QStringLiteral("NP 100 PRAWO 90")));
    QLabel* note = window->ExercisePanel()->ProgramNote();
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Otwarto Twoje wcześniejsze rozwiązanie z "))) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains(QString::number(QDate::currentDate().year())));
    EXPECT_EQ(note->toolTip(), PupilProgram(QStringLiteral("Kwadrat (2).tgo")));

    // Opened once more while its window is open: the same window, not a second copy.
    EXPECT_EQ(OpenExerciseAt(PathIn(kSquare + QStringLiteral(".tzad"))), window);
    EXPECT_EQ(Window->Projects().LooseFiles->Files->Count(), 1);
    EXPECT_EQ(QDir(PathIn(QString())).entryList(QDir::Files),
              (QStringList{kSquare + QStringLiteral(".tgo"), kSquare + QStringLiteral(".tzad")}));
}

TEST_F(ExerciseIdeTest, ACheckStoppedOrPausedPartWayGivesNoVerdictAndSaysSo)
{
    TFormCode* window = OpenShippedExercise(kSquare);
    ASSERT_NE(window, nullptr);
    window->SetDrawingSpeed(0);
    // A wait half way, so the check is caught part way.
    Type(window, {QStringLiteral("NP 100 PRAWO 90 NP 100"), QStringLiteral("CZEKAJ 2000"),
                  QStringLiteral("PRAWO 90 NP 100 PRAWO 90 NP 100")});
    QLabel* note = window->ExercisePanel()->CheckNote();
    QPushButton* button = window->ExercisePanel()->CheckButton();
    EXPECT_FALSE(note->isVisible());
    for (QAction* interruption : {window->acZatrzymaj, window->acPauza})
    {
        SCOPED_TRACE(interruption->objectName().toStdString());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return interruption->isEnabled(); }, 5000));
        interruption->trigger();
        QTest::qWait(300);
        EXPECT_EQ(TTolmoBalloon::At(button), nullptr) << "no verdict on half a drawing";
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), QStringLiteral("Sprawdzanie przerwane — uruchom je jeszcze raz."));
        EXPECT_FALSE(window->ExercisePanel()->Differences()->isVisible());
    }
    // Continued after the pause, the run draws to its end; no verdict comes late.
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }, 10000));
    QTest::qWait(200);
    EXPECT_EQ(TTolmoBalloon::At(button), nullptr);

    // A check that runs to its end gives its verdict, and the note goes.
    window->SetDrawingSpeed(0);
    window->edCode->selectAll();
    QTest::keyClick(window->edCode, Qt::Key_Delete);
    Type(window, {QStringLiteral("POWTÓRZ 4 [NP 100 PRAWO 90]")});
    TTolmoBalloon* balloon = Check(window);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Text(), QStringLiteral("Brawo! Rysunek zgadza się z wzorem."));
    EXPECT_FALSE(note->isVisible());
}

TEST_F(ExerciseIdeTest, AProgramStoppedByAnErrorIsNotComparedButSentBackToBeMended)
{
    TFormCode* window = OpenShippedExercise(kSquare);
    ASSERT_NE(window, nullptr);
    window->SetDrawingSpeed(0);
    Type(window, {QStringLiteral("NP 100"), QStringLiteral("NP :nieznana")});
    TTolmoBalloon* balloon = Check(window);
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->IsError());
    EXPECT_TRUE(balloon->Text().contains(QStringLiteral("linii 2"))) << balloon->Text().toStdString();
    EXPECT_FALSE(window->ExercisePanel()->Differences()->isVisible());
}

TEST_F(ExerciseIdeTest, ADamagedExerciseIsOnlyReportedAndNothingIsMadeOfIt)
{
    const QString path = PathIn(QStringLiteral("zepsute.tzad"));
    ASSERT_TRUE(WriteUtf8File(path, QByteArray("TZAD to nie jest zadanie")));
    QString shown;
    ClickInNextDialog(QStringLiteral("Ok"), &shown);
    Window->OpenByName(path);
    EXPECT_TRUE(shown.contains(QStringLiteral("Nie można otworzyć zadania zepsute.tzad"))) << shown.toStdString();
    EXPECT_EQ(Window->ActiveCodeWindow(), nullptr);
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("zepsute.tgo"))));
    EXPECT_FALSE(QFile::exists(PupilProgram(QString())));
}

TEST_F(ExerciseIdeTest, TheWelcomePanelListsTheShippedExercisesAndOpensOne)
{
    auto* welcome = Window->WelcomePanel()->findChild<TWelcomeScreen*>();
    ASSERT_NE(welcome, nullptr);
    QTreeWidget* tree = welcome->Examples();
    QTreeWidgetItem* folder = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == QStringLiteral("Otwórz zadanie"))
            folder = tree->topLevelItem(i);
    ASSERT_NE(folder, nullptr);
    ASSERT_GE(folder->childCount(), 10);
    EXPECT_EQ(folder->child(0)->text(0), kSquare);

    // The entry's path leads to the exercise; a copy is opened so the build's folder stays clean.
    const QString copy = PathIn(kSquare + QStringLiteral(".tzad"));
    ASSERT_TRUE(QFile::copy(folder->child(0)->text(1), copy));
    emit welcome->choice(TWelcomeScreen::chExample, copy);
    Activate();
    ASSERT_NE(Window->ActiveCodeWindow(), nullptr);
    EXPECT_NE(Window->ActiveCodeWindow()->ExercisePanel(), nullptr);
    EXPECT_TRUE(QFile::exists(PupilProgram(QStringLiteral("Kwadrat.tgo"))));
    EXPECT_FALSE(QFile::exists(PathIn(kSquare + QStringLiteral(".tgo"))));
}

} // namespace
