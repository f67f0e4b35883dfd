// The console "Polecenia": typed lines run at once and join the program, procedures are learned
// into "Tolmo Wiki", the prompt and the caret behave, the "Info" bar follows the turtle.

#include "ide/ConsoleFixture.h"

#include "ide/console/DirectCommandPage.h"
#include "ide/console/FormWiki.h"
#include "ide/output/TextOutputPanel.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"
#include "console/InfoBar.h"
#include "interpreter/TolmoCallStack.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>

using namespace ide_test;

namespace {

QStringList WikiNames(TFormCode* window)
{
    QStringList names;
    for (int i = 0; i < window->lbBlokiOto->count(); ++i)
        names << window->lbBlokiOto->item(i)->text();
    return names;
}

// What the wiki window shows when it opens next; it is closed with "Zamknij".
std::shared_ptr<QString> ReadNextWiki()
{
    auto shown = std::make_shared<QString>(QStringLiteral("<not shown>"));
    auto* timer = new QTimer;
    timer->setInterval(20);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* wiki = qobject_cast<TFormWiki*>(QApplication::activeModalWidget());
        if (!wiki && (*waited += 20) < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        if (!wiki)
            return;
        *shown = wiki->windowTitle() + QLatin1Char('|') + wiki->edCodeWiki->text();
        for (QAbstractButton* button : wiki->findChildren<QAbstractButton*>())
            if (button->text() == QStringLiteral("Zamknij"))
                button->click();
    });
    timer->start();
    return shown;
}

} // namespace

TEST_F(ConsoleFixture, ATypedLineDrawsJoinsTheProgramAndPromptsAgain)
{
    TFormCode* window = OpenProgram(QStringLiteral("konsola.tgo"), "PRAWO 90");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->edCodeDirect->text(), QStringLiteral("?"));
    EXPECT_EQ(window->lblX->text(), QStringLiteral("0"));
    TTolmoGLWidget* gl = window->pnCanvas->GLWidget();
    ASSERT_TRUE(gl->isValid()) << "no OpenGL context";
    gl->RedrawNow();
    const QImage before = gl->grabFramebuffer();

    Type(window, QStringLiteral("NP 50"));
    EXPECT_EQ(window->Turtle().DrawItems.Count(), 1);
    EXPECT_EQ(window->edCodeDirect->text(), QStringLiteral("?NP 50\r\n?"));
    // The program had no line end after its last line: the command starts a line of its own.
    EXPECT_EQ(window->edCode->text(), QStringLiteral("PRAWO 90\r\nNP 50\r\n"));
    EXPECT_TRUE(window->File()->Modified);
    EXPECT_EQ(TTolmoBalloon::At(window->edCodeDirect), nullptr);

    // The turtle walked 5 units of the scene on one axis; the info bar shows where it stands.
    const QStringList shown{window->lblX->text(), window->lblY->text(), window->lblZ->text()};
    const QString five = QString::fromStdString(FormatInfoNumber(5.0));
    const QString minusFive = QString::fromStdString(FormatInfoNumber(-5.0));
    EXPECT_TRUE(shown.contains(five) || shown.contains(minusFive)) << shown.join('|').toStdString();

    // The view shows the line.
    gl->RedrawNow();
    EXPECT_NE(gl->grabFramebuffer(), before);
}

