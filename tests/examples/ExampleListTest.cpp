/*
 * Checks ScanExamples, which turns an examples folder into a tree of entries. Programs keep their
 * name without the last extension and an absolute path; folders hold children. The fixture builds
 * a fresh folder for each test and removes it afterwards, and Dump flattens the tree to text so
 * whole layouts compare as one string.
 */
#include "examples/ExampleList.h"

#include "text/Encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A temporary "Przykłady" folder, removed with the fixture.
class ExampleListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep concurrent runs and tests apart.
        Root = fs::temp_directory_path() /
               ("tolmo-examples-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
               "Przykłady";
        // Clears leftovers from an earlier run that stopped before TearDown.
        fs::remove_all(Root.parent_path());
        fs::create_directories(Root);
    }
    void TearDown() override { fs::remove_all(Root.parent_path()); }

    void File(const std::string& relative)
    {
        const fs::path p = Root / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "NP 100\r\n";
    }
    void Folder(const std::string& relative) { fs::create_directories(Root / relative); }

    fs::path Root;
};

// The tree as indented lines: "name" for a program (with its path relative to the root),
// "name/" for a folder.
void Dump(const std::vector<TExampleEntry>& entries, const fs::path& root, const std::string& indent,
          std::string& out)
{
    for (const TExampleEntry& e : entries) {
        out += indent + Utf16ToUtf8(e.Name);
        if (e.IsFolder())
            out += "/";
        else
            out += " = " + fs::path(e.Path).lexically_relative(root).string();
        out += "\n";
        Dump(e.Children, root, indent + "  ", out);
    }
}

std::string Dump(const std::vector<TExampleEntry>& entries, const fs::path& root)
{
    std::string out;
    Dump(entries, root, "", out);
    return out;
}
}

TEST_F(ExampleListTest, ListsProgramsBeforeFoldersAtEveryLevelAndSkipsTheTopFolderFiles)
{
    File("top.tgo");
    File("Spirale/b.tgo");
    File("Spirale/A.TGO");
    File("Spirale/opis.txt");
    File("Spirale/.ukryty.tgo");
    File("Spirale/dwa.kroki.tgo");
    File("Spirale/Inne/c.tgo");
    File("Spirale/Ala/d.tgo");
    Folder("Gwiazdy");
    Folder("Spirale/katalog.tgo");

    // top.tgo at the top level is skipped, as are opis.txt and the folder katalog.tgo. A.TGO
    // counts despite its case, and dwa.kroki loses only its last extension. Inside Spirale the
    // four programs come before Ala, Inne and katalog.tgo, and the empty Gwiazdy is still listed.
    EXPECT_EQ(Dump(ScanExamples(Root.string()), Root),
              "Gwiazdy/\n"
              "Spirale/\n"
              "  .ukryty = Spirale/.ukryty.tgo\n"
              "  A = Spirale/A.TGO\n"
              "  b = Spirale/b.tgo\n"
              "  dwa.kroki = Spirale/dwa.kroki.tgo\n"
              "  Ala/\n"
              "    d = Spirale/Ala/d.tgo\n"
              "  Inne/\n"
              "    c = Spirale/Inne/c.tgo\n"
              "  katalog.tgo/\n");
}

TEST_F(ExampleListTest, KeepsFullPathsThatOpen)
{
    File("Kolory/tęcza.tgo");
    const auto entries = ScanExamples(Root.string());
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].Children.size(), 1u);
    const TExampleEntry& program = entries[0].Children[0];
    EXPECT_EQ(program.Name, u"tęcza");
    EXPECT_EQ(fs::path(program.Path), Root / "Kolory" / "tęcza.tgo");
    EXPECT_TRUE(fs::path(program.Path).is_absolute());
    EXPECT_TRUE(fs::exists(program.Path));
}

TEST_F(ExampleListTest, SortsFoldersInPolishAlphabeticalOrder)
{
    for (const char* name : {"Żółwie", "zebra", "Ćwiczenia", "Łuki", "Ala", "Ćma", "Czworokąty", "lawa", "źródło"})
        Folder(name);
    // C sorts before Ć whatever follows, so Czworokąty precedes Ćma; likewise l before Ł and z
    // before ź before Ż, with case ignored.
    EXPECT_EQ(Dump(ScanExamples(Root.string()), Root),
              "Ala/\nCzworokąty/\nĆma/\nĆwiczenia/\nlawa/\nŁuki/\nzebra/\nźródło/\nŻółwie/\n");
}

TEST_F(ExampleListTest, MissingFolderGivesNoEntries)
{
    EXPECT_TRUE(ScanExamples((Root / "nie ma").string()).empty());
    EXPECT_TRUE(ScanExamples("").empty());
}

// A link pointing back up would make the scan recurse until the stack runs out.
TEST_F(ExampleListTest, LinksBackToAnAncestorAreNotFollowed)
{
    File("Spirale/a.tgo");
    fs::create_directory_symlink(Root, Root / "Spirale" / "w górę");
    fs::create_directory_symlink(Root / "Spirale", Root / "Spirale" / "tutaj");
    Folder("Inne");
    fs::create_directory_symlink(Root / "Spirale", Root / "Inne" / "skrót");

    // w górę points to the root and tutaj to Spirale itself, so neither is listed. skrót points to
    // Spirale, which is no ancestor of Inne, so it is followed and listed under the link's own
    // path.
    EXPECT_EQ(Dump(ScanExamples(Root.string()), Root),
              "Inne/\n"
              "  skrót/\n"
              "    a = Inne/skrót/a.tgo\n"
              "Spirale/\n"
              "  a = Spirale/a.tgo\n");
}

TEST(ExampleNameLess, OrdersByThePolishAlphabetWithoutRegardToCase)
{
    // Case decides only between otherwise equal names, capital first; a prefix sorts before its
    // longer name, and digits before letters.
    const std::pair<std::u16string, std::u16string> ordered[] = {
        {u"a", u"ą"},  {u"ą", u"b"},   {u"Ą", u"b"},   {u"c", u"ć"},   {u"ć", u"d"},
        {u"l", u"ł"},  {u"ł", u"m"},   {u"o", u"ó"},   {u"ó", u"p"},   {u"s", u"ś"},
        {u"z", u"ź"},  {u"ź", u"ż"},   {u"Z", u"ź"},   {u"abc", u"Abd"}, {u"ab", u"abc"},
        {u"1", u"a"},  {u"kwadrat", u"Kwadraty"}, {u"A", u"a"},
    };
    for (const auto& [first, second] : ordered) {
        EXPECT_TRUE(ExampleNameLess(first, second)) << Utf16ToUtf8(first) << " < " << Utf16ToUtf8(second);
        EXPECT_FALSE(ExampleNameLess(second, first)) << Utf16ToUtf8(second) << " !< " << Utf16ToUtf8(first);
    }
    EXPECT_FALSE(ExampleNameLess(u"same", u"same"));
}
