#pragma once

#include <string>

// A font as the diagram, the command view and the value hint ask for it; the face is the
// platform's (the hint and the command view ask for Tahoma, the diagram for the default face).
struct TTextFont
{
    int Points = 9;
    bool Bold = false;

    bool operator==(const TTextFont&) const = default;
};

// Measures text in the font the widget will paint it with, so that the geometry computed here
// matches the pixels; tests give a fake with fixed metrics.
class ITextMeasure
{
public:
    virtual ~ITextMeasure() = default;
    // Width in pixels of the text (code page 1250) in the font.
    virtual int TextWidth(const std::string& cp1250, const TTextFont& font) const = 0;
    // Height in pixels of a line of the text in the font.
    virtual int TextHeight(const std::string& cp1250, const TTextFont& font) const = 0;
};
