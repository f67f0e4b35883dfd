#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QDockWidget;
class TFrameBreakPoints;
class TFrameCallStack;
class TFrameMemory;
class TTolmoExecutor;
class TtolmoFile;

// The three debug panels of the main window, bound together to the active file: its call stack,
// its breakpoints and its project's memory, and its executor.
class TWatchPanels : public QObject
{
    Q_OBJECT

public:
    // Puts a panel into each dock.
    TWatchPanels(QDockWidget* callStack, QDockWidget* memory, QDockWidget* breakpoints, QObject* parent);

    // Binds the panels to the file (nil empties them), run by runner while it lives, whose
    // drawing speed decides how often the panels follow a run. Call it with nil before any of
    // the bound stores is freed.
    void Bind(TtolmoFile* file, QObject* runner = nullptr, std::function<int()> drawingSpeed = {});
    // A file's run paused, stepped, stopped or started: a change held back shows now.
    void RunStateChanged(TtolmoFile* file);

    // How long a change may wait while a run goes on at "bez podglądu".
    static constexpr int NoPreviewHoldMs = 250;

    TFrameCallStack* FrameCallStack = nullptr;
    TFrameMemory* FrameMemory = nullptr;
    TFrameBreakPoints* FrameBreakPoints = nullptr;

private:
    bool Running() const;
    int HoldMs() const;

    TtolmoFile* FFile = nullptr;
    QPointer<QObject> FRunner;
    std::function<int()> FDrawingSpeed;
    TTolmoExecutor* FExecutor = nullptr;
};
