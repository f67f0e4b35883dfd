#pragma once

#include "commands/CommandHandler.h"
#include "commands/CommandHost.h"
#include "graphics/QuickRefreshPacer.h"
#include "interpreter/TolmoExecutor.h"

#include <QElapsedTimer>
#include <QObject>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

class QTimer;
class TFormCode;
class TTextureCatalogue;

// The run of a code window's program: the executor's host (its tick, the yields to the event
// loop, the clock and the texture names), the command handler with its host, how often each
// drawing speed shows the picture while commands run, and the updates a hidden workplace has
// missed. The window keeps the widgets; what the commands show goes to them.
class CodeRunHost : public QObject, public ITolmoExecutorHost, public ITolmoCommandHost
{
    Q_OBJECT

public:
    // Keeps a tick of the quick drawing speeds this long, so the window still answers at once.
    static constexpr int TickBudgetMs = 8;
    // Yields of a running program closer together than this let no events through.
    static constexpr int MinYieldGapMs = 4;

    // Owned by the window, which outlives it.
    explicit CodeRunHost(TFormCode& window);

    void SetCatalogue(const TTextureCatalogue* catalogue) { FCatalogue = catalogue; }
    void StopTicking();

    // Whether a step of the window's executor is on the stack; Busy marks one for its scope.
    bool IsBusy() const { return FBusy > 0; }
    class Busy
    {
    public:
        explicit Busy(CodeRunHost& host) : FHost(host) { ++FHost.FBusy; }
        ~Busy() { --FHost.FBusy; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        CodeRunHost& FHost;
    };

    TTolmoCommandHandler& Handler() { return FHandler; }

    // ITolmoCommandHost: the run's own part here, the rest shown by the window.
    void AppendText(const std::string& text) override;
    void EndLine() override;
    void ClearOutput() override;
    void ShowErrorLine(int line, const std::string& text) override;
    void CountHiddenUpdate(int kind) override;
    bool TakeStepRequest() override;
    void RefreshAfterCommand(int64_t commandCount, bool force) override;
    void RefreshNow() override;
    bool DirectEditorShown() const override;
    void ShowBalloon(const std::string& text, const std::string& title, int milliseconds) override;
    std::string UnknownNameHint(const std::string& name) override;
    void CommandSkipped(const TTolmoCommand& command) override;
    void ShowWorkplace(int kind) override;
    void ShowPanel(TTolmoPanel panel) override;
    void PauseProgram() override;
    void StopProgram() override;
    void SetDrawingSpeed(int speed) override;
    TTolmoPathCache& PathCache() override;
    TTolmoViewState& ViewState() override;
    const TTextureCatalogue* TextureCatalogue() const override { return FCatalogue; }
    TTextureList& TextureList() override;
    TTolmoExecutor* WaitExecutor() override;
    // The picture was shown now: the quick speeds count their frames from here.
    void FrameShown();
    // Whether the counts of hidden updates wait to be shown; CaptionsShown when they are.
    bool CaptionsWaiting() const;
    void CaptionsShown();

    // Set by "Następny krok" until the command handler has taken it.
    bool StepRequested = false;
    // A run made only for its final drawing: CZEKAJ does not hold it up.
    bool WaitsSkipped = false;
    // Updates of the graphics and text workplaces made while another one was shown.
    std::array<int, 3> HiddenUpdates{};

    // ITolmoExecutorHost.
    void SetTickEnabled(bool enabled) override;
    void ProcessEvents() override;
    double Now() override;
    bool IsTextureName(const std::string& name) override;

private:
    void OnTick();

    TFormCode& FWindow;
    TTolmoCommandHandler FHandler;
    const TTextureCatalogue* FCatalogue = nullptr;
    QTimer* FTickTimer = nullptr;
    QTimer* FCaptionTimer = nullptr;
    QElapsedTimer FClock;
    int FBusy = 0;
    bool FInTick = false;
    bool FTickWanted = false;
    double FLastYieldAt = -1e9;
    TQuickRefreshPacer FPacer;
    std::unordered_map<std::string, bool> FTextureNames;
};
