/*
 * Hosts one program's code window: a vertical splitter with a stack of workplaces on top (graphics
 * view, text output, program structure tree) and a tabbed editor below (the program on tab 0, the
 * direct-command console on tab 1). AttachFile binds the window to a file's executor, and the
 * executor's line, error and division-by-zero callbacks come back here as line marks and balloons.
 * Run, step and check all go through PrepareRun, which re-parses the editor text, resets the marks
 * and restarts the executor. UpdateRunActions then works out which tool bar buttons are enabled.
 * Three line marks (CurrentLineMark, ErrorLine, HighlightLine) are shared state, and every change
 * is pushed to the editor as a set through SetLineMarks. Each breakpoint lives twice: as an item
 * in the file's breakpoint list and as a gutter mark owned by FMarks.
 */
#include "ide/code/CodeWindow.h"

#include "graphics/ImageExport.h"
#include "graphics/TextureCatalogue.h"
#include "ide/code/CodeRunHost.h"
#include "ide/code/CodeViewToolBar.h"
#include "ide/code/EditActions.h"
#include "ide/code/FittingToolBar.h"
#include "ide/code/GutterMark.h"
#include "ide/code/ProblemMarks.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/colours/TolmoColorForm.h"
#include "ide/console/DirectCommandPage.h"
#include "ide/main/Artwork.h"
#include "ide/main/Balloon.h"
#include "ide/main/Dialogs.h"
#include "ide/main/OwnProgramsFolder.h"
#include "ide/output/ExportDialog.h"
#include "ide/output/ModelExportDialog.h"
#include "ide/output/PagePublish.h"
#include "ide/output/PictureExport.h"
#include "ide/output/TextOutputPanel.h"
#include "ide/text/QtText.h"
#include "ide/view/TimelineBar.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"
#include "ide/watch/FrameProgramTree.h"
#include "ide/watch/TolmoHintObject.h"
#include "watch/ProgramPositions.h"
#include "interpreter/TolmoBreakpoints.h"
#include "interpreter/TolmoCallStack.h"
#include "language/builder/TolmoParser.h"
#include "model/TolmoObjectProgram.h"
#include "model/TolmoProgram.h"
#include "interpreter/TolmoMemoryManager.h"
#include "project/ExportProposal.h"
#include "project/TolmoProjects.h"
#include "text/Encoding.h"
#include "text/ProgramFile.h"
#include "editing/EditorWords.h"
#include "hints/BuildHints.h"
#include "hints/NameSuggestions.h"
#include "hints/NameWarnings.h"
#include "hints/RunHints.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>

namespace {

// A message with its explanation under it.
QString WithHint(const std::string& message, const std::string& hint)
{
    // Both parts come from CP1250; an empty hint adds no newline, so the result is just the
    // message.
    QString text = FromCp1250(message);
    if (!hint.empty())
        text += QLatin1Char('\n') + FromCp1250(hint);
    return text;
}

// Marks the current run action set's shortcuts as the code window's own, so that F5 in one
// window never runs another.
void AddWindowShortcut(QWidget* window, QAction* action, const QKeySequence& keys)
{
    // WidgetWithChildrenShortcut fires the key only while focus is inside this window or its
    // children; the action must also be added to the window, or the shortcut is never seen.
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The tool tip strips the mnemonic ampersand and appends the key, so "&Uruchom" with F5
    // becomes "Uruchom (F5)".
    action->setToolTip(action->text().remove(QLatin1Char('&')) + QStringLiteral(" (")
                       + keys.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    window->addAction(action);
}

} // namespace

TFormCode::TFormCode(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TFormCode"));
    setWindowTitle(QStringLiteral("Otwieranie ..."));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(792, 518);

    // The run host must exist before CreateDirectPage, AttachFile and the run actions, which all
    // reach it through FRunHost.
    FRunHost = std::make_unique<CodeRunHost>(*this);
    TimerSimpleHighLight = new QTimer(this);
    TimerSimpleHighLight->setSingleShot(true);
    // When a timed highlight expires, the selection collapses and HighlightLine returns to -1; all
    // three marks are repainted together.
    connect(TimerSimpleHighLight, &QTimer::timeout, this, [this] {
        if (edCode)
            edCode->CollapseSelection();
        HighlightLine = -1;
        edCode->SetLineMarks(CurrentLineMark, ErrorLine, HighlightLine);
    });

    // The actions must exist before the tool bars and menus built below, which only add them.
    CreateActions();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TFittingToolBar::InStrip(CreateViewToolBar()));

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    layout->addWidget(splitter, 1);

    // Pages are added in workplace order (graphics, text, structure), because ShowWorkplace uses a
    // kind directly as the page index.
    FWorkplaces = new QStackedWidget(splitter);
    pnCanvas = new TTolmoViewPanel(FPathCache, FView, FWorkplaces);
    pnCanvas->setObjectName(QStringLiteral("pnCanvas"));
    pnCanvas->GLWidget()->AttachTextures(FTextures);
    connect(pnCanvas->GLWidget(), &TTolmoGLWidget::activated, this, [this] { emit windowActivated(this); });
    // Clicking a drawn stroke selects its source line for two seconds.
    connect(pnCanvas->GLWidget(), &TTolmoGLWidget::strokeClicked, this,
            [this](int line) { HighlightSourceLine(line, 2000); });
    connect(pnCanvas->Timeline(), &TTimelineBar::positionChanged, this, &TFormCode::TimelineMoved);
    TextOutput = new TFrameProgramTextOutputEdit(FWorkplaces);
    TextOutput->SetCaptionSource([this] { return Caption(); });
    ProgramTree = new TFrameProgramTree(FWorkplaces);
    FStructure = ProgramTree;
    connect(ProgramTree, &TFrameProgramTree::highlightObject, this, [this](const TTolmoObjectProgram* object) {
        // The const is dropped only to fit HighlightObject's signature; that method reads the
        // object's line and positions and changes nothing.
        HighlightObject(const_cast<TTolmoObjectProgram*>(object), 2000);
    });
    ValueHint = std::make_unique<TTolmoHintObject>();
    FWorkplaces->addWidget(pnCanvas);
    FWorkplaces->addWidget(TextOutput);
    FWorkplaces->addWidget(FStructure);

    // Other methods rely on the tab order: index 0 is the program and index 1 is the console.
    pcCode = new QTabWidget(splitter);
    pcCode->setObjectName(QStringLiteral("pcCode"));
    pcCode->setTabPosition(QTabWidget::West);
    auto* programPage = new QWidget(pcCode);
    auto* programLayout = new QVBoxLayout(programPage);
    programLayout->setContentsMargins(0, 0, 0, 0);
    programLayout->setSpacing(0);
    programLayout->addWidget(TFittingToolBar::InStrip(CreateToolsToolBar()));
    edCode = new TTolmoCodeEditor(TTolmoCodeEditor::TKind::Program, programPage);
    edCode->setObjectName(QStringLiteral("edCode"));
    programLayout->addWidget(edCode, 1);
    pcCode->addTab(programPage, QStringLiteral("Program"));
    pcCode->addTab(CreateDirectPage(), QStringLiteral("Polecenia"));
    pcCode->setCurrentIndex(0);
    // FDirectShown mirrors the console tab, so DirectEditorShown can answer without asking the tab
    // widget.
    connect(pcCode, &QTabWidget::currentChanged, this, [this](int tab) {
        FDirectShown = tab == 1;
        UpdateCommandEstimate();
        // A stop reached while the console was shown (F5 works there too) marks its line now.
        if (TTolmoExecutor* executor = Executor(); tab == 0 && executor && executor->State() == esPaused)
            ShowCurrentLine();
    });

