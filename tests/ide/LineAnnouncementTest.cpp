// A screen reader hears the line the run stands on and the line with a mistake whenever they
// change, as the editor's accessible value changes with a Polish text.

#include "ide/IdeTestSupport.h"
#include "ide/MainWindowFixture.h"

#include "ide/code/CodeWindow.h"
#include "ide/code/LineAnnouncement.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/MainWindow.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

using namespace ide_test;

namespace {

// What the accessibility layer was told about the watched editor.
QObject* Watched = nullptr;
QStringList Heard;

void Listen(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::ValueChanged && event->object() == Watched)
        Heard << static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
}

class LineAnnouncementTest : public TMainWindowFixture
{
protected:
    void TearDown() override
    {
        QAccessible::installUpdateHandler(nullptr);
        if (Platform())
            Platform()->setActive(WasActive);
        Watched = nullptr;
        Heard.clear();
        TMainWindowFixture::TearDown();
    }

    void ListenTo(QObject* editor)
    {
        Watched = editor;
        Heard.clear();
        QAccessible::installUpdateHandler(Listen);
        // As when a screen reader is running: Qt says nothing to anybody otherwise.
        ASSERT_NE(Platform(), nullptr) << "no accessibility in this Qt";
        WasActive = Platform()->isActive();
        Platform()->setActive(true);
    }

    static QPlatformAccessibility* Platform() { return QGuiApplicationPrivate::platformIntegration()->accessibility(); }
    bool WasActive = false;

    static TTolmoExecutorState State(TFormCode* window) { return window->File()->Executor->State(); }
};

TEST(LineAnnouncementText, NamesTheLineAndItsText)
{
    using namespace LineAnnouncement;
    EXPECT_EQ(CurrentLineText(5, QStringLiteral("  IDŹ   100 ")), QStringLiteral("Linia 5: IDŹ 100"));
    EXPECT_EQ(CurrentLineText(12, QStringLiteral("\t")), QStringLiteral("Linia 12"));
    EXPECT_EQ(ErrorLineText(3, QStringLiteral("NP :brak\r\n")), QStringLiteral("Błąd w linii 3: NP :brak"));
}

TEST_F(LineAnnouncementTest, SteppingAnnouncesEachNewLineAndAMistakeItsLine)
{
    TFormCode* window = OpenProgram(QStringLiteral("czytnik.tgo"), "IDŹ 100\r\nPRAWO 90\r\n\r\nNP :brak\r\n");
    ASSERT_NE(window, nullptr);
    ListenTo(window->edCode);

    window->acNastepnyKrok->trigger();
    ASSERT_TRUE(WaitFor([&] { return !Heard.isEmpty(); }));
    EXPECT_EQ(Heard.last(), QStringLiteral("Linia 1: IDŹ 100"));
    window->acNastepnyKrok->trigger();
    ASSERT_TRUE(WaitFor([&] { return Heard.last() != QStringLiteral("Linia 1: IDŹ 100"); }));
    EXPECT_EQ(Heard.last(), QStringLiteral("Linia 2: PRAWO 90"));

    // The same line marked again is not said twice.
    const qsizetype told = Heard.size();
    window->edCode->SetLineMarks(window->edCode->CurrentMarkLine(), -1, -1);
    QTest::qWait(LineAnnouncement::StillMs * 2);
    EXPECT_EQ(Heard.size(), told);

    // Lines passed quickly, as in a running program: only the one it rests on is said.
    window->edCode->SetLineMarks(1, -1, -1);
    window->edCode->SetLineMarks(3, -1, -1);
    window->edCode->SetLineMarks(2, -1, -1);
    window->edCode->SetLineMarks(1, -1, -1);
    ASSERT_TRUE(WaitFor([&] { return Heard.size() > told; }));
    QTest::qWait(LineAnnouncement::StillMs * 2);
    EXPECT_EQ(Heard.mid(told), QStringList{QStringLiteral("Linia 1: IDŹ 100")});
    // A run that ends before the line is said says nothing more.
    window->edCode->SetLineMarks(2, -1, -1);
    window->edCode->SetLineMarks(-1, -1, -1);
    QTest::qWait(LineAnnouncement::StillMs * 2);
    EXPECT_EQ(Heard.size(), told + 1);

    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return State(window) == esStopped; }));
    EXPECT_TRUE(Heard.contains(QStringLiteral("Błąd w linii 4: NP :brak"))) << Heard.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(LineAnnouncementTest, ACheckThatFindsAMistakeAnnouncesItsLine)
{
    TFormCode* window = OpenProgram(QStringLiteral("sprawdz.tgo"), "NP 10\r\nPOWTÓRZ 4 [NP 10\r\n");
    ASSERT_NE(window, nullptr);
    ListenTo(window->edCode);
    window->acSprawdz->trigger();
    ASSERT_TRUE(WaitFor([&] { return !Heard.isEmpty(); }));
    ASSERT_GE(window->edCode->ErrorMarkLine(), 1);
    EXPECT_TRUE(Heard.last().startsWith(QStringLiteral("Błąd w linii %1").arg(window->edCode->ErrorMarkLine())))
        << Heard.last().toStdString();
}

} // namespace
