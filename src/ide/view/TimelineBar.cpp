/*
 * Builds the timeline bar under the view: a play button, a slider over the drawn items, a position
 * label and a pace choice. The slider's value is the one position. A change by the user or by
 * SetPosition updates the label and emits positionChanged, while ShowItems sets the range and the
 * value without telling anyone. Playback adds a fractional item count at the chosen pace on each
 * timer tick, moves the slider whenever the count's whole part changes, and stops at the end.
 */
#include "ide/view/TimelineBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The paces offered: the whole drawing in some seconds, or a fixed number of items a second.
struct TPace
{
    const char* Caption;
    double WholeSeconds; // 0 when the pace is a rate
    double ItemsPerSecond;
};

// The order here is what cbTempo's indices mean; ItemsPerSecond reads this table by the current
// index.
constexpr TPace kPaces[] = {
    {"całość w 1 s", 1, 0},         {"całość w 3 s", 3, 0},           {"całość w 5 s", 5, 0},
    {"całość w 10 s", 10, 0},       {"1 kreska na sekundę", 0, 1},    {"10 kresek na sekundę", 0, 10},
    {"100 kresek na sekundę", 0, 100},
};
// Index 2 is the whole drawing in 5 seconds.
constexpr int kDefaultPace = 2;

} // namespace

TTimelineBar::TTimelineBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnOsCzasu"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    btnGraj = new QToolButton(this);
    btnGraj->setObjectName(QStringLiteral("btnGraj"));
    btnGraj->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(btnGraj);
    auto* caption = new QLabel(QStringLiteral("Oś czasu"), this);
    layout->addWidget(caption);
    slOsCzasu = new QSlider(Qt::Horizontal, this);
    slOsCzasu->setObjectName(QStringLiteral("slOsCzasu"));
    slOsCzasu->setSingleStep(1);
    slOsCzasu->setToolTip(QStringLiteral("Przesuń, aby zobaczyć, jak powstawał rysunek (← → o jedną kreskę)"));
    caption->setBuddy(slOsCzasu);
    layout->addWidget(slOsCzasu, 1);
    lblPozycja = new QLabel(this);
    lblPozycja->setObjectName(QStringLiteral("lblPozycja"));
    // Room for seven-digit counts, so the label does not resize the layout as the numbers grow.
    lblPozycja->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000 / 0000000")));
    layout->addWidget(lblPozycja);
    cbTempo = new QComboBox(this);
    cbTempo->setObjectName(QStringLiteral("cbTempo"));
    for (const TPace& pace : kPaces)
        cbTempo->addItem(QString::fromUtf8(pace.Caption));
    cbTempo->setCurrentIndex(kDefaultPace);
    cbTempo->setToolTip(QStringLiteral("Tempo odtwarzania"));
    layout->addWidget(cbTempo);

    PlayTimer = new QTimer(this);
    PlayTimer->setInterval(kPlayIntervalMs);
    connect(PlayTimer, &QTimer::timeout, this, &TTimelineBar::PlayTick);
    connect(btnGraj, &QToolButton::clicked, this, &TTimelineBar::TogglePlay);
    connect(slOsCzasu, &QSlider::valueChanged, this, [this](int value) {
        lblPozycja->setText(QStringLiteral("%1 / %2").arg(value).arg(slOsCzasu->maximum()));
        emit positionChanged(value);
    });
    ShowPlaying(false);
    // The bar stays hidden until ShowItems gives it a drawing.
    hide();
}

void TTimelineBar::ShowItems(int items)
{
    ShowPlaying(false);
    {
        // Placing the bar is not a move of the pupil's: nothing is told.
        const QSignalBlocker quiet(slOsCzasu);
        // A negative count becomes the empty range 0 to 0.
        slOsCzasu->setRange(0, std::max(items, 0));
        // A page is a twentieth of the drawing and at least one item: 100 items give pages of 5.
        slOsCzasu->setPageStep(std::max(1, items / 20));
        // Starts at the end, showing the whole drawing.
        slOsCzasu->setValue(slOsCzasu->maximum());
    }
    // Set by hand because the blocked slider did not run the valueChanged handler.
    lblPozycja->setText(QStringLiteral("%1 / %2").arg(slOsCzasu->value()).arg(slOsCzasu->maximum()));
    // Once shown, the bar keeps its room while the next runs hide it: the view keeps its size,
    // so the drawing does not jump and a big one is not drawn again from nothing at every end.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    show();
}

void TTimelineBar::HideBar()
{
    ShowPlaying(false);
    hide();
}

int TTimelineBar::Position() const
{
    return slOsCzasu->value();
}

int TTimelineBar::ItemCount() const
{
    return slOsCzasu->maximum();
}

void TTimelineBar::SetPosition(int items)
{
    slOsCzasu->setValue(items);
}

bool TTimelineBar::IsPlaying() const
{
    return PlayTimer->isActive();
}

double TTimelineBar::ItemsPerSecond() const
{
    // Clamped so an index of -1, when nothing is selected, still reads a valid pace.
    const TPace& pace = kPaces[std::clamp(cbTempo->currentIndex(), 0, int(std::size(kPaces)) - 1)];
    if (pace.WholeSeconds > 0)
        return std::max(1, ItemCount()) / pace.WholeSeconds;
    return pace.ItemsPerSecond;
}

void TTimelineBar::TogglePlay()
{
    if (IsPlaying())
    {
        ShowPlaying(false);
        return;
    }
    // From the start again when the drawing was shown whole.
    if (Position() >= ItemCount())
        SetPosition(0);
    // Counting starts from the shown position, and PlayedItems keeps the fractions between ticks.
    PlayedItems = Position();
    ShowPlaying(true);
}

void TTimelineBar::PlayTick()
{
    // Fractions add up so slow paces still advance: at 1 item a second, a 50 ms interval would add
    // 0.05 per tick and move one item every 20 ticks.
    PlayedItems += ItemsPerSecond() * kPlayIntervalMs / 1000.0;
    const int next = std::min(ItemCount(), static_cast<int>(std::floor(PlayedItems)));
    // The slider is set only on a change, so the same item is not reported twice.
    if (next != Position())
        SetPosition(next);
    // Reaching the count stops the timer and turns the button back to play.
    if (next >= ItemCount())
        ShowPlaying(false);
}

void TTimelineBar::ShowPlaying(bool playing)
{
    if (playing)
        PlayTimer->start();
    else
        PlayTimer->stop();
    btnGraj->setText(playing ? QStringLiteral("Pauza") : QStringLiteral("Odtwórz"));
    btnGraj->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}