    splitter->addWidget(FWorkplaces);
    splitter->addWidget(pcCode);
    // Only the workplace grows when the window is resized; the editor keeps the height it was
    // given.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({283, 235});

    connect(edCode, &TTolmoCodeEditor::textChanged, this, &TFormCode::EditorTextChanged);
    connect(edCode, &TTolmoCodeEditor::gutterClicked, this, &TFormCode::GutterClicked);
    connect(edCode, &TTolmoCodeEditor::caretLineChanged, this, &TFormCode::CaretLineChanged);
    connect(edCode, &TTolmoCodeEditor::hoverPosition, this,
            [this](int offset, QPoint globalPos) { UpdateValueHint(offset, globalPos, false); });
    connect(edCode, &TTolmoCodeEditor::hoverLeft, this, [this] { UpdateValueHint(0, QPoint(), true); });
    // The filter watches the editor's focus-in so that clicking into the code also activates this
    // window.
    edCode->installEventFilter(this);
    // Warnings are computed against KnownNames at the time they are needed, so catalogue and
    // console changes are picked up without rebuilding the marks.
    FProblemMarks = new TProblemMarks(edCode, [this] { return KnownNames(); });
    // CreatePopupMenu must come after CreateDirectPage, because it hands the same menu to the
    // console page.
    CreatePopupMenu();

    FView.SetZoom(false, TTolmoViewState::kDefaultZoom);
    // Runs after CreateToolsToolBar has made edEstimate, which this writes into.
    UpdateCommandEstimate();
}

TFormCode::~TFormCode()
{
    // Listeners are told first, while every member is still intact.
    emit closing(this);
    // Ticking stops before any panel is deleted, so no pending refresh reaches a destroyed view.
    FRunHost->StopTicking();
    // The view draws this window's scene with its textures: it goes before they do, not with the
    // other children after the members.
    delete pnCanvas;
    pnCanvas = nullptr;
    // FFile is null when no file was ever attached.
    if (FFile)
    {
        // The executor outlives this window: it must not call back into it.
        if (FFile->Executor)
        {
            // The executor is stopped, then loses its host and its line, command and error
            // callbacks, all of which captured this window.
            FFile->Executor->Stop();
            FFile->Executor->SetHost(nullptr);
            FFile->Executor->OnCommand = nullptr;
            FFile->Executor->OnLine = nullptr;
            FFile->Executor->OnError = nullptr;
        }
        // Each breakpoint item points at a gutter mark owned by FMarks, which is destroyed with
        // this window, so the list is emptied first.
        if (FFile->Breakpoints)
            FFile->Breakpoints->Clear();
        // The file's back-pointer is cleared only while it still names this window.
        if (FFile->CodeWindow == this)
            FFile->CodeWindow = nullptr;
    }
}

// ---------------------------------------------------------------- set-up

void TFormCode::CreateActions()
{
    // Every action is named, so it can be found by object name, and gets its icon from the artwork
    // set.
    auto make = [this](const char* name, const QString& text, const char* icon) {
        return TolmoArtwork::NamedAction(this, name, text, icon);
    };
    acUruchom = make("acUruchom", QStringLiteral("&Uruchom"), "run");
    acNastepnyKrok = make("acNastepnyKrok", QStringLiteral("Krok po kroku"), "step");
    acPauza = make("acPauza", QStringLiteral("Pauza"), "pause");
    acZatrzymaj = make("acZatrzymaj", QStringLiteral("&Zatrzymaj"), "stop");
    acSprawdz = make("acSprawdz", QStringLiteral("Sprawdź"), "check");
    acBreakPoint = make("acBreakPoint", QStringLiteral("Punkt przerwania"), "breakpoint");
    acBreakPoint->setCheckable(true);
    // Keys beyond the tool bar's buttons, as teaching environments usually have them.
    AddWindowShortcut(this, acUruchom, QKeySequence(Qt::Key_F5));
    AddWindowShortcut(this, acNastepnyKrok, QKeySequence(Qt::Key_F6));
    AddWindowShortcut(this, acSprawdz, QKeySequence(Qt::Key_F7));
    AddWindowShortcut(this, acPauza, QKeySequence(Qt::Key_F8));
    AddWindowShortcut(this, acZatrzymaj, QKeySequence(Qt::CTRL | Qt::Key_F2));
    AddWindowShortcut(this, acBreakPoint, QKeySequence(Qt::Key_F9));
    connect(acUruchom, &QAction::triggered, this, &TFormCode::Run);
    connect(acNastepnyKrok, &QAction::triggered, this, &TFormCode::NextStep);
    connect(acPauza, &QAction::triggered, this, &TFormCode::PauseRun);
    connect(acZatrzymaj, &QAction::triggered, this, &TFormCode::StopRun);
    connect(acSprawdz, &QAction::triggered, this, &TFormCode::CheckSyntax);
    connect(acBreakPoint, &QAction::triggered, this, &TFormCode::ToggleBreakpointAtCaret);

    acPokazujLinieProgramu = make("acPokazujLinieProgramu", QStringLiteral("Pokazuj aktualny wiersz programu"), nullptr);
    acPokazujLinieProgramu->setCheckable(true);
    // One caption per drawing speed, indexed by the speed value; the array has exactly dsCount
    // entries.
    static const char* const speedNames[dsCount] = {"bez podglądu", "szybko", "normalnie", "wolno", "bardzo wolno"};
    // The group makes the speeds mutually exclusive, so checking one unchecks the others.
    auto* speeds = new QActionGroup(this);
    for (int speed = 0; speed < dsCount; ++speed)
    {
        QAction* action = make(("acSpeed" + std::to_string(speed)).c_str(), QString::fromUtf8(speedNames[speed]), nullptr);
        action->setCheckable(true);
        action->setChecked(speed == dsNormal);
        speeds->addAction(action);
        // Choosing a speed from the menu writes the view state directly; SetDrawingSpeed is the
        // way in from the other direction.
        connect(action, &QAction::triggered, this, [this, speed] { FView.DrawingSpeed = speed; });
        acSpeed[speed] = action;
    }

    acExpotujGrafike = make("acExpotujGrafike", QStringLiteral("Eksportuj aktualny ekran jako plik graficzny"), nullptr);
    acExportHtml = make("acExportHtml", QStringLiteral("Eksportuj program w formacie HTML"), nullptr);
    acExportRTF = make("acExportRTF", QStringLiteral("Eksportuj program w formacie RTF"), nullptr);
    acWstawKolor = make("acWstawKolor", QStringLiteral("Wstaw kolor ..."), nullptr);
    connect(acExpotujGrafike, &QAction::triggered, this, &TFormCode::ExportPicture);
    connect(acExportHtml, &QAction::triggered, this, [this] { ExportProgram(true); });
    connect(acExportRTF, &QAction::triggered, this, [this] { ExportProgram(false); });
    connect(acWstawKolor, &QAction::triggered, this, &TFormCode::InsertColour);
    CreateTimeTravelActions();
}

