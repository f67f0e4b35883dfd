#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class TTextureCatalogue;

// Where a card's parts lie: the name centred above the picture.
struct TMaterialCardGeometry
{
    QRect Name;
    QRect Picture;
};
// The picture grows with the card's width (projector mode makes the cards wider).
TMaterialCardGeometry MaterialCardGeometry(const QRect& card, int lineHeight);

// The "Materiały" panel: one card per picture of the catalogue, its name above a 64 x 64
// thumbnail, with a search box. A double click on a card, or Enter or Space on the current one,
// asks for the material to be inserted; Down or Enter in the search box goes to the first card
// it left.
class TfrmTextureManager : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ThumbnailSize = 64;
    static constexpr int CardWidth = 110;
    // The width of a card now: wider while projector mode grows the texts.
    static int CardWidthNow();

    explicit TfrmTextureManager(const TTextureCatalogue& catalogue, QWidget* parent = nullptr);

    // The catalogue name (upper case) of the current card, or "" when there is none.
    QString CurrentName() const;
    // Makes the card of this name current, whatever its case; another name changes nothing.
    void SelectMaterial(const QString& name);

    // The picture shown on a card: the "~" thumbnail beside the picture when it can be read,
    // otherwise the picture scaled to 64 x 64 in memory (the program's folder may be read-only),
    // and a grey placeholder for a picture that cannot be read.
    static QImage MakeThumbnail(const QString& picturePath, const QString& thumbnailPath);

signals:
    void materialChosen(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseCurrent();
    void Fill(const TTextureCatalogue& catalogue);
    void ApplySearch(const QString& text);

    QLineEdit* edSearch = nullptr;
    QListWidget* FCards = nullptr;
};
