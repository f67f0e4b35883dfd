/*
 * Shows the value hint as a frameless tooltip window that paints a cached image of the picture the
 * hint composes. BuildHint lets the hint compose. It repaints the image only when the image is
 * empty, when the texts of the first four pieces differ from those last painted, or when the text
 * growth has changed since the last paint. paintEvent only copies the image.
 */
#include "ide/watch/TolmoHintObject.h"

#include "ide/text/QtText.h"

#include <QPainter>

TTolmoHintObject::TTolmoHintObject()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TTolmoHintObject"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool TTolmoHintObject::BuildHint(const TTolmoProgram* program, const TTolmoCallStack* callStack,
                                 const TTolmoObjectProgram* object)
{
    // A new growth changes every measured width, so the hint's remembered state and the image are
    // both dropped before composing.
    if (FPaintedGrowth != TQtTextMeasure::Growth())
    {
        FHint.Forget();
        FBitmap = QImage();
    }
    const bool shown = FHint.BuildHint(program, callStack, object);
    // The same picture as last time is not painted again.
    if (shown && (FBitmap.isNull() || PaintedTexts() != FPaintedTexts))
        PaintBitmap();
    return shown;
}

void TTolmoHintObject::PaintBitmap()
{
    const THintPicture& picture = FHint.Picture();
    // At least one pixel wide, so a picture of zero width still gives a usable image.
    FBitmap = QImage(std::max(picture.Width, 1), picture.Height, QImage::Format_ARGB32_Premultiplied);
    FBitmap.fill(QColor::fromRgba(THintPicture::Background));
    QPainter p(&FBitmap);
    for (const THintPiece& piece : picture.Pieces)
    {
        p.setFont(FMeasure.Font({TValueHint::Font.Points, piece.Bold}));
        p.setPen(QColor::fromRgba(piece.Colour));
        // The rectangle reaches 50 pixels past the piece's measured width, so a piece that paints
        // slightly wider than measured is not clipped.
        p.drawText(QRect(piece.Left, THintPicture::TextTop, piece.Width + 50, picture.Height),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FromCp1250(piece.Text));
    }
    p.end();
    FPaintedTexts = PaintedTexts();
    FPaintedGrowth = TQtTextMeasure::Growth();
    ++PaintCount;
    update();
}

void TTolmoHintObject::ShowAt(const QPoint& screenPos)
{
    setGeometry(screenPos.x(), screenPos.y(), FHint.HintWidth(), FHint.HintHeight());
    if (!isVisible())
        show();
    update();
}

QString TTolmoHintObject::HintText() const
{
    QStringList pieces;
    for (const THintPiece& piece : FHint.Picture().Pieces)
        if (!piece.Text.empty())
            pieces << FromCp1250(piece.Text).trimmed();
    return pieces.join(QLatin1Char(' '));
}

void TTolmoHintObject::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, FBitmap);
}

std::array<std::string, 4> TTolmoHintObject::PaintedTexts() const
{
    std::array<std::string, 4> texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = FHint.Picture().Pieces[i].Text;
    return texts;
}
