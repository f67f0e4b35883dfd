#include "exercises/CompareTexts.h"

#include <cmath>
#include <cstdio>

namespace {

// Scene units are tenths of a step.
constexpr double kStepsPerUnit = 10.0;

std::string Steps(float value)
{
    const double steps = std::round(static_cast<double>(value) * kStepsPerUnit);
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", steps == 0.0 ? 0.0 : steps);
    return text;
}

std::string Point(const TTolmoVector3& p)
{
    return "[" + Steps(p.X) + ", " + Steps(p.Y) + ", " + Steps(p.Z) + "]";
}

std::string Colour(const TTolmoColour& c)
{
    auto channel = [](float v) { return std::to_string(static_cast<long>(std::lround(v * 255.0f))); };
    return "[" + channel(c.R) + ", " + channel(c.G) + ", " + channel(c.B) + "]";
}

// A length in steps with at most one decimal, written with a decimal comma.
std::string Length(double units)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", units * kStepsPerUnit);
    std::string s = text;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        s.resize(s.size() - 2);
    for (char& ch : s)
        if (ch == '.')
            ch = ',';
    return s;
}

std::string Area(double units)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.0f", units * kStepsPerUnit * kStepsPerUnit);
    return text;
}

std::string StrokeColour(const TDrawingDifference& d)
{
    if (d.Colour == d.OtherColour)
        return " w kolorze " + Colour(d.Colour);
    return " w kolorach od " + Colour(d.Colour) + " do " + Colour(d.OtherColour);
}

std::string FillColour(const TDrawingDifference& d)
{
    if (!d.Material.empty())
        return " materia\xb3" "em " + d.Material;
    return " w kolorze " + Colour(d.Colour);
}

std::string Line(int32_t line)
{
    return line > 0 ? ", linia " + std::to_string(line) : std::string();
}

} // namespace

std::string StrokeCountsText(int missing, int extra)
{
    std::string text = "brakuje " + std::to_string(missing) + (missing == 1 ? " odcinka" : " odcink\xf3w") + ", ";
    const int tens = extra % 100;
    if (extra == 1)
        text += "1 jest zb\xea" "dny";
    else if (extra % 10 >= 2 && extra % 10 <= 4 && (tens < 12 || tens > 14))
        text += std::to_string(extra) + " s\xb9 zb\xea" "dne";
    else
        text += std::to_string(extra) + " jest zb\xea" "dnych";
    return text;
}

std::string StrokeCountsForPupil(int missing, int extra)
{
    if (extra == 0)
        return "brakuje " + std::to_string(missing) + (missing == 1 ? " odcinka" : " odcink\xf3w");
    if (missing > 0)
        return StrokeCountsText(missing, extra);
    const int tens = extra % 100;
    if (extra == 1)
        return "1 odcinek jest zb\xea" "dny";
    if (extra % 10 >= 2 && extra % 10 <= 4 && (tens < 12 || tens > 14))
        return std::to_string(extra) + " odcinki s\xb9 zb\xea" "dne";
    return std::to_string(extra) + " odcink\xf3w jest zb\xea" "dnych";
}

std::string ComparisonSummary(const TDrawingComparison& comparison)
{
    if (comparison.Matches())
        return "Rysunek zgadza si\xea z wzorem.";
    return "Rysunek r\xf3\xbfni si\xea od wzoru: " + StrokeCountsText(comparison.MissingStrokes(), comparison.ExtraStrokes())
           + ".";
}

std::string DifferenceText(const TDrawingDifference& d, bool coloursMatter)
{
    using K = TDrawingDifference::TKind;
    switch (d.Kind)
    {
    case K::MissingStroke:
        return "brakuje odcinka od " + Point(d.From) + " do " + Point(d.To) + ", d\xb3ugo\x9c\xe6 " + Length(d.Size)
               + (coloursMatter ? StrokeColour(d) : std::string());
    case K::ExtraStroke:
        return "zb\xea" "dny odcinek od " + Point(d.From) + " do " + Point(d.To) + ", d\xb3ugo\x9c\xe6 " + Length(d.Size)
               + (coloursMatter ? StrokeColour(d) : std::string()) + Line(d.SourceLine);
    case K::MissingFill:
        return "brakuje wype\xb3nienia o polu " + Area(d.Size) + (coloursMatter ? FillColour(d) : std::string())
               + " mi\xea" "dzy " + Point(d.From) + " a " + Point(d.To);
    case K::ExtraFill:
        return "zb\xea" "dne wype\xb3nienie o polu " + Area(d.Size) + (coloursMatter ? FillColour(d) : std::string())
               + " mi\xea" "dzy " + Point(d.From) + " a " + Point(d.To) + Line(d.SourceLine);
    case K::Background:
        return "t\xb3o ma kolor " + Colour(d.OtherColour) + " zamiast " + Colour(d.Colour);
    }
    return {};
}
