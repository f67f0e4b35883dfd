#include "ide/MainWindow.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(MainWindow, OpensWithItsTitle)
{
    int argc = 1;
    char name[] = "test_ide";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TTolmo3DMainForm window;
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tolmo 3D LOGO"));
    EXPECT_TRUE(window.isVisible());
}
