/*
 * Wraps QsciScintilla as a program or direct-command editor: a DirectCommand editor gets no
 * margins, and only a Program editor takes a line-mark bar. The document is kept as UTF-8, so
 * Scintilla positions are bytes, and CharacterOffset and BytePosition turn them into character
 * offsets for callers. Line marks and breakpoints are Scintilla markers and indicators addressed
 * by lines counted from 1, while Scintilla counts from 0. For completion, a word character
 * restarts CompletionTimer, whose timeout reads procedures and may show an offer. ShowOffer keeps
 * the offer in ShownOffer, whose rows ChooseEntry and OnCompletionHighlighted index, and
 * keyPressEvent steers the shown list.
 */
#include "ide/code/TolmoCodeEditor.h"

#include "editing/EditorWords.h"
#include "ide/code/EditorContrast.h"
#include "ide/code/EditorZoom.h"
#include "ide/code/LineAnnouncement.h"
#include "ide/code/TolmoLexer.h"
#include "ide/colours/DesktopContrast.h"
#include "text/Encoding.h"
#include "ide/text/QtText.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

namespace {

// Marker and indicator numbers of the editor's marks (Scintilla keeps 25..31 for folding).
constexpr int BreakpointMarker = 1;
// Marker numbers are bit positions: margin masks and markersAtLine test them as 1 << marker.
constexpr int CurrentLineMarker = 2;
constexpr int ErrorLineMarker = 3;
constexpr int HighlightLineMarker = 4;
constexpr int CurrentLineBarMarker = 5;
constexpr int ErrorLineBarMarker = 6;
// The text-colour indicators, apart from the problem marks' indicators 18 and 19.
constexpr int CurrentLineIndicator = 20;
constexpr int ErrorLineIndicator = 21;
constexpr int HighlightLineIndicator = 22;

// The margin that holds the breakpoint marks, left of the line numbers.
constexpr int BreakpointMargin = 0;
constexpr int LineNumberMargin = 1;
// Width in pixels of the breakpoint margin, room for the 14-pixel dot.
constexpr int MarkMarginWidth = 28;

// The editor's font is 12 pixels high.
constexpr double FontPixels = 12.0;

// How one kind of line mark is drawn: a Background marker colours the whole line, a
// TextColorIndicator colours its text, and an optional full-rectangle marker draws a bar in the
// bar margin.
struct TLineMarkLook
{
    int Marker;
    int Indicator;
    // The bar beside the line; -1 for a mark without one.
    int BarMarker;
    // Starting colours only: SetLineMarkLook can replace them, and LineMarkColours reads the
    // replaced ones.
    QColor Background;
    QColor Text;
};

// In priority order: a line shows the first mark that names it.
const TLineMarkLook kLineMarkLooks[] = {
    {CurrentLineMarker, CurrentLineIndicator, CurrentLineBarMarker, QColor(7, 77, 167), QColor(255, 255, 255)},
    {ErrorLineMarker, ErrorLineIndicator, ErrorLineBarMarker, QColor(255, 0, 0), QColor(255, 255, 255)},
    {HighlightLineMarker, HighlightLineIndicator, -1, QColor(222, 254, 136), QColor(0, 0, 255)},
};

// Prefers Courier New and falls back to the system's fixed-width font.
QFont EditorFont()
{
    QFont font = QFontDatabase::hasFamily(QStringLiteral("Courier New"))
        ? QFont(QStringLiteral("Courier New"))
        : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Scintilla takes sizes in points, so the pixel height goes through the screen's resolution.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, or with a resolution of zero or below, 96 dots per inch are
    // assumed.
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // At 96 dpi, 12 * 72 / 96 gives 9 points; at 144 dpi it gives 6 points, still 12 pixels high.
    font.setPointSizeF(FontPixels * 72.0 / (dpi > 0 ? dpi : 96.0));
    return font;
}

// A red dot with a darker rim, drawn here rather than shipped as a picture.
QImage BreakpointImage()
{
    QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
    // Transparent fill, so that only the dot covers the margin.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(140, 0, 0), 1.0));
    painter.setBrush(QColor(220, 20, 20));
    // Drawn from 1.5 to 12.5, so that the 1-pixel rim stays inside the 14-pixel image.
    painter.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    return image;
}

} // namespace

