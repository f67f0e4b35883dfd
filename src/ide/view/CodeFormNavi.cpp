/*
 * Paints the navigator bar from pictures drawn in code and turns mouse input into navigation
 * reports. Every press, move, release, leave and hide goes to TNavigatorBarState in bar
 * coordinates, which are widget pixels divided by the scale. After each one the widget matches its
 * repeat timer to what the state wants, repaints, and emits navigate for any report. The
 * single-shot timer drives repeats while a pad is held: TimerTick asks the state for a report and
 * arms the timer again afterwards. The pictures are rebuilt only when the device pixel ratio times
 * the scale changes, and paintEvent draws them under a scale transform so the layout constants
 * stay in bar units.
 */
#include "ide/view/CodeFormNavi.h"

#include <QMouseEvent>
#include <QtMath>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

#include "graphics/ViewState.h"

namespace {

using Bar = TNavigatorBarState;

// Palette for all the pictures; paintEvent also uses kBackground to fill the widget around the
// scaled bar.
const QColor kBackground(227, 242, 254);
const QColor kSeparator(176, 194, 219);
const QColor kPadInner(255, 255, 255);
const QColor kPadOuter(203, 224, 248);
const QColor kPadRim(150, 178, 214);
const QColor kArrow(84, 122, 180);
// An alpha of 150 lets the pad's gradient show through the lit quarter that is laid over it.
const QColor kHighlight(255, 196, 92, 150);
const QColor kArrowLit(214, 104, 0);
const QColor kGroove(176, 194, 219);
const QColor kGrooveShade(150, 170, 200);
const QColor kKnobTop(132, 176, 232);
const QColor kKnobBottom(58, 108, 186);
const QColor kKnobPressedTop(255, 204, 112);
const QColor kKnobPressedBottom(232, 132, 30);

// The background picture covers the pads; the track is drawn below it.
constexpr int kBackgroundHeight = Bar::kTrackTop;
// The track picture: top cap, two rows stretched into the body, bottom cap.
constexpr int kTrackWidth = 2 * (Bar::kRotationPadX - Bar::kTrackX);
// The cap heights come from the bar's layout constants, so the caps in the picture match the
// places where paintEvent draws them.
constexpr int kTrackTopCap = Bar::kTrackBodyTop - Bar::kTrackTop;
constexpr int kTrackBodyRows = 2;
constexpr int kTrackBottomCap = Bar::kTrackReserve - Bar::kTrackTop;
// Total height of the track picture; paintEvent cuts it back into the top cap, the body rows and
// the bottom cap by row offsets.
constexpr int kTrackHeight = kTrackTopCap + kTrackBodyRows + kTrackBottomCap;
// How far the pad arrows sit from the pad's centre.
constexpr double kArrowDistance = 17.5;

// Allocates the pixmap in device pixels, the logical size times the ratio rounded, and records the
// ratio, so painters and drawPixmap keep working in bar units. For example, a width of 40 at ratio
// 1.5 gives 60 device pixels. The transparent fill lets the highlight pictures lie over the
// background.
QPixmap NewPixmap(int width, int height, qreal ratio)
{
    QPixmap pixmap(QSize(std::lround(width * ratio), std::lround(height * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Angle, counter-clockwise from the right, at which each direction's arrow points.
double DirectionAngle(int direction)
{
    // Any other value, ndLeft included, gives 180, which points left.
    switch (direction)
    {
    case ndUp: return 90;
    case ndRight: return 0;
    case ndDown: return 270;
    default: return 180;
    }
}

// A small triangle pointing away from the centre in the direction's angle.
void PaintArrow(QPainter& painter, QPointF centre, int direction, const QColor& colour)
{
    // Screen y grows downwards, so the sine is negated: at 90 degrees, along is (0, -1) and points
    // up. across is along turned a quarter, and it gives the direction of the triangle's base.
    const double a = DirectionAngle(direction) * M_PI / 180.0;
    const QPointF along(std::cos(a), -std::sin(a));
    const QPointF across(-along.y(), along.x());
    // The tip lies 5 beyond kArrowDistance and the base reaches 5 to each side, so every arrow is
    // a triangle 5 deep and 10 wide, clear of the sign in the middle.
    const QPointF tip = centre + along * (kArrowDistance + 5);
    const QPointF base = centre + along * kArrowDistance;
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(base + across * 5);
    path.lineTo(base - across * 5);
    path.closeSubpath();
    painter.fillPath(path, colour);
}

void PaintPad(QPainter& painter, QPointF centre)
{
    // Inset by 1.5 so the 1.5-wide rim stays inside the pad radius. The gradient's centre is
    // shifted up and left of the pad's and its radius is 1.4 times larger, which makes the pad
    // look lit from above.
    const double r = Bar::kPadRadius - 1.5;
    QRadialGradient gradient(centre - QPointF(6, 8), r * 1.4);
    gradient.setColorAt(0, kPadInner);
    gradient.setColorAt(1, kPadOuter);
    painter.setBrush(gradient);
    painter.setPen(QPen(kPadRim, 1.5));
    painter.drawEllipse(centre, r, r);
    // Relies on ndUp through ndLeft being consecutive values, as the loops in MakeImages do.
    for (int direction = ndUp; direction <= ndLeft; ++direction)
        PaintArrow(painter, centre, direction, kArrow);
}

// The middle of the rotation pad: a circling arrow.
void PaintTurnSign(QPainter& painter, QPointF c)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kArrow, 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF circle(c.x() - 7, c.y() - 7, 14, 14);
    // Qt arc angles are in sixteenths of a degree. The arc starts at 120 degrees and runs 280
    // degrees counter-clockwise, ending at 400, which is 40 degrees, where the head is drawn.
    painter.drawArc(circle, 120 * 16, 280 * 16);
    // Arrow head at the arc's end (40 degrees, counter-clockwise from the right).
    const double a = 40 * M_PI / 180.0;
    const QPointF end = c + QPointF(7 * std::cos(a), -7 * std::sin(a));
    QPainterPath head;
    head.moveTo(end + QPointF(-4.5, -1.5));
    head.lineTo(end + QPointF(2.5, -3.5));
    head.lineTo(end + QPointF(1.0, 3.5));
    head.closeSubpath();
    painter.fillPath(head, kArrow);
}

// The middle of the move pad: a cross with a dot.
void PaintMoveSign(QPainter& painter, QPointF c)
{
    painter.setPen(QPen(kArrow, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(c + QPointF(-7, 0), c + QPointF(7, 0));
    painter.drawLine(c + QPointF(0, -7), c + QPointF(0, 7));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kArrow);
    painter.drawEllipse(c, 3, 3);
}

// The quarter of a pad that a direction covers, lit, with its arrow.
QPixmap PadHighlight(QPointF centre, int direction, qreal ratio)
{
    // Each highlight is a transparent picture the size of the background with the wedge already at
    // the pad's place, so paintEvent can lay it at 0,0.
    QPixmap pixmap = NewPixmap(Bar::kWidth, kBackgroundHeight, ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A quarter of a ring, leaving the sign in the middle of the pad clear.
    const double outer = Bar::kPadRadius - 2.5;
    const double inner = 11;
    // The wedge spans 45 degrees on either side of the direction; for ndUp that is 45 to 135.
    const double start = DirectionAngle(direction) - 45;
    QPainterPath wedge;
    wedge.arcMoveTo(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer), start);
    wedge.arcTo(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer), start, 90);
    // Goes back along the inner circle in the opposite sense, so the closed path forms a segment
    // of a ring.
    wedge.arcTo(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner), start + 90, -90);
    wedge.closeSubpath();
    painter.fillPath(wedge, kHighlight);
    PaintArrow(painter, centre, direction, kArrowLit);
    return pixmap;
}

QPixmap Background(qreal ratio)
{
    QPixmap pixmap = NewPixmap(Bar::kWidth, kBackgroundHeight, ratio);
    pixmap.fill(kBackground);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel shift puts the antialiased circles on pixel centres. MakeImages gives
    // PadHighlight the same centres, so the lit wedges line up with these pads.
    const QPointF rotation(Bar::kRotationPadX + 0.5, Bar::kRotationPadY + 0.5);
    const QPointF move(Bar::kMovePadX + 0.5, Bar::kMovePadY + 0.5);
    PaintPad(painter, rotation);
    PaintPad(painter, move);
    PaintTurnSign(painter, rotation);
    PaintMoveSign(painter, move);
    return pixmap;
}

// A round badge with a minus (far) or a plus (near) at the ends of the track.
void PaintZoomBadge(QPainter& painter, QPointF c, bool plus)
{
    painter.setPen(QPen(kPadRim, 1.2));
    painter.setBrush(kPadInner);
    painter.drawEllipse(c, 6.5, 6.5);
    painter.setPen(QPen(kArrow, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
    if (plus)
        painter.drawLine(c + QPointF(0, -3.5), c + QPointF(0, 3.5));
}

// Painted once with only two body rows; paintEvent stretches those rows to whatever body height
// the layout gives.
QPixmap Track(qreal ratio)
{
    QPixmap pixmap = NewPixmap(kTrackWidth, kTrackHeight, ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double mid = kTrackWidth / 2.0;
    // The groove runs through the stretched rows and ends inside the caps.
    const QRectF groove(mid - 3, kTrackTopCap - 3, 6, kTrackBodyRows + 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGroove);
    // The flat rectangle covers the body rows evenly, so stretching them gives a uniform groove;
    // the rounded ends show only inside the caps.
    painter.drawRect(QRectF(mid - 3, kTrackTopCap - 2, 6, kTrackBodyRows + 4));
    painter.drawRoundedRect(groove, 3, 3);
    painter.setBrush(kGrooveShade);
    painter.drawRect(QRectF(mid - 3, kTrackTopCap - 2, 1.2, kTrackBodyRows + 4));
    // The minus badge goes in the top cap and the plus badge in the bottom cap.
    PaintZoomBadge(painter, QPointF(mid, 8.5), false);
    PaintZoomBadge(painter, QPointF(mid, kTrackTopCap + kTrackBodyRows + 11.5), true);
    return pixmap;
}

QPixmap Knob(qreal ratio, const QColor& top, const QColor& bottom)
{
    QPixmap pixmap = NewPixmap(Bar::kKnobWidth, Bar::kKnobHeight, ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, Bar::kKnobHeight);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.setBrush(gradient);
    painter.setPen(QPen(bottom.darker(130), 1));
    painter.drawRoundedRect(QRectF(0.5, 0.5, Bar::kKnobWidth - 1, Bar::kKnobHeight - 1), 4, 4);
    painter.setPen(QPen(QColor(255, 255, 255, 190), 1));
    // Three light grip lines, at the middle of the knob and 3 units to each side.
    for (int i = -1; i <= 1; ++i)
    {
        const double x = Bar::kKnobWidth / 2.0 + 3 * i;
        painter.drawLine(QPointF(x, 4), QPointF(x, Bar::kKnobHeight - 4));
    }
    return pixmap;
}

} // namespace

TFrameCodeFormNavi::TFrameCodeFormNavi(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameCodeFormNavi"));
    setFixedWidth(Bar::kWidth);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // One tick at a time: the tick restarts it while the pad is still held.
    RepeatTimer.setSingleShot(true);
    RepeatTimer.setInterval(100);
    connect(&RepeatTimer, &QTimer::timeout, this, &TFrameCodeFormNavi::TimerTick);
}

QSize TFrameCodeFormNavi::sizeHint() const
{
    // The 400 is only a hint. The real height comes from the layout and is read back through
    // BarHeight.
    return {qRound(Bar::kWidth * FScale), qRound(400 * FScale)};
}

void TFrameCodeFormNavi::SetScale(int percent)
{
    const qreal scale = percent / 100.0;
    // Zero or negative percents and an unchanged scale return early, so nothing is laid out again.
    if (scale == FScale || percent <= 0)
        return;
    FScale = scale;
    setFixedWidth(qRound(Bar::kWidth * FScale));
    // BarHeight depends on FScale, so the layout is redone only after the new scale is stored. The
    // pictures follow at the next paint through MakeImages.
    Bar.UpdateLayout(BarHeight());
    updateGeometry();
    update();
}

int TFrameCodeFormNavi::BarHeight() const
{
    // Rounds down so the bar never lays out below the widget's real bottom: 401 pixels at scale
    // 1.5 gives 267 bar units.
    return qFloor(height() / FScale);
}

QPoint TFrameCodeFormNavi::BarPoint(const QPointF& widgetPoint) const
{
    // At scale 2, for example, the widget point (31, 9) becomes the bar point (15, 4).
    return QPoint(qFloor(widgetPoint.x() / FScale), qFloor(widgetPoint.y() / FScale));
}

void TFrameCodeFormNavi::SetZoomRange(int value, int minimum, int maximum)
{
    Bar.SetZoomRange(value, minimum, maximum);
    Bar.UpdateLayout(BarHeight());
    update();
}

void TFrameCodeFormNavi::SetRepeatInterval(int ms)
{
    RepeatTimer.setInterval(ms);
}

void TFrameCodeFormNavi::Send(const std::optional<TNavigatorReport>& report)
{
    // An empty optional from the state means there is nothing to report.
    if (report)
        emit navigate(report->Kind, report->Count, report->Value, report->Direction);
}

void TFrameCodeFormNavi::FollowTimer()
{
    // The state decides whether repeats are wanted. The timer is started only when it is inactive,
    // so events do not reset a countdown that is already running.
    if (!Bar.RepeatTimerWanted())
        RepeatTimer.stop();
    else if (!RepeatTimer.isActive())
        RepeatTimer.start();
}

void TFrameCodeFormNavi::TimerTick()
{
    // The receiver may run events; the timer follows the pad's state after the report.
    struct TRestart
    {
        // The guard's destructor calls FollowTimer once Send has returned or unwound, so the
        // single-shot timer is armed again only if the state still wants repeats at that point.
        TFrameCodeFormNavi* Self;
        ~TRestart() { Self->FollowTimer(); }
    } restart{this};
    Send(Bar.TimerTick());
}

void TFrameCodeFormNavi::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The knob's place follows the height before the next paint, so a press finds it.
    Bar.UpdateLayout(BarHeight());
}

void TFrameCodeFormNavi::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = BarPoint(event->position());
    const std::optional<TNavigatorReport> report = Bar.MouseDown(p.x(), p.y());
    // The timer is matched and a repaint queued before the report goes out, so a receiver that
    // runs events sees the bar already showing the press.
    FollowTimer();
    update();
    Send(report);
    event->accept();
}

void TFrameCodeFormNavi::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = BarPoint(event->position());
    // A snapshot of what is visible, compared after the state has handled the move.
    const int rotation = Bar.RotationDirection;
    const int move = Bar.MoveDirection;
    const TNavigatorRect knob = Bar.KnobRect;
    const std::optional<TNavigatorReport> report = Bar.MouseMove(p.x(), p.y());
    // While dragging, the knob's rectangle follows the mouse, so the layout is rebuilt before the
    // comparison.
    if (Bar.Dragging)
        Bar.UpdateLayout(BarHeight());
    // Hovering repaints only when something visible changed: the lit arrows show while held.
    const bool arrowsChanged = rotation != Bar.RotationDirection || move != Bar.MoveDirection;
    // A change in the knob's rectangle also triggers a repaint, even without a drag.
    if (Bar.Dragging || (Bar.Pressed && arrowsChanged) || !(knob == Bar.KnobRect))
        update();
    Send(report);
    event->accept();
}

void TFrameCodeFormNavi::mouseReleaseEvent(QMouseEvent* event)
{
    // A release sends no report; FollowTimer then stops the repeats if the state no longer wants
    // them.
    Bar.MouseUp();
    FollowTimer();
    update();
    event->accept();
}

void TFrameCodeFormNavi::leaveEvent(QEvent* event)
{
    // FollowTimer after Leave stops the repeats if the state no longer wants them.
    Bar.Leave();
    FollowTimer();
    update();
    QWidget::leaveEvent(event);
}

void TFrameCodeFormNavi::hideEvent(QHideEvent* event)
{
    // A hidden bar gets no release: a held pad must not go on turning the view.
    Bar.MouseUp();
    FollowTimer();
    QWidget::hideEvent(event);
}

void TFrameCodeFormNavi::MakeImages()
{
    // Drawn at the scaled size, so a big bar stays sharp.
    const qreal ratio = devicePixelRatioF() * FScale;
    // The comparison is exact. Because ImagesRatio starts at 0, the first paint always builds
    // every picture.
    if (ratio == ImagesRatio)
        return;
    ImagesRatio = ratio;
    Images[imBackground] = Background(ratio);
    Images[imTrack] = Track(ratio);
    Images[imKnob] = Knob(ratio, kKnobTop, kKnobBottom);
    Images[imKnobPressed] = Knob(ratio, kKnobPressedTop, kKnobPressedBottom);
    for (int direction = ndUp; direction <= ndLeft; ++direction)
    {
        // The four slots from imRotationUp hold the rotation pad's directions and the next four
        // hold the move pad's, both in ndUp to ndLeft order; paintEvent indexes them the same way.
        Images[imRotationUp + direction - ndUp] = PadHighlight(
            QPointF(Bar::kRotationPadX + 0.5, Bar::kRotationPadY + 0.5), direction, ratio);
        Images[imRotationUp + 4 + direction - ndUp] = PadHighlight(
            QPointF(Bar::kMovePadX + 0.5, Bar::kMovePadY + 0.5), direction, ratio);
    }
}

void TFrameCodeFormNavi::paintEvent(QPaintEvent*)
{
    MakeImages();
    // The layout is taken fresh at every paint; its TrackBodyBottom and Show flags decide which
    // track slices and the knob are drawn.
    const TNavigatorLayout layout = Bar.UpdateLayout(BarHeight());
    QPainter painter(this);
    // The widget paints itself opaquely, so any area the scaled pictures do not cover is filled
    // with the background first.
    painter.fillRect(rect(), kBackground);
    // Everything after this point is drawn in bar units.
    painter.scale(FScale, FScale);
    painter.drawPixmap(0, 0, Images[imBackground]);
    if (Bar.Pressed)
    {
        // A direction of 0 means no quarter of that pad is lit.
        if (Bar.RotationDirection != 0)
            painter.drawPixmap(0, 0, Images[imRotationUp + Bar.RotationDirection - ndUp]);
        if (Bar.MoveDirection != 0)
            painter.drawPixmap(0, 0, Images[imRotationUp + 4 + Bar.MoveDirection - ndUp]);
    }
    const QPixmap& track = Images[imTrack];
    const qreal ratio = track.devicePixelRatio();
    // Source rows of the track picture in its device pixels.
    auto rows = [&](int top, int count) {
        return QRectF(0, top * ratio, kTrackWidth * ratio, count * ratio);
    };
    if (layout.ShowTrack)
    {
        painter.drawPixmap(QRectF(Bar::kTrackX, Bar::kTrackTop, kTrackWidth, kTrackTopCap), track,
                           rows(0, kTrackTopCap));
        const int bodyHeight = layout.TrackBodyBottom - Bar::kTrackBodyTop;
        // When the bar is short, a body with zero or negative height is skipped.
        if (bodyHeight > 0)
            painter.drawPixmap(QRectF(Bar::kTrackX, Bar::kTrackBodyTop, kTrackWidth, bodyHeight),
                               track, rows(kTrackTopCap, kTrackBodyRows));
        if (layout.ShowTrackBottom)
            painter.drawPixmap(
                QRectF(Bar::kTrackX, layout.TrackBodyBottom, kTrackWidth, kTrackBottomCap), track,
                rows(kTrackTopCap + kTrackBodyRows, kTrackBottomCap));
    }
    if (layout.ShowKnob)
        painter.drawPixmap(layout.Knob.Left, layout.Knob.Top,
                           Images[Bar.Dragging ? imKnobPressed : imKnob]);
    painter.setPen(kSeparator);
    // The separator runs the full bar height and is drawn last, so it lies over everything else.
    painter.drawLine(Bar::kSeparatorX, 0, Bar::kSeparatorX, BarHeight() - 1);
}
