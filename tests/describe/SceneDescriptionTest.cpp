#include "describe/SceneDescription.h"

#include "graphics/TolmoPathCache.h"
#include "text/Encoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The turtle commands in the language's short forms: NP n, PW a, LW a, GR a, DL a, POD, OPU,
// WK, WKG; KOLOR r g b [r g b] takes channels 0-255 and, as the command, cancels the material.
void Drive(TTolmoPathCache& turtle, const std::string& program)
{
    std::istringstream words(program);
    std::string word;
    auto number = [&words] {
        float value = 0.0f;
        words >> value;
        return value;
    };
    while (words >> word) {
        if (word == "NP")
            turtle.Forward(number() / 10.0f);
        else if (word == "PW")
            turtle.Turn(number());
        else if (word == "LW")
            turtle.Turn(-number());
        else if (word == "GR")
            turtle.Pitch(number());
        else if (word == "DL")
            turtle.Pitch(-number());
        else if (word == "POD")
            turtle.PenKind = pkPenUp;
        else if (word == "OPU")
            turtle.PenKind = pkPenDown;
        else if (word == "WK")
            turtle.PenKind = pkPolygon;
        else if (word == "WKG") {
            turtle.PenKind = pkPenDown;
            turtle.Forward(0.0f);
        } else if (word == "KOLOR") {
            const float r = number(), g = number(), b = number();
            turtle.StartColour = turtle.EndColour = {r / 255.0f, g / 255.0f, b / 255.0f};
            turtle.TextureId = 0;
        } else if (word == "KOLOR2") {
            const float r = number(), g = number(), b = number(), r2 = number(), g2 = number(), b2 = number();
            turtle.StartColour = {r / 255.0f, g / 255.0f, b / 255.0f};
            turtle.EndColour = {r2 / 255.0f, g2 / 255.0f, b2 / 255.0f};
        } else if (word == "MAT")
            turtle.TextureId = int32_t(number());
        else
            FAIL() << "unknown word " << word;
    }
}

std::string Repeat(int times, const std::string& body)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += body + " ";
    return text;
}

std::string Describe(const std::string& program)
{
    TTolmoPathCache turtle;
    Drive(turtle, program);
    return Cp1250ToUtf8(DescribeScene(turtle.DrawItems));
}

// The corners the turtle passes, for recognising an outline without a scene.
std::vector<TTolmoVector3> Outline(const std::string& program)
{
    TTolmoPathCache turtle;
    turtle.PenKind = pkPenUp;
    Drive(turtle, program);
    std::vector<TTolmoVector3> points;
    for (size_t i = 0; i < turtle.PathItems.size(); ++i)
        points.push_back(turtle.PathItems.Position(i));
    return points;
}

} // namespace

TEST(SceneDescription, EmptyPictureSaysSo)
{
    EXPECT_EQ(Describe(""), "Rysunek jest pusty: Tolmo jeszcze nic nie narysował.");
    // Moves with the pen up and NP 0 leave nothing to see.
    EXPECT_EQ(Describe("POD NP 100 OPU NP 0 WK NP 100 PW 90 WKG"),
              "Rysunek jest pusty: Tolmo jeszcze nic nie narysował.");
}

TEST(SceneDescription, RedSquareOfLines)
{
    EXPECT_EQ(Describe("KOLOR 255 0 0 " + Repeat(4, "NP 100 PW 90")),
              "Rysunek ma 4 linie.\n"
              "Kolor linii: czerwony.\n"
              "Rysunek ma 100 kroków szerokości i 100 kroków wysokości (x od 0 do 100, y od 0 do 100).\n"
              "Kształty z linii: kwadrat o boku 100.");
}

TEST(SceneDescription, FilledShapesBesideLines)
{
    // A blue-and-green triangle filled, then one black stroke ending in a corner: the stroke
    // after GOTOWY does not close anything.
    EXPECT_EQ(Describe("KOLOR2 0 0 255 0 128 0 WK " + Repeat(3, "NP 60 PW 120") + "WKG KOLOR 0 0 0 LW 90 NP 30"),
              "Rysunek ma 1 linię i 1 wypełniony kształt.\n"
              "Kolor linii: czarny.\n"
              "Kolor wypełnienia: niebieski i zielony.\n"
              "Rysunek ma 82 kroki szerokości i 60 kroków wysokości (x od -30 do 52, y od 0 do 60).\n"
              "Wypełnione kształty: trójkąt.");
}

