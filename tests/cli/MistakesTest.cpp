// Typical mistakes of pupils, each a program of tests/cli/mistakes. `tolmo run` keeps every
// defined message and adds an explanation of its own in the pupil's words: NAME.err is the whole
// standard error, NAME.out the standard output and NAME.code the exit status (missing files:
// empty, empty, 0).
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kMistakesDir = fs::path(TOLMO_SOURCE_DIR) / "tests/cli/mistakes";

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string ReadOr(const fs::path& path, const std::string& fallback)
{
    return fs::exists(path) ? ReadWholeFile(path) : fallback;
}

// The explanation the general rule gives when no situation is recognised.
bool HasOwnExplanation(const std::string& err)
{
    const bool explained = err.find("  wskazówka: ") != std::string::npos || err.find(": uwaga: ") != std::string::npos;
    return explained && err.find("Tu może stać:") == std::string::npos;
}

} // namespace

TEST(Mistakes, EachGetsItsOwnExplanation)
{
    std::vector<fs::path> programs;
    for (const auto& entry : fs::directory_iterator(kMistakesDir))
    {
        if (entry.path().extension() == ".tgo")
            programs.push_back(entry.path());
    }
    std::sort(programs.begin(), programs.end());
    ASSERT_GE(programs.size(), 40u);
    for (const fs::path& program : programs)
    {
        SCOPED_TRACE(program.filename().string());
        auto sibling = [&](const char* extension) { return fs::path(program).replace_extension(extension); };
        const auto result = RunTolmo("run --no-wait " + ShellQuote(program.string()));
        EXPECT_EQ(result.Err, ReadOr(sibling(".err"), ""));
        EXPECT_EQ(result.Out, ReadOr(sibling(".out"), ""));
        EXPECT_EQ(std::to_string(result.ExitCode), Trimmed(ReadOr(sibling(".code"), "0")));
        EXPECT_TRUE(HasOwnExplanation(result.Err)) << result.Err;
    }
}

// `check` explains a syntax error the same way as `run`, and its warnings follow its verdict.
TEST(Mistakes, CheckExplainsAsRunDoes)
{
    const auto broken = RunTolmo("check " + ShellQuote((kMistakesDir / "list_with_word.tgo").string()));
    EXPECT_EQ(broken.ExitCode, 1);
    EXPECT_EQ(broken.Out, "");
    EXPECT_EQ(broken.Err, "linia 1: Błąd składni, linia 1.\n"
                          "  wskazówka: Słowa w liście zapisuj w apostrofach: ['koniec'].\n");

    const auto warned = RunTolmo("check " + ShellQuote((kMistakesDir / "misspelt_command.tgo").string()));
    EXPECT_EQ(warned.ExitCode, 0);
    EXPECT_EQ(warned.Out, "Program ma poprawną składnię.\n");
    EXPECT_EQ(warned.Err, "linia 2: uwaga: Nie znam polecenia PRAWOO, więc je pomijam. Czy chodziło o: PRAWO?\n");
}
