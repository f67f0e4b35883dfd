#pragma once

#include "text/ProgramFile.h"

#include <memory>
#include <string>
#include <vector>

class ITolmoCodeWindow;
class TTolmoBreakpoints;
class TTolmoCallStack;
class TTolmoExecutor;
class TTolmoMemoryManager;
class TTolmoParser;
class TTolmoProgram;
class TtolmoFiles;
class TtolmoProject;

// Paths and names are UTF-8 (the file system's encoding); program text is UTF-16.

// One program file of a project, with the interpreter objects that run it.
class TtolmoFile
{
public:
    // Creates breakpoint list, call stack, builder, program and executor, in this order. The
    // executor has no host until the code window gives it one.
    explicit TtolmoFile(TtolmoProject* project);
    TtolmoFile(const TtolmoFile&) = delete;
    TtolmoFile& operator=(const TtolmoFile&) = delete;
    // Ends any run, then frees call stack, breakpoint list, builder, program and executor, in
    // this order.
    ~TtolmoFile();

    TtolmoProject* Project;                  // owner
    ITolmoCodeWindow* CodeWindow = nullptr;  // not owned; nil while the file is not open
    std::string FileName;                    // path, or a bare proposed name while Untitled
    bool Modified = true;                    // the editor text has unsaved changes
    bool Untitled = true;                    // never saved nor loaded: FileName is only a proposal
    std::unique_ptr<TTolmoCallStack> CallStack;
    std::unique_ptr<TTolmoBreakpoints> Breakpoints;
    std::unique_ptr<TTolmoParser> Builder;
    std::unique_ptr<TTolmoProgram> Program;
    std::unique_ptr<TTolmoExecutor> Executor;
    // The encoding and line end the text was read with, so that saving keeps them; a new
    // program is written as UTF-16LE with CR LF.
    TProgramFileFormat Format;

    // True when the file belongs to a project other than the loose-files group.
    bool IsInRealProject() const;

    // The window caption: the bare file name for a loose file, otherwise the project's shown
    // name, ": " and the file's bare file name.
    std::string Caption() const;
    // Gives the code window (if any) its caption.
    void UpdateCaption();
    // Not open, not new, and its program is not on the disk (any more): opening it would show an
    // empty program that could then be saved in the place of the lost one.
    bool IsMissing() const;

    // The program text for the editor, lines joined with LF. An untitled file or one whose
    // FileName does not exist gives an empty program. On success the format read is remembered
    // and Modified is cleared; false (text unchanged) when the file exists but cannot be read.
    bool LoadText(std::u16string& text, std::string& errorUtf8);
    // Writes text (any line ends) to FileName atomically, in the remembered format, and clears
    // Modified. Refused for an untitled file, whose FileName is only a proposal. On failure the
    // old file stays and Modified is kept.
    bool SaveText(const std::u16string& text, std::string& errorUtf8);
    // Writes text to path in the remembered format, touching neither FileName nor Modified.
    bool WriteTextTo(const std::string& path, const std::u16string& text, std::string& errorUtf8);
};

// The ordered program files of a project; owns them.
class TtolmoFiles
{
public:
    explicit TtolmoFiles(TtolmoProject* project);
    TtolmoFiles(const TtolmoFiles&) = delete;
    TtolmoFiles& operator=(const TtolmoFiles&) = delete;
    ~TtolmoFiles();

    // Creates a file of this list's project at the end of the list.
    TtolmoFile* Add();
    TtolmoFile* Items(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    int IndexOf(const TtolmoFile* file) const;
    // Frees every file, last first.
    void Clear();
    // Takes the file out of the list and gives it to the caller; nil when it is not here.
    std::unique_ptr<TtolmoFile> Extract(TtolmoFile* file);
    // For n = 1, 2, ... the first pattern formatted with n that no file's FileName equals exactly.
    std::string FirstFreeName(const std::string& pattern) const;
    TtolmoProject* Project() const { return FProject; }

private:
    TtolmoProject* FProject;
    std::vector<std::unique_ptr<TtolmoFile>> FItems;
};

// A project: its files and the global memory that their runs share.
class TtolmoProject
{
public:
    TtolmoProject();
    TtolmoProject(const TtolmoProject&) = delete;
    TtolmoProject& operator=(const TtolmoProject&) = delete;
    // Frees the files first: their executors may still refer to Memory.
    ~TtolmoProject();

    std::unique_ptr<TtolmoFiles> Files;
    std::string Name;     // the name stored in the project file; only read and written back
    std::string FileName; // path of the project file; a proposal while Untitled; "Otwarte pliki" for the group
    bool Modified = true;
    bool Untitled = true;
    bool IsLooseFiles = false;
    std::unique_ptr<TTolmoMemoryManager> Memory;
    // Shown beside the name when another open project has the same name (its folder); empty
    // otherwise. The controller keeps it up to date.
    std::string FolderBeside;

    // The name the navigator and the window captions show: the bare file name, and the folder
    // in brackets when another open project has the same name.
    std::string ShownName() const;

    // Reads the project file and replaces Files with one file per entry (neither modified nor
    // untitled); no program text is read. A relative entry is taken in the project's folder, and
    // a recorded path that does not exist while the project's folder holds a file of that bare
    // name gives that file, so a copied project folder still works. False (nothing changed) when
    // the file cannot be read.
    bool LoadFromFile(const std::string& path, std::string& errorUtf8);
    // Writes the project file atomically, and the editor text of every file with a code window
    // that is modified or untitled; untitled files go into the project's folder under their bare
    // name and take that path. Files in the project's folder are recorded relative to it, others
    // with their full path. A failure stops the save, keeps the old project file and the
    // modified and untitled states of what was not written.
    bool SaveToFile(const std::string& path, std::string& errorUtf8);
    // Points the saved project file's entry of a file at its new path, at once and atomically
    // (relative to the project's folder when the file lies in it); the other entries stay as
    // stored. Nothing to do for an untitled project, a project file that is gone or one that
    // does not name the file. False (the project file as it was) when it cannot be rewritten.
    bool RepointSavedEntry(const std::string& fromPath, const std::string& toPath, std::string& errorUtf8);
    // Sets Modified when any file is modified (never clears it).
    void CheckModified();
    // The project or one of its files has unsaved changes; never for the loose-files group.
    bool HasUnsavedChanges() const;
    // UpdateCaption of every file.
    void UpdateCaptions();
};

// The ordered open projects; owns them.
class TtolmoProjects
{
public:
    TtolmoProjects() = default;
    TtolmoProjects(const TtolmoProjects&) = delete;
    TtolmoProjects& operator=(const TtolmoProjects&) = delete;
    ~TtolmoProjects();

    TtolmoProject* Add();
    TtolmoProject* Items(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    int IndexOf(const TtolmoProject* project) const;
    // Frees every project, last first.
    void Clear();
    // Takes the project out of the list and gives it to the caller; nil when it is not here.
    std::unique_ptr<TtolmoProject> Extract(TtolmoProject* project);
    // The first project whose FileName equals name without regard to case, or nil.
    TtolmoProject* FindByFileName(const std::string& name) const;
    // For n = 1, 2, ... the first pattern formatted with n that no project's FileName equals exactly.
    std::string FirstFreeName(const std::string& pattern) const;

private:
    std::vector<std::unique_ptr<TtolmoProject>> FItems;
};
