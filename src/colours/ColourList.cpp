/*
 * Converts colours between the packed picker form and text, and builds the picker's list: each
 * named colour from the table in order, then one placeholder whose colour can change. Lookups scan
 * the list from the start, so when several entries share a colour, the first one wins.
 */
#include "colours/ColourList.h"

#include "graphics/NamedColours.h"

#include <cmath>
#include <cstdio>

int ChannelByte(double channel)
{
    // nearbyint uses the current rounding mode, which by default rounds halves to even: 0.5 gives
    // 127.5, rounded to 128.
    const double scaled = std::nearbyint(channel * 255.0);
    // NaN and infinities give 0.
    if (!std::isfinite(scaled))
        return 0;
    // Wider than 32 bits first, so that a far-out value still keeps its low byte.
    const auto whole = static_cast<long long>(std::fmod(scaled, 4294967296.0));
    // Only the low byte is kept: 1.2 scales to 306 and gives 50, and a scaled -1 gives 255.
    return static_cast<int>(static_cast<unsigned long long>(whole) & 0xFF);
}

std::string ColourHexText(TColourRef colour)
{
    char text[8];
    // Eight bytes hold "#", six digits and the terminator, because each channel is at most 255.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(colour), GreenOf(colour), BlueOf(colour));
    return text;
}

std::string ColourRgbText(TColourRef colour)
{
    return std::to_string(RedOf(colour)) + " " + std::to_string(GreenOf(colour)) + " "
           + std::to_string(BlueOf(colour));
}

const std::string& TColourList::PlaceholderName()
{
    static const std::string name = "[Brak nazwy]";
    return name;
}

TColourList::TColourList()
{
    FEntries.reserve(kNamedColourCount + 1);
    const TNamedColour* table = NamedColours();
    for (int i = 0; i < kNamedColourCount; ++i)
        FEntries.push_back({table[i].Name, ColourRefFromRgb(table[i].Rgb)});
    // The placeholder is always last, which PlaceholderIndex and IsPlaceholder rely on.
    FEntries.push_back({PlaceholderName(), PlaceholderStart});
}

int TColourList::FirstEntryOf(TColourRef colour) const
{
    for (int i = 0; i < Count(); ++i)
        if (FEntries[static_cast<size_t>(i)].Colour == colour)
            return i;
    return -1;
}

int TColourList::FirstNamedEntryOf(TColourRef colour) const
{
    const int index = FirstEntryOf(colour);
    return index < 0 || IsPlaceholder(index) ? -1 : index;
}

int TColourList::NamedEntry(const std::string& name) const
{
    // Stops before the placeholder, so the placeholder's name never matches.
    for (int i = 0; i < PlaceholderIndex(); ++i)
        if (FEntries[static_cast<size_t>(i)].Name == name)
            return i;
    return -1;
}

std::string ColourInsertText(TColourRef colour, const std::string& name)
{
    return name.empty() ? ColourHexText(colour) : name;
}
