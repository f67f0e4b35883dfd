/*
 * Tests the IDE's message and question dialogs and its balloons as a pupil would meet them.
 * ShowInfoMessage and AskYesNo return only once their modal dialog closes, so each dialog test
 * first arms AnswerNextDialog or a single-shot timer, which then runs inside the dialog's own
 * event loop. Balloon tests build a shown window with a focused line edit as the anchor. They find
 * balloons among the top-level widgets by the object name "TolmoBalloon" and hold them in
 * QPointer, which becomes null once a balloon is deleted.
 */
#include "DialogTestSupport.h"

#include "ide/main/Artwork.h"
#include "ide/main/Balloon.h"
#include "ide/main/Dialogs.h"
#include "ide/main/FormMessage.h"
#include "ide/main/FormQuestion.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

// ---- Message and question dialogs -------------------------------------------------------

TEST(Dialogs, InfoMessageShowsItsCaptionTextAndOkAndReturnsOnOk)
{
    // Armed before the call: the polling timer clicks "&Ok" from inside the blocking
    // ShowInfoMessage, so every field of answer is filled by the time the next line runs.
    auto answer = AnswerNextDialog(QStringLiteral("&Ok"));
    ShowInfoMessage(QStringLiteral("Nie udało się poprawnie zapisać pliku!"), mkError);
    EXPECT_TRUE(answer->Clicked);
    EXPECT_EQ(answer->Title, QStringLiteral("Informacja"));
    EXPECT_EQ(answer->Text, QStringLiteral("Nie udało się poprawnie zapisać pliku!"));
    EXPECT_EQ(answer->Buttons, QStringList{QStringLiteral("&Ok")});
    EXPECT_EQ(answer->DefaultButton, QStringLiteral("&Ok"));
}

TEST(Dialogs, InfoMessageShowsThePictureOfItsKind)
{
    // Kinds 3 and -1 expect the same picture as kind 0, so any kind other than 1 and 2 is checked
    // against the info picture.
    const std::pair<int, const char*> cases[] = {
        {0, "message-info"}, {1, "message-error"}, {2, "message-success"},
        {3, "message-info"}, {-1, "message-info"},
    };
    for (const auto& [kind, picture] : cases) {
        TFormMessage form(QStringLiteral("x"), kind);
        const auto* label = form.findChild<QLabel*>(QStringLiteral("imPicture"));
        ASSERT_NE(label, nullptr);
        // Comparing pixmaps as QImage compares their pixels, so the label must show exactly the
        // artwork's picture.
        EXPECT_EQ(label->pixmap().toImage(), TolmoArtwork::Picture(QLatin1String(picture)).toImage())
            << "kind " << kind;
    }
}

TEST(Dialogs, AskYesNoIsTrueExactlyForTak)
{
    const std::pair<const char*, bool> cases[] = {{"&Tak", true}, {"&Nie", false}};
    // Each case arms a fresh answer, since the timer of AnswerNextDialog stops after the first
    // dialog it handles.
    for (const auto& [button, expected] : cases) {
        auto answer = AnswerNextDialog(QString::fromUtf8(button));
        const bool result = AskYesNo(QStringLiteral("Czy chcesz zakończyć pracę z programem?"));
        EXPECT_TRUE(answer->Clicked) << button;
        EXPECT_EQ(result, expected) << button;
        EXPECT_EQ(answer->Title, QStringLiteral("Pytanie"));
        EXPECT_EQ(answer->Text, QStringLiteral("Czy chcesz zakończyć pracę z programem?"));
        // Buttons are listed by their screen x, so this order means "&Nie" sits left of "&Tak".
        EXPECT_EQ(answer->Buttons, (QStringList{QStringLiteral("&Nie"), QStringLiteral("&Tak")}));
        EXPECT_EQ(answer->DefaultButton, QStringLiteral("&Tak"));
    }
}

TEST(Dialogs, EnterAnswersTakAndEscapeAnswersNie)
{
    const std::pair<Qt::Key, bool> cases[] = {{Qt::Key_Return, true}, {Qt::Key_Escape, false}};
    for (const auto& [key, expected] : cases) {
        // The key is copied by an init-capture because a structured binding cannot be captured
        // directly in C++17. The timer fires inside AskYesNo's modal loop and sends the key to the
        // dialog's focused widget, or to the dialog itself when nothing in it has focus.
        QTimer::singleShot(50, [key = key] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key);
        });
        EXPECT_EQ(AskYesNo(QStringLiteral("Czy chcesz usunąć zaznaczony plik?")), expected);
    }
}

