// Balloons have the shape of their outline, whatever the desktop: outside it the window beneath
// shows, never a rectangle of another colour.
#include "IdeTestSupport.h"

#include "ide/main/Balloon.h"

#include <QApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace ide_test;

namespace {

const QColor kBeneath(40, 160, 60);
const QColor kBalloonFill(255, 255, 225);

// Beneath the balloons lies an OpenGL view, as in a code window.
class TGreenView : public QOpenGLWidget, protected QOpenGLFunctions
{
public:
    using QOpenGLWidget::QOpenGLWidget;
    bool Painted = false;

protected:
    void initializeGL() override { initializeOpenGLFunctions(); }
    void paintGL() override
    {
        glClearColor(kBeneath.redF(), kBeneath.greenF(), kBeneath.blueF(), 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Painted = true;
    }
};

// What the screen shows over the balloon's rectangle, windows beneath included.
QImage ScreenUnder(const QWidget& balloon)
{
    const QRect area(balloon.mapToGlobal(QPoint(0, 0)), balloon.size());
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

bool Near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= 12 && std::abs(qGreen(pixel) - colour.green()) <= 12
        && std::abs(qBlue(pixel) - colour.blue()) <= 12;
}

} // namespace

TEST(BalloonShape, OutsideItsOutlineTheWindowBeneathShows)
{
    // Near the bottom of the screen, so that the second balloon points down.
    QWidget window;
    window.setGeometry(100, 600, 500, 400);
    auto* view = new TGreenView(&window);
    view->setGeometry(0, 0, 500, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(WaitFor([&] { return view->Painted; }));

    for (const QPoint point : {QPoint(150, 100), QPoint(150, 390)})
    {
        QPointer<TTolmoBalloon> balloon = ShowBalloon(&window, point, QStringLiteral("Program ma poprawną składnię."),
                                                      QStringLiteral("Sprawdzono"), false, 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(balloon.data()));
        QImage shown;
        EXPECT_TRUE(WaitFor([&] {
            shown = ScreenUnder(*balloon);
            return Near(shown.pixel(shown.width() / 2, shown.height() / 2), kBalloonFill);
        }, 5000)) << "the balloon's body is shown";
        const int w = shown.width();
        const int h = shown.height();
        // The strips above and below the body (the pointer takes only a little of one) and the
        // rounded corners of the body.
        for (const QPoint outside : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1),
                                     QPoint(0, 12), QPoint(w - 1, h - 13)})
            EXPECT_TRUE(Near(shown.pixel(outside), kBeneath))
                << "at " << outside.x() << "," << outside.y() << " of " << w << "x" << h << " pointing "
                << (point.y() < 200 ? "up" : "down") << ": " << QColor(shown.pixel(outside)).name().toStdString();
        delete balloon.data();
    }
}
