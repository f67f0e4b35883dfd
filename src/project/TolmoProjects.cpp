/*
 * Models open programs as a two-level list: TtolmoProjects owns projects, each TtolmoProject owns
 * a TtolmoFiles list and the memory its runs share, and each TtolmoFile owns the interpreter
 * objects that run one program. A file's text lives only in its code window. LoadText, SaveText
 * and WriteTextTo move that text between the editor and the disk, and the file remembers the
 * encoding and line ends it read. Projects read and write their file list through the project-file
 * functions, resolving recorded names against the project's folder. Teardown order matters: files
 * go before the project's memory, and each file's run is released before its objects.
 */
#include "project/TolmoProjects.h"

#include "interpreter/TolmoBreakpoints.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoMemoryManager.h"
#include "language/builder/TolmoParser.h"
#include "model/TolmoProgram.h"
#include "project/CodeWindowLink.h"
#include "project/ProjectFile.h"
#include "text/Encoding.h"

#include <filesystem>

namespace
{

// An empty path counts as absent without asking the file system. The error_code overload returns
// false on a lookup error instead of throwing.
bool Exists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

// Where a name recorded in a project file is found: a name without a folder, or one relative
// to the project, lies in the project's folder; a recorded full path that is gone, while the
// project's folder holds a file of its bare name, means that file (the folder was copied).
std::string ResolveRecordedName(const std::string& name, const std::string& projectFolder)
{
    if (name.empty())
        return name;
    // A backslash anywhere, or a colon as the second character, is taken as a Windows-style full
    // path, just like a leading slash.
    const bool windowsPath = name.find('\\') != std::string::npos || (name.size() > 1 && name[1] == ':');
    if (name.front() == '/' || windowsPath)
    {
        if (Exists(name))
            return name;
        // projectFolder is joined directly, so it must end in a separator. Example: "/old/p/a.tgo"
        // is gone and "/new/p/" holds a.tgo, which gives "/new/p/a.tgo". If neither exists, the
        // recorded name is returned unchanged, and IsMissing reports the file later.
        const std::string copied = projectFolder + BareFileName(name);
        return Exists(copied) ? copied : name;
    }
    // Example: "sub/b.tgo" with folder "/p/" gives "/p/sub/b.tgo".
    return AbsolutePath(projectFolder + name);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TtolmoFile::TtolmoFile(TtolmoProject* project)
    : Project(project)
{
    // Modified and Untitled start true (see the header), so a fresh file is an unsaved proposal
    // until a load, an add of an existing file or a save clears them.
    Breakpoints = std::make_unique<TTolmoBreakpoints>();
    CallStack = std::make_unique<TTolmoCallStack>();
    Builder = std::make_unique<TTolmoParser>();
    Program = std::make_unique<TTolmoProgram>();
    Executor = std::make_unique<TTolmoExecutor>(nullptr);
}

TtolmoFile::~TtolmoFile()
{
    // The run refers to the program, the call stack and the project's memory: end it while all exist.
    Executor->ReleaseRun();
    CallStack.reset();
    Breakpoints.reset();
    Builder.reset();
    Program.reset();
    Executor.reset();
}

bool TtolmoFile::IsInRealProject() const
{
    // The loose-files group is a project object too, so both a null Project and IsLooseFiles count
    // as not being in a real project.
    return Project && !Project->IsLooseFiles;
}

std::string TtolmoFile::Caption() const
{
    if (!IsInRealProject())
        return BareFileName(FileName);
    // Example: project "/p/demo.tproj" with FolderBeside "p" and file "/p/a.tgo" gives "demo.tproj
    // (p): a.tgo".
    return Project->ShownName() + ": " + BareFileName(FileName);
}

void TtolmoFile::UpdateCaption()
{
    if (CodeWindow)
    {
        // An untitled file passes an empty path, because its FileName is only a bare proposal and
        // not a place on disk.
        CodeWindow->SetFilePath(Untitled ? std::string() : FileName);
        CodeWindow->SetCaption(Caption());
    }
}

bool TtolmoFile::IsMissing() const
{
    // A file with an open window never counts as missing: its text is in the editor, and a save
    // writes it back.
    return !Untitled && !CodeWindow && !Exists(FileName);
}

bool TtolmoFile::LoadText(std::u16string& text, std::string& errorUtf8)
{
    // A proposal or a vanished file opens as an empty, unmodified program rather than failing.
    // Format is left as it was, so a new program keeps the default format.
    if (Untitled || !Exists(FileName))
    {
        text.clear();
        Modified = false;
        return true;
    }
    TProgramFileText read;
    if (!ReadProgramFile(FileName, read, errorUtf8))
        return false;
    std::u16string joined;
    // Lines are joined with LF and no LF is added at the end. Example: lines "a", "b", "" give
    // "a\nb\n". Zero lines give an empty text.
    for (size_t i = 0; i < read.Lines.size(); ++i)
    {
        if (i > 0)
            joined += u'\n';
        joined += read.Lines[i];
    }
    // text and Format are assigned only after the read succeeded, so a failed read leaves both as
    // they were.
    text = std::move(joined);
    Format = read.Format;
    Modified = false;
    return true;
}

bool TtolmoFile::SaveText(const std::u16string& text, std::string& errorUtf8)
{
    if (Untitled || FileName.empty())
    {
        // The message names the proposed FileName. A new file must be saved through a path-taking
        // save such as SaveFileAs.
        errorUtf8 = "Plik " + FileName + " nie ma jeszcze miejsca na dysku; trzeba go zapisać pod wybraną nazwą.";
        return false;
    }
    if (!WriteTextTo(FileName, text, errorUtf8))
        return false;
    Modified = false;
    return true;
}

bool TtolmoFile::WriteTextTo(const std::string& path, const std::u16string& text, std::string& errorUtf8)
{
    TProgramFileText file;
    // SplitProgramLines accepts the editor's text with any line ends; the line end actually
    // written comes from Format.
    file.Lines = SplitProgramLines(text);
    file.Format = Format;
    TProgramFileFormat written;
    if (!WriteProgramFile(path, file, errorUtf8, &written))
        return false;
    // The writer reports the format it used, as for a new program, and later saves reuse it.
    Format = written;
    return true;
}

// ---------------------------------------------------------------------------------------------

TtolmoFiles::TtolmoFiles(TtolmoProject* project)
    : FProject(project)
{
}

TtolmoFiles::~TtolmoFiles()
{
    Clear();
}

TtolmoFile* TtolmoFiles::Add()
{
    // Each file gets this list's project as its Project, which RemoveFile uses to find the list
    // again.
    FItems.push_back(std::make_unique<TtolmoFile>(FProject));
    return FItems.back().get();
}

TtolmoFile* TtolmoFiles::Items(int index) const
{
    // Any index out of range, negative ones included, gives nullptr instead of failing.
    return index < 0 || index >= Count() ? nullptr : FItems[static_cast<size_t>(index)].get();
}

int TtolmoFiles::IndexOf(const TtolmoFile* file) const
{
    for (int i = 0; i < Count(); ++i)
    {
        if (FItems[static_cast<size_t>(i)].get() == file)
            return i;
    }
    return -1;
}

void TtolmoFiles::Clear()
{
    while (!FItems.empty())
        FItems.pop_back();
}

std::unique_ptr<TtolmoFile> TtolmoFiles::Extract(TtolmoFile* file)
{
    const int index = IndexOf(file);
    if (index < 0)
        return nullptr;
    // The pointer is moved out before erase, so the file survives the erase. The caller then owns
    // it and decides when it is destroyed.
    std::unique_ptr<TtolmoFile> owned = std::move(FItems[static_cast<size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    return owned;
}

std::string TtolmoFiles::FirstFreeName(const std::string& pattern) const
{
    // With k files at most k numbers are taken, so the loop stops by n = k+1. Example: "plik1.tgo"
    // and "plik3.tgo" give "plik2.tgo". Comparison is exact, so a file holding a full path never
    // blocks a bare proposal.
    for (int n = 1;; ++n)
    {
        const std::string name = FormatNumbered(pattern, n);
        bool taken = false;
        for (const auto& file : FItems)
            taken = taken || file->FileName == name;
        if (!taken)
            return name;
    }
}

// ---------------------------------------------------------------------------------------------

TtolmoProject::TtolmoProject()
{
    // Files receives this project's address, which every file it creates keeps as its Project.
    Files = std::make_unique<TtolmoFiles>(this);
    Memory = std::make_unique<TTolmoMemoryManager>();
}

TtolmoProject::~TtolmoProject()
{
    Files.reset();
    Memory.reset();
}

std::string TtolmoProject::ShownName() const
{
    const std::string name = BareFileName(FileName);
    // Example: "/p/demo.tproj" with an empty FolderBeside gives "demo.tproj".
    return FolderBeside.empty() ? name : name + " (" + FolderBeside + ")";
}

bool TtolmoProject::LoadFromFile(const std::string& path, std::string& errorUtf8)
{
    TProjectFileContent content;
    if (!ReadProjectFile(path, content, errorUtf8))
        return false;
    // The folder comes from the absolute path, so relative entries resolve the same way whatever
    // the current folder is.
    const std::string folder = FolderOf(AbsolutePath(path));
    // This runs only after the read succeeded. Windows of the old files close before Clear frees
    // those files, so no window is left showing a freed file.
    for (int i = 0; i < Files->Count(); ++i)
    {
        if (TtolmoFile* file = Files->Items(i); file->CodeWindow)
            file->CodeWindow->CloseSilently();
    }
    Files->Clear();
    Name = content.Name;
    for (const std::string& recorded : content.FileNames)
    {
        TtolmoFile* file = Files->Add();
        // An empty entry stays empty, because ResolveRecordedName returns it unchanged.
        file->FileName = ResolveRecordedName(recorded, folder);
        file->Modified = false;
        file->Untitled = false;
    }
    Modified = false;
    Untitled = false;
    return true;
}

bool TtolmoProject::SaveToFile(const std::string& path, std::string& errorUtf8)
{
    const std::string folder = FolderOf(AbsolutePath(path));
    // A never-saved file goes into the project's folder, never into the current folder.
    const auto target = [&](const TtolmoFile& file)
    { return file.Untitled ? folder + BareFileName(file.FileName) : file.FileName; };

    // First pass: only files with a window have text to write; unopened files keep what is on
    // disk. A file whose FileName has no bare name is skipped.
    for (int i = 0; i < Files->Count(); ++i)
    {
        TtolmoFile* file = Files->Items(i);
        if (!file->CodeWindow || !(file->Modified || file->Untitled) || BareFileName(file->FileName).empty())
            continue;
        // A failed write returns at once. Files written earlier keep their new text and cleared
        // flags, and the project file is not rewritten.
        if (!file->WriteTextTo(target(*file), file->CodeWindow->EditorText(), errorUtf8))
            return false;
        // Untitled files stay Untitled here, so the record pass below still maps them through
        // target into the project's folder.
        if (!file->Untitled)
            file->Modified = false;
    }

    TProjectFileContent content;
    content.Name = Name;
    // Files in the project's folder are recorded relative to it, so that a copy of the folder
    // opens its own files and not the original's.
    for (int i = 0; i < Files->Count(); ++i)
        content.FileNames.push_back(RecordedNameFor(target(*Files->Items(i)), path));
    // The project file is written only after every program text was written.
    if (!WriteProjectFile(path, content, errorUtf8))
        return false;

    // Untitled files take their new path only after the project file records it, so a failure
    // above leaves them untitled.
    for (int i = 0; i < Files->Count(); ++i)
    {
        TtolmoFile* file = Files->Items(i);
        if (!file->Untitled)
            continue;
        file->FileName = target(*file);
        file->Untitled = false;
        file->Modified = false;
    }
    Modified = false;
    Untitled = false;
    UpdateCaptions();
    return true;
}

bool TtolmoProject::RepointSavedEntry(const std::string& fromPath, const std::string& toPath, std::string& errorUtf8)
{
    if (Untitled || IsLooseFiles || !Exists(FileName))
        return true;
    TProjectFileContent content;
    if (!ReadProjectFile(FileName, content, errorUtf8))
        return false;
    const std::string folder = FolderOf(AbsolutePath(FileName));
    bool named = false;
    for (std::string& recorded : content.FileNames)
    {
        // Both sides are resolved the way LoadFromFile does and made absolute. Example: entry
        // "a.tgo" in "/p/" matches fromPath "/p/a.tgo". Every matching entry is changed.
        if (!recorded.empty() && AbsolutePath(ResolveRecordedName(recorded, folder)) == AbsolutePath(fromPath))
        {
            recorded = RecordedNameFor(toPath, FileName);
            named = true;
        }
    }
    // The project file is rewritten only when some entry changed; otherwise the result is true and
    // the disk is not touched.
    return !named || WriteProjectFile(FileName, content, errorUtf8);
}

bool TtolmoProject::HasUnsavedChanges() const
{
    if (IsLooseFiles)
        return false;
    // The project's own flag counts too, since a new, added or removed file sets only that flag.
    bool changed = Modified;
    for (int i = 0; i < Files->Count(); ++i)
        changed = changed || Files->Items(i)->Modified;
    return changed;
}

void TtolmoProject::CheckModified()
{
    for (int i = 0; i < Files->Count(); ++i)
    {
        if (Files->Items(i)->Modified)
            Modified = true;
    }
}

void TtolmoProject::UpdateCaptions()
{
    for (int i = 0; i < Files->Count(); ++i)
        Files->Items(i)->UpdateCaption();
}

// ---------------------------------------------------------------------------------------------

TtolmoProjects::~TtolmoProjects()
{
    Clear();
}

TtolmoProject* TtolmoProjects::Add()
{
    FItems.push_back(std::make_unique<TtolmoProject>());
    return FItems.back().get();
}

TtolmoProject* TtolmoProjects::Items(int index) const
{
    return index < 0 || index >= Count() ? nullptr : FItems[static_cast<size_t>(index)].get();
}

int TtolmoProjects::IndexOf(const TtolmoProject* project) const
{
    for (int i = 0; i < Count(); ++i)
    {
        if (FItems[static_cast<size_t>(i)].get() == project)
            return i;
    }
    return -1;
}

void TtolmoProjects::Clear()
{
    while (!FItems.empty())
        FItems.pop_back();
}

std::unique_ptr<TtolmoProject> TtolmoProjects::Extract(TtolmoProject* project)
{
    const int index = IndexOf(project);
    if (index < 0)
        return nullptr;
    std::unique_ptr<TtolmoProject> owned = std::move(FItems[static_cast<size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    return owned;
}

// The loose-files group is searched too; its FileName is the group's label.
TtolmoProject* TtolmoProjects::FindByFileName(const std::string& name) const
{
    for (const auto& project : FItems)
    {
        if (SameFileNameText(project->FileName, name))
            return project.get();
    }
    return nullptr;
}

std::string TtolmoProjects::FirstFreeName(const std::string& pattern) const
{
    for (int n = 1;; ++n)
    {
        // Opened projects hold absolute FileNames, so only untitled projects' bare proposals can
        // take a number. Example: "projekt1.tproj" taken gives "projekt2.tproj".
        const std::string name = FormatNumbered(pattern, n);
        bool taken = false;
        for (const auto& project : FItems)
            taken = taken || project->FileName == name;
        if (!taken)
            return name;
    }
}
