#include "cli/CompareCommand.h"
#include "cli/CliHost.h"
#include "cli/GradeReport.h"
#include "cli/CliUsage.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>
#include <unistd.h>

#include "exercises/CompareTexts.h"
#include "text/Encoding.h"

namespace {

constexpr int kProgressWidth = 30;

// The class's programs: every .tgo (in any case) directly in the folder, by name.
bool ListPrograms(const std::string& folder, std::vector<TGradedProgram>& programs)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return false;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::error_code fileError;
        if (extension != ".tgo" || !entry.is_regular_file(fileError))
            continue;
        TGradedProgram program;
        program.Path = entry.path().string();
        program.Name = entry.path().filename().string();
        programs.push_back(std::move(program));
    }
    std::sort(programs.begin(), programs.end(),
              [](const TGradedProgram& a, const TGradedProgram& b) { return a.Name < b.Name; });
    return !error;
}

// A bar on the terminal, redrawn in place; nothing when the errors go to a file or a pipe.
class TProgressBar
{
public:
    explicit TProgressBar(size_t total) : Total(total), Shown(::isatty(STDERR_FILENO) == 1) {}

    void Done(size_t done)
    {
        if (!Shown || Total == 0)
            return;
        const auto filled = static_cast<int>(done * kProgressWidth / Total);
        std::fprintf(stderr, "\rSprawdzanie [%s%s] %zu/%zu", std::string(filled, '#').c_str(),
                     std::string(kProgressWidth - filled, '.').c_str(), done, Total);
        std::fflush(stderr);
    }
    void Finish()
    {
        if (Shown && Total > 0)
            std::fprintf(stderr, "\r%s\r", std::string(kProgressWidth + 40, ' ').c_str());
    }

private:
    size_t Total;
    bool Shown;
};

// The pupil's program failed as a whole, for a reason no line of it is to blame for.
void MarkUnchecked(TGradedProgram& program, const char* reasonCp1250)
{
    // The drawing that could not be checked is let go first: it is likely what filled the memory.
    program.Run.Drawing = TDrawing();
    program.Comparison = TDrawingComparison();
    program.Run.Outcome = TRunOutcome::Failed;
    program.Run.ErrorLine = 0;
    program.Run.ErrorText = reasonCp1250;
}

// Runs and compares one program; whatever goes wrong becomes its verdict and never escapes to
// end the whole grading.
void GradeOne(TGradedProgram& program, const TDrawing& expected, const TCompareOptions& options,
              TCompareThreads threads)
{
    try
    {
        program.Run = RunProgramForDrawing(program.Path);
        if (program.Run.Outcome != TRunOutcome::Unreadable && program.Run.Outcome != TRunOutcome::NotBuilt)
            program.Comparison = ComparePupilDrawing(program.Path, expected, program.Run.Drawing, options, threads);
    }
    catch (const std::bad_alloc&)
    {
        MarkUnchecked(program, kNoMemoryToCompare);
    }
    catch (...)
    {
        MarkUnchecked(program, kCompareFailed);
    }
}

// Runs and compares every program on all the machine's cores; one program's failure is its
// own verdict and never stops the others.
void GradeAll(std::vector<TGradedProgram>& programs, const TDrawing& expected, const TCompareOptions& options)
{
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex progressLock;
    TProgressBar progress(programs.size());
    progress.Done(0);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workerCount = std::min<size_t>(cores, programs.size());
    // Pupils compared side by side already take every core.
    const TCompareThreads threads = workerCount > 1 ? TCompareThreads::One : TCompareThreads::Two;
    auto work = [&] {
        for (size_t i = next++; i < programs.size(); i = next++)
        {
            GradeOne(programs[i], expected, options, threads);
            const std::lock_guard lock(progressLock);
            progress.Done(++done);
        }
    };
    std::vector<std::thread> workers;
    for (size_t c = 1; c < workerCount; ++c)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    progress.Finish();
}

