/*
 * Builds the materials panel: a search box above a list of cards, one per catalogue entry. Each
 * card item carries the caption to paint, the catalogue name under NameRole and a thumbnail under
 * ThumbnailRole. A delegate paints every card from those roles, placing the name and picture with
 * MaterialCardGeometry, and gives all cards the same size from CardWidthNow, so the list can use
 * uniform item sizes. Searching only hides cards, so row numbers keep matching the catalogue order
 * for SelectMaterial and the keyboard moves. One event filter serves both the list and the search
 * box.
 */
#include "ide/main/TextureManager.h"

#include "ide/watch/QtTextMeasure.h"

#include "graphics/TextureCatalogue.h"
#include "ide/text/QtText.h"
#include "materials/MaterialCards.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// NameRole holds the catalogue name that materialChosen reports and the search matches, while
// DisplayRole holds the caption painted on the card.
constexpr int NameRole = Qt::UserRole;
constexpr int ThumbnailRole = Qt::UserRole + 1;
constexpr int CardMargin = 4;
// Both sizeHint and MaterialCardGeometry reserve exactly this many lines for the name; anything
// longer is clipped.
constexpr int NameLines = 2;
const QColor SelectedCard(221, 240, 255);

// Names break between words; a word too long for the card breaks anywhere rather than spill over.
int NameWrapping(const QString& name, const QFontMetrics& metrics, int width)
{
    // SkipEmptyParts keeps double spaces from making empty words; one word wider than the name
    // area switches the whole name to breaking anywhere.
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (metrics.horizontalAdvance(word) > width)
            return Qt::TextWrapAnywhere;
    return Qt::TextWordWrap;
}

// The cards paint themselves: white, the selected one light blue with a bold name.
class TMaterialCardDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // Height is two name lines, the picture and three margins (above the name, between name
        // and picture, below the picture). At growth 100 with a 15-pixel line: 30 + 64 + 12 = 106.
        // Only the width of the rectangle matters here.
        const int line = QFontMetrics(option.font).lineSpacing();
        const QRect card(0, 0, TfrmTextureManager::CardWidthNow(), 0);
        return QSize(card.width(), NameLines * line + MaterialCardGeometry(card, line).Picture.height() + 3 * CardMargin);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        // Two saves: the inner restore drops the clip so the picture is not cut to the name area;
        // the outer one hands the view back its own font and pen.
        painter->save();
        painter->fillRect(option.rect, selected ? SelectedCard : QColor(Qt::white));
        QFont font = option.font;
        font.setBold(selected);
        painter->setFont(font);
        painter->setPen(Qt::black);
        const QFontMetrics metrics(font);
        const TMaterialCardGeometry geometry = MaterialCardGeometry(option.rect, metrics.lineSpacing());
        const QString name = index.data(Qt::DisplayRole).toString();
        painter->save();
        painter->setClipRect(geometry.Name);
        // AlignBottom keeps a one-line name right above the picture instead of floating at the top
        // of the two-line area.
        painter->drawText(geometry.Name, Qt::AlignHCenter | Qt::AlignBottom | NameWrapping(name, metrics, geometry.Name.width()),
                          name);
        painter->restore();
        painter->drawImage(geometry.Picture, index.data(ThumbnailRole).value<QImage>());
        painter->restore();
    }
};

// Same size as a real thumbnail, so a missing picture does not change the card layout; the cross
// runs 8 pixels in from each corner.
QImage Placeholder()
{
    QImage image(TfrmTextureManager::ThumbnailSize, TfrmTextureManager::ThumbnailSize, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 200));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(150, 150, 150), 3));
    painter.drawLine(8, 8, 56, 56);
    painter.drawLine(56, 8, 8, 56);
    return image;
}

QImage ReadImage(const QString& path)
{
    QImageReader reader(path);
    // A thumbnail is a bitmap whatever its name ends with.
    reader.setDecideFormatFromContent(true);
    // A failed read gives a null image, which MakeThumbnail tests before falling back.
    return reader.read();
}

} // namespace

int TfrmTextureManager::CardWidthNow()
{
    // Growth() is taken as a percentage: at 150 a card is 110 * 150 / 100 = 165 pixels wide,
    // truncated by integer division.
    return CardWidth * TQtTextMeasure::Growth() / 100;
}

TMaterialCardGeometry MaterialCardGeometry(const QRect& card, int lineHeight)
{
    // The picture grows in proportion to the card but never below 64: a 165-wide card gets 64 *
    // 165 / 110 = 96, and any card narrower than 110 still gets 64.
    const int size = TfrmTextureManager::ThumbnailSize * std::max(card.width(), TfrmTextureManager::CardWidth)
        / TfrmTextureManager::CardWidth;
    TMaterialCardGeometry geometry;
    geometry.Name = QRect(card.left() + CardMargin, card.top() + CardMargin, card.width() - 2 * CardMargin,
                          NameLines * lineHeight);
    // QRect::bottom() is the last row inside, hence the + 1 before the margin; the picture is
    // centred across the card.
    geometry.Picture = QRect(card.left() + (card.width() - size) / 2, geometry.Name.bottom() + 1 + CardMargin, size, size);
    return geometry;
}

