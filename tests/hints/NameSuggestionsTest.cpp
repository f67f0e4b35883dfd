/*
 * Tests the helpers that suggest known names for an unknown word: a distance between names, a
 * comparable form that ignores case and Polish letters, the choice of the nearest candidates, and
 * the text that lists them. Names go in and come out in code page 1250, and Cp and Utf8 convert
 * the test's literals.
 */
#include "hints/NameSuggestions.h"

#include "text/Encoding.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Cp(std::initializer_list<const char*> utf8)
{
    std::vector<std::string> out;
    for (const char* word : utf8)
        out.push_back(Utf8ToCp1250(word));
    return out;
}

// Names are joined with a bare comma, each one converted back to UTF-8.
std::string Utf8(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : ",") + Cp1250ToUtf8(name);
    return out;
}

} // namespace

TEST(NameSuggestions, DistanceCountsEditsAndSwapsOfNeighbours)
{
    struct TCase
    {
        const char* A;
        const char* B;
        int Distance;
    } cases[] = {
        {"NP", "NP", 0},       {"PRAWOO", "PRAWO", 1}, {"WP", "PW", 1},     {"KWADRAD", "KWADRAT", 1},
        {"LWEO", "LEWO", 1},   {"NAPRZUT", "NP", 5},   {"", "NP", 2},       {"CZERWNY", "CZERWONY", 1},
    };
    // A swap of neighbouring letters counts as one edit, as in WP to PW. NAPRZUT to NP keeps N and
    // P and deletes five letters, and the empty word needs two insertions.
    for (const TCase& c : cases)
        EXPECT_EQ(NameDistance(c.A, c.B), c.Distance) << c.A << " " << c.B;
}

TEST(NameSuggestions, NamesCompareWithoutCaseAndPolishLetters)
{
    EXPECT_EQ(ComparableName(Utf8ToCp1250("Idź")), "IDZ");
    EXPECT_EQ(ComparableName(Utf8ToCp1250("żółty")), ComparableName("ZOLTY"));
    // Recognition of built-in commands ignores case and Polish letters and also accepts dotted
    // names.
    EXPECT_TRUE(IsBuiltInCommand(Utf8ToCp1250("idź")));
    EXPECT_TRUE(IsBuiltInCommand("lista.dlugosc"));
    EXPECT_FALSE(IsBuiltInCommand("kwadrat"));
}

TEST(NameSuggestions, OffersAtMostThreeNearestFirstEachSpellingOnce)
{
    // IDZ and IDŹ are one name: offered once, as first written.
    EXPECT_EQ(Utf8(NearestNames("IDZZ", Cp({"IDŹ", "IDZ", "KOLOR"}))), "IDŹ");
    // zułty and żółty compare as ZULTY and ZOLTY, which are one substitution apart.
    EXPECT_EQ(Utf8(NearestNames(Utf8ToCp1250("zułty"), Cp({"czerwony", "żółty", "zielony"}))), "żółty");
    EXPECT_EQ(Utf8(NearestNames("PRAWOO", BuiltInSpellings())), "PRAWO");
    // Nearest first, then names that begin like the word.
    EXPECT_EQ(Utf8(NearestNames("kwadrad", Cp({"kwadraty", "kwadrat"}))), "kwadrat,kwadraty");
    // However many built-ins are close to WS, at most three are returned.
    EXPECT_LE(NearestNames("WS", BuiltInSpellings()).size(), 3u);
    EXPECT_TRUE(NearestNames("zupełnieinnesłowo", BuiltInSpellings()).empty());
    // A short word is offered only names one edit away.
    EXPECT_EQ(Utf8(NearestNames("AB", Cp({"NP", "AX"}))), "AX");
}

TEST(NameSuggestions, SuggestionTextListsTheNames)
{
    EXPECT_EQ(SuggestionText({}), "");
    EXPECT_EQ(Cp1250ToUtf8(SuggestionText({"NP", "PW"})), "Czy chodziło o: NP, PW?");
}
