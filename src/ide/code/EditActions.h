#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;
class TFindReplaceDialog;
class TTolmoCodeEditor;

// The editing actions every editor has: "Cofnij", "Wytnij", "Kopiuj", "Wklej", "Zaznacz
// wszystko", "Znajdź ..." and "Zamień ...". Made once; the main window puts them in its "Edycja"
// menu and every code window in its editor's pop-up menu. They act on the program editor that
// had the focus last; the console takes no edits, so there they are all off.
class TEditActions : public QObject
{
    Q_OBJECT

public:
    // window holds the find window.
    explicit TEditActions(QWidget* window);

    // Places the actions, with separators, at the end of menu; before is where they go instead.
    void AddTo(QMenu* menu, QAction* before = nullptr);
    // The editor's keys reach the actions while it has the focus (Ctrl+F, Ctrl+H).
    void AttachEditor(TTolmoCodeEditor* editor);
    // The editor the actions act on; nil leaves them all off.
    void SetEditor(TTolmoCodeEditor* editor);
    TTolmoCodeEditor* Editor() const { return FEditor; }
    // Enabled by what the editor holds now: a selection to cut, a step to undo, text to paste.
    void UpdateEnabled();
    TFindReplaceDialog* FindDialog() const { return FFind; }

    QAction* acCofnij = nullptr;
    QAction* acWytnij = nullptr;
    QAction* acKopiuj = nullptr;
    QAction* acWklej = nullptr;
    QAction* acZaznaczWszystko = nullptr;
    QAction* acZnajdz = nullptr;
    QAction* acZamien = nullptr;

private:
    bool EditorTakesEdits() const;

    QPointer<TTolmoCodeEditor> FEditor;
    TFindReplaceDialog* FFind = nullptr;
    QMetaObject::Connection FSelectionWatch;
    QMetaObject::Connection FTextWatch;
};
