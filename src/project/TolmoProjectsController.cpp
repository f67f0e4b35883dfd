/*
 * Carries out the navigator's commands on the project model: creating, opening, closing, removing,
 * saving and renaming files and projects, and building the tree the navigator shows. The
 * controller owns the project list and keeps the loose-files group as its first project; it is
 * created in the constructor and CloseProject refuses it. Each command changes the model, then
 * refreshes captions. When projects are added, closed, saved under a new name or renamed,
 * UpdateShownNames recomputes FolderBeside so that projects with the same file name stay apart.
 * RefreshTree does the same, then reads the model into tree nodes marking unsaved, missing and
 * outside-folder files.
 */
#include "project/TolmoProjectsController.h"

#include "project/CodeWindowLink.h"
#include "project/ProjectFile.h"
#include "project/ProjectTexts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>

namespace
{

bool PathTaken(const std::string& path)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling symbolic link at the path counts as
    // taken.
    const auto status = std::filesystem::symlink_status(path, ec);
    return !ec && status.type() != std::filesystem::file_type::not_found;
}

// Moves a file within its folder; without permission to overwrite, a file that appeared at the
// new name meanwhile is not replaced.
bool MoveFile(const std::string& from, const std::string& to, bool overwrite)
{
    if (!overwrite)
    {
        // RENAME_NOREPLACE makes the rename fail at once when the target exists. EINVAL or ENOSYS
        // mean the flag or the call is not supported, and only then is plain rename tried. Any
        // other error, such as EEXIST, returns false.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
    }
    // On POSIX, std::rename replaces an existing target.
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void CloseWindowOf(TtolmoFile* file)
{
    if (!file->CodeWindow)
        return;
    file->CodeWindow->CloseSilently();
    file->CodeWindow = nullptr; // the window forgets itself; this guards a window that did not
}

// A label shows "*" after the name of something with unsaved changes; the edited text may still
// carry it.
std::string NameFromLabel(bool starred, std::string label)
{
    // Only one trailing "*" is removed, and only when the item is marked unsaved, so a name that
    // really ends in "*" keeps it when its label had no star. Example: a modified file labelled
    // "a.tgo*" gives "a.tgo".
    if (starred && !label.empty() && label.back() == '*')
        label.pop_back();
    return label;
}

// The folder of a project file without its final separator; empty for a project never saved.
std::string FolderText(const TtolmoProject& project)
{
    if (project.Untitled || project.IsLooseFiles)
        return std::string();
    std::string folder = FolderOf(AbsolutePath(project.FileName));
    // A one-character folder, the root "/", keeps its separator, because an empty result would
    // read as never saved.
    if (folder.size() > 1)
        folder.pop_back();
    return folder;
}

// What tells a project apart from others of the same name: the name of its folder, or the whole
// folder when their folders have the same name too.
std::string FolderToTellApart(const TtolmoProject& project, const std::vector<const TtolmoProject*>& namesakes)
{
    // Example: "/home/a/demo.tproj" beside "/home/b/demo.tproj" gives "a" and "b".
    // "/x/p/demo.tproj" beside "/y/p/demo.tproj" gives the whole "/x/p" and "/y/p".
    const std::string folder = FolderText(project);
    if (folder.empty())
        return NotSavedYet;
    // For the root folder BareFileName is empty, so the whole folder stands in.
    const std::string last = BareFileName(folder).empty() ? folder : BareFileName(folder);
    for (const TtolmoProject* other : namesakes)
    {
        const std::string otherFolder = FolderText(*other);
        // Unsaved namesakes have an empty folder text and never force the whole folder.
        if (!otherFolder.empty() && SameFileNameText(BareFileName(otherFolder), last))
            return folder;
    }
    return last;
}

// A new, added or removed file changes what the project file would list.
void MarkListChanged(TtolmoProject* project)
{
    // The loose-files group has no list on disk, so nothing is marked for it.
    if (project && !project->IsLooseFiles)
        project->Modified = true;
}

} // namespace

