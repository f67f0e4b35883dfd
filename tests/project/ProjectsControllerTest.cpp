/*
 * Tests TTolmoProjectsController against real files in a temporary folder. The areas covered are
 * naming new files and projects, saving programs and project files, opening missing, damaged and
 * valid projects, renaming on disk, and building the navigator tree. Each test makes its own
 * controller and attaches TFakeCodeWindow objects to the files whose text is saved, because the
 * text to write comes from the window. Tests then compare the disk bytes, the Untitled and
 * Modified flags, the labels and the captions. Helpers list a project's file names, build the
 * bytes of a project file from a name list, and encode expected UTF-16LE bytes with a mark.
 */
#include "project/ProjectFile.h"
#include "project/ProjectTexts.h"
#include "project/TolmoProjectsController.h"

#include "ProjectTestSupport.h"

#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoMemoryManager.h"
#include "language/builder/TolmoParser.h"
#include "model/TolmoProgram.h"
#include "text/Encoding.h"

namespace
{

// Returns each file's FileName in list order. Files that have been opened or saved hold full
// paths, while files never saved keep bare names such as plik1.tgo.
std::vector<std::string> FileNamesOf(const TtolmoProject& project)
{
    std::vector<std::string> names;
    for (int i = 0; i < project.Files->Count(); ++i)
        names.push_back(project.Files->Items(i)->FileName);
    return names;
}

// Builds project file bytes with an empty Name and the given entries, via ProjectText and
// EncodeProjectText. Tests use it to write fixture projects and to check that a failed save left a
// project unchanged.
std::string TprojWith(const std::vector<std::string>& names)
{
    return EncodeProjectText(ProjectText({"", names}));
}

// Writes the two-byte mark, then each UTF-16 code unit low byte first. For example, u'Ż' (0x017B)
// adds 0x7B and then 0x01. Surrogate pairs are written one unit at a time.
std::string Utf16LEWithMark(std::u16string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t u : text)
    {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

using ProjectNaming = TempFolderTest;

TEST_F(ProjectNaming, NewFilesAndProjectsAreNumberedFromOne)
{
    TTolmoProjectsController controller;
    TtolmoFile* first = controller.NewFile(controller.LooseFiles);
    // Files in each container are numbered from 1. A new file starts both untitled and modified,
    // because it exists only in memory.
    EXPECT_EQ(first->FileName, "plik1.tgo");
    EXPECT_EQ(controller.NewFile(controller.LooseFiles)->FileName, "plik2.tgo");
    EXPECT_TRUE(first->Untitled);
    EXPECT_TRUE(first->Modified);

    TtolmoProject* one = controller.NewProject();
    EXPECT_EQ(one->FileName, "projekt1.tproj");
    EXPECT_EQ(controller.NewProject()->FileName, "projekt2.tproj");
    // A new project is not the loose-files group, and like a new file it starts untitled and
    // modified.
    EXPECT_TRUE(one->Untitled && one->Modified && !one->IsLooseFiles);
    // Every project numbers its own files.
    EXPECT_EQ(controller.NewFile(one)->FileName, "plik1.tgo");

    // Once plik1.tgo is saved under a full path, its proposed name is free again.
    TFakeCodeWindow window(first, u"NP 10");
    // The window attached above supplies the editor text that SaveFileAs writes to disk.
    std::string error;
    ASSERT_TRUE(controller.SaveFileAs(first, PathOf("plik1.tgo"), error)) << error;
    // The expected name is plik1, not plik3. The number comes from the bare names still in use in
    // the container, and plik2.tgo still holds 2.
    EXPECT_EQ(controller.NewFile(controller.LooseFiles)->FileName, "plik1.tgo");
}

TEST_F(ProjectNaming, FindByFileNameIgnoresCase)
{
    TTolmoProjectsController controller;
    const std::string path = PathOf("Ślimak.tproj");
    Put(path, TprojWith({}));
    std::string error;
    TtolmoProject* project = controller.OpenProject(path, error);
    ASSERT_NE(project, nullptr) << error;
    // Case is folded even for the accented first letter, but accents are not stripped, so the
    // plain-letter spelling finds nothing.
    EXPECT_EQ(controller.FindByFileName(PathOf("śLIMAK.TPROJ")), project);
    EXPECT_EQ(controller.FindByFileName(PathOf("slimak.tproj")), nullptr);
    // The loose-files group is found by its display name, in any case, rather than by a path.
    EXPECT_EQ(controller.FindByFileName("otwarte PLIKI"), controller.LooseFiles);
}

using ProjectSaving = TempFolderTest;

TEST_F(ProjectSaving, FilesInTheProjectsFolderAreRecordedRelativeToIt)
{
    TTolmoProjectsController controller;
    TtolmoProject* project = controller.NewProject();
    TtolmoFile* file = controller.NewFile(project);
    // The editor text holds a bare line feed, and the check below expects it written as CR LF.
    TFakeCodeWindow window(file, u"NP 100\nPW 90");
    const std::string tproj = PathOf("a.tproj");

    std::string error;
    // Saving an untitled project as a path also saves its untitled files into that path's folder.
    ASSERT_TRUE(controller.SaveProjectAs(project, tproj, error)) << error;
    // The project lists only the bare name, because the program sits beside the project file.
    EXPECT_EQ(Get(tproj), ProjectText({"", {"plik1.tgo"}}));
    // The program went into the project's folder, as a new program: UTF-16LE with a mark.
    EXPECT_EQ(Get(PathOf("plik1.tgo")), Utf16LEWithMark(u"NP 100\r\nPW 90"));
    // After the save the file carries its full path, and every flag is cleared, the project's
    // included.
    EXPECT_EQ(file->FileName, PathOf("plik1.tgo"));
    EXPECT_FALSE(file->Untitled || file->Modified || project->Untitled || project->Modified);
    // A project file's caption is the project's bare name, a colon, and the file's bare name.
    EXPECT_EQ(window.Caption, "a.tproj: plik1.tgo");

    // Saved again, it is still recorded relative to the project, so a copied folder keeps its
    // own program; a program from elsewhere keeps its full path.
    Put(Elsewhere / "obcy.tgo", "NP 1");
    // A file added from outside Root is written to the project with its full path, because it does
    // not lie in the project's folder.
    controller.AddExistingFile(project, (Elsewhere / "obcy.tgo").string());
    ASSERT_TRUE(controller.SaveProject(project, error)) << error;
    // The first entry stays relative even though it now holds a full path in memory.
    EXPECT_EQ(Get(tproj), ProjectText({"", {"plik1.tgo", (Elsewhere / "obcy.tgo").string()}}));
    // Nothing was written into the process's current folder.
    EXPECT_EQ(EntriesOf(Elsewhere), std::set<std::string>{"obcy.tgo"});
}

TEST_F(ProjectSaving, EmptyProjectAndProjectNameAreKept)
{
    const std::string tproj = PathOf("pusty.tproj");
    // This is a hand-written project that has a Name key but no [Files] section.
    Put(tproj, "[Project]\nName=Moje rysunki\n");
    TTolmoProjectsController controller;
    std::string error;
    TtolmoProject* project = controller.OpenProject(tproj, error);
    ASSERT_NE(project, nullptr) << error;
    ASSERT_TRUE(controller.SaveProject(project, error)) << error;
    // The name survives the round trip, and the missing section is saved as an empty list.
    EXPECT_EQ(Get(tproj), ProjectText({"Moje rysunki", {}}));
}

TEST_F(ProjectSaving, ModifiedUntitledFileGoesIntoTheProjectFolderNeverTheCurrentOne)
{
    // Step one of a project save writes modified files under their current name: for a file
    // never saved that is a bare name, which must not land in the current folder.
    TTolmoProjectsController controller;
    TtolmoProject* project = controller.NewProject();
    TtolmoFile* edited = controller.NewFile(project);
    TtolmoFile* closed = controller.NewFile(project);
    TFakeCodeWindow window(edited, u"PISZ 'żółw'");
    // The flag is set by hand, so the first step of the save must write this file.
    edited->Modified = true;
    controller.CloseFile(closed); // closed without saving, never written

    std::string error;
    // Only the edited file is written. The closed one is listed in the project but has no file on
    // disk.
    ASSERT_TRUE(controller.SaveProjectAs(project, PathOf("p.tproj"), error)) << error;
    EXPECT_TRUE(EntriesOf(Elsewhere).empty());
    EXPECT_EQ(EntriesOf(Root), (std::set<std::string>{"p.tproj", "plik1.tgo"}));
    EXPECT_EQ(Get(PathOf("p.tproj")), ProjectText({"", {"plik1.tgo", "plik2.tgo"}}));
    // Both files nonetheless get full paths in Root, so the next save treats them as files that
    // have been saved.
    EXPECT_EQ(FileNamesOf(*project), (std::vector<std::string>{PathOf("plik1.tgo"), PathOf("plik2.tgo")}));
}

TEST_F(ProjectSaving, ClosingANeverSavedFileKeepsItUntitled)
{
    TTolmoProjectsController controller;
    TtolmoProject* project = controller.NewProject();
    TtolmoFile* file = controller.NewFile(project);
    TFakeCodeWindow window(file, u"NP 1");
    // Closing a project's file closes its window once and throws away its edits. The file entry
    // stays in the project.
    controller.CloseFile(file);
    EXPECT_EQ(window.Closes, 1);
    EXPECT_EQ(file->CodeWindow, nullptr);
    EXPECT_EQ(project->Files->Count(), 1);
    EXPECT_FALSE(file->Modified);
    EXPECT_TRUE(file->Untitled);
    EXPECT_EQ(file->FileName, "plik1.tgo");

    // A loose file is removed by closing it.
    TtolmoFile* loose = controller.NewFile(controller.LooseFiles);
    TFakeCodeWindow looseWindow(loose, u"");
    controller.CloseFile(loose);
    EXPECT_EQ(looseWindow.Closes, 1);
    // The loose-files group keeps no closed files, so its list becomes empty.
    EXPECT_EQ(controller.LooseFiles->Files->Count(), 0);
    EXPECT_FALSE(controller.NothingOpen()); // the project is still open
}

TEST_F(ProjectSaving, FailedProgramWriteKeepsOldFilesAndModifiedStates)
{
    // A loaded project with one file whose edited text is too big for the disk.
    Put(PathOf("duzy.tgo"), "STARY");
    const std::string tproj = PathOf("p.tproj");
    Put(tproj, TprojWith({PathOf("duzy.tgo")}));
    TTolmoProjectsController controller;
    std::string error;
    TtolmoProject* project = controller.OpenProject(tproj, error);
    ASSERT_NE(project, nullptr);
    TtolmoFile* file = project->Files->Items(0);
    // 20000 characters is far beyond WithSmallFileLimit's default of 4096 bytes.
    TFakeCodeWindow window(file, std::u16string(20000, u'x'));
    file->Modified = true;
    project->Modified = true;
    const std::string oldProject = Get(tproj);

    // The save fails while writing the program. The old program, the old project file and both
    // Modified flags must all stay as they were.
    EXPECT_FALSE(WithSmallFileLimit([&] { return controller.SaveProject(project, error); }));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Get(PathOf("duzy.tgo")), "STARY");
    EXPECT_EQ(Get(tproj), oldProject);
    EXPECT_TRUE(file->Modified);
    EXPECT_TRUE(project->Modified);
    // No leftover temporary or partial file may remain in Root after the failure.
    EXPECT_EQ(EntriesOf(Root), (std::set<std::string>{"p.tproj", "duzy.tgo"}));

    // Saving the file on its own follows the same rule.
    EXPECT_FALSE(WithSmallFileLimit([&] { return controller.SaveFile(file, error); }));
    EXPECT_EQ(Get(PathOf("duzy.tgo")), "STARY");
    EXPECT_TRUE(file->Modified);
}

TEST_F(ProjectSaving, FailedProjectWriteKeepsTheOldProjectFileAndName)
{
    const std::string tproj = PathOf("p.tproj");
    Put(tproj, TprojWith({}));
    TTolmoProjectsController controller;
    std::string error;
    TtolmoProject* project = controller.OpenProject(tproj, error);
    ASSERT_NE(project, nullptr);
    TtolmoFile* file = controller.NewFile(project);
    TFakeCodeWindow window(file, u"NP 1");
    project->Modified = true;
    // A 10000-character project name pushes the project file itself over the limit, while the
    // program NP 1 still fits.
    project->Name = std::string(10000, 'n');

    EXPECT_FALSE(WithSmallFileLimit([&] { return controller.SaveProject(project, error); }));
    // The project file on disk is byte-for-byte what was there before the save.
    EXPECT_EQ(Get(tproj), TprojWith({}));
    EXPECT_TRUE(project->Modified);
    EXPECT_TRUE(file->Untitled); // recorded bare again at the next save
    EXPECT_EQ(file->FileName, "plik1.tgo");

    // Save as into a folder that does not exist: the project keeps its name.
    EXPECT_FALSE(controller.SaveProjectAs(project, PathOf("brak/q.tproj"), error));
    // A failed save-as updates neither FileName nor Untitled, so the project still points at its
    // old file.
    EXPECT_EQ(project->FileName, tproj);
    EXPECT_FALSE(project->Untitled);
}

TEST_F(ProjectSaving, FailedSaveAsKeepsTheFileAsItWas)
{
    TTolmoProjectsController controller;
    TtolmoFile* file = controller.NewFile(controller.LooseFiles);
    TFakeCodeWindow window(file, u"NP 1");
    std::string error;
    // The folder brak does not exist under Root, so the write fails.
    EXPECT_FALSE(controller.SaveFileAs(file, PathOf("brak/x.tgo"), error));
    EXPECT_EQ(file->FileName, "plik1.tgo");
    // The file keeps its bare name and both flags after the failure.
    EXPECT_TRUE(file->Untitled && file->Modified);
    // An untitled file has no place on disk yet: saving it needs a name.
    EXPECT_FALSE(controller.SaveFile(file, error));
    // A refused save must not write the bare name into the current folder.
    EXPECT_TRUE(EntriesOf(Elsewhere).empty());
}

using ProgramText = TempFolderTest;

TEST_F(ProgramText, SavingKeepsTheEncodingAndLineEndItWasReadWith)
{
    const std::string path = PathOf("utf8.tgo");
    // This program has a leading mark and LF line ends. The check after saving expects the same
    // mark and LF, not the CR LF used for new programs.
    Put(path, "\xEF\xBB\xBFNP 10\nPISZ '\xC5\xBC\xC3\xB3\xC5\x82w'\n");
    TTolmoProjectsController controller;
    TtolmoFile* file = controller.OpenLooseFile(path);
    std::u16string text;
    std::string error;
    ASSERT_TRUE(file->LoadText(text, error)) << error;
    // LoadText drops the mark and returns the text with its LF endings. Loading does not set
    // Modified.
    EXPECT_EQ(text, u"NP 10\nPISZ 'żółw'\n");
    EXPECT_FALSE(file->Modified);

    // The appended line has no final line end, and the save adds none.
    TFakeCodeWindow window(file, text + u"PW 90");
    ASSERT_TRUE(controller.SaveFile(file, error)) << error;
    EXPECT_EQ(Get(path), "\xEF\xBB\xBFNP 10\nPISZ '\xC5\xBC\xC3\xB3\xC5\x82w'\nPW 90");
    // A loose file's caption is its bare name, with no project prefix.
    EXPECT_EQ(window.Caption, "utf8.tgo");
}

TEST_F(ProgramText, MissingOrUntitledFileOpensAsAnEmptyProgram)
{
    TTolmoProjectsController controller;
    std::u16string text = u"old";
    std::string error;
    // A path with no file behind it loads as empty text and reports success, so a new program can
    // be opened under a chosen name.
    EXPECT_TRUE(controller.OpenLooseFile(PathOf("nie-ma.tgo"))->LoadText(text, error));
    EXPECT_EQ(text, u"");
    text = u"old";
    // An untitled file reads nothing from disk and loads empty as well.
    EXPECT_TRUE(controller.NewFile(controller.LooseFiles)->LoadText(text, error));
    EXPECT_EQ(text, u"");
    // A folder in place of the file cannot be read: an error, the text stays.
    fs::create_directory(PathOf("katalog.tgo"));
    text = u"old";
    // On failure LoadText leaves its output as it was and fills error.
    EXPECT_FALSE(controller.OpenLooseFile(PathOf("katalog.tgo"))->LoadText(text, error));
    EXPECT_EQ(text, u"old");
    EXPECT_FALSE(error.empty());
}

using ProjectOpening = TempFolderTest;

TEST_F(ProjectOpening, UnreadableProjectAddsNothing)
{
    TTolmoProjectsController controller;
    fs::create_directory(PathOf("folder.tproj"));
    // A missing path and a folder named like a project both fail with the same message, built from
    // the bare name.
    for (const std::string& path : {PathOf("brak.tproj"), PathOf("folder.tproj")})
    {
        std::string error;
        EXPECT_EQ(controller.OpenProject(path, error), nullptr);
        EXPECT_EQ(error, MsgCannotOpenProject + BareFileName(path));
        // The count stays at 1, the loose-files group, so a failed open adds no entry.
        EXPECT_EQ(controller.Projects->Count(), 1);
    }
}

TEST_F(ProjectOpening, ADamagedProjectIsRefusedWithAMessage)
{
    const struct
    {
        const char* name;
        // Explicit lengths keep the embedded zero bytes inside each std::string instead of ending
        // it at the first one.
        std::string bytes;
    } damaged[] = {
        {"pusty.tproj", ""},
        {"obrazek.tproj", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01", 12)},
        {"binarny.tproj", std::string("[Project]\r\nName=x\0\x01\x02", 20)},
        {"tekst.tproj", "To jest list do rodzicow.\r\n[Files]\r\nCount=1\r\nFile1=a.tgo\r\n"},
        {"zadanie.tproj", "TZAD\x01\0\0\0garbage"},
    };
    TTolmoProjectsController controller;
    for (const auto& file : damaged)
    {
        SCOPED_TRACE(file.name);
        Put(PathOf(file.name), file.bytes);
        std::string error;
        EXPECT_EQ(controller.OpenProject(PathOf(file.name), error), nullptr);
        // The same message, which names the file by its bare name, is expected for every kind of
        // damage.
        EXPECT_EQ(error, std::string("Nie można otworzyć projektu ") + file.name
                             + ". Ten plik jest uszkodzony albo nie jest projektem Tolmo 3D.");
        // No refused file leaves a project entry behind.
        EXPECT_EQ(controller.Projects->Count(), 1);
    }
}

TEST_F(ProjectOpening, EveryProjectTheFormatAllowsStillOpens)
{
    Put(PathOf("a.tgo"), "NP 1");
    const struct
    {
        const char* name;
        std::string bytes;
        size_t files;
    } good[] = {
        {"zapisany.tproj", TprojWith({"a.tgo"}), 1},
        {"polski.tproj", EncodeProjectText(ProjectText({"Łódź", {"a.tgo", "żółw.tgo"}})), 2},
        {"reczny.tproj", "; zrobiony w notatniku\n[ project ]\nname=x\n[files]\ncount=1\nfile1=a.tgo\n", 1},
        {"pusty-projekt.tproj", "[Project]", 0},
        {"utf8.tproj", "\xEF\xBB\xBF[Project]\r\nName=Ćma\r\n[Files]\r\nCount=1\r\nFile1=a.tgo\r\n", 1},
        {"unicode.tproj", Utf16LEWithMark(u"[Project]\r\nName=Ćma\r\n[Files]\r\nCount=1\r\nFile1=a.tgo\r\n"), 1},
    };
    TTolmoProjectsController controller;
    for (const auto& file : good)
    {
        SCOPED_TRACE(file.name);
        Put(PathOf(file.name), file.bytes);
        std::string error;
        TtolmoProject* project = controller.OpenProject(PathOf(file.name), error);
        ASSERT_NE(project, nullptr) << error;
        // polski lists two files even though żółw.tgo is not on disk, so entries that are missing
        // are still kept.
        EXPECT_EQ(static_cast<size_t>(project->Files->Count()), file.files);
        if (file.files > 0)
        {
            // Relative entries are resolved against the project file's folder and become full
            // paths.
            EXPECT_EQ(project->Files->Items(0)->FileName, PathOf("a.tgo"));
        }
    }
}

TEST_F(ProjectOpening, FilesAreFoundInACopiedProjectFolder)
{
    // Made elsewhere: full paths that do not exist here, one Windows path, one bare name, and
    // one full path that does exist and is kept.
    fs::create_directory(Root / "kopia");
    // The copied folder holds a.tgo, b.tgo and c.tgo, but not zniknal.tgo.
    for (const char* name : {"a.tgo", "b.tgo", "c.tgo"})
        Put(Root / "kopia" / name, "NP 1");
    Put(PathOf("inny.tgo"), "NP 2");
    const std::string tproj = (Root / "kopia" / "p.tproj").string();
    Put(tproj, TprojWith({"/home/ola/stary/a.tgo", "C:\\Uczen\\b.tgo", "c.tgo", PathOf("inny.tgo"),
                          "/home/ola/stary/zniknal.tgo"}));

    TTolmoProjectsController controller;
    std::string error;
    TtolmoProject* project = controller.OpenProject(tproj, error);
    ASSERT_NE(project, nullptr) << error;
    const std::string folder = (Root / "kopia").string() + "/";
    // Full paths that no longer exist, whether with slashes or backslashes, are replaced by the
    // same bare name in the project's folder when that file exists there. A full path that still
    // exists is kept, and a path missing everywhere is kept unchanged.
    EXPECT_EQ(FileNamesOf(*project), (std::vector<std::string>{folder + "a.tgo", folder + "b.tgo", folder + "c.tgo",
                                                               PathOf("inny.tgo"), "/home/ola/stary/zniknal.tgo"}));
    for (int i = 0; i < project->Files->Count(); ++i)
        EXPECT_FALSE(project->Files->Items(i)->Untitled || project->Files->Items(i)->Modified);
    EXPECT_FALSE(project->Untitled || project->Modified);
}

using FileRenaming = TempFolderTest;

TEST_F(FileRenaming, OverwriteQuestionDecides)
{
    // The test runs once for each answer, with a new controller each time. Root is emptied and
    // recreated at the end of each pass.
    for (const bool answer : {true, false})
    {
        SCOPED_TRACE(answer);
        Put(PathOf("stary.tgo"), "STARY");
        Put(PathOf("nowy.tgo"), "NOWY");
        TTolmoProjectsController controller;
        TtolmoFile* file = controller.OpenLooseFile(PathOf("stary.tgo"));
        TFakeCodeWindow window(file, u"");
        std::string asked;
        // The callback receives the overwrite question and returns the decision.
        const TRenameResult result = controller.RenameFile(file, "nowy.tgo", [&](const std::string& question)
                                                           { asked = question; return answer; });
        // The question names the target by its bare name.
        EXPECT_EQ(asked, "Na dysku znajduje się już plik nowy.tgo czy chcesz go nadpisać?");
        if (answer)
        {
            EXPECT_EQ(result, TRenameResult::Renamed);
            EXPECT_EQ(file->FileName, PathOf("nowy.tgo"));
            // Accepting moves the old file over the target, so only nowy.tgo remains, holding the
            // old contents. The caption follows the new name.
            EXPECT_EQ(EntriesOf(Root), std::set<std::string>{"nowy.tgo"});
            EXPECT_EQ(Get(PathOf("nowy.tgo")), "STARY");
            EXPECT_EQ(window.Caption, "nowy.tgo");
        }
        else
        {
            // Declining leaves both files and the file's name untouched.
            EXPECT_EQ(result, TRenameResult::Declined);
            EXPECT_EQ(file->FileName, PathOf("stary.tgo"));
            EXPECT_EQ(Get(PathOf("stary.tgo")), "STARY");
            EXPECT_EQ(Get(PathOf("nowy.tgo")), "NOWY");
        }
        fs::remove_all(Root);
        fs::create_directory(Root);
    }
}

TEST_F(FileRenaming, FreeNameMovesWithoutQuestionAndRefusalsKeepTheName)
{
    Put(PathOf("a.tgo"), "A");
    TTolmoProjectsController controller;
    TtolmoFile* file = controller.OpenLooseFile(PathOf("a.tgo"));
    // This callback fails the test if it is called, which proves that no question is asked.
    const auto never = [](const std::string&) -> bool
    {
        ADD_FAILURE() << "no question expected";
        return false;
    };
    EXPECT_EQ(controller.RenameFile(file, "kwadrat.tgo", never), TRenameResult::Renamed);
    EXPECT_EQ(EntriesOf(Root), std::set<std::string>{"kwadrat.tgo"});

    // Names the file system refuses, or that would leave the folder.
    for (const std::string& name : {std::string(300, 'd') + ".tgo", std::string("pod/x.tgo"), std::string("..")})
    {
        // A 300-character name is refused by the file system, and a folder part or .. would move
        // the file out of its folder. Each returns Failed and keeps the current name.
        EXPECT_EQ(controller.RenameFile(file, name, never), TRenameResult::Failed) << name;
        EXPECT_EQ(file->FileName, PathOf("kwadrat.tgo"));
    }
    // An empty name counts as giving up, so the result is Declined rather than Failed.
    EXPECT_EQ(controller.RenameFile(file, "", never), TRenameResult::Declined);
    // A file that is gone from the disk cannot be moved.
    fs::remove(PathOf("kwadrat.tgo"));
    // The result is Failed, and the name stays kwadrat.tgo, the name of a file that is no longer
    // on disk.
    EXPECT_EQ(controller.RenameFile(file, "b.tgo", never), TRenameResult::Failed);
    EXPECT_EQ(file->FileName, PathOf("kwadrat.tgo"));
}

TEST_F(FileRenaming, UntitledFileAndProjectOnlyChangeTheirNames)
{
    TTolmoProjectsController controller;
    TtolmoProject* project = controller.NewProject();
    TtolmoFile* file = controller.NewFile(project);
    TFakeCodeWindow window(file, u"");
    // The label of a modified project's file carries "*" while it is edited.
    EXPECT_EQ(controller.RenameFile(file, "dom.tgo*", nullptr), TRenameResult::Renamed);
    // The star is stripped. The untitled file is renamed only in memory and stays untitled.
    EXPECT_EQ(file->FileName, "dom.tgo");
    EXPECT_TRUE(file->Untitled);
    EXPECT_EQ(window.Caption, "projekt1.tproj: dom.tgo");

    // Renaming an untitled project likewise keeps the name as given and writes nothing, and the
    // attached caption takes the new project name at once.
    EXPECT_EQ(controller.RenameProject(project, "ogród.tproj", nullptr), TRenameResult::Renamed);
    EXPECT_EQ(project->FileName, "ogród.tproj");
    EXPECT_EQ(window.Caption, "ogród.tproj: dom.tgo");
    // The loose-files group cannot be renamed.
    EXPECT_EQ(controller.RenameProject(controller.LooseFiles, "x", nullptr), TRenameResult::Declined);
    EXPECT_TRUE(EntriesOf(Root).empty());
}

TEST_F(FileRenaming, RenamedProjectFileMovesAtOnceInItsOwnFolder)
{
    const std::string tproj = PathOf("stary.tproj");
    Put(PathOf("a.tgo"), "NP 1");
    Put(tproj, TprojWith({"a.tgo"}));
    const std::string bytes = Get(tproj);
    TTolmoProjectsController controller;
    std::string error;
    TtolmoProject* project = controller.OpenProject(tproj, error);
    ASSERT_NE(project, nullptr);
    TFakeCodeWindow window(project->Files->Items(0), u"NP 1");
    // A name without an extension gets .tproj added. The file is moved on disk at once, not at the
    // next save.
    EXPECT_EQ(controller.RenameProject(project, "nowy", nullptr), TRenameResult::Renamed);
    EXPECT_EQ(project->FileName, PathOf("nowy.tproj"));
    EXPECT_EQ(window.Caption, "nowy.tproj: a.tgo");
    // No old copy stays behind; the moved file is the project as it was.
    EXPECT_EQ(EntriesOf(Root), (std::set<std::string>{"a.tgo", "nowy.tproj"}));
    EXPECT_EQ(Get(PathOf("nowy.tproj")), bytes);
    // Moving an unchanged file does not mark the project as modified.
    EXPECT_FALSE(project->Modified);
    ASSERT_TRUE(controller.SaveProject(project, error)) << error;
    EXPECT_EQ(EntriesOf(Root), (std::set<std::string>{"a.tgo", "nowy.tproj"}));
    // The following save writes to the new path only, and nothing goes into the current folder.
    EXPECT_TRUE(EntriesOf(Elsewhere).empty());

    // A project file deleted meanwhile: the name is taken, and the next save writes it there.
    fs::remove(PathOf("nowy.tproj"));
    // The rename still succeeds when the old file is gone, but there is nothing to move, so the
    // project has unsaved changes until it is saved.
    EXPECT_EQ(controller.RenameProject(project, "trzeci.tproj", nullptr), TRenameResult::Renamed);
    EXPECT_TRUE(project->HasUnsavedChanges());
    ASSERT_TRUE(controller.SaveProject(project, error)) << error;
    EXPECT_EQ(EntriesOf(Root), (std::set<std::string>{"a.tgo", "trzeci.tproj"}));
}

TEST_F(FileRenaming, AProjectRenamedOntoAnotherAsksAndARefusalChangesNothing)
{
    Put(PathOf("a.tgo"), "NP 1");
    Put(PathOf("b.tgo"), "NP 2");
    Put(PathOf("moj.tproj"), TprojWith({"a.tgo"}));
    Put(PathOf("inny.tproj"), TprojWith({"b.tgo"}));
    const std::string mine = Get(PathOf("moj.tproj"));
    const std::string others = Get(PathOf("inny.tproj"));
    // The first pass declines and the second accepts, each with a new controller opening the
    // unchanged moj.tproj.
    for (const bool answer : {false, true})
    {
        SCOPED_TRACE(answer);
        TTolmoProjectsController controller;
        std::string error;
        TtolmoProject* project = controller.OpenProject(PathOf("moj.tproj"), error);
        ASSERT_NE(project, nullptr) << error;
        std::string asked;
        const TRenameResult result = controller.RenameProject(project, "inny.tproj", [&](const std::string& question) {
            asked = question;
            return answer;
        });
        EXPECT_EQ(asked, "Na dysku znajduje się już plik inny.tproj czy chcesz go nadpisać?");
        if (!answer)
        {
            EXPECT_EQ(result, TRenameResult::Declined);
            EXPECT_EQ(project->FileName, PathOf("moj.tproj"));
            // A declined rename leaves the project without unsaved changes.
            EXPECT_FALSE(project->HasUnsavedChanges());
            // A later save keeps both projects as they were.
            ASSERT_TRUE(controller.SaveProject(project, error)) << error;
            EXPECT_EQ(Get(PathOf("moj.tproj")), mine);
            EXPECT_EQ(Get(PathOf("inny.tproj")), others);
        }
        else
        {
            EXPECT_EQ(result, TRenameResult::Renamed);
            EXPECT_EQ(project->FileName, PathOf("inny.tproj"));
            // Accepting replaces inny.tproj with moj.tproj's bytes and leaves no moj.tproj behind.
            EXPECT_EQ(EntriesOf(Root), (std::set<std::string>{"a.tgo", "b.tgo", "inny.tproj"}));
            EXPECT_EQ(Get(PathOf("inny.tproj")), mine);
        }
    }
}

TEST_F(FileRenaming, AProjectIsNeverRenamedOntoAnOpenProject)
{
    Put(PathOf("moj.tproj"), TprojWith({}));
    Put(PathOf("inny.tproj"), TprojWith({}));
    const std::string others = Get(PathOf("inny.tproj"));
    TTolmoProjectsController controller;
    std::string error;
    TtolmoProject* project = controller.OpenProject(PathOf("moj.tproj"), error);
    ASSERT_NE(controller.OpenProject(PathOf("inny.tproj"), error), nullptr);
    const auto never = [](const std::string&) -> bool {
        ADD_FAILURE() << "no question expected";
        return true;
    };
    // INNY.tproj matches the open inny.tproj without regard to case, so the rename fails without
    // asking. A name with a folder part fails the same way.
    EXPECT_EQ(controller.RenameProject(project, "INNY.tproj", never), TRenameResult::Failed);
    EXPECT_EQ(controller.RenameProject(project, "pod/x", never), TRenameResult::Failed);
    EXPECT_EQ(controller.RenameProject(project, "", never), TRenameResult::Declined);
    EXPECT_EQ(project->FileName, PathOf("moj.tproj"));
    // After the refusals both project files are still on disk, and inny.tproj is unchanged.
    EXPECT_EQ(EntriesOf(Root), (std::set<std::string>{"moj.tproj", "inny.tproj"}));
    EXPECT_EQ(Get(PathOf("inny.tproj")), others);
}

using NavigatorTree = TempFolderTest;

TEST_F(NavigatorTree, LabelsCarryAStarForUnsavedChanges)
{
    const std::string tproj = PathOf("wczytany.tproj");
    Put(PathOf("x.tgo"), "NP 1");
    Put(PathOf("y.tgo"), "NP 2");
    Put(tproj, TprojWith({PathOf("x.tgo"), PathOf("y.tgo")}));
    TTolmoProjectsController controller;
    std::string error;
    TtolmoProject* loaded = controller.OpenProject(tproj, error);
    ASSERT_NE(loaded, nullptr);
    TtolmoFile* loose = controller.OpenLooseFile(PathOf("x.tgo"));
    loose->Modified = false; // as its window has just loaded it
    TtolmoProject* fresh = controller.NewProject();
    // Modified is cleared so that the new project's only file counts as unedited.
    controller.NewFile(fresh)->Modified = false;

    // Nothing edited: no star anywhere, the loose-files group included.
    auto tree = controller.RefreshTree();
    // There are three rows: the loose-files group first, then the projects in the order they were
    // opened.
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0].Label, "Otwarte pliki");
    EXPECT_EQ(tree[0].Project, controller.LooseFiles);
    EXPECT_EQ(tree[0].Children[0].Label, "x.tgo");
    EXPECT_EQ(tree[1].Label, "wczytany.tproj");
    EXPECT_EQ(tree[1].Image, ProjectNodeImage);
    ASSERT_EQ(tree[1].Children.size(), 2u);
    EXPECT_EQ(tree[1].Children[0].Label, "x.tgo");
    EXPECT_EQ(tree[1].Children[0].Image, FileNodeImage);
    EXPECT_EQ(tree[1].Children[0].File, loaded->Files->Items(0));
    // A new project is not on the disk yet; its untouched file has no edits.
    EXPECT_EQ(tree[2].Label, "projekt1.tproj*");
    EXPECT_EQ(tree[2].Children[0].Label, "plik1.tgo");

