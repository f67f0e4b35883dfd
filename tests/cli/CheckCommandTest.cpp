/*
 * Runs the built tolmo binary's check command on program texts written to scratch files, then
 * compares its exit status, standard output and standard error with expected values. A table of
 * CheckCase records drives the first test. An empty error string means the program must pass with
 * status 0, the fixed acceptance line and exactly the listed warnings. Otherwise the test expects
 * status 1, no output and the exact error record. Two further tests feed very deep or long
 * generated programs and try the decimal-separator option with good and bad values.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One program paired with what check must write for it; the test picks its branch only by whether
// error is empty.
struct CheckCase
{
    std::string program; // UTF-8 file content
    std::string error;   // expected standard error of a wrong program; empty for a correct one
    // Empty by default, so a correct case that lists only program and error expects nothing at all
    // on standard error.
    std::string warnings = std::string(); // standard error of a correct program
};

// Standard output of every accepted program, compared in both tests that accept.
const std::string kCorrect = "Program ma poprawną składnię.\n";
// Shared by the two brace cases below and appended after their different first lines.
const std::string kBraceHint = "  wskazówka: W nawiasach { } można wywołać tylko procedurę zdefiniowaną wyżej w programie "
                               "(OTO …) albo LISTA.DŁUGOŚĆ, LISTA.ELEMENT i LISTA.POŁĄCZ — i nie wewnątrz listy [ ].\n";

// Concatenates count copies of piece, e.g. Repeat("(", 3) gives "(((", and a count of 0 gives an
// empty string; reserving first spares reallocations for the 50000-copy inputs.
std::string Repeat(const std::string& piece, int count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

} // namespace

TEST(CheckCommand, CorrectProgramsAndErrorRecords)
{
    const CheckCase cases[] = {
        {"NAPRZÓD 100", "", "linia 1: uwaga: Nie znam polecenia NAPRZÓD, więc je pomijam. Czy chodziło o: NP?\n"},
        {"OTO KWADRAT :bok\r\n  POWTÓRZ 4 [NAPRZÓD :bok PRAWO 90]\r\nJUŻ\r\nKWADRAT 50\r\n", "",
         "linia 2: uwaga: Nie znam polecenia NAPRZÓD, więc je pomijam. Czy chodziło o: NP?\n"},
        {"JEŻELI 1 = 1 [PISZ 1] PRZECIWNIE [PISZ 2]", ""},
        {"PISZ [1 2 3] [] [:a] {LISTA.DLUGOSC [1 2]}", ""},
        {"PISZ 'Zażółć' 1,5 $FF 99999999999", ""},
        {"", "linia 1: Błąd składni, linia 1.\n"
             "  wskazówka: Program jest pusty: wpisz jakieś polecenie, np. NP 100.\n"},
        {"; tylko komentarz\n", "linia 1: Błąd składni, linia 1.\n"
                                "  wskazówka: Program jest pusty: wpisz jakieś polecenie, np. NP 100.\n"},
        {"PISZ 1 ? 2", "linia 1: Błąd leksykalny. Nie można rozpoznać polecenia ? linia 1.\n"
                       "  wskazówka: Znak „?” nie należy do języka Tolmo — usuń go. Teksty z innymi znakami "
                       "zapisuj w apostrofach.\n"},
        {"A\nPISZ 'abc", "linia 2: Błąd leksykalny. Nie można rozpoznać polecenia ' linia 2.\n"
                         "  wskazówka: Tekst w apostrofach musi się skończyć w tej samej linii: dopisz ' na jego "
                         "końcu.\n"},
        {"OTO KWADRAT JUŻ", "linia 1: Błąd składni, linia 1.\n"
                            "  wskazówka: Procedura KWADRAT nie ma żadnych poleceń: wpisz je między OTO KWADRAT a "
                            "JUŻ.\n"},
        {"PISZ 1 < 2 < 3", "linia 1: Błąd składni, linia 1.\n"
                           "  wskazówka: Dwa porównania jedno po drugim nie działają (< <). Połącz je słowem I: "
                           "JEŻELI (:x > 1) I (:x < 9) […].\n"},
        {"PISZ {NIEZNANA 1}", "linia 1: Błąd wewnętrzny kompilacji programu. Linia 1.\n" + kBraceHint},
        {"A\nB\nPISZ [{LISTA.DLUGOSC [1]}]\n", "linia 3: Błąd wewnętrzny kompilacji programu. Linia 3.\n" + kBraceHint},
        // A ] missing when the text ends: the last line of the program, not the one after it.
        {"NP 1\nPOWTÓRZ 4 [NP 50\nPW 90\n\n",
         "linia 3: Błąd składni, linia 3.\n"
         "  wskazówka: Brakuje nawiasu ] zamykającego polecenia POWTÓRZ otwarte nawiasem [ w linii 2.\n"},
        // An apostrophe in a comment quotes the text up to the next one: NAPRZ{#211}D no longer parses.
        {"; Ala's turtle\nNAPRZÓD 10\nPISZ 'x'",
         "linia 2: Błąd składni, linia 2.\n"
         "  wskazówka: Wyżej w programie jest apostrof ('), który się nie zamyka — może w komentarzu. Przez niego "
         "polskie litery dalej są czytane jak tekst. Usuń ten apostrof albo go zamknij.\n"},
    };
    // Gives each case its own file, check0.tgo, check1.tgo and so on, so the file on disk matches
    // the case's position in the table.
    int n = 0;
    for (const CheckCase& c : cases) {
        // Attaches the program text to any failure reported in this iteration.
        SCOPED_TRACE(c.program);
        const auto result = RunTolmo("check " + ScratchProgram("check" + std::to_string(n++) + ".tgo", c.program));
        if (c.error.empty()) {
            EXPECT_EQ(result.ExitCode, 0);
            EXPECT_EQ(result.Out, kCorrect);
            EXPECT_EQ(result.Err, c.warnings);
        } else {
            EXPECT_EQ(result.ExitCode, 1);
            EXPECT_EQ(result.Out, "");
            EXPECT_EQ(result.Err, c.error);
        }
    }
}

// Deep and long texts are checked like any other: the checker neither crashes nor gives up.
TEST(CheckCommand, DeepAndLongProgramsAreChecked)
{
    // Parentheses and list brackets nest 50000 deep, POWTORZ blocks nest 20000 deep, and the
    // single line is 50000 copies of a 19-byte piece, 950000 bytes.
    const std::string deep = "PISZ " + Repeat("(", 50000) + "1" + Repeat(")", 50000);
    const std::string lists = "PISZ " + Repeat("[", 50000) + "1" + Repeat("]", 50000);
    const std::string blocks = Repeat("POWTORZ 2 [", 20000) + "NP 1" + Repeat("]", 20000);
    const std::string oneLine = Repeat("NP 1 PRAWO (2+3)*4 ", 50000); // about 1 MB
    // Pointers keep the large strings from being copied into the initializer list; every text is
    // written over the same deep.tgo.
    for (const std::string* text : {&deep, &lists, &blocks, &oneLine}) {
        const auto result = RunTolmo("check " + ScratchProgram("deep.tgo", *text));
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, kCorrect);
        EXPECT_EQ(result.Err, "");
    }
}

// The one program holds both 1,5 and 2.5, and either separator must give status 0, while a
// separator argument that is neither gives 64.
TEST(CheckCommand, DecimalSeparatorOption)
{
    const std::string program = ScratchProgram("sep.tgo", "PISZ 1,5 2.5");
    EXPECT_EQ(RunTolmo("check --decimal-separator , " + program).ExitCode, 0);
    EXPECT_EQ(RunTolmo("check --decimal-separator . " + program).ExitCode, 0);
    EXPECT_EQ(RunTolmo("check --decimal-separator x " + program).ExitCode, 64);
}
