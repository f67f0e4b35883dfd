// The environment tells the pupil what went wrong, where, and how to fix it: warnings under
// skipped words, the token of a syntax error, explanations in the balloons of the program editor
// and of the console.
#include "ide/ConsoleFixture.h"
#include "ide/MainWindowFixture.h"

#include "ide/code/ProblemMarks.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/Balloon.h"

#include <QToolTip>

#include <thread>

namespace
{

using Sci = QsciScintillaBase;
using ide_test::WaitFor;

// The balloon shown now at the program editor, or nullptr.
TTolmoBalloon* EditorBalloon(TFormCode* window)
{
    return TTolmoBalloon::At(window->edCode);
}

// Whether the editor paints the indicator on the character at charOffset.
bool IndicatorAt(TTolmoCodeEditor* editor, int indicator, int charOffset)
{
    // Scintilla positions are byte offsets in UTF-8, so a character offset is turned into a byte
    // position first; with Polish letters earlier in the text, the two differ.
    return editor->SendScintilla(Sci::SCI_INDICATORVALUEAT, static_cast<unsigned long>(indicator),
                                 static_cast<long>(editor->BytePosition(charOffset)))
           != 0;
}

// The viewport point in the middle of the character at charOffset.
QPoint PointOf(TTolmoCodeEditor* editor, int charOffset)
{
    const long pos = editor->BytePosition(charOffset);
    const int x = static_cast<int>(editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0ul, pos));
    const int y = static_cast<int>(editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0ul, pos));
    const int h = static_cast<int>(editor->SendScintilla(Sci::SCI_TEXTHEIGHT, 0ul));
    // x + 2 lands just inside the character's left edge, and y plus half the text height lands in
    // the middle of its line.
    return QPoint(x + 2, y + h / 2);
}

// Compared through SCI_INDICATORVALUEAT; the tests only hold if these equal the indicator numbers
// the editor paints warnings and error tokens with.
constexpr int WarningIndicator = 18;
constexpr int ErrorTokenIndicator = 19;

} // namespace

class FriendlyErrors : public TMainWindowFixture
{
};

TEST_F(FriendlyErrors, ASkippedWordIsUnderlinedAfterTypingStopsAndExplainedOnHover)
{
    TFormCode* window = OpenProgram(QStringLiteral("slowa.tgo"), "NP 10\r\n");
    ASSERT_NE(window, nullptr);
    TTolmoCodeEditor* editor = window->edCode;
    editor->setCursorPosition(1, 0);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("PRAWOO 90"));
    // Marks come only after typing stops, so this waits up to 3000 ms instead of checking at once.
    ASSERT_TRUE(WaitFor([&] { return !window->ProblemMarks()->Marks().empty(); }, 3000));
    const TProblemMarks::TMark mark = window->ProblemMarks()->Marks().front();
    const int word = static_cast<int>(editor->text().indexOf(QStringLiteral("PRAWOO")));
    EXPECT_EQ(mark.Begin, word);
    // The mark covers the six characters of PRAWOO and nothing after it.
    EXPECT_EQ(mark.End, word + 6);
    EXPECT_EQ(mark.Text, QStringLiteral("Nie znam polecenia PRAWOO, więc je pomijam. Czy chodziło o: PRAWO?"));
    EXPECT_TRUE(IndicatorAt(editor, WarningIndicator, word));
    EXPECT_FALSE(IndicatorAt(editor, WarningIndicator, 0)) << "NP is known";

    // The mouse resting on the word shows why.
    const QPoint at = PointOf(editor, word + 1);
    // The move event goes to the viewport, which is the widget that shows the tooltip for the word
    // under the mouse.
    QMouseEvent move(QEvent::MouseMove, at, editor->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &move);
    EXPECT_TRUE(WaitFor([&] { return QToolTip::text() == mark.Text; }, 2000)) << QToolTip::text().toStdString();

    // Mending the word takes the underline away.
    editor->setSelection(1, 5, 1, 6);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_TRUE(WaitFor([&] { return window->ProblemMarks()->Marks().empty(); }, 3000));
    EXPECT_FALSE(IndicatorAt(editor, WarningIndicator, word));
}

