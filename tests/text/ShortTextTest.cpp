#include "text/PolishText.h"

#include <gtest/gtest.h>

// The comparison reads whole words, so every length and every position of a difference is tried:
// a word boundary handled wrongly shows as a difference that goes unseen.
TEST(SameShortText, AgreesWithPlainEqualityForEveryLengthAndPosition)
{
    for (size_t size = 0; size <= 40; ++size)
    {
        std::string text;
        for (size_t i = 0; i < size; ++i)
            text += static_cast<char>('A' + i % 26);
        const std::string copy = text;
        EXPECT_TRUE(SameShortText(text, copy)) << "length " << size;
        for (size_t at = 0; at < size; ++at)
        {
            std::string other = text;
            other[at] = '\xB9'; // a Polish letter, a byte above 127
            EXPECT_FALSE(SameShortText(text, other)) << "length " << size << ", difference at " << at;
            EXPECT_FALSE(SameShortText(other, text)) << "length " << size << ", difference at " << at;
        }
        // One more or one less character is never the same text.
        EXPECT_FALSE(SameShortText(text, text + 'A')) << "length " << size;
        if (size > 0)
        {
            EXPECT_FALSE(SameShortText(text, text.substr(0, size - 1))) << "length " << size;
        }
    }
}

TEST(SameShortText, ComparesTheBytesNotTheTextUpToAZero)
{
    const std::string a("AB\0CD", 5);
    const std::string b("AB\0CE", 5);
    EXPECT_FALSE(SameShortText(a, b));
    EXPECT_TRUE(SameShortText(a, std::string("AB\0CD", 5)));
    EXPECT_TRUE(SameShortText(std::string(), std::string()));
}
