/*
 * Builds and places the balloon windows that point at a widget. The constructors hand over to
 * Build, which makes the icon and label children, sizes the layout and calls PlaceAt. PlaceAt
 * picks the side the pointer is on and the pointer's x offset, stored in tailUp_ and tailX_, and
 * cuts the window's mask from them; paintEvent draws the same outline. ShowBalloon uses At to find
 * the anchor's current balloon by its object name and retire it, so each anchor keeps a single
 * live balloon.
 */
#include "ide/main/Balloon.h"

#include "ide/main/Artwork.h"
#include "ide/main/DialogLayout.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace
{
// At matches balloons by this name, and ShowBalloon clears it on a balloon it retires, so a
// retired balloon is no longer found even before it is deleted.
const QString BalloonName = QStringLiteral("TolmoBalloon");
// Room for the pointer between the balloon's body and the anchor.
constexpr int TailHeight = 12;
// Radius + TailHalfWidth (17) is the nearest the pointer's centre may come to either side edge, so
// the pointer never cuts into a rounded corner.
constexpr int TailHalfWidth = 9;
constexpr int Radius = 8;
// Long texts wrap rather than making the balloon wider than this.
constexpr int MaxTextWidth = 320;

// Fill serves as both the palette's window colour and the painted body, so the labels' background
// matches the shape.
const QColor Fill(255, 255, 225);
const QColor Edge(120, 120, 100);

// Closes the balloon when the window it belongs to goes away, so it never floats alone.
class TAnchorWatch : public QObject
{
public:
    // balloon_ is a QPointer, so a Hide arriving after the balloon is gone is ignored rather than
    // reaching a deleted widget.
    TAnchorWatch(QWidget* balloon, QObject* parent) : QObject(parent), balloon_(balloon) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event is only observed: returning the base result lets the window still handle its
        // own Hide.
        if (event->type() == QEvent::Hide && balloon_)
            balloon_->close();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> balloon_;
};
}

// A null anchor gives QPoint(), which Build then reads as a global position.
TTolmoBalloon::TTolmoBalloon(QWidget* anchor, const QString& text, const QString& title,
                             bool error, int ms)
    : TTolmoBalloon(anchor, anchor ? anchor->rect().center() : QPoint(), text, title, error, ms)
{
}

TTolmoBalloon::TTolmoBalloon(QWidget* anchor, QPoint point, const QString& text,
                             const QString& title, bool error, int ms)
    : QWidget(anchor, Qt::ToolTip | Qt::FramelessWindowHint), anchor_(anchor), error_(error)
{
    Build(point, text, title, ms);
}

TTolmoBalloon::~TTolmoBalloon() = default;

void TTolmoBalloon::Build(QPoint point, const QString& text, const QString& title, int ms)
{
    // The time-out is stored even when it is 0 or less, so TimeOut() reports what was asked
    // although no timer is made.
    timeOutMs_ = ms;
    setObjectName(BalloonName);
    setAttribute(Qt::WA_DeleteOnClose);
    // The pupil keeps typing in the editor while a balloon is shown.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imIcon"));
    // The artwork is scaled down to 24 x 24 for the balloon.
    icon->setPixmap(TolmoArtwork::Picture(error_ ? QStringLiteral("message-error")
                                                 : QStringLiteral("message-info"))
                        .scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    titleLabel_ = new QLabel(title, this);
    titleLabel_->setObjectName(QStringLiteral("lbTitle"));
    titleLabel_->setTextFormat(Qt::PlainText);
    QFont bold = titleLabel_->font();
    bold.setBold(true);
    titleLabel_->setFont(bold);
    titleLabel_->setVisible(!title.isEmpty());
    textLabel_ = new QLabel(text, this);
    textLabel_->setObjectName(QStringLiteral("lbText"));
    textLabel_->setTextFormat(Qt::PlainText);
    textLabel_->setWordWrap(true);
    // The title's width is the minimum, so the wrapped text column is never narrower than the bold
    // title above it.
    DialogLayout::FitTextWidth(*textLabel_, titleLabel_->sizeHint().width(), MaxTextWidth);

    auto* layout = new QGridLayout(this);
    // TailHeight is added above and below so the pointer has room on whichever side PlaceAt
    // chooses.
    layout->setContentsMargins(10, 8 + TailHeight, 12, 8 + TailHeight);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(3);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(titleLabel_, 0, 1);
    layout->addWidget(textLabel_, 1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, Fill);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);

    if (anchor_) {
        // The watcher is the balloon's child and is deleted with it; it watches the anchor's
        // top-level window, not the anchor itself.
        auto* watch = new TAnchorWatch(this, this);
        anchor_->window()->installEventFilter(watch);
    }

    // The layout is activated and the size adjusted first, because PlaceAt needs the final size
    // for both the position and the mask.
    layout->activate();
    adjustSize();
    // point is in anchor coordinates and is mapped to global; without an anchor it is used as
    // global already.
    PlaceAt(anchor_ ? anchor_->mapToGlobal(point) : point);

    // The timer is the balloon's child; close() ends in deletion because of WA_DeleteOnClose.
    if (ms > 0) {
        timeout_ = new QTimer(this);
        timeout_->setSingleShot(true);
        connect(timeout_, &QTimer::timeout, this, &QWidget::close);
        timeout_->start(ms);
    }
}