// A long program is checked on a worker over a copy of its text: the window goes on taking keys,
// and the underlines shown are those of the text as it ends up.
TEST_F(FriendlyErrors, ALongProgramIsCheckedOffTheWindowsThread)
{
    QByteArray text;
    // 40000 lines make a check long enough that it can be seen still running after Refresh
    // returns.
    for (int i = 0; i < 40000; ++i)
        text += "NP 1 PW 1\r\n";
    text += "PRAWOO 90\r\n";
    TFormCode* window = OpenProgram(QStringLiteral("dlugi.tgo"), text);
    ASSERT_NE(window, nullptr);
    TProblemMarks* marks = window->ProblemMarks();
    TTolmoCodeEditor* editor = window->edCode;

    marks->Refresh();
    EXPECT_TRUE(marks->IsChecking()) << "the check goes on while the window answers";
    editor->setCursorPosition(0, 0);
    editor->setFocus();
    // These keys arrive while the check runs, shifting every later offset by 8 characters.
    QTest::keyClicks(editor, QStringLiteral("LEWOO 5 "));
    EXPECT_TRUE(editor->text().startsWith(QStringLiteral("LEWOO 5 NP 1 PW 1")));

    // Two marks, LEWOO at 0 and the shifted PRAWOO, show that the final underlines belong to the
    // edited text, not to the copy taken before typing.
    ASSERT_TRUE(WaitFor([&] { return marks->Marks().size() == 2 && !marks->IsChecking(); }, 60000));
    const int prawoo = static_cast<int>(editor->text().indexOf(QStringLiteral("PRAWOO")));
    EXPECT_EQ(marks->Marks()[0].Begin, 0);
    EXPECT_EQ(marks->Marks()[1].Begin, prawoo);
    EXPECT_EQ(marks->Marks()[1].End, prawoo + 6);
    EXPECT_TRUE(IndicatorAt(editor, WarningIndicator, prawoo));
    EXPECT_TRUE(IndicatorAt(editor, WarningIndicator, 0));
    // The thread the last check ran on differs from the test's, which is the window's thread.
    EXPECT_NE(marks->LastCheckThread(), std::this_thread::get_id());
    window->File()->Modified = false;
}

TEST_F(FriendlyErrors, CheckLeadsWithTheWordsTheRunWillSkip)
{
    TFormCode* window = OpenProgram(QStringLiteral("sprawdz.tgo"),
                                    "kwadrat 50\r\nOTO kwadrat :bok\r\nNP :bok\r\nJUŻ\r\nWS 5\r\n");
    ASSERT_NE(window, nullptr);
    window->acSprawdz->trigger();
    TTolmoBalloon* balloon = EditorBalloon(window);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Title(), QStringLiteral("Sprawdzono"));
    EXPECT_EQ(balloon->Text(),
              QStringLiteral("linia 1: Procedura kwadrat jest zdefiniowana dopiero w linii 2 — przenieś jej definicję "
                             "(OTO kwadrat …) nad to wywołanie.\n"
                             "linia 5: Nie znam polecenia WS, więc je pomijam. Żeby Tolmo się cofnął, napisz NP z "
                             "minusem, np. NP -100."));
    // The words are underlined at once, without waiting for typing to stop.
    EXPECT_EQ(window->ProblemMarks()->Marks().size(), 2u);

    // Replacing the whole text and checking again clears both the balloon's list and the marks.
    window->edCode->setText(QStringLiteral("NP 10\r\n"));
    window->acSprawdz->trigger();
    balloon = EditorBalloon(window);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Text(), QStringLiteral("Program ma poprawną składnię."));
    EXPECT_TRUE(window->ProblemMarks()->Marks().empty());
}

