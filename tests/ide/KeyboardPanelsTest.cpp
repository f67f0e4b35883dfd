// The colour picker, the materials panel and the exercise panel used with the keyboard alone:
// the focus gets there by keys, the arrows move in the lists and the pickers, Enter and Space
// do what a click does. Not one mouse event.

#include "ide/MainWindowFixture.h"

#include "ide/code/ExercisePanel.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/colours/ColourPlanePicker.h"
#include "ide/colours/TolmoColorForm.h"
#include "ide/colours/TolmoColorFrame.h"
#include "ide/main/Balloon.h"
#include "ide/main/TextureManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

using namespace ide_test;

namespace {

class KeyboardPanelsTest : public TMainWindowFixture
{
protected:
    // Presses key on the focused widget until wanted holds; false after limit presses.
    static bool PressUntil(Qt::Key key, const std::function<bool(QWidget*)>& wanted, Qt::KeyboardModifiers modifiers = {},
                           int limit = 25)
    {
        for (int i = 0; i < limit; ++i)
        {
            QWidget* focused = QApplication::focusWidget();
            if (focused && wanted(focused))
                return true;
            QTest::keyClick(focused ? focused : QApplication::activeWindow(), key, modifiers);
            QCoreApplication::processEvents();
        }
        QWidget* focused = QApplication::focusWidget();
        return focused && wanted(focused);
    }

    static std::function<bool(QWidget*)> Inside(const QWidget* place)
    {
        return [place](QWidget* focused) { return focused == place || place->isAncestorOf(focused); };
    }

    // The panel cycle (Ctrl+F6, or backwards with Shift) until the focus is inside place.
    bool CycleInto(const QWidget* place, bool backwards = false)
    {
        return PressUntil(Qt::Key_F6, Inside(place), Qt::ControlModifier | (backwards ? Qt::ShiftModifier : Qt::NoModifier));
    }
};

TEST_F(KeyboardPanelsTest, TheColourPickerChoosesByNameAndWithThePaintedPickersFromTheKeys)
{
    TTolmoColorForm form(Window.get());
    form.Frame->SetColour(TTolmoColourSelection::InitialColour(0.0, 0.0, 1.0), TColourSource::None);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    TTolmoColorFrame& frame = *form.Frame;

    // The list of names: Tab to it, then the arrows.
    ASSERT_TRUE(PressUntil(Qt::Key_Tab, [&](QWidget* w) { return w == frame.ColorList; }));
    const QString before = frame.edNazwa->text();
    QTest::keyClick(frame.ColorList, Qt::Key_Down);
    QTest::keyClick(frame.ColorList, Qt::Key_Right);
    EXPECT_NE(frame.edNazwa->text(), before) << "the arrows choose another named colour";
    EXPECT_EQ(frame.edNazwa->text(), frame.ColorList->currentItem()->text());

    // The next page of pickers from the tab bar, then into a picker.
    ASSERT_TRUE(PressUntil(Qt::Key_Backtab, [](QWidget* w) { return qobject_cast<QTabBar*>(w) != nullptr; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    ASSERT_EQ(frame.pcColours->currentIndex(), 1);
    ASSERT_TRUE(PressUntil(Qt::Key_Tab, [](QWidget* w) { return qobject_cast<TColourPlanePicker*>(w) != nullptr; }));
    auto* picker = qobject_cast<TColourPlanePicker*>(QApplication::focusWidget());

    // Every key moves the colour; the fields follow the picker.
    const struct
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } keys[] = {{Qt::Key_Right, {}}, {Qt::Key_Down, {}},       {Qt::Key_Up, Qt::ShiftModifier},
                {Qt::Key_Left, {}},  {Qt::Key_PageDown, {}},   {Qt::Key_PageUp, Qt::ShiftModifier}};
    for (const auto& k : keys)
    {
        const QString hex = frame.edHex->text();
        const QColor colour = picker->Colour();
        QTest::keyClick(picker, k.Key, k.Modifiers);
        EXPECT_NE(picker->Colour(), colour) << "key " << k.Key;
        EXPECT_NE(frame.edHex->text(), hex) << "key " << k.Key;
        EXPECT_EQ(frame.edHex->text(), picker->Colour().name().toUpper()) << "key " << k.Key;
    }
    const QColor chosen = picker->Colour();

    // Enter presses "Wybierz".
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const TTolmoSelectColorResult result = frame.Selection().Result(true);
    EXPECT_NEAR(result.Red, chosen.redF(), 0.01);
    EXPECT_NEAR(result.Green, chosen.greenF(), 0.01);
    EXPECT_NEAR(result.Blue, chosen.blueF(), 0.01);
}

TEST_F(KeyboardPanelsTest, TheMaterialsPanelSearchesMovesAndInsertsFromTheKeys)
{
    TFormCode* window = OpenProgram(QStringLiteral("materialy.tgo"), "IDŹ 10\r\n");
    ASSERT_NE(window, nullptr);
    auto* panel = Window->findChild<TfrmTextureManager*>(QStringLiteral("TextureManager"));
    ASSERT_NE(panel, nullptr);
    auto* cards = panel->findChild<QListWidget*>(QStringLiteral("cards"));
    auto* search = panel->findChild<QLineEdit*>(QStringLiteral("edSearch"));
    ASSERT_TRUE(cards && search);
    QSignalSpy chosen(panel, &TfrmTextureManager::materialChosen);

    // Backwards from the program, so that the console's page does not come to the front.
    ASSERT_TRUE(PressUntil(Qt::Key_F6, [&](QWidget* w) { return w == window->edCode; }, Qt::ControlModifier));
    ASSERT_TRUE(CycleInto(panel, true));
    ASSERT_TRUE(PressUntil(Qt::Key_Tab, [&](QWidget* w) { return w == search; }));
    QTest::keyClicks(search, QStringLiteral("drew"));
    // Down goes to the first card found.
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), cards);
    EXPECT_EQ(panel->CurrentName(), QStringLiteral("DREWNO"));
    QTest::keyClick(cards, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).toString(), QStringLiteral("DREWNO"));
    EXPECT_TRUE(WaitFor([&] { return window->edCode->text().contains(QStringLiteral("mat DREWNO")); }, 3000))
        << window->edCode->text().toStdString();