    // An edit stars the file and its project, never the file's neighbours.
    loaded->Files->Items(1)->Modified = true;
    loose->Modified = true;
    tree = controller.RefreshTree();
    EXPECT_EQ(tree[0].Label, "Otwarte pliki");
    EXPECT_EQ(tree[0].Children[0].Label, "x.tgo*");
    // The project's star comes from its file, because the project itself was not touched.
    EXPECT_EQ(tree[1].Label, "wczytany.tproj*");
    EXPECT_EQ(tree[1].Children[0].Label, "x.tgo");
    EXPECT_EQ(tree[1].Children[1].Label, "y.tgo*");

    // Saved: the stars go.
    TFakeCodeWindow window(loaded->Files->Items(1), u"NP 3");
    ASSERT_TRUE(controller.SaveProject(loaded, error)) << error;
    // The save writes y.tgo from its window and clears both stars.
    EXPECT_EQ(controller.RefreshTree()[1].Label, "wczytany.tproj");
    EXPECT_EQ(controller.RefreshTree()[1].Children[1].Label, "y.tgo");

    // Adding or removing a file changes the project.
    controller.RemoveFile(loaded->Files->Items(0));
    EXPECT_EQ(controller.RefreshTree()[1].Label, "wczytany.tproj*");
    ASSERT_TRUE(controller.SaveProject(loaded, error)) << error;
    // AddExistingFile marks the project modified as well, even though the added file is not
    // modified.
    controller.AddExistingFile(loaded, PathOf("x.tgo"))->Modified = false;
    EXPECT_EQ(controller.RefreshTree()[1].Label, "wczytany.tproj*");
}

