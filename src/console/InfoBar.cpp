/*
 * Turns the turtle's cached angles, position and pen colours into the info bar's texts: numbers go
 * through FormatInfoNumber, and each colour channel goes through ChannelOf.
 */
#include "console/InfoBar.h"

#include "graphics/TolmoPathCache.h"
#include "model/NumberFormat.h"

#include <charconv>
#include <cmath>

namespace {

int ChannelOf(float channel)
{
    const double scaled = std::nearbyint(static_cast<double>(channel) * 255.0);
    // Negative channels and NaN fail this test and give 0, while 1.2 scales to 306 and is capped
    // at 255.
    if (!(scaled > 0.0))
        return 0;
    return scaled >= 255.0 ? 255 : static_cast<int>(scaled);
}

TInfoBarColour ColourOf(const TTolmoColour& colour)
{
    return {ChannelOf(colour.R), ChannelOf(colour.G), ChannelOf(colour.B)};
}

} // namespace

std::string FormatInfoNumber(double value)
{
    if (std::isnan(value))
        return "  NAN";
    if (std::isinf(value))
        return value > 0 ? "  INF" : " -INF";
    // Large enough for the largest finite double in fixed notation with two decimals, which is
    // about 313 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    if (text == "-0.00")
        text.erase(0, 1); // a turtle turned back to zero would otherwise read "-0,00"
    if (const size_t point = text.find('.'); point != std::string::npos)
        text[point] = DecimalSeparator();
    // Padded on the left to five characters, so 1.5 comes out as four characters and gets one
    // leading space.
    if (text.size() < 5)
        text.insert(0, 5 - text.size(), ' ');
    return text;
}

TInfoBarTexts InfoBarTexts(const TTolmoPathCache& turtle)
{
    TInfoBarTexts texts;
    texts.Alfa = FormatInfoNumber(turtle.Alfa);
    texts.Beta = FormatInfoNumber(turtle.Beta);
    texts.X = FormatInfoNumber(turtle.Position.X);
    texts.Y = FormatInfoNumber(turtle.Position.Y);
    texts.Z = FormatInfoNumber(turtle.Position.Z);
    texts.StartColour = ColourOf(turtle.StartColour);
    texts.EndColour = ColourOf(turtle.EndColour);
    return texts;
}