TTolmoCodeEditor::TTolmoCodeEditor(TKind kind, QWidget* parent)
    : QsciScintilla(parent)
    , EditorKind(kind)
{
    // SetupLook comes first, because SetupMargins gives the margins the font that SetupLook set.
    SetupLook();
    SetupMargins();

    connect(this, &QsciScintilla::cursorPositionChanged, this, &TTolmoCodeEditor::OnCaretMoved);
    // Scintilla's 0-based line becomes the 1-based line the rest of the editor uses.
    connect(this, &QsciScintilla::marginClicked, this,
            [this](int, int line, Qt::KeyboardModifiers) { emit gutterClicked(line + 1); });

    // SC_MOD_BEFOREDELETE arrives while the text is still there, so the lines of the range can
    // still be found and their breakpoints dropped. Position and length are in bytes.
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int)
            {
                if (type & SC_MOD_BEFOREDELETE)
                    DropMarksOfDeletedLines(position, position + length);
            });

    // Single-shot and restarted by each word character, so it fires only once typing has paused
    // for CompletionDelayMs.
    CompletionTimer = new QTimer(this);
    CompletionTimer->setSingleShot(true);
    CompletionTimer->setInterval(CompletionDelayMs);
    connect(CompletionTimer, &QTimer::timeout, this,
            [this]
            {
                // It never opens over a list already shown or over a selection.
                if (IsCompletionShown() || hasSelectedText())
                    return;
                // Procedures are read anew, so that names declared since the last offer appear.
                ReadProcedures();
                TCompletionOffer offer = OfferAtCaret();
                if (OpensByItself(offer))
                {
                    // Marks the list as opened by itself: FollowTypedWord then closes it once the
                    // word under the caret is empty.
                    ShownOnDemand = false;
                    ShowOffer(std::move(offer));
                }
            });

    Completer = new QCompleter(this);
    // Two columns, name and kind; the completer is its parent.
    CompletionModel = new QStandardItemModel(0, 2, Completer);
    Completer->setModel(CompletionModel);
    // The completer does no filtering of its own: the list is exactly what ShowOffer put in the
    // model.
    Completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    auto* view = new QTreeView;
    // The header names the list, as there may be more than one.
    view->setHeaderHidden(false);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(false);
    // No sideways scrolling: ShowOffer sizes the popup to fit both columns.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Completer->setPopup(view);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Completer->setWidget(this);
    // Activating a row, with the mouse for instance, puts its name in; keyPressEvent handles Enter
    // and Tab itself.
    connect(Completer, QOverload<const QModelIndex&>::of(&QCompleter::activated), this,
            [this](const QModelIndex& index) { ChooseEntry(index.row()); });
    // Moving through the list reports the full name of the entry moved to.
    connect(Completer, QOverload<const QModelIndex&>::of(&QCompleter::highlighted), this,
            &TTolmoCodeEditor::OnCompletionHighlighted);
    // Runs after the lexer and the line marks exist, so that the contrast scheme reaches them.
    ApplyContrastLook(*this, DesktopContrastScheme());
    new TEditorZoom(this);
}

TTolmoCodeEditor::~TTolmoCodeEditor() = default;

void TTolmoCodeEditor::SetupLook()
{
    // Makes every Scintilla position a byte position in UTF-8, which is why character offsets are
    // converted wherever callers pass them.
    setUtf8(true);
    // Program files keep CR LF line ends.
    setEolMode(QsciScintilla::EolWindows);
    setAutoIndent(true);
    setIndentationsUseTabs(false);
    setTabWidth(4);
    setWrapMode(QsciScintilla::WrapNone);
    setFolding(QsciScintilla::NoFoldStyle);
    // A horizontal scroll bar only once a line is wider than the window.
    SendScintilla(SCI_SETSCROLLWIDTH, 1ul);
    // With tracking on, the scroll width starts at 1 pixel and grows to the widest line drawn so
    // far.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1ul);

    const QFont font = EditorFont();
    setFont(font);
    Lexer = new TTolmoLexer(this);
    // The lexer gets the same font, so that styled text matches the editor's and the margins'
    // font.
    Lexer->SetBaseFont(font);
    setLexer(Lexer);

    // Defines every kind of line mark: a whole-line background marker, a text-colour indicator,
    // and a bar marker only where BarMarker is not -1.
    for (const TLineMarkLook& look : kLineMarkLooks)
    {
        markerDefine(QsciScintilla::Background, look.Marker);
        indicatorDefine(QsciScintilla::TextColorIndicator, look.Indicator);
        if (look.BarMarker >= 0)
            markerDefine(QsciScintilla::FullRectangle, look.BarMarker);
    }
    for (TLineMark mark : {TLineMark::Current, TLineMark::Error, TLineMark::Highlight})
    {
        // Indexes kLineMarkLooks by the enum's value, so the table must stay in the order of
        // TLineMark.
        const TLineMarkLook& look = kLineMarkLooks[static_cast<int>(mark)];
        SetLineMarkLook(mark, look.Background, look.Text);
    }
    // A marker drawn from the image, shown only in the breakpoint margin because of that margin's
    // mask.
    markerDefine(BreakpointImage(), BreakpointMarker);
}

