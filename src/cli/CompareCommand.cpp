/*
 * Compares the drawing of a pupil's program with an expected drawing, taken either from an
 * exercise file or from running a teacher's program. It prints a summary and at most fifty
 * difference lines in code page 1250. Command-line options are checked once before anything runs,
 * then laid over the options the expected source carries. Any exception from the work is caught at
 * the command's entry and becomes a message and the run-error status. An environment variable lets
 * tests force such an exception for one named program.
 */
#include "cli/CompareCommand.h"
#include "cli/CliUsage.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>

#include "cli/CliHost.h"
#include "cli/ProgramDrawing.h"
#include "exercises/CompareTexts.h"
#include "text/Encoding.h"

namespace {

// More lines than this are summed up in one: a wholly different drawing is told in its summary.
constexpr size_t kMaxDifferenceLines = 50;

// The expected drawing and the options it comes with.
struct TExpected
{
    // Taken by move from the exercise or from the teacher's run.
    TDrawing Drawing;
    TCompareOptions Options;
};

// Reads an exercise, or runs the teacher's program; on failure prints why and gives the exit
// status.
std::optional<TExpected> LoadExpected(const std::string& path, int& exitStatus)
{
    // An exercise is chosen by file name alone, and its failure gives kExitExpectedError. A
    // teacher's program that cannot be read gives kExitNoInput, and one that does not finish gives
    // kExitRunError with its path printed first.
    if (IsExerciseFileName(path))
    {
        std::string error;
        std::optional<TExercise> exercise = ReadExerciseFile(path, error);
        if (!exercise)
        {
            PrintMessage(error);
            exitStatus = kExitExpectedError;
            return std::nullopt;
        }
        return TExpected{std::move(exercise->Expected), exercise->Options};
    }
    TProgramDrawing run = RunProgramForDrawing(path);
    if (run.Outcome == TRunOutcome::Unreadable)
    {
        std::fprintf(stderr, "%s\n", run.ErrorText.c_str());
        exitStatus = kExitNoInput;
        return std::nullopt;
    }
    if (run.Outcome != TRunOutcome::Finished)
    {
        std::fprintf(stderr, "%s: ", path.c_str());
        PrintMessage(RunOutcomeText(run));
        exitStatus = kExitRunError;
        return std::nullopt;
    }
    // A teacher's program brings only default comparison options.
    return TExpected{std::move(run.Drawing), TCompareOptions{}};
}

// The failure a test asked for on the pupil's program at path, if any.
void FailIfAskedForTest(const std::string& path)
{
    // The variable is read once, on the first call, and kept for the rest of the process.
    static const std::string asked = [] {
        const char* value = std::getenv("TOLMO_COMPARE_FAILS_FOR_TEST");
        return std::string(value ? value : "");
    }();
    if (asked.empty())
        return;
    const std::string name = std::filesystem::path(path).filename().string();
    // Only the bare file name is matched, so a file of that name in any folder triggers the
    // failure.
    if (asked == "memory:" + name)
        throw std::bad_alloc();
    if (asked == "other:" + name)
        throw std::runtime_error("comparison failed for a test");
}

// Declared ahead so RunCompareCommand can wrap it in its handlers while its body comes later.
int CompareOrFail(const std::vector<std::string>& args);

} // namespace

const char kNoMemoryToCompare[] = "Za ma\xb3o pami\xea" "ci, by sprawdzi\xe6 ten rysunek.";
const char kCompareFailed[] =
    "Wyst\xb9pi\xb3 b\xb3\xb9" "d wewn\xeatrzny, nie uda\xb3o si\xea sprawdzi\xe6 tego rysunku.";

TDrawingComparison ComparePupilDrawing(const std::string& path, const TDrawing& expected, const TDrawing& actual,
                                       const TCompareOptions& options, TCompareThreads threads)
{
    FailIfAskedForTest(path);
    return CompareDrawings(expected, actual, options, threads);
}

const std::vector<std::string>& CompareValueOptions()
{
    static const std::vector<std::string> names = {"--tolerance"};
    return names;
}

const std::vector<std::string>& CompareFlagOptions()
{
    static const std::vector<std::string> names = {"--colours", "--no-colours", "--anywhere"};
    return names;
}

