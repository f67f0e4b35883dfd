// "Wstaw kolor ...": the dialog "Wybór koloru" opened from the editors' pop-up menu, a colour
// chosen by name, with a picker or from the screen, and the text typed at the caret.

#include "ide/ConsoleFixture.h"

#include "ide/colours/ColourPlanePicker.h"
#include "ide/colours/TolmoColorForm.h"
#include "ide/colours/TolmoColorFrame.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <functional>

using namespace ide_test;

namespace {

// Records what the colour dialog held, filled in by the timer callback just before it presses a
// button; the test reads it once trigger() has returned, by which time the modal dialog has been
// left.
struct TDialogSeen
{
    // Stays false when no colour form became the active modal widget within the wait.
    bool Shown = false;
    QString Name; // the name field when the dialog was left
    QString Hex;
    QString Rgb;
    // Read before the test's action runs, so it shows the selection the dialog chose for itself on
    // opening.
    QString ListEntry; // the entry the list had selected when the dialog opened
};

// When "Wybór koloru" opens next: act on it, then press "Wybierz" (or "Anuluj").
std::shared_ptr<TDialogSeen> UseNextColourDialog(std::function<void(TTolmoColorFrame&)> act, bool choose = true)
{
    auto seen = std::make_shared<TDialogSeen>();
    // The timer has no parent; it removes itself with deleteLater once it has acted or given up.
    auto* timer = new QTimer;
    // Counts milliseconds of polling: each 20 ms tick adds 20, so after 250 ticks without a form
    // the callback stops and Shown stays false.
    auto waited = std::make_shared<int>(0);
    timer->setInterval(20);
    // Polling is needed because the dialog is modal: once trigger() opens it, the test is blocked
    // inside the dialog's loop, and only events such as this timer's still run. The lambda holds
    // copies of the shared pointers, so they outlive this function's return.
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* form = qobject_cast<TTolmoColorForm*>(QApplication::activeModalWidget());
        if (!form && (*waited += 20) < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        if (!form)
            return;
        seen->Shown = true;
        TTolmoColorFrame& frame = *form->Frame;
        // The list's current item is read before act changes the colour.
        if (QListWidgetItem* item = frame.ColorList->currentItem())
            seen->ListEntry = item->text();
        act(frame);
        // The fields are read before the click, which closes the dialog.
        seen->Name = frame.edNazwa->text();
        seen->Hex = frame.edHex->text();
        seen->Rgb = frame.edRGB->text();
        (choose ? form->btnWybierz : form->btnAnuluj)->click();
    });
    // Started before the caller triggers the action, so it is already ticking when the modal loop
    // begins.
    timer->start();
    return seen;
}

// Selects the named entry of the list, as a click on it does.
std::function<void(TTolmoColorFrame&)> PickFromList(const QString& name)
{
    // The name is captured by value because the lambda runs later, inside the dialog.
    return [name](TTolmoColorFrame& frame) {
        const QList<QListWidgetItem*> found = frame.ColorList->findItems(name, Qt::MatchExactly);
        // ASSERT here only leaves the lambda, but the failure is still recorded against the test.
        ASSERT_EQ(found.size(), 1);
        frame.ColorList->setCurrentItem(found.front());
    };
}

class ColourPickerTest : public ConsoleFixture
{
protected:
    // The program editor holds "KOLOR " with the caret after it.
    TFormCode* OpenEditor()
    {
        TFormCode* window = OpenProgram(QStringLiteral("kolory.tgo"), "KOLOR ");
        if (window)
        {
            window->pcCode->setCurrentIndex(0);
            // Column 6 is just past the six characters of "KOLOR ", so the inserted text lands
            // after them.
            window->edCode->setCursorPosition(0, 6);
        }
        return window;
    }
};

} // namespace

