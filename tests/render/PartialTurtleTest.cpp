// A frame of the first items shows the turtle where it was after them, not where it ended.
#include "RenderTestSupport.h"

namespace {

// The turtle's marker is this light green.
bool MarkerGreen(const TRgb& c)
{
    return std::abs(c[0] - 127) <= 12 && c[1] >= 240 && std::abs(c[2] - 127) <= 12;
}

int MarkerPixelsAround(const TRgbImage& image, const TScreenPoint& at)
{
    int count = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
        {
            const int x = at.X + dx, y = at.Y + dy;
            if (x >= 0 && y >= 0 && x < image.Width && y < image.Height && MarkerGreen(PixelOf(image, x, y)))
                ++count;
        }
    return count;
}

} // namespace

TEST_F(HeadlessTest, APartOfTheDrawingShowsTheTurtleAsItWasThen)
{
    struct TCase
    {
        bool Recorded;
        uint32_t Items;
        bool AtFirstEnd, AtLastEnd;
    };
    for (const TCase& c : std::vector<TCase>{
             {true, 1, true, false},
             {true, UINT32_MAX, false, true},
             {true, 2, false, true},
             // Unknown turns: no turtle rather than one in the wrong place.
             {false, 1, false, false},
             {false, UINT32_MAX, false, true},
         })
    {
        SCOPED_TRACE(std::to_string(c.Items) + (c.Recorded ? " recorded" : " not recorded"));
        TTolmoPathCache cache;
        cache.RecordTurns = c.Recorded;
        cache.Forward(10); // up to (0, 10), heading up
        cache.Turn(90);
        cache.Forward(10); // right to (10, 10), heading right
        const TTolmoViewState view;
        Renderer.ItemLimit = c.Items;
        const TRgbImage image = Render(cache, view);
        // The marker points along the heading, from the turtle 4 units forward.
        EXPECT_EQ(MarkerPixelsAround(image, Project(view, 0, 11.5, 0)) > 3, c.AtFirstEnd);
        EXPECT_EQ(MarkerPixelsAround(image, Project(view, 11.5, 10, 0)) > 3, c.AtLastEnd);
    }
    Renderer.ItemLimit = UINT32_MAX;
}