// A run that meets a word it skips says so once, as F7 would, and goes on drawing.
TEST_F(FriendlyErrors, ARunTellsOnceOfTheWordItSkips)
{
    // PRAWOO sits inside POWTÓRZ 3, so the run meets it three times but must tell of it once.
    TFormCode* window = OpenProgram(QStringLiteral("pomija.tgo"), "NP 10\r\nPOWTÓRZ 3 [PRAWOO 90 NP 10]\r\nPW 5\r\n");
    ASSERT_NE(window, nullptr);
    const QString told = QStringLiteral("linia 2: uwaga: Nie znam polecenia PRAWOO, więc je pomijam. "
                                        "Czy chodziło o: PRAWO?");
    // Every balloon shown, as the pupil sees them one after another.
    struct TShown : QObject
    {
        QStringList Texts;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
            {
                if (auto* balloon = qobject_cast<TTolmoBalloon*>(watched))
                    Texts << balloon->Text();
            }
            // Returning false lets every event go on to its widget.
            return false;
        }
    } shown;
    qApp->installEventFilter(&shown);

    window->SetDrawingSpeed(0);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }, 20000));
    EXPECT_EQ(shown.Texts, QStringList{told});
    TTolmoBalloon* balloon = EditorBalloon(window);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Title(), QStringLiteral("Uwaga"));
    // ErrorLine stays -1 when no error stopped the run.
    EXPECT_EQ(window->ErrorLine, -1) << "the run went on to its end";

    // Each run tells again; stepping through tells once too.
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }, 20000));
    EXPECT_EQ(shown.Texts.count(told), 2);
    // The first step starts a stepped run; up to 40 more steps end it, and it adds exactly one
    // more telling, giving 3.
    window->acNastepnyKrok->trigger();
    for (int step = 0; step < 40 && !RunEnded(window); ++step)
        window->acNastepnyKrok->trigger();
    EXPECT_TRUE(RunEnded(window));
    EXPECT_EQ(shown.Texts.count(told), 3);
    // Removed before the stack-local filter object leaves scope.
    qApp->removeEventFilter(&shown);
}

TEST_F(FriendlyErrors, ASyntaxErrorMarksItsTokenAndRunShowsTheSameBalloonAsCheck)
{
    TFormCode* window = OpenProgram(QStringLiteral("lista.tgo"), "NP 10\r\nPISZ [koniec]\r\n");
    ASSERT_NE(window, nullptr);
    const QString expected = QStringLiteral("Błąd składni, linia 2.\nSłowa w liście zapisuj w apostrofach: ['koniec'].");
    const int word = static_cast<int>(window->edCode->text().indexOf(QStringLiteral("koniec")));

    window->acUruchom->trigger();
    // The syntax error stops the run straight away, with no waiting for it to end.
    EXPECT_EQ(window->File()->Executor->State(), esStopped);
    EXPECT_EQ(window->ErrorLine, 2);
    TTolmoBalloon* onRun = EditorBalloon(window);
    ASSERT_NE(onRun, nullptr);
    EXPECT_EQ(onRun->Title(), QStringLiteral("Błąd"));
    EXPECT_EQ(onRun->Text(), expected);
    // The error range is exactly the six characters of koniec.
    EXPECT_EQ(window->ProblemMarks()->BuildErrorRange(), std::make_pair(word, word + 6));
    EXPECT_TRUE(IndicatorAt(window->edCode, ErrorTokenIndicator, word));
    // The [ just before the word is not part of the mark.
    EXPECT_FALSE(IndicatorAt(window->edCode, ErrorTokenIndicator, word - 1));

    window->acSprawdz->trigger();
    TTolmoBalloon* onCheck = EditorBalloon(window);
    ASSERT_NE(onCheck, nullptr);
    EXPECT_EQ(onCheck->Text(), expected);

    // Any edit takes the marks away.
    window->edCode->setCursorPosition(0, 0);
    window->edCode->setFocus();
    // Typing ; at the start shifts koniec to word + 1, so an unmarked word + 1 means the mark is
    // gone, not just moved along.
    QTest::keyClicks(window->edCode, QStringLiteral(";"));
    EXPECT_FALSE(IndicatorAt(window->edCode, ErrorTokenIndicator, word + 1));
}

