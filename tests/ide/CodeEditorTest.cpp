/*
 * Tests of the program editor, covering the lexer's styles, breakpoint and line marks, mouse and
 * caret signals, scrolling and name completion. The lexer is tested through its static StyleBytes,
 * which gives one style per byte and carries an open block comment across calls in a flag. The
 * editor counts characters as the single-byte CP1250 text has them, while Scintilla counts bytes
 * of UTF-8; BytePosition and CharacterOffset map between the two, and most tests check that
 * mapping over Polish letters. Tests that need focus, mouse events or pixels call ShowEditor
 * first.
 */
#include "ide/code/GutterMark.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/code/TolmoLexer.h"

#include "language/builder/TolmoParser.h"
#include "text/Encoding.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using Sci = QsciScintillaBase;

// Turns the UTF-8 literals of this file, Polish letters included, into QString.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The style of every byte of the first occurrence of fragment, or -2 when the bytes differ.
int StyleOf(const QByteArray& text, const std::vector<char>& styles, const QByteArray& fragment)
{
    // Only the first occurrence is checked, so each case's fragment is chosen to occur first where
    // it is meant; -3 means the fragment is absent, and no real style is negative.
    const qsizetype at = text.indexOf(fragment);
    if (at < 0)
        return -3;
    const int style = styles[at];
    for (qsizetype k = at; k < at + fragment.size(); ++k)
    {
        if (styles[k] != style)
            return -2;
    }
    return style;
}

TEST(TolmoLexer, StylesKeywordsCommentsNumbersAndStrings)
{
    using L = TTolmoLexer;
    // The texts here are UTF-8 bytes, so a keyword such as POWTÓRZ must keep one style over both
    // bytes of Ó. EKRAN alone and NPX are no keywords; a word after : or " is plain; a string left
    // open ends with its line, so NP on the next line is a keyword; and in 3D only the 3 is a
    // number.
    const struct
    {
        const char* Text;
        const char* Fragment;
        int Style;
    } cases[] = {
        {"POWTÓRZ 4 [np 10]", "POWTÓRZ", L::Keyword},
        {"POWTÓRZ 4 [np 10]", "np", L::Keyword},
        {"POWTÓRZ 4 [np 10]", "10", L::Number},
        {"powtorz 2 []", "powtorz", L::Keyword},
        {"Tło 1", "Tło", L::Keyword},
        {"EKRAN.DALEJ 5", "EKRAN.DALEJ", L::Keyword},
        {"EKRAN.2D", "EKRAN.2D", L::Keyword},
        {"EKRAN x", "EKRAN", L::Default},
        {"NPX 1", "NPX", L::Default},
        {"żółw 1", "żółw", L::Default},
        {"NP 10 ; NP w komentarzu", "; NP w komentarzu", L::Comment},
        {"PISZ 'NP ; to nie komentarz' PW", "'NP ; to nie komentarz'", L::String},
        {"PISZ 'NP ; to nie komentarz' PW", "PW", L::Keyword},
        {"PISZ 'it''s ż' NP", "'it''s ż'", L::String},
        {"PISZ 'it''s ż' NP", "NP", L::Keyword},
        {"PISZ 'bez końca\r\nNP 1", "NP", L::Keyword},
        {"/* NP\r\nPW */ LW 9", "/* NP\r\nPW */", L::Comment},
        {"/* NP\r\nPW */ LW 9", "LW", L::Keyword},
        {"PRZYPISZ :np 1", "np", L::Default},
        {"PRZYPISZ \"pw 1", "pw", L::Default},
        {"KOL $FF00FF", "$FF00FF", L::Number},
        {"KOL #1a", "#1a", L::Number},
        {"NP 1,5", "1,5", L::Number},
        {"NP 2.5e3", "2.5e3", L::Number},
        {"NP 3D", "D", L::Default},
    };
    for (const auto& c : cases)
    {
        const QByteArray text(c.Text);
        bool inComment = false;
        // inComment goes in as the state at the start of the text and comes out as the state at
        // its end.
        const std::vector<char> styles = L::StyleBytes(text, inComment);
        // Stops before StyleOf could index past the styles.
        ASSERT_EQ(styles.size(), size_t(text.size()));
        EXPECT_EQ(StyleOf(text, styles, QByteArray(c.Fragment)), c.Style) << c.Text << " / " << c.Fragment;
    }
}

