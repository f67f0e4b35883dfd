#include "ide/main/FocusRing.h"

#include "ide/watch/QtTextMeasure.h"

#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <QTimer>

namespace {

constexpr int kFramePixels = 3;
// Panels move when the pupil drags a dock or the window grows; the frame catches up this often.
constexpr int kFollowMs = 200;

} // namespace

TFocusRing::TFocusRing(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("FocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    FFollow = new QTimer(this);
    FFollow->setInterval(kFollowMs);
    connect(FFollow, &QTimer::timeout, this, &TFocusRing::Follow);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
}

int TFocusRing::FrameWidth() const
{
    return std::max(kFramePixels, kFramePixels * TQtTextMeasure::Growth() / 100);
}

void TFocusRing::Frame(QWidget* place)
{
    FPlace = place;
    Follow();
    if (FPlace)
        FFollow->start();
}

void TFocusRing::FocusMoved(QWidget* now)
{
    if (FPlace && now && (now == FPlace || FPlace->isAncestorOf(now)))
        return;
    // Focus gone to another window (a dialog, a menu) comes back to the same part: keep the frame.
    if (FPlace && !now)
        return;
    if (FPlace && now && now->window() != window())
        return;
    FPlace = nullptr;
    FFollow->stop();
    hide();
}

void TFocusRing::Follow()
{
    if (!FPlace || !FPlace->isVisible())
    {
        FFollow->stop();
        hide();
        return;
    }
    const QRect area(FPlace->mapTo(parentWidget(), QPoint(0, 0)), FPlace->size());
    const int width = FrameWidth();
    if (geometry() != area)
        setGeometry(area);
    // Only the edge: what the part shows stays uncovered.
    const QRegion ring = QRegion(rect()) - QRegion(rect().adjusted(width, width, -width, -width));
    if (mask() != ring)
        setMask(ring);
    show();
    raise();
    update();
}

void TFocusRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Highlight));
}
