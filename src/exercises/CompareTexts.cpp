#include "exercises/CompareTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "describe/Counted.h"
#include "describe/SceneDescription.h"
#include "text/Encoding.h"

// The sentences are put together in UTF-8, as colour and material names come, and handed out in
// code page 1250.
namespace {

// Scene units are tenths of a step.
constexpr double kStepsPerUnit = 10.0;
// Lengths this close to a whole number of steps are told as that number.
constexpr double kWholeSteps = 0.05;

// A colour in the three forms the sentences need: "czerwony", "(zamiast) czerwonego",
// "w kolorze czerwonym".
struct TColourWords
{
    std::string Nominative;
    std::string Genitive;
    std::string InColour;
};

// Names of the table that end like an adjective but are not one.
bool IsIndeclinable(const std::string& name)
{
    return name == "khaki";
}

TColourWords WordsOf(const TTolmoColour& colour)
{
    const TNamedColour* named = NamedColourOf(colour);
    if (!named)
    {
        // Without a name, as a program gives it to KOLOR.
        auto channel = [](float v) { return std::to_string(std::lround(v * 255.0f)); };
        const std::string numbers = channel(colour.R) + " " + channel(colour.G) + " " + channel(colour.B);
        return {"kolor " + numbers, "koloru " + numbers, "w kolorze " + numbers};
    }
    std::string name = Cp1250ToUtf8(named->Name);
    const bool adjective = !name.empty() && (name.back() == 'y' || name.back() == 'i')
                           && name.find_first_of("_ -") == std::string::npos && !IsIndeclinable(name);
    if (adjective)
    {
        // czerwony: czerwonego, czerwonym; niebieski: niebieskiego, niebieskim.
        const bool hard = name.back() == 'y';
        const std::string stem = hard ? name.substr(0, name.size() - 1) : name;
        return {name, stem + "ego", "w kolorze " + stem + (hard ? "ym" : "m")};
    }
    std::replace(name.begin(), name.end(), '_', ' ');
    return {name, "koloru " + name, "w kolorze " + name};
}

// A stroke's colours, along it: one colour, or from one to the other.
TColourWords StrokeWords(const TTolmoColour& start, const TTolmoColour& end)
{
    if (start == end)
        return WordsOf(start);
    const TColourWords from = WordsOf(start);
    const TColourWords to = WordsOf(end);
    const std::string both = "od " + from.Genitive + " do " + to.Genitive;
    return {both, both, "w kolorach " + both};
}

// "niebieski" instead of "czerwony", as the pupil reads it.
std::string OtherColour(const TColourWords& pupil, const TColourWords& expected)
{
    return "ma inny kolor ni\xc5\xbc we wzorze (" + pupil.Nominative + " zamiast " + expected.Genitive + ")";
}

// In steps, as the pupil's program moves: "1 krok", "22 kroki", "2,5 kroku".
std::string Steps(double units)
{
    const double steps = units * kStepsPerUnit;
    const double whole = std::round(steps);
    if (std::abs(steps - whole) < kWholeSteps)
        return Counted(static_cast<long>(whole), "krok", "kroki", "krok\xc3\xb3w");
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", steps);
    std::string s = text;
    std::replace(s.begin(), s.end(), '.', ',');
    return s + " kroku";
}

std::string Area(double units)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.0f", units * kStepsPerUnit * kStepsPerUnit);
    return text;
}

// Which part of the picture: thirds of the expected drawing's box, or beside it. Empty when
// there was no expected drawing to measure by.
std::string PlaceText(const TPicturePlace& place)
{
    if (!place.Known)
        return {};
    if (place.Outside())
    {
        // Only the sides the difference lies beyond are told.
        const char* beside = place.Up == 2 ? "nad wzorem" : place.Up == -2 ? "pod wzorem" : nullptr;
        const bool left = place.Across == -2;
        const bool right = place.Across == 2;
        if (!beside)
            return left ? "na lewo od wzoru" : "na prawo od wzoru";
        return std::string(beside) + (left ? ", po lewej" : right ? ", po prawej" : "");
    }
    const int across = place.Across + 1;
    const int up = 1 - place.Up;
    static constexpr const char* kInside[3][3] = {
        {"w lewym g\xc3\xb3rnym rogu rysunku", "u g\xc3\xb3ry rysunku", "w prawym g\xc3\xb3rnym rogu rysunku"},
        {"z lewej strony rysunku", "w \xc5\x9brodku rysunku", "z prawej strony rysunku"},
        {"w lewym dolnym rogu rysunku", "na dole rysunku", "w prawym dolnym rogu rysunku"},
    };
    return kInside[up][across];
}

