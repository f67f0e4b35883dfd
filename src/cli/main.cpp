#include "cli/CliCommon.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "Użycie:\n"
                 "  tolmo check PLIK [--decimal-separator C]\n"
                 "      sprawdza składnię programu\n"
                 "  tolmo run PLIK [--decimal-separator C] [--no-wait] [--scene] [--turtle]\n"
                 "            [--image OBRAZ.jpg [--size SZEROKOŚĆxWYSOKOŚĆ]]\n"
                 "      uruchamia program; może wypisać scenę i stan żółwia, zapisać obraz\n"
                 "  tolmo tokens PLIK\n"
                 "      wypisuje symbole leksykalne programu\n"
                 "  tolmo grammar [--save PLIK]\n"
                 "      wypisuje liczności tablicy gramatyki albo zapisuje tablicę\n");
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
