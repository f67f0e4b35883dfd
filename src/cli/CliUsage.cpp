/*
 * Prints the help text of the tolmo program: each command with its options and a short
 * description, then the exit codes. WrongUse pairs that text with the usage exit status.
 */
#include "cli/CliUsage.h"

#include "cli/CliCommon.h"

// The stream is a parameter, so the same text can go to standard output or, as WrongUse sends it,
// to standard error.
void PrintUsage(std::FILE* stream)
{
    // The codes 0, 1, 2, 3, 64 and 66 listed in this text are the values of kExitOk,
    // kExitProgramError, kExitRunError, kExitImageError, kExitUsage and kExitNoInput, so changing
    // a constant means changing this text as well. The literal is written as it stands, without
    // the code page 1250 conversion that WriteCp1250 does for other output.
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
                 "      albo stronę internetową z programem i rysunkiem\n"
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
                 "      wypisuje wersję programu\n"
                 "Kody wyjścia:\n"
                 "  0   wszystko się udało; compare: rysunek zgadza się z wzorem\n"
                 "  1   check, run: błąd w składni programu; run --model: rysunek nie ma nic\n"
                 "      do wydrukowania; compare: rysunek różni się od wzoru;\n"
                 "      tokens: nieznany symbol; grammar: nie udało się zapisać tablicy\n"
                 "  2   błąd podczas wykonania programu; compare: program ucznia albo wzór\n"
                 "      nie daje rysunku (błąd, program się nie kończy, brak pamięci)\n"
                 "  3   run: nie udało się zapisać obrazu, animacji, modelu ani strony; compare, grade: nie można\n"
                 "      otworzyć zadania .tzad albo zapisać raportu\n"
                 "  64  złe użycie: nieznane polecenie lub opcja, zła wartość opcji,\n"
                 "      za mało albo za dużo plików\n"
                 "  66  nie można odczytać pliku programu albo folderu\n");
}

// Prints the whole help to standard error and returns kExitUsage, which is 64, so a caller can
// return its result directly from a command.
int WrongUse()
{
    PrintUsage(stderr);
    return kExitUsage;
}
