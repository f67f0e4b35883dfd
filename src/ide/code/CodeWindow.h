#pragma once

#include "commands/CommandHandler.h"
#include "commands/CommandHost.h"
#include "commands/RunRewind.h"
#include "graphics/TextureList.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"
#include "interpreter/TolmoExecutor.h"
#include "project/CodeWindowLink.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CodeRunHost;
class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSlider;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class T3DModel;
class TDirectCommandPage;
class TEditActions;
class TExercisePanel;
struct TDrawing;
struct TExercise;
class TTextureCatalogue;
class TProblemMarks;
struct TKnownNames;
class TTolmoCodeEditor;
class TTolmoCommand;
class TTolmoGutterMark;
class TTolmoObject;
class TTolmoViewPanel;
class TFrameProgramTextOutputEdit;
class TFrameProgramTree;
class TTolmoHintObject;
class TtolmoFile;

// The window in which one program file is edited, checked, run and watched: the workplace (the
// 3D view, the text output or the structure diagram) above, the program editor and the console
// below. It drives the file's executor and is the command handler's window.
class TFormCode : public QWidget, public ITolmoCodeWindow
{
    Q_OBJECT

public:
    explicit TFormCode(QWidget* parent = nullptr);
    ~TFormCode() override;

    // Set up by the main window right after creation.
    void SetTurtleModel(const T3DModel* model);
    void FillCompletionLists(const TTextureCatalogue* catalogue);
    // The editing actions, made once for all windows: at the top of the pop-up menu, and the
    // program editor's keys reach them.
    void AddEditActions(TEditActions& actions);
    void AttachFile(TtolmoFile* file);
    TtolmoFile* File() const { return FFile; }
    // Puts a text into the program editor without counting it as an edit.
    void LoadEditorText(const QString& text);

    // Run controls.
    bool PrepareRun(bool showMessage);
    void Run();
    void NextStep();
    // "Krok wstecz": the paused run goes back to the state before its last command.
    void StepBack();
    void PauseRun();
    void StopRun();
    void CheckSyntax();

    void LineChanged(int line);
    void ShowCurrentLine();
    void ClearMarks();
    void ScrollToLine(int line);
    void UpdateDiagramPosition();
    void UpdateRunActions();
    void UpdateInfoBar();
    void UpdateCommandEstimate();
    void HighlightObject(TTolmoObject* object, int milliseconds);
    // Marks and selects a whole program line for a while: the line of a stroke clicked in the view.
    void HighlightSourceLine(int line, int milliseconds);
    // The value hint follows the mouse over the program editor; hide when it has left.
    void UpdateValueHint(int charOffset, const QPoint& globalPos, bool hide);

    bool HasBreakpoint(int line) const;
    void AddBreakpoint(int line);
    void RemoveBreakpoint(int line);
    void ClearBreakpoints();
    void DropBreakpointsPastEnd();
    void ToggleBreakpointAtCaret();

    int DrawingSpeed() const;
    int Workplace() const { return FWorkplace; }
    void InsertMaterial(const QString& name);
    // Whether a step of this window's executor, or a typed command, is on the stack (closing
    // must wait for it).
    bool IsBusy() const;
    // "Tolmo Wiki" filled from the program's OTO ... JUŻ blocks; after a file is loaded.
    void ScanProcedures();
    TDirectCommandPage* DirectPage() const { return FDirectPage; }
    TProblemMarks* ProblemMarks() const { return FProblemMarks; }
    QString Caption() const { return windowTitle(); }

    // Line marks as shown, -1 for none.
    int CurrentLineMark = -1;
    int ErrorLine = -1;
    int HighlightLine = -1;

