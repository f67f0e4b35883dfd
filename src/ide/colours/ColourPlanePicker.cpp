/*
 * Shows and edits one colour as three components held in FValues: hue, saturation, and lightness
 * or value. Conversion to QColor goes through HSL or HSV according to FModel. ComponentsAt is the
 * one mapping from a pixel to component values, and paintEvent inverts it to place the ring and
 * the bar pointer. RebuildImages paints the plane from that mapping for every pixel, and the bar
 * from a one-pixel-wide column that drawImage stretches over BarWidth. Mouse picks, key steps and
 * PickAt all change FValues and emit colourChanged, while SetColour changes FValues without
 * emitting.
 */
#include "ide/colours/ColourPlanePicker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

TColourPlanePicker::TColourPlanePicker(TModel model, TComponent x, TComponent y, TComponent bar, QWidget* parent)
    : QWidget(parent)
    , FModel(model)
    , FX(x)
    , FY(y)
    , FBar(bar)
{
    setMouseTracking(true);
    setMinimumSize(120, 90);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QColor TColourPlanePicker::ColourOf(int hue, int saturation, int lightness) const
{
    return FModel == Hsl ? QColor::fromHsl(hue, saturation, lightness) : QColor::fromHsv(hue, saturation, lightness);
}

void TColourPlanePicker::SetColour(const QColor& colour)
{
    const int hue = FModel == Hsl ? colour.hslHue() : colour.hsvHue();
    const int saturation = FModel == Hsl ? colour.hslSaturation() : colour.hsvSaturation();
    const int third = FModel == Hsl ? colour.lightness() : colour.value();
    // A grey has no hue: the plane keeps the one it had.
    if (hue >= 0)
        FValues[Hue] = hue;
    // Saturation and the third component are always taken, so a grey keeps the previous hue but
    // gets its own saturation and lightness or value.
    FValues[Saturation] = saturation;
    FValues[Lightness] = third;
    // The plane's picture depends on the bar's component and the bar's on the plane's two, so both
    // are redrawn for the new values.
    RebuildImages();
    update();
}

QColor TColourPlanePicker::Colour() const
{
    return ColourOf(FValues[Hue], FValues[Saturation], FValues[Lightness]);
}

QRect TColourPlanePicker::PlaneRect() const
{
    // The plane takes what the bar and the gap leave; for a widget 20 pixels wide that is 20 - 18
    // - 6 = -4, which max turns into 1 so the QImage is never empty.
    return QRect(0, 0, std::max(1, width() - BarWidth - Gap), std::max(1, height()));
}

QRect TColourPlanePicker::BarRect() const
{
    return QRect(width() - BarWidth, 0, BarWidth, std::max(1, height()));
}

std::array<int, 3> TColourPlanePicker::ComponentsAt(QPoint point, bool inBar) const
{
    // Starting from the current values keeps the components that are not under the point as they
    // are.
    std::array<int, 3> values = FValues;
    auto scaled = [](int position, int extent, int maximum) {
        if (extent <= 1)
            return 0;
        // Maps pixel 0..extent-1 linearly onto 0..maximum, rounding down; for a plane 241 wide, x
        // 120 on hue gives 120 * 359 / 240 = 179. The clamp covers points outside the area, such
        // as the gap under a hover.
        return std::clamp(position * maximum / (extent - 1), 0, maximum);
    };
    if (inBar)
    {
        const QRect bar = BarRect();
        // The scale is flipped so the top row gives the maximum and the bottom row gives 0.
        values[FBar] = Maximum(FBar) - scaled(point.y() - bar.top(), bar.height(), Maximum(FBar));
        return values;
    }
    const QRect plane = PlaneRect();
    values[FX] = scaled(point.x() - plane.left(), plane.width(), Maximum(FX));
    values[FY] = Maximum(FY) - scaled(point.y() - plane.top(), plane.height(), Maximum(FY));
    return values;
}

void TColourPlanePicker::RebuildImages()
{
    const QRect plane = PlaneRect();
    // Format_RGB32 stores one QRgb per pixel, which is what lets the loop below write whole scan
    // lines through a QRgb pointer.
    FPlane = QImage(plane.size(), QImage::Format_RGB32);
    for (int py = 0; py < plane.height(); ++py)
    {
        auto* row = reinterpret_cast<QRgb*>(FPlane.scanLine(py));
        for (int px = 0; px < plane.width(); ++px)
        {
            const std::array<int, 3> v = ComponentsAt(plane.topLeft() + QPoint(px, py), false);
            row[px] = ColourOf(v[Hue], v[Saturation], v[Lightness]).rgb();
        }
    }
    const QRect bar = BarRect();
    // The bar's colour varies only with y, so one column is enough; paintEvent stretches it over
    // the bar's rectangle.
    FBarImage = QImage(1, bar.height(), QImage::Format_RGB32);
    for (int py = 0; py < bar.height(); ++py)
    {
        const std::array<int, 3> v = ComponentsAt(bar.topLeft() + QPoint(0, py), true);
        FBarImage.setPixel(0, py, ColourOf(v[Hue], v[Saturation], v[Lightness]).rgb());
    }
}

void TColourPlanePicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RebuildImages();
}

