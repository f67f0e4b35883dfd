#include "cli/CliCommon.h"
#include "cli/CliHost.h"

#include "commands/CommandHandler.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoMemoryManager.h"
#include "language/builder/TolmoParser.h"

#include <cstdio>

// "Uruchom" from the command line: builds the program as `check` does and runs it to its end at
// full speed with the environment's executor and command handler.
int RunRunCommand(const std::vector<std::string>& args)
{
    TCliArguments cli;
    if (!ParseCliArguments(args, {"--decimal-separator"}, {"--no-wait"}, cli) || cli.Positional.size() != 1)
        return kExitUsage;
    if (!ApplyDecimalSeparatorOption(cli))
        return kExitUsage;
    std::string text;
    if (!ReadProgramForBuilder(cli.Positional.front(), text))
        return kExitNoInput;

    TTolmoParser parser;
    TTolmoProgram program;
    parser.Parse(text, program, StandardPredefinedFunctions());
    if (parser.Errors.Count() > 0)
    {
        PrintErrorLine(parser.Errors.Items(0)->Line, parser.Errors.Items(0)->Text);
        return kExitProgramError;
    }

    TCliHost host(!cli.Has("--no-wait"));
    if (const std::string folder = ExecutableFolder(); !folder.empty())
        host.LoadMaterials(folder + "/Materiały");
    TTolmoMemoryManager memory;
    TTolmoCallStack callStack;
    TTolmoExecutor executor(&host);
    host.SetExecutor(&executor);
    TTolmoCommandHandler handler(host);
    handler.Attach(executor);
    bool failed = false;
    executor.OnError = [&failed](int line, const std::string& message) {
        failed = true;
        std::fflush(stdout);
        PrintErrorLine(line, message);
    };

    handler.RunCommandCount = 0;
    executor.Start(program, memory, nullptr, callStack);
    executor.Run();
    // A plain loop instead of the environment's tick: nothing else needs the thread.
    while (executor.State() == esRunning)
        executor.Step();
    executor.ReleaseRun();
    std::fflush(stdout);
    return failed ? kExitRunError : kExitOk;
}
