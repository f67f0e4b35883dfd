#pragma once

#include "project/TolmoProjects.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One node of the file navigator, as plain data for the window to show.
struct TTolmoTreeNode
{
    std::string Label;
    int Image = 0;
    TtolmoProject* Project = nullptr; // the project of a project node, the file's project of a file node
    TtolmoFile* File = nullptr;       // nil for a project node
    bool Missing = false;             // a file node whose program is not on the disk (any more)
    bool OutsideProject = false;      // a file node of a project whose program lies outside its folder
    std::string ToolTip;              // where it lies, for nodes where the label does not say enough
    std::vector<TTolmoTreeNode> Children;
};

enum class TRenameResult
{
    Renamed,  // the new name is in force
    Declined, // the user kept the existing file, or there was nothing to do: the label returns
    Failed,   // the file system refused: the caller shows MsgRenameFailed, the label returns
};

// The projects and files of one main window. Operations never throw to the caller; those that
// can fail return false with a description in errorUtf8 (the caller shows its defined message).
class TTolmoProjectsController
{
public:
    // Creates the list with the loose-files group "Otwarte pliki".
    TTolmoProjectsController();
    TTolmoProjectsController(const TTolmoProjectsController&) = delete;
    TTolmoProjectsController& operator=(const TTolmoProjectsController&) = delete;
    // Closes every project's code windows without question, then frees everything.
    ~TTolmoProjectsController();

    std::unique_ptr<TtolmoProjects> Projects;
    TtolmoProject* LooseFiles = nullptr; // owned through Projects

    // A new untitled file of the project named plik1.tgo, plik2.tgo, ...
    TtolmoFile* NewFile(TtolmoProject* project);
    // A new untitled project named projekt1.tproj, projekt2.tproj, ...
    TtolmoProject* NewProject();
    // A file of the loose-files group for an existing program file (not untitled).
    TtolmoFile* OpenLooseFile(const std::string& path);
    // A file of the project for an existing program file (not untitled).
    TtolmoFile* AddExistingFile(TtolmoProject* project, const std::string& path);
    // Reads a project file into a new project, neither untitled nor modified. A file that
    // cannot be read adds nothing: nil, and errorUtf8 holds MsgCannotOpenProject + the name.
    // An already open project is not refused here (the caller asks FindByFileName first).
    TtolmoProject* OpenProject(const std::string& path, std::string& errorUtf8);
    // The first project whose FileName equals name without regard to case, or nil.
    TtolmoProject* FindByFileName(const std::string& name) const;
    // Removes every file (their windows close without question) and frees the project; the
    // loose-files group cannot be closed (false).
    bool CloseProject(TtolmoProject* project);
    // Closes the file's window without question. A file of a real project stays in it, no longer
    // modified (a never-saved one stays untitled, so the next project save writes it into the
    // project's folder); a loose file is removed and freed.
    void CloseFile(TtolmoFile* file);
    // Takes the file out of its project, closes its window without question and frees it;
    // nothing is deleted on disk.
    void RemoveFile(TtolmoFile* file);

    // Writes the file's editor text to its name; not for untitled files (the caller asks for a
    // name and calls SaveFileAs) nor for files without an open window. On success the file is no
    // longer modified and its caption is updated; on failure nothing changes.
    bool SaveFile(TtolmoFile* file, std::string& errorUtf8);
    // Gives the file a new name (".tgo" added when it has no extension) and writes its editor
    // text there. On failure the file keeps its previous name and states.
    bool SaveFileAs(TtolmoFile* file, const std::string& path, std::string& errorUtf8);
    // Saves a titled project under its file name; then it is neither modified nor untitled. Not
    // for the loose-files group nor for an untitled project (the caller asks for a name).
    bool SaveProject(TtolmoProject* project, std::string& errorUtf8);
    // Saves the project under a new file name (".tproj" added when it has no extension). On
    // failure it keeps its previous name and states.
    bool SaveProjectAs(TtolmoProject* project, const std::string& path, std::string& errorUtf8);

    // Renames a file after its label was edited to newLabel (".tgo" added when it has no
    // extension). An untitled file just takes the new name. Otherwise the file is moved on disk
    // in its folder, and the saved project file of a real project names the new name at once;
    // when another file already has the new name, askOverwrite(question) decides (true replaces
    // it).
    TRenameResult RenameFile(TtolmoFile* file, const std::string& newLabel,
                             const std::function<bool(const std::string& questionUtf8)>& askOverwrite);
    // Renames a project after its label was edited (".tproj" added when it has no extension),
    // keeping it in its folder. An untitled project just takes the new name. Otherwise the
    // project file is moved on disk at once; when a file already has the new name,
    // askOverwrite(question) decides (true replaces it). Another open project's file is never
    // taken (Failed). Declined for the loose-files group, an empty name or "Nie"; then nothing
    // changes.
    TRenameResult RenameProject(TtolmoProject* project, const std::string& newLabel,
                                const std::function<bool(const std::string& questionUtf8)>& askOverwrite);

    // The navigator's nodes: one per project in order, with one child per file. "*" follows the
    // name of a file with unsaved edits, and of a project when it or one of its files has them.
    // Projects of the same name show their folders beside it (the window captions too); files
    // of a project that lie outside its folder are marked, with their full path as tool tip.
    std::vector<TTolmoTreeNode> RefreshTree();

    // True when the loose-files group is the only project and has no files (the welcome panel).
    bool NothingOpen() const;

private:
    // Sets every project's FolderBeside and updates the captions of those that changed.
    void UpdateShownNames();
};