TEST(TolmoLexer, AnOpenBlockCommentCarriesOverLines)
{
    bool inComment = false;
    std::vector<bool> lineEnds;
    const QByteArray text("NP 1 /* a\r\nb\r\nc */ PW 2\r\nLW 3\r\n");
    TTolmoLexer::StyleBytes(text, inComment, &lineEnds);
    EXPECT_EQ(lineEnds, (std::vector<bool>{true, true, false, false}));
    EXPECT_FALSE(inComment);

    // A fragment that starts inside a comment continues it.
    inComment = true;
    const QByteArray rest("NP 1 */ NP 2");
    const std::vector<char> styles = TTolmoLexer::StyleBytes(rest, inComment);
    EXPECT_EQ(StyleOf(rest, styles, "NP 1 */"), TTolmoLexer::Comment);
    EXPECT_EQ(styles[rest.lastIndexOf("NP")], TTolmoLexer::Keyword);
}

class CodeEditor : public ::testing::Test
{
protected:
    // A Program editor, with a gutter; the DirectCommand kind is tested at the end.
    TTolmoCodeEditor Editor{TTolmoCodeEditor::TKind::Program};

    int StyleAtCharacter(int charOffset)
    {
        // Scintilla styles text lazily, so the whole document is coloured first; otherwise a style
        // read back could be stale.
        Editor.SendScintilla(Sci::SCI_COLOURISE, 0ul, -1l);
        // Scintilla takes byte positions of its UTF-8 text, so the character offset is converted
        // first.
        return static_cast<int>(
            Editor.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(Editor.BytePosition(charOffset))));
    }

    // The viewport point in the middle of the character at charOffset.
    QPoint PointOf(int charOffset)
    {
        const long pos = Editor.BytePosition(charOffset);
        const int x = static_cast<int>(Editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0ul, pos));
        const int y = static_cast<int>(Editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0ul, pos));
        const int h = static_cast<int>(Editor.SendScintilla(Sci::SCI_TEXTHEIGHT, 0ul));
        // The x of a position is the character's left edge; two pixels in and half a row down put
        // the point inside the character.
        return QPoint(x + 2, y + h / 2);
    }

    void ShowEditor()
    {
        // With a fixed size, row counts and pixel positions below fall inside a known viewport.
        Editor.resize(400, 200);
        Editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor));
        // Without a window manager the window under the pointer has the keyboard: put it there.
        QCursor::setPos(Editor.mapToGlobal(QPoint(Editor.width() - 5, Editor.height() - 5)));
        // Key events in the completion tests only arrive once the window is active and the editor
        // has the focus.
        Editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Editor));
        Editor.setFocus();
    }

    // The mouse resting at a point of the text area, as the window system reports it.
    void MoveMouse(QPoint at)
    {
        // The point is in viewport coordinates, and the global position is mapped from the
        // viewport to match.
        QMouseEvent move(QEvent::MouseMove, at, Editor.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Editor.viewport(), &move);
    }
};

TEST_F(CodeEditor, TypedTextIsColouredAndFollowsTypingRules)
{
    // InsertTyped goes through the typing rules, so the typed line feed becomes CR LF and the
    // indent is copied.
    Editor.InsertTyped(U("  powtórz 2 [np 10] ; koło\nPW 90"));
    // Auto indent carried the two spaces to the typed second line.
    EXPECT_EQ(Editor.text(), U("  powtórz 2 [np 10] ; koło\r\n  PW 90"));
    EXPECT_EQ(Editor.TextCp1250(), Utf8ToCp1250("  powtórz 2 [np 10] ; koło\r\n  PW 90"));

    // Offsets count CP1250 characters: the two spaces take 0 and 1, the ł of koło is 24, CR LF
    // take 26 and 27, the indent 28 and 29, and PW starts at 30.
    EXPECT_EQ(StyleAtCharacter(2), TTolmoLexer::Keyword);  // powtórz
    EXPECT_EQ(StyleAtCharacter(8), TTolmoLexer::Keyword);  // the ó-free end of powtórz
    EXPECT_EQ(StyleAtCharacter(10), TTolmoLexer::Number);  // 2
    EXPECT_EQ(StyleAtCharacter(24), TTolmoLexer::Comment); // the ł of koło
    EXPECT_EQ(StyleAtCharacter(30), TTolmoLexer::Keyword); // PW on the second line

    // Closing a block comment later recolours the lines after it.
    Editor.setCursorPosition(0, 0);
    Editor.InsertTyped(QStringLiteral("/*"));
    // After the two inserted characters, offset 32 is the P of PW, now inside a comment that never
    // closes.
    EXPECT_EQ(StyleAtCharacter(32), TTolmoLexer::Comment);
}

