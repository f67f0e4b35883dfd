/*
 * Tests the project file. ProjectText writes an INI text with CR LF line ends, and
 * ParseProjectText reads it back under the usual lenient INI rules. EncodeProjectText picks code
 * page 1250 or UTF-8 with a mark, and DecodeProjectBytes reads those as well as UTF-16.
 * IsProjectText accepts only a text with a real [Project] section, and the last test covers the
 * path helpers.
 */
#include "project/ProjectFile.h"

#include "ProjectTestSupport.h"

namespace
{

TEST(ProjectFileText, IsWrittenByteForByte)
{
    // Even an empty project holds a lone "=" under Options and Count=0 under Files, and every
    // section ends with an empty line.
    EXPECT_EQ(ProjectText({"", {}}),
              "[Project]\r\nIDE=1.0\r\nName=\r\n\r\n[Options]\r\n=\r\n\r\n[Files]\r\nCount=0\r\n\r\n");
    EXPECT_EQ(ProjectText({"Kwiaty", {"plik1.tgo", "/home/ola/p/dom.tgo", "plik3.tgo"}}),
              "[Project]\r\nIDE=1.0\r\nName=Kwiaty\r\n\r\n[Options]\r\n=\r\n\r\n[Files]\r\nCount=3\r\n"
              "File1=plik1.tgo\r\nFile2=/home/ola/p/dom.tgo\r\nFile3=plik3.tgo\r\n\r\n");
}

TEST(ProjectFileText, ReadsBackWhatItWrites)
{
    const TProjectFileContent content{"Ćwiczenia", {"/a/żółw.tgo", "b.tgo", ""}};
    // Full round trip through text, bytes and back; the Polish name and the empty entry must both
    // survive.
    const TProjectFileContent back = ParseProjectText(DecodeProjectBytes(EncodeProjectText(ProjectText(content))));
    EXPECT_EQ(back.Name, content.Name);
    EXPECT_EQ(back.FileNames, content.FileNames);
}

TEST(ProjectFileText, FollowsTheUsualIniRules)
{
    // Trimmed lines, comments, other letter case, a duplicate key (the first wins), an entry
    // outside its section and a missing File2 that gives an empty name.
    const std::string text = "; made by hand\n"
                             "  [project]  \n"
                             " name = Dom \n"
                             "NAME=Drugi\n"
                             "File1=/x/obcy.tgo\n"
                             "[FILES]\r\n"
                             "count= 3\r"
                             "file1=/a/b c.tgo\n"
                             "; File2=/nie.tgo\n"
                             "FILE3=z=e.tgo\n";
    // Section and key names match in any case and values are trimmed. The first duplicate wins,
    // File1 before [Files] is ignored and the commented-out File2 gives an empty name. Only the
    // first = splits a line, and a lone CR also ends a line.
    const TProjectFileContent content = ParseProjectText(text);
    EXPECT_EQ(content.Name, "Dom");
    EXPECT_EQ(content.FileNames, (std::vector<std::string>{"/a/b c.tgo", "", "z=e.tgo"}));
}

TEST(ProjectFileText, DamagedCountsGiveSensibleLists)
{
    struct
    {
        const char* Count;
        size_t Expected;
    } cases[] = {
        {"", 0}, {"abc", 0}, {"-4", 0}, {"2", 2}, {"99999999999", 0}, // does not fit: the default
        {"2000000000", 4},                                            // cut to the text's lines
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Count);
        const std::string text = std::string("[Files]\nCount=") + c.Count + "\nFile1=a.tgo\nFile2=b.tgo";
        EXPECT_EQ(ParseProjectText(text).FileNames.size(), c.Expected);
    }
    EXPECT_TRUE(ParseProjectText("").FileNames.empty());
    EXPECT_EQ(ParseProjectText("").Name, "");
}

