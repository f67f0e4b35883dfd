/*
 * Gives each drawing view a spoken description of its scene. A registry maps each view widget to
 * its path cache, and an accessibility factory, installed once, hands screen readers a canvas
 * interface whose description is built from the scene only when asked for. TViewDescription lives
 * as a child of its view: it registers the view, unregisters it when the view is destroyed, and
 * filters the view's events to open a one-action menu. That action shows the same text in a modal
 * dialog. A right click opens the menu only when the pointer barely moved, so a right drag does
 * not open it.
 */
#include "ide/view/ViewDescription.h"

#include "describe/SceneDescription.h"
#include "graphics/TolmoPathCache.h"
#include "ide/main/DialogLayout.h"
#include "ide/text/QtText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The views and the scenes they show, for the screen readers' view of them.
QHash<const QObject*, const TTolmoPathCache*>& DescribedViews()
{
    // Built on first call and shared by every view; an entry is removed when its view is
    // destroyed, so the factory never gets a cache whose view is gone.
    static QHash<const QObject*, const TTolmoPathCache*> views;
    return views;
}

// A view as a screen reader sees it: a picture named "Rysunek" whose description is the picture
// told in words, made only when a reader asks for it.
class TViewAccessible : public QAccessibleWidget
{
public:
    TViewAccessible(QWidget* view, const TTolmoPathCache& cache)
        : QAccessibleWidget(view, QAccessible::Canvas), Cache(cache)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Rysunek");
        if (t == QAccessible::Description)
            return FromCp1250(DescribeScene(Cache.DrawItems));
        return QAccessibleWidget::text(t);
    }

private:
    const TTolmoPathCache& Cache;
};

// Qt asks the installed factories for an interface for an object; returning nullptr for objects
// not registered here lets other factories or Qt's default handle them, and the widget check keeps
// the static_cast below sound.
QAccessibleInterface* ViewFactory(const QString&, QObject* object)
{
    const auto found = DescribedViews().constFind(object);
    if (found == DescribedViews().constEnd() || !object->isWidgetType())
        return nullptr;
    return new TViewAccessible(static_cast<QWidget*>(object), **found);
}

} // namespace

TViewDescription::TViewDescription(const TTolmoPathCache& cache, QWidget* view)
    : QObject(view), Cache(cache), View(view)
{
    // The static initialiser runs once per process, so the factory is installed once however many
    // views are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ViewFactory);
        return true;
    }();
    (void)factoryInstalled;
    DescribedViews().insert(view, &cache);
    // The lambda captures the view pointer by value and has no context object, so it stays
    // connected until the view itself is destroyed.
    connect(view, &QObject::destroyed, [view] { DescribedViews().remove(view); });
    setObjectName(QStringLiteral("ViewDescription"));
    popupView = new QMenu(view);
    popupView->setObjectName(QStringLiteral("popupView"));
    acOpiszRysunek = new QAction(QStringLiteral("Opisz rysunek"), this);
    acOpiszRysunek->setObjectName(QStringLiteral("acOpiszRysunek"));
    acOpiszRysunek->setToolTip(QStringLiteral("Opisuje słowami, co narysował Tolmo"));
    popupView->addAction(acOpiszRysunek);
    connect(acOpiszRysunek, &QAction::triggered, this, &TViewDescription::ShowDescription);
    // The filter sees only this view's events; any other watched object is passed straight to the
    // base class.
    view->installEventFilter(this);
}

QString TViewDescription::Describe() const
{
    return FromCp1250(DescribeScene(Cache.DrawItems));
}

void TViewDescription::ShowDescription()
{
    // The dialog lives on the stack and exec blocks until Zamknij or the window's close button
    // ends it.
    QDialog dialog(DialogLayout::DialogParent());
    dialog.setObjectName(QStringLiteral("FormDescription"));
    dialog.setWindowTitle(QStringLiteral("Opis rysunku"));
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QLabel* text = DialogLayout::MakeTextLabel(Describe(), &dialog);
    text->setObjectName(QStringLiteral("lbDescription"));
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Keyboard users can walk through the text and copy it.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* close = new QPushButton(QStringLiteral("&Zamknij"), &dialog);
    close->setObjectName(QStringLiteral("btClose"));
    close->setDefault(true);
    close->setMinimumWidth(90);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    DialogLayout::Arrange(dialog, DialogLayout::MakePictureLabel(QStringLiteral("message-info"), &dialog), text,
                          {close});
    DialogLayout::FitTextWidth(*text, 300, 640);
    DialogLayout::CentreOnScreen(dialog);
    close->setFocus();
    dialog.exec();
}

bool TViewDescription::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != View)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The menu key and Shift+F10 open the menu in the middle of the view.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            popupView->popup(View->mapToGlobal(View->rect().center()));
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            RightPressed = true;
            RightPressedAt = mouse->position().toPoint();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // The press and release must both be right-button and close together: with a drag distance
        // of 10, a press at (100,100) and a release at (103,104) give 3+4=7, so the menu opens at
        // the release point.
        if (mouse->button() == Qt::RightButton && RightPressed
            && (at - RightPressedAt).manhattanLength() < QApplication::startDragDistance()) {
            RightPressed = false;
            popupView->popup(View->mapToGlobal(at));
        } else if (mouse->button() == Qt::RightButton) {
            RightPressed = false;
        }
        break;
    }
    case QEvent::ContextMenu:
        // The mouse's menu comes from the click above, so that turning the scene opens nothing.
        if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
            popupView->popup(View->mapToGlobal(View->rect().center()));
        // Every context-menu event is swallowed here, the mouse ones included, so the view never
        // handles them itself.
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
