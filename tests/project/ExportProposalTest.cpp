// Where the exports of a program are offered: beside the program and under its name, as saving
// it is, or in the pupil's own folder where the program's folder cannot take the file.

#include "project/ExportProposal.h"

#include "ProjectTestSupport.h"

namespace
{

using ExportProposals = TempFolderTest;

TEST_F(ExportProposals, BesideTheProgramUnderItsNameOrInThePupilsOwnFolder)
{
    const std::string own = PathOf("Tolmo");
    fs::create_directory(PathOf("lekcja 3"));
    fs::create_directory(PathOf("Przykłady"));
    const struct
    {
        std::string program;
        bool untitled;
        const char* extension;
        std::string offered;
    } cases[] = {
        {PathOf("lekcja 3/ślimak.tgo"), false, ".html", PathOf("lekcja 3/ślimak.html")},
        {PathOf("lekcja 3/ślimak.tgo"), false, ".rtf", PathOf("lekcja 3/ślimak.rtf")},
        {PathOf("lekcja 3/dom.v2.tgo"), false, ".jpg", PathOf("lekcja 3/dom.v2.jpg")},
        {PathOf("lekcja 3/bez"), false, ".gif", PathOf("lekcja 3/bez.gif")},
        // Never saved: the bare name the save dialog offers, in the pupil's folder.
        {"plik1.tgo", true, ".html", own + "/plik1.html"},
        // An installed example's folder takes no files.
        {PathOf("Przykłady/kwiat.tgo"), false, ".jpg", own + "/kwiat.jpg"},
        // A folder removed since the program was opened.
        {PathOf("nie ma/kot.tgo"), false, ".rtf", own + "/kot.rtf"},
    };
    fs::permissions(PathOf("Przykłady"), fs::perms::owner_read | fs::perms::owner_exec);
    for (const auto& c : cases)
        EXPECT_EQ(ExportProposal(c.program, c.untitled, c.extension, own), c.offered) << c.program;
    fs::permissions(PathOf("Przykłady"), fs::perms::owner_all);
}

} // namespace
