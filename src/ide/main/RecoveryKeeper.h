#pragma once

#include "ide/main/RecoveryHost.h"
#include "recovery/RecoveryFolder.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <string>

class QTimer;
class TFormCode;
class QWidget;

// Keeps a copy of every program text with unsaved edits in the user's data folder, so that a
// crash or a power cut loses at most the last seconds of typing, and offers the copies left by an
// environment that ended without closing its files once the next one starts.
class TRecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    // The copy is written this long after the typing stops, not at every key.
    static constexpr int WriteDelayMs = 2000;

    // The folder "odzysk" in the user's data folder.
    static QString DefaultFolder();

    // Offers the files left by ended environments once the window is first shown; the host
    // opens the files and their code windows.
    TRecoveryKeeper(QWidget& window, IRecoveryHost& host, const QString& folder = DefaultFolder());
    // A normal end: every file was saved or given up on the way, so no copy is left.
    ~TRecoveryKeeper() override;

    // The window's text was edited: its copy is written once the typing pauses.
    void TextEdited(TFormCode* window);
    // Called after saving: copies of windows whose files have no unsaved edits any more go.
    void ForgetSaved();
    // Asks about each file left by an ended environment: restored into its code window, or removed.
    void OfferLeftFiles();

    // The path of the window's copy; empty while it has none.
    QString CopyOf(TFormCode* window) const;
    QString Folder() const;

    // Tests shorten the wait.
    int DelayMs = WriteDelayMs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TWatched
    {
        QPointer<TFormCode> Window;
        QTimer* Timer = nullptr; // a child of the window, so it goes with it
        std::string Path;        // "" while no copy is written
    };

    TWatched& Watch(TFormCode* window);
    void WriteCopy(QObject* key);
    void DropCopy(TWatched& watched);
    void Restore(const TLeftRecovery& left);

    QWidget& FWindow;
    IRecoveryHost& FHost;
    TRecoveryFolder FFolder;
    std::map<QObject*, TWatched> FWatched;
    bool FOffered = false;
    // Set after a failed write, so the note in the status bar is not repeated at every pause.
    bool FWriteFailed = false;
};
