#include "CliRunner.h"

#include "cli/CliCommon.h"
#include "cli/CompareCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kProgramsDir = std::filesystem::path(TOLMO_SOURCE_DIR) / "tests/cli/programs";
const std::string kDefaultOptions = "--no-wait --decimal-separator ,";

// A file's text without its final line end, or fallback when the file does not exist.
std::string ReadOptional(const std::filesystem::path& path, const std::string& fallback)
{
    if (!std::filesystem::exists(path))
        return fallback;
    std::string text = ReadWholeFile(path);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

// Every NAME.tgo of tests/cli/programs runs with `tolmo run` and the options of NAME.args (by
// default without waiting and with a decimal comma); standard output must equal NAME.out,
// standard error NAME.err and the exit status NAME.code (missing files: empty, empty, 0).
TEST(RunCommand, ProgramsGiveTheirOutputErrorsAndStatus)
{
    std::vector<std::filesystem::path> programs;
    for (const auto& entry : std::filesystem::directory_iterator(kProgramsDir))
    {
        if (entry.path().extension() == ".tgo")
            programs.push_back(entry.path());
    }
    std::sort(programs.begin(), programs.end());
    ASSERT_FALSE(programs.empty());
    for (const std::filesystem::path& program : programs)
    {
        SCOPED_TRACE(program.filename().string());
        auto sibling = [&](const char* extension) { return std::filesystem::path(program).replace_extension(extension); };
        const std::string options = ReadOptional(sibling(".args"), kDefaultOptions);
        const auto result = RunTolmo("run " + options + " " + ShellQuote(program.string()));
        EXPECT_EQ(result.Out, std::filesystem::exists(sibling(".out")) ? ReadWholeFile(sibling(".out")) : "");
        EXPECT_EQ(result.Err, std::filesystem::exists(sibling(".err")) ? ReadWholeFile(sibling(".err")) : "");
        EXPECT_EQ(std::to_string(result.ExitCode), ReadOptional(sibling(".code"), "0"));
    }
}

// With little memory a list that doubles itself still ends as a run-time error at its line: freeing
// what the run held needs no memory, so the process neither aborts nor is killed.
TEST(RunCommand, ListDoublingInLittleMemoryEndsAsARunError)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves address space far beyond any limit; there the item limit alone acts.
    const std::string limit;
    const std::string message = "linia 2: Lista lub tekst stały się zbyt duże (ponad 4 000 000 elementów).\n";
#else
    const std::string limit = "ulimit -v 120000; ";
    // Memory runs out before the item limit is reached.
    const std::string message = "linia 2: Wystąpił błąd wewnętrzny, sprawdź składnię programu\n";
#endif
    const auto result = RunTolmo("run --no-wait " + ScratchProgram("double.tgo",
                                                                   "PRZYPISZ \"l [1]\n"
                                                                   "POWTORZ 40 [PRZYPISZ \"l {LISTA.POLACZ :l :l}]\n"
                                                                   "PISZ 'koniec'\n"),
                                 limit);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, message);
}

// Without --no-wait CZEKAJ really waits; the program still runs to its end.
TEST(RunCommand, WaitsInRealTimeByDefault)
{
    const std::string program = ScratchProgram("wait.tgo", "PISZ 1\nCZEKAJ 300\nPISZ 2\n");
    const auto started = std::chrono::steady_clock::now();
    const auto result = RunTolmo("run " + program);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Out, "1 \n2 \n");
    EXPECT_EQ(result.Err, "");
}

TEST(RunCommand, UsageAndMissingFiles)
{
    const std::string program = ScratchProgram("usage.tgo", "PISZ 1\n");
    EXPECT_EQ(RunTolmo("run").ExitCode, 64);
    EXPECT_EQ(RunTolmo("run " + program + " " + program).ExitCode, 64);
    EXPECT_EQ(RunTolmo("run --wait " + program).ExitCode, 64);
    EXPECT_EQ(RunTolmo("run --decimal-separator x " + program).ExitCode, 64);
    EXPECT_EQ(RunTolmo("run").Out, "");
    const auto ok = RunTolmo("run --no-wait " + program);
    EXPECT_EQ(ok.ExitCode, 0);
    EXPECT_EQ(ok.Out, "1 \n");
}