TEST_F(CodeEditor, BreakpointMarksMoveWithTheirLines)
{
    Editor.setText(QStringLiteral("NP 1\r\nNP 2\r\nNP 3\r\nNP 4\r\nNP 5"));
    // Breakpoint lines count from 1, so this marks "NP 3".
    const int handle = Editor.AddBreakpointMark(3);
    ASSERT_GE(handle, 0);
    TTolmoGutterMark mark(&Editor, handle);
    EXPECT_EQ(mark.Line(), 3);
    EXPECT_TRUE(Editor.HasBreakpointMark(3));

    TTolmoBreakpoints breakpoints;
    // The list's item reads its line through the mark, so HasLine follows the mark when lines
    // move.
    breakpoints.Add(std::make_unique<TTolmoBreakpointsItem>(&mark));

    // Two lines inserted above move the mark from 3 to 5.
    Editor.insertAt(QStringLiteral("PW 1\r\nPW 2\r\n"), 0, 0);
    EXPECT_EQ(mark.Line(), 5);
    EXPECT_TRUE(breakpoints.HasLine(5));
    EXPECT_FALSE(breakpoints.HasLine(3));
    EXPECT_TRUE(Editor.HasBreakpointMark(5));
    EXPECT_FALSE(Editor.HasBreakpointMark(3));

    // A second mark on the same line replaces the first.
    const int again = Editor.AddBreakpointMark(5);
    // The replaced mark is gone and reports -1.
    EXPECT_EQ(mark.Line(), -1);
    EXPECT_EQ(Editor.MarkLine(again), 5);

    // Lines count from 1 to LineCount, so 0 and LineCount + 1 give no mark; an invalid handle has
    // line -1.
    EXPECT_EQ(Editor.AddBreakpointMark(0), -1);
    EXPECT_EQ(Editor.AddBreakpointMark(Editor.LineCount() + 1), -1);
    EXPECT_EQ(Editor.MarkLine(-1), -1);

    const int other = Editor.AddBreakpointMark(1);
    Editor.RemoveMarksOnLine(5);
    EXPECT_EQ(Editor.MarkLine(again), -1);
    EXPECT_EQ(Editor.MarkLine(other), 1);
    Editor.RemoveAllMarks();
    EXPECT_EQ(Editor.MarkLine(other), -1);
    EXPECT_FALSE(Editor.HasBreakpointMark(1));
}

TEST_F(CodeEditor, DeletedLinesTakeTheirMarksAlong)
{
    const QString text = QStringLiteral("l1\r\nl2\r\nl3\r\nl4\r\nl5");
    const struct
    {
        const char* What;
        int FromLine, FromIndex, ToLine, ToIndex; // 0-based selection that is deleted
        std::vector<int> Lines;                   // lines of the marks set on 2, 4 and 5 after it
    } cases[] = {
        {"the last two lines", 2, 2, 4, 2, {2, -1, -1}},
        {"the whole second line", 1, 0, 2, 0, {-1, 3, 4}},
        {"the second and third lines up to the fourth's text", 1, 0, 3, 0, {-1, 2, 3}},
        {"the end of line 3 and the text of line 4", 2, 2, 3, 2, {2, -1, 4}},
        {"line break before the fourth line joins it to the third", 2, 2, 3, 0, {2, 3, 4}},
        {"text inside one line", 1, 0, 1, 2, {2, 4, 5}},
    };
    for (const auto& c : cases)
    {
        Editor.setText(text);
        Editor.RemoveAllMarks();
        const int handles[] = {Editor.AddBreakpointMark(2), Editor.AddBreakpointMark(4), Editor.AddBreakpointMark(5)};
        Editor.setSelection(c.FromLine, c.FromIndex, c.ToLine, c.ToIndex);
        Editor.removeSelectedText();
        std::vector<int> lines;
        for (int h : handles)
            lines.push_back(Editor.MarkLine(h));
        EXPECT_EQ(lines, c.Lines) << c.What;
    }
}