    // All the cards again; the arrows move between them and Space takes the current one.
    ASSERT_EQ(QApplication::focusWidget(), cards);
    ASSERT_TRUE(PressUntil(Qt::Key_Backtab, [&](QWidget* w) { return w == search; }));
    search->selectAll();
    QTest::keyClick(search, Qt::Key_Backspace);
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), cards);
    const QString first = panel->CurrentName();
    EXPECT_EQ(first, cards->item(0)->data(Qt::UserRole).toString());
    QTest::keyClick(cards, Qt::Key_Down);
    QTest::keyClick(cards, Qt::Key_Right);
    const QString moved = panel->CurrentName();
    EXPECT_NE(moved, first);
    QTest::keyClick(cards, Qt::Key_Space);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).toString(), moved);
}

TEST_F(KeyboardPanelsTest, TheExercisePanelShowsHintsChecksAndLeadsToAWrongLineFromTheKeys)
{
    const QString name = QStringLiteral("01 Kwadrat");
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/Zadania/") + name + QStringLiteral(".tzad");
    ASSERT_TRUE(QFile::copy(shipped, PathIn(name + QStringLiteral(".tzad")))) << shipped.toStdString();
    Window->NextOpenPath = PathIn(name + QStringLiteral(".tzad"));
    Window->acOpenExercise->trigger();
    Activate();
    TFormCode* window = Window->ActiveCodeWindow();
    ASSERT_NE(window, nullptr);
    TExercisePanel* panel = window->ExercisePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return panel->CheckButton()->height() > 0; }, 2000));
    window->SetDrawingSpeed(0);

    // A solution with a stroke too many, typed into the editor.
    ASSERT_TRUE(PressUntil(Qt::Key_F6, [&](QWidget* w) { return w == window->edCode; }, Qt::ControlModifier));
    QTest::keyClicks(window->edCode, QStringLiteral("NP 100 PRAWO 90 NP 100"));
    QTest::keyClick(window->edCode, Qt::Key_Return);
    QTest::keyClicks(window->edCode, QStringLiteral("LEWO 90"));
    QTest::keyClick(window->edCode, Qt::Key_Return);
    QTest::keyClicks(window->edCode, QStringLiteral("NP 50"));

    // Ctrl+F6 reaches the panel; Tab walks its buttons and Enter presses them.
    ASSERT_TRUE(CycleInto(panel));
    if (panel->HintButton()->isVisible())
    {
        ASSERT_TRUE(PressUntil(Qt::Key_Tab, [&](QWidget* w) { return w == panel->HintButton(); }));
        QTest::keyClick(panel->HintButton(), Qt::Key_Return);
        EXPECT_TRUE(panel->HintLabel()->isVisible());
        EXPECT_TRUE(panel->HintLabel()->text().startsWith(QStringLiteral("Podpowiedź 1 z"))) << panel->HintLabel()->text().toStdString();
    }
    ASSERT_TRUE(PressUntil(Qt::Key_Tab, [&](QWidget* w) { return w == panel->CheckButton(); }));
    QTest::keyClick(panel->CheckButton(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return TTolmoBalloon::At(panel->CheckButton()) != nullptr; }, 60000));
    QListWidget* differences = panel->Differences();
    ASSERT_TRUE(WaitFor([&] { return differences->isVisible() && differences->count() > 0; }, 3000));

    // The differences by arrows; Enter on the extra stroke marks the line that drew it.
    ASSERT_TRUE(PressUntil(Qt::Key_Tab, [&](QWidget* w) { return w == differences; }));
    int extra = -1;
    for (int i = 0; i < differences->count(); ++i)
        if (differences->item(i)->text().contains(QStringLiteral("zbędny odcinek")))
            extra = i;
    ASSERT_GE(extra, 0);
    QTest::keyClick(differences, Qt::Key_Home);
    for (int i = 0; i < extra; ++i)
        QTest::keyClick(differences, Qt::Key_Down);
    ASSERT_EQ(differences->currentRow(), extra);
    QTest::keyClick(differences, Qt::Key_Return);
    EXPECT_EQ(window->HighlightLine, 3);
    EXPECT_EQ(window->edCode->selectedText().trimmed(), QStringLiteral("NP 50"));
}

} // namespace