TfrmTextureManager::TfrmTextureManager(const TTextureCatalogue& catalogue, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* searchRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Szukaj"), this);
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setClearButtonEnabled(true);
    label->setBuddy(edSearch);
    searchRow->addWidget(label);
    searchRow->addWidget(edSearch);
    layout->addLayout(searchRow);

    FCards = new QListWidget(this);
    FCards->setObjectName(QStringLiteral("cards"));
    FCards->setItemDelegate(new TMaterialCardDelegate(FCards));
    // Safe to declare uniform because every card's sizeHint ignores the index and is the same.
    FCards->setUniformItemSizes(true);
    FCards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FCards->setSelectionMode(QAbstractItemView::SingleSelection);
    // Keeps the list at least one card wide; it is set again on every font change.
    FCards->setMinimumWidth(CardWidthNow() + 4);
    FCards->setStyleSheet(QStringLiteral("QListWidget { background: white; }"));
    layout->addWidget(FCards);

    // Filled before textChanged is connected, so the search does not run on the initial items.
    Fill(catalogue);
    connect(edSearch, &QLineEdit::textChanged, this, &TfrmTextureManager::ApplySearch);
    connect(FCards, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit materialChosen(item->data(NameRole).toString()); });
    FCards->installEventFilter(this);
    edSearch->installEventFilter(this);
}

void TfrmTextureManager::ChooseCurrent()
{
    // A card hidden by the search can still be current, so it is not chosen.
    if (const QListWidgetItem* item = FCards->currentItem(); item && !item->isHidden())
        emit materialChosen(item->data(NameRole).toString());
}

bool TfrmTextureManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FCards && event->type() == QEvent::FontChange)
    {
        // Bigger print (projector mode): wider cards with bigger pictures, laid out again.
        FCards->setMinimumWidth(CardWidthNow() + 4);
        // Runs once the event loop comes back, after the font change has been handled; FCards as
        // context drops the call if the list is gone. The new layout asks sizeHint again, which
        // reads CardWidthNow.
        QTimer::singleShot(0, FCards, [cards = FCards] { cards->doItemsLayout(); });
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Consumed, so the list does not also act on the key.
    if (watched == FCards && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter))
    {
        ChooseCurrent();
        return true;
    }
    if (watched == edSearch && (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter))
    {
        // From the search to the cards it found.
        for (int i = 0; i < FCards->count(); ++i)
        {
            // The first visible card in catalogue order; when none is visible, only the focus
            // moves.
            if (!FCards->item(i)->isHidden())
            {
                FCards->setCurrentItem(FCards->item(i));
                FCards->scrollToItem(FCards->item(i));
                break;
            }
        }
        FCards->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmTextureManager::Fill(const TTextureCatalogue& catalogue)
{
    for (const TCatalogueEntry& entry : catalogue.Entries())
    {
        // Catalogue names are CP1250 and paths UTF-8, hence the two conversions.
        auto* item = new QListWidgetItem(FromCp1250(CardCaption(entry.Name)), FCards);
        item->setData(NameRole, FromCp1250(entry.Name));
        item->setData(ThumbnailRole, MakeThumbnail(FromUtf8(entry.Path), FromUtf8(entry.ThumbnailPath)));
        item->setToolTip(FromCp1250(entry.Name));
    }
}

QImage TfrmTextureManager::MakeThumbnail(const QString& picturePath, const QString& thumbnailPath)
{
    const QImage stored = ReadImage(thumbnailPath);
    // A stored thumbnail is used as it is when already 64 x 64, otherwise stretched to 64 x 64
    // ignoring its aspect.
    if (!stored.isNull())
        return stored.size() == QSize(ThumbnailSize, ThumbnailSize)
            ? stored
            : stored.scaled(ThumbnailSize, ThumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage picture = ReadImage(picturePath);
    if (picture.isNull())
        return Placeholder();
    // The full picture is converted to RGB32 before scaling.
    return picture.convertToFormat(QImage::Format_RGB32)
        .scaled(ThumbnailSize, ThumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString TfrmTextureManager::CurrentName() const
{
    // Unlike ChooseCurrent, a current card hidden by the search still gives its name.
    const QListWidgetItem* item = FCards->currentItem();
    return item ? item->data(NameRole).toString() : QString();
}

void TfrmTextureManager::SelectMaterial(const QString& name)
{
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(FCards->count()));
    for (int i = 0; i < FCards->count(); ++i)
        names.push_back(ToCp1250(FCards->item(i)->data(NameRole).toString()));
    // Works because rows and the names vector share one order; a negative row means no card has
    // the name.
    const int row = FindMaterialCard(names, ToCp1250(name));
    if (row < 0)
        return;
    QListWidgetItem* item = FCards->item(row);
    // A card hidden by the search shows again when the editor asks for it.
    if (item->isHidden())
        edSearch->clear();
    FCards->setCurrentItem(item);
    FCards->scrollToItem(item);
}

void TfrmTextureManager::ApplySearch(const QString& text)
{
    // The search text is converted once, not for every card.
    const std::string search = ToCp1250(text);
    for (int i = 0; i < FCards->count(); ++i)
    {
        QListWidgetItem* item = FCards->item(i);
        item->setHidden(!MatchesMaterialSearch(ToCp1250(item->data(NameRole).toString()), search));
    }
}
