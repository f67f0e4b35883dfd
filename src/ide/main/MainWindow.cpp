/*
 * Builds and drives the IDE's main window. Program files and projects are held by a
 * TTolmoProjectsController and shown as a navigator tree; each open program gets a code window
 * inside an MDI area, with docked panels around it. Menu actions call the file and project
 * methods, which ask the pupil through dialogs, change the controller, then rebuild the tree and
 * refresh the welcome panel and the enabled actions. The active code window is tracked in
 * FActiveWindow and bound to the watch panels, which are unbound before the controller frees a
 * file or a project. Closing asks about changed projects, then changed files, then quitting, and
 * stores the dock layout.
 */
#include "ide/main/MainWindow.h"
#include "ide/main/OwnProgramsFolder.h"
#include "editing/HelpIndex.h"

#include "commands/CommandHost.h"
#include "graphics/Model3DS.h"
#include "graphics/TextureCatalogue.h"
#include "ide/code/CodeWindow.h"
#include "ide/code/EditActions.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/AboutDialog.h"
#include "ide/main/AccessibleNames.h"
#include "ide/main/Artwork.h"
#include "ide/main/Dialogs.h"
#include "ide/main/ExerciseOpening.h"
#include "ide/main/FocusCycle.h"
#include "ide/main/ProjectorMode.h"
#include "ide/main/RecoveryKeeper.h"
#include "ide/main/TextureManager.h"
#include "ide/main/WelcomeScreen.h"
#include "ide/text/QtText.h"
#include "ide/watch/WatchPanels.h"
#include "interpreter/TolmoExecutor.h"
#include "project/ProjectFile.h"
#include "project/ProjectTexts.h"
#include "project/TolmoProjectsController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const QString kProgramFilter = QStringLiteral("Program Tolmo 3D (*.tgo);;Wszystkie pliki (*)");
// The filters for the program and project dialogs. AskSavePath compares against kProjectFilter to
// choose the extension added to a typed name.
const QString kProjectFilter = QStringLiteral("Projekt Tolmo 3D (*.tproj);;Wszystkie pliki (*)");
// The file of the user's own window layout, in the user's settings folder: the program's folder
// is read-only once installed.
const QString kUserLayoutFile = QStringLiteral("uklad-okien.ini");
// The shipped layout, looked for in the program's folder by LoadLayout.
const QString kDefaultLayoutFile = QStringLiteral("default.ini");

// Whether closing may go on after the answer to the save question: "Zapisz" only once saving
// has worked (a cancelled name or a failed write keeps everything open).
bool ClosingMayGoOn(TSaveAnswer answer, const std::function<bool()>& save)
{
    // save() runs only for Save, because || and && short-circuit. Cancel therefore writes nothing
    // and stops; Discard goes on without saving.
    return answer == TSaveAnswer::Discard || (answer == TSaveAnswer::Save && save());
}

// One of the texts with "%s" for a file's name.
QString WithName(const char* text, const std::string& path)
{
    // Every "%s" is replaced with the bare file name; a text without one comes back unchanged.
    return QString::fromUtf8(text).replace(QStringLiteral("%s"), FromUtf8(BareFileName(path)));
}


// The dock layout kept in an INI file; false when there is none or it cannot be used.
bool RestoreLayoutFrom(QMainWindow& window, const QString& path)
{
    // A missing file ends here with false, so the caller can fall back to another layout.
    if (!QFileInfo::exists(path))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    const QByteArray state = settings.value(QStringLiteral("Okna/stan")).toByteArray();
    // An empty stored value and a state that restoreState refuses both count as no usable layout.
    return !state.isEmpty() && window.restoreState(state);
}

} // namespace

TTolmo3DMainForm::TTolmo3DMainForm(QWidget* parent)
    : QMainWindow(parent)
    , FProjects(std::make_unique<TTolmoProjectsController>())
    , FTurtleModel(std::make_unique<T3DModel>())
    , FCatalogue(std::make_unique<TTextureCatalogue>())
{
    setObjectName(QStringLiteral("TTolmo3DMainForm"));
    TAccessibleNames::Install();
    setWindowTitle(QStringLiteral("Tolmo 3D LOGO"));
    setWindowIcon(TolmoArtwork::ApplicationIcon());
    setMinimumSize(980, 400);
    resize(1200, 800);

    const QString folder = ProgramFolder();
    // The turtle model and the materials catalogue are loaded from folders beside the executable
    // before any code window exists. OpenCodeWindow hands both of them to each new window.
    FTurtleModel->LoadFrom3DS((folder + QStringLiteral("/modele/tolmo/tolmo.3ds")).toStdString());
    FCatalogue->LoadCatalogue((folder + QStringLiteral("/Materiały")).toStdString());

    FMdi = new QMdiArea(this);
    FMdi->setObjectName(QStringLiteral("MdiArea"));
    FMdi->setViewMode(QMdiArea::SubWindowView);
    FMdi->setBackground(QColor(171, 171, 171));
    // The filter on the viewport sends its resizes to eventFilter, which recentres the welcome
    // panel and the open hint.
    FMdi->viewport()->installEventFilter(this);
    setCentralWidget(FMdi);
    // However a code window comes to the front (its title bar, a tab, a tool bar button), the
    // panels, the navigator and "Zapisz program" follow it at once, not when its editor is focused.
    connect(FMdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // A sub-window holding something other than a TFormCode leaves the bound window unchanged.
        // So does a null sub-window, given when none is active.
        if (auto* window = sub ? qobject_cast<TFormCode*>(sub->widget()) : nullptr)
            CodeWindowActivated(window);
    });

    auto* status = statusBar();
    FShortInfo = new QLabel(status);
    FShortInfo->setObjectName(QStringLiteral("ShortInfo"));
    FShortInfo->setMinimumWidth(100);
    status->addPermanentWidget(FShortInfo);
    // TimerShortInfo clears the status text once the time passed to ShowShortInfo has run out.
    // Because it is single-shot, a new message restarts the count.
    TimerShortInfo = new QTimer(this);
    TimerShortInfo->setSingleShot(true);
    connect(TimerShortInfo, &QTimer::timeout, this, [this] { FShortInfo->clear(); });

    // Order matters here. The docks use the acWidok actions as their toggles. CreateMenus makes
    // EditActions, which every new code window needs.
    CreateActions();
    CreateMenus();
    CreateDocks();
    CreateWelcomePanel();
    // The layout right after the docks are made is kept as the fallback for LoadLayout. It must be
    // taken before any restore moves the docks.
    FBuiltInLayout = saveState();
    // Made before anything can be saved: every successful save calls FRecovery->ForgetSaved.
    FRecovery = new TRecoveryKeeper(*this, *this);

    RefreshTree();
    // When the controller holds exactly one project, SelectFileNode(nullptr) makes the first
    // top-level node current, so project actions have a target at once.
    if (FProjects->Projects->Count() == 1)
        SelectFileNode(nullptr);
    // The user's own layout wins; without one, LoadLayout tries the shipped file and then the
    // built-in state.
    RestoreUserLayout();
    UpdateWelcomePanel();
    UpdateFileActions();
}

TTolmo3DMainForm::~TTolmo3DMainForm()
{
    // FClosing makes CodeWindowActivated ignore the activation signals that closing the windows
    // below sends.
    FClosing = true;
    // The panels let go of the stores before the projects free them.
    WatchPanels->Bind(nullptr);
    // Code windows go before the files whose executors they drive.
    for (QMdiSubWindow* sub : FMdi->subWindowList())
        if (auto* window = qobject_cast<TFormCode*>(sub->widget()))
            window->CloseSilently();
    // The projects are freed here, while the main window's widgets still exist and after the code
    // windows that used them have closed.
    FProjects.reset();
}

