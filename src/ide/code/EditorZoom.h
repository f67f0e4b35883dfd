#pragma once

#include <QObject>

class QsciScintilla;

// Ctrl+plus, Ctrl+minus and Ctrl+0 make the editor's text larger, smaller and again as it was,
// as in every editor; only that editor's text changes. The keys win over the window's shortcuts
// while the editor has the focus.
class TEditorZoom : public QObject
{
    Q_OBJECT

public:
    // The zoom lives as long as the editor.
    explicit TEditorZoom(QsciScintilla* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QsciScintilla* Editor;
};
