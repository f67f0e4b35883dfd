#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>
#include <vector>

// One picture the generator writes: its file name (without ".png") and how it is drawn.
struct TArtworkItem
{
    QString Name;
    std::function<QImage()> Draw;
};

// The palette every picture shares, so the icons look like one family.
namespace Palette
{
inline const QColor Ink{45, 52, 64};
inline const QColor Green{46, 160, 67};
inline const QColor DarkGreen{24, 110, 44};
inline const QColor Red{218, 54, 51};
inline const QColor Orange{245, 150, 30};
inline const QColor Yellow{255, 205, 60};
inline const QColor Blue{40, 120, 220};
inline const QColor LightBlue{120, 185, 245};
inline const QColor Purple{130, 80, 200};
inline const QColor Paper{255, 255, 255};
inline const QColor PaperEdge{150, 160, 175};
inline const QColor Cream{255, 255, 204};
}

// A transparent (or filled) ARGB picture and an anti-aliased painter on it.
QImage NewImage(int width, int height, QColor fill = Qt::transparent);
void Prepare(QPainter& p);

// The friendly turtle seen from above, centred at (cx, cy), heading up when angle is 0.
void DrawTurtle(QPainter& p, double cx, double cy, double size, double angleDegrees);

// Small shared shapes used by icons and pictures.
void DrawPage(QPainter& p, QRectF r);
void DrawFolder(QPainter& p, QRectF r, bool open);
void DrawFloppy(QPainter& p, QRectF r);
void DrawPlusBadge(QPainter& p, QPointF centre, double radius);
void DrawProjectBadge(QPainter& p, QRectF r);

std::vector<TArtworkItem> IconItems();
std::vector<TArtworkItem> PictureItems();
// The program's icon for the desktop, as tolmo3d-SIZE.
std::vector<TArtworkItem> AppIconItems();
