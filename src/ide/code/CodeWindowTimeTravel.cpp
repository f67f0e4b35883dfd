// The code window's time travel: stepping back in a paused run, the timeline of the drawing under
// the view, and the drawing exported as an animation.
#include "ide/code/CodeWindow.h"

#include <QAction>
#include <QShortcut>

#include "graphics/ImageExport.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/code/CodeRunHost.h"
#include "ide/main/Balloon.h"
#include "ide/main/Dialogs.h"
#include "ide/output/AnimationExportDialog.h"
#include "ide/output/TextOutputPanel.h"
#include "ide/text/QtText.h"
#include "ide/view/TimelineBar.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"
#include "project/TolmoProjects.h"

namespace {

// How long the line of the item under the timeline stays marked: long enough to read it.
constexpr int kTimelineMarkMs = 5000;

} // namespace

// Shift+F6 is bound with WidgetWithChildrenShortcut, so it fires only while focus is inside this
// window. Step back starts disabled until the run actions enable it.
void TFormCode::CreateTimeTravelActions()
{
    acKrokWstecz = new QAction(QStringLiteral("Krok wstecz"), this);
    acKrokWstecz->setObjectName(QStringLiteral("acKrokWstecz"));
    acKrokWstecz->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
    acKrokWstecz->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    acKrokWstecz->setToolTip(QStringLiteral("Krok wstecz (Shift+F6): cofa ostatnie polecenie"));
    acKrokWstecz->setEnabled(false);
    addAction(acKrokWstecz);
    connect(acKrokWstecz, &QAction::triggered, this, &TFormCode::StepBack);

    acEksportujAnimacje = new QAction(QStringLiteral("Eksportuj animację…"), this);
    acEksportujAnimacje->setObjectName(QStringLiteral("acEksportujAnimacje"));
    connect(acEksportujAnimacje, &QAction::triggered, this, &TFormCode::ExportAnimation);
}

// Every part is dereferenced without a check, so Executor(), FFile, its Program, Project, Memory
// and CallStack must all be set; StepBack checks the executor, file and project first.
TRunRewindParts TFormCode::RewindParts()
{
    return {*Executor(),        *FFile->Program, *FFile->Project->Memory, FFile->Breakpoints.get(),
            *FFile->CallStack, FRunHost->Handler(), *FRunHost,       &TextOutput->Buffer()};
}

// Records the command so that a later step back can tell it has crossed a change made from outside
// the run.
void TFormCode::NoteConsoleCommand()
{
    if (TTolmoExecutor* executor = Executor())
        FRewind.RecordConsoleCommand(*executor);
}

void TFormCode::StepBack()
{
    TTolmoExecutor* executor = Executor();
    if (!executor || !FFile || !FFile->Project || IsBusy() || !FRewind.CanStepBack(*executor))
        return;
    // The lambda scopes the Busy guard to the rewind itself, so the balloons and redraw below run
    // with the host no longer busy.
    const TRunRewind::TResult result = [this] {
        const CodeRunHost::Busy busy(*FRunHost);
        return FRewind.StepBack(RewindParts());
    }();
    if (result == TRunRewind::TResult::PastConsole)
        ::ShowBalloon(edCode, FromCp1250(TRunRewind::PastConsoleMessage()), QStringLiteral("Informacja"), false, 5000);
    else if (result == TRunRewind::TResult::NotTheSame)
        ::ShowBalloon(edCode, FromCp1250(TRunRewind::NotTheSameMessage()), QStringLiteral("Informacja"), false, 5000);
    // The speed radio action is re-checked from FView; the range check keeps a bad speed from
    // indexing past acSpeed.
    if (FView.DrawingSpeed >= 0 && FView.DrawingSpeed < dsCount)
        acSpeed[FView.DrawingSpeed]->setChecked(true);
    UpdateInfoBar();
    ShowCurrentLine();
    Redraw(true);
}

void TFormCode::UpdateTimeline(TTolmoExecutorState state)
{
    TTimelineBar* bar = pnCanvas->Timeline();
    // No timeline while the program runs, or when no run has started since the last edit.
    if (state == esRunning || !FTimelineWanted)
    {
        if (bar->isVisible())
            HideTimeline();
        return;
    }
    const int items = FPathCache.DrawItems.Count();
    // With the count unchanged, the bar keeps its position: 40 items shown and 40 drawn leaves it
    // alone.
    if (bar->isVisible() && bar->ItemCount() == items)
        return;
    // A new run, a step or a step back: the timeline starts again at the end of the drawing.
    bar->ShowItems(items);
    pnCanvas->GLWidget()->SetItemLimit(UINT32_MAX);
}

// items is how many drawn items stay visible. With count 10: items 10 or more lifts the limit;
// items 4 limits the view to 4 and marks the line of item 3; items -2 limits it to 0 and marks
// nothing.
void TFormCode::TimelineMoved(int items)
{
    const int count = FPathCache.DrawItems.Count();
    pnCanvas->GLWidget()->SetItemLimit(items >= count ? UINT32_MAX : static_cast<uint32_t>(std::max(items, 0)));
    if (items > 0 && items <= count)
        HighlightSourceLine(FPathCache.DrawItems.SourceLine(items - 1), kTimelineMarkMs);
}

void TFormCode::HideTimeline()
{
    pnCanvas->Timeline()->HideBar();
    // Lifting the limit brings back the whole drawing that the timeline may have cut short.
    pnCanvas->GLWidget()->SetItemLimit(UINT32_MAX);
}

void TFormCode::ExportAnimation()
{
    TTolmoGLWidget* view = pnCanvas->GLWidget();
    // The dialog gets the view's size, whether it is in 3D, and a .gif path beside the program;
    // cancelling exports nothing.
    const std::optional<TAnimationRequest> request =
        AskAnimationExport(this, view->width(), view->height(), !FView.Mode2D, ExportProposalFor(".gif"));
    if (!request)
        return;
    const bool saved = ExportViewAnimation(*request, *view, FPathCache, FView);
    ShowInfoMessage(FromCp1250(saved ? ExportSuccessMessage() : ExportFailureMessage()), saved ? 2 : 1);
}
