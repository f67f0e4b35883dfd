/*
 * Checks the info bar's number formatting and the texts it builds from a turtle's state. Each test
 * forces the decimal separator to a comma and restores the previous one afterwards.
 */
#include <gtest/gtest.h>

#include "console/InfoBar.h"
#include "graphics/TolmoPathCache.h"
#include "model/NumberFormat.h"

#include <limits>

namespace {

class InfoBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The separator is saved before it is changed so TearDown can put it back; otherwise the
        // comma would carry over into later tests.
        FSaved = DecimalSeparator();
        SetDecimalSeparator(',');
    }
    void TearDown() override { SetDecimalSeparator(FSaved); }

private:
    char FSaved = ',';
};

TEST_F(InfoBarTest, NumbersAreWrittenAsFivePlacesWithTwoDecimals)
{
    struct Case
    {
        double Value;
        const char* Text;
    };
    // Values round to two decimals and pad to five characters: 5.0 gives " 5,00", wider results
    // such as 1e6 are not cut, and -0.001 and -0.0 print with no minus sign.
    const Case cases[] = {
        {0.0, " 0,00"},     {90.0, "90,00"},   {5.0, " 5,00"},       {-5.0, "-5,00"},
        {123.456, "123,46"}, {-0.001, " 0,00"}, {-0.0, " 0,00"},      {1e6, "1000000,00"},
        {std::numeric_limits<double>::infinity(), "  INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatInfoNumber(c.Value), c.Text) << c.Value;
}

TEST_F(InfoBarTest, ShowsTheTurtlesAnglesPositionAndPenColours)
{
    TTolmoPathCache turtle;
    turtle.Alfa = 90.0f;
    turtle.Beta = -45.5f;
    turtle.Position = {1.5f, -2.25f, 10.0f};
    turtle.StartColour = {1.0f, 0.5f, 0.0f};
    turtle.EndColour = {2.0f, -1.0f, 40.0f / 255.0f};
    const TInfoBarTexts texts = InfoBarTexts(turtle);
    EXPECT_EQ(texts.Alfa, "90,00");
    EXPECT_EQ(texts.Beta, "-45,50");
    EXPECT_EQ(texts.X, " 1,50");
    EXPECT_EQ(texts.Y, "-2,25");
    EXPECT_EQ(texts.Z, "10,00");
    // A start channel of 0.5 becomes 128 (0.5 × 255 = 127.5), so channels are rounded, not
    // truncated.
    EXPECT_EQ(texts.StartColour, (TInfoBarColour{255, 128, 0}));
    // Colours beyond 0..1 are shown at the nearest end.
    EXPECT_EQ(texts.EndColour, (TInfoBarColour{255, 0, 40}));
}

} // namespace
