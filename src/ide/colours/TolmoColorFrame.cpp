/*
 * Keeps a TTolmoColourSelection and the widgets that show it in step. Every change, whether a list
 * row, a picker drag or a screen pixel, goes through ShowColour. It sets each picker except the
 * one the change came from, updates the selection, repaints the placeholder swatch, selects the
 * matching list row, and fills the preview and the three read-only fields. Updating stops the
 * signals these updates fire from re-entering it. Screen picking grabs mouse and keyboard, so the
 * next click anywhere arrives at mousePressEvent.
 */
#include "ide/colours/TolmoColorFrame.h"

#include "ide/colours/ColourPlanePicker.h"
#include "ide/text/QtText.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QColor ToQColor(TColourRef colour)
{
    // The channels are taken from TColourRef through RedOf, GreenOf and BlueOf.
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

TColourRef FromQColor(const QColor& colour)
{
    return MakeColourRef(colour.red(), colour.green(), colour.blue());
}

// A swatch with a thin grey rim, so white shows on the white list.
QIcon Swatch(TColourRef colour)
{
    // The pixmap matches the list's 28×28 icon size and starts transparent, so only the rim and
    // the fill show.
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(ToQColor(colour));
    painter.drawRect(QRect(1, 1, 25, 25));
    return QIcon(pixmap);
}

QLineEdit* ReadOnlyField(const char* name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    return field;
}

// The list shows its entries in three columns of this height.
constexpr int ListColumns = 3;
// Each grid cell is this many pixels high; FitListColumns sets the width.
constexpr int ListItemHeight = 38;

} // namespace

TTolmoColorFrame::TTolmoColorFrame(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TTolmoColorFrame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    pcColours = new QTabWidget(this);
    pcColours->setObjectName(QStringLiteral("pcColours"));
    ColorList = new QListWidget(pcColours);
    ColorList->setObjectName(QStringLiteral("ColorList"));
    ColorList->setViewMode(QListView::ListMode);
    ColorList->setFlow(QListView::LeftToRight);
    ColorList->setWrapping(true);
    ColorList->setResizeMode(QListView::Adjust);
    ColorList->setUniformItemSizes(true);
    ColorList->setIconSize(QSize(28, 28));
    ColorList->setStyleSheet(QStringLiteral("QListWidget { background: white; }"));
    // The filter watches the viewport's resizes so the three columns can be refitted.
    ColorList->viewport()->installEventFilter(this);
    pcColours->addTab(ColorList, QStringLiteral("Opis słowny kolorów"));

    HSLColorPicker = new TColourPlanePicker(TColourPlanePicker::Hsl, TColourPlanePicker::Hue,
                                            TColourPlanePicker::Saturation, TColourPlanePicker::Lightness);
    HSLColorPicker->setObjectName(QStringLiteral("HSLColorPicker"));
    pcColours->addTab(HSLColorPicker, QStringLiteral("HSL"));

    auto* both = new QWidget(pcColours);
    auto* bothLayout = new QHBoxLayout(both);
    HSLRingPicker = new TColourPlanePicker(TColourPlanePicker::Hsl, TColourPlanePicker::Hue,
                                           TColourPlanePicker::Lightness, TColourPlanePicker::Saturation, both);
    HSLRingPicker->setObjectName(QStringLiteral("HSLRingPicker"));
    HSVColorPicker = new TColourPlanePicker(TColourPlanePicker::Hsv, TColourPlanePicker::Hue,
                                            TColourPlanePicker::Saturation, TColourPlanePicker::Lightness, both);
    HSVColorPicker->setObjectName(QStringLiteral("HSVColorPicker"));
    bothLayout->addWidget(HSLRingPicker);
    bothLayout->addWidget(HSVColorPicker);
    pcColours->addTab(both, QStringLiteral("HSL I HSV"));

    SLHColorPicker = new TColourPlanePicker(TColourPlanePicker::Hsl, TColourPlanePicker::Saturation,
                                            TColourPlanePicker::Lightness, TColourPlanePicker::Hue);
    SLHColorPicker->setObjectName(QStringLiteral("SLHColorPicker"));
    pcColours->addTab(SLHColorPicker, QStringLiteral("TSLH"));
    pcColours->setCurrentIndex(0);
    layout->addWidget(pcColours, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Wybrany kolor"), this));
    colorView1 = new QFrame(this);
    colorView1->setObjectName(QStringLiteral("colorView1"));
    colorView1->setFixedSize(92, 49);
    colorView1->setFrameShape(QFrame::Box);
    colorView1->setAutoFillBackground(true);
    side->addWidget(colorView1);
    edNazwa = ReadOnlyField("edNazwa", this);
    side->addWidget(edNazwa);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Hex"), this), 0, 0);
    edHex = ReadOnlyField("edHex", this);
    fields->addWidget(edHex, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("RGB"), this), 1, 0);
    edRGB = ReadOnlyField("edRGB", this);
    fields->addWidget(edRGB, 1, 1);
    side->addLayout(fields);
    btnSelectFromScreen = new QPushButton(QStringLiteral("Kolor z ekranu"), this);
    btnSelectFromScreen->setObjectName(QStringLiteral("btnSelectFromScreen"));
    btnSelectFromScreen->setToolTip(QStringLiteral("Pobierz kolor klikając na ekran"));
    btnSelectFromScreen->setAutoDefault(false);
    side->addWidget(btnSelectFromScreen);
    side->addStretch(1);
    auto* sideBox = new QWidget(this);
    sideBox->setLayout(side);
    sideBox->setFixedWidth(130);
    layout->addWidget(sideBox);

    // Each picker names itself as the source, so the picker being dragged is not set back while it
    // changes.
    for (TColourPlanePicker* picker : {HSLColorPicker, HSLRingPicker, HSVColorPicker, SLHColorPicker})
        connect(picker, &TColourPlanePicker::colourChanged, this,
                [this, picker](const QColor& colour) { SetColour(FromQColor(colour), TColourSource::Wheel, picker); });
    connect(btnSelectFromScreen, &QPushButton::clicked, this, &TTolmoColorFrame::StartScreenPick);

    InitColourList();
}

