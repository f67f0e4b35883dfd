#include "graphics/NamedColours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct ColourCase
{
    const char* text; // code page 1250
    bool ok;
    int r, g, b;      // expected channels × 255
};

const ColourCase kCases[] = {
    {"bialy", true, 255, 255, 255},
    {"  czerwony  ", true, 255, 0, 0},
    {"CZERWONY", true, 255, 0, 0},
    {"bia\263y", false, 0, 0, 0},           // a text keeps its Polish letters: only the table is folded
    {"stare zloto", true, 0xCF, 0xB5, 0x3B},
    {"zielen_veronese", true, 0x33, 0xCC, 0x66}, // names with capitals in the table can be named
    {"ZIELEN_VERONESE", true, 0x33, 0xCC, 0x66},
    {"16711680", true, 255, 0, 0},
    {"255", true, 0, 0, 255},
    {"0", true, 0, 0, 0},
    {"16777216", true, 0x10, 0, 0},         // seven hex digits: pairs read from the left
    {"-1", true, 255, 255, 255},            // two's complement FFFFFFFF
    {"12, -3, 0", true, 12, -3, 0},         // no clamping
    {"300,0,0", true, 300, 0, 0},
    {"255,0", false, 0, 0, 0},
    {"1,2,x", false, 0, 0, 0},
    {"1,2,3,4", false, 0, 0, 0},
    {"nieznany", false, 0, 0, 0},
    {"", false, 0, 0, 0},
    {"99999999999", false, 0, 0, 0},        // not a 32-bit integer, not a name
};

} // namespace

TEST(NamedColours, ParseColourCases)
{
    for (const ColourCase& c : kCases) {
        SCOPED_TRACE(c.text);
        const auto colour = ParseColour(c.text);
        ASSERT_EQ(colour.has_value(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_NEAR(colour->R * 255.0f, c.r, 1e-3);
        EXPECT_NEAR(colour->G * 255.0f, c.g, 1e-3);
        EXPECT_NEAR(colour->B * 255.0f, c.b, 1e-3);
    }
}

TEST(NamedColours, TableOrderAndDuplicates)
{
    const TNamedColour* table = NamedColours();
    EXPECT_STREQ(table[0].Name, "akwamaryna");
    EXPECT_STREQ(table[10].Name, "bia\263y");
    EXPECT_STREQ(table[kNamedColourCount - 1].Name, "bia\263y");
    EXPECT_EQ(table[10].Rgb, table[kNamedColourCount - 1].Rgb);
    // The first of two equal names wins.
    EXPECT_EQ(FindColourName("bialy"), 10);
}

TEST(NamedColours, IsColourNameFoldsOnlyTheTable)
{
    EXPECT_TRUE(IsColourName("zolty"));
    EXPECT_TRUE(IsColourName("ZOLTY"));
    EXPECT_TRUE(IsColourName("lapis-lazuli"));
    EXPECT_FALSE(IsColourName("\277\363\263ty")); // żółty with its letters
    EXPECT_FALSE(IsColourName("stare"));
    EXPECT_FALSE(IsColourName("NAPRZOD"));
}
