/*
 * Converts between QColor and 0xRRGGBB integers, and derives the contrast scheme from the active
 * window background and text colours.
 */
#include "ide/colours/DesktopContrast.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

TContrastScheme DesktopContrastScheme()
{
    const QPalette palette = QGuiApplication::palette();
    return ContrastSchemeFor(ToRgb(palette.color(QPalette::Active, QPalette::Window)),
                             ToRgb(palette.color(QPalette::Active, QPalette::WindowText)));
}

QColor ToQColor(uint32_t rgb)
{
    // The alpha byte is forced to opaque.
    return QColor::fromRgb(QRgb(rgb | 0xFF000000u));
}

uint32_t ToRgb(const QColor& colour)
{
    // The alpha byte is masked off, leaving 0xRRGGBB.
    return colour.rgb() & 0xFFFFFFu;
}