void TTolmoCodeEditor::SetupMargins()
{
    // A direct-command editor has all three margins at width 0 and none of the setup below.
    if (EditorKind == TKind::DirectCommand)
    {
        for (int margin = 0; margin < 3; ++margin)
            setMarginWidth(margin, 0);
        return;
    }
    setMarginType(BreakpointMargin, QsciScintilla::SymbolMargin);
    setMarginWidth(BreakpointMargin, MarkMarginWidth);
    // This margin shows only the breakpoint dot; the line marks' background markers colour the
    // text area instead.
    setMarginMarkerMask(BreakpointMargin, 1 << BreakpointMarker);
    setMarginType(LineNumberMargin, QsciScintilla::NumberMargin);
    // Mask 0: the number margin shows numbers and no markers.
    setMarginMarkerMask(LineNumberMargin, 0);
    setMarginType(LineMarkBarMargin, QsciScintilla::SymbolMargin);
    // The bar margin shows only the current-line and error-line bars, and stays 0 wide until
    // SetLineMarkBar widens it.
    setMarginMarkerMask(LineMarkBarMargin, (1 << CurrentLineBarMarker) | (1 << ErrorLineBarMarker));
    setMarginWidth(LineMarkBarMargin, 0);
    setMarginsFont(font());
    for (int margin : {BreakpointMargin, LineNumberMargin})
    {
        // Clicks in either margin reach marginClicked and so gutterClicked. mouseMoveEvent sets a
        // hand cursor over the margins after Scintilla sets its own.
        setMarginSensitivity(margin, true);
        SendScintilla(SCI_SETMARGINCURSORN, static_cast<unsigned long>(margin), static_cast<long>(SC_CURSORARROW));
    }
    // The number margin grows with the count of lines.
    auto fitNumbers = [this]
    {
        // Measured as a string of nines: one digit more than the line count needs, and at least
        // three. A 150-line program gives "9999"; a single line gives "999".
        const int digits = static_cast<int>(QString::number(std::max(lines(), 1)).size());
        setMarginWidth(LineNumberMargin, QString(std::max(digits, 2) + 1, QLatin1Char('9')));
    };
    connect(this, &QsciScintilla::linesChanged, this, fitNumbers);
    // Zoomed numbers need a wider margin too.
    connect(this, &QsciScintillaBase::SCN_ZOOM, this, fitNumbers);
    // Called once here, because linesChanged and SCN_ZOOM have not fired yet.
    fitNumbers();
}

// The total width of margins 0 to 2, which mouseMoveEvent uses to tell the margins from the text.
int TTolmoCodeEditor::MarginsWidth() const
{
    int width = 0;
    for (int margin = 0; margin < 3; ++margin)
        width += marginWidth(margin);
    return width;
}

void TTolmoCodeEditor::SetLineMarkBar(int pixels)
{
    // Only a Program editor gets a bar; a negative width becomes 0.
    if (EditorKind == TKind::Program)
        setMarginWidth(LineMarkBarMargin, std::max(pixels, 0));
}

int TTolmoCodeEditor::LineMarkBar() const
{
    return EditorKind == TKind::Program ? marginWidth(LineMarkBarMargin) : 0;
}

void TTolmoCodeEditor::PaintLineMark(int line, int marker, int indicator, int barMarker)
{
    // Lines outside 1..lines() are ignored, so a stale line number paints nothing.
    const int line0 = line - 1;
    if (line0 < 0 || line0 >= lines())
        return;
    markerAdd(line0, marker);
    if (barMarker >= 0)
        markerAdd(line0, barMarker);
    // The indicator covers the line's text from its start to its end, without the CR LF, so only
    // the characters change colour.
    const long from = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line0));
    const long to = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line0));
    SendScintilla(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator));
    SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from), to - from);
}

