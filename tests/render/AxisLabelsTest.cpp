/*
 * Tests where axis letters are drawn. AxisLabelCorner places a label's corner beside an axis end
 * or where the axis leaves the view, or gives none. Headless renders are then scanned for the
 * labels' grey in a small box beside projected axis ends. The view is turned, zoomed and switched
 * between axes on and off, and the letters must appear or vanish to match.
 */
#include "RenderTestSupport.h"

#include "render/AxisLabels.h"

namespace
{

// The labels' grey, matched within a tolerance by Near.
const TRgb kLabelGrey{115, 115, 115};

// Pixels of the letters' grey in the box right of and above a point (image rows from the top).
int LabelPixelsBeside(const TRgbImage& image, int x, int y)
{
    int count = 0;
    // The box spans rows y-18 to y-1 and columns x+1 to x+16, clipped to the image. For the point
    // (10, 5) that is rows 0 to 4 and columns 11 to 26.
    for (int row = std::max(0, y - 18); row <= std::min(image.Height - 1, y - 1); ++row)
        for (int column = std::max(0, x + 1); column <= std::min(image.Width - 1, x + 16); ++column)
            if (Near(PixelOf(image, column, row), kLabelGrey, 40))
                ++count;
    return count;
}

TEST(AxisLabels, StandBesideTheEndOrWhereTheAxisLeavesTheView)
{
    const struct
    {
        const char* What;
        TAxisLabelPoint Origin;
        TAxisLabelPoint End;
        std::optional<TAxisLabelPoint> Corner;
    } cases[] = {
        {"an end inside", {50, 50}, {70, 50}, TAxisLabelPoint{74, 54}},
        {"an end past the right edge", {50, 50}, {300, 50}, TAxisLabelPoint{100 - kAxisLabelWidth - 2, 54}},
        {"an end past the top", {50, 50}, {50, 300}, TAxisLabelPoint{54, 100 - kAxisLabelHeight - 2}},
        {"an axis pointing at the viewer", {50, 50}, {52, 51}, std::nullopt},
        {"an axis wholly off the view", {150, 150}, {200, 180}, std::nullopt},
    };
    for (const auto& c : cases)
    {
        const std::optional<TAxisLabelPoint> corner = AxisLabelCorner(c.Origin, c.End, 100, 100);
        ASSERT_EQ(corner.has_value(), c.Corner.has_value()) << c.What;
        if (corner)
        {
            EXPECT_DOUBLE_EQ(corner->X, c.Corner->X) << c.What;
            EXPECT_DOUBLE_EQ(corner->Y, c.Corner->Y) << c.What;
        }
    }
    // Strokes per letter: X 2, Y 3, Z 3. An unknown letter has none.
    EXPECT_EQ(AxisLetterStrokes('X').size(), 2u);
    EXPECT_EQ(AxisLetterStrokes('Y').size(), 3u);
    EXPECT_EQ(AxisLetterStrokes('Z').size(), 3u);
    EXPECT_TRUE(AxisLetterStrokes('Q').empty());
}

TEST_F(HeadlessTest, TheAxesAreLabelledAtTheirEnds)
{
    TTolmoPathCache cache;
    // The turtle is hidden so none of its pixels are counted as label grey.
    cache.TurtleVisible = false;
    TTolmoViewState view;
    view.Axes = true;
    // The camera is zoomed out so that axis ends at 30 units fall inside the frame.
    view.Zoom = -150;

    // Seen from the front the z axis points at the viewer: only x and y have their letters.
    const TRgbImage front = Render(cache, view);
    const TScreenPoint x = Project(view, 30, 0, 0);
    const TScreenPoint y = Project(view, 0, 30, 0);
    const TScreenPoint origin = Project(view, 0, 0, 0);
    EXPECT_GE(LabelPixelsBeside(front, x.X, x.Y), 6);
    EXPECT_GE(LabelPixelsBeside(front, y.X, y.Y), 6);
    EXPECT_EQ(LabelPixelsBeside(front, origin.X, origin.Y), 0);

    view.CameraAngleX = 30;
    view.CameraAngleY = -40;
    const TRgbImage turned = Render(cache, view);
    const TScreenPoint z = Project(view, 0, 0, 30);
    EXPECT_GE(LabelPixelsBeside(turned, z.X, z.Y), 6);

    // Close up the x axis leaves the view at its right edge, and its letter stays inside.
    view = TTolmoViewState();
    view.Axes = true;
    const TRgbImage close = Render(cache, view);
    const TScreenPoint edge = Project(view, 0, 0, 0);
    // The box's columns then run up to kFrameWidth - 1, the frame's last column.
    EXPECT_GE(LabelPixelsBeside(close, kFrameWidth - 17, edge.Y), 6);

    view.Axes = false;
    const TRgbImage none = Render(cache, view);
    // With axes off, no pixel anywhere may match the label grey.
    EXPECT_EQ(CountPixels(none, [](const TRgb& c) { return Near(c, kLabelGrey, 40); }), 0);
}

} // namespace
