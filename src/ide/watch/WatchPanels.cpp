#include "ide/watch/WatchPanels.h"

#include "ide/code/CodeWindow.h"
#include "ide/watch/FrameBreakPoints.h"
#include "ide/watch/FrameCallStack.h"
#include "ide/watch/FrameMemory.h"
#include "ide/watch/PanelRefresh.h"
#include "interpreter/TolmoBreakpoints.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoMemoryManager.h"
#include "project/TolmoProjects.h"

#include <QDockWidget>

TWatchPanels::TWatchPanels(QDockWidget* callStack, QDockWidget* memory, QDockWidget* breakpoints, QObject* parent)
    : QObject(parent)
{
    FrameCallStack = new TFrameCallStack(callStack);
    callStack->setWidget(FrameCallStack);
    FrameMemory = new TFrameMemory(memory);
    memory->setWidget(FrameMemory);
    FrameBreakPoints = new TFrameBreakPoints(breakpoints);
    breakpoints->setWidget(FrameBreakPoints);
    FrameCallStack->Refresh().IsRunning = [this] { return Running(); };
    FrameMemory->Refresh().IsRunning = [this] { return Running(); };
    FrameCallStack->Refresh().HoldMs = [this] { return HoldMs(); };
    FrameMemory->Refresh().HoldMs = [this] { return HoldMs(); };
}

void TWatchPanels::Bind(TFormCode* window)
{
    TtolmoFile* file = window ? window->File() : nullptr;
    FWindow = file ? window : nullptr;
    FExecutor = file ? file->Executor.get() : nullptr;
    FrameCallStack->AttachCallStack(file ? file->CallStack.get() : nullptr);
    FrameBreakPoints->AttachBreakpoints(file ? file->Breakpoints.get() : nullptr);
    FrameMemory->AttachMemory(file && file->Project ? file->Project->Memory.get() : nullptr);
}

void TWatchPanels::RunStateChanged(TFormCode* window)
{
    // While the run goes on the frame timer shows held changes; the actions are updated on
    // every shown line, which must not rebuild the panels at every step.
    if (!window || window != FWindow.data() || Running())
        return;
    FrameCallStack->Refresh().Flush();
    FrameMemory->Refresh().Flush();
}

bool TWatchPanels::Running() const
{
    return FWindow && FExecutor && FExecutor->State() == esRunning;
}

int TWatchPanels::HoldMs() const
{
    // "bez podglądu" asks for speed, not a live picture, and every repaint of a panel composes
    // the whole window again, the view included: the panels follow a few times a second.
    const auto* window = qobject_cast<const TFormCode*>(FWindow.data());
    return window && window->DrawingSpeed() == dsNoPreview ? NoPreviewHoldMs : TPanelRefresh::FrameMs;
}
