/*
 * Checks the editor's word tables and small text helpers: the highlighter keywords and how a word
 * matches them, the folded function names, which bytes count as word characters, the command
 * estimate, shortening for the list, narrowing completion entries and finding where the word
 * before a position starts. Text is CP1250, with literals converted from UTF-8.
 */
#include "editing/CompletionEntries.h"
#include "editing/EditorWords.h"
#include "text/Encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

std::string Cp(const char* utf8)
{
    return Utf8ToCp1250(utf8);
}

bool Holds(const std::vector<std::string>& list, const std::string& word)
{
    return std::find(list.begin(), list.end(), word) != list.end();
}

TEST(HighlighterKeywords, EverySpellingOnceInKeywordOrder)
{
    const std::vector<std::string>& words = HighlighterKeywords();
    const std::set<std::string> unique(words.begin(), words.end());
    // A set as large as the list shows that no spelling repeats.
    EXPECT_EQ(unique.size(), words.size());

    // The first keyword comes first, with and without its Polish letter.
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], Cp("IDŹ"));
    EXPECT_EQ(words[1], "IDZ");

    for (const char* w : {"POKAŻ.STRUKTURĘ", "POKAZ.STRUKTURĘ", "POKAŻ.STRUKTURE", "POKAZ.STRUKTURE",
                          "LISTA.POŁĄCZ", "LISTA.POLACZ", "LISTA.POŁACZ", "TŁO", "TLO", "EKRAN.2D"})
        EXPECT_TRUE(Holds(words, Cp(w))) << w;

    // POWTORZ is listed before POWTÓRZ, and POWTÓRZ's folded form is not added again.
    EXPECT_EQ(std::count(words.begin(), words.end(), "POWTORZ"), 1);
    const auto plain = std::find(words.begin(), words.end(), "POWTORZ");
    const auto polish = std::find(words.begin(), words.end(), Cp("POWTÓRZ"));
    // Iterators into one vector compare by position, so this checks list order.
    EXPECT_LT(plain, polish);
}

TEST(HighlighterKeywords, MatchedInAnyCaseAndSpellingOnlyWhole)
{
    const struct
    {
        const char* Word;
        bool Keyword;
    } cases[] = {
        {"np", true},
        {"Powtórz", true},
        {"powtorz", true},
        {"ekran.dalej", true},
        {"podnieś", true},
        {"Żółw", false},
        {"NPX", false},
        {"EKRAN", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsHighlighterKeyword(Cp(c.Word)), c.Keyword) << c.Word;
}

TEST(FunctionNames, TheThreeListFunctionsFolded)
{
    const std::vector<std::string> expected = {"LISTA.DLUGOSC", "LISTA.ELEMENT", "LISTA.POLACZ"};
    EXPECT_EQ(FunctionNames(), expected);
}

TEST(WordCharacters, PolishLettersDigitsFullStopAndUnderscore)
{
    for (const char* ch : {"a", "Z", "0", "9", ".", "_", "ą", "Ź", "ż", "Ó"})
        EXPECT_TRUE(IsWordCharacter(Cp(ch)[0])) << ch;
    for (const char* ch : {" ", ":", "\"", "'", ";", "[", "-", "é", "\t"})
        EXPECT_FALSE(IsWordCharacter(Cp(ch)[0])) << ch;
    EXPECT_FALSE(IsWordCharacter('\0'));
}

TEST(CommandEstimate, CountsSpacesOfTheTrimmedText)
{
    const struct
    {
        const char* Text;
        int Estimate;
    } cases[] = {
        {"", 0},
        {"a b c d", 0},                              // 3 spaces
        {"1 2 3 4 5 6 7 8 9 10", 2},                 // 9 spaces
        {"   \t\r\n 1 2 3 4 5 6 7 8 9 10 \r\n  ", 2}, // the white edges do not count
        {"a\tb\tc\td\te\tf", 0},                     // only the space itself is counted
        {"a b c d e", 1},                            // 4 spaces: (4 + 1) / 5
    };
    // The estimate is (spaces + 1) / 5 after trimming: 3 spaces give 4 / 5 = 0, 9 give 10 / 5 = 2,
    // and an empty text gives 1 / 5 = 0.
    for (const auto& c : cases)
        EXPECT_EQ(CommandEstimate(c.Text), c.Estimate) << '"' << c.Text << '"';
}

TEST(ShortenForList, KeepsTwentyCutsLongerToSeventeenAndEllipsis)
{
    EXPECT_EQ(ShortenForList(""), "");
    EXPECT_EQ(ShortenForList("12345678901234567890"), "12345678901234567890");
    EXPECT_EQ(ShortenForList("123456789012345678901"), "12345678901234567...");
    // Counted in characters of the single-byte text, Polish letters included.
    const std::string polish = Cp("ŻÓŁTOZIELONOPOMARAŃCZOWY");
    // The 24 letters take 24 bytes in CP1250, so the cut keeps the first 17: ŻÓŁTOZIELONOPOMAR.
    EXPECT_EQ(ShortenForList(polish), Cp("ŻÓŁTOZIELONOPOMAR..."));
}

TEST(CompletionEntries, NarrowToNamesStartingWithTheTypedWord)
{
    std::vector<TCompletionEntry> entries;
    for (const char* n : {"czarny", "czerwony", "żółty", "CEGLA", "zielony", "stare złoto"})
        entries.push_back(MakeCompletionEntry(Cp(n), "kolor"));

    const struct
    {
        const char* Typed;
        std::vector<int> Kept;
    } cases[] = {
        {"", {0, 1, 2, 3, 4, 5}},
        {"cz", {0, 1}},
        {"CZE", {1}},
        {"ce", {3}},
        {"żó", {2}},
        {"zo", {2}},   // typed without Polish letters
        {"z", {2, 4}}, // ż folds to z
        {"stare", {5}},
        {"x", {}},
        {"czerwonyy", {}},
    };
    // Kept holds indices into entries in their own order; matching folds case and Polish letters,
    // and does not drop multi-word names such as stare złoto.
    for (const auto& c : cases)
        EXPECT_EQ(NarrowCompletion(entries, Cp(c.Typed)), c.Kept) << c.Typed;
}

TEST(CompletionEntries, TheWordBeforeThePosition)
{
    const std::string text = Cp("NP 10 kol żół");
    // In NP 10 kol żół the last word starts at 10, and size 13 steps back over ż, ó, ł.
    EXPECT_EQ(CompletionWordStart(text, text.size()), 10u);
    EXPECT_EQ(CompletionWordStart(text, 9), 6u);  // "kol"
    EXPECT_EQ(CompletionWordStart(text, 10), 10u); // right after a space: empty word
    EXPECT_EQ(CompletionWordStart(text, 0), 0u);
    // A position past the end is treated as the end; at 8 in :zmienna the colon is no word
    // character, so the word starts at 1.
    EXPECT_EQ(CompletionWordStart(text, 999), 10u);
    EXPECT_EQ(CompletionWordStart(":zmienna", 8), 1u);
}

} // namespace
