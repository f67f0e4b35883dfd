#include "text/PolishText.h"

#include <gtest/gtest.h>

// The copy writes whole words that may overlap, so every pair of lengths is tried: a byte
// left over or written past the end shows as a text that differs from the source.
TEST(CopyShortText, GivesTheSourceForEveryPairOfLengths)
{
    for (size_t targetSize = 0; targetSize <= 24; ++targetSize)
    {
        for (size_t sourceSize = 0; sourceSize <= 24; ++sourceSize)
        {
            std::string target(targetSize, '\xB9');
            std::string source;
            for (size_t i = 0; i < sourceSize; ++i)
                source += static_cast<char>('a' + i % 26);
            CopyShortText(target, source);
            EXPECT_EQ(target, source) << targetSize << " <- " << sourceSize;
            EXPECT_EQ(target.c_str()[target.size()], '\0') << targetSize << " <- " << sourceSize;
        }
    }
}

TEST(CopyShortText, CopiesZerosInsideTheText)
{
    std::string target("xxxxx", 5);
    CopyShortText(target, std::string("a\0b\0c", 5));
    EXPECT_EQ(target, std::string("a\0b\0c", 5));
}