TEST_F(CodeEditor, MarginClickNamesTheLineAndShowsAHand)
{
    Editor.setText(QStringLiteral("NP 1\r\nNP 2\r\nNP 3"));
    ShowEditor();
    QSignalSpy clicks(&Editor, &TTolmoCodeEditor::gutterClicked);
    // POSITIONFROMLINE counts lines from 0, so 2 is the third line; its byte position becomes a
    // character offset for PointOf.
    const int lineStart = Editor.CharacterOffset(
        static_cast<int>(Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 2ul)));
    const int y = PointOf(lineStart).y();

    QTest::mouseClick(Editor.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
    const int numbersX = Editor.marginWidth(0) + 3;
    QTest::mouseClick(Editor.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(numbersX, y));
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 3);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 3);

    // Without mouse tracking, moves with no button pressed would not reach the viewport and the
    // cursor shape would not change.
    EXPECT_TRUE(Editor.viewport()->hasMouseTracking());
    MoveMouse(QPoint(5, y));
    EXPECT_EQ(Editor.viewport()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(CodeEditor, LineMarksShowTheFirstMarkThatNamesALine)
{
    Editor.setText(QStringLiteral("NP 1\r\nNP 2\r\nNP 3\r\nNP 4"));
    const QColor blue(7, 77, 167), red(255, 0, 0), green(222, 254, 136);
    const QColor white(255, 255, 255), textBlue(0, 0, 255);
    // Lines count from 1 and -1 names none. When several marks name one line, the current line
    // wins over the error, and the error over the highlight; a line none of them names, such as 4
    // in {1, 2, 3} or any line for 99 and 0, has no mark.
    const struct
    {
        int Current, Error, Highlight;
        int Line;
        QColor Background, Text; // invalid: no mark
    } cases[] = {
        {2, 2, 2, 2, blue, white},
        {-1, 2, 2, 2, red, white},
        {-1, -1, 2, 2, green, textBlue},
        {1, 2, 3, 3, green, textBlue},
        {1, 2, 3, 4, QColor(), QColor()},
        {-1, -1, -1, 1, QColor(), QColor()},
        {99, -1, 0, 4, QColor(), QColor()},
    };
    for (const auto& c : cases)
    {
        Editor.SetLineMarks(c.Current, c.Error, c.Highlight);
        QColor background, text;
        const bool marked = Editor.LineMarkColours(c.Line, background, text);
        EXPECT_EQ(marked, c.Background.isValid()) << c.Current << c.Error << c.Highlight << " line " << c.Line;
        if (marked)
        {
            EXPECT_EQ(background, c.Background);
            EXPECT_EQ(text, c.Text);
        }
        // The text colour comes from an indicator over the line's text.
        const long lineStart = Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(c.Line - 1));
        // INDICATORALLONFOR gives a bit mask of the indicators at a position, which is non-zero
        // exactly when the line is marked.
        EXPECT_EQ(Editor.SendScintilla(Sci::SCI_INDICATORALLONFOR, static_cast<unsigned long>(lineStart)) != 0, marked);
    }
}

TEST_F(CodeEditor, MarkedLinesArePaintedInTheirColours)
{
    Editor.setText(QStringLiteral("NP 1\r\nWWWWWWWW\r\nNP 3"));
    ShowEditor();
    Editor.SetLineMarks(2, 2, -1);
    // Line index 1 is the row of eight W's; lineStart + 7 is the last of them.
    const int lineStart = Editor.CharacterOffset(static_cast<int>(Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 1ul)));
    const QPoint first = PointOf(lineStart);
    const QPoint last = PointOf(lineStart + 7);
    const int height = static_cast<int>(Editor.SendScintilla(Sci::SCI_TEXTHEIGHT, 1ul));
    const QImage image = Editor.viewport()->grab().toImage();

    // Beyond the text the line shows the current line's background ...
    EXPECT_EQ(QColor(image.pixel(Editor.viewport()->width() - 30, first.y())), QColor(7, 77, 167));
    // ... and its letters are drawn in white.
    int whitePixels = 0;
    // The box runs from just left of the first W to past the last one, one row high around the
    // middle of the line.
    for (int x = first.x() - 2; x < last.x() + 8; ++x)
    {
        for (int y = first.y() - height / 2; y < first.y() + height / 2; ++y)
        {
            const QColor c(image.pixel(x, y));
            whitePixels += c.red() > 230 && c.green() > 230 && c.blue() > 230;
        }
    }
    EXPECT_GT(whitePixels, 10);
    // An unmarked line keeps the editor's own background.
    EXPECT_NE(QColor(image.pixel(Editor.viewport()->width() - 30, PointOf(0).y())), QColor(7, 77, 167));
}

