#pragma once

#include <QObject>

#include <vector>

class QAction;
class QMenu;
class QWidget;
class TFocusRing;
class TTolmo3DMainForm;

// Work without a mouse: Ctrl+F6 and Ctrl+Shift+F6 move the focus around the program editor, the
// console, the drawing and the shown panels, and a frame shows which part has it; Ctrl+Tab and
// Ctrl+Shift+Tab bring the next or the previous code window to the front.
class TFocusCycle : public QObject
{
    Q_OBJECT

public:
    explicit TFocusCycle(TTolmo3DMainForm& window);

    // The four items, at the end of menu.
    void AddTo(QMenu* menu);

    QAction* acNastepnyPanel = nullptr;
    QAction* acPoprzedniPanel = nullptr;
    QAction* acNastepneOkno = nullptr;
    QAction* acPoprzednieOkno = nullptr;

    // The focus to the next (step 1) or previous (step -1) place of the cycle.
    void Move(int step);

    // The frame around the place the focus was moved to.
    TFocusRing* Ring = nullptr;

private:
    // The places in their order; the console counts although its tab may be hidden.
    std::vector<QWidget*> Places() const;
    void Enter(QWidget* place);

    TTolmo3DMainForm& Window;
};
