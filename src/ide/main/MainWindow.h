#pragma once

#include "ide/main/RecoveryHost.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;
class QFrame;
class T3DModel;
class TEditActions;
class TFormCode;
class TFocusCycle;
class TProjectorMode;
class TRecoveryKeeper;
class TTextureCatalogue;
class TTolmoProjectsController;
class TtolmoFile;
class TtolmoProject;
class TWelcomeScreen;
class TWatchPanels;
enum class TTolmoPanel;

// The environment's main window: the code windows of the open program files in the middle, the
// file navigator and the debug panels at the left, the materials at the right.
class TTolmo3DMainForm : public QMainWindow, public IRecoveryHost
{
    Q_OBJECT

public:
    explicit TTolmo3DMainForm(QWidget* parent = nullptr);
    ~TTolmo3DMainForm() override;

    // A ".tgo" or ".tproj" file named on the command line or handed over by a second start.
    void OpenByName(const QString& name) override;
    // Opens an exercise (".tzad"): the pupil's program for it in a code window with the task
    // beside the editor; a file that cannot be read is only reported.
    void OpenExercise(const QString& path);
    // Opens the file's code window, or brings the open one to the front.
    TFormCode* OpenCodeWindow(TtolmoFile* file) override;
    // Closes the file's window without a question; a loose file leaves the navigator with it.
    void CloseFile(TtolmoFile* file);
    // Asked before a file's window closes: whether to save its unsaved edits first. True when
    // closing may go on (nothing to save, saved, or the edits given up).
    bool AskSaveBeforeClosing(TtolmoFile* file);
    // Told by every code window when it becomes the active one; nil when one goes.
    void CodeWindowActivated(TFormCode* window);
    // A docking panel made visible and brought to the front of its tab container.
    void ShowPanel(TTolmoPanel panel);
    // A short note in the status bar, cleared after ms milliseconds.
    void ShowShortInfo(const QString& text, int ms) override;
    // The welcome panel is shown exactly while nothing at all is open.
    void UpdateWelcomePanel();
    void HideWelcomePanel();
    // What the welcome panel was clicked for: 0 new file, 1 open file, 2 an example (path).
    void WelcomeChoice(int kind, const QString& path);
    // The dock layout shipped beside the program ("default.ini"), else the built-in one.
    void LoadLayout();
    // The double click on a material: typed into the active code window.
    void InsertMaterial(const QString& name);

    TtolmoFile* SelectedFile() const;
    TtolmoProject* SelectedProject() const;
    void SelectFileNode(TtolmoFile* file);
    void RefreshTree(TtolmoFile* select = nullptr) override;

    TTolmoProjectsController& Projects() override { return *FProjects; }
    const T3DModel* TurtleModel() const { return FTurtleModel.get(); }
    const TTextureCatalogue& Catalogue() const { return *FCatalogue; }
    QMdiArea* MdiArea() const { return FMdi; }
    QTreeWidget* FileTree() const { return tvOpenedFiles; }
    TFormCode* ActiveCodeWindow() const;
    QWidget* WelcomePanel() const;
    QString ShortInfoText() const;
    // Keeps copies of unsaved program texts, from the window's construction on.
    TRecoveryKeeper* Recovery() const { return FRecovery; }
    // The folder of the program, where "Przykłady", "Materiały" and "modele" lie.
    static QString ProgramFolder();
    // Where the pupil's own window layout is kept between starts.
    static QString UserLayoutPath();

    // Actions, named as the menus know them (tests trigger them).
    QAction* acNewFile = nullptr;
    QAction* acOpenFile = nullptr;
    QAction* acOpenExercise = nullptr;
    QAction* acNewExercise = nullptr;
    QAction* acSaveFile = nullptr;
    QAction* acSaveFileAs = nullptr;
    QAction* acCloseFile = nullptr;
    QAction* acNewProject = nullptr;
    QAction* acOpenProject = nullptr;
    QAction* acSaveProject = nullptr;
    QAction* acSaveProjectAs = nullptr;
    QAction* acCloseProject = nullptr;
    QAction* acClose = nullptr;
    QAction* acResetToolbars = nullptr;
    QAction* acWidokOtwartePliki = nullptr;
    QAction* acWidokMaterialy = nullptr;
    QAction* acWidokPamiec = nullptr;
    QAction* acWidokPunktyPrzerwania = nullptr;
    QAction* acWidokStos = nullptr;
    QAction* acWidokPomocnik = nullptr;
    QAction* acPomoc = nullptr;
    QAction* acOprogramie = nullptr;
    QAction* acAddNewFile = nullptr;
    QAction* acAddExistFile = nullptr;
    QAction* acProjectOptions = nullptr;
    QAction* acProjectRename = nullptr;
    QAction* acRemoveFile = nullptr;
    QAction* acFileRename = nullptr;

