#pragma once

// When a debug panel rebuilds its rows. While a program runs freely its stores change on every
// step (thousands of times a second in a deep recursion): the panel then rebuilds at most once
// per repaint. While it is paused, stepped or stopped every change shows at once, and a change
// held back is shown the moment the run pauses or stops, so a paused panel is always exact.
class TRefreshGate
{
public:
    // A store changed. True when the panel must rebuild now; otherwise the change is held until
    // the next Flush (the widget schedules a repaint).
    bool Changed(bool running)
    {
        if (running)
        {
            FPending = true;
            return false;
        }
        FPending = false;
        return true;
    }

    // At a repaint while running, and when the run pauses or stops: true once when a change
    // is held back.
    bool Flush()
    {
        const bool pending = FPending;
        FPending = false;
        return pending;
    }

    bool Pending() const { return FPending; }

    // The panel was bound to other stores (and rebuilt): nothing is held any more.
    void Reset() { FPending = false; }

private:
    bool FPending = false;
};
