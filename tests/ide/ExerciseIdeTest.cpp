// A pupil opens an exercise, reads the task and hints, writes a solution in the editor and has it
// checked against the expected drawing.

#include "ide/ExerciseFixture.h"

#include "ide/code/ExercisePanel.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/Balloon.h"
#include "ide/main/WelcomeScreen.h"

#include <QCoreApplication>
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

TEST_F(ExerciseIdeTest, AnExerciseOpensWithItsTaskAndHintsAndThePupilsProgramIsSavedBesideIt)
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

    // Saving writes an ordinary program named after the exercise; the exercise stays as it was.
    Type(window, {QStringLiteral("NP 10")});
    Window->acSaveFile->trigger();
    const QByteArray saved = ReadFileBytes(PathIn(kSquare + QStringLiteral(".tgo")));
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
    EXPECT_TRUE(QFile::exists(PathIn(kSquare + QStringLiteral(".tgo"))));
}

} // namespace
