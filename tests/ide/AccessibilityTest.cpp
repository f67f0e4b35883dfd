// A screen reader finds a name for everything a pupil can reach, and hears the balloons.

#include "MainWindowFixture.h"

#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/AccessibleNames.h"
#include "ide/main/Balloon.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewDescription.h"
#include "ide/view/ViewPanel.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWidgetAction>

namespace {

using ide_test::WaitFor;

// Roles a pupil acts on; their items (list rows, table cells) are named by what they hold.
bool IsInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::ToolBar:
    case QAccessible::MenuBar:
    case QAccessible::Canvas:
        return true;
    default:
        return false;
    }
}

bool HoldsItems(QAccessible::Role role)
{
    return role == QAccessible::List || role == QAccessible::Tree || role == QAccessible::Table
           || role == QAccessible::PopupMenu;
}

// Every visible interface under iface that a pupil acts on (or that takes the focus) and has no name.
void FindUnnamed(QAccessibleInterface* iface, QStringList& unnamed, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 40)
        return;
    const QAccessible::State state = iface->state();
    if (state.invisible)
        return;
    const QAccessible::Role role = iface->role();
    if ((IsInteractive(role) || state.focusable) && iface->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject* object = iface->object();
        unnamed << QStringLiteral("%1 %2 (rola %3)")
                       .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?"),
                            object ? object->objectName() : QString())
                       .arg(int(role), 0, 16);
    }
    if (HoldsItems(role))
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        FindUnnamed(iface->child(i), unnamed, depth + 1);
}

class AccessibilityTest : public TMainWindowFixture
{
};

} // namespace

TEST_F(AccessibilityTest, EveryVisibleActionAndWidgetHasAName)
{
    // At the start, with the welcome panel, and with a code window open.
    QStringList unnamed;
    FindUnnamed(QAccessible::queryAccessibleInterface(Window.get()), unnamed);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
    TFormCode* code = OpenProgram(QStringLiteral("kwadrat.tgo"), "POWTÓRZ 4 [NP 100 PW 90]\r\n");
    ASSERT_NE(code, nullptr);
    QApplication::processEvents();
    unnamed.clear();
    FindUnnamed(QAccessible::queryAccessibleInterface(Window.get()), unnamed);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();

    // Menu items not opened yet are named too: every action the menus hold has a caption (a
    // widget placed in a menu is named when the menu opens).
    QStringList blank;
    for (QMenu* menu : Window->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action) && action->text().remove(QLatin1Char('&')).trimmed().isEmpty())
                blank << menu->objectName() + QLatin1Char('/') + action->objectName();
    EXPECT_TRUE(blank.isEmpty()) << blank.join(QLatin1Char(' ')).toStdString();
}

TEST_F(AccessibilityTest, BalloonsAreAnnouncedAsAlertsWithTheirTitleAndText)
{
    TFormCode* code = OpenProgram(QStringLiteral("dobry.tgo"), "NP 100\r\n");
    ASSERT_NE(code, nullptr);
    // Without a screen reader on the bus Qt drops accessibility events, so the test listens to
    // the announcement itself.
    ASSERT_NE(TAccessibleNames::Instance(), nullptr);
    QList<QPointer<QWidget>> alerts;
    const QMetaObject::Connection listening = QObject::connect(
        TAccessibleNames::Instance(), &TAccessibleNames::alertAnnounced, [&alerts](QWidget* w) { alerts << w; });
    code->acSprawdz->trigger();
    const bool shown = WaitFor([&] { return TTolmoBalloon::At(code->edCode) != nullptr; });
    QObject::disconnect(listening);
    ASSERT_TRUE(shown);

    TTolmoBalloon* balloon = TTolmoBalloon::At(code->edCode);
    EXPECT_TRUE(alerts.contains(QPointer<QWidget>(balloon)));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(balloon);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::AlertMessage);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Sprawdzono"));
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Program ma poprawną składnię."));
}
