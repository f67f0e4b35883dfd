/*
 * Draws the welcome panel as one background picture designed at 761 x 421, with highlight pictures
 * and captions painted over it, all enlarged by scale_ percent through the painter. Hit tests work
 * in design coordinates: pointer positions are brought back with Unscaled and compared to fixed
 * rectangles, while child widgets are placed with Scaled. Two focus-only tiles lie over the option
 * areas for the keyboard; the pointer passes through them, and the screen itself tracks hover_ and
 * emits choice on a left press. The example tree keeps each entry's path in a hidden second
 * column, and an event filter turns a release on the current item, or Enter, into a choice.
 */
#include "ide/main/WelcomeScreen.h"

#include "ide/main/Artwork.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace
{
// The size of the background drawing at 100 %, in design pixels.
constexpr int ScreenWidth = 761;
constexpr int ScreenHeight = 421;
// The example list keeps this gap to the bottom edge when the screen grows.
const QRect ExamplesRect(322, 112, 409, 303);
// 421 - 415 = 6 design pixels kept below the list.
constexpr int ExamplesBottomGap = ScreenHeight - (112 + 303);
constexpr int RepaintDelayMs = 600;
// Column 1 holds the path that ChooseExample emits; it is hidden, not removed.
constexpr int PathColumn = 1;

struct TCaption
{
    int X, Y;
    const char* Text;
    bool Heading; // Tahoma 10 bold; otherwise 9 regular
};

// The welcome texts and where each line starts (its top-left corner).
const TCaption Captions[] = {
    {160, 90, "Otwórz nowy plik", true},
    {160, 140, "Użyj tej opcji, jeśli", false},
    {160, 155, "chcesz rozpocząć pracę", false},
    {160, 170, "nad nowym programem", false},
    {150, 270, "Otwórz wcześniej", true},
    {150, 288, "zapisany plik", true},
    {150, 330, "Użyj tej opcji, jeśli chcesz", false},
    {150, 345, "otworzyć plik z wcześniej", false},
    {150, 360, "zapisanym programem", false},
    {350, 61, "Otwórz przykładowy program", true},
};

struct THighlight
{
    // Hover: the state or tile whose focus shows the picture; At: its top-left corner in design
    // coordinates.
    int Hover;
    QPoint At;
    const char* Picture;
};
const THighlight Highlights[] = {
    {TWelcomeScreen::hvNewFile, {3, 23}, "welcome-new"},
    {TWelcomeScreen::hvOpenFile, {0, 215}, "welcome-open"},
    {TWelcomeScreen::hvExamples, {308, 28}, "welcome-examples"},
};

// The focus frame of a tile: the colour of the welcome screen's hot texts, thick enough to be seen.
const QColor FocusFrameColour(0, 128, 255);
constexpr int FocusFramePixels = 3;

// A tile of the welcome screen for the keyboard: the picture below is the screen's, the tile only
// takes the focus, frames itself while it has it, and is chosen by Enter or Space. The mouse
// passes through it to the screen, which keeps its own hover and click rules.
class TWelcomeTile : public QAbstractButton
{
public:
    // TabFocus only, and the pointer never reaches the tile, so it gains focus only from the
    // keyboard.
    TWelcomeTile(const QString& name, QWidget* parent) : QAbstractButton(parent)
    {
        setText(name);
        setAccessibleName(name);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Without focus it draws nothing; its highlight picture is drawn by the screen.
        if (!hasFocus())
            return;
        QPainter p(this);
        // 162 is the option area's design height (51 to 212 inclusive), so the frame keeps 3
        // pixels at 100 % and grows with the tile: at 200 % the tile is 324 high and the pen 6.
        const int pen = std::max(FocusFramePixels, FocusFramePixels * height() / 162);
        p.setPen(QPen(FocusFrameColour, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // Inset by half the pen so the whole stroke stays inside; the right and bottom take the
        // larger half for odd widths, e.g. pen 3 insets 1 and 2.
        p.drawRect(rect().adjusted(pen / 2, pen / 2, -(pen + 1) / 2, -(pen + 1) / 2));
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Space falls through to QAbstractButton, which clicks on release.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            click();
        else
            QAbstractButton::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QAbstractButton::focusInEvent(event);
        // The screen's paintEvent draws a focused tile's highlight, so it must repaint when the
        // focus comes or goes.
        parentWidget()->update(); // the tile's highlight picture, as under the pointer
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QAbstractButton::focusOutEvent(event);
        parentWidget()->update();
    }
};

void AddEntries(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<TExampleEntry>& entries)
{
    for (const TExampleEntry& entry : entries) {
        const QStringList columns{QString::fromStdU16String(entry.Name),
                                  QString::fromStdString(entry.Path)};
        // Top-level entries go into the tree, nested ones under their parent item; recursion
        // follows Children to any depth.
        auto* item = parent ? new QTreeWidgetItem(parent, columns) : new QTreeWidgetItem(tree, columns);
        item->setIcon(0, QIcon(TolmoArtwork::Picture(entry.IsFolder() ? QStringLiteral("tree-folder")
                                                                       : QStringLiteral("tree-file"))));
        AddEntries(item, tree, entry.Children);
    }
}
}

TWelcomeScreen::TWelcomeScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WelcomeScreen"));
    resize(ScreenWidth, ScreenHeight);
    setMinimumSize(ScreenWidth, ScreenHeight);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 255, 204));
    setPalette(colours);

    // Before the list: Tab reaches the tiles first, in the order they stand.
    const char* const tileNames[] = {"Otwórz nowy plik", "Otwórz wcześniej zapisany plik"};
    for (int i = 0; i < 2; ++i)
    {
        auto* tile = new TWelcomeTile(QString::fromUtf8(tileNames[i]), this);
        tile->setObjectName(i == 0 ? QStringLiteral("btnNowyPlik") : QStringLiteral("btnOtworzPlik"));
        // i is captured by value: tile 0 reports a new file, tile 1 opening a file.
        connect(tile, &QAbstractButton::clicked, this, [this, i] { emit choice(i == 0 ? chNewFile : chOpenFile, QString()); });
        tiles_[i] = tile;
    }
    tlExamples = new QTreeWidget(this);
    tlExamples->setObjectName(QStringLiteral("tlExamples"));
    tlExamples->setColumnCount(2);
    tlExamples->setHeaderHidden(true);
    tlExamples->setColumnHidden(PathColumn, true);
    tlExamples->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tlExamples->setMouseTracking(true);
    tlExamples->setStyleSheet(QStringLiteral(
        "QTreeWidget::item:hover { color: rgb(0, 128, 255); }"));
    // Called once the list exists; before that PlaceChildren returns at once.
    PlaceChildren();
    tlExamples->installEventFilter(this);
    // Mouse events reach the viewport, not the tree itself, so both need the filter.
    tlExamples->viewport()->installEventFilter(this);

    // A leave may come while the pointer crosses into the list; repainting a little later
    // shows the state the pointer finally settled in.
    repaintTimer_ = new QTimer(this);
    // Single-shot, so every leave restarts the wait and only the last one repaints.
    repaintTimer_->setSingleShot(true);
    repaintTimer_->setInterval(RepaintDelayMs);
    connect(repaintTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

QWidget* TWelcomeScreen::Tile(int hover) const
{
    return hover == hvNewFile ? tiles_[0] : hover == hvOpenFile ? tiles_[1] : nullptr;
}

void TWelcomeScreen::SetScale(int percent)
{
    // Values below 100 are raised to 100; an unchanged scale does nothing and emits nothing.
    percent = std::max(percent, 100);
    if (percent == scale_)
        return;
    scale_ = percent;
    // At 200 % the screen becomes at least 1522 x 842.
    const QSize least = Scaled(QRect(0, 0, ScreenWidth, ScreenHeight)).size();
    setMinimumSize(least);
    resize(least);
    PlaceChildren();
    update();
    emit scaleChanged(percent);
}

QPoint TWelcomeScreen::Unscaled(QPoint point) const
{
    // At 200 % a point at (100, 100) is (50, 50) in the drawing.
    return point * 100 / scale_;
}

QRect TWelcomeScreen::Scaled(const QRect& rect) const
{
    return QRect(rect.topLeft() * scale_ / 100, rect.size() * scale_ / 100);
}

void TWelcomeScreen::PlaceChildren()
{
    // resize in the constructor comes before tlExamples is made, so there is nothing to place yet.
    if (!tlExamples)
        return;
    tiles_[0]->setGeometry(Scaled(OptionRect(hvNewFile)));
    tiles_[1]->setGeometry(Scaled(OptionRect(hvOpenFile)));
    QRect list = ExamplesRect;
    const int unscaledHeight = height() * 100 / scale_;
    // At the design height 421 the bottom is 421 - 6 - 1 = 414, the last row of ExamplesRect; a
    // taller screen lengthens the list, but it never drops below 40 rows.
    list.setBottom(std::max(list.top() + 40, unscaledHeight - ExamplesBottomGap - 1));
    tlExamples->setGeometry(Scaled(list));
}

void TWelcomeScreen::FillExamples(const std::string& folder)
{
    SetExamples(ScanExamples(folder));
}

void TWelcomeScreen::SetExamples(const std::vector<TExampleEntry>& entries)
{
    tlExamples->clear();
    AddEntries(nullptr, tlExamples, entries);
    tlExamples->expandAll();
}

int TWelcomeScreen::HoverStateAt(QPoint p, int height)
{
    const int x = p.x(), y = p.y();
    // Inclusive bounds, matching OptionRect, whose corner points lie inside the rectangle.
    if (x >= 26 && x <= 306 && y >= 51 && y <= 212)
        return hvNewFile;
    if (x >= 26 && x <= 306 && y >= 235 && y <= 396)
        return hvOpenFile;
    // The examples area is open-ended at the bottom: it ends 5 design pixels above the given
    // height.
    if (x > 320 && x < 740 && y > 50 && y < height - 5)
        return hvExamples;
    return hvNone;
}

QRect TWelcomeScreen::OptionRect(int hover)
{
    switch (hover) {
    case hvNewFile: return QRect(QPoint(26, 51), QPoint(306, 212));
    case hvOpenFile: return QRect(QPoint(26, 235), QPoint(306, 396));
    default: return QRect();
    }
}

void TWelcomeScreen::SetHover(int hover)
{
    // No repaint when the state is unchanged.
    if (hover == hover_)
        return;
    hover_ = hover;
    update();
}

void TWelcomeScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The drawing is made for 100 %; bigger, the painter grows it, texts as fonts, not as pixels.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(scale_ / 100.0, scale_ / 100.0);
    p.drawPixmap(0, 0, TolmoArtwork::Picture(QStringLiteral("welcome")));
    for (const THighlight& h : Highlights) {
        const QWidget* tile = Tile(h.Hover);
        // A tile's picture shows under the pointer or while the tile has focus, so keyboard and
        // mouse look the same.
        if (h.Hover == hover_ || (tile && tile->hasFocus()))
            p.drawPixmap(h.At, TolmoArtwork::Picture(QLatin1String(h.Picture)));
    }
    QFont heading(QStringLiteral("Tahoma"), 10, QFont::Bold);
    QFont body(QStringLiteral("Tahoma"), 9);
    p.setPen(Qt::black);
    for (const TCaption& c : Captions) {
        p.setFont(c.Heading ? heading : body);
        p.drawText(QRect(c.X, c.Y, width() - c.X, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   QString::fromUtf8(c.Text));
    }
}

void TWelcomeScreen::mouseMoveEvent(QMouseEvent* event)
{
    // The height goes in design units too, so the examples area follows the lengthened list.
    SetHover(HoverStateAt(Unscaled(event->position().toPoint()), height() * 100 / scale_));
    QWidget::mouseMoveEvent(event);
}

void TWelcomeScreen::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = Unscaled(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        // The tiles let the pointer through, so option clicks are detected here against the design
        // rectangles.
        if (OptionRect(hvNewFile).contains(at))
            emit choice(chNewFile, QString());
        else if (OptionRect(hvOpenFile).contains(at))
            emit choice(chOpenFile, QString());
    }
    QWidget::mousePressEvent(event);
}