TTolmoProjectsController::TTolmoProjectsController()
{
    Projects = std::make_unique<TtolmoProjects>();
    // The group is the first project, which is why NothingOpen compares the count with 1. Its
    // FileName holds the label it is shown under.
    LooseFiles = Projects->Add();
    LooseFiles->FileName = LooseFilesLabel;
    LooseFiles->IsLooseFiles = true;
}

TTolmoProjectsController::~TTolmoProjectsController()
{
    // Every window closes before the projects are freed, so no window outlives the file it shows.
    for (int p = 0; p < Projects->Count(); ++p)
    {
        TtolmoFiles& files = *Projects->Items(p)->Files;
        for (int f = 0; f < files.Count(); ++f)
            CloseWindowOf(files.Items(f));
    }
    Projects.reset();
}

TtolmoFile* TTolmoProjectsController::NewFile(TtolmoProject* project)
{
    if (!project)
        return nullptr;
    // The new file keeps its Untitled and Modified defaults, so its name stays a proposal until a
    // save. The name is unique only within this project.
    const std::string name = project->Files->FirstFreeName(NewFilePattern);
    TtolmoFile* file = project->Files->Add();
    file->FileName = name;
    MarkListChanged(project);
    return file;
}

TtolmoProject* TTolmoProjectsController::NewProject()
{
    const std::string name = Projects->FirstFreeName(NewProjectPattern);
    TtolmoProject* project = Projects->Add();
    project->FileName = name;
    // A proposal may share a bare name with an open project, so shown names are recomputed.
    UpdateShownNames();
    return project;
}

TtolmoFile* TTolmoProjectsController::OpenLooseFile(const std::string& path)
{
    // The group is never marked by MarkListChanged, so opening a loose file leaves it without
    // unsaved changes.
    return AddExistingFile(LooseFiles, path);
}

TtolmoFile* TTolmoProjectsController::AddExistingFile(TtolmoProject* project, const std::string& path)
{
    if (!project)
        return nullptr;
    TtolmoFile* file = project->Files->Add();
    // The path is stored absolute; RenameFile later builds the new path from its folder.
    file->FileName = AbsolutePath(path);
    file->Untitled = false;
    // Nothing in it is edited yet: only the project's list has changed.
    file->Modified = false;
    MarkListChanged(project);
    return file;
}

TtolmoProject* TTolmoProjectsController::OpenProject(const std::string& path, std::string& errorUtf8)
{
    // The project is added before loading, so its files have an owner. On failure, Extract's
    // returned pointer is dropped at once and frees it.
    TtolmoProject* project = Projects->Add();
    project->FileName = AbsolutePath(path);
    std::string detail;
    if (!project->LoadFromFile(project->FileName, detail))
    {
        Projects->Extract(project);
        errorUtf8 = MsgCannotOpenProject + BareFileName(path);
        // Only the damaged-file detail is passed on. Example: "Nie można otworzyć projektu
        // demo.tproj. " followed by MsgProjectDamaged. Other read errors give only the first part.
        if (detail == MsgProjectDamaged)
            errorUtf8 += std::string(". ") + MsgProjectDamaged;
        return nullptr;
    }
    project->Modified = false;
    project->Untitled = false;
    project->IsLooseFiles = false;
    UpdateShownNames();
    return project;
}

TtolmoProject* TTolmoProjectsController::FindByFileName(const std::string& name) const
{
    return Projects->FindByFileName(name);
}

bool TTolmoProjectsController::CloseProject(TtolmoProject* project)
{
    // A project not in this list is refused, so an unknown pointer gives false and nothing is
    // freed.
    if (!project || project->IsLooseFiles || Projects->IndexOf(project) < 0)
        return false;
    // Each RemoveFile takes out index 0, so the loop ends on an empty list. Nothing here asks
    // about unsaved changes.
    while (project->Files->Count() > 0)
        RemoveFile(project->Files->Items(0));
    // The dropped result frees the project and its Memory after all its files are gone.
    Projects->Extract(project);
    UpdateShownNames();
    return true;
}

