/*
 * Tests the handling of Polish letters in code page 1250 text: folding each letter to a plain
 * Latin letter, the {#n} codes that stand for letters inside apostrophe literals and their
 * decoding, the spelling variants added to word lists, case mapping and comparison, and hex
 * parsing. Texts are typed in UTF-8 and turned into code-page bytes by Cp, so every expectation is
 * on those bytes. PrepareSourceText is expected to fold letters outside literals and encode them
 * inside, and DecodePolishLetters to undo only that encoding.
 */
#include "text/Encoding.h"
#include "text/PolishText.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

// Test texts are written in UTF-8 and turned into the code page 1250 the functions work on.
std::string Cp(const char* utf8)
{
    // A character with no byte in the code page would come out as the unrepresentable mark, so the
    // test texts keep to characters the page has.
    return Utf8ToCp1250(utf8);
}

// Each code holds the letter's Unicode code point in decimal, for example U+0104 is 260; both Ź
// and Ż fold to 'Z', so folding loses information that the codes keep.
struct TLetterCase
{
    const char* Letter;
    char Folded;
    const char* Code;
    unsigned char Byte;
};

const TLetterCase LetterCases[] = {
    {"Ą", 'A', "{#260}", 165}, {"ą", 'a', "{#261}", 185}, {"Ć", 'C', "{#262}", 198},
    {"ć", 'c', "{#263}", 230}, {"Ę", 'E', "{#280}", 202}, {"ę", 'e', "{#281}", 234},
    {"Ł", 'L', "{#321}", 163}, {"ł", 'l', "{#322}", 179}, {"Ń", 'N', "{#323}", 209},
    {"ń", 'n', "{#324}", 241}, {"Ó", 'O', "{#211}", 211}, {"ó", 'o', "{#243}", 243},
    {"Ś", 'S', "{#346}", 140}, {"ś", 's', "{#347}", 156}, {"Ź", 'Z', "{#377}", 143},
    {"ź", 'z', "{#378}", 159}, {"Ż", 'Z', "{#379}", 175}, {"ż", 'z', "{#380}", 191},
};

TEST(PolishLetters, EachLetterFoldsEncodesAndDecodes)
{
    for (const TLetterCase& c : LetterCases)
    {
        SCOPED_TRACE(c.Code);
        const std::string letter = Cp(c.Letter);
        ASSERT_EQ(letter.size(), 1u);
        EXPECT_EQ(static_cast<unsigned char>(letter[0]), c.Byte);

        char ch = letter[0];
        // FoldPolishLetter changes the char in place and returns true when it was a Polish letter.
        EXPECT_TRUE(FoldPolishLetter(ch));
        EXPECT_EQ(ch, c.Folded);
        EXPECT_EQ(PolishLetterCode(letter[0]), c.Code);
        EXPECT_EQ(DecodePolishLetters(c.Code), letter);
    }
}

TEST(PolishLetters, EveryOtherByteIsLeftAlone)
{
    int letters = 0;
    for (int b = 0; b < 256; ++b)
    {
        const char original = static_cast<char>(b);
        char ch = original;
        const bool folded = FoldPolishLetter(ch);
        letters += folded;
        if (!folded)
        {
            EXPECT_EQ(ch, original) << b;
            EXPECT_EQ(PolishLetterCode(original), "") << b;
        }
    }
    // Over all 256 bytes exactly the 18 table letters fold; every other byte is left unchanged and
    // has an empty code.
    EXPECT_EQ(letters, 18);
}

struct TTextCase
{
    const char* Input;
    const char* Expected;
};

