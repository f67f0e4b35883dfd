#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A colour as the picker passes it around: red in bits 0-7, green in bits 8-15, blue in bits
// 16-23, the layout the colour dialog's result and its callers share.
using TColourRef = uint32_t;

constexpr TColourRef MakeColourRef(int red, int green, int blue)
{
    return static_cast<TColourRef>(red & 0xFF) | static_cast<TColourRef>(green & 0xFF) << 8
           | static_cast<TColourRef>(blue & 0xFF) << 16;
}
constexpr int RedOf(TColourRef colour) { return static_cast<int>(colour & 0xFF); }
constexpr int GreenOf(TColourRef colour) { return static_cast<int>(colour >> 8 & 0xFF); }
constexpr int BlueOf(TColourRef colour) { return static_cast<int>(colour >> 16 & 0xFF); }

// The 0xRRGGBB value of the named-colour table as a picker colour.
constexpr TColourRef ColourRefFromRgb(uint32_t rgb)
{
    return MakeColourRef(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                         static_cast<int>(rgb & 0xFF));
}

// A channel given as 0..1 in 0..255: rounded to the nearest whole number (halves to even),
// of which only the low 8 bits are kept, so 1.1 wraps instead of failing.
int ChannelByte(double channel);

// "#" and the red, green and blue components as two upper-case hexadecimal digits each.
std::string ColourHexText(TColourRef colour);
// Red, green and blue in decimal, separated by single spaces.
std::string ColourRgbText(TColourRef colour);

// One entry of the picker's list.
struct TColourListEntry
{
    std::string Name; // code page 1250, exactly as in the named-colour table
    TColourRef Colour = 0;
};

// The picker's list: the named colours in table order, then one placeholder entry that carries
// the colour last chosen outside the list.
class TColourList
{
public:
    // The placeholder's name; it never reaches the editor.
    static const std::string& PlaceholderName();
    // The placeholder starts white.
    static constexpr TColourRef PlaceholderStart = MakeColourRef(255, 255, 255);

    TColourList();

    int Count() const { return static_cast<int>(FEntries.size()); }
    const TColourListEntry& Entry(int index) const { return FEntries[static_cast<size_t>(index)]; }
    int PlaceholderIndex() const { return Count() - 1; }
    bool IsPlaceholder(int index) const { return index == PlaceholderIndex(); }
    void SetPlaceholderColour(TColourRef colour) { FEntries.back().Colour = colour; }

    // The first entry, placeholder included, whose colour equals colour; -1 when none does.
    int FirstEntryOf(TColourRef colour) const;
    // The first named entry (placeholder excluded) of that colour; -1 when the colour has no name.
    int FirstNamedEntryOf(TColourRef colour) const;
    // The named entry spelled exactly so (code page 1250); -1 when there is none.
    int NamedEntry(const std::string& name) const;

private:
    std::vector<TColourListEntry> FEntries;
};

// The text "Wybierz" types into an editor: the colour's name, or "#RRGGBB" when it has none.
std::string ColourInsertText(TColourRef colour, const std::string& name);