QToolBar* TFormCode::CreateViewToolBar()
{
    auto* acEksportujModel3D = new QAction(QStringLiteral("Eksportuj model 3D…"), this);
    acEksportujModel3D->setObjectName(QStringLiteral("acEksportujModel3D"));
    connect(acEksportujModel3D, &QAction::triggered, this, [this] { ExportPrintModel(this, FPathCache, FTextures); });
    auto* acOpublikujStrone = new QAction(QStringLiteral("Opublikuj stronę…"), this);
    acOpublikujStrone->setObjectName(QStringLiteral("acOpublikujStrone"));
    connect(acOpublikujStrone, &QAction::triggered, this, [this] {
        // The page is published from the current editor text, converted line by line to CP1250,
        // not from the last built program.
        std::vector<std::string> lines;
        for (const std::u16string& line : SplitProgramLines(EditorText()))
            lines.push_back(Utf16ToCp1250(line));
        PublishPage(this, FFilePath, Caption(), std::move(lines), *pnCanvas->GLWidget(), FPathCache, FView);
    });
    auto* bar = new CodeViewToolBar(this, {acExpotujGrafike, acEksportujAnimacje, acEksportujModel3D, acOpublikujStrone},
                                    {acExportHtml, acExportRTF});
    // The bar's actions and widgets are copied into this window's members so Redraw and
    // ApplyViewControls can read and sync them.
    acTryb2d = bar->acTryb2d;
    acTryb3d = bar->acTryb3d;
    acZerujObrotyPrzesuniecie = bar->acZerujObrotyPrzesuniecie;
    acDrawWorkplace = bar->acDrawWorkplace;
    acProgramTextOutput = bar->acProgramTextOutput;
    acProgramWorkplace = bar->acProgramWorkplace;
    acRender3d = bar->acRender3d;
    acOs = bar->acOs;
    acPublic = bar->acPublic;
    btnRender3d = bar->btnRender3d;
    btnOs = bar->btnOs;
    tbGlebia = bar->tbGlebia;
    // A mode change only writes the view state and redraws; Redraw then checks the matching mode
    // button.
    connect(bar, &CodeViewToolBar::modeChosen, this, [this](bool mode2D) {
        FView.Mode2D = mode2D;
        Redraw(false);
    });
    connect(bar, &CodeViewToolBar::cameraReset, this, [this] {
        FView.ResetCamera();
        Redraw(false);
    });
    connect(bar, &CodeViewToolBar::workplaceChosen, this, &TFormCode::ShowWorkplace);
    connect(bar, &CodeViewToolBar::viewControlsChanged, this, [this] { ApplyViewControls(); });
    return bar;
}

QToolBar* TFormCode::CreateToolsToolBar()
{
    // Carries the run controls, the breakpoint toggle and the visualisation menu for the program
    // tab.
    auto* bar = new TFittingToolBar(QStringLiteral("Narzędzia"), this);
    bar->setObjectName(QStringLiteral("tbNarzedzia"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(20, 20));
    bar->addAction(acUruchom);
    bar->addAction(acNastepnyKrok);
    bar->addAction(acKrokWstecz);
    bar->addAction(acPauza);
    bar->addAction(acZatrzymaj);
    bar->addAction(acSprawdz);
    bar->addSeparator();
    bar->addAction(acBreakPoint);
    bar->addSeparator();

    // This action has no triggered handler; its whole job is its menu of line-following, drawing
    // speed and the command estimate.
    acWizualizacja = new QAction(TolmoArtwork::Icon(QStringLiteral("visualisation")), QStringLiteral("Wizualizacja"), this);
    acWizualizacja->setObjectName(QStringLiteral("acWizualizacja"));
    auto* menu = new QMenu(this);
    menu->addAction(acPokazujLinieProgramu);
    menu->addSection(QStringLiteral("Szybkość rysowania"));
    for (QAction* action : acSpeed)
        menu->addAction(action);
    auto* estimateBox = new QWidget(menu);
    auto* estimateLayout = new QHBoxLayout(estimateBox);
    estimateLayout->addWidget(new QLabel(QStringLiteral("Wskaźnik oceny ilości poleceń:"), estimateBox));
    // The estimate box is read-only and sits inside the menu through a QWidgetAction;
    // UpdateCommandEstimate is the only writer.
    edEstimate = new QLineEdit(QStringLiteral("0"), estimateBox);
    edEstimate->setObjectName(QStringLiteral("edEstimate"));
    edEstimate->setReadOnly(true);
    QFont bold = edEstimate->font();
    bold.setBold(true);
    edEstimate->setFont(bold);
    edEstimate->setMaximumWidth(70);
    estimateLayout->addWidget(edEstimate);
    auto* estimateAction = new QWidgetAction(menu);
    estimateAction->setDefaultWidget(estimateBox);
    menu->addSeparator();
    menu->addAction(estimateAction);
    acWizualizacja->setMenu(menu);
    bar->addAction(acWizualizacja);
    // InstantPopup opens the menu on the first click, since the button itself triggers nothing.
    qobject_cast<QToolButton*>(bar->widgetForAction(acWizualizacja))->setPopupMode(QToolButton::InstantPopup);

    // The run's own buttons keep their captions (the bar scrolls instead); these give theirs up.
    bar->AddCompactingGroup({acBreakPoint, acWizualizacja});
    return bar;
}

QWidget* TFormCode::CreateDirectPage()
{
    TDirectCommandPage::TBinding binding;
    binding.Program = edCode;
    // The target is built at each console run rather than once, so it uses whatever file is
    // attached at that moment; with no file, Memory and CallStack stay empty.
    binding.RunTarget = [this] {
        TDirectRunTarget target;
        target.Handler = &FRunHost->Handler();
        target.ExecutorHost = FRunHost.get();
        if (FFile)
        {
            // Memory is given only when the file belongs to a project.
            target.Memory = FFile->Project ? FFile->Project->Memory.get() : nullptr;
            target.CallStack = FFile->CallStack.get();
        }
        target.OnError = [this](int line, const std::string& text) { ShowErrorLine(line, text); };
        return target;
    };
    FDirectPage = new TDirectCommandPage(std::move(binding), this);
    // A handled console line refreshes the actions, so "Zatrzymaj" is enabled while the console
    // runs.
    connect(FDirectPage, &TDirectCommandPage::lineHandled, this, &TFormCode::UpdateRunActions);
    // After a console command, the learned-procedure state is noted, the view redraws and the info
    // bar and actions catch up.
    connect(FDirectPage, &TDirectCommandPage::commandFinished, this, [this] {
        NoteConsoleCommand();
        pnCanvas->GLWidget()->Redraw();
        UpdateInfoBar();
        UpdateRunActions();
    });
    // The page's widgets are mirrored into this window's members so the rest of the window can use
    // them directly.
    edCodeDirect = FDirectPage->edCodeDirect;
    lbBlokiOto = FDirectPage->lbBlokiOto;
    lblAlfa = FDirectPage->lblAlfa;
    lblBeta = FDirectPage->lblBeta;
    lblX = FDirectPage->lblX;
    lblY = FDirectPage->lblY;
    lblZ = FDirectPage->lblZ;
    edCurrentColor = FDirectPage->edCurrentColor;
    return FDirectPage;
}

void TFormCode::CreatePopupMenu()
{
    popupCode = new QMenu(this);
    popupCode->setObjectName(QStringLiteral("popupCode"));
    popupCode->addAction(acWstawKolor);
    popupCode->addSeparator();
    QMenu* exports = popupCode->addMenu(QStringLiteral("Eksport programu"));
    exports->setObjectName(QStringLiteral("popupCodeExport"));
    exports->addAction(acExportHtml);
    exports->addAction(acExportRTF);
    edCode->setContextMenuPolicy(Qt::CustomContextMenu);
    // The shared edit actions are pointed back at the program editor before the menu shows,
    // because the console page uses this same popup.
    connect(edCode, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (FEditActions)
            FEditActions->SetEditor(edCode);
        popupCode->popup(edCode->viewport()->mapToGlobal(at));
    });
    // The console shows the same menu, so its exports and colour insertion act as they do on the
    // program tab.
    FDirectPage->PopupMenu = popupCode;
}

