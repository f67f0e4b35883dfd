#pragma once

// A drawing panel on the virtual display, as a code window holds it: the window's turtle and
// view state, the panel with its navigator bar and OpenGL view, and helpers to read pixels and
// to drive the mouse. A view without a working OpenGL context fails the test.

#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"
#include "ide/view/CodeFormNavi.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"

using TPixel = std::array<int, 3>;

inline TPixel PixelAt(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return {c.red(), c.green(), c.blue()};
}

inline bool PixelNear(const TPixel& actual, const TPixel& expected, int tolerance)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return false;
    return true;
}

inline std::string PixelText(const TPixel& c)
{
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// Whether the pixel or one of its eight neighbours has the colour: a thin line on a pixel
// border may be drawn on either side.
inline bool ColourAround(const QImage& image, int x, int y, const TPixel& expected, int tolerance)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.rect().contains(x + dx, y + dy)
                && PixelNear(PixelAt(image, x + dx, y + dy), expected, tolerance))
                return true;
    return false;
}

inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// One wheel notch (or several) of delta over the widget's middle.
inline void TurnWheel(QWidget* widget, int delta)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// A vertical red stroke from (0, -10, 0) up to the turtle at (0, 10, 0).
inline void RedLine(TTolmoPathCache& cache)
{
    cache.PenKind = pkPenUp;
    cache.Turn(180);
    cache.Forward(10);
    cache.Turn(180);
    cache.PenKind = pkPenDown;
    cache.StartColour = {1, 0, 0};
    cache.EndColour = {1, 0, 0};
    cache.Forward(20);
}

class ViewPanelTest : public ::testing::Test
{
protected:
    static constexpr int kViewWidth = 160;
    static constexpr int kViewHeight = 300;

    void SetUp() override
    {
        Panel = std::make_unique<TTolmoViewPanel>(Cache, View);
        Panel->resize(TNavigatorBarState::kWidth + kViewWidth, kViewHeight);
        Panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Panel.get()));
        GL = Panel->GLWidget();
        Navi = Panel->Navigator();
        WaitUntil([&] { return GL->GLState() != TGLState::glsNone; });
        ASSERT_EQ(GL->GLState(), TGLState::glsReady) << "the view got no working OpenGL context";
        ASSERT_EQ(GL->size(), QSize(kViewWidth, kViewHeight));
        ASSERT_EQ(Navi->height(), kViewHeight);
    }

    void TearDown() override { Panel.reset(); }

    // The frame a pupil sees now.
    QImage Frame() { return GL->grabFramebuffer(); }

    TTolmoPathCache Cache;
    TTolmoViewState View;
    std::unique_ptr<TTolmoViewPanel> Panel;
    TTolmoGLWidget* GL = nullptr;
    TFrameCodeFormNavi* Navi = nullptr;
};