TEST_F(CodeEditor, SelectsCharactersCountedOverTextWithPolishLetters)
{
    // Here SelectCharacters takes 1-based inclusive offsets: ż ó ł w take 1 to 4 and NP takes 6
    // and 7; after the 10 characters of the first line and CR LF, ł starts the next line at 13 and
    // PW is at 18 and 19.
    Editor.setText(U("żółw NP 10\r\nłódź PW 90"));
    const struct
    {
        int Start, End;
        const char* Selected;
    } cases[] = {
        {6, 7, "NP"},
        {18, 19, "PW"},
        {1, 4, "żółw"},
        {13, 999, "łódź PW 90"},
        {0, 1, "ż"},
        {5, 4, ""},
    };
    for (const auto& c : cases)
    {
        Editor.SelectCharacters(c.Start, c.End);
        EXPECT_EQ(Editor.selectedText(), U(c.Selected)) << c.Start << ".." << c.End;
    }
    Editor.SelectCharacters(6, 7);
    Editor.CollapseSelection();
    EXPECT_FALSE(Editor.hasSelectedText());
}

TEST_F(CodeEditor, CountsCharactersAsTheSingleByteTextHasThem)
{
    // Two-byte Polish letters, a character outside the code page and one outside the BMP.
    Editor.setText(U("łąka € 😀 ∑ NP\r\nżółw"));
    // GETLENGTH is in bytes of UTF-8; the end of the document maps to the length of the
    // single-byte text, whatever that text holds for the characters outside the code page.
    const int length = static_cast<int>(Editor.SendScintilla(Sci::SCI_GETLENGTH));
    const std::string single = Editor.TextCp1250();
    EXPECT_EQ(Editor.CharacterOffset(length), static_cast<int>(single.size()));
    const int np = static_cast<int>(single.find("NP"));
    EXPECT_EQ(Editor.BytePosition(np), Editor.text().toUtf8().indexOf("NP"));
    // An offset past the end maps to the end of the document.
    EXPECT_EQ(Editor.BytePosition(static_cast<int>(single.size()) + 5), length);
    EXPECT_EQ(Editor.CharacterOffset(Editor.BytePosition(np)), np);

    // Setting the single-byte text and reading it back gives the same bytes.
    Editor.SetTextCp1250(single);
    EXPECT_EQ(Editor.TextCp1250(), single);
}

TEST_F(CodeEditor, SelectsWhatTheBuilderCountsForACommand)
{
    Editor.setText(U("; żółw idzie\r\nPOWTÓRZ 2 [NAPRZÓD 10]\r\nPRAWO 90"));
    TTolmoParser parser;
    TTolmoProgram program;
    // The editor's text ends without a line end, so one is added before the builder parses it.
    ASSERT_TRUE(parser.Parse(Editor.TextCp1250() + "\r\n", program));
    TTolmoBlock& main = *program.MainBlock;
    const TTolmoCommand* last = nullptr;
    for (int i = 0; i < main.Commands.Count(); ++i)
    {
        if (main.Commands.Items(i)->Name == "PRAWO")
            last = main.Commands.Items(i);
    }
    ASSERT_NE(last, nullptr);
    // The builder's positions count the same single-byte characters, so the Polish letters before
    // PRAWO do not shift the selection.
    Editor.SelectCharacters(last->StartPos, last->EndPos);
    EXPECT_TRUE(Editor.selectedText().startsWith(QStringLiteral("PRAWO"))) << Editor.selectedText().toStdString();
}