QString TTolmo3DMainForm::UserLayoutPath()
{
    // The file sits in the per-user application config folder; SaveUserLayout creates that folder
    // when it does not exist yet.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/') + kUserLayoutFile;
}

QString TTolmo3DMainForm::ProgramFolder()
{
    // The examples, help pages, turtle model, materials and shipped layout are all looked for
    // relative to the executable's folder.
    return QCoreApplication::applicationDirPath();
}

// ---------------------------------------------------------------- construction

void TTolmo3DMainForm::CreateActions()
{
    // NamedAction gives each action its object name, text and optional icon, with this window as
    // the owner.
    auto make = [this](const char* name, const QString& text, const char* icon = nullptr) {
        return TolmoArtwork::NamedAction(this, name, text, icon);
    };
    acNewFile = make("acNewFile", QStringLiteral("Nowy program"), "file-new");
    acOpenFile = make("acOpenFile", QStringLiteral("Otwórz program"), "file-open");
    acOpenFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    acOpenExercise = make("acOpenExercise", QStringLiteral("Otwórz zadanie…"), "file-open");
    acNewExercise = make("acNewExercise", QStringLiteral("Nowe zadanie z tego programu…"), "file-new");
    acSaveFile = make("acSaveFile", QStringLiteral("Zapisz program"), "file-save");
    acSaveFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    acSaveFileAs = make("acSaveFileAs", QStringLiteral("Zapisz program jako ..."));
    acCloseFile = make("acCloseFile", QStringLiteral("Zamknij program"), "close");
    acNewProject = make("acNewProject", QStringLiteral("Nowy projekt"), "project-new");
    acNewProject->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    acOpenProject = make("acOpenProject", QStringLiteral("Otwórz projekt"), "project-open");
    acSaveProject = make("acSaveProject", QStringLiteral("Zapisz projekt"), "project-save");
    acSaveProjectAs = make("acSaveProjectAs", QStringLiteral("Zapisz projekt jako ..."));
    acCloseProject = make("acCloseProject", QStringLiteral("Zamknij projekt"));
    acClose = make("acClose", QStringLiteral("Koniec pracy"));
    acClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    acResetToolbars = make("acResetToolbars", QStringLiteral("Przywróć domyślne ustawienia okien"));
    acWidokOtwartePliki = make("acWidokOtwartePliki", QStringLiteral("Nawigator plików"));
    acWidokMaterialy = make("acWidokMaterialy", QStringLiteral("Lista materiałów"));
    acWidokPamiec = make("acWidokPamiec", QStringLiteral("Pamięć projektu"));
    acWidokPunktyPrzerwania = make("acWidokPunktyPrzerwania", QStringLiteral("Punkty przerwania"));
    acWidokStos = make("acWidokStos", QStringLiteral("Stos wywołań procedur i funkcji"));
    acWidokPomocnik = make("acWidokPomocnik", QStringLiteral("Pomocnik"));
    acPomoc = make("acPomoc", QStringLiteral("Pomoc"));
    acPomoc->setShortcut(QKeySequence(Qt::Key_F1));
    acOprogramie = make("acOprogramie", QStringLiteral("O programie"));
    acAddNewFile = make("acAddNewFile", QStringLiteral("Dodaj nowy plik"), "file-new");
    acAddExistFile = make("acAddExistFile", QStringLiteral("Dodaj istniejący plik ..."), "file-open");
    acProjectOptions = make("acProjectOptions", QStringLiteral("Opcje projektu"));
    acProjectRename = make("acProjectRename", QStringLiteral("Zmień nazwę projektu"));
    acRemoveFile = make("acRemoveFile", QStringLiteral("Usuń plik"));
    acFileRename = make("acFileRename", QStringLiteral("Zmień nazwę pliku"));

    connect(acNewFile, &QAction::triggered, this, &TTolmo3DMainForm::NewFile);
    connect(acOpenFile, &QAction::triggered, this, &TTolmo3DMainForm::OpenFile);
    connect(acOpenExercise, &QAction::triggered, this, &TTolmo3DMainForm::OpenExerciseFile);
    connect(acNewExercise, &QAction::triggered, this, &TTolmo3DMainForm::NewExerciseFromProgram);
    connect(acSaveFile, &QAction::triggered, this, &TTolmo3DMainForm::SaveFile);
    connect(acSaveFileAs, &QAction::triggered, this, &TTolmo3DMainForm::SaveFileAs);
    connect(acCloseFile, &QAction::triggered, this, &TTolmo3DMainForm::CloseSelectedFile);
    connect(acNewProject, &QAction::triggered, this, &TTolmo3DMainForm::NewProject);
    connect(acOpenProject, &QAction::triggered, this, &TTolmo3DMainForm::OpenProject);
    connect(acSaveProject, &QAction::triggered, this, &TTolmo3DMainForm::SaveProject);
    connect(acSaveProjectAs, &QAction::triggered, this, &TTolmo3DMainForm::SaveProjectAs);
    connect(acCloseProject, &QAction::triggered, this, &TTolmo3DMainForm::CloseProject);
    // "Koniec pracy" closes the window, so it passes through closeEvent's questions like the
    // window's own close button does.
    connect(acClose, &QAction::triggered, this, &QWidget::close);
    // Resetting the windows reloads the shipped or built-in layout, never the user's saved one.
    connect(acResetToolbars, &QAction::triggered, this, &TTolmo3DMainForm::LoadLayout);
    connect(acPomoc, &QAction::triggered, this, &TTolmo3DMainForm::ShowHelp);
    connect(acOprogramie, &QAction::triggered, this, &TTolmo3DMainForm::ShowAbout);
    connect(acAddNewFile, &QAction::triggered, this, &TTolmo3DMainForm::AddNewFile);
    connect(acAddExistFile, &QAction::triggered, this, &TTolmo3DMainForm::AddExistingFile);
    connect(acProjectRename, &QAction::triggered, this, &TTolmo3DMainForm::RenameSelectedNode);
    connect(acFileRename, &QAction::triggered, this, &TTolmo3DMainForm::RenameSelectedNode);
    connect(acRemoveFile, &QAction::triggered, this, &TTolmo3DMainForm::RemoveSelectedFile);
}