TEST_F(ConsoleFixture, AProcedureIsRecordedLearnedListedAndThenRun)
{
    TFormCode* window = OpenProgram(QStringLiteral("wiki.tgo"), "");
    ASSERT_NE(window, nullptr);
    Type(window, QStringLiteral("oto kwadrat"));
    EXPECT_TRUE(window->edCodeDirect->text().endsWith(QStringLiteral("\r\n>")));
    Type(window, QStringLiteral("powtórz 4 [np 20 pw 90]"));
    EXPECT_TRUE(window->edCodeDirect->text().endsWith(QStringLiteral("\r\n>")));
    EXPECT_EQ(window->Turtle().DrawItems.Count(), 0) << "recorded lines are not run";
    Type(window, QStringLiteral("już"));
    EXPECT_TRUE(window->edCodeDirect->text().endsWith(QStringLiteral("\r\n?")));
    EXPECT_EQ(BalloonTitle(window), QStringLiteral("Tolmo zapamiętał"));
    EXPECT_EQ(BalloonText(window), QStringLiteral("Nauczyłem się jak zrobić \"kwadrat\""));
    EXPECT_EQ(WikiNames(window), QStringList{QStringLiteral("kwadrat")});
    EXPECT_EQ(window->edCode->text(), QStringLiteral("oto kwadrat\r\npowtórz 4 [np 20 pw 90]\r\njuż\r\n"));
    EXPECT_EQ(window->Turtle().DrawItems.Count(), 0);

    Type(window, QStringLiteral("kwadrat"));
    EXPECT_EQ(window->Turtle().DrawItems.Count(), 4);
    EXPECT_TRUE(window->edCode->text().endsWith(QStringLiteral("już\r\nkwadrat\r\n")));

    // A double click on the entry shows the procedure's text.
    auto shown = ReadNextWiki();
    window->DirectPage()->ShowProcedure(0);
    EXPECT_EQ(*shown, QStringLiteral("Tolmo Wiki|oto kwadrat\r\npowtórz 4 [np 20 pw 90]\r\njuż\r\n"));
}

TEST_F(ConsoleFixture, WrongAndUnknownLinesGetTheirBalloons)
{
    TFormCode* window = OpenProgram(QStringLiteral("bledy.tgo"), "");
    ASSERT_NE(window, nullptr);
    Type(window, QStringLiteral("OTO zly"));
    Type(window, QStringLiteral("POWTÓRZ 4 [NP 10"));
    Type(window, QStringLiteral("JUZ"));
    EXPECT_EQ(BalloonTitle(window), QStringLiteral("Tolmo nie zapamiętał"));
    EXPECT_EQ(BalloonText(window), QStringLiteral("Polecenia \"zly\" zawierają błąd.\rBrakuje nawiasu ] zamykającego "
                                                  "polecenia POWTÓRZ otwarte nawiasem [ w linii 2."));
    EXPECT_TRUE(WikiNames(window).isEmpty());
    EXPECT_EQ(window->edCode->text(), QString()) << "a refused procedure is not appended";

    Type(window, QStringLiteral("POWTÓRZ 2 [NP"));
    EXPECT_EQ(BalloonTitle(window), QStringLiteral("Tolmo nie rozumie!"));
    EXPECT_EQ(BalloonText(window), QStringLiteral("Nie znam takiego polecenia: POWTÓRZ 2 [NP\r\nBrakuje nawiasu ] "
                                                  "zamykającego polecenia POWTÓRZ otwarte nawiasem [ w linii 1."));
    TTolmoBalloon* balloon = TTolmoBalloon::At(window->edCodeDirect);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->TimeOut(), 5000);
    EXPECT_FALSE(balloon->IsError());
}

TEST_F(ConsoleFixture, GlobalsStayBetweenLinesAndAComparisonKeepsItsSign)
{
    TFormCode* window = OpenProgram(QStringLiteral("zmienne.tgo"), "");
    ASSERT_NE(window, nullptr);
    Type(window, QStringLiteral("PRZYPISZ \"a 5"));
    Type(window, QStringLiteral("PISZ :a"));
    EXPECT_EQ(window->ErrorLine, -1) << "the variable of the line before was lost";
    Type(window, QStringLiteral("JEŻELI :a > 2 [PISZ 'tak']"));
    const std::deque<std::string>& lines = window->TextOutput->Buffer().Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "5 ");
    EXPECT_EQ(lines[1], "tak ");
    EXPECT_EQ(window->ErrorLine, -1);
}