TEST(SceneDescription, NumbersAgreeWithTheirNouns)
{
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "1 linię"}, {2, "2 linie"}, {4, "4 linie"}, {5, "5 linii"}, {12, "12 linii"},
        {14, "14 linii"}, {22, "22 linie"}, {25, "25 linii"}, {112, "112 linii"},
    };
    for (const auto& [strokes, expected] : cases) {
        // Strokes side by side, so that none closes an outline.
        const std::string text = Describe(Repeat(strokes, "OPU NP 10 POD PW 90 NP 10 LW 90 NP -10"));
        EXPECT_EQ(text.substr(0, text.find('.')), "Rysunek ma " + expected) << strokes;
    }
    EXPECT_NE(Describe(Repeat(2, "WK NP 10 PW 90 NP 10 PW 90 NP 10 WKG")).find("2 wypełnione kształty"),
              std::string::npos);
}

TEST(SceneDescription, ColoursAreNamedCountedAndOthersGrouped)
{
    const std::string text = Describe("KOLOR 255 0 0 NP 10 NP 10 NP 10 "
                                      "KOLOR 0 0 255 NP 10 "
                                      "KOLOR 1 2 3 NP 10 KOLOR 3 2 1 NP 10 "
                                      "KOLOR2 255 0 0 0 128 0 NP 10 "
                                      "KOLOR 300 0 0 NP 10");
    EXPECT_NE(text.find("Kolory linii: czerwony (3), inny kolor (3), niebieski (1), "
                        "czerwony przechodzący w zielony (1)."),
              std::string::npos)
        << text;
    // Underscores of the names a program writes become spaces for a reader; a material is told.
    EXPECT_EQ(ColourName({0x41 / 255.0f, 0x69 / 255.0f, 0xE1 / 255.0f}), "błękit królewski");
    EXPECT_NE(Describe("MAT 7 WK NP 10 PW 90 NP 10 PW 90 NP 10 WKG").find("Kolor wypełnienia: materiał (obrazek)."),
              std::string::npos);
}

TEST(SceneDescription, DepthIsToldOnlyWhenThePictureHasIt)
{
    EXPECT_EQ(Describe("NP 100 GR 90 NP 40"),
              "Rysunek ma 2 linie.\n"
              "Kolor linii: czarny.\n"
              "Rysunek ma 0 kroków szerokości, 100 kroków wysokości i 40 kroków głębokości "
              "(x od 0 do 0, y od 0 do 100, z od 0 do 40).\n"
              "Nie ma na nim zamkniętych kształtów.");
}

TEST(SceneDescription, EveryOutlineThatComesBackIsRecognised)
{
    // Eight squares turned about their common corner: each closes when it comes back.
    const std::string rosette = Describe(Repeat(8, Repeat(4, "NP 100 PW 90") + "PW 45"));
    EXPECT_NE(rosette.find("Kształty z linii: kwadrat o boku 100 (8)."), std::string::npos) << rosette;
    // A square followed by a tail still holds the square; the tail alone closes nothing.
    const std::string tail = Describe(Repeat(4, "NP 100 PW 90") + "LW 45 NP 70");
    EXPECT_NE(tail.find("Kształty z linii: kwadrat o boku 100."), std::string::npos) << tail;
    // A roof drawn on top of a wall closes where it started, not where the wall did; a stroke
    // there and back before a square leaves the square alone.
    const std::string house = Describe("NP 100 PW 30 " + Repeat(3, "NP 100 PW 120"));
    EXPECT_NE(house.find("Kształty z linii: trójkąt."), std::string::npos) << house;
    const std::string spike = Describe("LW 45 NP 50 PW 180 NP 50 LW 135 " + Repeat(4, "NP 100 PW 90"));
    EXPECT_NE(spike.find("Kształty z linii: kwadrat o boku 100."), std::string::npos) << spike;
    // Many kinds in one picture are listed by how often they appear.
    const std::string many = Describe(Repeat(3, "NP 50 PW 120") + "POD NP 200 OPU " + Repeat(3, "NP 50 PW 120")
                                      + "POD NP 200 OPU " + Repeat(36, "NP 10 PW 10"));
    EXPECT_NE(many.find("Kształty z linii: trójkąt (2), okrąg o średnicy 115."), std::string::npos) << many;
}