void TTolmoProjectsController::CloseFile(TtolmoFile* file)
{
    if (!file)
        return;
    // A loose file is on no list on disk, so closing removes it from the group. A project's file
    // only loses its window and stays listed.
    if (!file->IsInRealProject())
    {
        RemoveFile(file);
        return;
    }
    // A never-saved file stays untitled: its bare proposed name is not a file in any folder.
    file->Modified = false;
    // Unsaved edits are discarded with the window, which holds the only copy of the text.
    CloseWindowOf(file);
}

void TTolmoProjectsController::RemoveFile(TtolmoFile* file)
{
    if (!file || !file->Project)
        return;
    // The file leaves the list before its window closes. owned frees the file and its interpreter
    // objects when this method returns.
    std::unique_ptr<TtolmoFile> owned = file->Project->Files->Extract(file);
    if (!owned)
        return;
    MarkListChanged(owned->Project);
    CloseWindowOf(owned.get());
}

bool TTolmoProjectsController::SaveFile(TtolmoFile* file, std::string& errorUtf8)
{
    if (!file)
    {
        errorUtf8 = MsgSelectFileToSave;
        return false;
    }
    if (!file->CodeWindow)
    {
        errorUtf8 = "Plik " + file->FileName + " nie jest otwarty.";
        return false;
    }
    // SaveText refuses untitled files, so a new file must be saved through SaveFileAs.
    if (!file->SaveText(file->CodeWindow->EditorText(), errorUtf8))
        return false;
    file->UpdateCaption();
    return true;
}

bool TTolmoProjectsController::SaveFileAs(TtolmoFile* file, const std::string& path, std::string& errorUtf8)
{
    if (!file)
    {
        errorUtf8 = MsgSelectFileToSave;
        return false;
    }
    if (!file->CodeWindow)
    {
        errorUtf8 = "Plik " + file->FileName + " nie jest otwarty.";
        return false;
    }
    const std::string target = WithDefaultExtension(AbsolutePath(path), ".tgo");
    // A target with no bare file name is refused before anything is written.
    if (BareFileName(target).empty())
    {
        errorUtf8 = "Nie podano nazwy pliku.";
        return false;
    }
    // The text is written before FileName changes, so a failed write leaves the name, flags and
    // caption as they were.
    if (!file->WriteTextTo(target, file->CodeWindow->EditorText(), errorUtf8))
        return false;
    // A different path changes the project's list. For a loose file this marks nothing.
    if (target != file->FileName)
        MarkListChanged(file->Project);
    file->FileName = target;
    file->Untitled = false;
    file->Modified = false;
    file->UpdateCaption();
    return true;
}

bool TTolmoProjectsController::SaveProject(TtolmoProject* project, std::string& errorUtf8)
{
    if (!project || project->IsLooseFiles)
    {
        errorUtf8 = MsgSelectProjectToSave;
        return false;
    }
    // An untitled project's FileName is only a proposal, so it must be saved through SaveProjectAs
    // with a chosen path.
    if (project->Untitled)
    {
        errorUtf8 = "Projekt " + project->FileName +
                    " nie ma jeszcze miejsca na dysku; trzeba go zapisać pod wybraną nazwą.";
        return false;
    }
    return project->SaveToFile(project->FileName, errorUtf8);
}

bool TTolmoProjectsController::SaveProjectAs(TtolmoProject* project, const std::string& path, std::string& errorUtf8)
{
    if (!project || project->IsLooseFiles)
    {
        errorUtf8 = MsgSelectProjectToSave;
        return false;
    }
    const std::string target = WithDefaultExtension(AbsolutePath(path), ".tproj");
    if (BareFileName(target).empty())
    {
        errorUtf8 = "Nie podano nazwy projektu.";
        return false;
    }
    // FileName is set before SaveToFile, whose final caption refresh then shows the new name. On
    // failure both fields are put back, but files already written keep their new state.
    const std::string previousName = project->FileName;
    const bool previousUntitled = project->Untitled;
    project->FileName = target;
    project->Untitled = false;
    if (!project->SaveToFile(target, errorUtf8))
    {
        project->FileName = previousName;
        project->Untitled = previousUntitled;
        return false;
    }
    // The new folder may change how this project and its namesakes are told apart.
    UpdateShownNames();
    return true;
}

