// A teacher makes an exercise of a program: the program's drawing becomes the expected one, and
// the title, task, options, starter and hints go with it into the exercise file.

#include "ide/ExerciseFixture.h"

#include "ide/main/NewExerciseDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextBrowser>

#include <functional>
#include <memory>

using namespace ide_test;

namespace {

class ExerciseMakingTest : public TExerciseFixture
{
protected:
    // Fills in the exercise dialog with fill once it shows, then presses its save button; the
    // flag tells whether it showed. The watch ends with the window.
    std::shared_ptr<bool> FillNextExerciseDialog(std::function<void(TNewExerciseDialog&)> fill)
    {
        auto shown = std::make_shared<bool>(false);
        auto* timer = new QTimer(Window.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, fill, shown] {
            auto* dialog = qobject_cast<TNewExerciseDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            *shown = true;
            fill(*dialog);
            QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
        });
        timer->start();
        return shown;
    }

    // Asks for an exercise of the active window's program, doing meanwhile what is given, and
    // returns what the teacher is told instead of the dialog; no file may come of it.
    QString WhyNoExercise(const std::function<void()>& meanwhile = {})
    {
        const std::shared_ptr<bool> dialogShown = FillNextExerciseDialog([](TNewExerciseDialog&) {});
        QString told;
        ClickInNextDialog(QStringLiteral("Ok"), &told, 60000);
        Window->NextSavePath = PathIn(QStringLiteral("moje.tzad"));
        Window->acNewExercise->trigger();
        if (meanwhile)
            meanwhile();
        EXPECT_TRUE(WaitFor([&] { return !told.isEmpty(); }, 60000));
        EXPECT_FALSE(*dialogShown);
        EXPECT_TRUE(ExerciseFiles().isEmpty());
        Window->NextSavePath = QString();
        return told;
    }

    QStringList ExerciseFiles() const
    {
        return QDir(Folder.path()).entryList({QStringLiteral("*.tzad"), QStringLiteral("moje*")}, QDir::Files);
    }
};

TEST_F(ExerciseMakingTest, AProgramsDrawingBecomesAnExerciseThatAPupilOpensAndSolves)
{
    TFormCode* teacher = OpenProgram(QStringLiteral("wzór.tgo"), "POWTÓRZ 4 [NP 100 PRAWO 90]\r\nLEWO 45 NP 50\r\n");
    ASSERT_NE(teacher, nullptr);
    // The starter ends at the line with the cursor: the first.
    teacher->edCode->setCursorPosition(0, 3);

    const std::shared_ptr<bool> shown = FillNextExerciseDialog([](TNewExerciseDialog& dialog) {
        EXPECT_FALSE(dialog.btnSave->isEnabled()) << "an exercise needs a title";
        // Typed letters outside Latin-1 cannot be simulated: the texts are set.
        dialog.edTitle->setText(QStringLiteral("Kwadrat z kreską"));
        dialog.edText->setPlainText(QStringLiteral("Dorysuj **kreskę** z rogu kwadratu."));
        dialog.cbColours->setChecked(false);
        EXPECT_EQ(dialog.sbStarterLines->value(), 0) << "the pupil starts from nothing unless told";
        QTest::mouseClick(dialog.btnCursorLine, Qt::LeftButton);
        EXPECT_EQ(dialog.sbStarterLines->value(), 1);
        dialog.edHints->setPlainText(QStringLiteral("Kreska zaczyna się w rogu.\n\nObróć się o 45 stopni w lewo."));
    });
    // Named without the extension: it is added.
    Window->NextSavePath = PathIn(QStringLiteral("moje"));
    Window->acNewExercise->trigger();
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(PathIn(QStringLiteral("moje.tzad"))); }, 60000));
    EXPECT_TRUE(*shown);
    EXPECT_EQ(ExerciseFiles(), QStringList{QStringLiteral("moje.tzad")});
    EXPECT_EQ(Window->LastSaveProposal, PathIn(QStringLiteral("Kwadrat z kreską")));

    TFormCode* pupil = OpenExerciseAt(PathIn(QStringLiteral("moje.tzad")));
    ASSERT_NE(pupil, nullptr);
    ASSERT_NE(pupil->ExercisePanel(), nullptr);
    TExercisePanel* panel = pupil->ExercisePanel();
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("lblExerciseTitle"))->text().contains(
        QStringLiteral("Kwadrat z kreską")));
    EXPECT_EQ(panel->TaskText()->toPlainText().trimmed(), QStringLiteral("Dorysuj kreskę z rogu kwadratu."));
    EXPECT_EQ(pupil->edCode->text().trimmed(), QStringLiteral("POWTÓRZ 4 [NP 100 PRAWO 90]"));
    EXPECT_EQ(panel->Exercise().Hints.size(), 2u);
    EXPECT_FALSE(panel->Exercise().Options.ColoursMatter);

    // The starter alone is not enough; with the stroke, in another colour, it is right.
    pupil->SetDrawingSpeed(0);
    TTolmoBalloon* balloon = Check(pupil);
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->Text().startsWith(QStringLiteral("Prawie: brakuje 1 odcinka"))) << balloon->Text().toStdString();
    QTest::keyClick(pupil->edCode, Qt::Key_End, Qt::ControlModifier);
    Type(pupil, {QString(), QStringLiteral("KOLOR czerwony LEWO 45 NP 50")});
    balloon = Check(pupil);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Text(), QStringLiteral("Brawo! Rysunek zgadza się z wzorem."));
}