void TTolmoCodeEditor::SetLineMarks(int current, int error, int highlight)
{
    // The previous lines are kept so that a screen reader hears a line only when it changes, not
    // on every repaint of the same marks.
    const int hadCurrent = CurrentMark;
    const int hadError = ErrorMark;
    CurrentMark = current;
    ErrorMark = error;
    HighlightMark = highlight;
    // Every kind of mark is wiped over the whole document, then only the wanted ones are painted
    // again.
    const long length = SendScintilla(SCI_GETLENGTH);
    for (const TLineMarkLook& look : kLineMarkLooks)
    {
        markerDeleteAll(look.Marker);
        if (look.BarMarker >= 0)
            markerDeleteAll(look.BarMarker);
        SendScintilla(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(look.Indicator));
        SendScintilla(SCI_INDICATORCLEARRANGE, 0ul, length);
    }
    // A value below 1 means no such mark. The same line is painted only once, by the first kind
    // that names it: current 5 and error 5 paint only the current-line look.
    const int wanted[] = {current, error, highlight};
    for (int k = 0; k < 3; ++k)
    {
        if (wanted[k] < 1)
            continue;
        bool taken = false;
        for (int j = 0; j < k; ++j)
            taken = taken || wanted[j] == wanted[k];
        if (!taken)
            PaintLineMark(wanted[k], kLineMarkLooks[k].Marker, kLineMarkLooks[k].Indicator, kLineMarkLooks[k].BarMarker);
    }
    // A screen reader hears where the run stands and where the mistake is.
    if (current < 1)
        LineAnnouncement::CancelWaiting(this);
    else if (current <= lines() && current != hadCurrent)
        LineAnnouncement::AnnounceWhenStill(this, LineAnnouncement::CurrentLineText(current, text(current - 1)));
    // The error line is heard at once and not after a pause, since the run has stopped there.
    if (error >= 1 && error <= lines() && error != hadError)
        LineAnnouncement::Announce(this, LineAnnouncement::ErrorLineText(error, text(error - 1)));
}

// Answers the colours of the first mark on the line, in the table's priority, as SetLineMarkLook
// last set them; false for a line out of range or one without a mark.
bool TTolmoCodeEditor::LineMarkColours(int line, QColor& background, QColor& text) const
{
    if (line < 1 || line > lines())
        return false;
    const unsigned markers = markersAtLine(line - 1);
    for (int k = 0; k < 3; ++k)
    {
        if (markers & (1u << kLineMarkLooks[k].Marker))
        {
            background = MarkBackground[k];
            text = MarkText[k];
            return true;
        }
    }
    return false;
}

void TTolmoCodeEditor::SetLineMarkLook(TLineMark mark, const QColor& background, const QColor& text)
{
    const int k = static_cast<int>(mark);
    MarkBackground[k] = background;
    MarkText[k] = text;
    // The bar's foreground and background are both the mark's background colour, so that the bar
    // is one solid block of the line's colour.
    setMarkerBackgroundColor(background, kLineMarkLooks[k].Marker);
    if (kLineMarkLooks[k].BarMarker >= 0)
    {
        setMarkerBackgroundColor(background, kLineMarkLooks[k].BarMarker);
        setMarkerForegroundColor(background, kLineMarkLooks[k].BarMarker);
    }
    // A TextColorIndicator paints the characters themselves, so its foreground is the mark's text
    // colour.
    setIndicatorForegroundColor(text, kLineMarkLooks[k].Indicator);
}

// Answers the marker handle, which TTolmoGutterMark keeps to follow the line as text moves, or -1
// for a line out of range.
int TTolmoCodeEditor::AddBreakpointMark(int line)
{
    if (line < 1 || line > lines())
        return -1;
    // Deleting the old dot first keeps a line from holding two breakpoint markers with different
    // handles.
    RemoveMarksOnLine(line);
    return markerAdd(line - 1, BreakpointMarker);
}

void TTolmoCodeEditor::RemoveMarksOnLine(int line)
{
    if (line >= 1 && line <= lines())
        markerDelete(line - 1, BreakpointMarker);
}

void TTolmoCodeEditor::RemoveAllMarks()
{
    markerDeleteAll(BreakpointMarker);
}

// markerLine answers a negative line once the marker with that handle is gone; that also comes
// back as -1.
int TTolmoCodeEditor::MarkLine(int handle) const
{
    if (handle < 0)
        return -1;
    const int line0 = markerLine(handle);
    return line0 < 0 ? -1 : line0 + 1;
}