void TFormCode::AddEditActions(TEditActions& actions)
{
    // The actions are not owned here; the window only keeps a pointer to retarget them at the
    // program editor.
    FEditActions = &actions;
    // Edit actions are inserted before the first existing entry, the colour insertion.
    actions.AddTo(popupCode, popupCode->actions().value(0));
    actions.AttachEditor(edCode);
}

void TFormCode::ScanProcedures()
{
    FDirectPage->ScanProcedures();
}

bool TFormCode::IsBusy() const
{
    // Busy means either the program's executor run or a console command is in progress.
    return FRunHost->IsBusy() || FDirectPage->IsRunning();
}

void TFormCode::SetTurtleModel(const T3DModel* model)
{
    pnCanvas->GLWidget()->SetTurtleModel(model);
}

void TFormCode::FillCompletionLists(const TTextureCatalogue* catalogue)
{
    // A null catalogue leaves both editors with an empty material list.
    FCatalogue = catalogue;
    FRunHost->SetCatalogue(catalogue);
    std::vector<std::string> materials;
    if (catalogue)
        materials = catalogue->Names();
    edCode->SetCompletionMaterials(materials);
    edCodeDirect->SetCompletionMaterials(materials);
    // The console offers the procedures of the program, where the learned ones are written too.
    edCodeDirect->SetProcedureSource([this] { return edCode->TextCp1250(); });
}

void TFormCode::AttachFile(TtolmoFile* file)
{
    // A null file detaches the window and returns without touching any executor.
    FFile = file;
    if (!file)
        return;
    file->CodeWindow = this;
    // An attached file is assumed to carry an executor; the destructor undoes this binding.
    TTolmoExecutor& executor = *file->Executor;
    executor.SetHost(FRunHost.get());
    FRunHost->Handler().Attach(executor);
    executor.OnLine = [this](int line) { LineChanged(line); };
    executor.OnError = [this](int line, const std::string& text) { SetErrorFromRun(line, text); };
    executor.OnDivisionByZero = [this](int line) {
        ::ShowBalloon(edCode, FromCp1250(WarningLine(line, DivisionByZeroWarning())), QStringLiteral("Uwaga"), false,
                      6000);
    };
    // The line count is the baseline EditorTextChanged compares against when it decides whether
    // breakpoints must be pruned.
    LastLineCount = edCode->LineCount();
    UpdateRunActions();
}

void TFormCode::LoadEditorText(const QString& text)
{
    // While loading, EditorTextChanged returns at once, so a load neither marks the file modified
    // nor stops a run.
    FLoadingText = true;
    edCode->setText(text);
    // "Cofnij" must not take the loaded program away again.
    edCode->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    FLoadingText = false;
    LastLineCount = edCode->LineCount();
    UpdateCommandEstimate();
}

TTolmoExecutor* TFormCode::Executor() const
{
    // Null whenever no file is attached, which most methods here check first.
    return FFile ? FFile->Executor.get() : nullptr;
}

// ---------------------------------------------------------------- the file model's window

std::u16string TFormCode::EditorText() const
{
    return edCode->text().toStdU16String();
}

void TFormCode::SetCaption(const std::string& captionUtf8)
{
    setWindowTitle(QString::fromStdString(captionUtf8));
    // Inside an MDI area the frame shows the title, so it is updated as well.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setWindowTitle(windowTitle());
    UpdateCommandEstimate();
}

void TFormCode::CloseSilently()
{
    // Makes closeEvent accept quietly instead of asking the main window to close the file.
    ClosingSilently = true;
    // Only a running program is stopped here; a paused one is left to the file's owner.
    if (TTolmoExecutor* executor = Executor(); executor && executor->State() == esRunning)
        executor->Stop();
    ClearBreakpoints();
    TtolmoFile* file = FFile;
    if (file && file->CodeWindow == this)
        file->CodeWindow = nullptr;
    // Deleted now, so the panels have let go of the file before the caller frees it.
    QWidget* frame = parentWidget() && qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    delete frame;
}

// ---------------------------------------------------------------- running

bool TFormCode::PrepareRun(bool showMessage)
{
    // Without an attached file there is nothing to build or run.
    TTolmoExecutor* executor = Executor();
    if (!executor)
        return false;
    // All three marks are reset; a highlight also drops its selection so no stale selection
    // survives the rebuild.
    CurrentLineMark = -1;
    ErrorLine = -1;
    if (HighlightLine >= 0)
        edCode->CollapseSelection();
    HighlightLine = -1;
    UpdateCommandEstimate();

    // Nothing shown may still refer to the program that is about to be rebuilt.
    ProgramTree->SetProgram(nullptr);
    ValueHint->Forget();
    // No frame may still refer to a block of the program that is about to be rebuilt.
    executor->ReleaseRun();
    // The editor's UTF-16 text is split into lines and joined into the builder's form, then parsed
    // into the file's program, replacing its contents.
    const std::string text = ProgramTextForBuilder(SplitProgramLines(EditorText()));
    FFile->Builder->Parse(text, *FFile->Program, StandardPredefinedFunctions());
    // The built text is kept because warnings and skipped-command balloons must use the exact text
    // the program was built from.
    FBuiltText = text;
    // Skipped-command warnings are recomputed lazily for the new program, and one balloon may be
    // shown again.
    FSkipWarnings.clear();
    FSkipWarningsFound = false;
    FSkipTold = false;
    ProgramTree->SetProgram(FFile->Program.get(), text);
    // On a build error the run is stopped, the first error's line is marked and the balloon
    // appears only when showMessage is set.
    if (FFile->Builder->Errors.Count() > 0)
    {
        executor->Stop();
        const TTolmoError* error = FFile->Builder->Errors.Items(0);
        const int line = FProblemMarks->MarkBuildError(*FFile->Builder, text);
        ShowErrorLineText(line, showMessage ? WithHint(error->Text, ExplainBuildError(*FFile->Builder).Text) : QString());
        return false;
    }
    ErrorLine = -1;
    edCode->SetLineMarks(CurrentLineMark, ErrorLine, HighlightLine);
    try
    {
        // The handler is re-attached and its command count zeroed, and the executor is stopped
        // before Start so each run begins from a clean state.
        FRunHost->Handler().Attach(*executor);
        FRunHost->Handler().RunCommandCount = 0;
        executor->Stop();
        executor->Start(*FFile->Program, *FFile->Project->Memory, FFile->Breakpoints.get(), *FFile->CallStack);
        // The rewind history starts at this point, and the timeline becomes eligible to be shown.
        FRewind.RecordStart(RewindParts());
        FTimelineWanted = true;
        UpdateRunActions();
        return true;
    }
    catch (...)
    {
        UpdateRunActions();
        return false;
    }
}

