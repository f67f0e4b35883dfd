#include "ide/code/CodeRunHost.h"

#include "graphics/TextureCatalogue.h"
#include "ide/code/CodeWindow.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>

CodeRunHost::CodeRunHost(TFormCode& window)
    : FWindow(window)
    , FHandler(*this)
{
    setObjectName(QStringLiteral("CodeRunHost"));
    FClock.start();
    FTickTimer = new QTimer(this);
    FTickTimer->setInterval(1);
    connect(FTickTimer, &QTimer::timeout, this, &CodeRunHost::OnTick);
    FCaptionTimer = new QTimer(this);
    FCaptionTimer->setSingleShot(true);
    FCaptionTimer->setInterval(200);
    connect(FCaptionTimer, &QTimer::timeout, this, [this] { FWindow.ShowHiddenUpdateCaptions(); });
}

void CodeRunHost::StopTicking()
{
    FTickTimer->stop();
}

void CodeRunHost::OnTick()
{
    TTolmoExecutor* executor = FWindow.Executor();
    if (!executor)
        return;
    const Busy busy(*this);
    FInTick = true;
    if (FWindow.DrawingSpeed() <= dsFast)
    {
        // The quick speeds run for a time budget instead of a fixed number of steps.
        const double deadline = Now() + TickBudgetMs;
        do
            executor->Tick();
        while (executor->State() == esRunning && FTickWanted && Now() < deadline);
    }
    else
    {
        executor->Tick();
    }
    FInTick = false;
    if (!FTickWanted)
        FTickTimer->stop();
}

void CodeRunHost::CountHiddenUpdate(int kind)
{
    if (kind == FWindow.Workplace() || kind < wpGraphics || kind > wpText)
        return;
    ++HiddenUpdates[kind];
    // A caption change lays the tool bar out anew: a running program that moves the turtle a
    // million times shows the count a few times a second, and exactly once it stops.
    TTolmoExecutor* executor = FWindow.Executor();
    if (executor && executor->State() == esRunning)
    {
        if (!FCaptionTimer->isActive())
            FCaptionTimer->start();
        return;
    }
    FWindow.ShowHiddenUpdateCaptions();
}

bool CodeRunHost::CaptionsWaiting() const
{
    return FCaptionTimer->isActive();
}

void CodeRunHost::CaptionsShown()
{
    FCaptionTimer->stop();
}

bool CodeRunHost::TakeStepRequest()
{
    const bool requested = StepRequested;
    StepRequested = false;
    return requested;
}

void CodeRunHost::RefreshAfterCommand(int64_t commandCount, bool force)
{
    const TRefreshDecision decision = FWindow.View().RefreshAfterCommand(commandCount, force);
    if (!decision.Refresh)
        return;
    if (decision.WaitMs > 0)
    {
        // The pupil watches the turtle move; the window keeps answering while it waits.
        const double until = Now() + decision.WaitMs;
        FWindow.Redraw(true);
        while (Now() < until)
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
    }
    else if (FWindow.DrawingSpeed() <= dsFast && !force)
    {
        const double now = Now();
        const TQuickRefresh quick =
            FPacer.Decide(now, FWindow.pnCanvas->GLWidget()->LastFrameMs(), FWindow.Turtle().DrawItems.Count());
        if (quick.Frame)
            FWindow.Redraw(false);
        if (!quick.Status)
            return;
        FPacer.StatusShown(now);
    }
    else
    {
        FWindow.Redraw(force && StepRequested);
    }
    FWindow.UpdateInfoBar();
    FWindow.UpdateRunActions();
}

void CodeRunHost::RefreshNow()
{
    FWindow.Redraw(true);
    QCoreApplication::processEvents();
    FWindow.UpdateInfoBar();
    FWindow.UpdateRunActions();
}

void CodeRunHost::FrameShown()
{
    FPacer.FrameShown(Now(), FWindow.Turtle().DrawItems.Count());
}

