// The program's own icon, for the desktop menu and the window: the turtle on a blue tile with a
// rainbow track, drawn at every size the desktop asks for instead of being scaled.
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace
{
QImage AppIcon(int size)
{
    QImage image = NewImage(size, size);
    QPainter p(&image);
    Prepare(p);
    // Drawn on a 100 x 100 grid.
    p.scale(size / 100.0, size / 100.0);

    QLinearGradient tile(0, 0, 0, 100);
    tile.setColorAt(0, Palette::LightBlue);
    tile.setColorAt(1, Palette::Blue);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(4, 4, 92, 92), 18, 18);
    p.fillPath(frame, tile);
    p.setPen(QPen(Palette::Blue.darker(140), 2.5));
    p.drawPath(frame);

    // Three sides of a square the turtle has just drawn.
    const QColor colours[] = {Palette::Red, Palette::Yellow, Palette::Green};
    const QPointF corners[] = {QPointF(22, 78), QPointF(22, 22), QPointF(78, 22), QPointF(78, 66)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(colours[i], 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(corners[i], corners[i + 1]);
    }
    DrawTurtle(p, 70, 72, 40, 180);
    return image;
}
}

std::vector<TArtworkItem> AppIconItems()
{
    std::vector<TArtworkItem> items;
    for (int size : {32, 48, 64, 128, 256})
        items.push_back({QStringLiteral("tolmo3d-%1").arg(size), [size] { return AppIcon(size); }});
    return items;
}
