#pragma once

#include "diagram/TextMeasure.h"

#include <QFont>
#include <QString>

// Measures texts with the platform's fonts, exactly as the watching widgets paint them.
class TQtTextMeasure : public ITextMeasure
{
public:
    // The face: empty for the default user-interface face, else a family such as "Tahoma"
    // (the platform picks its nearest match). A measure that does not grow leaves the growth to
    // a widget that scales its whole picture.
    explicit TQtTextMeasure(QString family = QString(), bool grows = true);

    int TextWidth(const std::string& cp1250, const TTextFont& font) const override;
    int TextHeight(const std::string& cp1250, const TTextFont& font) const override;

    // The font a text in this size and weight is painted with.
    QFont Font(const TTextFont& font) const;

    // How much every measured and painted text grows, in percent (projector mode); 100 normally.
    // The widgets that paint with this measure lay themselves out again when it changes.
    static void SetGrowth(int percent);
    static int Growth();

private:
    QString FFamily;
    bool FGrows;
};