void TFormCode::Run()
{
    TTolmoExecutor* executor = Executor();
    // Pressing run while already running does nothing.
    if (!executor || executor->State() == esRunning)
        return;
    FJustChecked = false;
    FRunHost->StepRequested = false;
    // A pupil who pressed "Uruchom" and saw nothing happen needs the message most.
    if (executor->State() == esStopped && !PrepareRun(true))
    {
        UpdateRunActions();
        return;
    }
    executor->Run();
    UpdateRunActions();
    Redraw(false);
}

void TFormCode::NextStep()
{
    TTolmoExecutor* executor = Executor();
    if (!executor || executor->State() == esRunning)
        return;
    FJustChecked = false;
    // The request flag tells the run host to break after one command.
    FRunHost->StepRequested = true;
    // Stepping forces normal drawing speed so each step's drawing is visible.
    SetDrawingSpeed(dsNormal);
    // Unlike Run, a build error here marks the line without a balloon.
    if (executor->State() == esStopped && !PrepareRun(false))
    {
        UpdateRunActions();
        return;
    }
    {
        // The Busy guard lasts exactly as long as the single step.
        const CodeRunHost::Busy busy(*FRunHost);
        executor->Step();
    }
    ShowCurrentLine();
    UpdateRunActions();
}

void TFormCode::PauseRun()
{
    TTolmoExecutor* executor = Executor();
    if (!executor || executor->State() != esRunning)
        return;
    // Pausing is only meaningful while running; afterwards the current line is marked.
    executor->Pause();
    ShowCurrentLine();
    UpdateRunActions();
    Redraw(false);
}

void TFormCode::StopRun()
{
    // The console is always stopped, even when the program's executor is already stopped.
    FDirectPage->StopRun();
    TTolmoExecutor* executor = Executor();
    if (!executor || executor->State() == esStopped)
        return;
    executor->Stop();
    ClearMarks();
    UpdateRunActions();
    Redraw(false);
}

void TFormCode::CheckSyntax()
{
    TTolmoExecutor* executor = Executor();
    if (!executor)
        return;
    ClearMarks();
    // Any run is stopped so that PrepareRun builds fresh; a successful check leaves the executor
    // started but waiting before its first command.
    if (executor->State() != esStopped)
        executor->Stop();
    if (PrepareRun(true))
    {
        // FJustChecked makes UpdateRunActions show that waiting executor as stopped.
        FJustChecked = true;
        FProblemMarks->ShowWarnings(FindNameWarnings(*FFile->Program, KnownNames(), FBuiltText), FBuiltText);
        // Words the run will skip come first: a pupil must not read "correct" and miss them.
        const QString warnings = FProblemMarks->WarningsText();
        ::ShowBalloon(edCode, warnings.isEmpty() ? QStringLiteral("Program ma poprawną składnię.") : warnings,
                      QStringLiteral("Sprawdzono"), false, warnings.isEmpty() ? 3000 : 6000);
    }
    // Reached on both success and build error, so the buttons always match the executor.
    UpdateRunActions();
    Redraw(false);
}

void TFormCode::LineChanged(int line)
{
    (void)line;
    TTolmoExecutor* executor = Executor();
    // Every reported line becomes a rewind step, whether or not it is shown.
    if (executor)
        FRewind.RecordStep(*executor, FPathCache);
    // The editor follows the line only when that option is on or the program is not running;
    // otherwise only the structure diagram moves.
    if (acPokazujLinieProgramu->isChecked() || !executor || executor->State() != esRunning)
        ShowCurrentLine();
    else
        UpdateDiagramPosition();
}

void TFormCode::ShowCurrentLine()
{
    TTolmoExecutor* executor = Executor();
    if (!executor)
        return;
    // The state is refreshed even when the editor is not shown, so the buttons stay correct.
    const int line = executor->CurrentLine();
    UpdateRunActions();
    // Nothing is marked while the console tab is shown or with no preview; the tab-change handler
    // catches up later.
    if (pcCode->currentIndex() != 0 || DrawingSpeed() == dsNoPreview)
        return;
    UpdateDiagramPosition();
    // A line of 0 or less means no current line, so an existing mark is removed and repainted only
    // if there was one.
    if (line <= 0)
    {
        if (CurrentLineMark >= 0)
        {
            CurrentLineMark = -1;
            edCode->SetLineMarks(CurrentLineMark, ErrorLine, HighlightLine);
        }
        return;
    }
    CurrentLineMark = line;
    ScrollToLine(line);
    edCode->SetLineMarks(CurrentLineMark, ErrorLine, HighlightLine);
}

void TFormCode::ShowErrorLine(int line, const std::string& text)
{
    ShowErrorLineText(line, FromCp1250(text));
}

void TFormCode::ShowErrorLineText(int line, const QString& text)
{
    ErrorLine = line;
    // An empty text marks and scrolls to the line without any balloon.
    ScrollToLine(line);
    UpdateRunActions();
    edCode->SetLineMarks(CurrentLineMark, ErrorLine, HighlightLine);
    if (!text.isEmpty())
        ::ShowBalloon(edCode, text, QStringLiteral("Błąd"), true, 6000);
}

void TFormCode::SetErrorFromRun(int line, const std::string& text)
{
    const TTolmoExecutor* executor = Executor();
    // The explanation comes from the executor's last error; without an executor only the message
    // is shown.
    ShowErrorLineText(line, WithHint(text, executor ? ExplainRunError(executor->LastError()) : std::string()));
    Redraw(false);
}

void TFormCode::ClearMarks()
{
    // The tree mark and the build-error mark are always cleared; the editor repaint is skipped
    // when none of the three line marks is set.
    ProgramTree->MarkCurrent(nullptr);
    FProblemMarks->ClearBuildError();
    if (CurrentLineMark < 0 && ErrorLine < 0 && HighlightLine < 0)
        return;
    if (HighlightLine >= 0)
        edCode->CollapseSelection();
    CurrentLineMark = ErrorLine = HighlightLine = -1;
    edCode->SetLineMarks(CurrentLineMark, ErrorLine, HighlightLine);
}

void TFormCode::ScrollToLine(int line)
{
    edCode->ScrollToLine(line);
}

