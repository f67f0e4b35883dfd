#pragma once

// A shown main window with nothing open, and the steps a pupil takes to open a program in it.

#include "ide/IdeTestSupport.h"

#include "ide/code/CodeWindow.h"
#include "ide/main/MainWindow.h"
#include "interpreter/TolmoExecutor.h"
#include "project/TolmoProjectsController.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

class TMainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Window = std::make_unique<TTolmo3DMainForm>();
        Window->resize(1200, 850);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Activate();
    }

    void TearDown() override
    {
        ide_test::CancelPendingDialogClicks();
        // Nothing must ask when the test ends.
        if (Window)
            for (int p = 0; p < Window->Projects().Projects->Count(); ++p)
                for (int f = 0; f < Window->Projects().Projects->Items(p)->Files->Count(); ++f)
                    Window->Projects().Projects->Items(p)->Files->Items(f)->Modified = false;
        Window.reset();
    }

    // Keys reach their shortcuts only in the active window, and the window is made anew (losing
    // that) when its first OpenGL view appears; without a window manager nobody activates it.
    void Activate()
    {
        QApplication::setActiveWindow(Window.get());
        EXPECT_EQ(QApplication::activeWindow(), Window.get());
    }

    QString PathIn(const QString& name) const { return Folder.path() + QLatin1Char('/') + name; }

    // Writes a program file and opens it as "Otwórz program" does.
    TFormCode* OpenProgram(const QString& name, const QByteArray& utf8Text)
    {
        const QString path = PathIn(name);
        EXPECT_TRUE(ide_test::WriteUtf8File(path, utf8Text));
        Window->NextOpenPath = path;
        Window->acOpenFile->trigger();
        Activate();
        return Window->ActiveCodeWindow();
    }

    static bool RunEnded(TFormCode* window) { return window->File()->Executor->State() == esStopped; }

    QTemporaryDir Folder;
    std::unique_ptr<TTolmo3DMainForm> Window;
};
