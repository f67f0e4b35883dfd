// F1 in the editor: the word at the caret and the help page that tells about it.

#include "editing/HelpIndex.h"

#include "text/Encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpIndex, FindsAPageForEverySpellingOfItsWords)
{
    const THelpIndex index = THelpIndex::Parse("IDŹ\tidz\nIDZ\tidz\nNP\tidz\r\nPOWTÓRZ\tpowtorz\n"
                                               "KAMERA.PRAWO\tkamera-prawo\nbez tabulatora\n\tbez-slowa\nPUSTE\t\n");
    const struct
    {
        const char* wordUtf8;
        const char* page;
    } cases[] = {
        {"IDŹ", "idz"},     {"idź", "idz"},     {"Idz", "idz"},       {"np", "idz"},
        {"POWTORZ", "powtorz"}, {"powtórz", "powtorz"}, {"kamera.prawo", "kamera-prawo"},
        {"IDŻ", "idz"},     // folds to IDZ as the language folds it
        {"PRAWO", ""},      {"", ""},           {"bez", ""},          {"PUSTE", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.PageOf(Utf8ToCp1250(c.wordUtf8)), c.page) << c.wordUtf8;
}

TEST(HelpIndex, TheWordAtTheCaretIsTheOneItStandsInOrJustAfter)
{
    const std::string line = Utf8ToCp1250("POWTÓRZ 4 [IDŹ :bok KAMERA.PRAWO 5] PISZ \"np");
    const struct
    {
        size_t caret;
        const char* wordUtf8;
    } cases[] = {
        {0, "POWTÓRZ"}, {3, "POWTÓRZ"}, {7, "POWTÓRZ"}, // just after the word
        {8, "4"},       {10, ""},                        // between "[" and a space
        {11, "IDŹ"},    {13, "IDŹ"},
        {16, ""},       {18, ""},                        // in a variable
        {22, "KAMERA.PRAWO"},
        {44, ""},                                        // a quoted word
        {200, ""},                                       // past the end: the last word is quoted
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp1250ToUtf8(WordAtCaret(line, c.caret)), c.wordUtf8) << c.caret;
    EXPECT_EQ(WordAtCaret("NP 100", 200), "100");
}

} // namespace
