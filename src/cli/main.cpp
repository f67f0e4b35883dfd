#include "cli/CliCommon.h"
#include "cli/CompareCommand.h"
#include "cli/CliUsage.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return WrongUse();
    const std::string command = args.front();
    args.erase(args.begin());
    if ((command == "--help" || command == "-h") && args.empty()) {
        PrintUsage(stdout);
        return kExitOk;
    }
    if (command == "--version" && args.empty()) {
        std::printf("tolmo (Tolmo 3D LOGO) %s\n", TOLMO_VERSION);
        return kExitOk;
    }
    if (command == "grammar")
        return RunGrammarCommand(args);
    if (command == "check")
        return RunCheckCommand(args);
    if (command == "run")
        return RunRunCommand(args);
    if (command == "compare")
        return RunCompareCommand(args);
    if (command == "grade")
        return RunGradeCommand(args);
    if (command == "tokens")
        return RunTokensCommand(args);
    return WrongUse();
}
