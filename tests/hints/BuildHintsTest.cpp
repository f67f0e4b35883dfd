/*
 * Checks that ExplainBuildError turns a failed build into a hint with explanation text, a line, a
 * flag saying whether the situation was recognised, and start and end positions of the token to
 * mark. Programs are built through TBuilt, so the expected texts are UTF-8 while the builder works
 * on code page 1250 with CR LF. Marked maps the hint's positions through OriginalPosition before
 * cutting the marked token out of that text.
 */
#include "hints/BuildHints.h"
#include "hints/OriginalPositions.h"

#include "HintsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The text the editor marks for a hint, in the text as written.
std::string Marked(const TBuilt& built, const TBuildHint& hint)
{
    // A start below 1 means the hint marks nothing, as for an empty program or for an error found
    // at the end of the text.
    if (hint.StartPos < 1)
        return std::string();
    const int start = OriginalPosition(built.Text, hint.StartPos);
    const int end = OriginalPosition(built.Text, hint.EndPos);
    // Positions are 1-based and the end is inclusive: start 6 and end 11 take 6 bytes from index
    // 5. The bytes cut out are converted back to UTF-8 for the comparison.
    return Cp1250ToUtf8(built.Text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start + 1)));
}

} // namespace

// Each situation: its explanation, and the token marked in the editor with its line.
TEST(BuildHints, SituationsExplainAndMarkTheirToken)
{
    struct TCase
    {
        const char* Program;
        const char* Explanation;
        int Line;
        const char* Mark;
    } cases[] = {
        {"PISZ [koniec]", "Słowa w liście zapisuj w apostrofach: ['koniec'].", 1, "koniec"},
        {"NP 1\nPOWTÓRZ 4 [NP 50 PW 90", "Brakuje nawiasu ] zamykającego polecenia POWTÓRZ otwarte nawiasem [ w linii 2.",
         2, "["},
        {"PRZYPISZ \"l [1 2\nPISZ :l", "Brakuje nawiasu ] zamykającego listę otwartą w linii 1.", 1, "["},
        {"OTO kwadrat\nNP 5\n", "Procedura kwadrat (linia 1) nie ma końca: dopisz JUŻ po jej ostatnim poleceniu.", 1,
         "OTO"},
        {"OTO kwadrat\nPOWTÓRZ 2 [NP 5\nJUŻ", "Brakuje nawiasu ] zamykającego polecenia POWTÓRZ otwarte nawiasem [ w linii 2.",
         2, "["},
        {"OTO k :a\nJUŻ", "Procedura k nie ma żadnych poleceń: wpisz je między OTO k a JUŻ.", 2, "JUŻ"},
        {"NP 5\nJUŻ", "To JUŻ nie kończy żadnej procedury", 2, "JUŻ"},
        {"NP 5]", "Ten nawias ] nie ma pary", 1, "]"},
        {"JEŻELI [PISZ 1]", "Po JEŻELI brakuje warunku", 1, "["},
        {"POWTÓRZ [NP 1]", "Po POWTÓRZ brakuje liczby powtórzeń", 1, "["},
        {"POWTÓRZ 4 NP 5", "Polecenia do powtarzania zapisz w nawiasach [ ]", 1, "NP"},
        {"JEŻELI 1 [NP 1] PRZECIWNIE NP 2", "Polecenia po PRZECIWNIE też zapisz w nawiasach [ ]", 1, "NP"},
        {"x = 5", "Do nadania wartości służy PRZYPISZ, np. PRZYPISZ \"x 5.", 1, "="},
        {"JEŻELI 1 < 2 < 3 [PISZ 1]", "Dwa porównania jedno po drugim nie działają (< <).", 1, "<"},
        {"PISZ 'ala", "Tekst w apostrofach musi się skończyć w tej samej linii", 1, "'"},
        {"PISZ 'żółw' 1 ! 2", "Znak ! nie jest używany sam.", 1, "!"},
        {"PISZ (1 + 2", "Brakuje nawiasu ) zamykającego nawias ( z linii 1.", 1, "("},
        {"", "Program jest pusty", 1, ""},
        {"PISZ 1 +", "Po + brakuje wartości", 1, ""},
        // Found at the end of the text: its last written line, never the line after it.
        {"NP 5\nPISZ 1 +\n\n", "Po + brakuje wartości", 2, ""},
        // Without its word (or with its count glued on) the block reads as a list of words.
        {"POWTUZ 4 [NP 100 PW 90]",
         "Nie znam polecenia POWTUZ. Czy chodziło o POWTÓRZ? Napisz je tak: POWTÓRZ 4 [NP 50 PW 90].", 1, "POWTUZ"},
        {"NP 1\npowtórz4 [NP 100 PW 90]", "Między POWTÓRZ a liczbą powtórzeń wstaw spację: POWTÓRZ 4 [ … ].", 2,
         "powtórz4"},
        {"JEZELII 1 > 0 [PISZ 1]", "Czy chodziło o JEŻELI? Napisz je tak: JEŻELI :x > 5 [PISZ 'duże'].", 1, "JEZELII"},
    };
    // Every program must fail to build and get a specific hint. The explanation only has to occur
    // somewhere in the hint text, while the line and the marked token must match exactly.
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Program);
        const TBuilt built(c.Program);
        ASSERT_FALSE(built.Ok());
        const TBuildHint hint = ExplainBuildError(built.Parser);
        EXPECT_TRUE(hint.Specific);
        EXPECT_NE(Cp1250ToUtf8(hint.Text).find(c.Explanation), std::string::npos) << Cp1250ToUtf8(hint.Text);
        EXPECT_EQ(hint.Line, c.Line);
        EXPECT_EQ(Marked(built, hint), c.Mark);
    }
}

// Polish letters in apostrophes are longer in the prepared text: the mark still lands on the token.
TEST(BuildHints, MarksStayOnTheTokenAfterPolishTextInApostrophes)
{
    // Without the position mapping in Marked, the extra length of the quoted Polish word would
    // shift the mark off koniec.
    const TBuilt built("PISZ 'źdźbło żółte' [koniec]");
    const TBuildHint hint = ExplainBuildError(built.Parser);
    EXPECT_EQ(Marked(built, hint), "koniec");
}

TEST(BuildHints, OtherwiseSaysWhatMayStandThereInPupilWords)
{
    // A number after a parameter in a definition fits no specific situation. The fallback text
    // must still be non-empty and must not contain grammar terms such as Identifier or
    // angle-bracket symbol names.
    const TBuilt built("OTO k :a 5 JUŻ");
    const TBuildHint hint = ExplainBuildError(built.Parser);
    const std::string text = Cp1250ToUtf8(hint.Text);
    EXPECT_EQ(text.find("Identifier"), std::string::npos);
    EXPECT_EQ(text.find("<"), std::string::npos);
    EXPECT_FALSE(text.empty());
}

TEST(BuildHints, UnknownFunctionInBracesIsExplained)
{
    const TBuilt built("PISZ {NIEZNANA 1}");
    ASSERT_FALSE(built.Ok());
    const TBuildHint hint = ExplainBuildError(built.Parser);
    EXPECT_TRUE(hint.Specific);
    // Only the opening words of the explanation are checked.
    EXPECT_NE(Cp1250ToUtf8(hint.Text).find("W nawiasach { }"), std::string::npos);
}

TEST(BuildHints, NothingToSayWithoutAnError)
{
    // A program that builds gets a hint whose text is empty.
    const TBuilt built("NP 10");
    EXPECT_TRUE(ExplainBuildError(built.Parser).Text.empty());
}