// A file name is user input: "<b>" in it must show as written, not as bold markup.
TEST(Dialogs, TextThatLooksLikeMarkupIsShownAsWritten)
{
    const QString name = QStringLiteral("Nie można otworzyć pliku <b>a&b</b>.tgo");
    TFormMessage message(name, 0);
    TFormQuestion question(name);
    // The casts give the initializer list one element type, so both dialogs go through the same
    // label checks.
    for (QDialog* dialog : {static_cast<QDialog*>(&message), static_cast<QDialog*>(&question)}) {
        const auto* label = dialog->findChild<QLabel*>(QStringLiteral("lbText"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), name);
    }
}

TEST(Dialogs, AreCentredOnTheScreen)
{
    QRect geometry;
    // Reads the frame while the dialog is open, then accepts it so ShowInfoMessage returns; if no
    // modal widget exists after 50 ms, geometry stays invalid and the assert below fails.
    QTimer::singleShot(50, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            geometry = dialog->frameGeometry();
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    ShowInfoMessage(QStringLiteral("Zapisano plik"), mkSuccess);
    ASSERT_TRUE(geometry.isValid());
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Up to 4 pixels of Manhattan distance are allowed between the two centres, which leaves room
    // for rounding when they are computed from odd sizes.
    EXPECT_LE((geometry.center() - centre).manhattanLength(), 4);
}

// The window the question stays above may be destroyed while the question waits (the IDE
// closes a code window from a timer); the dialog goes with it and the answer is "no".
TEST(Dialogs, QuestionWhoseWindowIsDestroyedAnswersNoWithoutCrashing)
{
    // Heap-allocated because the timer below deletes it; the timer takes window as its context, so
    // it cannot fire after the window is gone.
    auto* window = new QWidget;
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTimer::singleShot(50, window, [window] { delete window; });
    // A safety net with no context object, so the test cannot hang; accepting would make AskYesNo
    // true, and the expectation below would then fail.
    QTimer::singleShot(3000, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept(); // only reached when the dialog outlived its window
    });
    EXPECT_FALSE(AskYesNo(QStringLiteral("Czy chcesz zamknąć plik?")));
}

// ---- Balloons -----------------------------------------------------------------------------

