/*
 * Computes the WCAG 2 relative luminance and contrast ratio of 0xRRGGBB colours and uses the ratio
 * of the desktop's window text against its window to pick a normal or a high-contrast scheme. For
 * a high-contrast scheme it hands out one of two fixed looks, chosen by whether the window is
 * darker than its text. TextColourPairs pairs each text colour of a look with the paper it is
 * drawn on, so that every pair can be checked with ContrastRatio against kReadableContrast.
 */
#include "colours/ContrastScheme.h"

#include <algorithm>
#include <cmath>

namespace {

// A gamma-encoded channel (0..255) as linear light.
double LinearChannel(uint32_t channel)
{
    // Only the low byte is kept, so callers pass the whole colour shifted right and the higher
    // channels fall away: 0xFF8000 >> 8 is 0xFF80, masked to 0x80 = 128, giving c ≈ 0.502.
    const double c = double(channel & 0xFF) / 255.0;
    // Dark values follow a straight line and the rest the 2.4 power curve; the 0.502 above gives
    // ((0.502 + 0.055) / 1.055)^2.4 ≈ 0.216.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Ordinary light palettes (black on #efefef) reach about 18.4:1; white on black is 21:1 and
// yellow on black 19.6:1.
constexpr double kHighContrastPalette = 19.0;

const TContrastLook kHighContrastLight = {
    .Paper = 0xFFFFFF,
    .Text = 0x000000,
    .Comment = 0x005000,
    .Keyword = 0x0000A0,
    .Number = 0x600060,
    .String = 0x703000,
    .MarginPaper = 0xFFFFFF,
    .MarginText = 0x000000,
    .SelectionPaper = 0x000080,
    .SelectionText = 0xFFFFFF,
    .CurrentLinePaper = 0x00307A,
    .CurrentLineText = 0xFFFFFF,
    .ErrorLinePaper = 0xA00000,
    .ErrorLineText = 0xFFFFFF,
    .HighlightPaper = 0xFFFF00,
    .HighlightText = 0x000000,
    .EvenRow = 0xFFFFFF,
    .OddRow = 0xE8E8E8,
    .RowText = 0x000000,
    .Caret = 0x000000,
};

const TContrastLook kHighContrastDark = {
    .Paper = 0x000000,
    .Text = 0xFFFFFF,
    .Comment = 0x7CFC7C,
    .Keyword = 0x8CC8FF,
    .Number = 0xFFA0FF,
    .String = 0xFFD27F,
    .MarginPaper = 0x000000,
    .MarginText = 0xFFFFFF,
    .SelectionPaper = 0xFFFF00,
    .SelectionText = 0x000000,
    .CurrentLinePaper = 0x1E5AC8,
    .CurrentLineText = 0xFFFFFF,
    .ErrorLinePaper = 0xB40000,
    .ErrorLineText = 0xFFFFFF,
    .HighlightPaper = 0xFFFF00,
    .HighlightText = 0x000000,
    .EvenRow = 0x000000,
    .OddRow = 0x262626,
    .RowText = 0xFFFFFF,
    .Caret = 0xFFFFFF,
};

} // namespace

double RelativeLuminance(uint32_t rgb)
{
    // The weights sum to 1, so white gives 1 and black 0; pure green 0x00FF00 alone gives 0.7152.
    return 0.2126 * LinearChannel(rgb >> 16) + 0.7152 * LinearChannel(rgb >> 8) + 0.0722 * LinearChannel(rgb);
}

double ContrastRatio(uint32_t first, uint32_t second)
{
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    // The order of the arguments does not matter; the 0.05 keeps black finite, so white on black
    // is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TContrastScheme ContrastSchemeFor(uint32_t window, uint32_t windowText)
{
    // Any palette under the threshold is Normal, whichever way round its colours are.
    if (ContrastRatio(window, windowText) < kHighContrastPalette)
        return TContrastScheme::Normal;
    // A ratio of at least 19 means the two luminances differ, so a window darker than its text
    // means light text on dark paper.
    return RelativeLuminance(window) < RelativeLuminance(windowText) ? TContrastScheme::HighContrastDark
                                                                      : TContrastScheme::HighContrastLight;
}

const TContrastLook& HighContrastLook(TContrastScheme scheme)
{
    // Every other scheme, Normal included, gets the light look.
    return scheme == TContrastScheme::HighContrastDark ? kHighContrastDark : kHighContrastLight;
}

std::vector<TTextOnPaper> TextColourPairs(const TContrastLook& look)
{
    // The syntax colours and the caret share the editor's Paper; RowText appears twice, once for
    // each of the alternating row backgrounds.
    std::vector<TTextOnPaper> pairs = {
        {"tekst", look.Text, look.Paper},
        {"komentarz", look.Comment, look.Paper},
        {"słowo kluczowe", look.Keyword, look.Paper},
        {"liczba", look.Number, look.Paper},
        {"napis", look.String, look.Paper},
        {"kursor", look.Caret, look.Paper},
        {"numery wierszy", look.MarginText, look.MarginPaper},
        {"zaznaczenie", look.SelectionText, look.SelectionPaper},
        {"wiersz wykonywany", look.CurrentLineText, look.CurrentLinePaper},
        {"wiersz z błędem", look.ErrorLineText, look.ErrorLinePaper},
        {"wiersz wskazany", look.HighlightText, look.HighlightPaper},
        {"wiersz parzysty", look.RowText, look.EvenRow},
        {"wiersz nieparzysty", look.RowText, look.OddRow},
    };
    return pairs;
}
