/*
 * Checks the conversions between code page 1250, UTF-8 and UTF-16: single bytes against known code
 * points, a round trip of all 256 byte values, and how characters the code page lacks and
 * malformed UTF-8 or UTF-16 are replaced. Each bad input is expected to become exactly one
 * replacement per code point, or per bad byte for malformed UTF-8, with a mark byte on the
 * code-page side and U+FFFD on the Unicode side. FitsCp1250 is checked as the test of whether a
 * text converts with no mark at all.
 */
#include "text/Encoding.h"

#include <gtest/gtest.h>

namespace
{

// Bytes the cases below expect to read as U+FFFD; the round-trip test expects each to come back as
// CpUnrepresentable instead of itself.
const unsigned char UndefinedBytes[] = {0x81, 0x83, 0x88, 0x90, 0x98};

// Linear search over UndefinedBytes; b is compared as an int, so it must be passed as 0..255,
// since a negative value from a signed char never matches.
bool IsUndefined(int b)
{
    for (unsigned char u : UndefinedBytes)
    {
        if (u == b)
            return true;
    }
    return false;
}

TEST(Cp1250, KnownCharactersOfTheTable)
{
    // Each byte is cast to char before the call, so bytes from 0x80 up arrive as negative values
    // where char is signed, and the expected code points show the conversion must still read them
    // as 0x80..0xFF.
    const struct
    {
        unsigned char Byte;
        char32_t CodePoint;
    } cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x8A, 0x0160},
        {0x8C, 0x015A}, {0x8F, 0x0179}, {0x9C, 0x015B}, {0xA0, 0x00A0}, {0xA3, 0x0141},
        {0xA5, 0x0104}, {0xAF, 0x017B}, {0xB9, 0x0105}, {0xBF, 0x017C}, {0xC6, 0x0106},
        {0xD3, 0x00D3}, {0xDF, 0x00DF}, {0xEA, 0x0119}, {0xF1, 0x0144}, {0xFF, 0x02D9},
        {0x81, 0xFFFD}, {0x83, 0xFFFD}, {0x88, 0xFFFD}, {0x90, 0xFFFD}, {0x98, 0xFFFD},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp1250ToCodePoint(static_cast<char>(c.Byte)), c.CodePoint) << int(c.Byte);
}

