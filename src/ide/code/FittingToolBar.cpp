#include "ide/code/FittingToolBar.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

// The sideways-scrolling strip of a bar: as high as the bar, and its scroll bar when needed.
class TToolBarStrip : public QScrollArea
{
public:
    explicit TToolBarStrip(TFittingToolBar* bar) : Bar(bar)
    {
        setObjectName(bar->objectName() + QStringLiteral("Strip"));
        // Named as its bar, for a screen reader.
        setAccessibleName(bar->windowTitle());
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        bar->FStrip = this;
        setWidget(bar);
        bar->installEventFilter(this);
        FollowBar();
    }

    // As high as the bar, with the scroll bar below it while the bar is wider than the strip.
    void FollowBar()
    {
        const bool scrolls = Bar->minimumWidth() > viewport()->width();
        const int height = Bar->sizeHint().height() + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0);
        if (maximumHeight() != height || minimumHeight() != height)
            setFixedHeight(height);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        Bar->Fit();
        FollowBar();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == Bar && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
            QTimer::singleShot(0, this, [this] { FollowBar(); });
        return QScrollArea::eventFilter(watched, event);
    }

private:
    TFittingToolBar* Bar;
};

QWidget* TFittingToolBar::InStrip(QToolBar* bar)
{
    auto* fitting = qobject_cast<TFittingToolBar*>(bar);
    if (!fitting)
        return bar;
    return new TToolBarStrip(fitting);
}

int TFittingToolBar::Room() const
{
    return FStrip ? static_cast<QScrollArea*>(FStrip)->viewport()->width() : width();
}

TFittingToolBar::TFittingToolBar(const QString& title, QWidget* parent)
    : QToolBar(title, parent)
{
    FWantedIcons = iconSize();
    connect(this, &QToolBar::iconSizeChanged, this, [this](const QSize& size) {
        if (!FFitting)
        {
            FWantedIcons = size;
            Fit();
        }
    });
}

void TFittingToolBar::AddCompactingGroup(const QList<QAction*>& actions)
{
    FGroups.push_back(actions);
    Fit();
}

bool TFittingToolBar::event(QEvent* event)
{
    const bool handled = QToolBar::event(event);
    // A longer caption ("Okno graficzne(12)") or a narrower window: fit again. Not on layout
    // requests, which the fitting itself causes.
    switch (event->type())
    {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
        Fit();
        break;
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
        // The buttons take the new font after the bar: measure once they have.
        QTimer::singleShot(0, this, [this] { Fit(); });
        break;
    default:
        break;
    }
    return handled;
}

bool TFittingToolBar::Fits()
{
    // Buttons waiting in the "»" menu are hidden, and a hidden button does not tell the layout
    // that its size changed.
    layout()->invalidate();
    return sizeHint().width() <= Room();
}

void TFittingToolBar::Fit()
{
    if (FFitting || Room() <= 0)
        return;
    FFitting = true;
    const int groups = static_cast<int>(FGroups.size());
    if (!Fits())
    {
        while (FCompacted < groups && !Fits())
            Compact(FCompacted + 1);
        while (!Fits() && iconSize().width() > kSmallestIcon)
            SetIconSide(iconSize().width() - 2);
    }
    else
    {
        // Bigger icons first, then the captions.
        while (iconSize().width() < FWantedIcons.width())
        {
            const int now = iconSize().width();
            SetIconSide(now + 2);
            if (!Fits())
            {
                SetIconSide(now);
                AskForRoom();
                FFitting = false;
                return;
            }
        }
        // Captions come back group by group, as long as the bar still fits with them.
        while (FCompacted > 0)
        {
            const int now = FCompacted;
            Compact(now - 1);
            if (!Fits())
            {
                Compact(now);
                break;
            }
        }
    }
    AskForRoom();
    FFitting = false;
}

void TFittingToolBar::AskForRoom()
{
    // In a strip nothing goes to the "»" menu: the bar is as wide as its buttons, and the strip scrolls.
    if (!FStrip)
        return;
    const int needed = Fits() ? 0 : sizeHint().width();
    if (minimumWidth() != needed)
        setMinimumWidth(needed);
}

void TFittingToolBar::SetIconSide(int side)
{
    side = std::min(side, FWantedIcons.width());
    setIconSize(QSize(side, side * FWantedIcons.height() / std::max(FWantedIcons.width(), 1)));
}

void TFittingToolBar::Compact(int groups)
{
    FCompacted = groups;
    for (int group = 0; group < static_cast<int>(FGroups.size()); ++group)
    {
        const Qt::ToolButtonStyle style = group < groups ? Qt::ToolButtonIconOnly : toolButtonStyle();
        for (QAction* action : FGroups[group])
            if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
                if (button->toolButtonStyle() != style)
                    button->setToolButtonStyle(style);
    }
}
