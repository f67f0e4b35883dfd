#include "graphics/QuickRefreshPacer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs a quick speed's refreshes on a fake clock: one refresh every stepMs for totalMs, each
// frame costing frameMs whatever the scene; counts the frames and the status updates, and the
// longest time without either.
struct TPaced
{
    int Frames = 0;
    int Statuses = 0;
    double LongestWithoutFrameMs = 0;
    double LongestWithoutStatusMs = 0;
};

TPaced RunPaced(double frameMs, double stepMs, double totalMs)
{
    TQuickRefreshPacer pacer;
    TPaced result;
    double lastFrame = 0;
    double lastStatus = 0;
    pacer.FrameShown(0, 1000);
    pacer.StatusShown(0);
    for (double now = stepMs; now <= totalMs; now += stepMs)
    {
        const TQuickRefresh decision = pacer.Decide(now, frameMs, 1000);
        if (decision.Frame)
        {
            ++result.Frames;
            result.LongestWithoutFrameMs = std::max(result.LongestWithoutFrameMs, now - lastFrame);
            lastFrame = now;
            pacer.FrameShown(now, 1000);
        }
        if (decision.Status)
        {
            ++result.Statuses;
            result.LongestWithoutStatusMs = std::max(result.LongestWithoutStatusMs, now - lastStatus);
            lastStatus = now;
            pacer.StatusShown(now);
        }
    }
    result.LongestWithoutFrameMs = std::max(result.LongestWithoutFrameMs, totalMs - lastFrame);
    result.LongestWithoutStatusMs = std::max(result.LongestWithoutStatusMs, totalMs - lastStatus);
    return result;
}

TEST(QuickRefreshPacer, ABigSceneIsStillShownAboutOnceASecondAndItsNumbersAFewTimesASecond)
{
    // Frames of 60 and 150 ms are above the preview limit; a program that refreshes every 2 ms.
    for (const double frameMs : {60.0, 150.0})
    {
        const TPaced paced = RunPaced(frameMs, 2, 10000);
        EXPECT_GE(paced.Frames, 9) << frameMs;
        EXPECT_LE(paced.Frames, 11) << "no more than about one a second: " << frameMs;
        EXPECT_LE(paced.LongestWithoutFrameMs, 1002) << frameMs;
        EXPECT_LE(paced.LongestWithoutStatusMs, 252) << frameMs;
        EXPECT_GE(paced.Statuses, 39) << frameMs;
        EXPECT_LE(paced.Statuses, 41) << "the bar is not updated at every command: " << frameMs;
    }
}

TEST(QuickRefreshPacer, DrawingNeverTakesMostOfTheRun)
{
    // A small scene is previewed often, but frames stay six of their durations apart; a huge
    // one is shown less than once a second rather than holding the run up.
    for (const double frameMs : {1.0, 20.0, 400.0})
    {
        const TPaced paced = RunPaced(frameMs, 1, 20000);
        EXPECT_LE(paced.Frames * frameMs, 20000 / 6.0) << frameMs;
        EXPECT_GE(paced.Frames, frameMs <= 40 ? 20000 / std::max(40.0, 6 * frameMs) - 1 : 8) << frameMs;
        EXPECT_LE(paced.LongestWithoutStatusMs, 251) << frameMs;
    }
}

TEST(QuickRefreshPacer, TheFrameToComeIsJudgedByTheScenesGrowth)
{
    TQuickRefreshPacer pacer;
    pacer.FrameShown(0, 1000);
    pacer.StatusShown(0);
    // 10 ms for 1000 strokes: 50 ms for 5000, above the preview limit.
    EXPECT_DOUBLE_EQ(pacer.ExpectedFrameMs(10, 5000), 50);
    EXPECT_EQ(pacer.Decide(100, 10, 1000), (TQuickRefresh{true, true}));
    EXPECT_EQ(pacer.Decide(100, 10, 5000), (TQuickRefresh{false, false}));
    EXPECT_EQ(pacer.Decide(300, 10, 5000), (TQuickRefresh{false, true}));
    EXPECT_EQ(pacer.Decide(1000, 10, 5000), (TQuickRefresh{true, true}));
    // A scene that shrank (CZYŚĆ) costs no less than the last frame.
    EXPECT_DOUBLE_EQ(pacer.ExpectedFrameMs(10, 10), 10);
}

TEST(QuickRefreshPacer, AFrameOfAnEmptySceneIsNotMultipliedByTheWholeDrawing)
{
    // The run starts with a frame of nothing that took 2 ms; 50000 strokes later a frame is
    // expected to take 100 ms: too big to preview, not too big to show once a second.
    TQuickRefreshPacer pacer;
    pacer.FrameShown(0, 0);
    pacer.StatusShown(0);
    EXPECT_DOUBLE_EQ(pacer.ExpectedFrameMs(2, 50000), 100);
    EXPECT_FALSE(pacer.Decide(500, 2, 50000).Frame);
    EXPECT_TRUE(pacer.Decide(1000, 2, 50000).Frame);
}

TEST(QuickRefreshPacer, TheFirstRefreshShowsTheSceneAndTheNumbers)
{
    const TQuickRefreshPacer pacer;
    EXPECT_EQ(pacer.Decide(0, 0, 0), (TQuickRefresh{true, true}));
    EXPECT_EQ(pacer.Decide(5, 500, 100), (TQuickRefresh{true, true}));
}

} // namespace
