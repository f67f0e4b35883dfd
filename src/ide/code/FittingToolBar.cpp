#include "ide/code/FittingToolBar.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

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
    return sizeHint().width() <= width();
}

void TFittingToolBar::Fit()
{
    if (FFitting || FGroups.empty() || width() <= 0)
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
    FFitting = false;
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
