#pragma once

#include <cstdint>
#include <vector>

// Contrast of text against its background as screen-reading and low-vision guidelines measure it
// (WCAG 2), and the colours the editor and the panels take on a high-contrast desktop.

// Relative luminance of a 0xRRGGBB colour, 0 (black) to 1 (white).
double RelativeLuminance(uint32_t rgb);

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(uint32_t first, uint32_t second);

// Text that pupils with poor sight must be able to read keeps at least this ratio.
inline constexpr double kReadableContrast = 4.5;

enum class TContrastScheme
{
    Normal,
    HighContrastLight, // dark text on a light background
    HighContrastDark,  // light text on a dark background
};

// The scheme for the desktop's palette, judged by the contrast of its window text against the
// window: ordinary palettes stay below about 18:1, high-contrast ones come close to 21:1.
TContrastScheme ContrastSchemeFor(uint32_t window, uint32_t windowText);

// The colours of a code editor and of the panels' rows, each 0xRRGGBB.
struct TContrastLook
{
    uint32_t Paper;         // the editor's background
    uint32_t Text;          // plain program text
    uint32_t Comment;
    uint32_t Keyword;
    uint32_t Number;
    uint32_t String;
    uint32_t MarginPaper;   // the line numbers' strip
    uint32_t MarginText;
    uint32_t SelectionPaper;
    uint32_t SelectionText;
    uint32_t CurrentLinePaper; // the line being run
    uint32_t CurrentLineText;
    uint32_t ErrorLinePaper;
    uint32_t ErrorLineText;
    uint32_t HighlightPaper;   // a line picked out (e.g. a stroke's command)
    uint32_t HighlightText;
    uint32_t EvenRow;          // the panels' alternating rows
    uint32_t OddRow;
    uint32_t RowText;
    uint32_t Caret;
};

// The high-contrast look: black-on-white or white-on-black with strong colours.
const TContrastLook& HighContrastLook(TContrastScheme scheme);

// Every text colour of the look with the background it is shown on.
struct TTextOnPaper
{
    const char* What;
    uint32_t Text;
    uint32_t Paper;
};
std::vector<TTextOnPaper> TextColourPairs(const TContrastLook& look);