    // Components other windows and tests reach.
    TTolmoCodeEditor* edCode = nullptr;
    TTolmoCodeEditor* edCodeDirect = nullptr;
    TTolmoViewPanel* pnCanvas = nullptr;
    TFrameProgramTextOutputEdit* TextOutput = nullptr;
    TFrameProgramTree* ProgramTree = nullptr;
    std::unique_ptr<TTolmoHintObject> ValueHint;
    QTabWidget* pcCode = nullptr;
    QListWidget* lbBlokiOto = nullptr;
    QAction* acUruchom = nullptr;
    QAction* acNastepnyKrok = nullptr;
    QAction* acKrokWstecz = nullptr;
    QAction* acPauza = nullptr;
    QAction* acZatrzymaj = nullptr;
    QAction* acSprawdz = nullptr;
    QAction* acBreakPoint = nullptr;
    QAction* acPokazujLinieProgramu = nullptr;
    std::array<QAction*, dsCount> acSpeed{};
    QAction* acTryb2d = nullptr;
    QAction* acTryb3d = nullptr;
    QAction* acZerujObrotyPrzesuniecie = nullptr;
    QAction* acDrawWorkplace = nullptr;
    QAction* acProgramTextOutput = nullptr;
    QAction* acProgramWorkplace = nullptr;
    QAction* acExpotujGrafike = nullptr;
    QAction* acEksportujAnimacje = nullptr;
    QAction* acExportHtml = nullptr;
    QAction* acExportRTF = nullptr;
    QAction* acWstawKolor = nullptr;
    // The tool bars' drop-down buttons; btnRender3d and btnOs are the buttons of the first two.
    QAction* acRender3d = nullptr;
    QAction* acOs = nullptr;
    QAction* acPublic = nullptr;
    QAction* acWizualizacja = nullptr;
    QMenu* popupCode = nullptr;
    QToolButton* btnRender3d = nullptr;
    QToolButton* btnOs = nullptr;
    QSlider* tbGlebia = nullptr;
    QLineEdit* edEstimate = nullptr;
    QLabel* lblAlfa = nullptr;
    QLabel* lblBeta = nullptr;
    QLabel* lblX = nullptr;
    QLabel* lblY = nullptr;
    QLabel* lblZ = nullptr;
    QLabel* edCurrentColor = nullptr;
    TTolmoViewState& View() { return FView; }
    TTolmoPathCache& Turtle() { return FPathCache; }
    TTolmoCommandHandler& Handler();

    // ITolmoCodeWindow: what the file model asks of its window.
    std::u16string EditorText() const override;
    void SetCaption(const std::string& captionUtf8) override;
    void SetFilePath(const std::string& path) override { FFilePath = path; }
    void CloseSilently() override;

    // What the command handler asks of the window, through the run host.
    void AppendText(const std::string& text);
    void EndLine();
    void ClearOutput();
    void ShowErrorLine(int line, const std::string& text);
    void CountHiddenUpdate(int kind);
    bool TakeStepRequest();
    void RefreshAfterCommand(int64_t commandCount, bool force);
    void RefreshNow();
    bool DirectEditorShown() const;
    void ShowBalloon(const std::string& text, const std::string& title, int milliseconds);
    void ShowWorkplace(int kind);
    void ShowPanel(TTolmoPanel panel);
    void PauseProgram();
    void StopProgram();
    void SetDrawingSpeed(int speed);
    TTolmoPathCache& PathCache() { return FPathCache; }
    TTolmoViewState& ViewState() { return FView; }
    const TTextureCatalogue* TextureCatalogue() const { return FCatalogue; }
    TTextureList& TextureList() { return FTextures; }
    TTolmoExecutor* WaitExecutor();
    std::string UnknownNameHint(const std::string& name);
    // The run met a command it skips: the first one of a run with a warning is told in a balloon.
    void TellSkippedCommand(const TTolmoCommand& command);

    // The run of the program: the executor's host, the tick and how the picture follows it.
    CodeRunHost& RunHost() const { return *FRunHost; }

signals:
    // The window became the one the debug panels follow.
    void windowActivated(TFormCode* window);
    // The run actions were updated: the run may have started, paused, stepped or stopped.
    void runStateChanged(TFormCode* window);
    // The pupil edited the program; fileNowModified when the file has just got unsaved edits.
    void textEdited(TFormCode* window, bool fileNowModified);
    // The window is going: the debug panels must let go of it.
    void closing(TFormCode* window);
    // Closing was asked for: the file is to be saved or given up, then closed with its window.
    void closeRequested(TFormCode* window);
    // A program asked for one of the environment's panels.
    void panelWanted(TTolmoPanel panel);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The run is this window's own part: it redraws and updates the captions and actions.
    friend class CodeRunHost;

