// Ctrl+plus, Ctrl+minus and Ctrl+0 zoom the editor and the console, each on its own.

#include "MainWindowFixture.h"

#include "ide/code/TolmoCodeEditor.h"

namespace {

int Zoom(TTolmoCodeEditor* editor)
{
    return static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM));
}

class EditorZoomTest : public TMainWindowFixture
{
};

} // namespace

TEST_F(EditorZoomTest, CtrlPlusMinusAndZeroZoomTheFocusedEditorAlone)
{
    TFormCode* code = OpenProgram(QStringLiteral("duzo.tgo"), "NP 100\r\n");
    ASSERT_NE(code, nullptr);
    const QString text = code->edCode->text();
    for (TTolmoCodeEditor* editor : {code->edCode, code->edCodeDirect}) {
        TTolmoCodeEditor* other = editor == code->edCode ? code->edCodeDirect : code->edCode;
        // The console is on the page "Polecenia".
        code->pcCode->setCurrentIndex(editor == code->edCode ? 0 : 1);
        editor->setFocus();
        ASSERT_TRUE(ide_test::WaitFor([&] { return editor->hasFocus(); }));
        // Keys go through the window, as a pupil's do, so that no shortcut of the window takes them.
        QWidget* window = editor->window();
        QTest::keyClick(window->windowHandle(), Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(window->windowHandle(), Qt::Key_Equal, Qt::ControlModifier);
        EXPECT_EQ(Zoom(editor), 2);
        EXPECT_EQ(Zoom(other), 0);
        QTest::keyClick(window->windowHandle(), Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(Zoom(editor), 1);
        QTest::keyClick(window->windowHandle(), Qt::Key_0, Qt::ControlModifier);
        EXPECT_EQ(Zoom(editor), 0);
        // The line numbers keep room for their digits at any size.
        if (editor == code->edCode) {
            const int plain = editor->marginWidth(1);
            for (int i = 0; i < 6; ++i)
                QTest::keyClick(window->windowHandle(), Qt::Key_Plus, Qt::ControlModifier);
            EXPECT_GT(editor->marginWidth(1), plain * 3 / 2);
            QTest::keyClick(window->windowHandle(), Qt::Key_0, Qt::ControlModifier);
            EXPECT_EQ(editor->marginWidth(1), plain);
        }
        // The text itself is left alone.
        EXPECT_EQ(code->edCode->text(), text);
    }
}