TEST_F(CodeEditor, HoverReportsCharacterOffsetsAndLeaving)
{
    Editor.setText(U("żółw NP 10"));
    ShowEditor();
    QSignalSpy hovers(&Editor, &TTolmoCodeEditor::hoverPosition);
    QSignalSpy leaves(&Editor, &TTolmoCodeEditor::hoverLeft);

    MoveMouse(PointOf(5));
    ASSERT_FALSE(hovers.isEmpty());
    // The signal carries the offset of the character under the pointer, counted from 0.
    EXPECT_EQ(hovers.last().at(0).toInt(), 5);
    MoveMouse(PointOf(2));
    EXPECT_EQ(hovers.last().at(0).toInt(), 2);
    // The right half of a letter still names that letter.
    const QPoint nextLetter = PointOf(3);
    // PointOf(3) lies 2 pixels inside letter 3, so 4 pixels left of it lies in the right part of
    // letter 2.
    MoveMouse(QPoint(nextLetter.x() - 4, nextLetter.y()));
    EXPECT_EQ(hovers.last().at(0).toInt(), 2);

    // x = 3 lies in the margin, outside the text, so the editor reports leaving.
    MoveMouse(QPoint(3, PointOf(2).y()));
    EXPECT_FALSE(leaves.isEmpty());
}

TEST_F(CodeEditor, ScrollsOnlyForLinesOutsideTheVisibleRows)
{
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines << QStringLiteral("NP %1").arg(i);
    Editor.setText(lines.join(QStringLiteral("\r\n")));
    ShowEditor();
    const int rows = static_cast<int>(Editor.SendScintilla(Sci::SCI_LINESONSCREEN));
    ASSERT_GT(rows, 2);

    Editor.ScrollToLine(rows); // the last visible row
    EXPECT_EQ(Editor.firstVisibleLine(), 0);
    Editor.ScrollToLine(rows + 1); // the first row below the window
    EXPECT_EQ(Editor.firstVisibleLine(), 1);
    Editor.setFirstVisibleLine(0);
    Editor.ScrollToLine(50);
    EXPECT_EQ(Editor.firstVisibleLine(), 50 - rows); // line 50 is the last visible row
    Editor.ScrollToLine(50 - rows + 1);
    EXPECT_EQ(Editor.firstVisibleLine(), 50 - rows);
    Editor.ScrollToLine(2);
    EXPECT_EQ(Editor.firstVisibleLine(), 0);
}

TEST_F(CodeEditor, CaretLineChangesAreReported)
{
    Editor.setText(QStringLiteral("NP 1\r\nNP 2\r\nNP 3"));
    ShowEditor();
    QSignalSpy lines(&Editor, &TTolmoCodeEditor::caretLineChanged);
    // Both moves stay on the third line, so they are reported once, as 3, and going back to the
    // top gives 1.
    for (int column : {1, 3})
    {
        Editor.setCursorPosition(2, column);
        QApplication::processEvents();
    }
    Editor.setCursorPosition(0, 0);
    QApplication::processEvents();
    ASSERT_EQ(lines.count(), 2);
    EXPECT_EQ(lines.at(0).at(0).toInt(), 3);
    EXPECT_EQ(lines.at(1).at(0).toInt(), 1);
    EXPECT_EQ(Editor.CaretLine(), 1);
    EXPECT_EQ(Editor.LineCount(), 3);
}

class CodeEditorCompletion : public CodeEditor
{
protected:
    void SetUp() override
    {
        // The names are single-byte text; the long one shows the shortening in the list.
        Editor.SetCompletionMaterials({"CEGLA", Utf8ToCp1250("BARDZO_DŁUGA_NAZWA_MATERIAŁU")});
        ShowEditor();
    }

    // While a list is shown the keyboard is the list's, as the window system hands it keys.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = Editor.IsCompletionShown() ? Editor.CompletionPopup() : static_cast<QWidget*>(&Editor);
        QTest::keyClick(target, key, modifiers);
    }
};

