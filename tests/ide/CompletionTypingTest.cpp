// The completion list of the program editor as a pupil meets it: typing with pauses, Enter,
// the arrows, Tab and Ctrl+Space in a real code window with the real materials.

#include "ide/ConsoleFixture.h"

#include "graphics/NamedColours.h"
#include "ide/text/QtText.h"

#include <QAbstractItemView>

using namespace ide_test;

namespace {

class CompletionTyping : public ConsoleFixture
{
protected:
    TFormCode* OpenInEditor(const QByteArray& text)
    {
        TFormCode* window = OpenProgram(QStringLiteral("lista.tgo"), text);
        if (window)
        {
            window->pcCode->setCurrentIndex(0);
            window->edCode->setFocus();
            window->edCode->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
            Editor = window->edCode;
        }
        return window;
    }

    // Where the window system delivers keys: to the list while it is shown.
    QWidget* KeyTarget(TTolmoCodeEditor* editor) const
    {
        return editor->IsCompletionShown() ? editor->CompletionPopup() : static_cast<QWidget*>(editor);
    }

    void TypeKeys(const QString& text, TTolmoCodeEditor* editor = nullptr)
    {
        editor = editor ? editor : Editor;
        for (QChar ch : text)
        {
            if (ch.unicode() < 128)
                QTest::keyClick(KeyTarget(editor), ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, KeyTarget(editor), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, TTolmoCodeEditor* editor = nullptr)
    {
        editor = editor ? editor : Editor;
        QTest::keyClick(KeyTarget(editor), key, modifiers);
    }

    // The pupil stops typing for longer than the list waits.
    static void Pause() { QTest::qWait(TTolmoCodeEditor::CompletionDelayMs + 400); }

    // A list that closed hands the focus back through the window system, which without a window
    // manager gives it to nobody: the pupil's desktop gives it back to the window.
    void Refocus(TTolmoCodeEditor* editor = nullptr)
    {
        editor = editor ? editor : Editor;
        // The closed list's own deactivation arrives late; it must not take the focus back after this.
        QTest::qWait(200);
        QApplication::setActiveWindow(editor->window());
        editor->setFocus();
        ASSERT_TRUE(WaitFor([&] { return editor->hasFocus(); }, 2000));
    }

    TTolmoCodeEditor* Editor = nullptr;
};

} // namespace

TEST_F(CompletionTyping, ASpaceAndAPauseOpenNothingAndEnterStartsANewLine)
{
    ASSERT_NE(OpenInEditor(""), nullptr);
    TypeKeys(QStringLiteral("NP 100 "));
    Pause();
    EXPECT_FALSE(Editor->IsCompletionShown());
    Press(Qt::Key_Return);
    TypeKeys(QStringLiteral("PW 90"));
    EXPECT_EQ(Editor->text(), QStringLiteral("NP 100 \r\nPW 90"));

    // Nor after KOLOR: the pupil may be about to write numbers.
    Press(Qt::Key_Return);
    TypeKeys(QStringLiteral("KOLOR "));
    Pause();
    EXPECT_FALSE(Editor->IsCompletionShown());
    TypeKeys(QStringLiteral("255 0 0"));
    EXPECT_EQ(Editor->text(), QStringLiteral("NP 100 \r\nPW 90\r\nKOLOR 255 0 0"));
}

TEST_F(CompletionTyping, AfterKolorTwoLettersOfferColoursAndTheArrowsAndEnterWriteOne)
{
    ASSERT_NE(OpenInEditor(""), nullptr);
    TypeKeys(QStringLiteral("KOLOR cz"));
    ASSERT_TRUE(WaitFor([&] { return Editor->IsCompletionShown(); }, 3000));
    EXPECT_EQ(Editor->ShownCompletionTitle(), QStringLiteral("Kolory"));
    const QAbstractItemView* popup = Editor->CompletionPopup();
    EXPECT_EQ(popup->model()->index(0, 1).data().toString(), QStringLiteral("kolor"));

    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_FALSE(Editor->IsCompletionShown());
    const QString line = Editor->text();
    ASSERT_TRUE(line.startsWith(QStringLiteral("KOLOR cz"))) << line.toStdString();
    const QString colour = line.mid(6);
    EXPECT_GT(colour.size(), 2);
    EXPECT_TRUE(IsColourName(ToCp1250(colour))) << colour.toStdString();

    // The next Enter is the pupil's own again.
    Refocus();
    Press(Qt::Key_Return);
    TypeKeys(QStringLiteral("NP 10"));
    EXPECT_EQ(Editor->text(), line + QStringLiteral("\r\nNP 10"));
}

TEST_F(CompletionTyping, EnterWithoutMovingInTheListIsThePupilsEnter)
{
    ASSERT_NE(OpenInEditor(""), nullptr);
    TypeKeys(QStringLiteral("KOLOR zi"));
    ASSERT_TRUE(WaitFor([&] { return Editor->IsCompletionShown(); }, 3000));
    TypeKeys(QStringLiteral("elony"));
    Press(Qt::Key_Return);
    EXPECT_FALSE(Editor->IsCompletionShown());
    Refocus();
    TypeKeys(QStringLiteral("MAT tr"));
    ASSERT_TRUE(WaitFor([&] { return Editor->IsCompletionShown(); }, 3000)) << Editor->text().toStdString();
    EXPECT_EQ(Editor->ShownCompletionNames().value(0), QStringLiteral("TRAWA"));
    Press(Qt::Key_Return);
    Refocus();
    TypeKeys(QStringLiteral("NP 10"));
    EXPECT_EQ(Editor->text(), QStringLiteral("KOLOR zielony\r\nMAT tr\r\nNP 10"));

    // Escape closes the list and keeps the word.
    Press(Qt::Key_Return);
    TypeKeys(QStringLiteral("pow"));
    ASSERT_TRUE(WaitFor([&] { return Editor->IsCompletionShown(); }, 3000));
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Editor->IsCompletionShown());
    EXPECT_TRUE(Editor->text().endsWith(QStringLiteral("\r\npow")));
}

TEST_F(CompletionTyping, CtrlSpaceOffersCommandsWithTheirPolishLettersAndTabWritesTheFirst)
{
    ASSERT_NE(OpenInEditor(""), nullptr);
    TypeKeys(QStringLiteral("POW"));
    Press(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(Editor->IsCompletionShown());
    EXPECT_EQ(Editor->ShownCompletionTitle(), QStringLiteral("Polecenia i procedury"));
    EXPECT_EQ(Editor->ShownCompletionNames(), QStringList{QStringLiteral("POWTÓRZ")});
    Press(Qt::Key_Tab);
    EXPECT_FALSE(Editor->IsCompletionShown());
    Refocus();
    TypeKeys(QStringLiteral(" 4 [NP 10]"));
    EXPECT_EQ(Editor->text(), QStringLiteral("POWTÓRZ 4 [NP 10]"));

    // Tab with no list open indents, as in any editor.
    Press(Qt::Key_Return);
    Press(Qt::Key_Tab);
    EXPECT_TRUE(Editor->text().startsWith(QStringLiteral("POWTÓRZ 4 [NP 10]\r\n ")));
    EXPECT_FALSE(Editor->IsCompletionShown());
}

TEST_F(CompletionTyping, TheProgramsOwnProceduresAreOffered)
{
    ASSERT_NE(OpenInEditor("OTO KWADRAT :bok\r\nPOWTÓRZ 4 [NP :bok PW 90]\r\nJUŻ\r\n"), nullptr);
    TypeKeys(QStringLiteral("kw"));
    ASSERT_TRUE(WaitFor([&] { return Editor->IsCompletionShown(); }, 3000));
    EXPECT_EQ(Editor->ShownCompletionNames(), QStringList{QStringLiteral("KWADRAT")});
    EXPECT_EQ(Editor->CompletionPopup()->model()->index(0, 1).data().toString(), QStringLiteral("procedura"));
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    Refocus();
    TypeKeys(QStringLiteral(" 50"));
    const QString text = QString(Editor->text()).remove(QLatin1Char('\r'));
    EXPECT_TRUE(text.endsWith(QStringLiteral("JUŻ\nKWADRAT 50"))) << text.toStdString();
}

TEST_F(CompletionTyping, TheConsoleKeepsThePupilsEnterAndTakesAChosenMaterial)
{
    TFormCode* window = OpenProgram(QStringLiteral("konsola.tgo"), "");
    ASSERT_NE(window, nullptr);
    TTolmoCodeEditor* console = window->edCodeDirect;
    TypeKeys(QStringLiteral("MAT ce"), console);
    ASSERT_TRUE(WaitFor([&] { return console->IsCompletionShown(); }, 3000));
    EXPECT_EQ(console->ShownCompletionTitle(), QStringLiteral("Materiały"));
    Press(Qt::Key_Down, Qt::NoModifier, console);
    Press(Qt::Key_Return, Qt::NoModifier, console);
    EXPECT_FALSE(console->IsCompletionShown());
    EXPECT_EQ(console->text(), QStringLiteral("?MAT CEGŁA"));
    EXPECT_EQ(window->edCode->text(), QString());
    Refocus(console);
    Press(Qt::Key_Return, Qt::NoModifier, console);
    EXPECT_EQ(console->text(), QStringLiteral("?MAT CEGŁA\r\n?"));
    EXPECT_EQ(window->edCode->text(), QStringLiteral("MAT CEGŁA\r\n"));

    // Enter with the list open and nothing chosen runs the line as typed.
    TypeKeys(QStringLiteral("NP 10 CS"), console);
    Press(Qt::Key_Space, Qt::ControlModifier, console);
    ASSERT_TRUE(console->IsCompletionShown());
    Press(Qt::Key_Return, Qt::NoModifier, console);
    EXPECT_FALSE(console->IsCompletionShown());
    EXPECT_EQ(window->edCode->text(), QStringLiteral("MAT CEGŁA\r\nNP 10 CS\r\n"));
}