TEST_F(ExerciseMakingTest, AProgramThatFailsOrDrawsNothingMakesNoExerciseAndSaysWhy)
{
    struct TCase
    {
        QByteArray Program;
        QString Told;
    };
    const TCase cases[] = {
        {"NP 100\r\nNP :nic\r\n", QStringLiteral("błąd w linii 2")},
        {"NP 100\r\nPOWTÓRZ 4 [NP 100\r\n", QStringLiteral("błąd w linii")},
        {"PRAWO 90\r\n", QStringLiteral("nic nie rysuje")},
    };
    int n = 0;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Program.toStdString());
        ASSERT_NE(OpenProgram(QStringLiteral("program%1.tgo").arg(++n), c.Program), nullptr);
        const QString told = WhyNoExercise();
        EXPECT_TRUE(told.contains(c.Told)) << told.toStdString();
    }
}

TEST_F(ExerciseMakingTest, AProgramStoppedBeforeItsEndMakesNoExercise)
{
    // Turns for a long while without drawing: there is time to stop it.
    TFormCode* window =
        OpenProgram(QStringLiteral("kręci.tgo"), "NP 100\r\nPOWTÓRZ 1000000000 [PRAWO 1]\r\nPRAWO 90 NP 100\r\n");
    ASSERT_NE(window, nullptr);
    const QString told = WhyNoExercise([&] {
        ASSERT_TRUE(WaitFor([&] { return window->File()->Executor->State() == esRunning; }, 10000));
        window->acZatrzymaj->trigger();
    });
    EXPECT_TRUE(told.contains(QStringLiteral("zatrzymano"))) << told.toStdString();
}

TEST_F(ExerciseMakingTest, WaitsInTheProgramAreSkippedWhenItsDrawingIsTaken)
{
    // Waits far longer than the test may take: the exercise comes only if they are skipped.
    TFormCode* teacher = OpenProgram(QStringLiteral("czeka.tgo"),
                                     "NP 100\r\nCZEKAJ 60000\r\nPRAWO 90 NP 100\r\nCZEKAJ 2147483647\r\n");
    ASSERT_NE(teacher, nullptr);
    const std::shared_ptr<bool> shown = FillNextExerciseDialog(
        [](TNewExerciseDialog& dialog) { dialog.edTitle->setText(QStringLiteral("Kąt")); });
    // Should the waits be kept, the run is stopped long before they end: the test then fails
    // instead of hanging, and the teacher's note about the stop is closed.
    QString told;
    ClickInNextDialog(QStringLiteral("Ok"), &told, 30000);
    QTimer::singleShot(10000, teacher, [teacher] {
        if (teacher->File()->Executor->State() != esStopped)
            teacher->acZatrzymaj->trigger();
    });
    Window->NextSavePath = PathIn(QStringLiteral("kąt.tzad"));
    Window->acNewExercise->trigger();
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(PathIn(QStringLiteral("kąt.tzad"))); }, 20000)) << told.toStdString();
    EXPECT_TRUE(*shown);
    EXPECT_TRUE(told.isEmpty()) << told.toStdString();
    Window->NextSavePath = QString();
    EXPECT_EQ(teacher->File()->Executor->State(), esStopped);

    // The teacher's own runs still wait: a while later the program is still running. The wait
    // holds the event loop inside the run, so the look is taken by a timer.
    auto stateLater = std::make_shared<int>(-1);
    QTimer::singleShot(300, teacher, [teacher, stateLater] {
        *stateLater = teacher->File()->Executor->State();
        teacher->acZatrzymaj->trigger();
    });
    teacher->Run();
    ASSERT_TRUE(WaitFor([&] { return *stateLater >= 0; }, 10000));
    EXPECT_EQ(*stateLater, esRunning);
    ASSERT_TRUE(WaitFor([&] { return teacher->File()->Executor->State() == esStopped; }, 10000));

    // Both strokes, the one after the first wait too, are in the expected drawing.
    TFormCode* pupil = OpenExerciseAt(PathIn(QStringLiteral("kąt.tzad")));
    ASSERT_NE(pupil, nullptr);
    ASSERT_NE(pupil->ExercisePanel(), nullptr);
    EXPECT_EQ(pupil->ExercisePanel()->Exercise().Expected.Strokes.size(), 2u);
}

} // namespace
