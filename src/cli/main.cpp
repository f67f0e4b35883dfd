#include "cli/CliCommon.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "Użycie:\n"
                 "  tolmo grammar [--save PLIK]   liczności tablicy gramatyki (lub zapis tablicy)\n"
                 "  tolmo tokens PLIK             symbole leksykalne programu\n"
                 "  tolmo check PLIK [--decimal-separator C]   sprawdzenie składni programu\n"
                 "  tolmo run PLIK [--decimal-separator C] [--no-wait]   uruchomienie programu\n");
    return kExitUsage;
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage();
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "grammar")
        return RunGrammarCommand(args);
    if (command == "check")
        return RunCheckCommand(args);
    if (command == "run")
        return RunRunCommand(args);
    if (command == "tokens")
        return RunTokensCommand(args);
    return Usage();
}
