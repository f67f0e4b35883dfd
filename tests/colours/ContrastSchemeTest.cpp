#include "colours/ContrastScheme.h"

#include <gtest/gtest.h>

// Values from the published formula: black on white is the largest ratio there is, and #777777
// on white falls just short of the 4.5:1 that small text needs.
TEST(ContrastScheme, RatioFollowsTheLuminanceFormula)
{
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0x123456, 0x123456), 1.0, 1e-12);
    EXPECT_NEAR(ContrastRatio(0x777777, 0xFFFFFF), 4.48, 0.01);
    EXPECT_NEAR(ContrastRatio(0xFF0000, 0xFFFFFF), 4.0, 0.01);
    // Green weighs most and blue least in what the eye sees as light.
    EXPECT_GT(RelativeLuminance(0x00FF00), RelativeLuminance(0xFF0000));
    EXPECT_GT(RelativeLuminance(0xFF0000), RelativeLuminance(0x0000FF));
}

TEST(ContrastScheme, HighContrastPalettesAreToldFromOrdinaryOnes)
{
    struct TCase
    {
        uint32_t Window;
        uint32_t Text;
        TContrastScheme Expected;
    };
    const TCase cases[] = {
        {0xEFEFEF, 0x000000, TContrastScheme::Normal},           // Qt's own light palette
        {0xF6F5F4, 0x2E3436, TContrastScheme::Normal},           // a desktop's light theme
        {0x353535, 0xEEEEEE, TContrastScheme::Normal},           // a dark theme
        {0xFFFFFF, 0x000000, TContrastScheme::HighContrastLight},
        {0x000000, 0xFFFFFF, TContrastScheme::HighContrastDark},
        {0x000000, 0xFFFF00, TContrastScheme::HighContrastDark}, // yellow on black
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ContrastSchemeFor(c.Window, c.Text), c.Expected) << std::hex << c.Window << " " << c.Text;
}

// Every text colour of both high-contrast looks is readable on the background it is shown on.
TEST(ContrastScheme, EveryTextOfTheHighContrastLooksIsReadable)
{
    for (TContrastScheme scheme : {TContrastScheme::HighContrastLight, TContrastScheme::HighContrastDark}) {
        const TContrastLook& look = HighContrastLook(scheme);
        const std::vector<TTextOnPaper> pairs = TextColourPairs(look);
        ASSERT_FALSE(pairs.empty());
        for (const TTextOnPaper& pair : pairs)
            EXPECT_GE(ContrastRatio(pair.Text, pair.Paper), kReadableContrast)
                << pair.What << (scheme == TContrastScheme::HighContrastDark ? " (ciemny)" : " (jasny)");
        // The two looks really are light and dark.
        const bool dark = scheme == TContrastScheme::HighContrastDark;
        EXPECT_EQ(RelativeLuminance(look.Paper) < 0.5, dark);
    }
}