void TTolmo3DMainForm::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Plik"));
    file->addAction(acNewFile);
    file->addAction(acOpenFile);
    file->addAction(acOpenExercise);
    file->addAction(acNewExercise);
    file->addAction(acSaveFile);
    file->addAction(acSaveFileAs);
    file->addAction(acCloseFile);
    file->addSeparator();
    file->addAction(acNewProject);
    file->addAction(acOpenProject);
    file->addAction(acSaveProject);
    file->addAction(acSaveProjectAs);
    file->addAction(acCloseProject);
    file->addSeparator();
    file->addAction(acClose);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edycja"));
    edit->setObjectName(QStringLiteral("menuEdycja"));
    // EditActions is made here and later added to every new code window by OpenCodeWindow, so the
    // menus must be built before any window opens.
    EditActions = new TEditActions(this);
    EditActions->AddTo(edit);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&Widok"));
    view->addAction(acResetToolbars);
    view->addSeparator();
    view->addAction(acWidokOtwartePliki);
    view->addAction(acWidokMaterialy);
    view->addSeparator();
    view->addAction(acWidokPamiec);
    view->addAction(acWidokPunktyPrzerwania);
    view->addAction(acWidokStos);
    view->addSeparator();
    view->addAction(acWidokPomocnik);
    // The Pomocnik item stays in the menu but hidden; the layout methods also keep its panel
    // hidden.
    acWidokPomocnik->setVisible(false);
    view->addSeparator();
    // Projector mode gets the same user layout path that SaveUserLayout writes.
    Projector = new TProjectorMode(this, UserLayoutPath());
    Projector->AddTo(view);
    view->addSeparator();
    // TFocusCycle keeps a reference to this window, and its four items go at the end of the view
    // menu.
    FocusCycle = new TFocusCycle(*this);
    FocusCycle->AddTo(view);

    // The last menu: the right corner of the bar holds a maximised code window's buttons.
    QMenu* help = menuBar()->addMenu(QStringLiteral("P&omoc"));
    help->setObjectName(QStringLiteral("menuPomoc"));
    help->addAction(acPomoc);
    help->addSeparator();
    QAction* web = help->addAction(QStringLiteral("Strona programu w internecie"));
    web->setObjectName(QStringLiteral("acStronaWww"));
    // OpenUrl is a replaceable member. By default it hands the URL to the system and reports
    // whether that worked, which the handler below checks.
    OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    connect(web, &QAction::triggered, this, [this] {
        // Without a browser nothing at all would happen: the pupil is told why.
        if (!OpenUrl(QUrl::fromLocalFile(ProgramFolder() + QStringLiteral("/pomoc/index.html"))))
            ShowInfoMessage(QStringLiteral("Nie udało się otworzyć przeglądarki internetowej, więc strony programu "
                                           "nie widać. Pomoc otworzysz w menu Pomoc albo klawiszem F1."),
                            mkError);
    });
    help->addSeparator();
    help->addAction(acOprogramie);

    // Both context menus reuse the actions of the file menu; TreeContextMenu picks one by the kind
    // of node under the mouse.
    popupProjectContext = new QMenu(this);
    popupProjectContext->addAction(acAddNewFile);
    popupProjectContext->addAction(acAddExistFile);
    popupProjectContext->addAction(acProjectOptions);
    popupProjectContext->addSeparator();
    popupProjectContext->addAction(acProjectRename);
    popupProjectContext->addAction(acCloseProject);
    popupFileContext = new QMenu(this);
    popupFileContext->addAction(acRemoveFile);
    popupFileContext->addAction(acFileRename);
}

void TTolmo3DMainForm::CreateDocks()
{
    // Docks may be stacked as tabs, which the tabifyDockWidget calls below rely on.
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    auto dock = [this](const char* name, const QString& caption, QAction* toggle, Qt::DockWidgetArea area) {
        auto* panel = new QDockWidget(caption, this);
        panel->setObjectName(QString::fromLatin1(name));
        panel->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                           | QDockWidget::DockWidgetFloatable);
        // Each panel is closable, movable and floatable, and its menu item is made checkable and
        // starts checked.
        addDockWidget(area, panel);
        toggle->setCheckable(true);
        toggle->setChecked(true);
        // The menu item shows and hides the panel, and follows it when it is closed or shown.
        connect(toggle, &QAction::toggled, panel, [panel](bool on) {
            // The checks on both sides stop the two connections from feeding each other. A toggle
            // changes the visibility only when it differs, and a visibility change moves the check
            // only when it differs.
            if (panel->isVisible() != on)
                panel->setVisible(on);
        });
        connect(panel, &QDockWidget::visibilityChanged, toggle, [panel, toggle] {
            // isHidden is read instead of the signal's argument. A panel behind another tab is not
            // visible, yet it is not hidden either, so its item stays checked.
            const bool shown = !panel->isHidden();
            if (toggle->isChecked() != shown)
                toggle->setChecked(shown);
        });
        return panel;
    };

    dpPliki = dock("dpPliki", QStringLiteral("Nawigator plików"), acWidokOtwartePliki, Qt::LeftDockWidgetArea);
    tvOpenedFiles = new QTreeWidget(dpPliki);
    tvOpenedFiles->setObjectName(QStringLiteral("tvOpenedFiles"));
    tvOpenedFiles->setHeaderHidden(true);
    tvOpenedFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    // Only the edit key starts renaming in place, so plain clicks are left to opening files.
    tvOpenedFiles->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // The tree viewport's events also pass through eventFilter, which acts only on the MDI
    // viewport's resizes and passes everything on.
    tvOpenedFiles->viewport()->installEventFilter(this);
    dpPliki->setWidget(tvOpenedFiles);
    connect(tvOpenedFiles, &QTreeWidget::itemChanged, this, &TTolmo3DMainForm::TreeItemChanged);
    connect(tvOpenedFiles, &QTreeWidget::customContextMenuRequested, this, &TTolmo3DMainForm::TreeContextMenu);
    connect(tvOpenedFiles, &QTreeWidget::currentItemChanged, this, [this] { UpdateFileActions(); });
    connect(tvOpenedFiles, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*) {
        // A click on a project node gives no file, and nothing more happens.
        if (TtolmoFile* file = SelectedFile())
        {
            OpenFileNode(file);
            // The pupil is working in the navigator: F2 and the arrow keys still act on it.
            tvOpenedFiles->setFocus(Qt::MouseFocusReason);
        }
    });

    dpPomocnik = dock("dpPomocnik", QStringLiteral("Pomocnik"), acWidokPomocnik, Qt::LeftDockWidgetArea);
    dpStos = dock("dpStos", QStringLiteral("Stos wywołań"), acWidokStos, Qt::LeftDockWidgetArea);
    dpPamiec = dock("dpPamiec", QStringLiteral("Pamięć i zmienne"), acWidokPamiec, Qt::LeftDockWidgetArea);
    dpPunkty = dock("dpPunkty", QStringLiteral("Punkty przerwania i analizy"), acWidokPunktyPrzerwania,
                    Qt::LeftDockWidgetArea);
    // The Pomocnik panel gets only an empty tree, named after its dock.
    for (QDockWidget* panel : {dpPomocnik})
    {
        auto* tree = new QTreeWidget(panel);
        tree->setHeaderHidden(true);
        tree->setObjectName(panel->objectName() + QStringLiteral("Tree"));
        panel->setWidget(tree);
    }
    // The stack, variables and breakpoints panels get their contents from TWatchPanels, which this
    // window later binds to the active code window.
    WatchPanels = new TWatchPanels(dpStos, dpPamiec, dpPunkty, this);
    // The four left panels become one tabbed group under the navigator. Pomocnik is then hidden
    // and the call stack tab is brought to the front.
    tabifyDockWidget(dpPomocnik, dpStos);
    tabifyDockWidget(dpStos, dpPamiec);
    tabifyDockWidget(dpPamiec, dpPunkty);
    dpPomocnik->hide();
    dpStos->raise();

    dpMaterialy = dock("dpMaterialy", QStringLiteral("Materiały"), acWidokMaterialy, Qt::RightDockWidgetArea);
    auto* materials = new TfrmTextureManager(*FCatalogue, dpMaterialy);
    materials->setObjectName(QStringLiteral("TextureManager"));
    // A material picked in the list is inserted into the active code window by InsertMaterial.
    connect(materials, &TfrmTextureManager::materialChosen, this, &TTolmo3DMainForm::InsertMaterial);
    dpMaterialy->setWidget(materials);

    // Starting sizes of the docks, in pixels. The built-in layout saved in the constructor
    // includes them.
    resizeDocks({dpPliki, dpMaterialy}, {220, 136}, Qt::Horizontal);
    resizeDocks({dpPliki, dpStos}, {282, 244}, Qt::Vertical);
}