    void CreateActions();
    QToolBar* CreateViewToolBar();
    QToolBar* CreateToolsToolBar();
    QWidget* CreateDirectPage();
    void ShowErrorLineText(int line, const QString& text);
    void EditorTextChanged();
    void GutterClicked(int line);
    void CaretLineChanged(int line);
    void ShowHiddenUpdateCaptions();
    void Redraw(bool now);
    void ApplyViewControls();
    // Where an export with this extension is offered: beside the program, under its name.
    QString ExportProposalFor(const char* extension) const;
    void ExportPicture();
    // Time travel (CodeWindowTimeTravel.cpp): the step back, the timeline and the animation.
    void CreateTimeTravelActions();
    TRunRewindParts RewindParts();
    void UpdateTimeline(TTolmoExecutorState state);
    void TimelineMoved(int items);
    void HideTimeline();
    void ExportAnimation();
    void ExportProgram(bool html);
    void InsertColour();
    void CreatePopupMenu();
    TTolmoExecutor* Executor() const;
    // What the program may use besides its own names: the console's procedures, the materials.
    TKnownNames KnownNames() const;
    void SetErrorFromRun(int line, const std::string& text);

    TtolmoFile* FFile = nullptr;
    const TTextureCatalogue* FCatalogue = nullptr;
    TTolmoPathCache FPathCache;
    std::string FFilePath;
    TTolmoViewState FView;
    TTextureList FTextures;
    // Goes with the members, before the child widgets, as the handler it holds always did.
    std::unique_ptr<CodeRunHost> FRunHost;
    std::vector<std::unique_ptr<TTolmoGutterMark>> FMarks;
    QStackedWidget* FWorkplaces = nullptr;
    QWidget* FStructure = nullptr;
    QTimer* TimerSimpleHighLight = nullptr;
    int FWorkplace = wpGraphics;
    int LastLineCount = 0;
    bool ClosingSilently = false;
    // Set while the editor is filled by the program, not by the pupil.
    bool FLoadingText = false;
    // Set by a successful "Sprawdź" until the checked program is run or stepped.
    bool FJustChecked = false;
    // The "Polecenia" tab is in front; asked after every command, so kept rather than looked up.
    bool FDirectShown = false;
    TDirectCommandPage* FDirectPage = nullptr;
    TProblemMarks* FProblemMarks = nullptr;
    TEditActions* FEditActions = nullptr;
    // What the run started from, for stepping back.
    TRunRewind FRewind;
    // A run was started since the program was last edited: the timeline may show its drawing.
    bool FTimelineWanted = false;
    // The text the file's program was last built from.
    std::string FBuiltText;
    // The warnings of the skipped words of the program being run, found when the run meets the
    // first of them; whether one was told in this run.
    std::unordered_map<const TTolmoCommand*, std::string> FSkipWarnings;
    bool FSkipWarningsFound = false;
    bool FSkipTold = false;

public:
    // A command typed in the console changed the run's state from outside it.
    void NoteConsoleCommand();

    // Exercises (CodeWindowExercise.cpp): the "Zadanie" panel beside the program editor, shown
    // anew for another exercise.
    void ShowExercise(const TExercise& exercise);
    TExercisePanel* ExercisePanel() const { return FExercisePanel; }
    // "Sprawdź rozwiązanie": runs the program on a clean scene, then compares its drawing with
    // the expected one.
    void CheckExercise();
    // Runs the program on a clean scene without a preview; once the run has ended, done gets its
    // drawing, or nullptr when the program did not build, stopped on an error (shown at its line
    // as always, ErrorLine set) or was stopped by hand or by an edit.
    void RunForDrawing(std::function<void(const TDrawing* drawing)> done);

private:
    void FinishExerciseCheck();
    TExercisePanel* FExercisePanel = nullptr;
    // Runs while a check waits for the run it started to end.
    QTimer* FCheckWait = nullptr;
};
