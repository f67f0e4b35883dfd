#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QsciScintilla;

// "Znajdź" and "Zamień" for the program editor: a small window beside the editor that looks for
// a text, and replaces it once or everywhere. The search goes on from the caret and starts again
// at the top when it reaches the end.
class TFindReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFindReplaceDialog(QWidget* parent = nullptr);

    // Shows the window for the editor, with the replace field (Zamień) or without it (Znajdź);
    // a selected text of one line becomes the text looked for.
    void Open(QsciScintilla* editor, bool replace);

    // Selects the next place of the text; false (and a note in the window) when there is none.
    bool FindNext();
    // Replaces the selected place (when it is the text looked for) and selects the next one.
    bool ReplaceOne();
    // Replaces every place of the text, as one step of "Cofnij"; how many there were.
    int ReplaceAll();

    QLineEdit* edFind = nullptr;
    QLineEdit* edReplace = nullptr;
    QCheckBox* cbCase = nullptr;
    QPushButton* btnFindNext = nullptr;
    QPushButton* btnReplace = nullptr;
    QPushButton* btnReplaceAll = nullptr;
    QLabel* lblStatus = nullptr;

private:
    bool SelectionIsSought() const;
    void ShowReplace(bool shown);

    QPointer<QsciScintilla> FEditor;
    QLabel* FReplaceLabel = nullptr;
};