TEST_F(ColourPickerTest, TheChosenColourIsTypedAsItsNameOrAsHex)
{
    struct Case
    {
        const char* What;
        std::function<void(TTolmoColorFrame&)> Act;
        QString Inserted;
        QString Name;
    };
    // The second case keeps a name even though an earlier name has the same colour; 255 0 255 is
    // typed as "fuksja"; 18 52 86 has no name and is typed as hex, 0x12 0x34 0x56 giving
    // "#123456".
    const Case cases[] = {
        {"a name from the list", PickFromList(QStringLiteral("tycjan")), QStringLiteral("tycjan"),
         QStringLiteral("tycjan")},
        {"a name whose colour an earlier name has", PickFromList(QStringLiteral("wiśniowy")),
         QStringLiteral("wiśniowy"), QStringLiteral("wiśniowy")},
        {"pure red with the HSV picker",
         [](TTolmoColorFrame& frame) {
             TColourPlanePicker* hsv = frame.HSVColorPicker;
             hsv->PickAt(QPoint(hsv->width() - 3, 0)); // full value
             hsv->PickAt(QPoint(0, 0));                // hue 0, full saturation
         },
         QStringLiteral("czerwony"), QStringLiteral("czerwony")},
        {"a colour two names share",
         [](TTolmoColorFrame& frame) { frame.SetColour(MakeColourRef(255, 0, 255), TColourSource::None); },
         QStringLiteral("fuksja"), QStringLiteral("fuksja")},
        {"a colour without a name",
         [](TTolmoColorFrame& frame) { frame.SetColour(MakeColourRef(18, 52, 86), TColourSource::None); },
         QStringLiteral("#123456"), QStringLiteral("[Brak nazwy]")},
    };
    for (const Case& c : cases)
    {
        // A fresh editor per case, closed again at the end, so every case starts from plain "KOLOR
        // ".
        TFormCode* window = OpenEditor();
        ASSERT_NE(window, nullptr);
        auto seen = UseNextColourDialog(c.Act);
        window->acWstawKolor->trigger();
        ASSERT_TRUE(seen->Shown) << c.What;
        EXPECT_EQ(seen->Name, c.Name) << c.What;
        EXPECT_EQ(window->edCode->text(), QStringLiteral("KOLOR ") + c.Inserted) << c.What;
        Main->CloseFile(window->File());
    }
}

TEST_F(ColourPickerTest, TheFieldsShowTheColourAndTheListFollowsIt)
{
    TFormCode* window = OpenEditor();
    ASSERT_NE(window, nullptr);
    QString listEntry;
    auto seen = UseNextColourDialog([&](TTolmoColorFrame& frame) {
        frame.SetColour(MakeColourRef(18, 52, 86), TColourSource::None);
        // A colour with no name selects the placeholder, the list's last row.
        EXPECT_EQ(frame.ColorList->currentRow(), frame.ColorList->count() - 1) << "the placeholder is selected";
        frame.SetColour(MakeColourRef(255, 128, 0), TColourSource::None);
        listEntry = frame.ColorList->currentItem() ? frame.ColorList->currentItem()->text() : QString();
    });
    window->acWstawKolor->trigger();
    ASSERT_TRUE(seen->Shown);
    // 255, 128 and 0 are FF, 80 and 00 in hex.
    EXPECT_EQ(seen->Hex, QStringLiteral("#FF8000"));
    EXPECT_EQ(seen->Rgb, QStringLiteral("255 128 0"));
    // After the unnamed colour, the name follows the newly set colour back to a list entry.
    EXPECT_EQ(seen->Name, QStringLiteral("tycjan"));
    EXPECT_EQ(listEntry, QStringLiteral("tycjan"));
}

TEST_F(ColourPickerTest, CancellingInsertsNothing)
{
    TFormCode* window = OpenEditor();
    ASSERT_NE(window, nullptr);
    auto seen = UseNextColourDialog(
        [](TTolmoColorFrame& frame) { frame.SetColour(MakeColourRef(255, 0, 0), TColourSource::None); }, false);
    window->acWstawKolor->trigger();
    ASSERT_TRUE(seen->Shown);
    EXPECT_EQ(window->edCode->text(), QStringLiteral("KOLOR "));
    // Cancelling leaves the file without unsaved edits.
    EXPECT_FALSE(window->File()->Modified);
}

