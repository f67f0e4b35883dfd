// Names, folders and project entries as saving and renaming leave them on the disk.

#include "project/ProjectFile.h"
#include "project/TolmoProjectsController.h"

#include "ProjectTestSupport.h"

#include <sys/stat.h>

namespace
{

// Encodes a project file whose entries are exactly the given names, in the given order, with the
// first field of ProjectText left empty.
std::string TprojWith(const std::vector<std::string>& names)
{
    return EncodeProjectText(ProjectText({"", names}));
}

// Reads a project file back and returns its entries in stored order. A failed read shows up as a
// test failure carrying the reader's error text.
std::vector<std::string> EntriesIn(const std::string& tproj)
{
    TProjectFileContent content;
    std::string error;
    EXPECT_TRUE(ReadProjectFile(tproj, content, error)) << error;
    return content.FileNames;
}

} // namespace

TEST(SavingNames, AnExtensionIsAddedOnlyToANameWithout)
{
    // Each row gives the typed name, the extension to add and the name saved. The extension is
    // added only when the last path component has none of its own. A lone trailing dot counts as
    // none, and a leading dot does not count as an extension. An existing extension is kept
    // whatever its case or kind. A path ending in a separator, or an empty string, stays as it is.
    const struct
    {
        const char* typed;
        const char* extension;
        const char* saved;
    } cases[] = {
        {"kwadrat", ".tgo", "kwadrat.tgo"},
        {"/home/ola/kwadrat", ".tgo", "/home/ola/kwadrat.tgo"},
        {"/home/ola.k/kwadrat", ".tgo", "/home/ola.k/kwadrat.tgo"}, // a dot in the folder is no extension
        {"kwadrat.", ".tgo", "kwadrat.tgo"},
        {".ukryty", ".tgo", ".ukryty.tgo"},
        {"lekcja", ".tproj", "lekcja.tproj"},
        {"kwadrat.tgo", ".tgo", "kwadrat.tgo"},
        {"KWADRAT.TGO", ".tgo", "KWADRAT.TGO"},
        {"notatki.txt", ".tgo", "notatki.txt"}, // chosen on purpose: kept
        {"/home/ola/", ".tgo", "/home/ola/"},   // no name at all: nothing to name
        {"", ".tgo", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithDefaultExtension(c.typed, c.extension), c.saved) << c.typed;
}

TEST(SavingNames, AProjectRecordsItsOwnFilesRelativeToItsFolder)
{
    // A file in the project's folder or below it is recorded relative to that folder, after the
    // path is normalised: the '..' case comes out as "a.tgo". A file outside keeps its full path.
    EXPECT_EQ(RecordedNameFor("/lekcje/dom/a.tgo", "/lekcje/dom/p.tproj"), "a.tgo");
    EXPECT_EQ(RecordedNameFor("/lekcje/dom/okna/a.tgo", "/lekcje/dom/p.tproj"), "okna/a.tgo");
    EXPECT_EQ(RecordedNameFor("/lekcje/inne/a.tgo", "/lekcje/dom/p.tproj"), "/lekcje/inne/a.tgo");
    EXPECT_EQ(RecordedNameFor("/lekcje/dom/../dom/a.tgo", "/lekcje/dom/p.tproj"), "a.tgo");
}

using SavingFolders = TempFolderTest;

TEST_F(SavingFolders, AFolderTakesNewFilesOnlyWhenOneCanBeMadeThere)
{
    EXPECT_TRUE(FolderTakesNewFiles(Root.string()));
    // Root starts empty, so a file left over from the probe would show up here.
    EXPECT_TRUE(EntriesOf(Root).empty()) << "the try leaves nothing behind";

    EXPECT_FALSE(FolderTakesNewFiles(PathOf("nie ma")));
    Put(PathOf("plik.tgo"), "NP 1");
    EXPECT_FALSE(FolderTakesNewFiles(PathOf("plik.tgo")));
    EXPECT_FALSE(FolderTakesNewFiles("/proc")); // not even the superuser makes files there
    EXPECT_FALSE(FolderTakesNewFiles(""));

    // Installed examples: a read-only folder, which holds for the superuser too.
    fs::create_directory(PathOf("Przykłady"));
    // Only read and execute bits are set, so nobody but the superuser could write here by
    // permissions alone.
    fs::permissions(PathOf("Przykłady"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_FALSE(FolderTakesNewFiles(PathOf("Przykłady")));
    // The owner gets full access again, so no read-only folder is left under Root when the test
    // ends.
    fs::permissions(PathOf("Przykłady"), fs::perms::owner_all);
}

TEST_F(SavingFolders, NamesTypedWithoutAnExtensionGetOne)
{
    TTolmoProjectsController controller;
    TtolmoFile* file = controller.NewFile(controller.LooseFiles);
    // The fake window supplies the text that SaveFileAs writes to disk.
    TFakeCodeWindow window(file, u"NP 10");
    std::string error;
    ASSERT_TRUE(controller.SaveFileAs(file, PathOf("dom"), error)) << error;
    EXPECT_EQ(file->FileName, PathOf("dom.tgo"));
    EXPECT_EQ(EntriesOf(Root), std::set<std::string>{"dom.tgo"});

    // A bare name renames the file in its own folder and gets the extension. The set check proves
    // the old file is gone rather than copied.
    EXPECT_EQ(controller.RenameFile(file, "ogród", nullptr), TRenameResult::Renamed);
    EXPECT_EQ(file->FileName, PathOf("ogród.tgo"));
    EXPECT_EQ(EntriesOf(Root), std::set<std::string>{"ogród.tgo"});

    TtolmoProject* project = controller.NewProject();
    ASSERT_TRUE(controller.SaveProjectAs(project, PathOf("lekcja"), error)) << error;
    EXPECT_EQ(project->FileName, PathOf("lekcja.tproj"));
    ASSERT_EQ(controller.RenameProject(project, "lekcja2", nullptr), TRenameResult::Renamed);
    EXPECT_EQ(project->FileName, PathOf("lekcja2.tproj"));
    EXPECT_TRUE(fs::exists(PathOf("lekcja2.tproj")));
    // Adding a file gives the project an unsaved change.
    controller.NewFile(project);
    // The label showed the star.
    ASSERT_EQ(controller.RenameProject(project, "lekcja3*", nullptr), TRenameResult::Renamed);
    // The trailing '*' is dropped from the name and not written into the file name.
    EXPECT_EQ(project->FileName, PathOf("lekcja3.tproj"));
}

// A project made by hand or copied: relative entries, one full path.
class ProjectRenamingFixture : public TempFolderTest
{
protected:
    // Leaves a.tgo and b.tgo on disk and a project listing "a.tgo" relative and b.tgo by full
    // path. Tests can then see how each kind of entry is rewritten.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        for (const char* name : {"a.tgo", "b.tgo"})
            Put(PathOf(name), "NP 1");
        Tproj = PathOf("lekcja.tproj");
        Put(Tproj, TprojWith({"a.tgo", PathOf("b.tgo")}));
        std::string error;
        Project = Controller.OpenProject(Tproj, error);
        // A fatal failure here keeps the test body from running, so the tests use Project without
        // a null check.
        ASSERT_NE(Project, nullptr) << error;
    }

    TTolmoProjectsController Controller;
    TtolmoProject* Project = nullptr;
    std::string Tproj;
};

TEST_F(ProjectRenamingFixture, TheProjectFileNamesTheNewNameAtOnceRelativeToItsFolder)
{
    // A change not saved yet stays unsaved: only the renamed entry is written.
    Controller.NewFile(Project);
    // Items(1) is b.tgo, listed by full path. After the rename it is written back as "c.tgo",
    // relative to the folder. The file added just before is not written, because only the renamed
    // entry changes.
    EXPECT_EQ(Controller.RenameFile(Project->Files->Items(1), "c", nullptr), TRenameResult::Renamed);
    EXPECT_EQ(EntriesIn(Tproj), (std::vector<std::string>{"a.tgo", "c.tgo"}));
    EXPECT_EQ(EntriesOf(Root), (std::set<std::string>{"a.tgo", "c.tgo", "lekcja.tproj"}));
    // A name that already carries ".tgo" gets no second extension. The order of entries is kept.
    EXPECT_EQ(Controller.RenameFile(Project->Files->Items(0), "d.tgo", nullptr), TRenameResult::Renamed);
    EXPECT_EQ(EntriesIn(Tproj), (std::vector<std::string>{"d.tgo", "c.tgo"}));

    // A copy of the folder opens its own files.
    fs::create_directory(Elsewhere / "kopia");
    for (const char* name : {"c.tgo", "d.tgo", "lekcja.tproj"})
        fs::copy_file(Root / name, Elsewhere / "kopia" / name);
    TTolmoProjectsController other;
    std::string error;
    // The entries are relative, so a copy of the folder resolves them against its own location,
    // not the original Root.
    TtolmoProject* copy = other.OpenProject((Elsewhere / "kopia" / "lekcja.tproj").string(), error);
    ASSERT_NE(copy, nullptr) << error;
    ASSERT_EQ(copy->Files->Count(), 2);
    EXPECT_EQ(copy->Files->Items(0)->FileName, (Elsewhere / "kopia" / "d.tgo").string());
    EXPECT_EQ(copy->Files->Items(1)->FileName, (Elsewhere / "kopia" / "c.tgo").string());
}

TEST_F(ProjectRenamingFixture, AProjectFileThatCannotBeRewrittenKeepsTheFileItsName)
{
    const std::string before = Get(Tproj);
    TRenameResult result = TRenameResult::Renamed;
    // A full disk: the project file cannot be written.
    WithSmallFileLimit([&] {
        result = Controller.RenameFile(Project->Files->Items(0), "c.tgo", nullptr);
        return true;
    }, 16);
    EXPECT_EQ(result, TRenameResult::Failed);
    EXPECT_EQ(Project->Files->Items(0)->FileName, PathOf("a.tgo"));
    EXPECT_EQ(EntriesOf(Root), (std::set<std::string>{"a.tgo", "b.tgo", "lekcja.tproj"}));
    EXPECT_EQ(Get(Tproj), before);

    // A move the file system refuses leaves the project file naming the file where it is.
    fs::remove(PathOf("b.tgo"));
    EXPECT_EQ(Controller.RenameFile(Project->Files->Items(1), "c.tgo", nullptr), TRenameResult::Failed);
    const std::vector<std::string> entries = EntriesIn(Tproj);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "a.tgo");
    // fs::path's operator/ yields the right side when that side is absolute. So this holds whether
    // the entry stayed a full path or was written relative.
    EXPECT_EQ(fs::path(Root) / entries[1], fs::path(PathOf("b.tgo")).lexically_normal());
}

TEST_F(ProjectRenamingFixture, AnEntryWhoseFileIsGoneIsShownAsMissing)
{
    fs::remove(PathOf("b.tgo"));
    // The second node holds the project's entries in project order.
    const auto tree = Controller.RefreshTree();
    ASSERT_EQ(tree.size(), 2u);
    ASSERT_EQ(tree[1].Children.size(), 2u);
    EXPECT_FALSE(tree[1].Children[0].Missing);
    EXPECT_TRUE(tree[1].Children[1].Missing);
    // A new file is not on the disk either, but it is not missing: it was never there.
    Controller.NewFile(Project);
    // Index 2 is the file just added. It has never been saved, so it is not marked missing.
    EXPECT_FALSE(Controller.RefreshTree()[1].Children[2].Missing);
}
