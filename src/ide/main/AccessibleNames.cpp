/*
 * Gives screen readers names for widgets that have none. One application-wide event filter,
 * installed once, names each widget as it is shown. The name comes from a fixed table of object
 * names, a tool button's action, a tool tip, a placeholder, the label laid out before the widget,
 * or the panel or tab that holds a list. A tool tip also becomes the description when it differs
 * from the name. Balloons get their own accessible interface as alert messages, and when shown
 * they raise an accessibility alert and the alertAnnounced signal.
 */
#include "ide/main/AccessibleNames.h"

#include "ide/main/Balloon.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

namespace {

// Widgets with neither caption nor tool tip, by the names the windows give them.
const QHash<QString, QString>& NamesByObjectName()
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("edCode"), QStringLiteral("Tekst programu")},
        {QStringLiteral("edCodeDirect"), QStringLiteral("Polecenia do wykonania od razu")},
        {QStringLiteral("edCodeWiki"), QStringLiteral("Tekst procedury")},
        {QStringLiteral("pnDrawing"), QStringLiteral("Rysunek")},
        {QStringLiteral("pcCode"), QStringLiteral("Karty okna programu")},
        {QStringLiteral("qt_toolbar_ext_button"), QStringLiteral("Więcej przycisków")},
    };
    return names;
}

// Tool tips may be rich text; a reader wants the words, without the shortcut's brackets.
QString PlainText(QString text)
{
    // Removes tags and every ampersand, so a literal '&' is lost along with mnemonic markers.
    // simplified then collapses the whitespace.
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.remove(QLatin1Char('&'));
    return text.simplified();
}

// A label's words as a name: "Głębia 3d", without a closing colon.
QString LabelCaption(const QLabel* label)
{
    QString caption = label ? PlainText(label->text()) : QString();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
}

// The caption of the label laid out just before the widget, as in "Głębia 3d" and its slider.
QString LabelBefore(QWidget* widget)
{
    QWidget* parent = widget->parentWidget();
    QLayout* layout = parent ? parent->layout() : nullptr;
    // An index below 1 covers both a widget that is first in the layout (no label before it) and
    // one that is not in the layout at all (-1).
    const int at = layout ? layout->indexOf(widget) : -1;
    if (at < 1)
        return {};
    return LabelCaption(qobject_cast<QLabel*>(layout->itemAt(at - 1)->widget()));
}

// The panel or the page a widget stands on: a docked panel's title, a tab's caption.
QString PlaceOf(QWidget* widget)
{
    // Walks up towards the window. The first ancestor that sits directly in a dock gives the
    // dock's title, and one that is a page in a tab widget's stack gives that tab's caption.
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* dock = qobject_cast<QDockWidget*>(w->parentWidget()))
            return PlainText(dock->windowTitle());
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                return PlainText(tabs->tabText(tabs->indexOf(w)));
    }
    return {};
}

QString NameFor(QWidget* widget)
{
    // Order matters: the table wins over everything, and a tool button's action text wins over its
    // tool tip. The first source that yields text is used.
    if (const auto found = NamesByObjectName().constFind(widget->objectName()); found != NamesByObjectName().constEnd())
        return *found;
    if (qobject_cast<QMenuBar*>(widget))
        return QStringLiteral("Menu główne");
    if (auto* button = qobject_cast<QToolButton*>(widget); button && button->defaultAction())
        return PlainText(button->defaultAction()->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !PlainText(button->text()).isEmpty())
        return {}; // Qt reads the caption itself
    if (!widget->toolTip().isEmpty())
        return PlainText(widget->toolTip());
    const QVariant placeholder = widget->property("placeholderText");
    if (placeholder.isValid() && !placeholder.toString().isEmpty())
        return placeholder.toString();
    if (const QString label = LabelBefore(widget); !label.isEmpty())
        return label;
    // Lists, trees and tables are named by the panel that shows them.
    if (qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QTabWidget*>(widget))
        return PlaceOf(widget);
    return {};
}

// A balloon is an alert: readers speak it at once, with its title and text.
class TBalloonAccessible : public QAccessibleWidget
{
public:
    explicit TBalloonAccessible(TTolmoBalloon* balloon) : QAccessibleWidget(balloon, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override
    {
        // The static_cast holds because the factory creates this interface only for balloons.
        const auto* balloon = static_cast<const TTolmoBalloon*>(object());
        if (t == QAccessible::Name)
            return balloon->Title().isEmpty() ? balloon->Text() : balloon->Title();
        if (t == QAccessible::Description)
            return balloon->Text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* BalloonFactory(const QString& className, QObject* object)
{
    // Answers only for the balloon's class name, so every other widget keeps Qt's default
    // interface.
    if (auto* balloon = qobject_cast<TTolmoBalloon*>(object);
        balloon && className == QLatin1String(TTolmoBalloon::staticMetaObject.className()))
        return new TBalloonAccessible(balloon);
    return nullptr;
}

} // namespace

namespace {
TAccessibleNames* TheNames = nullptr;
}

void TAccessibleNames::Install()
{
    // A second call, or a call made before the application exists, does nothing.
    if (TheNames || !qApp)
        return;
    // Parented to the application, so it lives as long as qApp.
    TheNames = new TAccessibleNames(qApp);
    qApp->installEventFilter(TheNames);
    QAccessible::installFactory(BalloonFactory);
}

TAccessibleNames* TAccessibleNames::Instance()
{
    return TheNames;
}

void TAccessibleNames::NameWidget(QWidget* widget)
{
    // A label with a buddy names that buddy after its caption, unless the buddy already has a
    // name.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy()
                                                      && label->buddy()->accessibleName().isEmpty())
        label->buddy()->setAccessibleName(LabelCaption(label));
    // A name already set, by a window or by an earlier showing, is never overwritten, so a widget
    // shown again keeps it.
    if (widget->accessibleName().isEmpty()) {
        const QString name = NameFor(widget);
        if (!name.isEmpty())
            widget->setAccessibleName(name);
    }
    const QString tip = PlainText(widget->toolTip());
    // The tool tip becomes the description only when it adds something beyond the name.
    if (widget->accessibleDescription().isEmpty() && !tip.isEmpty() && tip != widget->accessibleName())
        widget->setAccessibleDescription(tip);
}

bool TAccessibleNames::eventFilter(QObject* watched, QEvent* event)
{
    // Every Show event of every widget in the application passes through here, so the naming runs
    // on each showing.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        NameWidget(widget);
        if (auto* balloon = qobject_cast<TTolmoBalloon*>(widget)) {
            QAccessibleEvent alert(balloon, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
            emit alertAnnounced(balloon);
        }
    }
    // The event is never consumed, so normal handling continues.
    return QObject::eventFilter(watched, event);
}