TEST_F(ColourPickerTest, TheConsoleGetsTheColourAndTheDialogStartsWithThePenColour)
{
    TFormCode* window = OpenProgram(QStringLiteral("pisak.tgo"), "");
    ASSERT_NE(window, nullptr);
    // Running this line first sets the turtle's pen to red, which is the colour the dialog is
    // expected to open on.
    Type(window, QStringLiteral("KOLOR czerwony"));
    TypeText(window->edCodeDirect, QStringLiteral("KOLOR "));
    auto seen = UseNextColourDialog([](TTolmoColorFrame& frame) {
        frame.SetColour(MakeColourRef(255, 0, 255), TColourSource::None);
    });
    window->acWstawKolor->trigger();
    ASSERT_TRUE(seen->Shown);
    EXPECT_EQ(seen->ListEntry, QStringLiteral("czerwony")) << "the turtle's pen colour is chosen at the start";
    // The console line starts with its "?" prompt after the CR LF that ends the previous line.
    EXPECT_TRUE(window->edCodeDirect->text().endsWith(QStringLiteral("\r\n?KOLOR fuksja")));
}

TEST_F(ColourPickerTest, APixelOfTheScreenIsPicked)
{
    QWidget patch;
    patch.setWindowFlag(Qt::FramelessWindowHint);
    patch.setAutoFillBackground(true);
    QPalette palette = patch.palette();
    palette.setColor(QPalette::Window, QColor(18, 52, 86));
    patch.setPalette(palette);
    patch.setGeometry(40, 40, 60, 60);
    patch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&patch));
    // Gives the window system time to paint the patch before its pixels are read.
    QTest::qWait(100);

    TTolmoColorFrame frame;
    // (30, 30) is the middle of the 60 by 60 patch.
    frame.PickScreenColourAt(patch.mapToGlobal(QPoint(30, 30)));
    EXPECT_EQ(frame.Selection().SelectedColour(), MakeColourRef(18, 52, 86));
    EXPECT_EQ(frame.edHex->text(), QStringLiteral("#123456"));

    // "Kolor z ekranu": the next click anywhere picks the pixel under it.
    frame.setGeometry(400, 300, 560, 300); // away from the patch, which must stay in sight
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // Starting from white makes the hex check after the click show that the click changed the
    // colour.
    frame.SetColour(MakeColourRef(255, 255, 255), TColourSource::None);
    frame.btnSelectFromScreen->click();
    ASSERT_TRUE(frame.IsPickingFromScreen());
    // The patch point is mapped into the frame's coordinates even though it lies outside the
    // frame; the click is delivered to the frame while it is picking.
    QTest::mouseClick(&frame, Qt::LeftButton, Qt::NoModifier, frame.mapFromGlobal(patch.mapToGlobal(QPoint(10, 10))));
    EXPECT_FALSE(frame.IsPickingFromScreen());
    EXPECT_EQ(frame.edHex->text(), QStringLiteral("#123456"));
}

TEST_F(ColourPickerTest, ThePopupMenuOffersTheColourAndTheProgramExports)
{
    TFormCode* window = OpenEditor();
    ASSERT_NE(window, nullptr);
    // Below the editing actions, which every editor's pop-up menu starts with.
    QList<QAction*> items = window->popupCode->actions();
    // indexOf gives -1 when the action is absent, which the assertion below rejects.
    const qsizetype colour = items.indexOf(window->acWstawKolor);
    ASSERT_GE(colour, 0);
    items = items.mid(colour);
    // mid keeps the colour action and everything after it, so exactly three items means the export
    // submenu ends the menu.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], window->acWstawKolor);
    EXPECT_TRUE(items[1]->isSeparator());
    ASSERT_NE(items[2]->menu(), nullptr);
    EXPECT_EQ(items[2]->text(), QStringLiteral("Eksport programu"));
    EXPECT_EQ(items[2]->menu()->actions(), (QList<QAction*>{window->acExportHtml, window->acExportRTF}));
    EXPECT_EQ(window->acWstawKolor->text(), QStringLiteral("Wstaw kolor ..."));
}
