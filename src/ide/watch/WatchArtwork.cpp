/*
 * Paints the pictures of the diagram and the command view with QPainter onto transparent ARGB
 * images: the tile sheets at the places TilePlace gives, the marker, two node backgrounds and a
 * loop sign. Each getter paints its images once, into function-local statics, and returns
 * references that stay valid for the rest of the program.
 */
#include "ide/watch/WatchArtwork.h"

#include "diagram/DiagramGraph.h"
#include "diagram/DiagramScene.h"
#include "watch/CommandTree.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

const QColor BoxFill = QColor::fromRgba(DiagramBoxFill);
const QColor Shadow(0, 0, 0, 60);

// Highlighted shapes get a blue border, the others a brownish one; DrawShape also widens the
// highlighted pen from 1.5 to 2.
QColor Border(bool highlighted)
{
    return highlighted ? QColor(0, 150, 230) : QColor(128, 120, 40);
}

QRectF ToRectF(const TDiagramRect& r)
{
    return QRectF(r.Left, r.Top, r.Width(), r.Height());
}

// An octagon filling rect with its corners cut by cut pixels.
QPolygonF Octagon(const QRectF& r, double cut)
{
    // Eight points clockwise from the top edge; for a 100 x 40 rect at 0,0 with cut 12 they are
    // (12,0), (88,0), (100,12), (100,28), (88,40), (12,40), (0,28) and (0,12).
    return QPolygonF({{r.left() + cut, r.top()}, {r.right() - cut, r.top()}, {r.right(), r.top() + cut},
                      {r.right(), r.bottom() - cut}, {r.right() - cut, r.bottom()}, {r.left() + cut, r.bottom()},
                      {r.left(), r.bottom() - cut}, {r.left(), r.top() + cut}});
}

// Draws a shape with its shadow 3 pixels right and down, filled with the box colour.
void DrawShape(QPainter& p, const QPainterPath& shape, bool highlighted)
{
    // The shadow goes first, without a pen, so the box painted over it leaves only the 3-pixel
    // offset strip showing.
    p.setPen(Qt::NoPen);
    p.setBrush(Shadow);
    p.drawPath(shape.translated(3, 3));
    p.setBrush(BoxFill);
    p.setPen(QPen(Border(highlighted), highlighted ? 2.0 : 1.5));
    p.drawPath(shape);
}

// A circular arrow, the sign of a repetition.
void DrawLoopSign(QPainter& p, const QPointF& centre, double radius, const QColor& colour)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap));
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Qt angles count sixteenths of a degree: the arc starts at 60 degrees and sweeps 280
    // counter-clockwise, ending at 340 and leaving an 80-degree gap on the right.
    p.drawArc(circle, 60 * 16, 280 * 16);
    // The head at the arc's start, pointing along it.
    const QPointF tip(centre.x() + radius * 0.5, centre.y() - radius * 0.87);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({tip + QPointF(3.5, -3.0), tip + QPointF(-1.5, -4.0), tip + QPointF(0.5, 3.0)}));
}

QImage PaintSheet(bool highlighted)
{
    QImage sheet(TileSheetWidth, TileSheetHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);

    // Each shape leaves the last 3 pixels of its tile to the shadow.
    const QRectF plain = ToRectF(TilePlace(tbPlain).Outer).adjusted(1, 1, -4, -4);
    QPainterPath square;
    square.addRoundedRect(plain, 4, 4);
    DrawShape(p, square, highlighted);

    const QRectF decision = ToRectF(TilePlace(tbDecision).Outer).adjusted(1, 1, -4, -4);
    QPainterPath octagon;
    octagon.addPolygon(Octagon(decision, 12));
    octagon.closeSubpath();
    DrawShape(p, octagon, highlighted);

    // The repeat tile's body starts 8 pixels down: the badge stands above the box.
    const QRectF repeat = ToRectF(TilePlace(tbRepeat).Outer).adjusted(1, 9, -4, -4);
    QPainterPath body;
    body.addPolygon(Octagon(repeat, 12));
    body.closeSubpath();
    DrawShape(p, body, highlighted);
    // The badge centre lies 9 pixels in from the body's right edge and 2 below its top. Its
    // 9-pixel circle therefore touches the right edge and rises 7 pixels above the body, into the
    // free strip at the tile's top.
    const QPointF badge(repeat.right() - 9, repeat.top() + 2);
    p.setPen(QPen(Border(highlighted), 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(badge, 9, 9);
    DrawLoopSign(p, badge, 5, QColor(0, 0, 255));
    return sheet;
}

QImage PaintMarker()
{
    QImage marker(MarkerWidth, MarkerHeight, QImage::Format_ARGB32_Premultiplied);
    marker.fill(Qt::transparent);
    QPainter p(&marker);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF triangle({{4, 6}, {29, 18}, {4, 30}});
    p.setPen(Qt::NoPen);
    p.setBrush(Shadow);
    p.drawPolygon(triangle.translated(2, 2));
    QLinearGradient fill(0, 6, 0, 30);
    fill.setColorAt(0, QColor(150, 255, 255));
    fill.setColorAt(1, QColor(0, 190, 220));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0, 110, 140), 1.2));
    p.drawPolygon(triangle);
    return marker;
}

QImage PaintNode(int picture)
{
    // One pixel smaller than the node size each way. The outline is drawn at a 0.5 offset with
    // width and height reduced by 1, which centres the 1-pixel pen on whole pixels.
    QImage node(CommandNodeWidth - 1, CommandNodeHeight - 1, QImage::Format_ARGB32_Premultiplied);
    node.fill(Qt::transparent);
    QPainter p(&node);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, node.height());
    // Picture 1 gets the blue-tinted look; any other value gets the grey one.
    if (picture == 1)
    {
        fill.setColorAt(0, QColor(235, 245, 255));
        fill.setColorAt(1, QColor(190, 215, 245));
        p.setPen(QPen(QColor(90, 130, 190), 1.0));
    }
    else
    {
        fill.setColorAt(0, QColor(250, 250, 250));
        fill.setColorAt(1, QColor(215, 215, 215));
        p.setPen(QPen(QColor(140, 140, 140), 1.0));
    }
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, node.width() - 1, node.height() - 1), 4, 4);
    return node;
}

QImage PaintRepeatSign()
{
    QImage sign(16, 16, QImage::Format_ARGB32_Premultiplied);
    sign.fill(Qt::transparent);
    QPainter p(&sign);
    p.setRenderHint(QPainter::Antialiasing);
    DrawLoopSign(p, QPointF(8, 8.5), 5, QColor(0, 0, 255));
    return sign;
}

} // namespace

namespace WatchArtwork {

const QImage& TileSheet(bool highlighted)
{
    // Both sheets are painted on the first call, whichever one is asked for.
    static const QImage normal = PaintSheet(false);
    static const QImage marked = PaintSheet(true);
    return highlighted ? marked : normal;
}

const QImage& Marker()
{
    static const QImage marker = PaintMarker();
    return marker;
}

const QImage& NodeBackground(int picture)
{
    static const QImage plain = PaintNode(0);
    static const QImage withObject = PaintNode(1);
    return picture == 1 ? withObject : plain;
}

const QImage& RepeatColumnSign()
{
    static const QImage sign = PaintRepeatSign();
    return sign;
}

} // namespace WatchArtwork
