/*
 * Scales font, pixel and line sizes by a projector factor in percent, with any factor not in the
 * list counting as the default.
 */
#include "editing/ProjectorScale.h"

#include <algorithm>
#include <cmath>

int TProjectorScale::ValidFactor(int percent)
{
    return std::find(kFactors.begin(), kFactors.end(), percent) != kFactors.end() ? percent : kDefaultFactor;
}

double TProjectorScale::FontPoints(double normalPoints, int percent)
{
    // Rounds to half points: 9 points at 175 gives 31.5, which rounds to 32 and halves to 16.
    return std::round(normalPoints * ValidFactor(percent) / 50.0) / 2.0;
}

int TProjectorScale::Pixels(int normalPixels, int percent)
{
    return static_cast<int>(std::lround(normalPixels * ValidFactor(percent) / 100.0));
}

int TProjectorScale::EditorZoomSteps(double normalPoints, int percent)
{
    return static_cast<int>(std::lround(FontPoints(normalPoints, percent) - normalPoints));
}

float TProjectorScale::ViewLineWidth(int percent)
{
    // Only 250 rounds above 2 (2.5 becomes 3).
    return std::max(2.0f, static_cast<float>(std::lround(ValidFactor(percent) / 100.0)));
}
