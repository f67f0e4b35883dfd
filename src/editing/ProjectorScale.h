#pragma once

#include <array>

// How big everything is drawn in projector mode, for a factor in percent of the normal size.
struct TProjectorScale
{
    // The factors the pupil can choose from, and the one taken first.
    static constexpr std::array<int, 5> kFactors = {125, 150, 175, 200, 250};
    static constexpr int kDefaultFactor = 150;

    // A factor from the list; anything else (an edited settings file) gives the default.
    static int ValidFactor(int percent);
    // A font size in points grown by the factor, to half a point.
    static double FontPoints(double normalPoints, int percent);
    // A size in pixels (an icon's side) grown by the factor, rounded.
    static int Pixels(int normalPixels, int percent);
    // The editor's zoom step (one point each) that makes its text of normalPoints grow by the factor.
    static int EditorZoomSteps(double normalPoints, int percent);
    // Width of the turtle's lines in the view: at least 2 pixels, more for the big factors.
    static float ViewLineWidth(int percent);
};