void TTolmo3DMainForm::CreateWelcomePanel()
{
    // The welcome panel is a child of the MDI viewport, not a sub-window. It floats over the grey
    // area and is placed by CentreWelcomePanel.
    pnSamouczek = new QFrame(FMdi->viewport());
    pnSamouczek->setObjectName(QStringLiteral("pnSamouczek"));
    pnSamouczek->setFixedSize(757, 461);
    pnSamouczek->setStyleSheet(QStringLiteral("#pnSamouczek { background: rgb(255,255,204); border: 1px solid silver; }"));
    FWelcome = new TWelcomeScreen(pnSamouczek);
    FWelcome->move(3, 3);
    FWelcome->SetExamples(WelcomeEntries(ProgramFolder()));
    connect(FWelcome, &TWelcomeScreen::choice, this, &TTolmo3DMainForm::WelcomeChoice);
    // Projector mode grows the screen; its panel grows around it by the same measure.
    connect(FWelcome, &TWelcomeScreen::scaleChanged, this, [this](int percent) {
        // The 757 x 461 size and the 3-pixel inset scale by the percentage in integer arithmetic.
        // For example, 150 gives a 1135 x 691 panel with the screen at 4, 4.
        pnSamouczek->setFixedSize(757 * percent / 100, 461 * percent / 100);
        FWelcome->move(3 * percent / 100, 3 * percent / 100);
        CentreWelcomePanel();
    });

    // A second overlay on the same viewport. It stays hidden until UpdateOpenHint finds files
    // listed but none open.
    FOpenHint = new QLabel(QString::fromUtf8(MsgOpenFromNavigator), FMdi->viewport());
    FOpenHint->setObjectName(QStringLiteral("lblOpenHint"));
    FOpenHint->setAlignment(Qt::AlignCenter);
    FOpenHint->setWordWrap(true);
    // Dark on the grey area, for enough contrast.
    FOpenHint->setStyleSheet(QStringLiteral("#lblOpenHint { color: rgb(30,30,30); }"));
    FOpenHint->hide();
    CentreWelcomePanel();
}

TFormCode* TTolmo3DMainForm::ActiveCodeWindow() const
{
    // When no code window is active, or the guarded widget is gone, this gives null.
    return qobject_cast<TFormCode*>(FActiveWindow.data());
}

QWidget* TTolmo3DMainForm::WelcomePanel() const
{
    return pnSamouczek;
}

QString TTolmo3DMainForm::ShortInfoText() const
{
    return FShortInfo->text();
}

// ---------------------------------------------------------------- layout

void TTolmo3DMainForm::LoadLayout()
{
    // A shipped layout that cannot be read is ignored: the built-in one stays.
    if (!RestoreLayoutFrom(*this, ProgramFolder() + QLatin1Char('/') + kDefaultLayoutFile))
        restoreState(FBuiltInLayout);
    // Whichever layout was restored, Pomocnik is hidden again, since a stored state may show it.
    dpPomocnik->hide();
}

void TTolmo3DMainForm::RestoreUserLayout()
{
    // Without a usable user file, the shipped layout is tried, and then the built-in one.
    if (!RestoreLayoutFrom(*this, UserLayoutPath()))
        LoadLayout();
    dpPomocnik->hide();
}

void TTolmo3DMainForm::SaveUserLayout()
{
    const QString path = UserLayoutPath();
    // On a first run the config folder may not exist yet; QSettings writes the value into the file
    // under "Okna/stan".
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Okna/stan"), saveState());
}

// ---------------------------------------------------------------- welcome panel

void TTolmo3DMainForm::CentreWelcomePanel()
{
    // Resize events can reach this before CreateWelcomePanel has made the panel.
    if (!pnSamouczek)
        return;
    // The panel is centred and clamped. For example, a 1000 x 600 area puts the 757 x 461 panel at
    // 122, 70; a 700-wide area would give x = -28, which is clamped to 0.
    const QSize area = FMdi->viewport()->size();
    // A panel bigger than the area (projector mode on a small screen) keeps its top-left corner in it.
    pnSamouczek->move(std::max(0, area.width() / 2 - pnSamouczek->width() / 2),
                      std::max(0, area.height() / 2 - pnSamouczek->height() / 2));
    if (FOpenHint)
    {
        // The hint is as wide as its text plus 20 pixels, but no wider than the area less 20, and
        // never below 1. heightForWidth then gives the height its wrapped lines need.
        const int width = std::max(1, std::min(area.width() - 20, FOpenHint->fontMetrics().horizontalAdvance(FOpenHint->text()) + 20));
        FOpenHint->resize(width, FOpenHint->heightForWidth(width));
        FOpenHint->move((area.width() - FOpenHint->width()) / 2, (area.height() - FOpenHint->height()) / 2);
    }
}

void TTolmo3DMainForm::UpdateOpenHint()
{
    if (!FOpenHint)
        return;
    // listed becomes true when any project has a file; open becomes true when any of those files
    // has a code window.
    bool listed = false;
    bool open = false;
    for (int p = 0; p < FProjects->Projects->Count(); ++p)
    {
        const TtolmoFiles& files = *FProjects->Projects->Items(p)->Files;
        listed = listed || files.Count() > 0;
        for (int f = 0; f < files.Count(); ++f)
            open = open || files.Items(f)->CodeWindow;
    }
    // The hint shows only when there are files to open, none of them is open, and the welcome
    // panel is not covering the area.
    const bool shown = listed && !open && !pnSamouczek->isVisible();
    if (shown)
        CentreWelcomePanel();
    FOpenHint->setVisible(shown);
}

void TTolmo3DMainForm::UpdateWelcomePanel()
{
    // The welcome panel shows exactly when the controller reports nothing open. When shown, it is
    // raised above the viewport's other children.
    const bool nothingOpen = FProjects->NothingOpen();
    pnSamouczek->setVisible(nothingOpen);
    if (nothingOpen)
    {
        CentreWelcomePanel();
        pnSamouczek->raise();
    }
    UpdateOpenHint();
}

void TTolmo3DMainForm::HideWelcomePanel()
{
    pnSamouczek->hide();
    UpdateOpenHint();
}

void TTolmo3DMainForm::WelcomeChoice(int kind, const QString& path)
{
    // kind 0 makes a new program and kind 1 asks for a file. kind 2 opens the given path: an
    // exercise by its .tzad ending in any case, anything else non-empty as a loose file. Other
    // kinds and an empty path do nothing.
    if (kind == 0)
    {
        // A new program is added only when exactly one project exists. Its top-level node is made
        // current, so AddNewFile, which works on the selected project, puts the file there.
        if (FProjects->Projects->Count() == 1)
        {
            RefreshTree();
            tvOpenedFiles->setCurrentItem(tvOpenedFiles->topLevelItem(0));
            AddNewFile();
        }
    }
    else if (kind == 1)
    {
        OpenFile();
    }
    else if (kind == 2 && path.trimmed().endsWith(QLatin1String(".tzad"), Qt::CaseInsensitive))
    {
        OpenExercise(path.trimmed());
    }
    else if (kind == 2 && !path.trimmed().isEmpty())
    {
        // The window is opened before the tree is rebuilt, and the new file is passed to
        // RefreshTree so its node becomes current.
        TtolmoFile* file = FProjects->OpenLooseFile(path.trimmed().toStdString());
        OpenCodeWindow(file);
        RefreshTree(file);
    }
}

// ---------------------------------------------------------------- tree