TEST_F(NavigatorTree, FilesOutsideTheProjectsFolderAreMarkedWithTheirPath)
{
    fs::create_directories(Root / "lekcja" / "pod");
    fs::create_directories(Root / "obcy");
    Put(Root / "lekcja" / "a.tgo", "NP 1");
    Put(Root / "lekcja" / "pod" / "b.tgo", "NP 2");
    Put(Root / "obcy" / "c.tgo", "NP 3");
    const std::string tproj = (Root / "lekcja" / "l.tproj").string();
    Put(tproj, TprojWith({"a.tgo", "pod/b.tgo", (Root / "obcy" / "c.tgo").string(), "/nie/ma/d.tgo"}));
    // A copy of the project folder: its own a.tgo, but c.tgo is still the original's.
    fs::copy(Root / "lekcja", Root / "kopia", fs::copy_options::recursive);

    TTolmoProjectsController controller;
    std::string error;
    ASSERT_NE(controller.OpenProject(tproj, error), nullptr) << error;
    ASSERT_NE(controller.OpenProject((Root / "kopia" / "l.tproj").string(), error), nullptr) << error;
    // Items(1) is the first project opened, because Items(0) is the loose-files group.
    TtolmoFile* added = controller.AddExistingFile(controller.Projects->Items(1), (Root / "obcy" / "c.tgo").string());
    const auto tree = controller.RefreshTree();
    ASSERT_EQ(tree.size(), 3u);
    // Both projects mark the same entries. Names in the folder or a subfolder are inside, while
    // the absolute c.tgo and the missing d.tgo are outside.
    for (size_t p : {1u, 2u})
    {
        SCOPED_TRACE(p);
        const auto& files = tree[p].Children;
        ASSERT_GE(files.size(), 4u);
        EXPECT_FALSE(files[0].OutsideProject);
        EXPECT_EQ(files[0].ToolTip, "");
        EXPECT_FALSE(files[1].OutsideProject);
        EXPECT_TRUE(files[2].OutsideProject);
        EXPECT_EQ(files[2].ToolTip, "Poza folderem projektu: " + (Root / "obcy" / "c.tgo").string());
        EXPECT_TRUE(files[3].OutsideProject);
        EXPECT_TRUE(files[3].Missing);
        // A missing file's tool tip puts the missing line first and then the outside line.
        EXPECT_EQ(files[3].ToolTip, "Tego pliku nie ma na dysku.\nPoza folderem projektu: /nie/ma/d.tgo");
    }
    // The copy resolves its relative a.tgo against its own folder.
    EXPECT_EQ(tree[2].Children[0].File->FileName, (Root / "kopia" / "a.tgo").string());
    // Added from elsewhere, unchanged: marked, and not starred as edited.
    ASSERT_EQ(tree[1].Children.size(), 5u);
    EXPECT_TRUE(tree[1].Children[4].OutsideProject);
    EXPECT_EQ(tree[1].Children[4].Label, "c.tgo");
    // Adding the file did not mark it modified.
    EXPECT_FALSE(added->Modified);
    // The loose files and a project never saved have no folder to be outside of.
    controller.OpenLooseFile((Root / "obcy" / "c.tgo").string());
    TtolmoProject* fresh = controller.NewProject();
    controller.AddExistingFile(fresh, (Root / "obcy" / "c.tgo").string());
    const auto later = controller.RefreshTree();
    EXPECT_FALSE(later[0].Children[0].OutsideProject);
    // later[3] is the untitled project. Its added c.tgo is not marked as outside, and its row has
    // no tool tip.
    EXPECT_FALSE(later[3].Children[0].OutsideProject);
    EXPECT_EQ(later[3].ToolTip, "");
}