void TFormCode::UpdateDiagramPosition()
{
    TTolmoExecutor* executor = Executor();
    // The diagram moves only while the structure workplace is shown and the preview is on.
    if (DrawingSpeed() == dsNoPreview || FWorkplace != wpStructure)
        return;
    ProgramTree->MarkCurrent(executor ? executor->CurrentCommand() : nullptr);
}

void TFormCode::UpdateRunActions()
{
    TTolmoExecutor* executor = Executor();
    if (!executor)
        return;
    // A checked program waits before its first command, but nothing has run yet: the tool bar
    // shows it as stopped until it is run or stepped.
    if (executor->State() != esPaused)
        FJustChecked = false;
    // For example, right after a check the executor is paused but the state counts as stopped:
    // "Uruchom" and stepping are enabled, "Pauza" is not, and the step caption reads "Krok po
    // kroku".
    const TTolmoExecutorState state = FJustChecked ? esStopped : executor->State();
    emit runStateChanged(this);
    // Hidden-update counters are shown on the workplace buttons only once the run stops or pauses.
    if (state != esRunning && FRunHost->CaptionsWaiting())
        ShowHiddenUpdateCaptions();
    acUruchom->setEnabled(state != esRunning);
    acPauza->setEnabled(state == esRunning);
    // Stop is also enabled while only the console is running.
    acZatrzymaj->setEnabled(state == esPaused || state == esRunning || FDirectPage->IsRunning());
    acNastepnyKrok->setEnabled(state != esRunning);
    acKrokWstecz->setEnabled(FRewind.CanStepBack(*executor));
    UpdateTimeline(state);
    const QString stepText = state != esStopped ? QStringLiteral("Następny krok") : QStringLiteral("Krok po kroku");
    // The caption and tool tip are rewritten only when they change.
    if (acNastepnyKrok->text() != stepText)
    {
        acNastepnyKrok->setText(stepText);
        acNastepnyKrok->setToolTip(stepText + QStringLiteral(" (F6)"));
    }
}

void TFormCode::UpdateInfoBar()
{
    FDirectPage->ShowTurtleInfo(FPathCache);
}

void TFormCode::UpdateCommandEstimate()
{
    // Recomputed from the whole editor text, so each edit redoes the count.
    edEstimate->setText(QString::number(CommandEstimate(Utf16ToCp1250(EditorText()))));
}

void TFormCode::HighlightObject(TTolmoObject* object, int milliseconds)
{
    auto* programObject = dynamic_cast<TTolmoObjectProgram*>(object);
    // Anything that is not a program object just removes the current highlight.
    if (!programObject)
    {
        if (HighlightLine >= 0)
            edCode->CollapseSelection();
        HighlightLine = -1;
        edCode->SetLineMarks(CurrentLineMark, ErrorLine, HighlightLine);
        return;
    }
    // Restarting the timer lets a new highlight replace an earlier one with its own duration.
    TimerSimpleHighLight->stop();
    TimerSimpleHighLight->setInterval(milliseconds);
    HighlightLine = programObject->Line;
    // The object's positions count CR LF line endings; the editor may hold lone LFs.
    const std::u16string text = EditorText();
    // The object's positions are mapped into the editor's text before selecting, because of the
    // differing line endings.
    edCode->SelectCharacters(EditorOffsetOf(text, programObject->StartPos) + 1,
                             EditorOffsetOf(text, programObject->EndPos) + 1);
    ScrollToLine(programObject->Line);
    edCode->SetLineMarks(CurrentLineMark, ErrorLine, HighlightLine);
    TimerSimpleHighLight->start();
}

void TFormCode::HighlightSourceLine(int line, int milliseconds)
{
    // Lines are numbered from 1; a line outside the editor is ignored.
    if (line < 1 || line > edCode->LineCount())
        return;
    TimerSimpleHighLight->stop();
    TimerSimpleHighLight->setInterval(milliseconds);
    // The program tab is brought forward so the highlight is visible.
    pcCode->setCurrentIndex(0);
    HighlightLine = line;
    const QString text = edCode->text(line - 1);
    int end = text.size();
    // Trailing line-end characters are left out of the selection; for example "np 10\r\n" has size
    // 7 and the selection ends at 5.
    while (end > 0 && (text[end - 1] == QLatin1Char('\n') || text[end - 1] == QLatin1Char('\r')))
        --end;
    edCode->setSelection(line - 1, 0, line - 1, end);
    ScrollToLine(line);
    edCode->SetLineMarks(CurrentLineMark, ErrorLine, HighlightLine);
    TimerSimpleHighLight->start();
}

void TFormCode::UpdateValueHint(int charOffset, const QPoint& globalPos, bool hide)
{
    if (hide)
    {
        // The hint hides on request whatever the executor's state.
        ValueHint->hide();
        return;
    }
    TTolmoExecutor* executor = Executor();
    // After a run a shown hint stays until the mouse leaves the editor.
    if (!executor || executor->State() == esStopped || !FFile->Program)
        return;
    // The character offset under the mouse is mapped to a program position, and the object there
    // is looked up in the built program.
    TTolmoObjectProgram* object = FFile->Program->ObjectAt(ProgramPositionOf(EditorText(), charOffset));
    // The hint is shown 6 pixels below the pointer, and only when a hint could be built for that
    // object.
    if (ValueHint->BuildHint(FFile->Program.get(), FFile->CallStack.get(), object))
        ValueHint->ShowAt(globalPos + QPoint(0, 6));
    else
        ValueHint->hide();
}

// ---------------------------------------------------------------- breakpoints

bool TFormCode::HasBreakpoint(int line) const
{
    // The editor's gutter marks are the source of truth for whether a line has a breakpoint.
    return edCode->HasBreakpointMark(line);
}

void TFormCode::AddBreakpoint(int line)
{
    if (!FFile)
        return;
    // Any existing mark on the line is removed first, so a line never holds two marks.
    edCode->RemoveMarksOnLine(line);
    auto mark = std::make_unique<TTolmoGutterMark>(edCode, edCode->AddBreakpointMark(line));
    // The list item keeps a raw pointer to the mark, and FMarks owns the mark.
    FFile->Breakpoints->Add(std::make_unique<TTolmoBreakpointsItem>(mark.get()));
    FMarks.push_back(std::move(mark));
}

void TFormCode::RemoveBreakpoint(int line)
{
    if (!FFile)
        return;
    TTolmoBreakpoints& list = *FFile->Breakpoints;
    for (int i = 0; i < list.Count(); ++i)
    {
        ITolmoLineMark* mark = list.Items(i)->Mark;
        if (!mark || mark->Line() != line)
            continue;
        // The list item is deleted before its owning mark is erased, so no item is left pointing
        // at freed memory.
        list.Delete(i);
        edCode->RemoveMarksOnLine(line);
        std::erase_if(FMarks, [mark](const std::unique_ptr<TTolmoGutterMark>& own) { return own.get() == mark; });
        return;
    }
}

void TFormCode::ClearBreakpoints()
{
    // The editor marks, the list items and then the owning marks are cleared, in that order.
    edCode->RemoveAllMarks();
    if (FFile && FFile->Breakpoints)
        FFile->Breakpoints->Clear();
    FMarks.clear();
}

