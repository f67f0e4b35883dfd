// What pupils copy from (the shipped examples and every help page's example) builds without an
// error and gets no warning: a warning there would teach them to ignore warnings.
#include "hints/BuildHints.h"
#include "hints/NameWarnings.h"

#include "HintsTestSupport.h"
#include "Help.h"
#include "graphics/TextureCatalogue.h"
#include "text/ProgramFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = fs::path(TOLMO_SOURCE_DIR) / "data";

// Returns an empty string only when the program builds and gets no name warning; otherwise it
// returns the first parser error with its explanation, or one line per warning.
std::string Problems(const std::string& builderText, const TKnownNames& known)
{
    TTolmoParser parser;
    TTolmoProgram program;
    parser.Parse(builderText, program, StandardPredefinedFunctions());
    if (parser.Errors.Count() > 0)
        return Cp1250ToUtf8(parser.Errors.Items(0)->Text + " " + ExplainBuildError(parser).Text);
    std::string out;
    for (const TNameWarning& warning : FindNameWarnings(program, known, builderText))
        out += Cp1250ToUtf8(WarningLine(warning.Line, warning.Text)) + "\n";
    return out;
}

} // namespace

TEST(ShippedPrograms, ExamplesGetNoWarning)
{
    TTextureCatalogue catalogue;
    // The catalogue's names are passed as known names, so material names the examples use count as
    // known rather than warned about.
    catalogue.LoadCatalogue((kDataDir / "Materiały").string());
    int examples = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kDataDir / "Przykłady"))
    {
        if (entry.path().extension() != ".tgo")
            continue;
        ++examples;
        TProgramFileText file;
        std::string error;
        ASSERT_TRUE(ReadProgramFile(entry.path().string(), file, error)) << error;
        EXPECT_EQ(Problems(ProgramTextForBuilder(file.Lines), CatalogueNames(&catalogue)), "")
            << entry.path().filename().string();
    }
    // Keeps the test from passing when no .tgo file is found at all.
    EXPECT_GT(examples, 0);
}

TEST(ShippedPrograms, HelpExamplesGetNoWarning)
{
    TTextureCatalogue catalogue;
    catalogue.LoadCatalogue((kDataDir / "Materiały").string());
    // Keeps the loop below from passing when no help topic is found.
    ASSERT_FALSE(HelpTopics().empty());
    for (const THelpTopic& topic : HelpTopics())
        EXPECT_EQ(Problems(BuilderText(topic.Example), CatalogueNames(&catalogue)), "") << topic.Id;
}
