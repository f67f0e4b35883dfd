#pragma once

#include "output/DocumentExport.h"
#include "output/TextOutputBuffer.h"

#include <QPlainTextEdit>

#include <functional>

class QAction;
class QMenu;
class QPrinter;
class TSchemeHighlighter;

// The text workplace: what the program writes with PISZ, the newest lines last. It shows the
// core's output buffer (which keeps only the latest lines) and exports or prints it.
class TFrameProgramTextOutputEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Older lines go, so a program printing in an endless loop cannot fill the memory.
    static constexpr int MaxLines = TTextOutputBuffer::MaxLines;

    explicit TFrameProgramTextOutputEdit(QWidget* parent = nullptr);
    ~TFrameProgramTextOutputEdit() override;

    // The code window's caption, which export titles name; set by the code window.
    void SetCaptionSource(std::function<QString()> caption) { FCaption = std::move(caption); }

    // PISZ: text (code page 1250) appended to the current line, once per value; then EndLine.
    void AppendText(const std::string& text);
    void EndLine();
    // CZYŚĆ and "Wyczyść tekst".
    void ClearOutput();
    const TTextOutputBuffer& Buffer() const { return FBuffer; }

    // The save dialog of an export, then the file; the path written, empty when not written.
    QString ExportAs(TExportFormat format);
    // The print dialog, then the printer.
    void PrintWithDialog();
    // The panel's lines on the printer, coloured as shown, with the page settings of the panel.
    void Print(QPrinter& printer);

    QMenu* popupTextOutput = nullptr;
    QAction* acClearText = nullptr;
    QAction* acExportTXT = nullptr;
    QAction* axExportHTML = nullptr;
    QAction* axExportLatex = nullptr;
    QAction* axExportRTF = nullptr;
    QAction* acPrint = nullptr;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Follow(const TTextOutputChange& change);
    void ScrollToEnd();
    std::string CaptionCp1250() const;

    TTextOutputBuffer FBuffer;
    TSchemeHighlighter* FHighlighter = nullptr; // owned by the document
    std::function<QString()> FCaption;
    bool FScrollPending = false;
};
