#pragma once
#include "graphics/Colour.h"

#include <cstdint>
#include <optional>
#include <string_view>

struct TNamedColour
{
    const char* Name; // code page 1250, lower case; "stare złoto" holds a space
    uint32_t Rgb;     // 0xRRGGBB

    TTolmoColour Colour() const;
};

constexpr int kNamedColourCount = 165;

// The table in its fixed order ("biały" stands twice: 11th and last).
const TNamedColour* NamedColours();

// Index of the first entry whose folded name equals Name in lower case, or -1.
int FindColourName(std::string_view name);

// Whether a command word of the program names a colour.
bool IsColourName(std::string_view name);

// A colour from a parameter: a number (its hex digits as red, green, blue pairs), a name from the
// table, or "r, g, b"; channels are the integers / 255, never clamped. No value on failure.
std::optional<TTolmoColour> ParseColour(std::string_view text);
