#pragma once

#include <QObject>
#include <QPointer>

class QDockWidget;
class TFormCode;
class TFrameBreakPoints;
class TFrameCallStack;
class TFrameMemory;
class TTolmoExecutor;

// The three debug panels of the main window, bound together to the active code window's file:
// its call stack, its breakpoints and its project's memory.
class TWatchPanels : public QObject
{
    Q_OBJECT

public:
    // Puts a panel into each dock.
    TWatchPanels(QDockWidget* callStack, QDockWidget* memory, QDockWidget* breakpoints, QObject* parent);

    // Binds the panels to the window's file (nil, or a window without a file, empties them).
    // Call it with nil before any of the bound stores is freed.
    void Bind(TFormCode* window);
    // A window's run paused, stepped, stopped or started: a change held back shows now.
    void RunStateChanged(TFormCode* window);

    // How long a change may wait while a run goes on at "bez podglądu".
    static constexpr int NoPreviewHoldMs = 250;

    TFrameCallStack* FrameCallStack = nullptr;
    TFrameMemory* FrameMemory = nullptr;
    TFrameBreakPoints* FrameBreakPoints = nullptr;

private:
    bool Running() const;
    int HoldMs() const;

    QPointer<QObject> FWindow;
    TTolmoExecutor* FExecutor = nullptr;
};
