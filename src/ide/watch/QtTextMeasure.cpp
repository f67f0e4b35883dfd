/*
 * Turns a diagram font (points and weight) into a platform font and measures texts with it. One
 * growth percent, shared by the whole process and set through SetGrowth, enlarges the point size
 * of every measure built to grow.
 */
#include "ide/watch/QtTextMeasure.h"

#include "editing/ProjectorScale.h"
#include "ide/text/QtText.h"

#include <QApplication>
#include <QFontMetrics>

namespace {

int TextGrowth = 100;

} // namespace

TQtTextMeasure::TQtTextMeasure(QString family, bool grows)
    : FFamily(std::move(family)), FGrows(grows)
{
}

QFont TQtTextMeasure::Font(const TTextFont& font) const
{
    QFont result = FFamily.isEmpty() ? QApplication::font() : QFont(FFamily);
    // At 100 percent, or for a measure that leaves growth to its widget, the integer size is used
    // as it is; otherwise TProjectorScale computes a fractional one.
    if (TextGrowth == 100 || !FGrows)
        result.setPointSize(font.Points);
    else
        result.setPointSizeF(TProjectorScale::FontPoints(font.Points, TextGrowth));
    result.setBold(font.Bold);
    return result;
}

int TQtTextMeasure::TextWidth(const std::string& cp1250, const TTextFont& font) const
{
    return QFontMetrics(Font(font)).horizontalAdvance(FromCp1250(cp1250));
}

int TQtTextMeasure::TextHeight(const std::string&, const TTextFont& font) const
{
    return QFontMetrics(Font(font)).height();
}

void TQtTextMeasure::SetGrowth(int percent)
{
    TextGrowth = percent;
}

int TQtTextMeasure::Growth()
{
    return TextGrowth;
}