TRenameResult TTolmoProjectsController::RenameFile(
    TtolmoFile* file, const std::string& newLabel,
    const std::function<bool(const std::string& questionUtf8)>& askOverwrite)
{
    if (!file)
        return TRenameResult::Declined;
    // The star is stripped only for a modified file, matching the "*" that RefreshTree adds to its
    // label.
    std::string name = NameFromLabel(file->Modified, newLabel);
    if (name.empty())
        return TRenameResult::Declined;
    // A name is one file in the file's folder; a separator would move it elsewhere.
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        return TRenameResult::Failed;
    name = WithDefaultExtension(name, ".tgo");
    const std::string newPath = FolderOf(file->FileName) + name;
    // An untitled file has nothing on disk to move, so only its proposal changes.
    if (file->Untitled)
    {
        file->FileName = newPath;
        file->UpdateCaption();
        return TRenameResult::Renamed;
    }
    if (newPath == file->FileName)
        return TRenameResult::Renamed;
    bool overwrite = false;
    // An existing target is replaced only when askOverwrite agrees; a missing callback counts as
    // no. Example: name "plik2.tgo" gives "Na dysku znajduje się już plik plik2.tgo czy chcesz go
    // nadpisać?".
    if (PathTaken(newPath))
    {
        std::string question = MsgOverwriteQuestion;
        question.replace(question.find("%s"), 2, name);
        if (!askOverwrite || !askOverwrite(question))
            return TRenameResult::Declined;
        overwrite = true;
    }
    // The project file names the new name before the file takes it, so that the project on disk
    // never lists a file that is not there.
    const std::string oldPath = file->FileName;
    std::string error;
    if (file->IsInRealProject() && !file->Project->RepointSavedEntry(oldPath, newPath, error))
        return TRenameResult::Failed;
    // If the move fails, the entry is pointed back to oldPath and the result is Failed either way.
    if (!MoveFile(oldPath, newPath, overwrite))
    {
        if (file->IsInRealProject())
            file->Project->RepointSavedEntry(newPath, oldPath, error);
        return TRenameResult::Failed;
    }
    // FileName changes only after the move succeeded.
    file->FileName = newPath;
    file->UpdateCaption();
    return TRenameResult::Renamed;
}

TRenameResult TTolmoProjectsController::RenameProject(
    TtolmoProject* project, const std::string& newLabel,
    const std::function<bool(const std::string& questionUtf8)>& askOverwrite)
{
    if (!project || project->IsLooseFiles)
        return TRenameResult::Declined;
    // This is the same test RefreshTree uses to add the project's "*".
    const std::string name = NameFromLabel(project->HasUnsavedChanges(), newLabel);
    if (name.empty())
        return TRenameResult::Declined;
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        return TRenameResult::Failed;
    // The new name stays in the project's folder: a bare name would send the next save into
    // whatever folder the program was started from.
    const std::string bare = WithDefaultExtension(name, ".tproj");
    // Example: "/p/demo.tproj" with label "nowy.tproj" gives "/p/nowy.tproj".
    const std::string renamed = FolderOf(project->FileName) + bare;
    if (renamed == project->FileName)
        return TRenameResult::Renamed;
    // Two open projects on one file would overwrite each other's list at every save.
    for (int p = 0; p < Projects->Count(); ++p)
    {
        const TtolmoProject* other = Projects->Items(p);
        // Full paths are compared without regard to case, untitled proposals included.
        if (other != project && !other->IsLooseFiles && SameFileNameText(other->FileName, renamed))
            return TRenameResult::Failed;
    }
    // An untitled project has no file to move, so only the proposal, shown names and captions
    // change.
    if (project->Untitled)
    {
        project->FileName = renamed;
        UpdateShownNames();
        project->UpdateCaptions();
        return TRenameResult::Renamed;
    }
    bool overwrite = false;
    if (PathTaken(renamed))
    {
        std::string question = MsgOverwriteQuestion;
        question.replace(question.find("%s"), 2, bare);
        if (!askOverwrite || !askOverwrite(question))
            return TRenameResult::Declined;
        overwrite = true;
    }
    // The project file goes with its name at once, so no old copy stays behind; one that is not
    // on the disk (any more) is written under the new name by the next save.
    if (PathTaken(project->FileName))
    {
        // A failed move returns before anything is assigned, so FileName and shown names stay as
        // they were.
        if (!MoveFile(project->FileName, renamed, overwrite))
            return TRenameResult::Failed;
    }
    else
        project->Modified = true;
    // FileName changes only after the move succeeded or no file existed.
    project->FileName = renamed;
    UpdateShownNames();
    project->UpdateCaptions();
    return TRenameResult::Renamed;
}