TEST(ProjectFileEncoding, CodePageWhenItFitsOtherwiseUtf8WithMark)
{
    // Polish letters fit code page 1250: one byte each.
    EXPECT_EQ(EncodeProjectText("Name=Łódź\r\n"), "Name=\xA3\xF3\x64\x9F\r\n");
    // Cyrillic does not: UTF-8 with a mark.
    EXPECT_EQ(EncodeProjectText("Name=Дом\r\n"), "\xEF\xBB\xBFName=Дом\r\n");
    // Code page bytes that would read as UTF-8 ("Ăł" is C3 B3, the UTF-8 of "ó") go out as UTF-8.
    EXPECT_EQ(EncodeProjectText("Name=Ăł"), "\xEF\xBB\xBFName=Ăł");
    EXPECT_EQ(EncodeProjectText("Name=abc"), "Name=abc");
}

TEST(ProjectFileEncoding, ReadsCodePageUtf8AndUtf8WithMark)
{
    EXPECT_EQ(DecodeProjectBytes("Name=\xA3\xF3\x64\x9F"), "Name=Łódź");
    EXPECT_EQ(DecodeProjectBytes("Name=Łódź"), "Name=Łódź");
    EXPECT_EQ(DecodeProjectBytes("\xEF\xBB\xBFName=Łódź"), "Name=Łódź");
    // Each name takes a different encoding path, and each must come back unchanged.
    for (const std::string name : {"Łódź", "Дом", "Ăł", "abc"})
        EXPECT_EQ(DecodeProjectBytes(EncodeProjectText(name)), name) << name;
}

TEST(ProjectFileText, OnlyTextWithItsProjectSectionIsAProject)
{
    EXPECT_TRUE(IsProjectText(ProjectText({"", {}})));
    EXPECT_TRUE(IsProjectText(" [ PROJECT ] "));
    EXPECT_TRUE(IsProjectText("; komentarz\n\n[Files]\nCount=0\n[Project]"));
    EXPECT_FALSE(IsProjectText(""));
    EXPECT_FALSE(IsProjectText("[Files]\r\nCount=0\r\n"));
    // [Project] inside a comment or a value does not count, and neither do [Projects] or a text
    // that holds a NUL byte.
    EXPECT_FALSE(IsProjectText("; [Project]\n"));
    EXPECT_FALSE(IsProjectText("Name=[Project]\n"));
    EXPECT_FALSE(IsProjectText("[Projects]\n"));
    // The length 11 keeps the trailing NUL byte in the string.
    EXPECT_FALSE(IsProjectText(std::string("[Project]\n\0", 11)));
}

TEST(ProjectFileEncoding, ReadsAProjectSavedAsUtf16)
{
    // FF FE marks little-endian UTF-16, where 7A 01 is ź (U+017A); every decoded line ends in CR
    // LF, the last one included.
    EXPECT_EQ(DecodeProjectBytes(std::string("\xFF\xFE[\0P\0]\0\n\0\x7A\x01", 12)), "[P]\r\nź\r\n");
    EXPECT_EQ(DecodeProjectBytes(std::string("\xFE\xFF\0[\0P\0]", 8)), "[P]\r\n");
}

TEST(ProjectPaths, NamesFoldersAndCase)
{
    EXPECT_EQ(BareFileName("/home/ola/dom.tgo"), "dom.tgo");
    // Both slash kinds separate folders.
    EXPECT_EQ(BareFileName("C:\\p\\dom.tgo"), "dom.tgo");
    EXPECT_EQ(BareFileName("plik1.tgo"), "plik1.tgo");
    EXPECT_EQ(BareFileName("Otwarte pliki"), "Otwarte pliki");
    EXPECT_EQ(FolderOf("/home/ola/dom.tgo"), "/home/ola/");
    EXPECT_EQ(FolderOf("plik1.tgo"), "");
    // Letter case is ignored, Polish letters included, but letters with and without diacritics
    // stay different.
    EXPECT_TRUE(SameFileNameText("/P/ŻÓŁW.TPROJ", "/p/żółw.tproj"));
    EXPECT_FALSE(SameFileNameText("/p/zolw.tproj", "/p/żółw.tproj"));
    EXPECT_EQ(FormatNumbered("plik%d.tgo", 12), "plik12.tgo");
}

} // namespace
