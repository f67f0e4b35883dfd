#pragma once

#include <string>

class TTolmoPathCache;

// A colour of the info bar's gradient, 0..255 per channel.
struct TInfoBarColour
{
    int R = 0;
    int G = 0;
    int B = 0;

    friend bool operator==(const TInfoBarColour&, const TInfoBarColour&) = default;
};

// What the "Info" bar above the console shows of the turtle.
struct TInfoBarTexts
{
    std::string Alfa = "0";
    std::string Beta = "0";
    std::string X = "0";
    std::string Y = "0";
    std::string Z = "0";
    // The gradient's ends before the first update.
    TInfoBarColour StartColour{40, 211, 0};
    TInfoBarColour EndColour{40, 211, 0};
};

// A number as "%5.2f" writes it (at least five characters, two decimals) with the core's
// decimal separator; a value that rounds to zero shows no minus sign.
std::string FormatInfoNumber(double value);

// The angles and coordinates of the turtle and its two pen colours (0..1 channels times 255,
// rounded and kept within 0..255, since programs may set colours beyond that range).
TInfoBarTexts InfoBarTexts(const TTolmoPathCache& turtle);