    // Docking panels.
    QDockWidget* dpPliki = nullptr;
    QDockWidget* dpPomocnik = nullptr;
    QDockWidget* dpStos = nullptr;
    QDockWidget* dpPamiec = nullptr;
    QDockWidget* dpPunkty = nullptr;
    QDockWidget* dpMaterialy = nullptr;
    // The call-stack, memory and breakpoint panels in their docks.
    TWatchPanels* WatchPanels = nullptr;

    // Test hooks: the file dialogs answer with these paths instead of asking (empty: ask).
    QString NextOpenPath;
    QString NextSavePath;
    // Opens a page in the browser; false when that failed (a test puts another in).
    std::function<bool(const QUrl&)> OpenUrl;
    // "Cofnij" ... "Zamień ...": the menu "Edycja" and the editors' pop-up menus.
    TEditActions* EditActions = nullptr;
    // "Tryb projektora" in the menu "Widok".
    TProjectorMode* Projector = nullptr;
    // Ctrl+F6 and Ctrl+Tab: around the window by keyboard.
    TFocusCycle* FocusCycle = nullptr;
    // The path the last save dialog proposed.
    QString LastSaveProposal;
    // Where programs from folders that cannot be written are saved: "Tolmo" in the user's
    // documents folder.
    static QString OwnProgramsFolder();
    // Where the pupil's programs for exercises are kept: "Zadania" in the user's documents folder.
    static QString ExercisesFolder();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The main window hears what a new code window tells.
    void ConnectCodeWindow(TFormCode* window);
    // The debug panels follow the window's file and run; nil empties them.
    void BindWatchPanels(TFormCode* window);
    void CreateActions();
    void CreateMenus();
    void CreateDocks();
    void CreateWelcomePanel();
    void UpdateFileActions();
    void CentreWelcomePanel();
    // The grey area's hint: shown while programs are listed in the navigator but none is open.
    void UpdateOpenHint();
    void SaveUserLayout();
    void RestoreUserLayout();
    QString AskOpenPath(const QString& title, const QString& folder, const QString& filter);
    QString AskSavePath(const QString& title, const QString& proposed, const QString& filter);
    bool SaveFileOf(TtolmoFile* file);
    bool SaveFileAsOf(TtolmoFile* file, const QString& proposed);
    bool SaveProjectOf(TtolmoProject* project);
    bool SaveProjectAsOf(TtolmoProject* project);
    // The selected project, or the project of the selected file.
    TtolmoProject* ProjectToSave() const;
    // The project question before a project with unsaved changes closes; true when closing may go on.
    bool AskSaveProjectBeforeClosing(TtolmoProject* project);
    // Closes the project once none of its programs has a step on the stack.
    void FinishClosingProject(TtolmoProject* project);
    void OpenFileNode(TtolmoFile* file);
    // The file of that path whose code window is open, in any project; nil when none.
    TtolmoFile* FindOpenFile(const std::string& path) const;

    // Menu commands.
    void NewFile();
    void OpenFile();
    void OpenExerciseFile();
    // "Nowe zadanie z tego programu…" (ExerciseMaking.cpp).
    void NewExerciseFromProgram();
    void SaveFile();
    void SaveFileAs();
    void CloseSelectedFile();
    void NewProject();
    void OpenProject();
    void SaveProject();
    void SaveProjectAs();
    void CloseProject();
    void AddNewFile();
    void AddExistingFile();
    void RemoveSelectedFile();
    void RenameSelectedNode();
    void TreeItemChanged(QTreeWidgetItem* item);
    void TreeContextMenu(const QPoint& pos);
    void ShowHelp();
    void ShowAbout();

    std::unique_ptr<TTolmoProjectsController> FProjects;
    std::unique_ptr<T3DModel> FTurtleModel;
    std::unique_ptr<TTextureCatalogue> FCatalogue;
    QMdiArea* FMdi = nullptr;
    QTreeWidget* tvOpenedFiles = nullptr;
    QFrame* pnSamouczek = nullptr;
    TWelcomeScreen* FWelcome = nullptr;
    QLabel* FOpenHint = nullptr;
    QLabel* FShortInfo = nullptr;
    QTimer* TimerShortInfo = nullptr;
    QMenu* popupProjectContext = nullptr;
    QMenu* popupFileContext = nullptr;
    // A code window, held as an object so that this header needs no code window.
    QPointer<QObject> FActiveWindow;
    TRecoveryKeeper* FRecovery = nullptr;
    QByteArray FBuiltInLayout;
    // Set while the tree is rebuilt, so its item edits are not taken for renames.
    bool FFillingTree = false;
    bool FClosing = false;
};
