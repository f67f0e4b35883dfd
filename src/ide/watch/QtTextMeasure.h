#pragma once

#include "diagram/TextMeasure.h"

#include <QFont>
#include <QString>

// Measures texts with the platform's fonts, exactly as the watching widgets paint them.
class TQtTextMeasure : public ITextMeasure
{
public:
    // The face: empty for the default user-interface face, else a family such as "Tahoma"
    // (the platform picks its nearest match).
    explicit TQtTextMeasure(QString family = QString());

    int TextWidth(const std::string& cp1250, const TTextFont& font) const override;
    int TextHeight(const std::string& cp1250, const TTextFont& font) const override;

    // The font a text in this size and weight is painted with.
    QFont Font(const TTextFont& font) const;

private:
    QString FFamily;
};
