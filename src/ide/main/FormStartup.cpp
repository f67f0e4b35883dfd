/*
 * Draws the splash picture on a fixed-size, frameless, always-on-top window. The window closes
 * itself after CloseAfterMs and is deleted on closing. ShowSplash creates it, centres it on the
 * primary screen's free area and shows it.
 */
#include "ide/main/FormStartup.h"

#include "ide/main/Artwork.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

TFormStartup::TFormStartup(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormStartup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(467, 275);
    // The timer is a child, so a splash closed early takes its timer with it.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &QWidget::close);
    // The timer counts from construction, not from show(); ShowSplash shows the window straight
    // after creating it.
    timer->start(CloseAfterMs);
}

TFormStartup* TFormStartup::ShowSplash()
{
    auto* splash = new TFormStartup;
    // Without a primary screen, the splash is shown wherever Qt places it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = splash->frameGeometry();
        // The frame rectangle is centred and its top-left corner is passed to move(), since move()
        // positions the window by its frame.
        frame.moveCenter(screen->availableGeometry().center());
        splash->move(frame.topLeft());
    }
    splash->show();
    return splash;
}

void TFormStartup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, TolmoArtwork::Picture(QStringLiteral("splash")));
}
