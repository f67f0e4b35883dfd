#include "ide/main/RecoveryKeeper.h"

#include "ide/code/CodeWindow.h"
#include "ide/main/Dialogs.h"
#include "ide/text/QtText.h"
#include "project/TolmoProjectsController.h"

#include <QEvent>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

namespace {

// The open file of this very path, in any project; nil when none.
TtolmoFile* FindOpenFile(const TTolmoProjectsController& projects, const std::string& path)
{
    for (int p = 0; p < projects.Projects->Count(); ++p)
    {
        const TtolmoFiles& files = *projects.Projects->Items(p)->Files;
        for (int f = 0; f < files.Count(); ++f)
            if (!files.Items(f)->Untitled && files.Items(f)->FileName == path)
                return files.Items(f);
    }
    return nullptr;
}

} // namespace

QString TRecoveryKeeper::DefaultFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Without a home there is nowhere private to keep the copies: none are kept.
    return data.isEmpty() ? QString() : data + QStringLiteral("/odzysk");
}

TRecoveryKeeper::TRecoveryKeeper(QWidget& window, IRecoveryHost& host, const QString& folder)
    : QObject(&window)
    , FWindow(window)
    , FHost(host)
    , FFolder(folder.toStdString())
{
    setObjectName(QStringLiteral("RecoveryKeeper"));
    window.installEventFilter(this);
}

TRecoveryKeeper::~TRecoveryKeeper()
{
    for (auto& [key, watched] : FWatched)
        if (!watched.Path.empty())
            FFolder.Remove(watched.Path);
}

QString TRecoveryKeeper::Folder() const
{
    return FromUtf8(FFolder.Folder());
}

QString TRecoveryKeeper::CopyOf(TFormCode* window) const
{
    const auto it = FWatched.find(window);
    return it == FWatched.end() ? QString() : FromUtf8(it->second.Path);
}

bool TRecoveryKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // After the window is on the screen, so that the question has something to stand on.
    if (watched == &FWindow && event->type() == QEvent::Show && !FOffered)
        QTimer::singleShot(0, this, &TRecoveryKeeper::OfferLeftFiles);
    return QObject::eventFilter(watched, event);
}

TRecoveryKeeper::TWatched& TRecoveryKeeper::Watch(TFormCode* window)
{
    auto it = FWatched.find(window);
    if (it != FWatched.end())
        return it->second;
    TWatched& watched = FWatched[window];
    watched.Window = window;
    watched.Timer = new QTimer(window);
    watched.Timer->setSingleShot(true);
    QObject* key = window;
    connect(watched.Timer, &QTimer::timeout, this, [this, key] { WriteCopy(key); });
    // Closing a window, with or without saving, ends the need for its copy.
    connect(window, &QObject::destroyed, this, [this](QObject* gone) {
        const auto found = FWatched.find(gone);
        if (found == FWatched.end())
            return;
        if (!found->second.Path.empty())
            FFolder.Remove(found->second.Path);
        FWatched.erase(found);
    });
    return watched;
}

void TRecoveryKeeper::TextEdited(TFormCode* window)
{
    if (!window || !window->File() || FFolder.Folder().empty())
        return;
    Watch(window).Timer->start(DelayMs);
}

void TRecoveryKeeper::WriteCopy(QObject* key)
{
    const auto it = FWatched.find(key);
    if (it == FWatched.end() || !it->second.Window)
        return;
    TWatched& watched = it->second;
    TtolmoFile* file = watched.Window->File();
    if (!file || !file->Modified)
    {
        DropCopy(watched);
        return;
    }
    TRecoveryContent content;
    content.FilePath = file->FileName;
    content.Untitled = file->Untitled;
    if (file->IsInRealProject() && !file->Project->Untitled)
        content.ProjectPath = file->Project->FileName;
    content.Text = watched.Window->EditorText();
    if (watched.Path.empty())
        watched.Path = FFolder.NewFilePath();
    std::string error;
    if (FFolder.Write(watched.Path, content, error))
    {
        FWriteFailed = false;
        return;
    }
    // A note, not a dialog: the pupil keeps typing, and the next pause tries again.
    if (!FWriteFailed)
        FHost.ShowShortInfo(QStringLiteral("Kopia niezapisanych zmian nie powstała. ") + FromUtf8(error), 10000);
    FWriteFailed = true;
}

void TRecoveryKeeper::DropCopy(TWatched& watched)
{
    if (watched.Timer)
        watched.Timer->stop();
    if (!watched.Path.empty())
        FFolder.Remove(watched.Path);
    watched.Path.clear();
}

void TRecoveryKeeper::ForgetSaved()
{
    for (auto& [key, watched] : FWatched)
        if (watched.Window && (!watched.Window->File() || !watched.Window->File()->Modified))
            DropCopy(watched);
}

void TRecoveryKeeper::OfferLeftFiles()
{
    if (FOffered || FFolder.Folder().empty())
        return;
    FOffered = true;
    for (const TLeftRecovery& left : FFolder.ClaimLeftFiles())
    {
        if (AskYesNo(QStringLiteral("Odzyskać niezapisane zmiany w pliku %1?").arg(FromUtf8(left.Content.FilePath))))
            Restore(left);
        else
            FFolder.Remove(left.Path);
    }
}

void TRecoveryKeeper::Restore(const TLeftRecovery& left)
{
    const TRecoveryContent& content = left.Content;
    TTolmoProjectsController& projects = FHost.Projects();
    TtolmoFile* file = nullptr;
    if (!content.Untitled)
    {
        file = FindOpenFile(projects, content.FilePath);
        // Two copies of one file (two environments ended at once): the second must not replace
        // the first, so it comes back as a new file.
        if (file && file->CodeWindow && file->Modified)
            file = projects.NewFile(projects.LooseFiles);
        // A file of a project comes back inside its project, when that can still be opened.
        if (!file && !content.ProjectPath.empty() && QFileInfo::exists(FromUtf8(content.ProjectPath))
            && !projects.FindByFileName(content.ProjectPath))
        {
            FHost.OpenByName(FromUtf8(content.ProjectPath));
            file = FindOpenFile(projects, content.FilePath);
        }
        if (!file)
            file = projects.OpenLooseFile(content.FilePath);
    }
    else
    {
        file = projects.NewFile(projects.LooseFiles);
    }
    TFormCode* window = FHost.OpenCodeWindow(file);
    if (!window)
    {
        FFolder.Remove(left.Path);
        return;
    }
    window->LoadEditorText(QString::fromStdU16String(content.Text));
    file->Modified = true;
    FHost.RefreshTree(file);
    // The claimed copy stays this window's copy until the text is saved or given up.
    TWatched& watched = Watch(window);
    if (!watched.Path.empty() && watched.Path != left.Path)
        FFolder.Remove(watched.Path);
    watched.Path = left.Path;
    watched.Timer->start(DelayMs);
}
