/*
 * Provides the shared drawing pieces for the artwork: a blank-image helper, a painter setup and
 * shape routines (turtle, page, folder, floppy disk, plus badge, project badge) that each draw
 * into a caller's painter inside a given rectangle or around a given point. Page, folder, floppy
 * and project pens take their width from the rectangle with a 1 px floor, so one routine serves 16
 * px tree images and large pictures alike. Only DrawTurtle saves and restores the painter; the
 * others leave their last pen and brush set. Without Prepare on the painter first, these shapes
 * get jagged edges.
 */
#include "Artwork.h"

#include <QPainterPath>
#include <QtMath>

QImage NewImage(int width, int height, QColor fill)
{
    // Premultiplied ARGB keeps an alpha channel, so a transparent fill stays transparent under
    // later drawing.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void Prepare(QPainter& p)
{
    // Without antialiasing, curves and diagonal strokes get stair-stepped edges;
    // SmoothPixmapTransform matters only when an image is drawn scaled or rotated.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void DrawTurtle(QPainter& p, double cx, double cy, double size, double angleDegrees)
{
    // Draws in a 100-unit frame centred on the turtle with the head toward -y: angle 0 faces up,
    // 90 faces right, and size 50 halves everything, so the 64 by 80 unit shell becomes 32 by 40
    // px and pens shrink too; save and restore hand back the caller's transform, pen and brush.
    p.save();
    p.translate(cx, cy);
    p.rotate(angleDegrees);
    p.scale(size / 100.0, size / 100.0);
    const QColor skin(120, 200, 90);
    const QColor skinEdge(60, 130, 50);
    p.setPen(QPen(skinEdge, 3));
    p.setBrush(skin);
    // Legs and tail first, so the shell covers their roots.
    for (int side : {-1, 1}) {
        p.drawEllipse(QPointF(side * 30, -24), 13, 10);
        p.drawEllipse(QPointF(side * 30, 26), 13, 10);
    }
    QPainterPath tail;
    tail.moveTo(-6, 36);
    tail.lineTo(0, 50);
    tail.lineTo(6, 36);
    p.drawPath(tail);
    // Head with two friendly eyes.
    p.drawEllipse(QPointF(0, -44), 14, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(-6, -49), 5, 5);
    p.drawEllipse(QPointF(6, -49), 5, 5);
    p.setBrush(Palette::Ink);
    p.drawEllipse(QPointF(-6, -50), 2.5, 2.5);
    p.drawEllipse(QPointF(6, -50), 2.5, 2.5);
    // Shell with its plates.
    p.setPen(QPen(QColor(90, 60, 20), 3));
    p.setBrush(QColor(170, 120, 50));
    p.drawEllipse(QPointF(0, 0), 32, 40);
    p.setPen(QPen(QColor(110, 75, 25), 2.5));
    p.setBrush(QColor(205, 155, 70));
    QPolygonF hex;
    for (int i = 0; i < 6; ++i) {
        // Angles of 30 + 60i degrees put corners at the top and bottom of the 13-unit hexagon in
        // the shell's middle.
        const double a = qDegreesToRadians(60.0 * i + 30.0);
        hex << QPointF(13 * std::cos(a), 13 * std::sin(a));
    }
    p.drawPolygon(hex);
    for (const QPointF plate : {QPointF(0, -26), QPointF(0, 26), QPointF(-20, -12),
                                QPointF(20, -12), QPointF(-20, 12), QPointF(20, 12)}) {
        p.drawEllipse(plate, 8, 8);
    }
    p.restore();
}

void DrawPage(QPainter& p, QRectF r)
{
    // The fold is 32% of the width: a 78 px page cuts a 24.96 px corner with a 4.875 px pen, while
    // an 11 px page gets the 1 px floor. The corner path stays open, so its fill closes implicitly
    // but its stroke covers only the two inner edges.
    const double fold = r.width() * 0.32;
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    const double pen = std::max(1.0, r.width() / 16.0);
    p.setPen(QPen(Palette::PaperEdge, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Palette::Paper);
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(225, 230, 238));
    p.drawPath(corner);
}

void DrawFolder(QPainter& p, QRectF r, bool open)
{
    const double pen = std::max(1.0, r.width() / 20.0);
    p.setPen(QPen(QColor(190, 130, 20), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(240, 180, 40));
    QPainterPath back;
    // The tab is 18% of the height and spans 10% to 48% of the width; the open front starts at 38%
    // of the height, overhangs the right edge by 4% of the width and narrows to 90% at the bottom,
    // while the closed front is a rectangle from 32% down.
    const double tab = r.height() * 0.18;
    back.moveTo(r.left(), r.top() + tab);
    back.lineTo(r.left() + r.width() * 0.1, r.top());
    back.lineTo(r.left() + r.width() * 0.4, r.top());
    back.lineTo(r.left() + r.width() * 0.48, r.top() + tab);
    back.lineTo(r.right(), r.top() + tab);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(Palette::Yellow);
    QPainterPath front;
    if (open) {
        front.moveTo(r.left() + r.width() * 0.16, r.top() + r.height() * 0.38);
        front.lineTo(r.right() + r.width() * 0.04, r.top() + r.height() * 0.38);
        front.lineTo(r.right() - r.width() * 0.1, r.bottom());
        front.lineTo(r.left(), r.bottom());
    } else {
        front.moveTo(r.left(), r.top() + r.height() * 0.32);
        front.lineTo(r.right(), r.top() + r.height() * 0.32);
        front.lineTo(r.right(), r.bottom());
        front.lineTo(r.left(), r.bottom());
    }
    front.closeSubpath();
    p.drawPath(front);
}

void DrawFloppy(QPainter& p, QRectF r)
{
    const double pen = std::max(1.0, r.width() / 18.0);
    p.setPen(QPen(QColor(20, 70, 150), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Palette::Blue);
    p.drawRoundedRect(r, r.width() * 0.1, r.width() * 0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.52, r.width() * 0.6,
                      r.height() * 0.4));
    p.setBrush(QColor(210, 225, 245));
    p.drawRect(QRectF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.06,
                      r.width() * 0.5, r.height() * 0.3));
    p.setBrush(QColor(20, 70, 150));
    p.drawRect(QRectF(r.left() + r.width() * 0.56, r.top() + r.height() * 0.1, r.width() * 0.12,
                      r.height() * 0.22));
}

void DrawPlusBadge(QPainter& p, QPointF centre, double radius)
{
    // Rim and arm sizes scale with radius: radius 15 gives a 3.75 px white rim and arms reaching
    // 7.5 px each way, 6 px thick.
    p.setPen(QPen(Qt::white, radius * 0.25));
    p.setBrush(Palette::Green);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(Qt::white, radius * 0.4, Qt::SolidLine, Qt::RoundCap));
    const double arm = radius * 0.5;
    p.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
    p.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() + arm));
}

void DrawProjectBadge(QPainter& p, QRectF r)
{
    // A project is a stack of program pages: two offset cards in the project colour.
    const double pen = std::max(1.0, r.width() / 14.0);
    p.setPen(QPen(QColor(80, 40, 140), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(190, 160, 240));
    // Both cards are (w - dx) by (h - dx), the back one shifted right by dx and the front one down
    // by dx, so together they span r; at width 14, dx is 3.08 and the pen is 1 px.
    const double dx = r.width() * 0.22;
    p.drawRoundedRect(QRectF(r.left() + dx, r.top(), r.width() - dx, r.height() - dx), 1.5, 1.5);
    p.setBrush(Palette::Purple);
    p.drawRoundedRect(QRectF(r.left(), r.top() + dx, r.width() - dx, r.height() - dx), 1.5, 1.5);
}