bool TTolmoCodeEditor::HasBreakpointMark(int line) const
{
    if (line < 1 || line > lines())
        return false;
    return (markersAtLine(line - 1) & (1u << BreakpointMarker)) != 0;
}

// Runs before the deletion (SC_MOD_BEFOREDELETE), while from and to are byte positions of text
// that is still there.
void TTolmoCodeEditor::DropMarksOfDeletedLines(long from, long to)
{
    // Scintilla would gather the marks of deleted lines on the line where the deletion starts,
    // setting breakpoints on a line nobody chose; the marks go with their lines instead.
    const long firstLine = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(from));
    const long lastLine = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(to));
    // A deletion within one line removes no line and leaves every mark where it is.
    const long removed = lastLine - firstLine;
    if (removed <= 0)
        return;
    const long firstStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine));
    // The deletion starts inside the first line, which stays and takes in whatever remains of the
    // last line, so by default the lines after the first, up to the last, lose their marks.
    long dropFrom = firstLine + 1;
    long dropTo = lastLine; // inclusive
    if (from == firstStart)
    {
        // Whole lines from the first on are gone; what follows the deletion moves up.
        dropFrom = firstLine;
        dropTo = lastLine - 1;
        const long lastStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(lastLine));
        // If the deletion reaches the end of the last line's text (and more than its start), that
        // line's text is gone as well, so its mark is dropped too.
        if (to > lastStart && to == SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lastLine)))
            dropTo = lastLine;
    }
    else if (to < SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lastLine)))
    {
        // The rest of the last line joins the first one and keeps its mark.
        dropTo = lastLine - 1;
    }
    // Line numbers are still those from before the deletion, as it has not happened yet.
    for (long line = dropFrom; line <= dropTo; ++line)
        markerDelete(static_cast<int>(line), BreakpointMarker);
}

void TTolmoCodeEditor::ScrollToLine(int line)
{
    if (line < 1)
        return;
    const int top = firstVisibleLine(); // 0-based
    // At least one row, since a widget with no height may report none on screen.
    const int rows = std::max(1, static_cast<int>(SendScintilla(SCI_LINESONSCREEN)));
    const int line0 = line - 1;
    if (line0 >= top && line0 < top + rows)
        return;
    setFirstVisibleLine(std::max(0, line0 - rows + 1));
}

// Counts the characters in front of a byte position. In "żab", byte 2 is character 1, because ż
// takes two bytes.
int TTolmoCodeEditor::CharacterOffset(int bytePosition) const
{
    if (bytePosition <= 0)
        return 0;
    return static_cast<int>(SendScintilla(SCI_COUNTCHARACTERS, 0ul, static_cast<long>(bytePosition)));
}

int TTolmoCodeEditor::BytePosition(int characterOffset) const
{
    if (characterOffset <= 0)
        return 0;
    const long length = SendScintilla(SCI_GETLENGTH);
    // Walks characterOffset characters forward from the start of the document.
    const long pos = SendScintilla(SCI_POSITIONRELATIVE, 0ul, static_cast<long>(characterOffset));
    // Scintilla answers 0 for a position past the end.
    return static_cast<int>(pos == 0 ? length : pos);
}

// startPos and endPos count from 1 and both are included. 3..5 selects the characters at offsets
// 2, 3 and 4, which end at BytePosition(5).
void TTolmoCodeEditor::SelectCharacters(int startPos, int endPos)
{
    const long from = BytePosition(std::max(startPos, 1) - 1);
    // The caret end is never placed before the anchor.
    const long to = std::max(from, static_cast<long>(BytePosition(endPos)));
    // Neither call scrolls: the caller decides what to show.
    SendScintilla(SCI_SETANCHOR, static_cast<unsigned long>(from));
    SendScintilla(SCI_SETCURRENTPOS, static_cast<unsigned long>(to));
}

void TTolmoCodeEditor::CollapseSelection()
{
    // Keeps the caret where it is and drops the anchor.
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS)));
}