TEST_F(NavigatorTree, ProjectsOfTheSameNameShowTheirFolders)
{
    for (const char* folder : {"klasa4", "klasa5", "stare/klasa4"})
    {
        fs::create_directories(Root / folder);
        Put(Root / folder / "lekcja.tproj", TprojWith({}));
    }
    Put(PathOf("a.tgo"), "NP 1");
    TTolmoProjectsController controller;
    std::string error;
    TtolmoProject* four = controller.OpenProject((Root / "klasa4" / "lekcja.tproj").string(), error);
    ASSERT_NE(four, nullptr);
    TtolmoFile* file = controller.AddExistingFile(four, PathOf("a.tgo"));
    TFakeCodeWindow window(file, u"NP 1");
    // The caption is set here so that later checks can see it follow label changes without further
    // calls.
    file->UpdateCaption();
    // Alone, the name is enough; the tool tip tells the folder all the same.
    EXPECT_EQ(controller.RefreshTree()[1].Label, "lekcja.tproj*");
    EXPECT_EQ(controller.RefreshTree()[1].ToolTip, (Root / "klasa4" / "lekcja.tproj").string());
    EXPECT_EQ(window.Caption, "lekcja.tproj: a.tgo");

    TtolmoProject* five = controller.OpenProject((Root / "klasa5" / "lekcja.tproj").string(), error);
    ASSERT_NE(five, nullptr);
    auto tree = controller.RefreshTree();
    // With two projects of the same name, each label adds the last component of its parent folder.
    EXPECT_EQ(tree[1].Label, "lekcja.tproj (klasa4)*");
    EXPECT_EQ(tree[2].Label, "lekcja.tproj (klasa5)");
    // The caption uses the same label, without the star.
    EXPECT_EQ(window.Caption, "lekcja.tproj (klasa4): a.tgo");

    // Folders of the same name too: the whole folder tells them apart.
    ASSERT_NE(controller.OpenProject((Root / "stare" / "klasa4" / "lekcja.tproj").string(), error), nullptr);
    tree = controller.RefreshTree();
    // Where the last components also clash, the full parent folder is shown. klasa5 has no clash
    // and keeps its short form.
    EXPECT_EQ(tree[1].Label, "lekcja.tproj (" + (Root / "klasa4").string() + ")*");
    EXPECT_EQ(tree[2].Label, "lekcja.tproj (klasa5)");
    EXPECT_EQ(tree[3].Label, "lekcja.tproj (" + (Root / "stare" / "klasa4").string() + ")");

    // One closed or renamed away: the others go back to their names.
    controller.CloseProject(controller.Projects->Items(3));
    EXPECT_EQ(controller.RenameProject(five, "inna", nullptr), TRenameResult::Renamed);
    tree = controller.RefreshTree();
    EXPECT_EQ(tree[1].Label, "lekcja.tproj*");
    EXPECT_EQ(tree[2].Label, "inna.tproj");
    EXPECT_EQ(window.Caption, "lekcja.tproj: a.tgo");

    // A new project named like an open one has no folder yet.
    EXPECT_EQ(controller.RenameProject(controller.NewProject(), "lekcja", nullptr), TRenameResult::Renamed);
    tree = controller.RefreshTree();
    EXPECT_EQ(tree[1].Label, "lekcja.tproj (klasa4)*");
    // An untitled project has no folder, so the word niezapisany stands in its brackets, and the
    // saved project shows its folder again.
    EXPECT_EQ(tree[3].Label, "lekcja.tproj (niezapisany)*");
}