void TColourPlanePicker::paintEvent(QPaintEvent*)
{
    // This repaints the plane when the size changed without resizeEvent having rebuilt it, so the
    // image always matches PlaneRect.
    if (FPlane.size() != PlaneRect().size())
        RebuildImages();
    QPainter painter(this);
    const QRect plane = PlaneRect();
    const QRect bar = BarRect();
    painter.drawImage(plane.topLeft(), FPlane);
    painter.drawImage(bar, FBarImage);

    // The chosen colour: a ring on the plane and a pointer on the bar.
    auto position = [](int value, int maximum, int extent) { return maximum > 0 ? value * (extent - 1) / maximum : 0; };
    // position is ComponentsAt's mapping turned round, value * (extent - 1) / maximum: hue 179 on
    // width 241 gives 119. Y is counted from the bottom row so the maximum sits on top.
    const QPoint spot(plane.left() + position(FValues[FX], Maximum(FX), plane.width()),
                      plane.top() + plane.height() - 1 - position(FValues[FY], Maximum(FY), plane.height()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2));
    // A black ring with a white one inside keeps the mark visible on both light and dark colours.
    painter.drawEllipse(spot, 5, 5);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawEllipse(spot, 4, 4);
    const int barY = bar.top() + bar.height() - 1 - position(FValues[FBar], Maximum(FBar), bar.height());
    painter.setPen(QPen(Qt::black, 2));
    // The pointer is four pixels high around barY and reaches one pixel left of the bar.
    painter.drawRect(QRect(bar.left() - 1, barY - 2, bar.width() + 1, 4));

    // Where the keys go: a frame round the picker.
    if (hasFocus())
    {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void TColourPlanePicker::Step(TComponent component, int delta)
{
    // At a range end the clamp gives back the same value, and the early return then skips the
    // rebuild and the signal.
    const int value = std::clamp(FValues[component] + delta, 0, Maximum(component));
    if (value == FValues[component])
        return;
    FValues[component] = value;
    RebuildImages();
    update();
    emit colourChanged(Colour());
}

void TColourPlanePicker::keyPressEvent(QKeyEvent* event)
{
    // A twentieth of the range a press, to get across quickly; Shift for the fine steps.
    const bool fine = event->modifiers() & Qt::ShiftModifier;
    // The coarse step is (359 + 1) / 20 = 18 for hue and 256 / 20 = 12 for the others.
    auto step = [fine](TComponent component) { return fine ? 1 : (Maximum(component) + 1) / 20; };
    switch (event->key())
    {
    case Qt::Key_Left:
        Step(FX, -step(FX));
        break;
    case Qt::Key_Right:
        Step(FX, step(FX));
        break;
    case Qt::Key_Up:
        // Up raises the Y component because the plane's top row is its maximum.
        Step(FY, step(FY));
        break;
    case Qt::Key_Down:
        Step(FY, -step(FY));
        break;
    case Qt::Key_PageUp:
        Step(FBar, step(FBar));
        break;
    case Qt::Key_PageDown:
        Step(FBar, -step(FBar));
        break;
    default:
        // Enter, Escape and Tab belong to the dialog.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TColourPlanePicker::PickAt(QPoint point)
{
    // The boundary lies halfway through the gap: with Gap 6, points from 3 pixels left of the bar
    // belong to the bar.
    const bool inBar = point.x() >= BarRect().left() - Gap / 2;
    FValues = ComponentsAt(point, inBar);
    if (inBar)
        RebuildImages();
    update();
    emit colourChanged(Colour());
}

void TColourPlanePicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // The drag remembers whether it started on the plane (1) or the bar (2), so crossing into the
    // other area keeps changing the same components.
    FDragging = at.x() >= BarRect().left() - Gap / 2 ? 2 : 1;
    PickAt(at);
}

void TColourPlanePicker::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (FDragging == 0)
    {
        // Mouse tracking delivers moves without a button too; these only show the values under the
        // pointer as a tooltip.
        QToolTip::showText(event->globalPosition().toPoint(), HintAt(at), this);
        return;
    }
    const QRect area = FDragging == 2 ? BarRect() : PlaneRect();
    // Clamping to the starting area makes a drag past an edge pick that edge's extreme value.
    const QPoint clamped(std::clamp(at.x(), area.left(), area.right()), std::clamp(at.y(), area.top(), area.bottom()));
    PickAt(clamped);
}

void TColourPlanePicker::mouseReleaseEvent(QMouseEvent*)
{
    // Releasing any button ends the drag.
    FDragging = 0;
}

QString TColourPlanePicker::HintAt(QPoint point) const
{
    const bool inBar = point.x() >= BarRect().left() - Gap / 2;
    const std::array<int, 3> v = ComponentsAt(point, inBar);
    const QColor colour = ColourOf(v[Hue], v[Saturation], v[Lightness]);
    // The third component is labelled L for the HSL model and V for HSV.
    const QString third = FModel == Hsl ? QStringLiteral("L") : QStringLiteral("V");
    return QStringLiteral("H: %1 S: %2 %3: %4\nHex: %5")
        .arg(v[Hue])
        .arg(v[Saturation])
        .arg(third)
        .arg(v[Lightness])
        .arg(colour.name(QColor::HexRgb).toUpper());
}