void TTolmoColorFrame::InitColourList()
{
    // The items are added before currentRowChanged is connected below, so filling the list never
    // runs ListSelectionChanged.
    Updating = false;
    const TColourList& list = FSelection.List();
    for (int i = 0; i < list.Count(); ++i)
    {
        auto* item = new QListWidgetItem(Swatch(list.Entry(i).Colour), FromCp1250(list.Entry(i).Name), ColorList);
        item->setToolTip(item->text());
    }
    FitListColumns();
    connect(ColorList, &QListWidget::currentRowChanged, this, &TTolmoColorFrame::ListSelectionChanged);
}

void TTolmoColorFrame::FitListColumns()
{
    // The viewport width less 2 is split into three cells, at least 60 wide: a 302-pixel viewport
    // gives 100-pixel cells.
    const int width = ColorList->viewport()->width() - 2;
    ColorList->setGridSize(QSize(std::max(60, width / ListColumns), ListItemHeight));
}

bool TTolmoColorFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ColorList->viewport() && event->type() == QEvent::Resize)
        FitListColumns();
    // The filter never consumes the event; it only refits.
    return QWidget::eventFilter(watched, event);
}

void TTolmoColorFrame::ListSelectionChanged()
{
    const int row = ColorList->currentRow();
    // The row is -1 when nothing is selected, and that is ignored.
    if (row < 0 || row >= FSelection.List().Count())
        return;
    // Passing the row makes the selection keep that entry's name rather than look the colour up by
    // value.
    ShowColour(FSelection.List().Entry(row).Colour, TColourSource::List, ColorList, row);
}

void TTolmoColorFrame::SetColour(TColourRef colour, TColourSource source, QWidget* sourceWidget)
{
    ShowColour(colour, source, sourceWidget, -1);
}