void TFormCode::DropBreakpointsPastEnd()
{
    if (!FFile)
        return;
    const int lines = edCode->LineCount();
    // After each Delete the indices shift, so the scan starts again until a full pass removes
    // nothing.
    for (bool removed = true; removed;)
    {
        removed = false;
        for (int i = 0; i < FFile->Breakpoints->Count(); ++i)
        {
            const int line = FFile->Breakpoints->Items(i)->Line();
            if (line > lines || line < 1)
            {
                FFile->Breakpoints->Delete(i);
                removed = true;
                break;
            }
        }
    }
    // Any owning mark no longer referenced by a list item is freed.
    std::erase_if(FMarks, [this](const std::unique_ptr<TTolmoGutterMark>& mark) {
        for (int i = 0; i < FFile->Breakpoints->Count(); ++i)
            if (FFile->Breakpoints->Items(i)->Mark == mark.get())
                return false;
        return true;
    });
}

void TFormCode::GutterClicked(int line)
{
    if (line < 1)
        return;
    if (HasBreakpoint(line))
    {
        // The toggle action's check state follows the gutter, so the tool bar shows what the click
        // did.
        acBreakPoint->setChecked(false);
        RemoveBreakpoint(line);
    }
    else
    {
        acBreakPoint->setChecked(true);
        AddBreakpoint(line);
    }
}

void TFormCode::ToggleBreakpointAtCaret()
{
    const int line = edCode->CaretLine();
    const bool has = HasBreakpoint(line);
    // Qt has already flipped the action's check state when this runs, so it is compared with the
    // line's actual state to decide whether to add or remove.
    if (acBreakPoint->isChecked() && !has)
        AddBreakpoint(line);
    else if (!acBreakPoint->isChecked() && has)
        RemoveBreakpoint(line);
}

void TFormCode::CaretLineChanged(int line)
{
    // The toggle button shows whether the caret's line has a breakpoint.
    acBreakPoint->setChecked(HasBreakpoint(line));
}

// ---------------------------------------------------------------- editing

void TFormCode::EditorTextChanged()
{
    if (FLoadingText)
        return;
    // Any edit invalidates the rewind history and the timeline, since they describe the text as it
    // was.
    FTimelineWanted = false;
    FRewind.Forget();
    HideTimeline();
    // Editing stops a running or paused program, so it never runs stale code.
    if (TTolmoExecutor* executor = Executor(); executor && executor->State() != esStopped)
    {
        executor->Stop();
        UpdateRunActions();
    }
    ClearMarks();
    const int lines = edCode->LineCount();
    // Breakpoints are pruned and the list notified only when the line count changes.
    if (lines != LastLineCount)
    {
        DropBreakpointsPastEnd();
        if (FFile)
            FFile->Breakpoints->Changed();
        LastLineCount = lines;
    }
    // nowModified is true only for the first edit after a save or load, so listeners learn when
    // the modified flag just turned on.
    const bool nowModified = FFile && !FFile->Modified;
    if (nowModified)
        FFile->Modified = true;
    UpdateCommandEstimate();
    emit textEdited(this, nowModified);
}

void TFormCode::InsertMaterial(const QString& name)
{
    // On the console tab the material command goes onto a new console line; on the program tab it
    // is inserted at the caret.
    if (pcCode->currentIndex() == 1)
    {
        edCodeDirect->append(QStringLiteral("\n?mat ") + name);
        return;
    }
    edCode->InsertTyped(QStringLiteral("mat ") + name);
}

// ---------------------------------------------------------------- workplaces

void TFormCode::ShowWorkplace(int kind)
{
    // Kinds outside the three workplaces are ignored.
    if (kind < wpGraphics || kind > wpStructure)
        return;
    QAction* actions[] = {acDrawWorkplace, acProgramTextOutput, acProgramWorkplace};
    // The matching button is checked even when the kind is already shown, so a click never leaves
    // the bar out of step.
    actions[kind]->setChecked(true);
    if (kind == FWorkplace)
        return;
    // Showing a workplace clears its hidden-update count and restores its plain caption.
    FRunHost->HiddenUpdates[kind] = 0;
    if (kind == wpGraphics)
        acDrawWorkplace->setText(QStringLiteral("Okno graficzne"));
    else if (kind == wpText)
        acProgramTextOutput->setText(QStringLiteral("Okno tekstowe"));
    FWorkplace = kind;
    FWorkplaces->setCurrentIndex(kind);
    // The graphics view is redrawn and the diagram repositioned on showing, as they may have been
    // skipped while hidden.
    if (kind == wpGraphics)
        Redraw(false);
    if (kind == wpStructure)
        UpdateDiagramPosition();
}

void TFormCode::CountHiddenUpdate(int kind)
{
    FRunHost->CountHiddenUpdate(kind);
}

void TFormCode::ShowHiddenUpdateCaptions()
{
    FRunHost->CaptionsShown();
    const std::array<int, 3>& hidden = FRunHost->HiddenUpdates;
    // A count appears only for a workplace that is not shown; for example, 3 graphics updates
    // while the text output is shown gives "Okno graficzne(3)".
    const QString graphics = hidden[wpGraphics] > 0 && FWorkplace != wpGraphics
        ? QStringLiteral("Okno graficzne(%1)").arg(hidden[wpGraphics])
        : QStringLiteral("Okno graficzne");
    const QString text = hidden[wpText] > 0 && FWorkplace != wpText
        ? QStringLiteral("Okno tekstowe(%1)").arg(hidden[wpText])
        : QStringLiteral("Okno tekstowe");
    // Captions are set only when they change.
    if (acDrawWorkplace->text() != graphics)
        acDrawWorkplace->setText(graphics);
    if (acProgramTextOutput->text() != text)
        acProgramTextOutput->setText(text);
}

// ---------------------------------------------------------------- command host

void TFormCode::AppendText(const std::string& text)
{
    // Output calls from the running program are passed on to the text workplace.
    TextOutput->AppendText(text);
}

void TFormCode::EndLine()
{
    TextOutput->EndLine();
}

void TFormCode::ClearOutput()
{
    TextOutput->ClearOutput();
}

bool TFormCode::TakeStepRequest()
{
    // The run host's one-shot step request is answered by the run host itself.
    return FRunHost->TakeStepRequest();
}

void TFormCode::RefreshAfterCommand(int64_t commandCount, bool force)
{
    FRunHost->RefreshAfterCommand(commandCount, force);
}

void TFormCode::RefreshNow()
{
    FRunHost->RefreshNow();
}

TKnownNames TFormCode::KnownNames() const
{
    // Catalogue names plus the console's learned procedures make up the names known to warnings
    // and suggestions.
    TKnownNames known = CatalogueNames(FCatalogue);
    // Procedures found in the program text are the program's own; only typed ones are the console's.
    for (const TOtoProgram& learned : FDirectPage->Console().LearnedProcedures())
    {
        // A default learn time marks a procedure found in the program text, so only procedures
        // typed in the console are added.
        if (learned.LearnTime != std::chrono::system_clock::time_point{})
            known.LearnedProcedures.push_back(learned.Name);
    }
    return known;
}

