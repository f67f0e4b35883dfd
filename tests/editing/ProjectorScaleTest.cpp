/*
 * Checks the static size helpers of TProjectorScale at each accepted factor, and that other
 * factors fall back to the default.
 */
#include "editing/ProjectorScale.h"

#include <gtest/gtest.h>

TEST(ProjectorScale, SizesGrowByTheFactor)
{
    struct TCase
    {
        int Percent;
        double Points;    // of 9 points
        int IconPixels;   // of 24 pixels
        int ZoomSteps;    // of a 9-point editor
        float LineWidth;
    };
    // Points land on half points, 11.25 rising to 11.5; zoom steps are the rise above 9 points,
    // rounded up: 13.5 − 9 = 4.5 gives 5.
    const TCase cases[] = {
        {125, 11.5, 30, 3, 2.0f},
        {150, 13.5, 36, 5, 2.0f},
        {175, 16.0, 42, 7, 2.0f},
        {200, 18.0, 48, 9, 2.0f},
        {250, 22.5, 60, 14, 3.0f},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Percent);
        EXPECT_DOUBLE_EQ(TProjectorScale::FontPoints(9.0, c.Percent), c.Points);
        EXPECT_EQ(TProjectorScale::Pixels(24, c.Percent), c.IconPixels);
        EXPECT_EQ(TProjectorScale::EditorZoomSteps(9.0, c.Percent), c.ZoomSteps);
        EXPECT_EQ(TProjectorScale::ViewLineWidth(c.Percent), c.LineWidth);
    }
}

TEST(ProjectorScale, AnUnknownFactorFallsBackToTheDefault)
{
    for (int percent : {0, -150, 100, 149, 300, 100000})
    {
        SCOPED_TRACE(percent);
        EXPECT_EQ(TProjectorScale::ValidFactor(percent), TProjectorScale::kDefaultFactor);
        // 24 becomes 36, so the default factor is 150; 100 is not accepted.
        EXPECT_EQ(TProjectorScale::Pixels(24, percent), 36);
    }
    EXPECT_EQ(TProjectorScale::ValidFactor(175), 175);
}
