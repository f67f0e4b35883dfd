// "Opisz rysunek" in the view's pop-up menu tells the picture in words.

#include "MainWindowFixture.h"

#include "ide/code/TolmoCodeEditor.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewDescription.h"
#include "ide/view/ViewPanel.h"

#include <QAccessible>
#include <QMenu>

namespace {

using ide_test::WaitFor;

// Fixture whose tests draw a picture first, then reach the view's description pop-up through the
// stored code window.
class SceneDescriptionViewTest : public TMainWindowFixture
{
protected:
    // Runs a red square and hands back the view it is drawn in.
    TTolmoGLWidget* DrawSquare()
    {
        Code = OpenProgram(QStringLiteral("kwadrat.tgo"), "KOLOR czerwony\r\nPOWTÓRZ 4 [NP 100 PW 90]\r\n");
        // A null return stops each test at its ASSERT_NE, before Popup() could use a null Code.
        if (!Code)
            return nullptr;
        Code->acUruchom->trigger();
        // Null if the run does not end in WaitFor's time, so the picture is complete before it is
        // described.
        if (!WaitFor([&] { return RunEnded(Code); }))
            return nullptr;
        return Code->pnCanvas->GLWidget();
    }

    // Valid only after DrawSquare has succeeded, since it goes through Code.
    QMenu* Popup() const { return Code->pnCanvas->Description()->PopupMenu(); }

    TFormCode* Code = nullptr;
};

} // namespace

TEST_F(SceneDescriptionViewTest, RightClickOffersTheDescriptionAndItShowsInADialog)
{
    TTolmoGLWidget* gl = DrawSquare();
    ASSERT_NE(gl, nullptr);
    const QPoint at = gl->rect().center();
    // Press and release at one point with no move make a click; a drag with this button turns the
    // scene instead.
    QTest::mousePress(gl, Qt::RightButton, {}, at);
    QTest::mouseRelease(gl, Qt::RightButton, {}, at);
    ASSERT_TRUE(WaitFor([&] { return Popup()->isVisible(); }));
    // value(0) yields null on an empty menu rather than failing, which the next assert catches.
    QAction* describe = Popup()->actions().value(0);
    ASSERT_NE(describe, nullptr);
    EXPECT_EQ(describe->text(), QStringLiteral("Opisz rysunek"));

    QString shown;
    // Set up before the click, because the dialog opens while the click is handled; shown then
    // holds the dialog's text.
    ide_test::ClickInNextDialog(QStringLiteral("Zamknij"), &shown);
    QTest::mouseClick(Popup(), Qt::LeftButton, {}, Popup()->actionGeometry(describe).center());
    ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.contains(QStringLiteral("Rysunek ma 4 linie.")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Kolor linii: czerwony.")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Kształty z linii: kwadrat o boku 100.")));
    // A screen reader finds the same words on the view, and they follow the picture.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(gl);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Rysunek"));
    EXPECT_TRUE(shown.contains(view->text(QAccessible::Description)));
    // A one-line rerun checks that the accessible description follows each new run.
    Code->edCode->setText(QStringLiteral("CZYŚĆ\r\nNP 100\r\n"));
    Code->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return RunEnded(Code); }));
    EXPECT_TRUE(view->text(QAccessible::Description).startsWith(QStringLiteral("Rysunek ma 1 linię.")))
        << view->text(QAccessible::Description).toStdString();
}

TEST_F(SceneDescriptionViewTest, TurningTheSceneWithTheRightButtonOpensNoMenu)
{
    TTolmoGLWidget* gl = DrawSquare();
    ASSERT_NE(gl, nullptr);
    const QPoint from = gl->rect().center();
    QTest::mousePress(gl, Qt::RightButton, {}, from);
    // The move between press and release makes this a drag, so no menu may appear.
    QTest::mouseMove(gl, from + QPoint(60, 20));
    QTest::mouseRelease(gl, Qt::RightButton, {}, from + QPoint(60, 20));
    // Queued events are handled first, so a menu the release had asked for would already be
    // visible.
    QApplication::processEvents();
    EXPECT_FALSE(Popup()->isVisible());
}

TEST_F(SceneDescriptionViewTest, TheMenuKeyAndShiftF10OpenIt)
{
    TTolmoGLWidget* gl = DrawSquare();
    ASSERT_NE(gl, nullptr);
    gl->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitFor([&] { return gl->hasFocus(); }));
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        QTest::keyClick(gl, key, modifiers);
        ASSERT_TRUE(WaitFor([&] { return Popup()->isVisible(); })) << key;
        // Hiding after each key makes the next key open the menu anew.
        Popup()->hide();
    }
}
