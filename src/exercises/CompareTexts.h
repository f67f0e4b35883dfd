#pragma once

#include <string>

#include "exercises/DrawingCompare.h"

// What a comparison tells the pupil and the teacher, in code page 1250: where in the picture,
// how many steps long (NP 100 is 100 steps) and in which colour, by name where the colour has one.

// "Rysunek zgadza się z wzorem." or "Rysunek różni się od wzoru: brakuje N odcinków, M jest
// zbędnych." with the numbers' proper forms, and how many pieces have another colour.
std::string ComparisonSummary(const TDrawingComparison& comparison);

// One line about one difference, e.g. "na dole rysunku brakuje odcinka długiego na 100 kroków
// w kolorze czarnym" or "z lewej strony rysunku odcinek długi na 100 kroków ma inny kolor niż
// we wzorze (czerwony zamiast niebieskiego), linia 2"; colours are told when they matter.
std::string DifferenceText(const TDrawingDifference& difference, bool coloursMatter);

// "brakuje N odcinków, M jest zbędnych" alone, for tables.
std::string StrokeCountsText(int missing, int extra);

// The same for the pupil, leaving out a count that is zero: "brakuje 2 odcinków",
// "1 odcinek jest zbędny", or both as above.
std::string StrokeCountsForPupil(int missing, int extra);
