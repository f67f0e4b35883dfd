#pragma once

#include "console/DirectConsole.h"
#include "console/InfoBar.h"

#include <QWidget>

#include <functional>

class QAction;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QMenu;
class QToolBar;
class TTolmoCodeEditor;
class TTolmoPathCache;

// The tab "Polecenia" of a code window: the console in which a pupil talks to the turtle one line
// at a time, the "Info" bar with the turtle's position and pen colours, and "Tolmo Wiki", the list
// of the procedures the turtle knows. The console's rules live in TTolmoDirectConsole; this page
// keeps the caret at the end, handles the prompt and hands lines over.
class TDirectCommandPage : public QWidget, public ITolmoConsoleHost
{
    Q_OBJECT

public:
    // What the page works with: the program editor that learned procedures are added to and the
    // wiki reads, and where a typed command runs (the file's handler, memory and call stack now).
    struct TBinding
    {
        TTolmoCodeEditor* Program = nullptr;
        std::function<TDirectRunTarget()> RunTarget;
    };

    TDirectCommandPage(TBinding binding, QWidget* parent = nullptr);
    ~TDirectCommandPage() override;

    // Runs or records one line as Enter does (the line as typed, prompt included, code page 1250).
    void ExecuteDirectCommand(const std::string& line, bool appendToProgram);
    // "Tolmo Wiki" filled from the OTO ... JUŻ blocks of the program editor (on opening a file).
    void ScanProcedures();
    // The "Info" bar shows the turtle as it is now.
    void ShowTurtleInfo(const TTolmoPathCache& turtle);
    // What the "Info" bar shows; the gradient's start is the colour "Wstaw kolor ..." starts with.
    const TInfoBarTexts& InfoTexts() const { return FInfo; }
    // A balloon below the console's last line; it replaces the balloon shown there before.
    void ShowConsoleBalloon(const QString& text, const QString& title, int milliseconds);
    // Whether a typed command is running now (the window must not close under it).
    bool IsRunning() const { return FRunning; }
    // Stops the typed command now running (Escape in the console, "Zatrzymaj"); a long one would
    // otherwise hold the console until the handler's limit of commands, which can take hours.
    void StopRun();
    // The wiki window with the text of the procedure at row of the list, or of all of them.
    void ShowProcedure(int row);
    void ShowAllProcedures();

    const TTolmoDirectConsole& Console() const { return FConsole; }

signals:
    // A typed line was handled: the run's actions may have changed.
    void lineHandled();
    // A typed command ran: the turtle, the picture and the run may have changed.
    void commandFinished();

public:

    TTolmoCodeEditor* edCodeDirect = nullptr;
    QToolBar* tbInfo = nullptr;
    QLabel* lblAlfa = nullptr;
    QLabel* lblBeta = nullptr;
    QLabel* lblX = nullptr;
    QLabel* lblY = nullptr;
    QLabel* lblZ = nullptr;
    QLabel* edCurrentColor = nullptr;
    QGroupBox* gbBlokiOto = nullptr;
    QListWidget* lbBlokiOto = nullptr;
    QAction* acPokazWszystkieWiki = nullptr;
    // The pop-up menu a right click in the console opens; the code window's, set by it.
    QMenu* PopupMenu = nullptr;

    // ITolmoConsoleHost.
    void AppendToProgram(const std::string& text) override;
    void ShowDirectBalloon(const std::string& text, const std::string& title, int milliseconds) override;
    void RefillProcedureList() override;
    TDirectRunTarget DirectRunTarget() override;
    void DirectRunFinished() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* CreateInfoBar();
    QWidget* CreateWiki();
    bool ConsoleKeyPress(QKeyEvent* event);
    bool ConsoleMouse(QEvent* event);
    void PressEnter();
    void ShowInfo(const TInfoBarTexts& texts);
    void MoveCaretToEnd();
    QString LastLine() const;

    TBinding FBinding;
    TTolmoDirectConsole FConsole;
    TInfoBarTexts FInfo;
    bool FRunning = false;
};
