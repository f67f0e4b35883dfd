#include "ide/watch/QtTextMeasure.h"

#include "ide/text/QtText.h"

#include <QApplication>
#include <QFontMetrics>

TQtTextMeasure::TQtTextMeasure(QString family)
    : FFamily(std::move(family))
{
}

QFont TQtTextMeasure::Font(const TTextFont& font) const
{
    QFont result = FFamily.isEmpty() ? QApplication::font() : QFont(FFamily);
    result.setPointSize(font.Points);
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

