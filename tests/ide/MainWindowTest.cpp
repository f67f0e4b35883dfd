#include "ide/main/MainWindow.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(MainWindow, OpensWithItsTitle)
{
    TTolmo3DMainForm window;
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tolmo 3D LOGO"));
    EXPECT_TRUE(window.isVisible());
}