TEST_F(CodeEditorCompletion, CtrlSpaceNarrowsShowsTheKindAndTabWritesTheFullName)
{
    QSignalSpy selected(&Editor, &TTolmoCodeEditor::completionSelected);
    // After MAT the list offers materials, and "bar" matches the long name regardless of case.
    Editor.InsertTyped(QStringLiteral("MAT bar"));
    Press(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(Editor.IsCompletionShown());
    EXPECT_EQ(Editor.ShownCompletionNames(), QStringList{U("BARDZO_DŁUGA_NAZWA_MATERIAŁU")});
    EXPECT_EQ(Editor.ShownCompletionTitle(), U("Materiały"));

    // The list shows the shortened name and the kind word in a second column.
    QAbstractItemView* popup = Editor.CompletionPopup();
    // The list shows the first 17 characters of the name followed by three dots.
    EXPECT_EQ(popup->model()->index(0, 0).data().toString(), U("BARDZO_DŁUGA_NAZW..."));
    EXPECT_EQ(popup->model()->index(0, 1).data().toString(), U("materiał"));
    EXPECT_EQ(popup->model()->headerData(0, Qt::Horizontal).toString(), U("Materiały"));

    // Nothing is chosen until the pupil moves in the list; the materials panel follows then.
    EXPECT_FALSE(popup->currentIndex().isValid());
    EXPECT_TRUE(selected.isEmpty());
    // The first Down moves to the first entry, which reports the choice.
    Press(Qt::Key_Down);
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.last().at(0).toString(), U("BARDZO_DŁUGA_NAZWA_MATERIAŁU"));

    // Tab writes the full name over the typed "bar".
    Press(Qt::Key_Tab);
    EXPECT_FALSE(Editor.IsCompletionShown());
    EXPECT_EQ(Editor.text(), U("MAT BARDZO_DŁUGA_NAZWA_MATERIAŁU"));
}