// Asked for, the usage and the version go to standard output and the program succeeds.
TEST(RunCommand, HelpAndVersion)
{
    for (const char* option : {"--help", "-h"})
    {
        SCOPED_TRACE(option);
        const auto help = RunTolmo(option);
        EXPECT_EQ(help.ExitCode, 0);
        EXPECT_EQ(help.Err, "");
        EXPECT_EQ(help.Out.rfind("Użycie:\n", 0), 0u);
        EXPECT_NE(help.Out.find("tolmo run PLIK"), std::string::npos);
        EXPECT_NE(help.Out.find("tolmo --version"), std::string::npos);
    }
    const auto version = RunTolmo("--version");
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Err, "");
    EXPECT_TRUE(std::regex_match(version.Out, std::regex("tolmo \\(Tolmo 3D LOGO\\) [0-9]+\\.[0-9]+(\\.[0-9]+)*\n")))
        << version.Out;
    // Anything after them is a wrong use.
    EXPECT_EQ(RunTolmo("--version x").ExitCode, 64);
    EXPECT_EQ(RunTolmo("--help run").ExitCode, 64);
}

// A command given too few or too many files, or an option it does not know, shows how it is used
// instead of ending without a word.
TEST(RunCommand, EveryWrongUseShowsTheUsage)
{
    const std::string program = ScratchProgram("uzycie.tgo", "NP 100\n");
    const std::vector<std::string> wrongUses = {
        "",
        "nieznane",
        "check",
        "check " + program + " " + program,
        "run",
        "run --wait " + program,
        "tokens",
        "grammar " + program,
        "compare " + program,
        "compare " + program + " " + program + " " + program,
        "compare " + program + " " + program + " --kolory",
        "grade " + program,
    };
    for (const std::string& arguments : wrongUses)
    {
        SCOPED_TRACE(arguments);
        const TCliResult result = RunTolmo(arguments);
        EXPECT_EQ(result.ExitCode, kExitUsage);
        EXPECT_EQ(result.Out, "");
        EXPECT_NE(result.Err.find("Użycie:\n"), std::string::npos) << result.Err;
        EXPECT_NE(result.Err.find("tolmo compare PROGRAM WZÓR"), std::string::npos);
    }
}

// The help tells what every exit status the program can end with means.
TEST(RunCommand, HelpTellsEveryExitStatus)
{
    const std::string help = RunTolmo("--help").Out;
    const size_t codes = help.find("Kody wyjścia:\n");
    ASSERT_NE(codes, std::string::npos) << help;
    for (const int status : {kExitOk, kExitProgramError, kExitDiffers, kExitRunError, kExitImageError,
                             kExitExpectedError, kExitUsage, kExitNoInput})
    {
        std::string line = "\n  " + std::to_string(status);
        line.append(6 - line.size() + 1, ' ');
        EXPECT_NE(help.find(line, codes), std::string::npos) << status;
    }
}

// A file that cannot be read is explained in Polish, with the path.
TEST(RunCommand, FileErrorsInPolish)
{
    const std::string missing = (CliScratchDir() / "brak.tgo").string();
    const std::string folder = (CliScratchDir() / "folder.tgo").string();
    std::filesystem::create_directories(folder);
    const struct
    {
        std::string Path;
        std::string Reason;
    } cases[] = {
        {missing, "nie ma takiego pliku"},
        {folder, "to jest folder"},
        {(CliScratchDir() / "brak" / "plik.tgo").string(), "nie ma takiego pliku"},
    };
    for (const auto& c : cases)
    {
        for (const char* command : {"run", "check"})
        {
            SCOPED_TRACE(std::string(command) + " " + c.Path);
            const auto result = RunTolmo(std::string(command) + " " + ShellQuote(c.Path));
            EXPECT_EQ(result.ExitCode, 66);
            EXPECT_EQ(result.Err, "Nie można otworzyć pliku " + c.Path + ": " + c.Reason + "\n");
        }
    }
}
