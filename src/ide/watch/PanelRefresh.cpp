/*
 * Runs the refresh callback at once or after a single-shot timer, as TRefreshGate decides.
 */
#include "ide/watch/PanelRefresh.h"

#include <QTimer>

TPanelRefresh::TPanelRefresh(std::function<void()> refresh, QObject* parent)
    : QObject(parent)
    , FRefresh(std::move(refresh))
{
    FFrame = new QTimer(this);
    FFrame->setSingleShot(true);
    FFrame->setInterval(FrameMs);
    connect(FFrame, &QTimer::timeout, this, &TPanelRefresh::Flush);
}

void TPanelRefresh::Changed()
{
    // A rebuild now stops any waiting timer; otherwise the timer starts only when idle, so a burst
    // of changes gives one timed Flush.
    if (FGate.Changed(IsRunning && IsRunning()))
    {
        FFrame->stop();
        FRefresh();
    }
    else if (!FFrame->isActive())
    {
        FFrame->start(HoldMs ? HoldMs() : FrameMs);
    }
}

void TPanelRefresh::Flush()
{
    FFrame->stop();
    if (FGate.Flush())
        FRefresh();
}

void TPanelRefresh::Reset()
{
    FFrame->stop();
    FGate.Reset();
}