// The place, then what is there; without a place, what is there alone.
std::string AtPlace(const TPicturePlace& place, const std::string& there, const std::string& alone)
{
    const std::string where = PlaceText(place);
    return where.empty() ? alone : where + " " + there;
}

std::string FillWords(const TDrawingDifference& d)
{
    if (!d.Material.empty())
        return " materia\xc5\x82" "em " + d.Material;
    return " " + WordsOf(d.Colour).InColour;
}

std::string Line(int32_t line)
{
    return line > 0 ? ", linia " + std::to_string(line) : std::string();
}

std::string DifferenceUtf8(const TDrawingDifference& d, bool coloursMatter)
{
    using K = TDrawingDifference::TKind;
    const std::string strokeColour = coloursMatter ? " " + StrokeWords(d.Colour, d.OtherColour).InColour : std::string();
    switch (d.Kind)
    {
    case K::MissingStroke:
    {
        const std::string what = "brakuje odcinka d\xc5\x82ugiego na " + Steps(d.Size) + strokeColour;
        return AtPlace(d.Place, what, what);
    }
    case K::ExtraStroke:
    {
        const std::string what = "zb\xc4\x99" "dny odcinek d\xc5\x82ugi na " + Steps(d.Size) + strokeColour;
        return AtPlace(d.Place, "jest " + what, what) + Line(d.SourceLine);
    }
    case K::WrongColourStroke:
        return AtPlace(d.Place, "odcinek", "odcinek") + " d\xc5\x82ugi na " + Steps(d.Size) + " "
               + OtherColour(StrokeWords(d.PupilColour, d.PupilOtherColour), StrokeWords(d.Colour, d.OtherColour))
               + Line(d.SourceLine);
    case K::MissingFill:
    {
        const std::string what = "brakuje wype\xc5\x82nienia o polu " + Area(d.Size) + (coloursMatter ? FillWords(d) : std::string());
        return AtPlace(d.Place, what, what);
    }
    case K::ExtraFill:
    {
        const std::string what = "zb\xc4\x99" "dne wype\xc5\x82nienie o polu " + Area(d.Size)
                                 + (coloursMatter ? FillWords(d) : std::string());
        return AtPlace(d.Place, "jest " + what, what) + Line(d.SourceLine);
    }
    case K::Background:
        return "t\xc5\x82o " + OtherColour(WordsOf(d.OtherColour), WordsOf(d.Colour));
    }
    return {};
}

// "1 jest zbędny", "3 są zbędne", "12 jest zbędnych", in code page 1250.
std::string ExtraCount(int extra)
{
    return std::to_string(extra) + " " + CountedForm(extra, "jest zb\xea" "dny", "s\xb9 zb\xea" "dne", "jest zb\xea" "dnych");
}

std::string MissingCount(int missing)
{
    return "brakuje " + std::to_string(missing) + CountedForm(missing, " odcinka", " odcink\xf3w", " odcink\xf3w");
}

} // namespace

std::string StrokeCountsText(int missing, int extra)
{
    return MissingCount(missing) + ", " + ExtraCount(extra);
}

std::string StrokeCountsForPupil(int missing, int extra)
{
    if (extra == 0)
        return MissingCount(missing);
    if (missing > 0)
        return StrokeCountsText(missing, extra);
    return Counted(extra, "odcinek jest zb\xea" "dny", "odcinki s\xb9 zb\xea" "dne", "odcink\xf3w jest zb\xea" "dnych");
}

std::string ComparisonSummary(const TDrawingComparison& comparison)
{
    if (comparison.Matches())
        return "Rysunek zgadza si\xea z wzorem.";
    const std::string start = "Rysunek r\xf3\xbfni si\xea od wzoru: ";
    const int missing = comparison.MissingStrokes();
    const int extra = comparison.ExtraStrokes();
    const int recoloured = comparison.WrongColourStrokes();
    if (recoloured == 0)
        return start + StrokeCountsText(missing, extra) + ".";
    if (missing + extra == 0)
        return start + Counted(recoloured, "odcinek ma", "odcinki maj\xb9", "odcink\xf3w ma") + " inny kolor ni\xbf we wzorze.";
    return start + StrokeCountsText(missing, extra) + ", " + Counted(recoloured, "ma", "maj\xb9", "ma") + " inny kolor.";
}

std::string DifferenceText(const TDrawingDifference& difference, bool coloursMatter)
{
    return Utf8ToCp1250(DifferenceUtf8(difference, coloursMatter));
}