void TWelcomeScreen::leaveEvent(QEvent* event)
{
    SetHover(hvNone);
    // The delayed repaint shows whatever hover state the pointer settled in after crossing into
    // the list.
    repaintTimer_->start();
    QWidget::leaveEvent(event);
}

void TWelcomeScreen::resizeEvent(QResizeEvent* event)
{
    PlaceChildren();
    QWidget::resizeEvent(event);
}

void TWelcomeScreen::ChooseExample(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // An entry whose path is empty or only spaces emits nothing; the untrimmed text is what is
    // sent.
    const QString path = item->text(PathColumn).trimmed();
    if (!path.isEmpty())
        emit choice(chExample, item->text(PathColumn));
}

bool TWelcomeScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Over the list the screen gets no mouse moves, so the tree's Enter sets the examples hover.
    if (watched == tlExamples && event->type() == QEvent::Enter) {
        SetHover(hvExamples);
    } else if (watched == tlExamples->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a release over the chosen entry counts: a click on the empty part of the list
        // must not open the entry chosen before.
        QTreeWidgetItem* item = tlExamples->itemAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && item && item == tlExamples->currentItem())
            ChooseExample(item);
    } else if (watched == tlExamples && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The key is not consumed, so the tree still handles Enter after the choice is emitted.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            ChooseExample(tlExamples->currentItem());
    }
    return QWidget::eventFilter(watched, event);
}