TEST(Cp1250, EveryDefinedByteRoundTripsThroughUtf8AndUtf16)
{
    std::string all;
    // All 256 byte values once, in order, so byte b sits at index b of every result.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);

    const std::string utf8 = Cp1250ToUtf8(all);
    const std::u16string utf16 = Cp1250ToUtf16(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
    // One UTF-16 unit per byte: no byte, not even an undefined one, turns into a surrogate pair.
    ASSERT_EQ(utf16.size(), 256u);

    const std::string back8 = Utf8ToCp1250(utf8);
    const std::string back16 = Utf16ToCp1250(utf16);
    ASSERT_EQ(back8.size(), 256u);
    EXPECT_EQ(back8, back16);
    for (int b = 0; b < 256; ++b)
    {
        // Undefined bytes went out as U+FFFD, which has no byte of its own, so they come back as
        // the mark; every other byte returns as itself.
        const char expected = IsUndefined(b) ? CpUnrepresentable : static_cast<char>(b);
        EXPECT_EQ(back8[static_cast<size_t>(b)], expected) << b;
    }
}

TEST(Cp1250, UnrepresentableCharacterBecomesOneMarkPerCodePoint)
{
    // ñ, a CJK ideograph, an emoji (a surrogate pair in UTF-16) and U+FFFD itself.
    const std::string utf8 = "a\xC3\xB1" "b\xE6\x97\xA5" "c\xF0\x9F\x98\x80" "d\xEF\xBF\xBD" "e";
    // Two-, three- and four-byte UTF-8 sequences each give a single mark, not one per byte.
    const std::string expected = "a\x81" "b\x81" "c\x81" "d\x81" "e";
    EXPECT_EQ(Utf8ToCp1250(utf8), expected);
    EXPECT_EQ(Utf16ToCp1250(Utf8ToUtf16(utf8)), expected);
    // Lone surrogates are one character each.
    EXPECT_EQ(Utf16ToCp1250(std::u16string{u'x', char16_t(0xD83D), u'y', char16_t(0xDE00)}), "x\x81y\x81");
    // And the mark converts out as U+FFFD.
    EXPECT_EQ(Cp1250ToUtf8("\x81"), "\xEF\xBF\xBD");
}

TEST(Cp1250, PolishTextConvertsExactly)
{
    const std::string utf8 = "Zażółć gęślą jaźń ŻÓŁW";
    const std::string cp = "Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1 \xAF\xD3\xA3W";
    EXPECT_EQ(Utf8ToCp1250(utf8), cp);
    EXPECT_EQ(Cp1250ToUtf8(cp), utf8);
}

TEST(Utf8, ValidityAndOneMarkPerBadByte)
{
    const struct
    {
        const char* Name;
        std::string Bytes;
        bool Valid;
        std::string Cp1250;
    } cases[] = {
        {"empty", "", true, ""},
        {"ascii", "NAPRZOD 10\r\n", true, "NAPRZOD 10\r\n"},
        {"nul", std::string("a\0b", 3), true, std::string("a\0b", 3)},
        {"U+FFFF", "\xEF\xBF\xBF", true, "\x81"},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true, "\x81"},
        {"lone continuation", "\x80", false, "\x81"},
        {"lead at end", "a\xC3", false, "a\x81"},
        {"overlong slash", "\xC0\xAF", false, "\x81\x81"},
        {"overlong three", "\xE0\x80\xAF", false, "\x81\x81\x81"},
        {"truncated then ascii", "\xE2\x82" "A", false, "\x81\x81" "A"},
        {"surrogate", "\xED\xA0\x80", false, "\x81\x81\x81"},
        {"above range", "\xF4\x90\x80\x80", false, "\x81\x81\x81\x81"},
        {"FE FF", "\xFE\xFF", false, "\x81\x81"},
        {"cp1250 text", "NAPRZ\xD3" "D", false, "NAPRZ\x81" "D"},
        {"good after bad", "\xB3\xC5\x82", false, "\x81\xB3"},
    };
    // Well-formed characters outside the code page give one mark; malformed input gives one mark
    // per byte, and a well-formed sequence right after a bad byte still converts normally.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid);
        EXPECT_EQ(Utf8ToCp1250(c.Bytes), c.Cp1250);
        const std::u16string utf16 = Utf8ToUtf16(c.Bytes);
        EXPECT_EQ(Utf16ToCp1250(utf16), c.Cp1250);
        // Only valid input is expected to survive the trip through UTF-16 back to the same bytes;
        // invalid input has already been replaced.
        if (c.Valid)
        {
            EXPECT_EQ(Utf16ToUtf8(utf16), c.Bytes);
        }
    }
}

TEST(Utf16, SurrogatesToUtf8)
{
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
    // An unpaired surrogate, at either end, becomes U+FFFD in UTF-8 instead of being encoded on
    // its own.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00), u'a'}), "\xEF\xBF\xBD" "a");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t(0xD800)}), "a\xEF\xBF\xBD");
}

TEST(FitsCp1250, OnlyWhenEveryCharacterHasAByte)
{
    EXPECT_TRUE(FitsCp1250(u""));
    EXPECT_TRUE(FitsCp1250(u"Zażółć gęślą jaźń €"));
    EXPECT_FALSE(FitsCp1250(u"ñ"));
    // U+FFFD counts as not fitting even though undefined bytes read as it, since no byte converts
    // back to it.
    EXPECT_FALSE(FitsCp1250(u"\uFFFD"));
    EXPECT_FALSE(FitsCp1250(u"\u2028"));
    EXPECT_FALSE(FitsCp1250(u"a\U0001F600"));
}

} // namespace
