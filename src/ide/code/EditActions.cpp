/*
 * Builds the seven editing actions once, sends each trigger to whichever program editor is
 * current, and keeps their enabled state in step with that editor and the clipboard. SetEditor
 * switches the current editor and moves the selection and text watches onto it. Focus changes call
 * it whenever a TTolmoCodeEditor gains the focus. UpdateEnabled recomputes every action's state;
 * editor signals, clipboard changes and the opening of any menu holding the actions all trigger
 * it. Each editor must go through AttachEditor, because widget shortcuts only fire from a widget
 * the action was added to.
 */
#include "ide/code/EditActions.h"

#include "ide/code/FindReplaceDialog.h"
#include "ide/code/TolmoCodeEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

TEditActions::TEditActions(QWidget* window)
    : QObject(window)
{
    // Every action starts off; UpdateEnabled turns it on only once a program editor that takes
    // edits is current.
    auto make = [this](const char* name, const QString& text, QKeySequence keys) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        // Only while an editor holding the actions has the focus: elsewhere the same keys
        // belong to the widget that has it (the navigator, the text output).
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setEnabled(false);
        return action;
    };
    acCofnij = make("acCofnij", QStringLiteral("Cofnij"), QKeySequence::Undo);
    acWytnij = make("acWytnij", QStringLiteral("Wytnij"), QKeySequence::Cut);
    acKopiuj = make("acKopiuj", QStringLiteral("Kopiuj"), QKeySequence::Copy);
    acWklej = make("acWklej", QStringLiteral("Wklej"), QKeySequence::Paste);
    acZaznaczWszystko = make("acZaznaczWszystko", QStringLiteral("Zaznacz wszystko"), QKeySequence::SelectAll);
    acZnajdz = make("acZnajdz", QStringLiteral("Znajdź ..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    acZamien = make("acZamien", QStringLiteral("Zamień ..."), QKeySequence(Qt::CTRL | Qt::Key_H));

    // One find window serves all editors; Open tells it which editor to search each time it is
    // shown.
    FFind = new TFindReplaceDialog(window);
    // FEditor is a QPointer, so once the editor is destroyed it reads null and these triggers do
    // nothing.
    connect(acCofnij, &QAction::triggered, this, [this] { if (FEditor) FEditor->undo(); });
    connect(acWytnij, &QAction::triggered, this, [this] { if (FEditor) FEditor->cut(); });
    connect(acKopiuj, &QAction::triggered, this, [this] { if (FEditor) FEditor->copy(); });
    connect(acWklej, &QAction::triggered, this, [this] { if (FEditor) FEditor->paste(); });
    connect(acZaznaczWszystko, &QAction::triggered, this, [this] { if (FEditor) FEditor->selectAll(); });
    connect(acZnajdz, &QAction::triggered, this, [this] { if (FEditor) FFind->Open(FEditor, false); });
    connect(acZamien, &QAction::triggered, this, [this] { if (FEditor) FFind->Open(FEditor, true); });

    // Wklej depends on clipboard text, so a copy made in another program must refresh the states
    // too.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TEditActions::UpdateEnabled);
    // Focus moving to a widget that is not an editor leaves FEditor as it was, so the actions keep
    // acting on the last editor that had the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (auto* editor = qobject_cast<TTolmoCodeEditor*>(now))
            SetEditor(editor);
    });
}

void TEditActions::AddTo(QMenu* menu, QAction* before)
{
    const QList<QList<QAction*>> groups = {{acCofnij}, {acWytnij, acKopiuj, acWklej}, {acZaznaczWszystko},
                                           {acZnajdz, acZamien}};
    for (const QList<QAction*>& group : groups)
    {
        menu->insertActions(before, group);
        // A separator follows each group except after the last one when appending at the end; with
        // before null, the four groups get three separators, while inserting before an action adds
        // a fourth to divide them from it.
        if (before || &group != &groups.back())
            menu->insertSeparator(before);
    }
    connect(menu, &QMenu::aboutToShow, this, &TEditActions::UpdateEnabled);
}

void TEditActions::AttachEditor(TTolmoCodeEditor* editor)
{
    for (QAction* action : {acCofnij, acWytnij, acKopiuj, acWklej, acZaznaczWszystko, acZnajdz, acZamien})
        editor->addAction(action);
}

void TEditActions::SetEditor(TTolmoCodeEditor* editor)
{
    // For the same editor the connections stay as they are and only the states are refreshed.
    if (editor != FEditor)
    {
        // Drops the old editor's watches so that its signals no longer recompute the states while
        // another editor is current.
        disconnect(FSelectionWatch);
        disconnect(FTextWatch);
        FEditor = editor;
        if (editor)
        {
            FSelectionWatch = connect(editor, &QsciScintilla::selectionChanged, this, &TEditActions::UpdateEnabled);
            FTextWatch = connect(editor, &QsciScintilla::textChanged, this, &TEditActions::UpdateEnabled);
        }
    }
    UpdateEnabled();
}

bool TEditActions::EditorTakesEdits() const
{
    // A read-only editor, or one of any kind other than Program, counts as taking no edits, which
    // turns every action off, Kopiuj and Znajdź included.
    return FEditor && FEditor->Kind() == TTolmoCodeEditor::TKind::Program && !FEditor->isReadOnly();
}

void TEditActions::UpdateEnabled()
{
    const bool edits = EditorTakesEdits();
    const bool selected = edits && FEditor->hasSelectedText();
    acCofnij->setEnabled(edits && FEditor->isUndoAvailable());
    acWytnij->setEnabled(selected);
    acKopiuj->setEnabled(selected);
    // Only text on the clipboard enables Wklej; clipboard data without text leaves it off.
    acWklej->setEnabled(edits && !QApplication::clipboard()->text().isEmpty());
    acZaznaczWszystko->setEnabled(edits);
    acZnajdz->setEnabled(edits);
    acZamien->setEnabled(edits);
}
