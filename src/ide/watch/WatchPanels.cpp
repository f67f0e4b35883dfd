#include "ide/watch/WatchPanels.h"

#include "graphics/ViewState.h"
#include "ide/watch/FrameBreakPoints.h"
#include "ide/watch/FrameCallStack.h"
#include "ide/watch/FrameMemory.h"
#include "ide/watch/PanelRefresh.h"
#include "interpreter/TolmoBreakpoints.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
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

void TWatchPanels::Bind(TtolmoFile* file, QObject* runner, std::function<int()> drawingSpeed)
{
    FFile = file;
    FRunner = file ? runner : nullptr;
    FDrawingSpeed = file ? std::move(drawingSpeed) : nullptr;
    FExecutor = file ? file->Executor.get() : nullptr;
    FrameCallStack->AttachCallStack(file ? file->CallStack.get() : nullptr);
    FrameBreakPoints->AttachBreakpoints(file ? file->Breakpoints.get() : nullptr);
    FrameMemory->AttachMemory(file && file->Project ? file->Project->Memory.get() : nullptr);
}

void TWatchPanels::RunStateChanged(TtolmoFile* file)
{
    // While the run goes on the frame timer shows held changes; the actions are updated on
    // every shown line, which must not rebuild the panels at every step.
    if (!file || !FRunner || file != FFile || Running())
        return;
    FrameCallStack->Refresh().Flush();
    FrameMemory->Refresh().Flush();
}

bool TWatchPanels::Running() const
{
    return FRunner && FExecutor && FExecutor->State() == esRunning;
}

int TWatchPanels::HoldMs() const
{
    // "bez podglądu" asks for speed, not a live picture, and every repaint of a panel composes
    // the whole window again, the view included: the panels follow a few times a second.
    return FRunner && FDrawingSpeed && FDrawingSpeed() == dsNoPreview ? NoPreviewHoldMs : TPanelRefresh::FrameMs;
}
