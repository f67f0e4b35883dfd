// The example programs that pupils open from the welcome screen: each is a tidy program file,
// names only commands the environment knows, and runs to its end without any error.
#include "CliRunner.h"

#include "commands/CommandHandler.h"
#include "graphics/NamedColours.h"
#include "graphics/TextureCatalogue.h"
#include "language/builder/TolmoParser.h"
#include "text/Encoding.h"
#include "text/ProgramFile.h"
#include "model/TolmoProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = fs::path(TOLMO_SOURCE_DIR) / "data";
const fs::path kExamplesDir = kDataDir / "Przykłady";

std::vector<fs::path> ExampleFiles()
{
    std::vector<fs::path> files;
    if (!fs::is_directory(kExamplesDir))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(kExamplesDir))
    {
        if (entry.is_regular_file() && entry.path().extension() == ".tgo")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A test name gtest accepts: the path below the examples folder with every byte that is not an
// ASCII letter or digit turned into '_', numbered so that names stay unique.
std::string ExampleTestName(const testing::TestParamInfo<fs::path>& info)
{
    const std::string relative = fs::relative(info.param, kExamplesDir).replace_extension().string();
    std::string name = std::to_string(info.index) + "_";
    for (const char ch : relative)
        name += std::isalnum(static_cast<unsigned char>(ch)) && static_cast<unsigned char>(ch) < 128 ? ch : '_';
    return name;
}

std::string UpperAscii(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

bool IsBuiltInCommand(const std::string& upperName)
{
    const auto& names = TTolmoCommandHandler::BuiltInCommandNames();
    return std::find(names.begin(), names.end(), upperName) != names.end();
}

// The built-in command whose word a colour or material name written after it would be.
bool TakesColourWord(const TTolmoCommand* command)
{
    if (command == nullptr || command->Kind != ckCommand || command->Body() != nullptr)
        return false;
    const std::string name = UpperAscii(command->Name);
    return name == "KOL" || name == "KOLOR" || name == "TLO";
}

bool TakesMaterialWord(const TTolmoCommand* command)
{
    if (command == nullptr || command->Kind != ckCommand || command->Body() != nullptr)
        return false;
    const std::string name = UpperAscii(command->Name);
    return name == "MAT" || name == "MATERIAL";
}

const TTolmoCommand* CommandBefore(const TTolmoCommand* command, int distance)
{
    const int index = command->Index - distance;
    if (command->OwnerBlock == nullptr || index < 0)
        return nullptr;
    return command->OwnerBlock->Commands.Items(index);
}

class Example : public testing::TestWithParam<fs::path>
{
};

} // namespace

// The welcome screen lists only examples inside theme folders; one lying directly in the
// examples folder would never be shown.
TEST(Examples, LieInThemeFolders)
{
    const auto files = ExampleFiles();
    ASSERT_FALSE(files.empty()) << kExamplesDir;
    for (const fs::path& file : files)
        EXPECT_NE(file.parent_path(), kExamplesDir) << file;
}

// UTF-8 without a byte-order mark and CR LF everywhere: a line ending in LF alone would shift
// the line numbers of error messages, since lines are counted by CR.
TEST_P(Example, IsUtf8WithCrLfLineEnds)
{
    const std::string bytes = ReadWholeFile(GetParam());
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "byte-order mark";
    EXPECT_TRUE(IsValidUtf8(bytes));
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == '\n')
        {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "LF without CR at byte " << i;
        }
        else if (bytes[i] == '\r')
        {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "CR without LF at byte " << i;
        }
    }
    EXPECT_EQ(DecodeProgramBytes(bytes).Format.Encoding, TTextEncoding::Utf8);
}

// An unknown command word is skipped silently when a program runs, so a misspelt command, a
// procedure called above its definition or a stray colour name would go unnoticed there.
TEST_P(Example, NamesOnlyKnownCommands)
{
    TProgramFileText file;
    std::string error;
    ASSERT_TRUE(ReadProgramFile(GetParam().string(), file, error)) << error;
    TTolmoParser parser;
    TTolmoProgram program;
    parser.Parse(ProgramTextForBuilder(file.Lines), program, StandardPredefinedFunctions());
    ASSERT_EQ(parser.Errors.Count(), 0) << Cp1250ToUtf8(parser.Errors.Items(0)->Text);

    TTextureCatalogue materials;
    materials.LoadCatalogue((kDataDir / "Materiały").string());
    ASSERT_FALSE(materials.Names().empty());

    for (int i = 0; i < program.Objects.Count(); ++i)
    {
        const auto* command = dynamic_cast<const TTolmoCommand*>(program.Objects.Items(i));
        if (command == nullptr || command->Kind != ckCommand || command->Body() != nullptr)
            continue;
        std::string name = UpperAscii(command->Name);
        // The wrappers of the built-in functions call their command with this prefix.
        if (name.rfind("PREDEF.", 0) == 0)
            name.erase(0, 7);
        if (IsBuiltInCommand(name))
            continue;
        // KOLOR takes up to two colour words after it, TŁO one, MAT one material word.
        const TTolmoCommand* before = CommandBefore(command, 1);
        const bool colourTaken =
            TakesColourWord(before) ||
            (before != nullptr && IsColourName(before->Name) && TakesColourWord(CommandBefore(command, 2)) &&
             UpperAscii(CommandBefore(command, 2)->Name) != "TLO");
        if (IsColourName(command->Name) && colourTaken)
            continue;
        if (materials.IsTextureName(command->Name) && TakesMaterialWord(before))
            continue;
        ADD_FAILURE() << "line " << command->Line << ": unknown command " << Cp1250ToUtf8(command->Name);
    }
}

// What a pupil sees after "Uruchom": no error, no soft error, and a picture of the drawing.
TEST_P(Example, RunsWithoutErrors)
{
    ASSERT_TRUE(fs::is_directory(fs::path(TOLMO_BIN_DIR) / "Materiały"))
        << "the materials are missing beside tolmo; build the tolmo_data target";
    const fs::path image = CliScratchDir() / "x.jpg";
    fs::remove(image);
    const auto result =
        RunTolmo("run --no-wait " + ShellQuote(GetParam().string()) + " --image " + ShellQuote(image.string()));
    EXPECT_EQ(result.ExitCode, 0) << result.Out;
    EXPECT_EQ(result.Err, "");
    EXPECT_TRUE(fs::exists(image) && fs::file_size(image) > 0) << "no picture written";
}

INSTANTIATE_TEST_SUITE_P(Przyklady, Example, testing::ValuesIn(ExampleFiles()), ExampleTestName);
