/*
 * Gives the main window shortcuts for moving the keyboard focus. One pair steps through the parts
 * of the window, and the other pair steps through the MDI program windows. Each step calls Places,
 * which rebuilds the ordered list of parts every time from what is visible now. Move finds the
 * part holding the focus and steps with wrap-around. Enter brings that part's tab or dock to the
 * front, focuses it and has the TFocusRing frame it.
 */
#include "ide/main/FocusCycle.h"

#include "ide/code/CodeWindow.h"
#include "ide/code/ExercisePanel.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/FocusRing.h"
#include "ide/main/MainWindow.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace {

QAction* MakeAction(QObject* owner, const char* name, const QString& text, const QKeySequence& keys)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    return action;
}

// The first widget inside a panel that takes the focus from the keyboard.
QWidget* FocusTarget(QWidget* panel)
{
    if (!panel)
        return nullptr;
    // A panel that takes Tab focus itself is the target; otherwise findChildren searches all
    // descendants in order and returns the first visible, enabled one.
    if (panel->focusPolicy() & Qt::TabFocus)
        return panel;
    for (QWidget* child : panel->findChildren<QWidget*>())
        if (child->isVisibleTo(panel) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus))
            return child;
    return nullptr;
}

} // namespace

// The cycle is the window's child. Its actions are added to the window, so their shortcuts work
// anywhere in it.
TFocusCycle::TFocusCycle(TTolmo3DMainForm& window) : QObject(&window), Window(window)
{
    setObjectName(QStringLiteral("FocusCycle"));
    acNastepnyPanel = MakeAction(this, "acNastepnyPanel", QStringLiteral("Następna część okna"),
                                 QKeySequence(Qt::CTRL | Qt::Key_F6));
    acPoprzedniPanel = MakeAction(this, "acPoprzedniPanel", QStringLiteral("Poprzednia część okna"),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6));
    acNastepneOkno = MakeAction(this, "acNastepneOkno", QStringLiteral("Następne okno programu"),
                                QKeySequence(Qt::CTRL | Qt::Key_Tab));
    acPoprzednieOkno = MakeAction(this, "acPoprzednieOkno", QStringLiteral("Poprzednie okno programu"),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab));
    connect(acNastepnyPanel, &QAction::triggered, this, [this] { Move(1); });
    connect(acPoprzedniPanel, &QAction::triggered, this, [this] { Move(-1); });
    connect(acNastepneOkno, &QAction::triggered, this, [this] { Window.MdiArea()->activateNextSubWindow(); });
    connect(acPoprzednieOkno, &QAction::triggered, this, [this] { Window.MdiArea()->activatePreviousSubWindow(); });
    for (QAction* action : {acNastepnyPanel, acPoprzedniPanel, acNastepneOkno, acPoprzednieOkno})
        window.addAction(action);
    Ring = new TFocusRing(&window);
}

void TFocusCycle::AddTo(QMenu* menu)
{
    menu->addAction(acNastepnyPanel);
    menu->addAction(acPoprzedniPanel);
    menu->addAction(acNastepneOkno);
    menu->addAction(acPoprzednieOkno);
}

std::vector<QWidget*> TFocusCycle::Places() const
{
    std::vector<QWidget*> places;
    // The editor and the console always come first, while the drawing is included only when
    // visible.
    if (TFormCode* code = Window.ActiveCodeWindow())
    {
        places.push_back(code->edCode);
        places.push_back(code->edCodeDirect);
        if (code->pnCanvas && code->pnCanvas->GLWidget()->isVisible())
            places.push_back(code->pnCanvas->GLWidget());
        // The exercise beside the editor.
        if (TExercisePanel* exercise = code->ExercisePanel(); exercise && exercise->isVisible())
            if (QWidget* target = FocusTarget(exercise))
                places.push_back(target);
    }
    // The panels in the order they stand on the screen, left to right and top to bottom.
    QList<QDockWidget*> docks = Window.findChildren<QDockWidget*>();
    // Docks are compared by the (x, y) of their top-left corner: left to right, then top to
    // bottom; stable_sort keeps findChildren order on ties.
    const auto at = [this](const QDockWidget* dock) {
        const QPoint corner = dock->mapTo(&Window, QPoint(0, 0));
        return std::pair(corner.x(), corner.y());
    };
    std::stable_sort(docks.begin(), docks.end(), [&](const QDockWidget* a, const QDockWidget* b) { return at(a) < at(b); });
    // An empty visible region leaves out docks that are hidden behind another tab or covered.
    for (QDockWidget* dock : docks)
        if (dock->isVisible() && !dock->visibleRegion().isEmpty())
            if (QWidget* target = FocusTarget(dock->widget()))
                places.push_back(target);
    return places;
}

void TFocusCycle::Move(int step)
{
    const std::vector<QWidget*> places = Places();
    if (places.empty())
        return;
    const int count = static_cast<int>(places.size());
    // Where the focus is now: the place that holds the focused widget; before the first if none.
    int at = step > 0 ? -1 : 0;
    const QWidget* focused = QApplication::focusWidget();
    // The loop keeps the last matching place, so when a place contains another, the later one in
    // the list wins.
    for (int i = 0; i < count; ++i)
        if (focused && (places[i] == focused || places[i]->isAncestorOf(focused)))
            at = i;
    Enter(places[((at + step) % count + count) % count]);
}

void TFocusCycle::Enter(QWidget* place)
{
    if (TFormCode* code = Window.ActiveCodeWindow())
    {
        // The editor and the console share a tab container: the right tab comes to the front.
        if (place == code->edCode || place == code->edCodeDirect)
            for (QWidget* page = place; page; page = page->parentWidget())
                if (code->pcCode->indexOf(page) >= 0)
                {
                    code->pcCode->setCurrentWidget(page);
                    break;
                }
    }
    // The parent is a dock only when the dock's own widget is the target. Raising a tabbed dock
    // brings its tab forward.
    if (auto* dock = qobject_cast<QDockWidget*>(place->parentWidget()))
        dock->raise();
    // The focus reason is ShortcutFocusReason, so widgets can tell this focus came from the
    // shortcut.
    place->setFocus(Qt::ShortcutFocusReason);
    Ring->Frame(place);
}