// A ] or JUŻ missing at the end marks what was left open, never a line the editor does not have.
TEST_F(FriendlyErrors, AnErrorAtTheEndMarksWhatWasLeftOpen)
{
    struct TCase
    {
        const char* Program;
        int Line;
        const char* Token;
        const char* Explanation;
    } cases[] = {
        {"NP 1\r\nPOWTÓRZ 4 [NP 5\r\nPW 90\r\n", 2, "[",
         "Brakuje nawiasu ] zamykającego polecenia POWTÓRZ otwarte nawiasem [ w linii 2."},
        {"NP 1\r\nOTO kwadrat\r\nNP 5\r\n", 2, "OTO",
         "Procedura kwadrat (linia 2) nie ma końca: dopisz JUŻ po jej ostatnim poleceniu."},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Program);
        TFormCode* window = OpenProgram(QStringLiteral("koniec.tgo"), c.Program);
        ASSERT_NE(window, nullptr);
        window->acSprawdz->trigger();
        EXPECT_EQ(window->ErrorLine, c.Line);
        // Both cases mark the token that opened what was never closed, not the end of the text.
        const auto [begin, end] = window->ProblemMarks()->BuildErrorRange();
        EXPECT_EQ(window->edCode->text().mid(begin, end - begin), QString::fromUtf8(c.Token));
        // Counting newlines before the token gives its line, so the mark sits on a line that
        // really exists in the editor.
        EXPECT_EQ(window->edCode->text().left(begin).count(QLatin1Char('\n')) + 1, c.Line);
        TTolmoBalloon* balloon = EditorBalloon(window);
        ASSERT_NE(balloon, nullptr);
        EXPECT_TRUE(balloon->Text().endsWith(QString::fromUtf8(c.Explanation))) << balloon->Text().toStdString();
        // Closing each window silently lets the next case open the same koniec.tgo afresh.
        window->File()->Modified = false;
        window->CloseSilently();
    }
}

TEST_F(FriendlyErrors, ARunTimeErrorBalloonSaysWhatWentWrong)
{
    // r calls itself with no stopping condition, so the call stack overflows.
    TFormCode* window = OpenProgram(QStringLiteral("rekurencja.tgo"), "OTO r :n\r\nNP 1\r\nr :n + 1\r\nJUŻ\r\nr 1\r\n");
    ASSERT_NE(window, nullptr);
    window->SetDrawingSpeed(0);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }, 60000));
    TTolmoBalloon* balloon = EditorBalloon(window);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Title(), QStringLiteral("Błąd"));
    EXPECT_EQ(balloon->Text(),
              QStringLiteral("Stos wywołań procedur został przepełniony, sprawdź programu.\n"
                             "Procedura r wywołuje samą siebie bez końca — dodaj warunek JEŻELI … [STOP]."));
}

TEST_F(FriendlyErrors, ADivisionByZeroIsToldOnceAndTheRunGoesOn)
{
    // b is 0, so NP 100 / :b divides by zero on each of the three turns, yet only one warning is
    // expected and the run goes on to PISZ.
    TFormCode* window = OpenProgram(QStringLiteral("zero.tgo"), "PRZYPISZ \"b 0\r\nPOWTÓRZ 3 [NP 100 / :b]\r\nPISZ 'dalej'\r\n");
    ASSERT_NE(window, nullptr);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(window); }, 20000));
    EXPECT_EQ(window->ErrorLine, -1) << "the run went on to its end";
    TTolmoBalloon* balloon = EditorBalloon(window);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Title(), QStringLiteral("Uwaga"));
    // The warning balloon is not marked as an error.
    EXPECT_FALSE(balloon->IsError());
    EXPECT_TRUE(balloon->Text().startsWith(QStringLiteral("linia 2: uwaga: dzielenie przez zero"))) << balloon->Text().toStdString();
}

class FriendlyConsole : public ConsoleFixture
{
};

TEST_F(FriendlyConsole, TheConsoleBalloonsGainTheExplanation)
{
    TFormCode* window = OpenProgram(QStringLiteral("konsola.tgo"), "");
    ASSERT_NE(window, nullptr);
    // Typed into the console, whose balloons separate their lines with \r.
    Type(window, QStringLiteral("PRAWOO 90"));
    EXPECT_EQ(BalloonTitle(window), QStringLiteral("Tolmo nie rozumie!"));
    EXPECT_EQ(BalloonText(window), QStringLiteral("Nie znam polecenia: PRAWOO\rNie wiem co chcesz zrobić.\r"
                                                  "Czy chodziło o: PRAWO?"));

    Type(window, QStringLiteral("PISZ [koniec]"));
    EXPECT_EQ(BalloonTitle(window), QStringLiteral("Tolmo nie rozumie!"));
    // The console balloon for the list error carries the same advice as the editor's syntax-error
    // balloon.
    EXPECT_EQ(BalloonText(window), QStringLiteral("Nie znam takiego polecenia: PISZ [koniec]\r\n"
                                                  "Słowa w liście zapisuj w apostrofach: ['koniec']."));
}
