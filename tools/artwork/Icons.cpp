// The tool-bar icons, 24 x 24, flat and bold enough to read at that size.
#include "Artwork.h"

#include <QFont>
#include <QPainterPath>
#include <QtMath>

namespace
{
// Logical size of every icon; AddIcon multiplies it by the scale to size the image and scales the
// painter to match, so each paint lambda draws on a 0 to 24 grid.
constexpr int IconSize = 24;

// Each icon is drawn twice: at its size and, as NAME@2x, twice as large for high-density
// screens, where Qt picks it by that name.
void AddIcon(std::vector<TArtworkItem>& items, const QString& name, std::function<void(QPainter&)> paint)
{
    for (int scale : {1, 2}) {
        // The lambda copies paint and scale because it runs later, when the generator draws the
        // item, after this call and its loop variable are gone.
        items.push_back({scale == 1 ? name : name + QStringLiteral("@2x"), [paint, scale] {
                             QImage image = NewImage(IconSize * scale, IconSize * scale);
                             QPainter p(&image);
                             Prepare(p);
                             // At scale 2 the same drawing fills the 48-pixel image and every pen
                             // doubles, so a 1.5 stroke becomes 3 pixels.
                             p.scale(scale, scale);
                             paint(p);
                             return image;
                         }});
    }
}

// Round caps and joins keep line ends and polyline corners from looking square and jagged at 24
// pixels.
QPen Stroke(QColor colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Builds a right-pointing triangle from the top-left corner, the middle of the right edge and the
// bottom-left corner, outlined in a darker shade of its fill; for run's rectangle (6, 3.5, 14, 17)
// the tip lands at (20, 12).
void PlayTriangle(QPainter& p, QRectF r, QColor colour)
{
    QPolygonF tri;
    tri << r.topLeft() << QPointF(r.right(), r.center().y()) << r.bottomLeft();
    p.setPen(Stroke(colour.darker(130), 1.5));
    p.setBrush(colour);
    p.drawPolygon(tri);
}

// The screen spans y 3.5 to 17.5, the neck 18 to 20 and the foot 20.5 to 22, each drawn below the
// last.
void Monitor(QPainter& p)
{
    p.setPen(Stroke(Palette::Ink, 1.5));
    p.setBrush(QColor(235, 245, 255));
    p.drawRoundedRect(QRectF(2.5, 3.5, 19, 14), 2, 2);
    p.setBrush(Palette::Ink);
    p.drawRect(QRectF(9, 18, 6, 2));
    p.drawRect(QRectF(6, 20.5, 12, 1.5));
}

void Arrow(QPainter& p, QPointF from, QPointF to, QColor colour)
{
    p.setPen(Stroke(colour, 2));
    p.drawLine(from, to);
    const QLineF line(to, from);
    // QLineF::angle counts degrees counterclockwise with y pointing up, so the head points negate
    // the sine to return to Qt's y-down coordinates. The line runs from the tip back to the tail,
    // so both points lie 5 units back along the shaft, 0.45 radians to either side; for the x
    // axis, with its tip at (21, 16), they fall near (16.5, 13.8) and (16.5, 18.2).
    const double a = qDegreesToRadians(line.angle());
    QPolygonF head;
    head << to << to + QPointF(5 * std::cos(a + 0.45), -5 * std::sin(a + 0.45))
         << to + QPointF(5 * std::cos(a - 0.45), -5 * std::sin(a - 0.45));
    p.setBrush(colour);
    p.setPen(Stroke(colour, 1));
    p.drawPolygon(head);
}

// Draws three faces of a cube seen from a corner, all meeting at (12, 12): the top face lightened
// by 140, the left face in the given colour, the right face darkened by 120.
void Cube(QPainter& p, QColor colour)
{
    const QPointF top(12, 3), left(3.5, 7.5), right(20.5, 7.5), centre(12, 12);
    const QPointF bottom(12, 21.5), bl(3.5, 17), br(20.5, 17);
    p.setPen(Stroke(colour.darker(160), 1.5));
    p.setBrush(colour.lighter(140));
    p.drawPolygon(QPolygonF{top, right, centre, left});
    p.setBrush(colour);
    p.drawPolygon(QPolygonF{left, centre, bottom, bl});
    p.setBrush(colour.darker(120));
    p.drawPolygon(QPolygonF{centre, right, br, bottom});
}
}

// Twenty-three icons, each added at two scales, give 46 items in the order written below; the name
// passed to AddIcon becomes the file name.
std::vector<TArtworkItem> IconItems()
{
    std::vector<TArtworkItem> items;
    AddIcon(items, "run", [](QPainter& p) {
        PlayTriangle(p, QRectF(6, 3.5, 14, 17), Palette::Green);
    });
    AddIcon(items, "step", [](QPainter& p) {
        PlayTriangle(p, QRectF(3.5, 5, 11, 14), Palette::Blue);
        p.setPen(Stroke(QColor(20, 70, 150), 1.5));
        p.setBrush(Palette::Blue);
        // A bar to the right of the shorter triangle, ending at x 20.5.
        p.drawRoundedRect(QRectF(16.5, 5, 4, 14), 1, 1);
    });
    AddIcon(items, "pause", [](QPainter& p) {
        p.setPen(Stroke(Palette::Orange.darker(130), 1.5));
        p.setBrush(Palette::Orange);
        p.drawRoundedRect(QRectF(5, 4, 5, 16), 1.5, 1.5);
        p.drawRoundedRect(QRectF(14, 4, 5, 16), 1.5, 1.5);
    });
    AddIcon(items, "stop", [](QPainter& p) {
        p.setPen(Stroke(Palette::Red.darker(130), 1.5));
        p.setBrush(Palette::Red);
        p.drawRoundedRect(QRectF(4.5, 4.5, 15, 15), 2.5, 2.5);
    });
    AddIcon(items, "check", [](QPainter& p) {
        p.setPen(Stroke(Palette::DarkGreen, 1.5));
        p.setBrush(QColor(220, 245, 222));
        p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
        p.setPen(Stroke(Palette::Green, 3));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{QPointF(7, 12.5), QPointF(10.5, 16), QPointF(17, 8)});
    });
    AddIcon(items, "breakpoint", [](QPainter& p) {
        p.setPen(Stroke(Palette::Red.darker(140), 1.5));
        p.setBrush(Palette::Red);
        p.drawEllipse(QRectF(5, 5, 14, 14));
        p.setPen(Qt::NoPen);
        // A translucent white spot (alpha 110) on the upper left of the red dot serves as a
        // highlight.
        p.setBrush(QColor(255, 255, 255, 110));
        p.drawEllipse(QRectF(8, 7.5, 5, 4));
    });
    AddIcon(items, "visualisation", [](QPainter& p) {
        QPainterPath eye;
        eye.moveTo(2, 12);
        // Two quadratic curves, with control points above and below, meet at (2, 12) and (22, 12)
        // to make the eye's outline.
        eye.quadTo(12, 1, 22, 12);
        eye.quadTo(12, 23, 2, 12);
        p.setPen(Stroke(Palette::Ink, 1.5));
        p.setBrush(Qt::white);
        p.drawPath(eye);
        p.setBrush(Palette::Blue);
        p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::Ink);
        p.drawEllipse(QPointF(12, 12), 2, 2);
    });
    AddIcon(items, "view2d", [](QPainter& p) {
        p.setPen(Stroke(QColor(20, 70, 150), 1.5));
        p.setBrush(QColor(215, 232, 252));
        p.drawRect(QRectF(3.5, 3.5, 17, 17));
        p.setPen(Stroke(Palette::LightBlue, 1));
        // Lines at 9 and 15 split the square, which runs from 3.5 to 20.5, into a three-by-three
        // grid.
        for (double v : {9.0, 15.0}) {
            p.drawLine(QPointF(v, 4.5), QPointF(v, 19.5));
            p.drawLine(QPointF(4.5, v), QPointF(19.5, v));
        }
        p.setPen(Stroke(Palette::Red, 2));
        p.drawPolyline(QPolygonF{QPointF(6, 17), QPointF(10, 8), QPointF(14, 14), QPointF(18, 6)});
    });
    AddIcon(items, "view3d", [](QPainter& p) { Cube(p, Palette::Blue); });
    AddIcon(items, "stereo", [](QPainter& p) {
        p.setPen(Stroke(Palette::Ink, 1.5));
        p.setBrush(QColor(230, 60, 60, 200));
        p.drawRoundedRect(QRectF(2, 8, 8.5, 7), 2, 2);
        p.setBrush(QColor(40, 200, 220, 200));
        p.drawRoundedRect(QRectF(13.5, 8, 8.5, 7), 2, 2);
        p.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree, so 0 to 180 * 16 is the upper half of the
        // ellipse, forming the bridge between the two lenses.
        p.drawArc(QRectF(9.5, 8.5, 5, 4), 0, 180 * 16);
    });
    AddIcon(items, "axes", [](QPainter& p) {
        const QPointF origin(8, 16);
        Arrow(p, origin, QPointF(21, 16), Palette::Red);
        Arrow(p, origin, QPointF(8, 3), Palette::Green);
        Arrow(p, origin, QPointF(2.5, 21.5), Palette::Blue);
    });
    AddIcon(items, "resetview", [](QPainter& p) {
        p.setPen(Stroke(Palette::Blue, 2.5));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 100 degrees and runs counterclockwise through 290, ending at 30 and
        // leaving a gap at the upper right; its start lies near (10.6, 4.1), where the triangle
        // below sits and points right, into the gap.
        p.drawArc(QRectF(4, 4, 16, 16), 100 * 16, 290 * 16);
        p.setPen(Stroke(Palette::Blue, 1));
        p.setBrush(Palette::Blue);
        p.drawPolygon(QPolygonF{QPointF(9, 1.5), QPointF(14, 4.5), QPointF(9, 8)});
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::Green);
        p.drawEllipse(QPointF(12, 12), 3, 3);
    });
    AddIcon(items, "workplace-graphic", [](QPainter& p) {
        Monitor(p);
        p.setPen(Stroke(Palette::Red, 1.5));
        p.drawPolyline(QPolygonF{QPointF(5, 14.5), QPointF(9, 7), QPointF(13, 13), QPointF(18, 6)});
    });
    AddIcon(items, "workplace-text", [](QPainter& p) {
        DrawPage(p, QRectF(4.5, 2.5, 15, 19));
        p.setPen(Stroke(Palette::Ink, 1.2));
        for (double y : {9.0, 12.0, 15.0, 18.0})
            p.drawLine(QPointF(7.5, y), QPointF(y == 18.0 ? 12.5 : 16.5, y));
    });
    AddIcon(items, "workplace-structure", [](QPainter& p) {
        p.setPen(Stroke(Palette::Ink, 1.2));
        // The connector lines come first so that the three boxes painted afterwards cover their
        // ends.
        p.drawLine(QPointF(12, 8), QPointF(12, 12));
        p.drawLine(QPointF(5.5, 12), QPointF(18.5, 12));
        p.drawLine(QPointF(5.5, 12), QPointF(5.5, 15));
        p.drawLine(QPointF(18.5, 12), QPointF(18.5, 15));
        p.setPen(Stroke(QColor(20, 70, 150), 1.2));
        p.setBrush(Palette::LightBlue);
        p.drawRoundedRect(QRectF(7.5, 2.5, 9, 6), 1.5, 1.5);
        p.setBrush(Palette::Yellow);
        p.drawRoundedRect(QRectF(1.5, 15, 8, 6), 1.5, 1.5);
        p.setBrush(QColor(150, 220, 120));
        p.drawRoundedRect(QRectF(14.5, 15, 8, 6), 1.5, 1.5);
    });
    AddIcon(items, "publish", [](QPainter& p) {
        p.setPen(Stroke(QColor(20, 70, 150), 1.5));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(8, 2.5, 8, 19));
        p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
        p.drawArc(QRectF(4, 5, 16, 4), 0, 180 * 16);
        p.setPen(Stroke(Palette::Green, 1));
        p.setBrush(Palette::Green);
        // Seven points outline an arrow pointing up, with its tip at (18, 12), wings at y 17.5,
        // and a shaft from x 16 to 20 reaching down to y 23.
        p.drawPolygon(QPolygonF{QPointF(18, 12), QPointF(23.5, 17.5), QPointF(20, 17.5),
                                QPointF(20, 23), QPointF(16, 23), QPointF(16, 17.5),
                                QPointF(12.5, 17.5)});
    });
    AddIcon(items, "file-new", [](QPainter& p) {
        DrawPage(p, QRectF(3.5, 2.5, 14, 18));
        // The badge is centred at (17.5, 17.5), over the page's lower-right corner at (17.5,
        // 20.5).
        DrawPlusBadge(p, QPointF(17.5, 17.5), 5.5);
    });
    AddIcon(items, "file-open", [](QPainter& p) { DrawFolder(p, QRectF(2, 4, 19, 16), true); });
    AddIcon(items, "file-save", [](QPainter& p) { DrawFloppy(p, QRectF(3, 3, 18, 18)); });
    AddIcon(items, "project-new", [](QPainter& p) {
        DrawProjectBadge(p, QRectF(2.5, 2.5, 16, 16));
        DrawPlusBadge(p, QPointF(17.5, 17.5), 5.5);
    });
    AddIcon(items, "project-open", [](QPainter& p) {
        DrawFolder(p, QRectF(2, 4, 19, 16), true);
        // A small project badge covers the folder's lower-right corner, the same placement used
        // for project-save.
        DrawProjectBadge(p, QRectF(13, 13, 10, 10));
    });
    AddIcon(items, "project-save", [](QPainter& p) {
        DrawFloppy(p, QRectF(2, 2, 17, 17));
        DrawProjectBadge(p, QRectF(13, 13, 10, 10));
    });
    AddIcon(items, "close", [](QPainter& p) {
        p.setPen(Stroke(Palette::Red, 3.5));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    });
    return items;
}