TEST_F(ConsoleFixture, ThePromptStaysAndTheCaretKeepsToTheEnd)
{
    TFormCode* window = OpenProgram(QStringLiteral("klawisze.tgo"), "");
    ASSERT_NE(window, nullptr);
    TTolmoCodeEditor* console = window->edCodeDirect;
    QTest::keyClick(console, Qt::Key_Backspace);
    QTest::keyClick(console, Qt::Key_Backspace);
    EXPECT_EQ(console->text(), QStringLiteral("?")) << "Backspace ate the prompt";

    Type(window, QStringLiteral("NP 10"));
    // Neither the arrows up and down, Home, nor a click on the first line move the caret away from
    // the end; typing goes on after the prompt of the last line.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Home, Qt::Key_PageUp, Qt::Key_Delete})
        QTest::keyClick(console, key);
    QTest::mouseClick(console->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    TypeText(console, QStringLiteral("PW 9"));
    QTest::keyClick(console, Qt::Key_Down);
    QTest::keyClick(console, Qt::Key_Left);
    QTest::keyClick(console, Qt::Key_Backspace);
    QTest::keyClicks(console, QStringLiteral("0"));
    EXPECT_EQ(console->text(), QStringLiteral("?NP 10\r\n?PW 0"));
    // Paste and undo are no console commands either.
    QTest::keyClick(console, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(console->text(), QStringLiteral("?NP 10\r\n?PW 0"));

    // A line of nothing but the prompt runs nothing and appends nothing.
    const QString program = window->edCode->text();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(console, Qt::Key_Backspace);
    QTest::keyClick(console, Qt::Key_Return);
    EXPECT_EQ(window->edCode->text(), program);
    EXPECT_EQ(console->text(), QStringLiteral("?NP 10\r\n?\r\n?"));
}

TEST_F(ConsoleFixture, OpeningAFileFillsTheWikiAndShowAllShowsEveryBlock)
{
    TFormCode* window = OpenProgram(QStringLiteral("kolo.tgo"),
                                    "OTO kolo :r\r\nPOWTÓRZ 36 [NP :r PW 10]\r\nJUZ\r\n"
                                    "OTO kwadrat\r\nPOWTÓRZ 4 [NP 10 PW 90]\r\nJUŻ\r\nkolo 5\r\n");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WikiNames(window), (QStringList{QStringLiteral("kolo :r"), QStringLiteral("kwadrat")}));

    auto shown = ReadNextWiki();
    window->DirectPage()->acPokazWszystkieWiki->trigger();
    EXPECT_EQ(*shown, QStringLiteral("Tolmo Wiki|OTO kolo :r\r\nPOWTÓRZ 36 [NP :r PW 10]\r\nJUZ\r\n\r\n"
                                     "OTO kwadrat\r\nPOWTÓRZ 4 [NP 10 PW 90]\r\nJUŻ\r\n\r\n"));

    // The procedures of the file are known to the console.
    Type(window, QStringLiteral("kwadrat"));
    EXPECT_EQ(window->Turtle().DrawItems.Count(), 4);
}

TEST_F(ConsoleFixture, AnErrorInsideAProcedureLeavesNoFrameOnTheFilesStack)
{
    TFormCode* window = OpenProgram(QStringLiteral("stos.tgo"), "");
    ASSERT_NE(window, nullptr);
    Type(window, QStringLiteral("oto zle"));
    Type(window, QStringLiteral("PISZ :nieznana"));
    Type(window, QStringLiteral("już"));
    ASSERT_EQ(WikiNames(window), QStringList{QStringLiteral("zle")});
    Type(window, QStringLiteral("zle"));
    EXPECT_GT(window->ErrorLine, 0) << "the run-time error is shown like any other";
    // The frames pointed into the temporary program, which is gone now.
    EXPECT_EQ(window->File()->CallStack->Count(), 0);
    EXPECT_FALSE(window->IsBusy());
}

TEST_F(ConsoleFixture, EscapeStopsALongCommand)
{
    TFormCode* window = OpenProgram(QStringLiteral("dlugo.tgo"), "");
    ASSERT_NE(window, nullptr);
    bool stopEnabled = false;
    // An Enter pressed while the command runs must not run the same line once more.
    QTimer::singleShot(150, window, [&] { QTest::keyClick(window->edCodeDirect, Qt::Key_Return); });
    // Nor may keys typed meanwhile join the running line.
    QTimer::singleShot(200, window, [&] { QTest::keyClick(window->edCodeDirect, Qt::Key_X); });
    QTimer::singleShot(300, window, [&] {
        stopEnabled = window->acZatrzymaj->isEnabled();
        QTest::keyClick(window->edCodeDirect, Qt::Key_Escape);
    });
    // Without a stop this would run until the handler's limit of millions of commands.
    Type(window, QStringLiteral("POWTÓRZ 1000000 [NP 1 PW 1]"));
    EXPECT_TRUE(stopEnabled) << "\"Zatrzymaj\" could not stop the command";
    EXPECT_GT(window->Turtle().DrawItems.Count(), 0);
    EXPECT_LT(window->Turtle().DrawItems.Count(), 1000000);
    EXPECT_FALSE(window->IsBusy());
    EXPECT_FALSE(window->acZatrzymaj->isEnabled());
    EXPECT_EQ(window->File()->CallStack->Count(), 0);
    EXPECT_EQ(window->edCodeDirect->text(), QStringLiteral("?POWTÓRZ 1000000 [NP 1 PW 1]\r\n?"));
    EXPECT_EQ(window->edCode->text(), QStringLiteral("POWTÓRZ 1000000 [NP 1 PW 1]\r\n"));
}

TEST_F(ConsoleFixture, TheListsOfMaterialsAndColoursAndThePopupMenuWorkInTheConsole)
{
    TFormCode* window = OpenProgram(QStringLiteral("listy.tgo"), "");
    ASSERT_NE(window, nullptr);
    TTolmoCodeEditor* console = window->edCodeDirect;
    TypeText(console, QStringLiteral("KOLOR czerwo"));
    QTest::keyClick(console, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return console->IsCompletionShown(); }, 3000));
    // Enter takes the entry the pupil moved to instead of running the unfinished line.
    QTest::keyClick(console->CompletionPopup(), Qt::Key_Down);
    QTest::keyClick(console->CompletionPopup(), Qt::Key_Return);
    EXPECT_EQ(console->text(), QStringLiteral("?KOLOR czerwony"));
    EXPECT_EQ(window->edCode->text(), QString());
    QTest::keyClick(console, Qt::Key_Return);
    EXPECT_EQ(console->text(), QStringLiteral("?KOLOR czerwony\r\n?"));
    EXPECT_EQ(window->edCode->text(), QStringLiteral("KOLOR czerwony\r\n"));

    // The right button opens the code window's pop-up menu.
    QTest::mousePress(console->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 5));
    EXPECT_TRUE(WaitFor([&] { return window->popupCode->isVisible(); }, 3000));
    window->popupCode->close();
    QTest::mouseRelease(console->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 5));
}

TEST_F(ConsoleFixture, ClosingTheFileStopsARunningCommandFirst)
{
    TFormCode* window = OpenProgram(QStringLiteral("zamknij.tgo"), "");
    ASSERT_NE(window, nullptr);
    TtolmoFile* file = window->File();
    QTimer::singleShot(200, Main.get(), [&] { Main->CloseFile(file); });
    Type(window, QStringLiteral("POWTÓRZ 1000000 [NP 1 PW 1]"));
    // The window went only once the command had stopped, not under it.
    EXPECT_TRUE(WaitFor([&] { return Main->MdiArea()->subWindowList().isEmpty(); }, 5000));
}
