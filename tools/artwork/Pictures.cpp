// The larger pictures: splash, welcome background with its highlights, dialog pictures and
// the small images of the trees.
#include "Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QtMath>

namespace
{
QFont ArtFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// ---- Splash -------------------------------------------------------------------------------

QImage Splash()
{
    // The cream fill is painted over at once by the vertical gradient, light blue at the top row
    // fading to cream at the bottom row.
    QImage image = NewImage(467, 275, Palette::Cream);
    QPainter p(&image);
    Prepare(p);
    QLinearGradient sky(0, 0, 0, 275);
    sky.setColorAt(0, QColor(205, 232, 255));
    sky.setColorAt(1, Palette::Cream);
    p.fillRect(image.rect(), sky);

    // The turtle's coloured track: a square spiral in rainbow colours on the right.
    const QColor colours[] = {Palette::Red, Palette::Orange, Palette::Yellow.darker(110),
                              Palette::Green, Palette::Blue, Palette::Purple};
    QPointF at(372, 168);
    double heading = 0;
    double step = 6;
    // Each pass draws one segment, then turns 90 degrees clockwise and grows by 6 px; heading 0
    // points up because x uses sin and y uses minus cos. From (372, 168) the first segment goes 6
    // px up, the second 12 px right, and the seventeenth, at heading 1440 (up again), is 102 px
    // long; colours cycle by i % 6.
    for (int i = 0; i < 17; ++i) {
        const double a = qDegreesToRadians(heading);
        const QPointF next = at + QPointF(step * std::sin(a), -step * std::cos(a));
        p.setPen(QPen(colours[i % 6], 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(at, next);
        at = next;
        heading += 90;
        step += 6;
    }
    // The turtle stands at the end of its track, facing the way it went.
    const double a = qDegreesToRadians(heading - 90);
    // The loop leaves heading one turn ahead, so heading - 90 is the last segment's direction. The
    // centre sits 26 px further along it; at size 50 the tail tip is 25 px behind the centre, so
    // it ends 1 px short of the track's end.
    DrawTurtle(p, at.x() + 26 * std::sin(a), at.y() - 26 * std::cos(a), 50, heading - 90);

    // Title: "3D" in the accent colour.
    p.setFont(ArtFont(38, true));
    const QString first = QStringLiteral("Tolmo ");
    const QString accent = QStringLiteral("3D ");
    const QString last = QStringLiteral("LOGO");
    // Each part starts where the previous part's measured advance ends, so the three colours share
    // one baseline and the trailing spaces make the only gaps.
    const QFontMetrics metrics(p.font());
    int x = 24;
    const int baseline = 62;
    p.setPen(Palette::DarkGreen);
    p.drawText(x, baseline, first);
    x += metrics.horizontalAdvance(first);
    p.setPen(Palette::Orange.darker(115));
    p.drawText(x, baseline, accent);
    x += metrics.horizontalAdvance(accent);
    p.setPen(Palette::Blue.darker(115));
    p.drawText(x, baseline, last);

    p.setFont(ArtFont(15, false));
    p.setPen(Palette::Ink);
    p.drawText(QRect(26, 76, 290, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Programuj razem z żółwiem Tolmo!"));

    // A few strokes below, like a pupil's first drawing.
    p.setPen(QPen(Palette::Red, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{QPointF(30, 230), QPointF(70, 170), QPointF(110, 230), QPointF(30, 230)});
    p.setPen(QPen(Palette::Green, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRect(QRectF(130, 180, 50, 50));
    p.setPen(QPen(Palette::Blue, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF star;
    // Six points step 144 degrees from -90 (straight up) on a 28 px circle around (228, 205); the
    // sixth is 720 degrees past the first and lands on it, so one polyline closes the five-pointed
    // star.
    for (int i = 0; i < 6; ++i) {
        const double a = qDegreesToRadians(-90.0 + 144.0 * i);
        star << QPointF(228 + 28 * std::cos(a), 205 + 28 * std::sin(a));
    }
    p.drawPolyline(star);

    p.setPen(QPen(Palette::PaperEdge, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, 465, 273));
    return image;
}

// ---- Welcome screen -----------------------------------------------------------------------

// The three option areas and their highlight rectangles; the highlights are painted by the
// welcome screen at these top-left corners, so the crops below must start exactly there.
struct TOptionArea
{
    QRectF Panel;
    // The part of the hot background that is cut out as this option's highlight picture; its size
    // here sets that picture's size.
    QRect Highlight;
};
const TOptionArea NewFileArea{QRectF(16, 44, 298, 168), QRect(3, 23, 322, 192)};
const TOptionArea OpenFileArea{QRectF(16, 228, 298, 172), QRect(0, 215, 325, 200)};
const TOptionArea ExamplesArea{QRectF(316, 40, 430, 378), QRect(308, 28, 446, 391)};

void OptionPanel(QPainter& p, QRectF r, bool hot)
{
    if (hot) {
        // A soft glow around the hot panel.
        for (int i = 6; i >= 1; --i) {
            // Each pass widens the panel by i px with a matching larger radius in the same faint
            // colour; a pixel 1 px outside the panel lies under all six layers and one 6 px out
            // under only one, so the glow fades outward.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 170, 40, 14));
            p.drawRoundedRect(r.adjusted(-i, -i, i, i), 14 + i, 14 + i);
        }
    }
    p.setPen(QPen(hot ? QColor(245, 150, 30) : QColor(225, 205, 130), hot ? 2.5 : 1.5));
    p.setBrush(hot ? QColor(255, 236, 170) : QColor(255, 255, 232));
    p.drawRoundedRect(r, 14, 14);
}

// A blank page with a red track ending at a small turtle facing down (180 degrees), the way the
// track's last segment runs; the plus badge grows from 15 to 17 px radius when hot.
void NewFileArt(QPainter& p, bool hot)
{
    OptionPanel(p, NewFileArea.Panel, hot);
    DrawPage(p, QRectF(46, 72, 78, 104));
    p.setPen(QPen(Palette::Red, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{QPointF(60, 160), QPointF(60, 120), QPointF(90, 120), QPointF(90, 150)});
    DrawTurtle(p, 90, 158, 22, 180);
    DrawPlusBadge(p, QPointF(124, 172), hot ? 17 : 15);
}

void OpenFileArt(QPainter& p, bool hot)
{
    OptionPanel(p, OpenFileArea.Panel, hot);
    // The page and its three lines at y 290, 302 and 314 come before the open folder, whose front
    // flap then covers the page's lower part.
    DrawPage(p, QRectF(52, 256, 62, 80));
    p.setPen(QPen(Palette::Ink, 3, Qt::SolidLine, Qt::RoundCap));
    for (int y : {290, 302, 314})
        p.drawLine(QPointF(62, y), QPointF(98, y));
    DrawFolder(p, QRectF(34, 282, 102, 86), true);
}

void ExamplesArt(QPainter& p, bool hot)
{
    OptionPanel(p, ExamplesArea.Panel, hot);
    DrawTurtle(p, 331, 69, 22, 90);
    // The example list covers the rest; its frame sits a little inside the panel.
    p.setPen(QPen(hot ? QColor(245, 150, 30) : QColor(225, 205, 130), 1));
    p.setBrush(Qt::white);
    // Half-pixel coordinates centre the 1 px border on whole pixel rows and columns, so
    // antialiasing keeps it one sharp pixel wide.
    p.drawRect(QRectF(321.5, 111.5, 410, 304));
}

// Draws the 761 by 421 background with at most one hot panel: hotArea 1, 2 or 3 picks the
// new-file, open-file or examples panel, and 0 or any other value leaves all three plain.
QImage WelcomeBackground(int hotArea)
{
    QImage image = NewImage(761, 421, Palette::Cream);
    QPainter p(&image);
    Prepare(p);
    p.setFont(ArtFont(14, true));
    p.setPen(Palette::DarkGreen);
    p.drawText(QRect(20, 4, 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Witaj! Co dziś zrobimy?"));
    NewFileArt(p, hotArea == 1);
    OpenFileArt(p, hotArea == 2);
    ExamplesArt(p, hotArea == 3);
    return image;
}

QImage Highlight(int hotArea, QRect rect)
{
    // The whole background is redrawn with the chosen panel hot and then cut down to rect, so the
    // crop lines up pixel for pixel with the plain background when painted at rect's top-left
    // corner.
    return WelcomeBackground(hotArea).copy(rect);
}

// ---- Dialog pictures ----------------------------------------------------------------------

QImage RoundSign(QColor colour, const std::function<void(QPainter&)>& glyph)
{
    // A 42 px disc inset 3 px in the 48 px image, with a darker rim and a translucent white
    // ellipse near its top as a shine; glyph runs last so it lies over both.
    QImage image = NewImage(48, 48);
    QPainter p(&image);
    Prepare(p);
    p.setPen(QPen(colour.darker(130), 2));
    p.setBrush(colour);
    p.drawEllipse(QRectF(3, 3, 42, 42));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QRectF(10, 6, 24, 14));
    glyph(p);
    return image;
}

QImage InfoSign()
{
    return RoundSign(Palette::Blue, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(24, 13.5), 3.5, 3.5);
        p.drawRoundedRect(QRectF(20.5, 20, 7, 18), 2, 2);
    });
}

QImage ErrorSign()
{
    return RoundSign(Palette::Red, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 16), QPointF(32, 32));
        p.drawLine(QPointF(32, 16), QPointF(16, 32));
    });
}

QImage SuccessSign()
{
    return RoundSign(Palette::Green, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{QPointF(13, 25), QPointF(21, 33), QPointF(35, 16)});
    });
}

// ---- Tree images --------------------------------------------------------------------------

QImage Small(const std::function<void(QPainter&)>& paint)
{
    QImage image = NewImage(16, 16);
    QPainter p(&image);
    Prepare(p);
    paint(p);
    return image;
}
}

// Pairs each picture's name with the function that draws it; nothing is drawn until a function is
// called. The three highlight entries render the background with hot area 1, 2 or 3 and crop it at
// that same area's rectangle, so each number and rectangle must belong to one option.
std::vector<TArtworkItem> PictureItems()
{
    return {
        {"splash", Splash},
        {"welcome", [] { return WelcomeBackground(0); }},
        {"welcome-new", [] { return Highlight(1, NewFileArea.Highlight); }},
        {"welcome-open", [] { return Highlight(2, OpenFileArea.Highlight); }},
        {"welcome-examples", [] { return Highlight(3, ExamplesArea.Highlight); }},
        {"message-info", InfoSign},
        {"message-error", ErrorSign},
        {"message-success", SuccessSign},
        {"tree-project", [] { return Small([](QPainter& p) { DrawProjectBadge(p, QRectF(1, 1, 14, 14)); }); }},
        {"tree-file", [] {
             return Small([](QPainter& p) {
                 DrawPage(p, QRectF(2.5, 1, 11, 14));
                 p.setPen(QPen(Palette::Red, 1.5, Qt::SolidLine, Qt::RoundCap));
                 p.drawPolyline(QPolygonF{QPointF(5, 12), QPointF(7, 7), QPointF(10, 10)});
             });
         }},
        // A program kept outside its project's folder: the page with an arrow pointing away.
        {"tree-file-outside", [] {
             return Small([](QPainter& p) {
                 DrawPage(p, QRectF(1.5, 2, 10, 13));
                 p.setPen(QPen(Palette::Red, 1.5, Qt::SolidLine, Qt::RoundCap));
                 p.drawPolyline(QPolygonF{QPointF(4, 13), QPointF(6, 9), QPointF(8.5, 11)});
                 p.setPen(Qt::NoPen);
                 p.setBrush(Qt::white);
                 // A white disc at the top-right corner clears the page under the arrow so the
                 // blue arrow stays readable at 16 px; the arrow runs from (9.5, 6.5) to (14, 2),
                 // where the polyline's corner forms its head.
                 p.drawEllipse(QRectF(7.5, 0, 8.5, 8.5));
                 p.setPen(QPen(Palette::Blue, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                 p.drawLine(QPointF(9.5, 6.5), QPointF(14, 2));
                 p.drawPolyline(QPolygonF{QPointF(10.5, 2), QPointF(14, 2), QPointF(14, 5.5)});
             });
         }},
        {"tree-folder", [] { return Small([](QPainter& p) { DrawFolder(p, QRectF(1, 2, 14, 12), false); }); }},
    };
}