void TTolmo3DMainForm::RefreshTree(TtolmoFile* select)
{
    // With no file given, the current selection survives the rebuild: its file, or, when a project
    // node was selected, that project.
    if (!select)
        select = SelectedFile();
    TtolmoProject* selectProject = select ? nullptr : SelectedProject();
    // FFillingTree makes TreeItemChanged ignore the itemChanged signals that adding and flagging
    // items send.
    FFillingTree = true;
    tvOpenedFiles->clear();
    QTreeWidgetItem* selectItem = nullptr;
    for (const TTolmoTreeNode& node : FProjects->RefreshTree())
    {
        auto* projectItem = new QTreeWidgetItem(tvOpenedFiles, {FromUtf8(node.Label)});
        projectItem->setIcon(0, QIcon(TolmoArtwork::Picture(QStringLiteral("tree-project"))));
        // Project items keep their project under UserRole, and file items keep their file under
        // UserRole + 1. SelectedFile and SelectedProject tell the two kinds apart by which role
        // holds a value.
        projectItem->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(node.Project)));
        projectItem->setToolTip(0, FromUtf8(node.ToolTip));
        // Only the loose-files node is left read-only; real projects and every file can be renamed
        // in place.
        if (!node.Project->IsLooseFiles)
            projectItem->setFlags(projectItem->flags() | Qt::ItemIsEditable);
        if (node.Project == selectProject)
            selectItem = projectItem;
        for (const TTolmoTreeNode& child : node.Children)
        {
            auto* fileItem = new QTreeWidgetItem(projectItem, {FromUtf8(child.Label)});
            fileItem->setIcon(0, QIcon(TolmoArtwork::Picture(child.OutsideProject ? QStringLiteral("tree-file-outside")
                                                                                 : QStringLiteral("tree-file"))));
            fileItem->setToolTip(0, FromUtf8(child.ToolTip));
            fileItem->setData(0, Qt::UserRole + 1, QVariant::fromValue(static_cast<void*>(child.File)));
            fileItem->setFlags(fileItem->flags() | Qt::ItemIsEditable);
            // A file whose disk copy is missing is shown grey and italic.
            if (child.Missing)
            {
                fileItem->setForeground(0, QColor(140, 140, 140));
                QFont font = fileItem->font(0);
                font.setItalic(true);
                fileItem->setFont(0, font);
            }
            if (child.File == select)
                selectItem = fileItem;
        }
    }
    tvOpenedFiles->expandAll();
    if (selectItem)
    {
        // Making the item current emits currentItemChanged, which runs UpdateFileActions; the call
        // below covers the case where nothing was selected.
        tvOpenedFiles->setCurrentItem(selectItem);
        tvOpenedFiles->scrollToItem(selectItem);
    }
    FFillingTree = false;
    UpdateFileActions();
    UpdateOpenHint();
}

TtolmoFile* TTolmo3DMainForm::SelectedFile() const
{
    QTreeWidgetItem* item = tvOpenedFiles->currentItem();
    // A project item has no UserRole + 1 value, so this gives null for it. The stored pointer is
    // raw and stays valid only while the controller keeps the file.
    return item ? static_cast<TtolmoFile*>(item->data(0, Qt::UserRole + 1).value<void*>()) : nullptr;
}

TtolmoProject* TTolmo3DMainForm::SelectedProject() const
{
    QTreeWidgetItem* item = tvOpenedFiles->currentItem();
    return item ? static_cast<TtolmoProject*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TTolmo3DMainForm::SelectFileNode(TtolmoFile* file)
{
    for (int p = 0; p < tvOpenedFiles->topLevelItemCount(); ++p)
    {
        QTreeWidgetItem* projectItem = tvOpenedFiles->topLevelItem(p);
        // A null file selects the first top-level item and stops there.
        if (!file)
        {
            tvOpenedFiles->setCurrentItem(projectItem);
            return;
        }
        for (int f = 0; f < projectItem->childCount(); ++f)
        {
            QTreeWidgetItem* item = projectItem->child(f);
            // Items are matched by the stored pointer. A file not in the tree leaves the selection
            // unchanged.
            if (item->data(0, Qt::UserRole + 1).value<void*>() == file)
            {
                tvOpenedFiles->setCurrentItem(item);
                tvOpenedFiles->scrollToItem(item);
                return;
            }
        }
    }
}

void TTolmo3DMainForm::UpdateFileActions()
{
    const bool fileSelected = SelectedFile() != nullptr;
    acSaveFile->setEnabled(fileSelected);
    acSaveFileAs->setEnabled(fileSelected);
    acCloseFile->setEnabled(fileSelected);
    // With a project node selected, its save, close and rename items follow whether it is a real
    // project. With a file selected, SelectedProject is null and the block below decides the save
    // items.
    if (TtolmoProject* project = SelectedProject())
    {
        const bool real = !project->IsLooseFiles;
        acSaveProject->setEnabled(real);
        acSaveProjectAs->setEnabled(real);
        acCloseProject->setEnabled(real);
        acProjectRename->setEnabled(real);
    }
    // A program of a project saves that project.
    if (TtolmoFile* file = SelectedFile())
    {
        // A loose file has no project to save, so both project save items are off for it.
        acSaveProject->setEnabled(file->IsInRealProject());
        acSaveProjectAs->setEnabled(file->IsInRealProject());
    }
}

void TTolmo3DMainForm::TreeContextMenu(const QPoint& pos)
{
    QTreeWidgetItem* item = tvOpenedFiles->itemAt(pos);
    if (!item)
        return;
    // The clicked node becomes current first, so the menu's actions, which read the selection, act
    // on that node.
    tvOpenedFiles->setCurrentItem(item);
    // File nodes get the file menu and project nodes the project menu; a node carrying neither
    // pointer gets none.
    QMenu* menu = SelectedFile() ? popupFileContext : (SelectedProject() ? popupProjectContext : nullptr);
    if (menu)
        menu->popup(tvOpenedFiles->viewport()->mapToGlobal(pos));
}

void TTolmo3DMainForm::RenameSelectedNode()
{
    QTreeWidgetItem* item = tvOpenedFiles->currentItem();
    if (item && (item->flags() & Qt::ItemIsEditable))
        tvOpenedFiles->editItem(item);
}

void TTolmo3DMainForm::TreeItemChanged(QTreeWidgetItem* item)
{
    if (FFillingTree || !item)
        return;
    // The label is what the pupil typed in place. The controller renames the file or the project
    // and may ask yes/no questions through AskYesNo.
    const std::string label = item->text(0).toStdString();
    auto* file = static_cast<TtolmoFile*>(item->data(0, Qt::UserRole + 1).value<void*>());
    auto* project = static_cast<TtolmoProject*>(item->data(0, Qt::UserRole).value<void*>());
    if (file)
    {
        const TRenameResult result = FProjects->RenameFile(
            file, label, [](const std::string& question) { return AskYesNo(FromUtf8(question)); });
        // Only Failed is reported. The rebuild below shows whichever name the controller kept.
        if (result == TRenameResult::Failed)
            ShowInfoMessage(QString::fromUtf8(MsgRenameFailed), 0);
        // Re-run later: the tree may not be rebuilt from inside its own change signal.
        QTimer::singleShot(0, this, [this, file] { RefreshTree(file); });
    }
    else if (project && !project->IsLooseFiles)
    {
        const TRenameResult result = FProjects->RenameProject(
            project, label, [](const std::string& question) { return AskYesNo(FromUtf8(question)); });
        if (result == TRenameResult::Failed)
            ShowInfoMessage(QString::fromUtf8(MsgProjectRenameFailed), 0);
        // A refused rename puts the old name back on the label.
        QTimer::singleShot(0, this, [this] { RefreshTree(); });
    }
}

// ---------------------------------------------------------------- code windows

TFormCode* TTolmo3DMainForm::OpenCodeWindow(TtolmoFile* file)
{
    if (!file)
        return nullptr;
    HideWelcomePanel();
    // A file that already has a window is brought forward instead of getting a second one.
    if (auto* open = dynamic_cast<TFormCode*>(file->CodeWindow))
    {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget()))
        {
            // Only a minimised window is restored: a maximised one stays as the pupil left it.
            if (sub->isMinimized())
                sub->showNormal();
            FMdi->setActiveSubWindow(sub);
        }
        open->setFocus();
        CodeWindowActivated(open);
        return open;
    }
    // A new window is wired to this one, then given the turtle model, the completion lists from
    // the catalogue and the shared edit actions, all before it is shown.
    auto* window = new TFormCode();
    ConnectCodeWindow(window);
    window->SetTurtleModel(FTurtleModel.get());
    window->FillCompletionLists(FCatalogue.get());
    window->AddEditActions(*EditActions);
    // The materials panel follows the editor's completion list.
    if (auto* materials = qobject_cast<TfrmTextureManager*>(dpMaterialy->widget()))
        connect(window->edCode, &TTolmoCodeEditor::completionSelected, materials, &TfrmTextureManager::SelectMaterial);
    QMdiSubWindow* sub = FMdi->addSubWindow(window);
    // With WA_DeleteOnClose off, closing the sub-window by itself does not destroy the code
    // window.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowIcon(QIcon(TolmoArtwork::Picture(QStringLiteral("tree-file"))));
    sub->resize(820, 600);
    bool failed = false;
    // A file with no copy on disk opens with an empty editor. Only a file that exists but cannot
    // be read counts as failed.
    if (QFileInfo::exists(FromUtf8(file->FileName)))
    {
        std::u16string text;
        std::string error;
        if (file->LoadText(text, error))
            window->LoadEditorText(QString::fromStdU16String(text));
        else
            failed = true;
    }
    window->AttachFile(file);
    window->ScanProcedures();
    file->UpdateCaption();
    // Modified is cleared after the text is loaded and the file attached, so a window that has
    // just opened counts as unchanged.
    file->Modified = false;
    sub->showMaximized();
    // The message comes after the window is up and maximised, so the pupil sees which program it
    // is about.
    if (failed)
        ShowInfoMessage(QStringLiteral("Nie można otworzyć pliku ") + FromUtf8(file->FileName), 0);
    window->edCode->setFocus();
    // The panels and the tree selection are updated directly here, as well as through
    // subWindowActivated.
    CodeWindowActivated(window);
    UpdateOpenHint();
    return window;
}

