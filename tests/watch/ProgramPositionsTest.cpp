#include "watch/ProgramPositions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct TPositionCase
{
    std::u16string Text;
    std::u16string Word;
};

// The builder sees the text with CR LF endings: a word found at editor offset o stands at the
// builder position where the same word stands in that text, whatever the editor's endings.
TEST(ProgramPositionsTest, AWordKeepsItsPlaceBetweenTheEditorAndTheBuilder)
{
    const TPositionCase cases[] = {
        {u"IDZ 10\nPRAWO 90\n  NAPRZOD :kat\n", u":kat"},
        {u"IDZ 10\r\nPRAWO 90\r\n  NAPRZOD :kat\r\n", u":kat"},
        {u"IDZ 10\rPRAWO 90\r\n  NAPRZOD :kat", u":kat"},
        {u"\n\n\n:x", u":x"},
        {u":a na pocz\u0105tku", u":a"},
    };
    for (const TPositionCase& c : cases)
    {
        std::u16string builder;
        for (size_t i = 0; i < c.Text.size(); ++i)
        {
            if (c.Text[i] == u'\r' && i + 1 < c.Text.size() && c.Text[i + 1] == u'\n')
                continue;
            builder += c.Text[i] == u'\n' || c.Text[i] == u'\r' ? std::u16string(u"\r\n") : std::u16string(1, c.Text[i]);
        }
        const int offset = static_cast<int>(c.Text.find(c.Word));
        const int position = static_cast<int>(builder.find(c.Word)) + 1;
        for (int k = 0; k < static_cast<int>(c.Word.size()); ++k)
        {
            EXPECT_EQ(ProgramPositionOf(c.Text, offset + k), position + k) << offset + k;
            EXPECT_EQ(EditorOffsetOf(c.Text, position + k), offset + k) << position + k;
        }
    }
}

TEST(ProgramPositionsTest, TheLineEndingMapsToTheEndOfItsLine)
{
    const std::u16string text = u"AB\nCD";
    // Builder text "AB\r\nCD": positions 3 and 4 are the CR LF, 5 is C.
    EXPECT_EQ(ProgramPositionOf(text, 2), 3);
    EXPECT_EQ(EditorOffsetOf(text, 3), 2);
    EXPECT_EQ(EditorOffsetOf(text, 4), 2);
    EXPECT_EQ(EditorOffsetOf(text, 5), 3);
    // Past the end both keep counting.
    EXPECT_EQ(ProgramPositionOf(text, 7), 9);
    EXPECT_EQ(EditorOffsetOf(text, 9), 7);
}

} // namespace