// Replays text as key presses through Scintilla, so that auto-indent and tab handling act as they
// would for typing.
void TTolmoCodeEditor::InsertTyped(const QString& text)
{
    for (int i = 0; i < text.size(); ++i)
    {
        const QChar ch = text[i];
        // A CR followed by LF is skipped, so CR LF becomes one Return.
        if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue;
        int key = 0;
        QString typed(ch);
        if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
            key = Qt::Key_Return;
        else if (ch == QLatin1Char('\t'))
            key = Qt::Key_Tab;
        else if (ch.isHighSurrogate() && i + 1 < text.size())
            typed += text[++i];
        else if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F)
            key = QChar(ch).toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        // Goes to the base class directly, so that the completion handling in this class's
        // keyPressEvent does not react to replayed text.
        QsciScintilla::keyPressEvent(&press);
    }
}

int TTolmoCodeEditor::LineCount() const
{
    return lines();
}

int TTolmoCodeEditor::CaretLine() const
{
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    return line + 1;
}

std::string TTolmoCodeEditor::TextCp1250() const
{
    return ToCp1250(text());
}

void TTolmoCodeEditor::SetTextCp1250(const std::string& text)
{
    setText(FromCp1250(text));
}

void TTolmoCodeEditor::OnCaretMoved(int line, int)
{
    // Moves within a line emit nothing; a new line is reported counted from 1.
    if (line == LastCaretLine)
        return;
    LastCaretLine = line;
    emit caretLineChanged(line + 1);
}

void TTolmoCodeEditor::mouseMoveEvent(QMouseEvent* event)
{
    // Scintilla handles the move first; the cursor set below then replaces the one it chose.
    QsciScintilla::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    if (at.x() < MarginsWidth())
    {
        // Scintilla sets its own cursor on every move; the margin shows a hand instead.
        viewport()->setCursor(Qt::PointingHandCursor);
        // hoverLeft is sent once, on the move out of the text, not on every move over the margins.
        if (HoverInside)
        {
            HoverInside = false;
            emit hoverLeft();
        }
        return;
    }
    // The character under the mouse, not the gap between characters nearest to it.
    const long pos = SendScintilla(SCI_CHARPOSITIONFROMPOINTCLOSE, static_cast<unsigned long>(at.x()),
                                   static_cast<long>(at.y()));
    // No character is close to the point, for example past the end of a line: the hover ends as it
    // does over the margins.
    if (pos < 0)
    {
        if (HoverInside)
        {
            HoverInside = false;
            emit hoverLeft();
        }
        return;
    }
    HoverInside = true;
    // The byte position becomes a character offset, the unit in which the problem marks store
    // their ranges.
    emit hoverPosition(CharacterOffset(static_cast<int>(pos)), event->globalPosition().toPoint());
}

void TTolmoCodeEditor::leaveEvent(QEvent* event)
{
    QsciScintilla::leaveEvent(event);
    // Always reports the end of a hover, even if the last move already ended one.
    HoverInside = false;
    emit hoverLeft();
}

void TTolmoCodeEditor::mouseReleaseEvent(QMouseEvent* event)
{
    QsciScintilla::mouseReleaseEvent(event);
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    const long from = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long to = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    // On an empty line the caret goes back to column 0 when a click left it elsewhere and no text
    // is selected.
    if (to == from && index != 0 && !hasSelectedText())
        setCursorPosition(line, 0);
}

void TTolmoCodeEditor::focusOutEvent(QFocusEvent* event)
{
    // A list waiting to open by itself does not appear after the editor has lost focus.
    CompletionTimer->stop();
    QsciScintilla::focusOutEvent(event);
}

// ---- Completion ----

void TTolmoCodeEditor::SetCompletionMaterials(std::vector<std::string> materials)
{
    // Any list shown or waiting is dropped first, so that none holds entries of the old materials.
    CancelCompletion();
    CompletionSources.Materials = std::move(materials);
}

void TTolmoCodeEditor::SetProcedureSource(std::function<std::string()> source)
{
    // When no source is set, ReadProcedures takes the procedures from the editor's own text.
    ProcedureSource = std::move(source);
}

bool TTolmoCodeEditor::IsCompletionShown() const
{
    return Completer->popup()->isVisible();
}

void TTolmoCodeEditor::CancelCompletion()
{
    CompletionTimer->stop();
    Completer->popup()->hide();
}

QAbstractItemView* TTolmoCodeEditor::CompletionPopup() const
{
    return Completer->popup();
}

QStringList TTolmoCodeEditor::ShownCompletionNames() const
{
    QStringList names;
    if (!IsCompletionShown())
        return names;
    // Names as they would be put in (Name), not as listed (Display); empty while no list is shown.
    for (const TCompletionEntry& e : ShownOffer.Entries)
        names << FromCp1250(e.Name);
    return names;
}