std::string TFormCode::UnknownNameHint(const std::string& name)
{
    return UnknownCommandSuggestion(name, KnownNames());
}

void TFormCode::TellSkippedCommand(const TTolmoCommand& command)
{
    // At most one skipped-command balloon is shown per build; PrepareRun clears the flag.
    if (FSkipTold || !FFile)
        return;
    // On the first skip after a build, the name warnings are worked out once and stored by
    // command, each with its line text.
    if (!FSkipWarningsFound)
    {
        FSkipWarningsFound = true;
        for (const TNameWarning& warning : FindNameWarnings(*FFile->Program, KnownNames(), FBuiltText))
            FSkipWarnings.emplace(warning.Command, WarningLine(warning.Line, warning.Text));
    }
    const auto found = FSkipWarnings.find(&command);
    // A skipped command with no warning shows nothing and does not use up the one balloon.
    if (found == FSkipWarnings.end())
        return;
    FSkipTold = true;
    ::ShowBalloon(edCode, FromCp1250(found->second), QStringLiteral("Uwaga"), false, 6000);
}

bool TFormCode::DirectEditorShown() const
{
    return FDirectShown;
}

void TFormCode::ShowBalloon(const std::string& text, const std::string& title, int milliseconds)
{
    FDirectPage->ShowConsoleBalloon(FromCp1250(text), FromCp1250(title), milliseconds);
}

void TFormCode::ShowPanel(TTolmoPanel panel)
{
    emit panelWanted(panel);
}

void TFormCode::PauseProgram()
{
    // Program-issued pause and stop go through the actions' enabled state, so they act only when
    // the buttons would.
    if (acPauza->isEnabled())
        PauseRun();
}

void TFormCode::StopProgram()
{
    if (acZatrzymaj->isEnabled())
        StopRun();
}

void TFormCode::SetDrawingSpeed(int speed)
{
    // Out-of-range speeds are ignored; checking the action unchecks the others through the group.
    if (speed < 0 || speed >= dsCount)
        return;
    FView.DrawingSpeed = speed;
    acSpeed[speed]->setChecked(true);
}

int TFormCode::DrawingSpeed() const
{
    // A stored speed outside the range reads as normal.
    return FView.DrawingSpeed >= 0 && FView.DrawingSpeed < dsCount ? FView.DrawingSpeed : dsNormal;
}

TTolmoCommandHandler& TFormCode::Handler()
{
    return FRunHost->Handler();
}

TTolmoExecutor* TFormCode::WaitExecutor()
{
    return Executor();
}

// ---------------------------------------------------------------- view

void TFormCode::ApplyViewControls()
{
    FView.Stereo = acRender3d->isChecked();
    FView.Axes = acOs->isChecked();
    // The slider's value is scaled by ten, so 25 gives a depth of 2.5.
    FView.Depth = tbGlebia->value() / 10.0;
    Redraw(false);
}

void TFormCode::Redraw(bool now)
{
    // The commands change the view state directly; the buttons follow it.
    if (acRender3d->isChecked() != FView.Stereo || acOs->isChecked() != FView.Axes)
    {
        // Signals are blocked while syncing, so setting the buttons does not fire their change
        // handlers and redraw again.
        const QSignalBlocker stereo(acRender3d);
        const QSignalBlocker axes(acOs);
        acRender3d->setChecked(FView.Stereo);
        acOs->setChecked(FView.Axes);
    }
    (FView.Mode2D ? acTryb2d : acTryb3d)->setChecked(true);
    // The run host is told a frame was shown even when the graphics workplace is hidden.
    FRunHost->FrameShown();
    if (FWorkplace != wpGraphics)
        return;
    // A redraw of "now" paints at once; otherwise a repaint is scheduled.
    if (now)
        pnCanvas->GLWidget()->RedrawNow();
    else
        pnCanvas->GLWidget()->Redraw();
}

QString TFormCode::ExportProposalFor(const char* extension) const
{
    // With no file there is no name to base a proposal on, and the dialogs get an empty proposal.
    if (!FFile)
        return QString();
    const QString proposed = QString::fromStdString(
        ExportProposal(FFile->FileName, FFile->Untitled, extension, OwnProgramsFolder().toStdString()));
    // The pupil's own folder may not be there yet; the dialog would open somewhere else.
    if (proposed.startsWith(OwnProgramsFolder()))
        QDir().mkpath(OwnProgramsFolder());
    return proposed;
}

void TFormCode::ExportPicture()
{
    const QString chosen = AskPictureExportPath(this, ExportProposalFor(".jpg"));
    // An empty path means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    // The current view is drawn with its scene, view state and textures to the chosen file.
    const bool saved = ExportViewPicture(chosen, *pnCanvas->GLWidget(), FPathCache, FView, FTextures);
    ShowInfoMessage(FromCp1250(saved ? ExportSuccessMessage() : ExportFailureMessage()), saved ? 2 : 1);
}

void TFormCode::ExportProgram(bool html)
{
    // The program is exported from the editor text, converted line by line to CP1250, under the
    // window's caption.
    std::vector<std::string> lines;
    for (const std::u16string& line : SplitProgramLines(EditorText()))
        lines.push_back(Utf16ToCp1250(line));
    QAction* action = html ? acExportHtml : acExportRTF;
    const QString written =
        TExportDialog::ExportAs(this, action->text(), html ? TExportFormat::Html : TExportFormat::Rtf,
                                ProgramDocument(std::move(lines), ToCp1250(Caption())), ExportProposalFor(html ? ".html" : ".rtf"));
    // As the picture export: the pupil sees that the file is there (a failure has its own message).
    if (!written.isEmpty())
        ShowInfoMessage(FromCp1250(ExportSuccessMessage()), mkSuccess);
}

void TFormCode::InsertColour()
{
    // The dialog starts with the turtle's first pen colour as the "Info" bar last showed it.
    const TInfoBarColour start = FDirectPage->InfoTexts().StartColour;
    // An empty text means the colour dialog was cancelled, and nothing is inserted.
    const QString text = TTolmoColorForm::ChooseInsertText(this, start.R, start.G, start.B);
    if (text.isEmpty())
        return;
    (pcCode->currentIndex() == 0 ? edCode : edCodeDirect)->InsertTyped(text);
}

// ---------------------------------------------------------------- window events

void TFormCode::closeEvent(QCloseEvent* event)
{
    // The console and a running program are stopped even when the close is then refused.
    FDirectPage->StopRun();
    TTolmoExecutor* executor = Executor();
    if (executor && executor->State() == esRunning)
        executor->Stop();
    if (ClosingSilently)
    {
        event->accept();
        return;
    }
    // The main window asks about saving and closes the file once this event is over, and the
    // file closes this window.
    event->ignore();
    emit closeRequested(this);
}

bool TFormCode::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edCode && event->type() == QEvent::FocusIn)
        emit windowActivated(this);
    // The event is passed on, so the editor still receives its focus.
    return QWidget::eventFilter(watched, event);
}

void TFormCode::changeEvent(QEvent* event)
{
    // Becoming the active window counts as activation, the same as a click in the view or editor.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit windowActivated(this);
    QWidget::changeEvent(event);
}
