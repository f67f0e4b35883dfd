/*
 * A read-only output panel shows a text buffer that the program writes to. Text is added, lines
 * are ended and the panel is cleared only through that buffer. The buffer reports each change to
 * Follow, which updates the document and schedules one scroll to the end per burst. A context menu
 * clears the text, exports the buffer through TExportDialog in four formats, or prints it as a
 * coloured document with a print font and margins of its own.
 */
#include "ide/output/TextOutputPanel.h"

#include "ide/output/ExportDialog.h"
#include "ide/output/SchemeHighlighter.h"
#include "ide/text/QtText.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTimer>

namespace {

// The printed page: Tahoma at 11 pixels of a 96-dots-per-inch screen, and these margins (mm).
constexpr double PrintFontPoints = 11.0 * 72.0 / 96.0;
// QMarginsF takes left, top, right and bottom, so the printed page has 25 mm margins except 15 mm
// on the right.
const QMarginsF PrintMarginsMm(25, 25, 15, 25);

} // namespace

TFrameProgramTextOutputEdit::TFrameProgramTextOutputEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("TFrameProgramTextOutputEdit"));
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    setFont(font);
    // The highlighter is created on the widget's document, which becomes its Qt parent.
    FHighlighter = new TSchemeHighlighter(OutputHighlightScheme(), document());

    auto make = [this](const char* name, const char* text) {
        auto* action = new QAction(QString::fromUtf8(text), this);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    acClearText = make("acClearText", "Wyczyść tekst");
    acExportTXT = make("acExportTXT", "Eksportuj do pliku tekstowego");
    axExportHTML = make("axExportHTML", "Eksportuj w formacie HTML");
    axExportLatex = make("axExportLatex", "Eksportuj w formacie LaTeX");
    axExportRTF = make("axExportRTF", "Eksportuj w formacie RTF");
    acPrint = make("acPrint", "Drukuj");
    connect(acClearText, &QAction::triggered, this, &TFrameProgramTextOutputEdit::ClearOutput);
    connect(acExportTXT, &QAction::triggered, this, [this] { ExportAs(TExportFormat::Text); });
    connect(axExportHTML, &QAction::triggered, this, [this] { ExportAs(TExportFormat::Html); });
    connect(axExportLatex, &QAction::triggered, this, [this] { ExportAs(TExportFormat::Latex); });
    connect(axExportRTF, &QAction::triggered, this, [this] { ExportAs(TExportFormat::Rtf); });
    connect(acPrint, &QAction::triggered, this, &TFrameProgramTextOutputEdit::PrintWithDialog);

    popupTextOutput = new QMenu(this);
    popupTextOutput->setObjectName(QStringLiteral("popupTextOutput"));
    popupTextOutput->addAction(acClearText);
    popupTextOutput->addSeparator();
    popupTextOutput->addAction(acExportTXT);
    popupTextOutput->addAction(axExportHTML);
    popupTextOutput->addAction(axExportLatex);
    popupTextOutput->addAction(axExportRTF);
    popupTextOutput->addSeparator();
    popupTextOutput->addAction(acPrint);

    // Every visible change comes through this callback, so the widget never edits its document
    // apart from Follow.
    FBuffer.OnChange = [this](const TTextOutputChange& change) { Follow(change); };
    // The callback is set first, so the change this clear reports already reaches Follow.
    ClearOutput();
}

TFrameProgramTextOutputEdit::~TFrameProgramTextOutputEdit()
{
    // The callback is cleared before the members are destroyed, so the buffer cannot call back
    // into a widget that is being destroyed.
    FBuffer.OnChange = nullptr;
}

void TFrameProgramTextOutputEdit::AppendText(const std::string& text)
{
    FBuffer.AppendText(text);
}

void TFrameProgramTextOutputEdit::EndLine()
{
    FBuffer.EndLine();
}

void TFrameProgramTextOutputEdit::ClearOutput()
{
    FBuffer.ClearOutput();
}

void TFrameProgramTextOutputEdit::Follow(const TTextOutputChange& change)
{
    switch (change.Kind)
    {
    case TTextOutputChange::Cleared:
    {
        // Clearing rebuilds the whole text from whatever lines the buffer still holds.
        QStringList lines;
        for (const std::string& line : FBuffer.Lines())
            lines << FromCp1250(line);
        setPlainText(lines.join(QLatin1Char('\n')));
        break;
    }
    case TTextOutputChange::Appended:
    {
        // Text is appended to the end of the block numbered by change.Line.
        QTextCursor cursor(document()->findBlockByNumber(change.Line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(FromCp1250(change.Text));
        break;
    }
    case TTextOutputChange::LineEnded:
    {
        QTextCursor cursor(document());
        // The oldest lines are dropped first: selecting from the start across 3 blocks and
        // removing them deletes blocks 0 to 2. A new empty block is then added at the end.
        if (change.RemovedLines > 0)
        {
            cursor.movePosition(QTextCursor::Start);
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, change.RemovedLines);
            cursor.removeSelectedText();
        }
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        break;
    }
    }
    // Once for a burst of output: a program printing in a loop would otherwise lay the text out
    // again for every value.
    if (!FScrollPending)
    {
        // The flag stays set until ScrollToEnd runs from the event loop, so many changes in a row
        // share a single scroll.
        FScrollPending = true;
        QTimer::singleShot(0, this, &TFrameProgramTextOutputEdit::ScrollToEnd);
    }
}

void TFrameProgramTextOutputEdit::ScrollToEnd()
{
    FScrollPending = false;
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
}

std::string TFrameProgramTextOutputEdit::CaptionCp1250() const
{
    // When no caption function is set, the caption is empty.
    return ToCp1250((FCaption ? FCaption() : QString()));
}

QString TFrameProgramTextOutputEdit::ExportAs(TExportFormat format)
{
    QAction* actions[] = {acExportTXT, axExportHTML, axExportLatex, axExportRTF};
    // The title is taken from the action at the format's numeric value; the array follows Text,
    // Html, Latex and Rtf in that order.
    const QString title = actions[static_cast<int>(format)]->text();
    return TExportDialog::ExportAs(this, title, format, OutputDocument(FBuffer, CaptionCp1250()));
}

void TFrameProgramTextOutputEdit::PrintWithDialog()
{
    // High resolution, so that the text is laid out at the printer's own resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setCopyCount(1);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Print(printer);
}

void TFrameProgramTextOutputEdit::Print(QPrinter& printer)
{
    printer.setDocName(QStringLiteral("Tolmo 3D LOGO"));
    printer.setPageMargins(PrintMarginsMm, QPageLayout::Millimeter);
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(PrintFontPoints);
    QTextDocument page;
    // The layout uses the printer as its paint device, so font metrics and line breaks are
    // measured in printer pixels.
    page.documentLayout()->setPaintDevice(&printer);
    const std::vector<std::string> lines(FBuffer.Lines().begin(), FBuffer.Lines().end());
    FillColouredDocument(page, lines, OutputHighlightScheme(), font);
    QTextOption option = page.defaultTextOption();
    // Tab stops are eight spaces wide, measured with the print font on the printer.
    option.setTabStopDistance(8 * QFontMetricsF(font, &printer).horizontalAdvance(QLatin1Char(' ')));
    page.setDefaultTextOption(option);
    // The page size is the printable area in device pixels, so pages break where the printer's
    // margins end.
    page.setPageSize(printer.pageLayout().paintRectPixels(printer.resolution()).size());
    page.print(&printer);
}

void TFrameProgramTextOutputEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The panel's own menu replaces the standard context menu of the text edit.
    popupTextOutput->popup(event->globalPos());
}