TEST(SceneDescription, ShapesOfOutlines)
{
    struct TCase
    {
        std::string Program;
        TShapeKind Kind;
        int Corners;
        std::string Name; // of the outline drawn with lines
    };
    const std::vector<TCase> cases = {
        {Repeat(3, "NP 100 PW 120"), TShapeKind::Triangle, 3, "trójkąt"},
        {"NP 100 PW 150 NP 80 PW 100 NP 70", TShapeKind::Triangle, 3, "trójkąt"},
        {Repeat(4, "NP 100 PW 90"), TShapeKind::Square, 4, "kwadrat o boku 100"},
        // Sides drawn in pieces and a start in the middle of a side still make four corners.
        {"NP 50 PW 90 " + Repeat(3, "NP 50 NP 50 PW 90") + "NP 50", TShapeKind::Square, 4, "kwadrat o boku 100"},
        {Repeat(4, "NP 100 LW 90"), TShapeKind::Square, 4, "kwadrat o boku 100"},
        {Repeat(2, "NP 120 PW 90 NP 40 PW 90"), TShapeKind::Rectangle, 4, "prostokąt 120 na 40"},
        {Repeat(6, "NP 50 PW 60"), TShapeKind::RegularPolygon, 6, "sześciokąt o równych bokach"},
        {Repeat(5, "NP 50 PW 72"), TShapeKind::RegularPolygon, 5, "pięciokąt o równych bokach"},
        {Repeat(5, "NP 100 PW 144"), TShapeKind::Star, 5, "gwiazda o 5 ramionach"},
        {Repeat(36, "NP 10 PW 10"), TShapeKind::CircleLike, 36, "okrąg o średnicy 115"},
        {Repeat(360, "NP 1 PW 1"), TShapeKind::CircleLike, 360, "okrąg o średnicy 115"},
        // Round twice: still a circle, not a star of many arms.
        {Repeat(72, "NP 10 PW 10"), TShapeKind::CircleLike, 72, "okrąg o średnicy 115"},
        // Twelve arms on one circle are a star.
        {Repeat(12, "NP 100 PW 150"), TShapeKind::Star, 12, "gwiazda o 12 ramionach"},
        {"NP 100 PW 90 NP 50 PW 45 NP 30 PW 100 NP 80", TShapeKind::Polygon, 0, ""},
        {"NP 100 PW 90 NP 50 PW 90 NP 50 LW 90 NP 50 PW 90 NP 50 PW 90 NP 100", TShapeKind::Polygon, 6,
         "wielokąt o 6 bokach"},
        {"NP 100 PW 60 NP 100 PW 120 NP 100 PW 60 NP 100", TShapeKind::Polygon, 4, "czworokąt"},
        // A square folded along its diagonal does not lie flat.
        {"NP 100 PW 90 NP 100 PW 135 GR 60 NP 141.42 PW 135 NP 100", TShapeKind::Spatial, 0, ""},
        // There and back, or one line: no shape.
        {"NP 100 PW 180 NP 100", TShapeKind::None, 0, ""},
        {"NP 100", TShapeKind::None, 0, ""},
        {"", TShapeKind::None, 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Program.substr(0, 80));
        const TRecognisedShape shape = RecogniseShape(Outline(c.Program));
        EXPECT_EQ(shape.Kind, c.Kind);
        if (c.Corners > 0) {
            EXPECT_EQ(shape.Corners, c.Corners);
        }
        if (!c.Name.empty()) {
            EXPECT_EQ(ShapeName(shape, false), c.Name);
        }
    }
    // A filled circle is a disc.
    EXPECT_EQ(ShapeName({TShapeKind::CircleLike, 36, 114.6f}, true), "koło o średnicy 115");
}

TEST(SceneDescription, UnboundedCoordinatesGiveNoShape)
{
    const float inf = INFINITY;
    EXPECT_EQ(RecogniseShape({{0, 0, 0}, {inf, 0, 0}, {0, inf, 0}}).Kind, TShapeKind::None);
    EXPECT_EQ(RecogniseShape({{0, 0, 0}, {NAN, 0, 0}, {0, 1, 0}}).Kind, TShapeKind::None);
}