TEST_F(NavigatorTree, ClosingAProjectClosesItsWindowsAndRemovesIt)
{
    TTolmoProjectsController controller;
    EXPECT_TRUE(controller.NothingOpen());
    TtolmoProject* project = controller.NewProject();
    TtolmoFile* a = controller.NewFile(project);
    controller.NewFile(project);
    TFakeCodeWindow window(a, u"NP 1");
    // The loose-files group cannot be closed.
    EXPECT_FALSE(controller.CloseProject(controller.LooseFiles));
    EXPECT_TRUE(controller.CloseProject(project));
    EXPECT_EQ(window.Closes, 1);
    EXPECT_EQ(controller.Projects->Count(), 1);
    // With only an empty loose-files group left, nothing counts as open.
    EXPECT_TRUE(controller.NothingOpen());

    // Removing a file closes its window; nothing is deleted on disk.
    Put(PathOf("z.tgo"), "Z");
    TtolmoFile* loose = controller.OpenLooseFile(PathOf("z.tgo"));
    TFakeCodeWindow looseWindow(loose, u"");
    controller.RemoveFile(loose);
    EXPECT_EQ(looseWindow.Closes, 1);
    EXPECT_TRUE(controller.NothingOpen());
    // Removing the file closed its window and dropped it from the group, but the file stays on
    // disk.
    EXPECT_TRUE(fs::exists(PathOf("z.tgo")));
}

