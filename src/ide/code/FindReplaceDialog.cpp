/*
 * Builds a tool window with a field for the text sought, one for its replacement, a case box and a
 * status line, with its buttons in a column on the right. Open binds the window to an editor and
 * shows or hides the replace parts. FindNext, ReplaceOne and ReplaceAll then work on that editor
 * through QScintilla's findFirst, which selects each match it finds. ReplaceOne relies on the last
 * search having left the match selected and replaces it only while the selection still equals the
 * sought text. A miss is reported in lblStatus, which clears as soon as the sought text is edited.
 */
#include "ide/code/FindReplaceDialog.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFindReplaceDialog::TFindReplaceDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FindReplaceDialog"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Znajdź:"), this), 0, 0);
    edFind = new QLineEdit(this);
    edFind->setObjectName(QStringLiteral("edFind"));
    grid->addWidget(edFind, 0, 1);
    FReplaceLabel = new QLabel(QStringLiteral("Zamień na:"), this);
    grid->addWidget(FReplaceLabel, 1, 0);
    edReplace = new QLineEdit(this);
    edReplace->setObjectName(QStringLiteral("edReplace"));
    grid->addWidget(edReplace, 1, 1);
    cbCase = new QCheckBox(QStringLiteral("Uwzględniaj wielkość liter"), this);
    grid->addWidget(cbCase, 2, 1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    grid->addWidget(lblStatus, 3, 0, 1, 2);

    auto* buttons = new QVBoxLayout;
    btnFindNext = new QPushButton(QStringLiteral("Znajdź następny"), this);
    btnReplace = new QPushButton(QStringLiteral("Zamień"), this);
    btnReplaceAll = new QPushButton(QStringLiteral("Zamień wszystkie"), this);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    // As the default button, Znajdź następny is pressed by Enter in either field.
    btnFindNext->setDefault(true);
    for (QPushButton* button : {btnFindNext, btnReplace, btnReplaceAll, close})
        buttons->addWidget(button);
    buttons->addStretch(1);
    // The button column spans all four grid rows beside the fields.
    grid->addLayout(buttons, 0, 2, 4, 1);

    connect(btnFindNext, &QPushButton::clicked, this, &TFindReplaceDialog::FindNext);
    connect(btnReplace, &QPushButton::clicked, this, &TFindReplaceDialog::ReplaceOne);
    connect(btnReplaceAll, &QPushButton::clicked, this, &TFindReplaceDialog::ReplaceAll);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // An earlier "not found" no longer applies once the text sought changes.
    connect(edFind, &QLineEdit::textChanged, lblStatus, &QLabel::clear);
}

void TFindReplaceDialog::ShowReplace(bool shown)
{
    setWindowTitle(shown ? QStringLiteral("Zamień") : QStringLiteral("Znajdź"));
    // The replace parts are only hidden, so the replacement text survives switching between Znajdź
    // and Zamień.
    for (QWidget* widget : {static_cast<QWidget*>(FReplaceLabel), static_cast<QWidget*>(edReplace),
                            static_cast<QWidget*>(btnReplace), static_cast<QWidget*>(btnReplaceAll)})
        widget->setVisible(shown);
}

void TFindReplaceDialog::Open(QsciScintilla* editor, bool replace)
{
    // Kept as a QPointer: if the editor is destroyed while the window is open, every search
    // returns false.
    FEditor = editor;
    ShowReplace(replace);
    lblStatus->clear();
    // A selection spanning lines would not fit the one-line field, so it leaves the previous text
    // in place.
    if (editor && editor->hasSelectedText() && !editor->selectedText().contains(QLatin1Char('\n')))
        edFind->setText(editor->selectedText());
    show();
    raise();
    activateWindow();
    edFind->setFocus();
    edFind->selectAll();
}

bool TFindReplaceDialog::FindNext()
{
    const QString sought = edFind->text();
    if (!FEditor || sought.isEmpty())
        return false;
    // From the caret on (the end of the place found last), round to the top at the end.
    const bool found = FEditor->findFirst(sought, false, cbCase->isChecked(), false, true, true, -1, -1, true);
    lblStatus->setText(found ? QString() : QStringLiteral("Nie znaleziono tekstu „%1”.").arg(sought));
    return found;
}

bool TFindReplaceDialog::SelectionIsSought() const
{
    if (!FEditor || !FEditor->hasSelectedText())
        return false;
    const Qt::CaseSensitivity cs = cbCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The comparison uses the same case rule as the search, so a match found case-blind still
    // counts as the text sought.
    return FEditor->selectedText().compare(edFind->text(), cs) == 0;
}

bool TFindReplaceDialog::ReplaceOne()
{
    if (!FEditor || edFind->text().isEmpty())
        return false;
    // When the selection is not a match, for example because the caret was moved, the first click
    // only finds and the second one replaces.
    if (SelectionIsSought())
        FEditor->replaceSelectedText(edReplace->text());
    return FindNext();
}

int TFindReplaceDialog::ReplaceAll()
{
    const QString sought = edFind->text();
    if (!FEditor || sought.isEmpty())
        return 0;
    int count = 0;
    // Grouped so that a single Cofnij undoes every replacement.
    FEditor->beginUndoAction();
    // From the top without wrapping, so a replacement holding the text is not found again.
    bool found = FEditor->findFirst(sought, false, cbCase->isChecked(), false, false, true, 0, 0, false);
    while (found)
    {
        FEditor->replaceSelectedText(edReplace->text());
        ++count;
        // Continues from the caret, which sits after the text just inserted.
        found = FEditor->findFirst(sought, false, cbCase->isChecked(), false, false, true, -1, -1, false);
    }
    FEditor->endUndoAction();
    // With three matches, for example, the status reads "Zamieniono: 3."
    lblStatus->setText(count > 0 ? QStringLiteral("Zamieniono: %1.").arg(count)
                                 : QStringLiteral("Nie znaleziono tekstu „%1”.").arg(sought));
    return count;
}