void TTolmo3DMainForm::BindWatchPanels(TFormCode* window)
{
    TtolmoFile* file = window ? window->File() : nullptr;
    // The panels ask for the drawing speed through a callback whenever they need it, rather than
    // getting a single value now.
    WatchPanels->Bind(file, window, [window] { return window->DrawingSpeed(); });
}

void TTolmo3DMainForm::ConnectCodeWindow(TFormCode* window)
{
    connect(window, &TFormCode::windowActivated, this, &TTolmo3DMainForm::CodeWindowActivated);
    // A window that is closing unbinds the panels and clears the active window.
    connect(window, &TFormCode::closing, this, [this] { CodeWindowActivated(nullptr); });
    connect(window, &TFormCode::runStateChanged, WatchPanels,
            [panels = WatchPanels](TFormCode* changed) { panels->RunStateChanged(changed->File()); });
    connect(window, &TFormCode::textEdited, this, [this](TFormCode* edited, bool fileNowModified) {
        // The tree is rebuilt only when the signal's flag is set, not on every keystroke. The
        // recovery keeper sees every edit.
        if (fileNowModified)
            RefreshTree(edited->File());
        if (FRecovery)
            FRecovery->TextEdited(edited);
    });
    connect(window, &TFormCode::panelWanted, this, &TTolmo3DMainForm::ShowPanel);
    connect(window, &TFormCode::closeRequested, this, [this](TFormCode* closed) {
        TtolmoFile* file = closed->File();
        if (file && !AskSaveBeforeClosing(file))
            return;
        // The close is queued, so the window's signal handler has returned before CloseFile frees
        // its file.
        QMetaObject::invokeMethod(this, [this, file] { CloseFile(file); }, Qt::QueuedConnection);
    });
}

void TTolmo3DMainForm::OpenFileNode(TtolmoFile* file)
{
    // An empty window for a file that is gone would invite saving an empty program in its place.
    if (file->IsMissing())
    {
        ShowInfoMessage(WithName(MsgFileMissing, file->FileName), 0);
        return;
    }
    OpenCodeWindow(file);
}

void TTolmo3DMainForm::CodeWindowActivated(TFormCode* window)
{
    // During destruction, activation signals must not bind the panels to files that are about to
    // be freed.
    if (FClosing)
        return;
    FActiveWindow = window;
    BindWatchPanels(window);
    // Selecting the file's node also refreshes the enabled file actions through
    // currentItemChanged.
    if (window && window->File())
        SelectFileNode(window->File());
}

void TTolmo3DMainForm::CloseFile(TtolmoFile* file)
{
    if (!file)
        return;
    auto* window = dynamic_cast<TFormCode*>(file->CodeWindow);
    if (window && window->IsBusy())
    {
        // A step of its program is still on the stack: close once it has returned.
        if (TTolmoExecutor* executor = file->Executor.get())
            executor->Stop();
        window->StopRun(); // a typed command too
        // Retries every 10 ms until the window is no longer busy, and only then closes the file.
        QTimer::singleShot(10, this, [this, file] { CloseFile(file); });
        return;
    }
    // The panels let go of the file before the controller frees it. They are then rebound to
    // whichever code window is active afterwards.
    WatchPanels->Bind(nullptr);
    FProjects->CloseFile(file);
    BindWatchPanels(ActiveCodeWindow());
    RefreshTree();
    UpdateWelcomePanel();
}

void TTolmo3DMainForm::InsertMaterial(const QString& name)
{
    if (TFormCode* window = ActiveCodeWindow())
        window->InsertMaterial(name);
}

void TTolmo3DMainForm::ShowPanel(TTolmoPanel panel)
{
    // Any panel other than the call stack and the variables opens the breakpoints panel.
    QDockWidget* dock = panel == TTolmoPanel::CallStack ? dpStos : panel == TTolmoPanel::Variables ? dpPamiec : dpPunkty;
    dock->show();
    dock->raise();
}

void TTolmo3DMainForm::ShowShortInfo(const QString& text, int ms)
{
    FShortInfo->setText(text);
    // A new text restarts the timer, so the latest message stays for its own full time.
    TimerShortInfo->start(ms);
}

// ---------------------------------------------------------------- dialogs

QString TTolmo3DMainForm::AskOpenPath(const QString& title, const QString& folder, const QString& filter)
{
    // A preset NextOpenPath is used once instead of the dialog, and then cleared. Only a null
    // string means no preset; an empty preset still counts and returns empty, which callers treat
    // as a cancel.
    if (!NextOpenPath.isNull())
        return std::exchange(NextOpenPath, QString());
    return QFileDialog::getOpenFileName(this, title, folder, filter);
}

