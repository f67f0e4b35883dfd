#pragma once

#include <string>

#include "exercises/DrawingCompare.h"

// What a comparison tells the pupil and the teacher, in code page 1250. Positions are in turtle
// steps (NP 1 is one step), as the pupil wrote them.

// "Rysunek zgadza się z wzorem." or "Rysunek różni się od wzoru: brakuje N odcinków, M jest
// zbędnych." with the numbers' proper forms.
std::string ComparisonSummary(const TDrawingComparison& comparison);

// One line about one difference, e.g. "brakuje odcinka od [0, 0, 0] do [0, 100, 0], długość 100";
// colours are told when they matter.
std::string DifferenceText(const TDrawingDifference& difference, bool coloursMatter);

// "brakuje N odcinków, M jest zbędnych" alone, for tables.
std::string StrokeCountsText(int missing, int extra);

// The same for the pupil, leaving out a count that is zero: "brakuje 2 odcinków",
// "1 odcinek jest zbędny", or both as above.
std::string StrokeCountsForPupil(int missing, int extra);