TEST_F(CodeEditorCompletion, TypingWhileShownNarrowsAndEnterTakesOnlyAnEntryMovedTo)
{
    Editor.InsertTyped(QStringLiteral("KOLOR c"));
    Press(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(Editor.IsCompletionShown());
    // After KOLOR the list holds colours only, so the material CEGLA is absent.
    EXPECT_EQ(Editor.ShownCompletionTitle(), QStringLiteral("Kolory"));
    EXPECT_TRUE(Editor.ShownCompletionNames().contains(QStringLiteral("czarny")));
    EXPECT_FALSE(Editor.ShownCompletionNames().contains(QStringLiteral("CEGLA")));

    // Keys go to the popup while it is shown, and the word grows to "cze".
    QTest::keyClicks(Editor.CompletionPopup(), QStringLiteral("ze"));
    const QStringList names = Editor.ShownCompletionNames();
    ASSERT_GE(names.size(), 2);
    for (const QString& name : names)
        EXPECT_TRUE(name.startsWith(QStringLiteral("cze"), Qt::CaseInsensitive)) << name.toStdString();

    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    // Two Downs reach the second entry, index 1, and Return takes it.
    Press(Qt::Key_Return);
    EXPECT_FALSE(Editor.IsCompletionShown());
    EXPECT_EQ(Editor.text(), QStringLiteral("KOLOR ") + names.value(1));

    // Nothing matches: no list.
    Editor.InsertTyped(QStringLiteral(" qq"));
    // After " qq" nothing matches, so no list is shown.
    Press(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(Editor.IsCompletionShown());
}

TEST_F(CodeEditorCompletion, TheListOpensByItselfOnlyAfterTwoLettersOfAWordItCanComplete)
{
    const struct
    {
        // Examples and material files are looked up under the data directory of the source tree
        // named by TOLMO_SOURCE_DIR, so the tests read the shipped files themselves.
        const char* Typed;
        bool Opens;
    } cases[] = {
        {"NP 100 ", false}, {"KOLOR ", false}, {"MAT ", false}, {"k", false},  {"NP", false},
        {"PW 9", false},    {"; ko", false},   {"mx", false},   {"ko", true},  {"KOLOR zi", true},
        {"MAT ce", true},
    };
    for (const auto& c : cases)
    {
        Editor.clear();
        QTest::keyClicks(&Editor, QString::fromUtf8(c.Typed));
        // The list opens only after the completion delay, so the wait must outlast it.
        QTest::qWait(TTolmoCodeEditor::CompletionDelayMs + 300);
        EXPECT_EQ(Editor.IsCompletionShown(), c.Opens) << c.Typed;
        // Each case starts without a list.
        Editor.CancelCompletion();
    }

    // A list that opened by itself closes when its word is gone.
    Editor.clear();
    QTest::keyClicks(&Editor, QStringLiteral("ko"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Editor.IsCompletionShown(); }, 3000));
    Press(Qt::Key_Backspace);
    // After one Backspace "k" is left and the list stays; after the second the word is gone and it
    // closes.
    EXPECT_TRUE(Editor.IsCompletionShown());
    Press(Qt::Key_Backspace);
    EXPECT_FALSE(Editor.IsCompletionShown());
    EXPECT_EQ(Editor.text(), QString());
}

TEST_F(CodeEditorCompletion, AChosenNameReplacesTheWholeWordAtTheCaret)
{
    Editor.setText(QStringLiteral("KOLOR zielny NP 10"));
    // The caret stands after "zie", inside "zielny"; the chosen name replaces the whole word and
    // keeps " NP 10".
    Editor.setCursorPosition(0, 9);
    Press(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(Editor.IsCompletionShown());
    const QString first = Editor.ShownCompletionNames().value(0);
    EXPECT_TRUE(first.startsWith(QStringLiteral("zie"))) << first.toStdString();
    Press(Qt::Key_Tab);
    EXPECT_EQ(Editor.text(), QStringLiteral("KOLOR ") + first + QStringLiteral(" NP 10"));
}

TEST_F(CodeEditor, TheProgramsProceduresAreOfferedAndTabIndentsWhereNoListIsOpen)
{
    ShowEditor();
    // A procedure declared with OTO ... JUŻ is offered for "kw" at the end of the text, with the
    // kind word procedura.
    Editor.setText(U("OTO KWADRAT :bok\r\nJUŻ\r\nkw"));
    Editor.SendScintilla(Sci::SCI_DOCUMENTEND);
    QTest::keyClick(&Editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(Editor.IsCompletionShown());
    EXPECT_EQ(Editor.ShownCompletionNames().value(0), QStringLiteral("KWADRAT"));
    EXPECT_EQ(Editor.CompletionPopup()->model()->index(0, 1).data().toString(), QStringLiteral("procedura"));
    QTest::keyClick(Editor.CompletionPopup(), Qt::Key_Escape);
    EXPECT_FALSE(Editor.IsCompletionShown());

    // The console reads the procedures of its program.
    Editor.SetProcedureSource([] { return std::string("OTO SZLACZEK\r\nJUZ\r\n"); });
    // With a procedure source set, the editor's own text is no longer searched for procedures, and
    // nothing from that source or the built-ins completes "kw", so no list opens.
    QTest::keyClick(&Editor, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(Editor.IsCompletionShown());
    Editor.setText(QStringLiteral("sz"));
    Editor.SendScintilla(Sci::SCI_DOCUMENTEND);
    QTest::keyClick(&Editor, Qt::Key_Space, Qt::ControlModifier);
    // The program's procedure comes before the built-in name that also starts with "sz".
    const QStringList expected{QStringLiteral("SZLACZEK"), U("SZYBKOŚĆ.RYSOWANIA")};
    EXPECT_EQ(Editor.ShownCompletionNames(), expected);
    QTest::keyClick(Editor.CompletionPopup(), Qt::Key_Escape);

    Editor.setText(QString());
    // With no list open, Tab inserts indentation: the text is only white space.
    QTest::keyClick(&Editor, Qt::Key_Tab);
    EXPECT_FALSE(Editor.text().isEmpty());
    EXPECT_TRUE(Editor.text().trimmed().isEmpty()) << Editor.text().toStdString();
}

TEST(DirectCommandEditor, HasNoGutterAndAFixedPitchFont)
{
    TTolmoCodeEditor editor(TTolmoCodeEditor::TKind::DirectCommand);
    // A DirectCommand editor has all three margins at width 0.
    for (int margin = 0; margin < 3; ++margin)
        EXPECT_EQ(editor.marginWidth(margin), 0) << margin;
    // Every letter as wide as the next, Polish ones too; some monospaced fonts do not call
    // themselves fixed-pitch.
    const QFont font = editor.lexer()->font(TTolmoLexer::Default);
    const QFontMetrics metrics(font);
    for (const QString& letter : {QStringLiteral("W"), QStringLiteral("ą"), QStringLiteral(" ")})
        EXPECT_EQ(metrics.horizontalAdvance(letter), metrics.horizontalAdvance(QStringLiteral("i")))
            << letter.toStdString() << " in " << QFontInfo(font).family().toStdString();
}

} // namespace