TEST(PrepareSourceText, FoldsOutsideAndEncodesInsideApostrophes)
{
    const TTextCase cases[] = {
        {"", ""},
        {"NAPRZÓD 10 PISZ 'Łódź'", "NAPRZOD 10 PISZ '{#321}{#243}d{#378}'"},
        {"ĄąĆćĘęŁłŃńÓóŚśŹźŻż", "AaCcEeLlNnOoSsZzZz"},
        {"'ĄąĆćĘęŁłŃńÓóŚśŹźŻż'",
         "'{#260}{#261}{#262}{#263}{#280}{#281}{#321}{#322}{#323}{#324}"
         "{#211}{#243}{#346}{#347}{#377}{#378}{#379}{#380}'"},
        // A doubled apostrophe leaves the literal open after its second character.
        {"PISZ 'it''s ż' JUŻ", "PISZ 'it''s {#380}' JUZ"},
        // An apostrophe in a comment switches the state like any other.
        {"; Ala's turtle\r\nNAPRZÓD 10\r\n", "; Ala's turtle\r\nNAPRZ{#211}D 10\r\n"},
        {"; Ala's 'x'\r\nNAPRZÓD 10", "; Ala's 'x'\r\nNAPRZ{#211}D 10"},
        // An unclosed literal stays open across the line end.
        {"PISZ 'ż\r\nŻÓŁW", "PISZ '{#380}\r\n{#379}{#211}{#321}W"},
        // Other letters of the code page are not Polish letters.
        {"'éü' éü", "'éü' éü"},
        {"'' ż", "'' z"},
    };
    for (const TTextCase& c : cases)
    {
        SCOPED_TRACE(c.Input);
        // The apostrophes themselves are copied unchanged, and an empty literal closes at once, so
        // a letter after it is folded again.
        EXPECT_EQ(PrepareSourceText(Cp(c.Input)), Cp(c.Expected));
    }
}

TEST(PrepareSourceText, LiteralsDecodeBackToTheTypedText)
{
    const std::string typed = Cp("'Zażółć gęślą jaźń' 'ŻÓŁW' ''");
    // The typed text has Polish letters only inside apostrophes, so decoding the prepared text
    // gives back every byte of it.
    EXPECT_EQ(DecodePolishLetters(PrepareSourceText(typed)), typed);
}

TEST(DecodePolishLetters, ReplacesOnlyTheEighteenCodes)
{
    const TTextCase cases[] = {
        {"", ""},
        {"bez kodów", "bez kodów"},
        {"{#321}{#243}d{#378}", "Łódź"},
        {"{#261}", "ą"},                 // a pupil may type a code in a string
        {"{#999} {#65} {#0261}", "{#999} {#65} {#0261}"},
        {"{{#261}}", "{ą}"},
        {"{#26{#261}1}", "{#26ą1}"},
        {"abc{#", "abc{#"},
        {"{#380", "{#380"},
        {"{ #380}", "{ #380}"},
    };
    for (const TTextCase& c : cases)
    {
        SCOPED_TRACE(c.Input);
        // Only a whole {#n} holding one of the 18 numbers, with no leading zeros or spaces, is
        // replaced; unclosed or unknown codes stay verbatim, and a decoded letter is not
        // rescanned, so {#26{#261}1} leaves {#26ą1}.
        EXPECT_EQ(DecodePolishLetters(Cp(c.Input)), Cp(c.Expected));
    }
}

TEST(AddSpellingVariants, EveryFoldingOnceInOrder)
{
    std::vector<std::string> list;
    // Three Polish letters give 2^3 = 8 upper-case variants: the unfolded form first, the last
    // letter changing fastest, and the all-folded form last.
    AddSpellingVariants(list, Cp("żółw"));
    const std::vector<std::string> expected = {
        Cp("ŻÓŁW"), Cp("ŻÓLW"), Cp("ŻOŁW"), Cp("ŻOLW"),
        Cp("ZÓŁW"), Cp("ZÓLW"), Cp("ZOŁW"), Cp("ZOLW"),
    };
    EXPECT_EQ(list, expected);

    // A second call and overlapping words add nothing already present.
    AddSpellingVariants(list, Cp("ŻÓŁW"));
    EXPECT_EQ(list, expected);
    // A word with no Polish letters has only one variant, ZOLW, which is already listed.
    AddSpellingVariants(list, "zolw");
    EXPECT_EQ(list, expected);
}

TEST(AddSpellingVariants, KeepsExistingEntriesAndAddsTheRest)
{
    std::vector<std::string> list = {"PISZ", Cp("JUZ")};
    AddSpellingVariants(list, Cp("już"));
    // Existing entries keep their places, and a variant already present, JUZ here, is not added
    // again, so only JUŻ is appended.
    EXPECT_EQ(list, (std::vector<std::string>{"PISZ", Cp("JUZ"), Cp("JUŻ")}));

    AddSpellingVariants(list, "naprzod");
    EXPECT_EQ(list.back(), "NAPRZOD");
    EXPECT_EQ(list.size(), 4u);

    std::vector<std::string> many;
    AddSpellingVariants(many, Cp("ąęśćńółżź"));
    // Nine Polish letters give 2^9 = 512 variants, running from all unfolded to all folded.
    EXPECT_EQ(many.size(), 512u);
    EXPECT_EQ(many.front(), Cp("ĄĘŚĆŃÓŁŻŹ"));
    EXPECT_EQ(many.back(), "AESCNOLZZ");
}

