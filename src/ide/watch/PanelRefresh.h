#pragma once

#include "watch/RefreshGate.h"

#include <QObject>

#include <functional>

class QTimer;

// When a debug panel rebuilds: at once while the run is paused, stepped or stopped; while it runs
// freely, at most once per repaint of the views (a change held back is shown at the next frame,
// and at once when the run pauses or stops, so a paused panel is always exact).
class TPanelRefresh : public QObject
{
    Q_OBJECT

public:
    // How long a change may wait while the run goes on: about one frame.
    static constexpr int FrameMs = 40;

    // refresh rebuilds the panel.
    TPanelRefresh(std::function<void()> refresh, QObject* parent);

    // Whether the run the panel watches is running freely now; unset counts as not running.
    std::function<bool()> IsRunning;
    // How long a change may wait while the run goes on now; unset means FrameMs.
    std::function<int()> HoldMs;

    // A store changed.
    void Changed();
    // The run paused, stepped or stopped, or the views were repainted: a held change shows now.
    void Flush();
    // The panel was bound anew and rebuilt.
    void Reset();
    bool Pending() const { return FGate.Pending(); }

private:
    std::function<void()> FRefresh;
    TRefreshGate FGate;
    QTimer* FFrame = nullptr;
};