namespace
{
// A visible window with an anchor widget, as the editor of a code window would be.
struct TAnchorWindow
{
    TAnchorWindow()
    {
        window.resize(400, 300);
        anchor = new QLineEdit(&window);
        anchor->setGeometry(20, 20, 300, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        anchor->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    QLineEdit* anchor = nullptr;
};

// Only visible widgets with the balloon's object name count; qobject_cast gives null for such a
// widget of another type.
QList<TTolmoBalloon*> VisibleBalloons()
{
    QList<TTolmoBalloon*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("TolmoBalloon") && w->isVisible())
            found << qobject_cast<TTolmoBalloon*>(w);
    return found;
}
}

TEST(Balloon, ShowsTitleAndTextAndDisappearsAfterItsTimeOut)
{
    TAnchorWindow w;
    QElapsedTimer clock;
    // The clock starts before ShowBalloon, so the elapsed time covers the balloon's whole life.
    clock.start();
    QPointer<TTolmoBalloon> balloon =
        ShowBalloon(w.anchor, QStringLiteral("Program ma poprawną składnię."),
                    QStringLiteral("Sprawdzono"), false, 300);
    ASSERT_EQ(VisibleBalloons().size(), 1);
    EXPECT_EQ(VisibleBalloons().front(), balloon.data());
    EXPECT_EQ(balloon->Title(), QStringLiteral("Sprawdzono"));
    EXPECT_EQ(balloon->Text(), QStringLiteral("Program ma poprawną składnię."));
    EXPECT_FALSE(balloon->IsError());
    EXPECT_EQ(balloon->TimeOut(), 300);
    EXPECT_EQ(TTolmoBalloon::At(w.anchor), balloon.data());
    // The pupil keeps typing: the balloon takes neither activation nor focus.
    EXPECT_NE(QApplication::activeWindow(), balloon.data());
    EXPECT_EQ(QApplication::focusWidget(), w.anchor);

    EXPECT_TRUE(QTest::qWaitFor([&] { return balloon.isNull(); }, 5000));
    // Qt's default timers may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 280) << "gone before its time-out";
    EXPECT_TRUE(VisibleBalloons().isEmpty());
    EXPECT_EQ(TTolmoBalloon::At(w.anchor), nullptr);
}

TEST(Balloon, ANewBalloonAtTheSameAnchorReplacesTheOld)
{
    TAnchorWindow w;
    auto* other = new QWidget(&w.window);
    other->setGeometry(330, 20, 50, 50);
    other->show();
    // All three use a time-out of 0 and are expected to still be shown after the events below are
    // processed, apart from the one that was replaced.
    QPointer<TTolmoBalloon> first = ShowBalloon(w.anchor, QStringLiteral("jeden"), QStringLiteral("Błąd"), true, 0);
    QPointer<TTolmoBalloon> elsewhere = ShowBalloon(other, QStringLiteral("obok"), QString(), false, 0);
    QPointer<TTolmoBalloon> second = ShowBalloon(w.anchor, QStringLiteral("dwa"), QStringLiteral("Błąd"), true, 0);
    QApplication::processEvents();
    // processEvents does not run deferred deletions, so they are sent here explicitly; only then
    // does the replaced balloon's QPointer become null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    ASSERT_FALSE(elsewhere.isNull());
    EXPECT_EQ(TTolmoBalloon::At(w.anchor), second.data());
    EXPECT_EQ(TTolmoBalloon::At(other), elsewhere.data());
    EXPECT_EQ(VisibleBalloons().size(), 2);
    EXPECT_TRUE(second->IsError());
    // A balloon without a title ("Zbyt duża liczba poleceń!") shows only its text.
    EXPECT_TRUE(elsewhere->Title().isEmpty());
    EXPECT_FALSE(elsewhere->findChild<QLabel*>(QStringLiteral("lbTitle"))->isVisible());
}

TEST(Balloon, PointsAtItsAnchorAndStaysOnTheScreen)
{
    TAnchorWindow w;
    TTolmoBalloon* balloon = ShowBalloon(w.anchor, QPoint(10, 10), QStringLiteral("tutaj"),
                                         QStringLiteral("Informacja"), false, 0);
    // The anchor-local point mapped to screen coordinates is where the balloon's tip belongs: its
    // top edge lies at that height and its width spans that x.
    const QPoint tip = w.anchor->mapToGlobal(QPoint(10, 10));
    const QRect frame = balloon->frameGeometry();
    EXPECT_EQ(frame.top(), tip.y());
    EXPECT_TRUE(frame.left() <= tip.x() && tip.x() <= frame.right());

    // Near the screen's bottom-right corner it turns above and moves left.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // With the window's corner 60 by 40 pixels inside the available area, the anchor's point lies
    // a few dozen pixels from the right and close to the bottom. processEvents lets the move take
    // effect before the balloon maps the point.
    w.window.move(screen.right() - 60, screen.bottom() - 40);
    QApplication::processEvents();
    balloon = ShowBalloon(w.anchor, QPoint(10, 10), QStringLiteral("tutaj też, choć to długi tekst"),
                          QStringLiteral("Informacja"), false, 0);
    EXPECT_TRUE(screen.contains(balloon->frameGeometry())) << "balloon leaves the screen";
}

TEST(Balloon, ClosesWithItsAnchorAndOnAClick)
{
    // Heap-allocated so that the delete below destroys the anchor while a balloon with a 10000 ms
    // time-out is still up.
    auto* w = new TAnchorWindow;
    QPointer<TTolmoBalloon> balloon = ShowBalloon(w->anchor, QStringLiteral("a"), QStringLiteral("b"), false, 0);
    // The click point lies inside the balloon; one click is enough to remove it.
    QTest::mouseClick(balloon.data(), Qt::LeftButton, {}, QPoint(20, 25));
    EXPECT_TRUE(QTest::qWaitFor([&] { return balloon.isNull(); }, 2000));

    balloon = ShowBalloon(w->anchor, QStringLiteral("a"), QStringLiteral("b"), false, 0);
    // Hiding the anchor's window must take the balloon with it within the wait.
    w->window.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return balloon.isNull(); }, 2000)) << "left floating alone";
    balloon = ShowBalloon(w->anchor, QStringLiteral("a"), QStringLiteral("b"), false, 10000);
    delete w;
    // Checked at once with no event processing: the balloon goes together with its anchor, long
    // before its own time-out.
    EXPECT_TRUE(balloon.isNull());
}