QString TTolmoCodeEditor::ShownCompletionTitle() const
{
    return IsCompletionShown() ? FromCp1250(ShownOffer.Title) : QString();
}

void TTolmoCodeEditor::ReadProcedures()
{
    CompletionSources.Procedures = ProcedureNames(ProcedureSource ? ProcedureSource() : TextCp1250());
}

TCompletionOffer TTolmoCodeEditor::OfferAtCaret() const
{
    // The caret's line is split at the caret into the text before and after it, and both go to
    // OfferCompletion with the current sources.
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    auto range = [this](long from, long to)
    {
        // One byte more for the terminating zero SCI_GETTEXTRANGE writes, removed again by the
        // resize.
        QByteArray bytes(to - from + 1, '\0');
        SendScintilla(SCI_GETTEXTRANGE, static_cast<int>(from), static_cast<int>(to), bytes.data());
        bytes.resize(to - from);
        return Utf8ToCp1250(bytes.toStdString());
    };
    return OfferCompletion(range(lineStart, caret), range(caret, lineEnd), CompletionSources);
}

void TTolmoCodeEditor::FillCompletionModel()
{
    // The kind column uses the palette's disabled text colour, so that it reads as secondary to
    // the name.
    const QColor kindColour = palette().color(QPalette::Disabled, QPalette::Text);
    const std::vector<TCompletionEntry>& entries = ShownOffer.Entries;
    // Rows are rebuilt from ShownOffer.Entries in order, so row k of the model is entry k, which
    // is how ChooseEntry and OnCompletionHighlighted find an entry.
    CompletionModel->removeRows(0, CompletionModel->rowCount());
    CompletionModel->setColumnCount(2);
    CompletionModel->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < static_cast<int>(entries.size()); ++row)
    {
        auto* name = new QStandardItem(FromCp1250(entries[row].Display));
        auto* kind = new QStandardItem(FromCp1250(entries[row].Kind));
        kind->setForeground(kindColour);
        CompletionModel->setItem(row, 0, name);
        CompletionModel->setItem(row, 1, kind);
    }
    CompletionModel->setHorizontalHeaderLabels({FromCp1250(ShownOffer.Title), QString()});
}

bool TTolmoCodeEditor::ShowOffer(TCompletionOffer offer)
{
    // An empty offer hides any list and returns false, and ShownOffer keeps the previous offer.
    if (offer.Entries.empty())
    {
        Completer->popup()->hide();
        return false;
    }
    ShownOffer = std::move(offer);
    FillCompletionModel();

    auto* view = static_cast<QTreeView*>(Completer->popup());
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const int x = static_cast<int>(SendScintilla(SCI_POINTXFROMPOSITION, 0ul, caret));
    const int y = static_cast<int>(SendScintilla(SCI_POINTYFROMPOSITION, 0ul, caret));
    const int lineHeight = static_cast<int>(SendScintilla(SCI_TEXTHEIGHT, 0ul));
    const QAbstractItemView* items = view;
    // The title in the header may be wider than the names below it.
    const int width = std::max(items->sizeHintForColumn(0), view->header()->sectionSizeHint(0))
        + std::max(items->sizeHintForColumn(1), view->header()->sectionSizeHint(1))
        + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth() + 8;
    // A rectangle one line high at the caret, in the editor's coordinates, below which the
    // completer places the list.
    QRect rect(QPoint(x, y) + viewport()->pos(), QSize(width, lineHeight));
    Completer->complete(rect);
    // The completer leaves no room for the header that names the list.
    const int rows = std::min(Completer->maxVisibleItems(), static_cast<int>(ShownOffer.Entries.size()));
    // Height is the header plus one row per entry, up to maxVisibleItems: 3 entries give the
    // header and 3 rows. The popup only ever grows here.
    const int height = view->header()->sizeHint().height() + rows * items->sizeHintForRow(0) + 2 * view->frameWidth() + 2;
    if (view->height() < height)
        view->resize(view->width(), height);
    // Nothing is chosen until the pupil moves in the list: Enter then still ends the line.
    view->setCurrentIndex(QModelIndex());
    view->clearSelection();
    view->scrollToTop();
    return true;
}

bool TTolmoCodeEditor::ShowCompletion()
{
    ReadProcedures();
    // A list asked for with Ctrl+Space stays open while the word under the caret is empty.
    ShownOnDemand = true;
    return ShowOffer(OfferAtCaret());
}

