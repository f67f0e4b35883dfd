/*
 * Entry point of the tolmo command line. The first argument picks a command, and the remaining
 * arguments go to that command's handler, whose return value becomes the exit status. "--help",
 * "-h" and "--version" are honoured only when they stand alone. No argument, or any other unknown
 * word, prints the usage on standard error and returns kExitUsage.
 */
#include "cli/CliCommon.h"
#include "cli/CompareCommand.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Usage goes to standard error after a wrong use and to standard output when asked for.
void PrintUsage(std::FILE* stream)
{
    // Lists each command that main dispatches on, plus --help and --version; "-h" is accepted but
    // not listed.
    std::fprintf(stream,
                 "Użycie:\n"
                 "  tolmo check PLIK [--decimal-separator C]\n"
                 "      sprawdza składnię programu\n"
                 "  tolmo run PLIK [--decimal-separator C] [--no-wait] [--scene] [--turtle]\n"
                 "            [--image OBRAZ.jpg [--size SZEROKOŚĆxWYSOKOŚĆ]]\n"
                 "            [--animation ANIMACJA.gif [--frames N] [--seconds S] [--turn] [--hold]]\n"
                 "            [--describe]  (opisuje rysunek słowami)\n"
                 "            [--model MODEL.3mf|.stl|.obj|.glb [--size-mm N] [--line-mm N] [--plate-mm N]]\n"
                 "            [--page STRONA.html]\n"
                 "      uruchamia program; może wypisać scenę i stan żółwia, zapisać obraz\n"
                 "      albo animację rysowania (--turn: obrót kamery, --hold: koniec trwa 2 s)\n"
                 "      albo model do druku 3D (najdłuższy bok, grubość linii i płytek w mm)\n"
                 "  tolmo compare PROGRAM WZÓR [--colours|--no-colours] [--anywhere] [--tolerance X]\n"
                 "      porównuje rysunek programu ze wzorem (zadaniem .tzad albo programem .tgo)\n"
                 "  tolmo grade ZADANIE.tzad FOLDER [--report RAPORT.html] [opcje jak w compare]\n"
                 "      sprawdza wszystkie programy .tgo z folderu i może zapisać raport\n"
                 "  tolmo tokens PLIK\n"
                 "      wypisuje symbole leksykalne programu\n"
                 "  tolmo grammar [--save PLIK]\n"
                 "      wypisuje liczności tablicy gramatyki albo zapisuje tablicę\n"
                 "  tolmo --help\n"
                 "      wypisuje ten opis\n"
                 "  tolmo --version\n"
                 "      wypisuje wersję programu\n");
}

int Usage()
{
    PrintUsage(stderr);
    return kExitUsage;
}

} // namespace

int main(int argc, char* argv[])
{
    // args holds everything after the program name; the command is then removed, so each handler
    // sees only its own arguments.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage();
    const std::string command = args.front();
    args.erase(args.begin());
    // With anything after it, such as "tolmo --help run", the help word falls through to Usage on
    // standard error with kExitUsage.
    if ((command == "--help" || command == "-h") && args.empty()) {
        PrintUsage(stdout);
        return kExitOk;
    }
    if (command == "--version" && args.empty()) {
        // TOLMO_VERSION is expanded as a C string for the %s.
        std::printf("tolmo (Tolmo 3D LOGO) %s\n", TOLMO_VERSION);
        return kExitOk;
    }
    // Commands are matched exactly and case-sensitively, and the first match returns.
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
    return Usage();
}