QString TTolmo3DMainForm::AskSavePath(const QString& title, const QString& proposed, const QString& filter)
{
    // The proposal is recorded even when a preset path skips the dialog.
    LastSaveProposal = proposed;
    if (!NextSavePath.isNull())
        return std::exchange(NextSavePath, QString());
    QFileDialog dialog(this, title, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets one before the dialog checks for a file to overwrite.
    dialog.setDefaultSuffix(filter == kProjectFilter                       ? QStringLiteral("tproj")
                            : filter.contains(QStringLiteral("*.tzad")) ? QStringLiteral("tzad")
                                                                        : QStringLiteral("tgo"));
    // Cancelling the dialog gives an empty string, which every caller treats as giving up.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString TTolmo3DMainForm::OwnProgramsFolder()
{
    return ::OwnProgramsFolder();
}

QString TTolmo3DMainForm::ExercisesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Zadania");
}

TtolmoFile* TTolmo3DMainForm::FindOpenFile(const std::string& path) const
{
    for (int p = 0; p < FProjects->Projects->Count(); ++p)
    {
        const TtolmoFiles& files = *FProjects->Projects->Items(p)->Files;
        // Only files with a window count, and the given path is made absolute before it is
        // compared with the stored name.
        for (int f = 0; f < files.Count(); ++f)
            if (TtolmoFile* file = files.Items(f); file->CodeWindow && file->FileName == AbsolutePath(path))
                return file;
    }
    return nullptr;
}

// ---------------------------------------------------------------- file menu

void TTolmo3DMainForm::NewFile()
{
    TtolmoFile* file = FProjects->NewFile(FProjects->LooseFiles);
    // Opened first: the window takes the (empty) text, and the label then shows nothing edited.
    OpenCodeWindow(file);
    RefreshTree(file);
}

void TTolmo3DMainForm::OpenFile()
{
    // The dialog starts in the examples folder beside the program.
    const QString path = AskOpenPath(QStringLiteral("Otwórz program"), ProgramFolder() + QStringLiteral("/Przykłady"),
                                     kProgramFilter);
    if (path.isEmpty())
        return;
    TtolmoFile* file = FProjects->OpenLooseFile(path.toStdString());
    OpenCodeWindow(file);
    RefreshTree(file);
}

void TTolmo3DMainForm::SaveFile()
{
    SaveFileOf(SelectedFile());
}

void TTolmo3DMainForm::SaveFileAs()
{
    TtolmoFile* file = SelectedFile();
    SaveFileAsOf(file, file ? FromUtf8(file->FileName) : QString());
}

bool TTolmo3DMainForm::SaveFileOf(TtolmoFile* file)
{
    if (!file)
    {
        ShowInfoMessage(QStringLiteral("Proszę zaznaczyć plik do zapisania w nawigatorze plików!"), 0);
        return false;
    }
    // A file that was never saved gets the save-as dialog, with its current name proposed.
    if (file->Untitled)
        return SaveFileAsOf(file, FromUtf8(file->FileName));
    const QFileInfo where(FromUtf8(file->FileName));
    // For example, a program opened from the installed examples folder, where new files cannot go,
    // is offered under the same name in the pupil's own folder.
    if (!FolderTakesNewFiles(where.absolutePath().toStdString()))
    {
        // An installed example: the copy goes to the pupil's own folder, the example stays.
        QDir().mkpath(OwnProgramsFolder());
        ShowShortInfo(QString::fromUtf8(MsgFolderNotWritable), 10000);
        return SaveFileAsOf(file, OwnProgramsFolder() + QLatin1Char('/') + where.fileName());
    }
    std::string error;
    if (!FProjects->SaveFile(file, error))
    {
        ShowInfoMessage(QStringLiteral("Nie udało się poprawnie zapisać pliku!"), 1);
        return false;
    }
    FRecovery->ForgetSaved();
    RefreshTree(file);
    ShowShortInfo(QStringLiteral("Zapisano plik"), 4000);
    return true;
}

bool TTolmo3DMainForm::SaveFileAsOf(TtolmoFile* file, const QString& proposed)
{
    if (!file)
    {
        ShowInfoMessage(QStringLiteral("Proszę zaznaczyć plik do zapisania w nawigatorze plików!"), 0);
        return false;
    }
    // An empty path means the pupil cancelled. It returns false, so a close waiting on this save
    // stops too.
    const QString path = AskSavePath(QStringLiteral("Zapisz program jako ..."), proposed, kProgramFilter);
    if (path.isEmpty())
        return false;
    std::string error;
    if (!FProjects->SaveFileAs(file, path.toStdString(), error))
    {
        ShowInfoMessage(QStringLiteral("Nie udało się poprawnie zapisać pliku!"), 1);
        return false;
    }
    FRecovery->ForgetSaved();
    RefreshTree(file);
    ShowShortInfo(QStringLiteral("Zapisano plik"), 4000);
    return true;
}

bool TTolmo3DMainForm::AskSaveBeforeClosing(TtolmoFile* file)
{
    // A null, unchanged or windowless file needs no question, and closing goes on.
    if (!file || !file->Modified || !file->CodeWindow)
        return true;
    // Save runs SaveFileOf, which can itself open a save-as dialog. A cancel there returns false
    // and keeps the file open.
    return ClosingMayGoOn(AskSaveChanges(WithName(MsgSaveBeforeClosing, file->FileName)),
                          [&] { return SaveFileOf(file); });
}

void TTolmo3DMainForm::CloseSelectedFile()
{
    TtolmoFile* file = SelectedFile();
    if (!file || !AskSaveBeforeClosing(file))
        return;
    CloseFile(file);
}

void TTolmo3DMainForm::NewProject()
{
    HideWelcomePanel();
    TtolmoProject* project = FProjects->NewProject();
    RefreshTree();
    // The new project's node is found by its stored pointer and made current, so adding files and
    // saving act on it.
    for (int i = 0; i < tvOpenedFiles->topLevelItemCount(); ++i)
        if (tvOpenedFiles->topLevelItem(i)->data(0, Qt::UserRole).value<void*>() == project)
            tvOpenedFiles->setCurrentItem(tvOpenedFiles->topLevelItem(i));
    UpdateFileActions();
}

void TTolmo3DMainForm::OpenProject()
{
    const QString path = AskOpenPath(QStringLiteral("Otwórz projekt"), QString(), kProjectFilter);
    if (path.isEmpty())
        return;
    // A project already open under the same file name is refused before the controller reads it.
    if (FProjects->FindByFileName(path.toStdString()))
    {
        ShowInfoMessage(QStringLiteral("Nie można otworzyć wiele razy tego samego projektu!"), 0);
        return;
    }
    std::string error;
    if (!FProjects->OpenProject(path.toStdString(), error))
    {
        ShowInfoMessage(FromUtf8(error), 1);
        return;
    }
    HideWelcomePanel();
    RefreshTree();
}

void TTolmo3DMainForm::SaveProject()
{
    SaveProjectOf(ProjectToSave());
}

void TTolmo3DMainForm::SaveProjectAs()
{
    SaveProjectAsOf(ProjectToSave());
}

TtolmoProject* TTolmo3DMainForm::ProjectToSave() const
{
    // A selected file saves the project it belongs to. For the loose-files one, SaveProjectOf then
    // shows its message instead.
    if (TtolmoFile* file = SelectedFile())
        return file->Project;
    return SelectedProject();
}

bool TTolmo3DMainForm::SaveProjectOf(TtolmoProject* project)
{
    if (!project || project->IsLooseFiles)
    {
        ShowInfoMessage(QStringLiteral("Proszę zaznaczyć projekt do zapisania w nawigatorze plików!"), 0);
        return false;
    }
    // An untitled project goes through save-as to get a file name.
    if (project->Untitled)
        return SaveProjectAsOf(project);
    std::string error;
    if (!FProjects->SaveProject(project, error))
    {
        ShowInfoMessage(QStringLiteral("Nie udało się poprawnie zapisać projektu!"), 1);
        return false;
    }
    FRecovery->ForgetSaved();
    RefreshTree();
    ShowShortInfo(QStringLiteral("Zapisano projekt"), 4000);
    return true;
}

bool TTolmo3DMainForm::SaveProjectAsOf(TtolmoProject* project)
{
    if (!project || project->IsLooseFiles)
    {
        ShowInfoMessage(QStringLiteral("Proszę zaznaczyć projekt do zapisania w nawigatorze plików!"), 0);
        return false;
    }
    const QString path = AskSavePath(QStringLiteral("Zapisz projekt jako ..."), FromUtf8(project->FileName), kProjectFilter);
    if (path.isEmpty())
        return false;
    std::string error;
    if (!FProjects->SaveProjectAs(project, path.toStdString(), error))
    {
        ShowInfoMessage(QStringLiteral("Nie udało się poprawnie zapisać projektu!"), 1);
        return false;
    }
    FRecovery->ForgetSaved();
    RefreshTree();
    ShowShortInfo(QStringLiteral("Zapisano projekt"), 4000);
    return true;
}

bool TTolmo3DMainForm::AskSaveProjectBeforeClosing(TtolmoProject* project)
{
    // Unlike the file question, this asks every time it is called, so callers check
    // project->Modified first.
    return ClosingMayGoOn(AskSaveChanges(QString::fromUtf8(MsgSaveProjectChanges)),
                          [&] { return SaveProjectOf(project); });
}

void TTolmo3DMainForm::CloseProject()
{
    TtolmoProject* project = SelectedProject();
    if (!project || project->IsLooseFiles)
        return;
    // Its programs stop before the question, so nothing runs behind it and it is asked once.
    for (int i = 0; i < project->Files->Count(); ++i)
        if (auto* window = dynamic_cast<TFormCode*>(project->Files->Items(i)->CodeWindow))
        {
            project->Files->Items(i)->Executor->Stop();
            if (window->IsBusy())
                window->StopRun(); // a typed command too
        }
    // Modified is recomputed before it is read, so the question is asked only for a changed
    // project.
    project->CheckModified();
    if (project->Modified && !AskSaveProjectBeforeClosing(project))
        return;
    FinishClosingProject(project);
}

void TTolmo3DMainForm::FinishClosingProject(TtolmoProject* project)
{
    // A retry can fire after the project is already gone; an index below 0 ends the retries.
    if (FProjects->Projects->IndexOf(project) < 0)
        return;
    // Each pass stops at the first busy window and waits 10 ms again. The project closes only once
    // none of its windows is busy.
    for (int i = 0; i < project->Files->Count(); ++i)
        if (auto* window = dynamic_cast<TFormCode*>(project->Files->Items(i)->CodeWindow); window && window->IsBusy())
        {
            // A step of its program is still on the stack: close once it has returned.
            project->Files->Items(i)->Executor->Stop();
            window->StopRun();
            QTimer::singleShot(10, this, [this, project] { FinishClosingProject(project); });
            return;
        }
    // The same unbind, close, rebind order as CloseFile, so the panels never hold a freed file.
    WatchPanels->Bind(nullptr);
    FProjects->CloseProject(project);
    BindWatchPanels(ActiveCodeWindow());
    RefreshTree();
    UpdateWelcomePanel();
}

void TTolmo3DMainForm::AddNewFile()
{
    // Works on a selected project node only. A selected file gives no project, and nothing
    // happens.
    TtolmoProject* project = SelectedProject();
    if (!project)
        return;
    HideWelcomePanel();
    TtolmoFile* file = FProjects->NewFile(project);
    OpenCodeWindow(file);
    RefreshTree(file);
}

void TTolmo3DMainForm::AddExistingFile()
{
    // As with AddNewFile, only a selected project node is a target. A cancelled dialog adds
    // nothing.
    TtolmoProject* project = SelectedProject();
    if (!project)
        return;
    const QString path = AskOpenPath(QStringLiteral("Dodaj istniejący plik ..."), QString(), kProgramFilter);
    if (path.isEmpty())
        return;
    TtolmoFile* file = FProjects->AddExistingFile(project, path.toStdString());
    OpenCodeWindow(file);
    RefreshTree(file);
}

void TTolmo3DMainForm::RemoveSelectedFile()
{
    TtolmoFile* file = SelectedFile();
    if (!file || !AskYesNo(QStringLiteral("Czy chcesz usunąć zaznaczony plik?")))
        return;
    // Removal follows the same unbind, change, rebind order as closing, since the file may be the
    // one the panels show.
    WatchPanels->Bind(nullptr);
    FProjects->RemoveFile(file);
    BindWatchPanels(ActiveCodeWindow());
    RefreshTree();
    UpdateWelcomePanel();
}

// ---------------------------------------------------------------- help

void TTolmo3DMainForm::ShowHelp()
{
    // With the caret on a command in an editor (the program or the console), that command's page.
    QString page;
    // Only an editor that has the focus gives a word; anywhere else, the help opens with an empty
    // page name.
    if (auto* editor = qobject_cast<QsciScintilla*>(QApplication::focusWidget()))
    {
        int line = 0;
        int index = 0;
        editor->getCursorPosition(&line, &index);
        // The line is handed to WordAtCaret in CP1250, and a negative column is read as 0.
        const std::string word = WordAtCaret(ToCp1250(editor->text(line)), static_cast<size_t>(std::max(index, 0)));
        page = HelpPageOfWord(FromCp1250(word));
    }
    ShowHelpWindow(this, page);
}

void TTolmo3DMainForm::ShowAbout()
{
    ShowAboutDialog(this);
}

// ---------------------------------------------------------------- events

void TTolmo3DMainForm::closeEvent(QCloseEvent* event)
{
    // First every running program and typed command is stopped, so nothing runs while the
    // questions are open.
    for (QMdiSubWindow* sub : FMdi->subWindowList())
    {
        auto* window = qobject_cast<TFormCode*>(sub->widget());
        if (!window || !window->File())
            continue;
        if (window->File()->Executor && window->File()->Executor->State() == esRunning)
            window->File()->Executor->Stop();
        // A typed command still running would keep the program alive after its window went.
        if (window->IsBusy())
            window->StopRun();
    }
    // A project that itself changed (new, renamed, files added or removed) is asked about as a
    // whole, its files with it; then each other file with unsaved edits; then ending the work.
    std::vector<TtolmoProject*> asked;
    for (int p = 0; p < FProjects->Projects->Count(); ++p)
    {
        TtolmoProject* project = FProjects->Projects->Items(p);
        if (project->IsLooseFiles || !project->Modified)
            continue;
        // Any cancel stops the whole close and leaves everything open, including projects already
        // answered.
        if (!AskSaveProjectBeforeClosing(project))
        {
            event->ignore();
            return;
        }
        asked.push_back(project);
    }
    for (QMdiSubWindow* sub : FMdi->subWindowList())
    {
        auto* window = qobject_cast<TFormCode*>(sub->widget());
        TtolmoFile* file = window ? window->File() : nullptr;
        // Files of a project that was already asked about are skipped, since its question covered
        // them.
        if (!file || !file->Modified || std::find(asked.begin(), asked.end(), file->Project) != asked.end())
            continue;
        // The file's window is brought forward so the pupil sees which program the question is
        // about.
        FMdi->setActiveSubWindow(sub);
        if (!AskSaveBeforeClosing(file))
        {
            event->ignore();
            return;
        }
    }
    if (!AskYesNo(QString::fromUtf8(MsgQuitQuestion)))
    {
        event->ignore();
        return;
    }
    // The layout is saved only once closing is certain.
    SaveUserLayout();
    event->accept();
}

void TTolmo3DMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Resizing the main window recentres the welcome panel; the viewport's own resize does the
    // same through eventFilter.
    CentreWelcomePanel();
}