void TTolmoColorFrame::ShowColour(TColourRef colour, TColourSource source, QWidget* sourceWidget, int listRow)
{
    // Setting the pickers and the list row below emits signals that lead back here; this guard
    // ends those calls at once.
    if (Updating)
        return;
    Updating = true;
    const QColor shown = ToQColor(colour);
    // With no source widget (list, screen, dialog start), every picker is set.
    for (TColourPlanePicker* picker : {HSLColorPicker, HSVColorPicker, HSLRingPicker, SLHColorPicker})
        if (picker != sourceWidget)
            picker->SetColour(shown);

    // A list pick chooses its entry by index; any other source hands the colour to the selection
    // with its source.
    if (listRow >= 0)
        FSelection.ChooseListEntry(listRow);
    else
        FSelection.SetColour(colour, source);
    // The placeholder entry's colour can change with the selection, so its swatch is repainted;
    // QListWidget::item gives null for an index out of range, and then nothing is repainted.
    const int placeholder = FSelection.List().PlaceholderIndex();
    if (QListWidgetItem* item = ColorList->item(placeholder))
        item->setIcon(Swatch(FSelection.List().Entry(placeholder).Colour));
    // A colour from elsewhere that the selection matched to an entry is highlighted and scrolled
    // into view; the currentRowChanged this fires is ended by the Updating guard.
    if (source != TColourSource::List && FSelection.ListIndex() >= 0)
    {
        ColorList->setCurrentRow(FSelection.ListIndex());
        ColorList->scrollToItem(ColorList->currentItem());
    }
    // A colour whose source is Preview leaves the preview's background as it is.
    if (source != TColourSource::Preview)
    {
        QPalette palette = colorView1->palette();
        palette.setColor(QPalette::Window, shown);
        colorView1->setPalette(palette);
    }
    // The three fields show the selection's own texts, converted from CP-1250.
    edHex->setText(FromCp1250(FSelection.HexField()));
    edRGB->setText(FromCp1250(FSelection.RgbField()));
    edNazwa->setText(FromCp1250(FSelection.NameField()));
    Updating = false;
}

// ---------------------------------------------------------------- the screen picker

void TTolmoColorFrame::StartScreenPick()
{
    // While grabbed, every mouse and key event goes to this widget, so a click outside the dialog
    // still reaches mousePressEvent and Escape reaches keyPressEvent.
    FPickingFromScreen = true;
    grabMouse(Qt::CrossCursor);
    grabKeyboard();
}

void TTolmoColorFrame::StopScreenPick()
{
    FPickingFromScreen = false;
    releaseMouse();
    releaseKeyboard();
}

void TTolmoColorFrame::PickScreenColourAt(QPoint globalPosition)
{
    QScreen* screen = QGuiApplication::screenAt(globalPosition);
    if (!screen)
        return;
    // grabWindow with window 0 takes the whole screen, so the point is made relative to that
    // screen's top left and one pixel is grabbed.
    const QPoint local = globalPosition - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    // If the grab gave no image, no colour is picked.
    if (pixel.isNull())
        return;
    SetColour(FromQColor(QColor(pixel.pixel(0, 0))), TColourSource::None);
}

void TTolmoColorFrame::mousePressEvent(QMouseEvent* event)
{
    if (!FPickingFromScreen)
    {
        QWidget::mousePressEvent(event);
        return;
    }
    // Any button ends the pick, but only the left button takes the pixel; another button cancels.
    StopScreenPick();
    if (event->button() == Qt::LeftButton)
        PickScreenColourAt(event->globalPosition().toPoint());
}

void TTolmoColorFrame::keyPressEvent(QKeyEvent* event)
{
    // Escape cancels a pick in progress; every other key is handled as usual.
    if (FPickingFromScreen && event->key() == Qt::Key_Escape)
    {
        StopScreenPick();
        return;
    }
    QWidget::keyPressEvent(event);
}