bool ApplyCompareOptions(const TCliArguments& cli, TCompareOptions& options)
{
    // The flags are applied in this order, so giving both --colours and --no-colours leaves
    // colours off.
    if (cli.Has("--colours"))
        options.ColoursMatter = true;
    if (cli.Has("--no-colours"))
        options.ColoursMatter = false;
    if (cli.Has("--anywhere"))
        options.PositionMatters = false;
    if (const std::string* text = cli.Value("--tolerance"))
    {
        char* end = nullptr;
        const double value = std::strtod(text->c_str(), &end);
        // Rejects an empty value, trailing text ("0.05x" stops strtod at the x), zero or negative
        // numbers, NaN (which fails value > 0.0), infinity and anything above 1000.
        if (text->empty() || *end != '\0' || !(value > 0.0) || !std::isfinite(value) || value > 1000.0)
        {
            std::fprintf(stderr, "Tolerancja musi by\xc4\x87 liczb\xc4\x85 wi\xc4\x99ksz\xc4\x85 od zera, np. 0.05.\n");
            return false;
        }
        options.Tolerance = static_cast<float>(value);
    }
    return true;
}

bool IsExerciseFileName(const std::string& path)
{
    // Shorter names cannot hold the extension. Otherwise the last five characters are lowercased
    // before comparison, so "PRACA.TZAD" is compared as ".tzad".
    if (path.size() < 5)
        return false;
    std::string extension = path.substr(path.size() - 5);
    for (char& ch : extension)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return extension == kExerciseExtension;
}

// Runs the pupil's program, gets the expected drawing (an exercise, or the teacher's program run
// likewise) and tells whether the drawings agree and where they do not.
int RunCompareCommand(const std::vector<std::string>& args)
{
    // A huge drawing on a small computer is told as a failed run, never as a crash.
    try
    {
        return CompareOrFail(args);
    }
    catch (const std::bad_alloc&)
    {
        PrintMessage(kNoMemoryToCompare);
    }
    catch (...)
    {
        PrintMessage(kCompareFailed);
    }
    // Both handlers fall through to the run-error status.
    return kExitRunError;
}

namespace {

int CompareOrFail(const std::vector<std::string>& args)
{
    TCliArguments cli;
    // The pupil's program is the first positional argument and the expected source is the second.
    if (!ParseCliArguments(args, CompareValueOptions(), CompareFlagOptions(), cli) || cli.Positional.size() != 2)
        return WrongUse();
    TCompareOptions overrides;
    // A bad tolerance is rejected here, into throwaway options, before the expected drawing is
    // loaded, which may mean running the teacher's program.
    if (!ApplyCompareOptions(cli, overrides))
        return kExitUsage;

    int status = kExitOk;
    std::optional<TExpected> expected = LoadExpected(cli.Positional[1], status);
    if (!expected)
        return status;
    // Applied again, now onto the expected options, so the command line overrides what the
    // exercise sets.
    if (!ApplyCompareOptions(cli, expected->Options))
        return kExitUsage;

    const TProgramDrawing pupil = RunProgramForDrawing(cli.Positional[0]);
    if (pupil.Outcome == TRunOutcome::Unreadable)
    {
        std::fprintf(stderr, "%s\n", pupil.ErrorText.c_str());
        return kExitNoInput;
    }
    if (pupil.Outcome != TRunOutcome::Finished)
    {
        PrintMessage(RunOutcomeText(pupil));
        return kExitRunError;
    }

    const TDrawingComparison comparison =
        ComparePupilDrawing(cli.Positional[0], expected->Drawing, pupil.Drawing, expected->Options);
    std::string out = ComparisonSummary(comparison) + "\n";
    // With 53 differences, 50 lines are listed and one more line counts the other 3.
    for (size_t i = 0; i < comparison.Differences.size() && i < kMaxDifferenceLines; ++i)
        out += DifferenceText(comparison.Differences[i], expected->Options.ColoursMatter) + "\n";
    if (comparison.Differences.size() > kMaxDifferenceLines)
        out += "i " + std::to_string(comparison.Differences.size() - kMaxDifferenceLines) + " innych r\xf3\xbfnic\n";
    WriteCp1250(stdout, out);
    // Only kExitOk or kExitDiffers means both programs ran to their end.
    return comparison.Matches() ? kExitOk : kExitDiffers;
}

} // namespace