void CodeRunHost::SetTickEnabled(bool enabled)
{
    // The executor switches its tick off and on around every tick; the timer itself is only
    // stopped once a tick ends with nothing left to run, so it is not re-armed thousands of times.
    FTickWanted = enabled;
    if (enabled && !FTickTimer->isActive())
        FTickTimer->start();
    else if (!enabled && !FInTick)
        FTickTimer->stop();
}

void CodeRunHost::ProcessEvents()
{
    TTolmoExecutor* executor = FWindow.Executor();
    const double now = Now();
    if (executor && executor->WaitUntil > now && WaitsSkipped)
    {
        // The wait is over at once; the window still answers, so the run can be stopped.
        executor->WaitUntil = now;
        QCoreApplication::processEvents();
        FLastYieldAt = Now();
        return;
    }
    if (executor && executor->WaitUntil > now)
    {
        // CZEKAJ: the window answers while the time passes, without spinning the processor.
        QCoreApplication::processEvents();
        QThread::msleep(static_cast<unsigned long>(std::clamp(executor->WaitUntil - Now(), 0.0, 5.0)));
        FLastYieldAt = Now();
        return;
    }
    // The event loop is reached between ticks anyway; yields closer together than this only cost.
    if (now - FLastYieldAt < MinYieldGapMs)
        return;
    QCoreApplication::processEvents();
    FLastYieldAt = Now();
}

double CodeRunHost::Now()
{
    return static_cast<double>(FClock.nsecsElapsed()) / 1.0e6;
}

bool CodeRunHost::IsTextureName(const std::string& name)
{
    if (!FCatalogue)
        return false;
    // The executor asks about every following command; the catalogue stays as loaded.
    const auto found = FTextureNames.find(name);
    if (found != FTextureNames.end())
        return found->second;
    const bool known = FCatalogue->IsTextureName(name);
    FTextureNames.emplace(name, known);
    return known;
}

// ---------------------------------------------------------------- what the commands show

void CodeRunHost::AppendText(const std::string& text)
{
    FWindow.AppendText(text);
}

void CodeRunHost::EndLine()
{
    FWindow.EndLine();
}

void CodeRunHost::ClearOutput()
{
    FWindow.ClearOutput();
}

void CodeRunHost::ShowErrorLine(int line, const std::string& text)
{
    FWindow.ShowErrorLine(line, text);
}

bool CodeRunHost::DirectEditorShown() const
{
    return FWindow.DirectEditorShown();
}

void CodeRunHost::ShowBalloon(const std::string& text, const std::string& title, int milliseconds)
{
    FWindow.ShowBalloon(text, title, milliseconds);
}

std::string CodeRunHost::UnknownNameHint(const std::string& name)
{
    return FWindow.UnknownNameHint(name);
}

void CodeRunHost::CommandSkipped(const TTolmoCommand& command)
{
    FWindow.TellSkippedCommand(command);
}

void CodeRunHost::ShowWorkplace(int kind)
{
    FWindow.ShowWorkplace(kind);
}

void CodeRunHost::ShowPanel(TTolmoPanel panel)
{
    FWindow.ShowPanel(panel);
}

void CodeRunHost::PauseProgram()
{
    FWindow.PauseProgram();
}

void CodeRunHost::StopProgram()
{
    FWindow.StopProgram();
}

void CodeRunHost::SetDrawingSpeed(int speed)
{
    FWindow.SetDrawingSpeed(speed);
}

TTolmoPathCache& CodeRunHost::PathCache()
{
    return FWindow.PathCache();
}

TTolmoViewState& CodeRunHost::ViewState()
{
    return FWindow.ViewState();
}

TTextureList& CodeRunHost::TextureList()
{
    return FWindow.TextureList();
}

TTolmoExecutor* CodeRunHost::WaitExecutor()
{
    return FWindow.Executor();
}
