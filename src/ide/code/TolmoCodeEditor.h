#pragma once

#include "editing/CompletionOffer.h"

#include <Qsci/qsciscintilla.h>

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;
class QCompleter;
class QStandardItemModel;
class QTimer;
class TTolmoLexer;

// The program editor of a code window and the direct-command editor: QScintilla with the
// program highlighter, line marks, breakpoint marks and the completion list.
// Lines are 1-based everywhere in this interface; positions are counted in characters over the
// whole text (as the builder counts them in its single-byte text), never in UTF-8 bytes.
class TTolmoCodeEditor : public QsciScintilla
{
    Q_OBJECT

public:
    enum class TKind
    {
        Program,       // gutter with line numbers and a margin for breakpoint marks
        DirectCommand, // no gutter
    };

    explicit TTolmoCodeEditor(TKind kind, QWidget* parent = nullptr);
    ~TTolmoCodeEditor() override;

    TKind Kind() const { return EditorKind; }

    // Line marks painted as whole-line colours; one line shows the first of current, error,
    // highlight that names it. -1 sets none.
    void SetLineMarks(int current, int error, int highlight);
    int CurrentMarkLine() const { return CurrentMark; }
    int ErrorMarkLine() const { return ErrorMark; }
    int HighlightMarkLine() const { return HighlightMark; }
    // Background and text colour of a line as the marks paint it; false for an unmarked line.
    bool LineMarkColours(int line, QColor& background, QColor& text) const;
    // The colours of one kind of line mark (a high-contrast desktop asks for stronger ones).
    enum class TLineMark
    {
        Current,
        Error,
        Highlight,
    };
    void SetLineMarkLook(TLineMark mark, const QColor& background, const QColor& text);
    QColor LineMarkBackground(TLineMark mark) const { return MarkBackground[static_cast<int>(mark)]; }
    QColor LineMarkText(TLineMark mark) const { return MarkText[static_cast<int>(mark)]; }
    // A bar of this width in the mark's colour beside the current and the error line, so that
    // they show from afar (projector mode); 0 shows none.
    void SetLineMarkBar(int pixels);
    int LineMarkBar() const;
    // The bar's margin, between the line numbers and the text.
    static constexpr int LineMarkBarMargin = 2;

    // Breakpoint marks in the margin. They move with the lines they are on.
    // Removes the line's marks and sets a breakpoint mark; its handle, -1 past the last line.
    int AddBreakpointMark(int line);
    void RemoveMarksOnLine(int line);
    void RemoveAllMarks();
    // The line the mark is on now, -1 when it is gone.
    int MarkLine(int handle) const;
    bool HasBreakpointMark(int line) const;

    // When the line lies outside the visible rows it becomes the last visible row.
    void ScrollToLine(int line);
    // Selects the characters startPos..endPos (counted from 1, both included) without scrolling.
    void SelectCharacters(int startPos, int endPos);
    void CollapseSelection();
    // Types the text at the caret character by character, so the editor's typing rules apply.
    void InsertTyped(const QString& text);

    int LineCount() const;
    int CaretLine() const;

    // Character offset (from 0) of a UTF-8 byte position of the editor, and back.
    int CharacterOffset(int bytePosition) const;
    int BytePosition(int characterOffset) const;

    // The completion list offers the commands, the program's procedures, and after KOLOR or
    // MATERIAŁ the colours or these materials (catalogue names, code page 1250).
    void SetCompletionMaterials(std::vector<std::string> materials);
    // The program text whose procedures the list offers (code page 1250); the editor's own text
    // when none is set.
    void SetProcedureSource(std::function<std::string()> source);
    // Opens the list for the word at the caret, as Ctrl+Space does; false when nothing fits there.
    bool ShowCompletion();
    bool IsCompletionShown() const;
    // Closes a shown list and forgets one about to open (a line handed over by Enter).
    void CancelCompletion();
    // The list window (keys typed while it is shown reach the editor through it).
    QAbstractItemView* CompletionPopup() const;
    // The entries the shown list offers now (their names), in order, and the list's title.
    QStringList ShownCompletionNames() const;
    QString ShownCompletionTitle() const;
    // How long typing must pause after the letters of a word before the list opens by itself.
    static constexpr int CompletionDelayMs = 600;

    // The editor's whole text in code page 1250, as the builder reads it, and back.
    std::string TextCp1250() const;
    void SetTextCp1250(const std::string& text);

signals:
    void gutterClicked(int line);
    void caretLineChanged(int line);
    // The mouse rests over the character at charOffset (from 0).
    void hoverPosition(int charOffset, QPoint globalPos);
    void hoverLeft();
    // The selected entry of a shown completion list changed; carries the name it would insert.
    void completionSelected(QString insertText);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetupLook();
    void SetupMargins();
    // barMarker -1: a mark without a bar.
    void PaintLineMark(int line, int marker, int indicator, int barMarker);
    void DropMarksOfDeletedLines(long from, long to);
    void OnCharacterTyped(int ch);
    void OnCaretMoved(int line, int index);
    // The offer for the word at the caret, with the procedures last read by ReadProcedures.
    TCompletionOffer OfferAtCaret() const;
    void ReadProcedures();
    // Shows the offer's entries (none selected); false, and the list closed, when it has none.
    bool ShowOffer(TCompletionOffer offer);
    // The list follows the word as it grows or shrinks; false when it closed.
    bool FollowTypedWord();
    // Writes the shown list's entry in place of the word at the caret.
    void ChooseEntry(int row);
    void OnCompletionHighlighted(const QModelIndex& index);
    void FillCompletionModel();
    int MarginsWidth() const;

    TKind EditorKind;
    TTolmoLexer* Lexer = nullptr; // owned by the editor (Qt parent)
    int CurrentMark = -1;
    // Background and text of the current, error and highlight marks, in that order.
    QColor MarkBackground[3];
    QColor MarkText[3];
    int ErrorMark = -1;
    int HighlightMark = -1;
    int LastCaretLine = -1;
    bool HoverInside = false;

    // The materials, and the procedures as they were when the list last opened.
    TCompletionSources CompletionSources;
    std::function<std::string()> ProcedureSource;
    TCompletionOffer ShownOffer;
    // Opened with Ctrl+Space: it stays open while the word is emptied.
    bool ShownOnDemand = false;
    QTimer* CompletionTimer = nullptr;
    QCompleter* Completer = nullptr;
    QStandardItemModel* CompletionModel = nullptr;
};