bool TTolmoCodeEditor::FollowTypedWord()
{
    // Recomputed from the text after the key, so the list narrows or widens as the word changes.
    TCompletionOffer offer = OfferAtCaret();
    // A list that opened by itself closes with its word; one asked for stays.
    if (offer.Word.empty() && !ShownOnDemand)
    {
        Completer->popup()->hide();
        return false;
    }
    return ShowOffer(std::move(offer));
}

void TTolmoCodeEditor::OnCompletionHighlighted(const QModelIndex& index)
{
    const int row = index.row();
    if (row < 0 || row >= static_cast<int>(ShownOffer.Entries.size()))
        return;
    // Reports the entry's full Name, not its Display text.
    emit completionSelected(FromCp1250(ShownOffer.Entries[row].Name));
}

void TTolmoCodeEditor::ChooseEntry(int row)
{
    if (row < 0 || row >= static_cast<int>(ShownOffer.Entries.size()))
        return;
    // The typed beginning, and the rest of a word the caret stands in, give way to the name.
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const int caretChars = CharacterOffset(static_cast<int>(caret));
    // Word and Name are CP1250, one byte per character, so their sizes count characters. Example:
    // Word "NA" and Tail 3 replace the characters from 2 before the caret to 3 after it.
    const long from = BytePosition(caretChars - static_cast<int>(ShownOffer.Word.size()));
    const long to = BytePosition(caretChars + static_cast<int>(ShownOffer.Tail));
    const QByteArray utf8 = FromCp1250(ShownOffer.Entries[row].Name).toUtf8();
    // One undo step brings back the typed beginning and the rest of the word together.
    beginUndoAction();
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(from), to);
    SendScintilla(SCI_REPLACESEL, 0ul, utf8.constData());
    endUndoAction();
}

void TTolmoCodeEditor::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Ctrl, Alt or Meta make Tab pass to Scintilla, and keep the key from counting as a word
    // character.
    const bool withCommandKeys = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (IsCompletionShown())
    {
        const QModelIndex current = Completer->popup()->currentIndex();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
        {
            CancelCompletion();
            if (current.isValid())
            {
                ChooseEntry(current.row());
            }
            else
            {
                // Nothing chosen with the arrows: Enter ends the line as it would without the list.
                // Sent anew, so that whoever watches the editor's keys (the console) sees it.
                QKeyEvent again(event->type(), key, event->modifiers(), event->text());
                // The list is hidden by now, so the event sent again reaches Scintilla through the
                // code below.
                QCoreApplication::sendEvent(this, &again);
            }
            event->accept();
            return;
        }
        if (key == Qt::Key_Tab && !withCommandKeys)
        {
            // Tab takes the entry moved to, or the first one.
            CancelCompletion();
            ChooseEntry(current.isValid() ? current.row() : 0);
            event->accept();
            return;
        }
        // Escape and Shift+Tab only close the list; the key is consumed.
        if (key == Qt::Key_Escape || key == Qt::Key_Backtab)
        {
            CancelCompletion();
            event->accept();
            return;
        }
    }
    // Ctrl+Space opens the list at once, whatever the timer was waiting for.
    if (key == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier))
    {
        CompletionTimer->stop();
        ShowCompletion();
        event->accept();
        return;
    }

    // Scintilla applies the key first, so that any offer made below sees the text after it.
    QsciScintilla::keyPressEvent(event);

    // Returning here leaves both the timer and a shown list as they were.
    switch (key)
    {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        // A modifier on its own changes nothing yet (Shift for a capital, Ctrl for Ctrl+Space).
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // A word character is one typed character, without Ctrl, Alt or Meta, that IsWordCharacter
    // accepts once converted to CP1250.
    const bool wordCharacter = !withCommandKeys && typed.size() == 1 && IsWordCharacter(ToCp1250(typed).front());
    if (IsCompletionShown())
    {
        // While the list is shown, a word character or Backspace makes it follow the word; any
        // other key, or an offer with nothing in it, closes it.
        if (!(wordCharacter || key == Qt::Key_Backspace) || !FollowTypedWord())
            Completer->popup()->hide();
        return;
    }
    // Each letter of a word waits anew for the pause after which the list may open.
    if (wordCharacter)
        CompletionTimer->start();
    else
        CompletionTimer->stop();
}