void TTolmoBalloon::PlaceAt(QPoint tip)
{
    const QSize size = this->size();
    // With no screen at all the area is a huge square from the origin, so the balloon simply goes
    // below the point.
    QRect area(QPoint(0, 0), QSize(1 << 20, 1 << 20));
    if (QScreen* screen = QGuiApplication::screenAt(tip))
        area = screen->availableGeometry();
    else if (QScreen* primary = QGuiApplication::primaryScreen())
        area = primary->availableGeometry();

    // Below the point with the pointer up; above it when the screen ends first.
    tailUp_ = tip.y() + size.height() <= area.bottom() || tip.y() - size.height() < area.top();
    // Tip (500, 300) and size 200 x 80 on a 1920 x 1080 screen: 380 <= 1079 so the pointer is up,
    // top = 300, left = 472 (within 0..1719), tailX_ = 28 (within 17..183).
    int left = tip.x() - 28;
    left = std::clamp(left, area.left(), std::max(area.left(), area.right() - size.width()));
    const int top = tailUp_ ? tip.y() : tip.y() - size.height();
    tailX_ = std::clamp(tip.x() - left, Radius + TailHalfWidth, size.width() - Radius - TailHalfWidth);
    move(left, top);

    // The shape, without a compositor: a rounded body plus the pointer.
    QPainterPath shape;
    const QRectF body(0, TailHeight, size.width(), size.height() - 2 * TailHeight);
    shape.addRoundedRect(body, Radius, Radius);
    QPolygonF tail;
    // The tail's base is drawn one pixel inside the body, so simplified() merges the two into one
    // outline.
    if (tailUp_)
        tail << QPointF(tailX_ - TailHalfWidth, TailHeight + 1) << QPointF(tailX_, 0)
             << QPointF(tailX_ + TailHalfWidth, TailHeight + 1);
    else
        tail << QPointF(tailX_ - TailHalfWidth, size.height() - TailHeight - 1)
             << QPointF(tailX_, size.height())
             << QPointF(tailX_ + TailHalfWidth, size.height() - TailHeight - 1);
    shape.addPolygon(tail);
    setMask(QRegion(shape.simplified().toFillPolygon().toPolygon()));
}

QString TTolmoBalloon::Title() const
{
    return titleLabel_->text();
}

QString TTolmoBalloon::Text() const
{
    return textLabel_->text();
}

TTolmoBalloon* TTolmoBalloon::At(const QWidget* anchor)
{
    if (!anchor)
        return nullptr;
    for (QObject* child : anchor->children()) {
        auto* balloon = qobject_cast<TTolmoBalloon*>(child);
        if (balloon && balloon->objectName() == BalloonName && !balloon->isHidden())
            return balloon;
    }
    return nullptr;
}

void TTolmoBalloon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half-pixel insets put the one-pixel pen on pixel centres, so the antialiased edge stays
    // inside the mask.
    const QRectF body = QRectF(rect()).adjusted(0.5, TailHeight + 0.5, -0.5, -TailHeight - 0.5);
    QPainterPath outline;
    outline.addRoundedRect(body, Radius, Radius);
    QPolygonF tail;
    if (tailUp_)
        tail << QPointF(tailX_ - TailHalfWidth, body.top() + 1) << QPointF(tailX_, 0.5)
             << QPointF(tailX_ + TailHalfWidth, body.top() + 1);
    else
        tail << QPointF(tailX_ - TailHalfWidth, body.bottom() - 1)
             << QPointF(tailX_, height() - 0.5)
             << QPointF(tailX_ + TailHalfWidth, body.bottom() - 1);
    outline.addPolygon(tail);
    outline = outline.simplified();
    // Error balloons get a red edge; all others get Edge.
    p.setPen(QPen(error_ ? QColor(200, 60, 50) : Edge, 1));
    p.setBrush(Fill);
    p.drawPath(outline);
}

void TTolmoBalloon::mousePressEvent(QMouseEvent* event)
{
    // The click is accepted so it goes no further, and close() deletes the balloon.
    event->accept();
    close();
}

TTolmoBalloon* ShowBalloon(QWidget* anchor, QPoint point, const QString& text,
                           const QString& title, bool error, int ms)
{
    // The old balloon is hidden and renamed at once, so the At check in the new balloon's own
    // lookup and later lookups see only the new one.
    if (TTolmoBalloon* old = TTolmoBalloon::At(anchor)) {
        // Out of sight and out of the search at once; deleted when control returns to Qt.
        old->setObjectName(QString());
        old->hide();
        old->deleteLater();
    }
    auto* balloon = new TTolmoBalloon(anchor, point, text, title, error, ms);
    balloon->show();
    return balloon;
}

TTolmoBalloon* ShowBalloon(QWidget* anchor, const QString& text, const QString& title, bool error,
                           int ms)
{
    return ShowBalloon(anchor, anchor ? anchor->rect().center() : QPoint(), text, title, error, ms);
}