bool TTolmo3DMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only watches: every event is passed on to the base class.
    if (watched == FMdi->viewport() && event->type() == QEvent::Resize)
        CentreWelcomePanel();
    return QMainWindow::eventFilter(watched, event);
}

void TTolmo3DMainForm::OpenByName(const QString& name)
{
    // Matching is case-insensitive through the upper-cased name. .tzad must end the name, while
    // .tgo and .tproj only need to appear in it, and .tgo is tested first. A name matching none is
    // ignored.
    const QString upper = name.toUpper();
    if (upper.endsWith(QStringLiteral(".TZAD")))
        OpenExercise(QFileInfo(name).absoluteFilePath());
    else if (upper.contains(QStringLiteral(".TGO")))
    {
        TtolmoFile* file = FProjects->OpenLooseFile(QFileInfo(name).absoluteFilePath().toStdString());
        OpenCodeWindow(file);
        RefreshTree(file);
    }
    else if (upper.contains(QStringLiteral(".TPROJ")))
    {
        std::string error;
        // The name is made absolute against the current folder before the controller opens it, and
        // an error is shown in the controller's own words.
        if (!FProjects->OpenProject(QFileInfo(name).absoluteFilePath().toStdString(), error))
        {
            ShowInfoMessage(FromUtf8(error), 1);
            return;
        }
        HideWelcomePanel();
        RefreshTree();
    }
}
