/*
 * Tests FindNameWarnings, which reports words that the builder accepts but skips or misreads. It
 * covers unknown commands, offered with their nearest names or with the fix for a common mistake,
 * colour words that are no colours, and procedures called above their definition. Each warning has
 * a line and a text that WarningLine formats, and TKnownNames supplies procedures and materials
 * known from outside the program.
 */
#include "hints/NameWarnings.h"

#include "HintsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Warnings are only sought in programs that build, so a build error fails the test. Each warning
// becomes one line ending in a newline, in the order returned, and a program without warnings
// gives an empty string.
std::string WarningsOf(const std::string& program, const TKnownNames& known = {})
{
    const TBuilt built(program);
    EXPECT_TRUE(built.Ok()) << program;
    std::string out;
    for (const TNameWarning& warning : FindNameWarnings(built.Program, known, built.Text))
        out += Cp1250ToUtf8(WarningLine(warning.Line, warning.Text)) + "\n";
    return out;
}

} // namespace

TEST(NameWarnings, SkippedWordsAreToldWithTheNearestNames)
{
    struct TCase
    {
        const char* Program;
        const char* Warnings;
    } cases[] = {
        {"NP 10\nPRAWOO 90", "linia 2: uwaga: Nie znam polecenia PRAWOO, więc je pomijam. Czy chodziło o: PRAWO?\n"},
        {"NP100", "linia 1: uwaga: Nie znam polecenia NP100, więc je pomijam. Między poleceniem a liczbą wstaw spację: NP 100.\n"},
        {"kwadrat 5\nOTO kwadrat :a\nNP :a\nJUŻ",
         "linia 1: uwaga: Procedura kwadrat jest zdefiniowana dopiero w linii 2 — przenieś jej definicję "
         "(OTO kwadrat …) nad to wywołanie.\n"},
        {"OTO kwadrat :a\nNP :a\nJUŻ\nkwadrad 5", "linia 4: uwaga: Nie znam polecenia kwadrad, więc je pomijam. Czy chodziło o: kwadrat?\n"},
        {"KOLOR czerwonyNP", "linia 1: uwaga: 'czerwonyNP' nie jest nazwą koloru — czy chodziło o: czerwony?\n"},
        {"KOLOR biały zółty NP 5", ""},
        {"KOLOR biały zułty NP 5", "linia 1: uwaga: 'zułty' nie jest nazwą koloru — czy chodziło o: żółty, złoty?\n"},
        {"OTO k :bok\nNP bok\nJUŻ\nk 5", "linia 2: uwaga: Nie znam polecenia bok, więc je pomijam. Jeśli to zmienna, napisz z dwukropkiem: :bok.\n"},
        {"WSTECZ 50", "linia 1: uwaga: Nie znam polecenia WSTECZ, więc je pomijam. Żeby Tolmo się cofnął, napisz NP z "
                      "minusem, np. NP -100.\n"},
        {"NAPRZÓD 50\nnaprzód 20", "linia 1: uwaga: Nie znam polecenia NAPRZÓD, więc je pomijam. Czy chodziło o: NP?\n"
                                  "linia 2: uwaga: Nie znam polecenia naprzód, więc je pomijam. Czy chodziło o: NP?\n"},
        {"KOLOR PISAKA czerwony", "linia 1: uwaga: 'PISAKA' nie jest nazwą koloru. Kolor pisaka zmienia samo KOLOR, np. "
                                  "KOLOR czerwony.\n"},
        {"PRZYPISZ x 5", "linia 1: uwaga: Nie znam polecenia x, więc je pomijam. Jeśli to nazwa zmiennej, postaw przed nią cudzysłów: "
                         "PRZYPISZ \"x …\n"},
    };
    // zółty compares as ZOLTY, the same as żółty, so it is accepted as that colour, while zułty
    // gets żółty first and złoty second. Each wrong spelling of NAPRZÓD is reported on its own
    // line.
    for (const TCase& c : cases)
        EXPECT_EQ(WarningsOf(c.Program), c.Warnings) << c.Program;
}

// Variables, numbers, words in lists and quoted words are no commands; known names are known.
TEST(NameWarnings, KnownAndNonCommandWordsAreNeverFlagged)
{
    // Lower-case and Polish spellings, abbreviations such as KOL and LW, a dotted function in
    // braces, and commands in brackets after JEŻELI and PRZECIWNIE all pass without warnings.
    EXPECT_EQ(WarningsOf("PRZYPISZ \"x 5\nPISZ :x ['a' 'b' 1] 'słowo' 12 \"ala\nPISZ {LISTA.DŁUGOŚĆ [1 2]}\n"
                         "idź 10\nKOL niebieski TŁO czarny\nPOWTÓRZ 2 [JEŻELI 1 [PW 1] PRZECIWNIE [LW 1]]"),
              "");
    EXPECT_EQ(WarningsOf("OTO k\nNP 1\nJUŻ\nk"), "");
    TKnownNames known;
    // Learned procedures are listed with their parameters, yet a call by the bare name counts as
    // known. IsMaterial decides whether the word after MAT is known.
    known.LearnedProcedures = {"schody :n", "domek"};
    known.IsMaterial = [](const std::string& name) { return name == "drewno"; };
    EXPECT_EQ(WarningsOf("schody 3\ndomek\nMAT drewno", known), "");
    // A console procedure is known even when the program defines it further down.
    EXPECT_EQ(WarningsOf("domek\nOTO domek\nNP 1\nJUŻ", known), "");
}