TEST(UpperCaseCp1250, FollowsTheCodePage)
{
    EXPECT_EQ(UpperCaseCp1250(Cp("żółw ąęść źń naprzód 10")), Cp("ŻÓŁW ĄĘŚĆ ŹŃ NAPRZÓD 10"));
    EXPECT_EQ(UpperCaseCp1250(Cp("šťžľşŕáâăäĺçčéëěíîďđňôőöřůúűüýţ")),
              Cp("ŠŤŽĽŞŔÁÂĂÄĹÇČÉËĚÍÎĎĐŇÔŐÖŘŮÚŰÜÝŢ"));
    // Signs without a capital form, and the division and multiplication signs, stay.
    EXPECT_EQ(UpperCaseCp1250(Cp("µß÷×˙€")), Cp("µß÷×˙€"));
    EXPECT_EQ(LowerCaseCp1250(Cp("ŻÓŁW ĄĘŚĆ ŹŃ NAPRZÓD ×")), Cp("żółw ąęść źń naprzód ×"));
}

TEST(UpperCaseCp1250, CaseMappingIsConsistentForEveryByte)
{
    int pairs = 0;
    // Each mapping must be idempotent and undone by the other, and pairs counts only bytes that
    // upper-casing changes, so each letter pair is counted once, from its lower-case side.
    for (int b = 0; b < 256; ++b)
    {
        const char ch = static_cast<char>(b);
        const char upper = UpperCaseCp1250(ch);
        const char lower = LowerCaseCp1250(ch);
        EXPECT_EQ(UpperCaseCp1250(upper), upper) << b;
        EXPECT_EQ(LowerCaseCp1250(lower), lower) << b;
        if (upper != ch)
        {
            ++pairs;
            EXPECT_EQ(LowerCaseCp1250(upper), ch) << b;
        }
        if (lower != ch)
        {
            EXPECT_EQ(UpperCaseCp1250(lower), ch) << b;
        }
    }
    EXPECT_EQ(pairs, 26 + 40); // ASCII letters and the code page's own letter pairs
}

TEST(SameTextCp1250, IgnoresCaseButNotFolding)
{
    EXPECT_TRUE(SameTextCp1250(Cp("Żółw"), Cp("żÓŁW")));
    EXPECT_TRUE(SameTextCp1250("naprzod", "NAPRZOD"));
    EXPECT_TRUE(SameTextCp1250("", ""));
    // Comparison ignores case only: a Polish letter and its folded Latin letter still differ.
    EXPECT_FALSE(SameTextCp1250(Cp("ŻÓŁW"), "ZOLW"));
    EXPECT_FALSE(SameTextCp1250("PISZ", "PISZE"));
}

TEST(HexDigitValue, DigitsAndLettersOnly)
{
    for (int b = 0; b < 256; ++b)
    {
        const char ch = static_cast<char>(b);
        int expected = -1;
        if (ch >= '0' && ch <= '9')
            expected = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            expected = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            expected = ch - 'A' + 10;
        if (expected >= 0)
        {
            EXPECT_EQ(HexDigitValue(ch), expected) << b;
        }
        else
        {
            // Every byte outside 0-9, a-f and A-F throws EConvertError, bytes from 0x80 up
            // included.
            EXPECT_THROW(HexDigitValue(ch), EConvertError) << b;
        }
    }
}

TEST(HexToInt, WrapsAtThirtyTwoBits)
{
    const struct
    {
        const char* Text;
        int32_t Value;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"FF", 255},
        {"ff", 255},
        {"aBc", 0xABC},
        {"7FFFFFFF", INT32_MAX},
        {"80000000", INT32_MIN},
        {"FFFFFFFF", -1},
        {"100000000", 0},
        {"123456789", 0x23456789},
        {"FFFFFFFFFFFFFFFFFFFF", -1},
        {"00000000000000000001", 1},
    };
    // Digits are accumulated into 32 bits, with overflow wrapping, so only the last eight digits
    // count: "100000000" gives 0, "123456789" gives 0x23456789, and the empty text gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(HexToInt(c.Text), c.Value) << c.Text;
}

TEST(HexToInt, AnyBadDigitIsAnError)
{
    // No sign, prefix or spaces are accepted: a bad character anywhere throws, even at the start
    // of a text long enough to wrap.
    for (const char* text : {"G", "1G", " 1", "$FF", "-1", "G00000000", "1 "})
        EXPECT_THROW(HexToInt(text), EConvertError) << text;
}

} // namespace