using FileLifetime = TempFolderTest;

TEST_F(FileLifetime, ClosingAProjectInTheMiddleOfRunsFreesEverything)
{
    // Paused runs stand on the files' call stacks and the project's shared memory.
    TTolmoProjectsController controller;
    TtolmoProject* project = controller.NewProject();
    for (int i = 0; i < 2; ++i)
    {
        TtolmoFile* file = controller.NewFile(project);
        // Parse takes CP1250 bytes, which is why the UTF-8 literal is converted first.
        ASSERT_TRUE(file->Builder->Parse(Utf8ToCp1250("OTO KROK :N\r\nPOWTÓRZ :N [NP 1]\r\nJUŻ\r\nKROK 5\r\n"),
                                         *file->Program));
        // Both runs use the project's single Memory, while each file has its own call stack and
        // breakpoints.
        file->Executor->Start(*file->Program, *project->Memory, file->Breakpoints.get(), *file->CallStack);
        for (int step = 0; step < 4; ++step)
            file->Executor->Step();
        EXPECT_GT(file->CallStack->Count(), 1);
    }
    // The project closes with both runs still paused, and afterwards only the loose-files group
    // remains.
    EXPECT_TRUE(controller.CloseProject(project));
    EXPECT_EQ(controller.Projects->Count(), 1);
}

} // namespace