std::vector<TTolmoTreeNode> TTolmoProjectsController::RefreshTree()
{
    // Shown names are updated first, since each project label starts with ShownName.
    UpdateShownNames();
    std::vector<TTolmoTreeNode> tree;
    for (int p = 0; p < Projects->Count(); ++p)
    {
        TtolmoProject* project = Projects->Items(p);
        TTolmoTreeNode& node = tree.emplace_back();
        // Example: a modified project "demo.tproj" with FolderBeside "a" is labelled "demo.tproj
        // (a)*".
        node.Label = project->ShownName() + (project->HasUnsavedChanges() ? "*" : "");
        node.Image = ProjectNodeImage;
        node.Project = project;
        // Only a saved real project has a folder to test files against; the group and untitled
        // projects never mark a file as outside.
        const bool placed = !project->IsLooseFiles && !project->Untitled;
        if (placed)
            node.ToolTip = AbsolutePath(project->FileName);
        for (int f = 0; f < project->Files->Count(); ++f)
        {
            TtolmoFile* file = project->Files->Items(f);
            TTolmoTreeNode& child = node.Children.emplace_back();
            child.Label = BareFileName(file->FileName) + (file->Modified ? "*" : "");
            child.Missing = file->IsMissing();
            // An untitled file is skipped because its name is only a proposal.
            child.OutsideProject = placed && !file->Untitled && !LiesInProjectFolder(file->FileName, project->FileName);
            child.Image = FileNodeImage;
            child.Project = project;
            child.File = file;
            if (child.OutsideProject)
                child.ToolTip = MsgOutsideProject + AbsolutePath(file->FileName);
            // The missing hint goes first, with any outside-folder text on the next line.
            if (child.Missing)
                child.ToolTip = child.ToolTip.empty() ? std::string(MsgFileMissingHint)
                                                      : MsgFileMissingHint + ("\n" + child.ToolTip);
        }
    }
    return tree;
}

void TTolmoProjectsController::UpdateShownNames()
{
    for (int p = 0; p < Projects->Count(); ++p)
    {
        TtolmoProject* project = Projects->Items(p);
        std::vector<const TtolmoProject*> namesakes;
        for (int q = 0; q < Projects->Count(); ++q)
        {
            const TtolmoProject* other = Projects->Items(q);
            // Every pair of projects is compared by bare file name without regard to case. The
            // group can be a namesake of others but is never given a FolderBeside.
            if (other != project && SameFileNameText(BareFileName(other->FileName), BareFileName(project->FileName)))
                namesakes.push_back(other);
        }
        std::string beside;
        if (!project->IsLooseFiles && !namesakes.empty())
            beside = FolderToTellApart(*project, namesakes);
        // Captions are refreshed only for projects whose FolderBeside actually changed.
        if (beside != project->FolderBeside)
        {
            project->FolderBeside = beside;
            project->UpdateCaptions();
        }
    }
}

bool TTolmoProjectsController::NothingOpen() const
{
    // True when only the loose-files group exists and it holds no files.
    return Projects->Count() == 1 && LooseFiles->Files->Count() == 0;
}
