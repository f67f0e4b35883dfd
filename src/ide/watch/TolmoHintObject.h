#pragma once

#include "ide/watch/QtTextMeasure.h"
#include "watch/ValueHint.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <string>

// The value hint of the program editor: a small yellow tooltip window whose face is the picture
// the hint composed for the variable, parameter or list literal under the mouse.
class TTolmoHintObject : public QWidget
{
    Q_OBJECT

public:
    TTolmoHintObject();

    // Prepares the picture for a program object; false when it has nothing to show.
    bool BuildHint(const TTolmoProgram* program, const TTolmoCallStack* callStack, const TTolmoObjectProgram* object);
    // The program was rebuilt or a run starts: the next hint reads its values afresh.
    void Forget() { FHint.Forget(); }
    // Shows the window with its top-left at the screen point.
    void ShowAt(const QPoint& screenPos);

    const TValueHint& Hint() const { return FHint; }
    // The composed face as painted.
    const QImage& HintBitmap() const { return FBitmap; }
    // The hint's line as one text (label, name, "=" and value, as the pieces read).
    QString HintText() const;
    // How often the face was painted (moving within one variable paints nothing).
    int PaintCount = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintBitmap();

    TQtTextMeasure FMeasure{QStringLiteral("Tahoma")};
    TValueHint FHint{FMeasure};
    QImage FBitmap;
    std::array<std::string, 4> PaintedTexts() const;

    // The texts the bitmap shows now.
    std::array<std::string, 4> FPaintedTexts;
    // The text growth the picture was made with; a new one makes the picture again.
    int FPaintedGrowth = 100;
};
