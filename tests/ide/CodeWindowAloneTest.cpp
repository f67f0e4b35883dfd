// A code window works without the main window: it runs its file's program on its own and only
// tells, through its signals, what the main window would act on.

#include "ide/IdeTestSupport.h"

#include "graphics/ViewState.h"
#include "ide/code/CodeWindow.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/output/TextOutputPanel.h"
#include "interpreter/TolmoExecutor.h"
#include "project/TolmoProjects.h"
#include "project/TolmoProjectsController.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace
{

class CodeWindowAloneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        File = Projects.NewFile(Projects.LooseFiles);
        ASSERT_NE(File, nullptr);
        Window = std::make_unique<TFormCode>();
        Window->AttachFile(File);
        // As the main window leaves a file it has just opened.
        File->Modified = false;
        Window->resize(900, 650);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    void TearDown() override
    {
        Window.reset();
        File->Modified = false;
    }

    // The controller owns the file and its executor, which outlive the window.
    TTolmoProjectsController Projects;
    TtolmoFile* File = nullptr;
    std::unique_ptr<TFormCode> Window;
};

TEST_F(CodeWindowAloneTest, RunsItsProgramPrintsAndDrawsWithNoMainWindow)
{
    Window->LoadEditorText(QString::fromUtf8("PISZ 7\nIDŹ 50\nPRAWO 90\nIDŹ 50\n"));
    Window->SetDrawingSpeed(dsNoPreview);
    Window->acUruchom->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return File->Executor->State() == esStopped; }, 10000));
    EXPECT_EQ(Window->ErrorLine, -1);
    EXPECT_TRUE(Window->TextOutput->toPlainText().contains(QLatin1Char('7')));
    EXPECT_GE(Window->Turtle().DrawItems.Count(), 2);
    EXPECT_FALSE(Window->IsBusy());
}

TEST_F(CodeWindowAloneTest, TellsAboutEditsClosingAndGoingInsteadOfActingOnThem)
{
    QSignalSpy edited(Window.get(), &TFormCode::textEdited);
    QSignalSpy closeRequested(Window.get(), &TFormCode::closeRequested);
    QSignalSpy closing(Window.get(), &TFormCode::closing);

    Window->edCode->setFocus();
    QTest::keyClicks(Window->edCode, QStringLiteral("ab"));
    ASSERT_GE(edited.count(), 2);
    // Only the first edit gives the file unsaved edits; the later ones find it so already.
    EXPECT_TRUE(edited.at(0).at(1).toBool());
    EXPECT_FALSE(edited.at(1).at(1).toBool());
    EXPECT_TRUE(File->Modified);

    // Closing is asked for, not done: the file is to be saved or given up first.
    EXPECT_FALSE(Window->close());
    EXPECT_EQ(closeRequested.count(), 1);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(closing.count(), 0);

    TFormCode* gone = Window.get();
    Window.reset();
    ASSERT_EQ(closing.count(), 1);
    EXPECT_EQ(closing.at(0).at(0).value<TFormCode*>(), gone);
    EXPECT_EQ(File->CodeWindow, nullptr);
}

} // namespace