std::string Padded(std::string text, size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// The table, in code page 1250: file, verdict, missing, extra and recoloured strokes, the error.
std::string GradeTable(const std::vector<TGradedProgram>& programs)
{
    constexpr int kCounted = 5;
    struct TRow
    {
        std::string Cells[kCounted + 1];
    };
    std::vector<TRow> rows;
    rows.push_back({{"Plik", "Wynik", "Brakuje", "Zb\xea" "dne", "Inny kolor", "B\xb3\xb9" "d"}});
    int matching = 0;
    for (const TGradedProgram& program : programs)
    {
        TRow row;
        row.Cells[0] = Utf8ToCp1250(program.Name);
        row.Cells[1] = GradeVerdict(program);
        const bool compared = program.Run.Outcome == TRunOutcome::Finished;
        row.Cells[2] = compared ? std::to_string(program.Comparison.MissingStrokes()) : "-";
        row.Cells[3] = compared ? std::to_string(program.Comparison.ExtraStrokes()) : "-";
        row.Cells[4] = compared ? std::to_string(program.Comparison.WrongColourStrokes()) : "-";
        row.Cells[kCounted] = RunOutcomeText(program.Run);
        if (compared && program.Comparison.Matches())
            ++matching;
        rows.push_back(row);
    }
    size_t widths[kCounted] = {};
    for (const TRow& row : rows)
        for (int c = 0; c < kCounted; ++c)
            widths[c] = std::max(widths[c], row.Cells[c].size());
    std::string table;
    for (const TRow& row : rows)
    {
        std::string line;
        for (int c = 0; c < kCounted; ++c)
            line += Padded(row.Cells[c], widths[c]) + "  ";
        line += row.Cells[kCounted];
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        table += line + "\n";
    }
    table += "Zgodnych z wzorem: " + std::to_string(matching) + " z " + std::to_string(programs.size()) + ".\n";
    return table;
}

} // namespace

std::string GradeVerdict(const TGradedProgram& graded)
{
    switch (graded.Run.Outcome)
    {
    case TRunOutcome::Finished:
        return graded.Comparison.Matches() ? "zgadza si\xea" : "r\xf3\xbfni si\xea";
    case TRunOutcome::Unreadable:
        return "nie mo\xbfna odczyta\xe6";
    case TRunOutcome::NotBuilt:
        return "b\xb3\xb9" "d sk\xb3" "adni";
    case TRunOutcome::Failed:
        return "b\xb3\xb9" "d w programie";
    case TRunOutcome::TooLong:
        return "nie ko\xf1" "czy si\xea";
    }
    return {};
}

// Grades a class: every program in the folder against the exercise, a table on standard output
// and, when asked for, an HTML report.
int RunGradeCommand(const std::vector<std::string>& args)
{
    TCliArguments cli;
    std::vector<std::string> valueOptions = CompareValueOptions();
    valueOptions.push_back("--report");
    if (!ParseCliArguments(args, valueOptions, CompareFlagOptions(), cli) || cli.Positional.size() != 2)
        return WrongUse();
    const std::string& exercisePath = cli.Positional[0];
    const std::string& folder = cli.Positional[1];

    std::string error;
    std::optional<TExercise> exercise = ReadExerciseFile(exercisePath, error);
    if (!exercise)
    {
        PrintMessage(error);
        return kExitExpectedError;
    }
    TCompareOptions options = exercise->Options;
    if (!ApplyCompareOptions(cli, options))
        return kExitUsage;

    std::vector<TGradedProgram> programs;
    if (!ListPrograms(folder, programs))
    {
        std::fprintf(stderr, "Nie mo\xc5\xbcna odczyta\xc4\x87 folderu %s.\n", folder.c_str());
        return kExitNoInput;
    }
    GradeAll(programs, exercise->Expected, options);
    WriteCp1250(stdout, GradeTable(programs));
    std::fflush(stdout);

    if (const std::string* report = cli.Value("--report"))
    {
        bool written = false;
        try
        {
            written = WriteGradeReport(*report, *exercise, options, programs);
        }
        catch (const std::bad_alloc&)
        {
            // The pictures of a class may not fit in memory; the table above is already out.
        }
        if (!written)
        {
            std::fprintf(stderr, "Nie uda\xc5\x82o si\xc4\x99 zapisa\xc4\x87 raportu %s.\n", report->c_str());
            return kExitExpectedError;
        }
    }
    return kExitOk;
}
