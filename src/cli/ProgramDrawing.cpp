/*
 * Runs a Tolmo program headless to its end and collects what it drew, for comparison and grading.
 * The text is parsed first; a parse error ends the run at once. Otherwise a quiet host, with the
 * materials beside the executable, drives an executor and command handler step by step. A step cap
 * stops endless loops. The outcome, the first error and the drawing go into a TProgramDrawing,
 * which RunOutcomeText turns into a line for reports.
 */
#include "cli/ProgramDrawing.h"

#include "cli/CliCommon.h"
#include "cli/CliHost.h"
#include "commands/CommandHandler.h"
#include "exercises/SceneMaterials.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoMemoryManager.h"
#include "language/builder/TolmoParser.h"
#include "text/Encoding.h"
#include "text/ProgramFile.h"

namespace {

// Steps beyond any classroom program: a loop that runs no command never reaches the command
// limit, and must not hold a whole class's grading.
constexpr int64_t kMaxSteps = 200'000'000;

// The run's window for a comparison: the program's text output and soft errors go nowhere.
class TQuietHost : public TCliHost
{
public:
    TQuietHost() : TCliHost(false) {}
    // Text output and error lines are dropped here; run-time errors still reach the result through
    // the executor's OnError.
    void AppendText(const std::string&) override {}
    void EndLine() override {}
    void ShowErrorLine(int, const std::string&) override {}
};

} // namespace

TProgramDrawing RunProgramTextForDrawing(const std::string& builderText)
{
    TProgramDrawing result;
    TTolmoParser parser;
    TTolmoProgram program;
    parser.Parse(builderText, program, StandardPredefinedFunctions());
    // Only the first parse error is kept, with its line, and nothing runs.
    if (parser.Errors.Count() > 0)
    {
        result.Outcome = TRunOutcome::NotBuilt;
        result.ErrorLine = parser.Errors.Items(0)->Line;
        result.ErrorText = parser.Errors.Items(0)->Text;
        return result;
    }

    TQuietHost host;
    // With no executable folder found, no materials are loaded and the run goes on without them.
    if (const std::string folder = ExecutableFolder(); !folder.empty())
        host.LoadMaterials(folder + "/Materiały");
    TTolmoMemoryManager memory;
    TTolmoCallStack callStack;
    TTolmoExecutor executor(&host);
    host.SetExecutor(&executor);
    TTolmoCommandHandler handler(host);
    handler.Attach(executor);
    // Only the first run-time error is recorded: once Outcome has left Finished, later errors are
    // ignored.
    executor.OnError = [&result](int line, const std::string& message) {
        if (result.Outcome != TRunOutcome::Finished)
            return;
        result.Outcome = TRunOutcome::Failed;
        result.ErrorLine = line;
        result.ErrorText = message;
    };
    handler.RunCommandCount = 0;
    executor.Start(program, memory, nullptr, callStack);
    executor.Run();
    int64_t steps = 0;
    // Once Run has returned, at most kMaxSteps more steps run. A program still running after them
    // is reported as TooLong.
    while (executor.State() == esRunning && ++steps <= kMaxSteps)
        executor.Step();
    // TooLong replaces any earlier Failed outcome when the handler's command count went past its
    // limit.
    if (executor.State() == esRunning || handler.RunCommandCount > TTolmoCommandHandler::MaxRunCommands)
        result.Outcome = TRunOutcome::TooLong;
    executor.ReleaseRun();

    // The drawing is taken after errors and TooLong too, so it holds whatever was drawn up to the
    // stop.
    result.Drawing = DrawingFromScene(host.PathCache(), MaterialNamesOf(host.TextureList()));
    return result;
}

TProgramDrawing RunProgramForDrawing(const std::string& path)
{
    TProgramFileText file;
    std::string error;
    if (!ReadProgramFile(path, file, error))
    {
        TProgramDrawing result;
        result.Outcome = TRunOutcome::Unreadable;
        result.ErrorText = error;
        return result;
    }
    return RunProgramTextForDrawing(ProgramTextForBuilder(file.Lines));
}

std::string RunOutcomeText(const TProgramDrawing& run)
{
    switch (run.Outcome)
    {
    case TRunOutcome::Finished:
        return {};
    case TRunOutcome::Unreadable:
        // Unreadable reasons are in UTF-8, so they are converted to code page 1250 like the other
        // texts.
        return Utf8ToCp1250(run.ErrorText);
    case TRunOutcome::Failed:
        // No line is to blame when the drawing could not be checked at all.
        if (run.ErrorLine == 0)
            return run.ErrorText;
        [[fallthrough]];
    case TRunOutcome::NotBuilt:
        return "linia " + std::to_string(run.ErrorLine) + ": " + run.ErrorText;
    case TRunOutcome::TooLong:
        return "program nie ko\xf1" "czy si\xea (za du\xbfo polece\xf1)";
    }
    return {};
}
