#pragma once

#include "graphics/NamedColours.h"
#include "graphics/TolmoObjectDraw.h"
#include "graphics/TolmoPath.h"

#include <string>
#include <vector>

// What a closed outline looks like to a pupil.
enum class TShapeKind
{
    None,           // not a shape: fewer than three corners, or folded onto itself
    Triangle,
    Square,
    Rectangle,
    RegularPolygon, // five to eleven equal sides and equal corners
    Star,           // equal sides and corners, going round more than once
    CircleLike,     // many corners, all about as far from the middle
    Polygon,        // any other flat outline
    Spatial,        // closed, but not lying in one plane
};

struct TRecognisedShape
{
    TShapeKind Kind = TShapeKind::None;
    int Corners = 0;
    // In the program's steps: the side of a square, the sides of a rectangle (longer first), the
    // diameter of a circle-like shape.
    float Size = 0.0f;
    float Size2 = 0.0f;
};

// Recognises a closed outline given by its corners in turtle units (the last corner joins the
// first; a repeated first corner at the end and corners on a straight side are allowed).
TRecognisedShape RecogniseShape(const std::vector<TTolmoVector3>& outline);

// The shape's name in plain Polish (UTF-8), e.g. "kwadrat o boku 100"; filled tells "koło" from
// "okrąg". Empty for TShapeKind::None.
std::string ShapeName(const TRecognisedShape& shape, bool filled);

// The first entry of the named-colour table with the same red, green and blue as the colour
// (each channel rounded to a byte), or null.
const TNamedColour* NamedColourOf(const TTolmoColour& colour);

// The name of a colour for a pupil (UTF-8): the named colour with the same red, green and blue
// (its underscores as spaces), else "inny kolor".
std::string ColourName(const TTolmoColour& colour);

// A short description of the picture for a pupil who cannot see it, in code page 1250: how many
// lines and filled shapes it has, their colours, how large it is and which closed shapes in it
// are recognised. Lengths are in the program's steps (NP 100 is 100 steps).
std::string DescribeScene(const TTolmoDrawItems& scene);
