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
    const auto status = std::filesystem::symlink_status(path, ec);
    return !ec && status.type() != std::filesystem::file_type::not_found;
}

// Moves a file within its folder; without permission to overwrite, a file that appeared at the
// new name meanwhile is not replaced.
bool MoveFile(const std::string& from, const std::string& to, bool overwrite)
{
    if (!overwrite)
    {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
    }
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
    if (starred && !label.empty() && label.back() == '*')
        label.pop_back();
    return label;
}

// A new, added or removed file changes what the project file would list.
void MarkListChanged(TtolmoProject* project)
{
    if (project && !project->IsLooseFiles)
        project->Modified = true;
}

} // namespace

TTolmoProjectsController::TTolmoProjectsController()
{
    Projects = std::make_unique<TtolmoProjects>();
    LooseFiles = Projects->Add();
    LooseFiles->FileName = LooseFilesLabel;
    LooseFiles->IsLooseFiles = true;
}

TTolmoProjectsController::~TTolmoProjectsController()
{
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
    return project;
}

TtolmoFile* TTolmoProjectsController::OpenLooseFile(const std::string& path)
{
    return AddExistingFile(LooseFiles, path);
}

TtolmoFile* TTolmoProjectsController::AddExistingFile(TtolmoProject* project, const std::string& path)
{
    if (!project)
        return nullptr;
    TtolmoFile* file = project->Files->Add();
    file->FileName = AbsolutePath(path);
    file->Untitled = false;
    MarkListChanged(project);
    return file;
}

TtolmoProject* TTolmoProjectsController::OpenProject(const std::string& path, std::string& errorUtf8)
{
    TtolmoProject* project = Projects->Add();
    project->FileName = AbsolutePath(path);
    std::string detail;
    if (!project->LoadFromFile(project->FileName, detail))
    {
        Projects->Extract(project);
        errorUtf8 = MsgCannotOpenProject + path;
        return nullptr;
    }
    project->Modified = false;
    project->Untitled = false;
    project->IsLooseFiles = false;
    return project;
}

TtolmoProject* TTolmoProjectsController::FindByFileName(const std::string& name) const
{
    return Projects->FindByFileName(name);
}

bool TTolmoProjectsController::CloseProject(TtolmoProject* project)
{
    if (!project || project->IsLooseFiles || Projects->IndexOf(project) < 0)
        return false;
    while (project->Files->Count() > 0)
        RemoveFile(project->Files->Items(0));
    Projects->Extract(project);
    return true;
}

void TTolmoProjectsController::CloseFile(TtolmoFile* file)
{
    if (!file)
        return;
    if (!file->IsInRealProject())
    {
        RemoveFile(file);
        return;
    }
    // A never-saved file stays untitled: its bare proposed name is not a file in any folder.
    file->Modified = false;
    CloseWindowOf(file);
}

void TTolmoProjectsController::RemoveFile(TtolmoFile* file)
{
    if (!file || !file->Project)
        return;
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
    if (BareFileName(target).empty())
    {
        errorUtf8 = "Nie podano nazwy pliku.";
        return false;
    }
    if (!file->WriteTextTo(target, file->CodeWindow->EditorText(), errorUtf8))
        return false;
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
    return true;
}

TRenameResult TTolmoProjectsController::RenameFile(
    TtolmoFile* file, const std::string& newLabel,
    const std::function<bool(const std::string& questionUtf8)>& askOverwrite)
{
    if (!file)
        return TRenameResult::Declined;
    std::string name = NameFromLabel(file->Modified, newLabel);
    if (name.empty())
        return TRenameResult::Declined;
    // A name is one file in the file's folder; a separator would move it elsewhere.
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        return TRenameResult::Failed;
    name = WithDefaultExtension(name, ".tgo");
    const std::string newPath = FolderOf(file->FileName) + name;
    if (file->Untitled)
    {
        file->FileName = newPath;
        file->UpdateCaption();
        return TRenameResult::Renamed;
    }
    if (newPath == file->FileName)
        return TRenameResult::Renamed;
    bool overwrite = false;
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
    if (!MoveFile(oldPath, newPath, overwrite))
    {
        if (file->IsInRealProject())
            file->Project->RepointSavedEntry(newPath, oldPath, error);
        return TRenameResult::Failed;
    }
    file->FileName = newPath;
    file->UpdateCaption();
    return TRenameResult::Renamed;
}

bool TTolmoProjectsController::RenameProject(TtolmoProject* project, const std::string& newLabel)
{
    if (!project || project->IsLooseFiles)
        return false;
    const std::string name = NameFromLabel(project->HasUnsavedChanges(), newLabel);
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    // The new name stays in the project's folder: a bare name would send the next save into
    // whatever folder the program was started from.
    const std::string renamed = FolderOf(project->FileName) + WithDefaultExtension(name, ".tproj");
    if (renamed != project->FileName)
        project->Modified = true;
    project->FileName = renamed;
    project->UpdateCaptions();
    return true;
}

std::vector<TTolmoTreeNode> TTolmoProjectsController::RefreshTree() const
{
    std::vector<TTolmoTreeNode> tree;
    for (int p = 0; p < Projects->Count(); ++p)
    {
        TtolmoProject* project = Projects->Items(p);
        TTolmoTreeNode& node = tree.emplace_back();
        node.Label = BareFileName(project->FileName) + (project->HasUnsavedChanges() ? "*" : "");
        node.Image = ProjectNodeImage;
        node.Project = project;
        for (int f = 0; f < project->Files->Count(); ++f)
        {
            TtolmoFile* file = project->Files->Items(f);
            TTolmoTreeNode& child = node.Children.emplace_back();
            child.Label = BareFileName(file->FileName) + (file->Modified ? "*" : "");
            child.Missing = file->IsMissing();
            child.Image = FileNodeImage;
            child.Project = project;
            child.File = file;
        }
    }
    return tree;
}

bool TTolmoProjectsController::NothingOpen() const
{
    return Projects->Count() == 1 && LooseFiles->Files->Count() == 0;
}
