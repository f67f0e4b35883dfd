// The GIF writer's frame times and its refusals; whole animations are decoded again in the
// command-line tests.
#include <gtest/gtest.h>

#include <numeric>

#include "graphics/GifAnimation.h"

TEST(GifAnimation, FrameTimesAddUpToTheWholeAndAreNeverTooShort)
{
    struct TCase
    {
        int Frames;
        double Seconds;
        int Total; // hundredths
    };
    for (const TCase& c : {TCase{60, 5, 500}, TCase{7, 1, 100}, TCase{3, 0.1, 10}, TCase{1, 2.5, 250},
                           TCase{200, 1, 400}})
    {
        SCOPED_TRACE(std::to_string(c.Frames) + " frames in " + std::to_string(c.Seconds) + " s");
        const std::vector<int> delays = TGifAnimation::FrameDelays(c.Frames, c.Seconds);
        ASSERT_EQ(delays.size(), static_cast<size_t>(c.Frames));
        for (const int delay : delays)
            EXPECT_GE(delay, 2);
        // Too many frames for the time are each shown for the shortest time browsers keep.
        EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), 0), c.Total);
    }
    EXPECT_TRUE(TGifAnimation::FrameDelays(0, 5).empty());
}

TEST(GifAnimation, AFrameOfAnotherSizeEndsTheAnimation)
{
    TRgbImage frame;
    frame.Width = 4;
    frame.Height = 3;
    frame.Pixels.assign(4 * 3 * 3, 200);
    TGifAnimation gif(4, 3);
    ASSERT_FALSE(gif.Failed());
    EXPECT_TRUE(gif.AddFrame(frame, 10));
    EXPECT_TRUE(gif.AddFrame(frame, 10));
    frame.Width = 3;
    EXPECT_FALSE(gif.AddFrame(frame, 10));
    EXPECT_TRUE(gif.Failed());
    EXPECT_FALSE(gif.Save("/nonexistent-folder/a.gif"));
    EXPECT_TRUE(TGifAnimation(0, 10).Failed());
    EXPECT_TRUE(TGifAnimation(70000, 10).Failed());
}
