/*
 * Decides at each refresh whether to draw a frame and update the status, using the times
 * FrameShown and StatusShown record and scaling the last frame's cost by the current strokes.
 */
#include "graphics/QuickRefreshPacer.h"

#include <algorithm>

double TQuickRefreshPacer::ExpectedFrameMs(double lastFrameMs, int strokes) const
{
    // Example: a 10 ms frame of 2000 strokes, now 5000, predicts 25 ms, so Decide waits max(40,
    // 150) ms; fewer strokes never predict less than the last frame took.
    return lastFrameMs * std::max(1.0, static_cast<double>(strokes) / std::max(MinStrokesPerFrame, FStrokesAtLastFrame));
}

TQuickRefresh TQuickRefreshPacer::Decide(double now, double lastFrameMs, int strokes) const
{
    const double frameMs = ExpectedFrameMs(lastFrameMs, strokes);
    const double gap = std::max(MinFrameGapMs, FrameGapPerFrameMs * frameMs);
    const double sinceFrame = now - FLastFrameAt;
    const bool frame = frameMs <= MaxPreviewFrameMs ? sinceFrame >= gap
                                                    : sinceFrame >= std::max(SlowFrameEveryMs, gap);
    return {frame, frame || now - FLastStatusAt >= StatusEveryMs};
}

void TQuickRefreshPacer::FrameShown(double now, int strokes)
{
    FLastFrameAt = now;
    FStrokesAtLastFrame = strokes;
}

void TQuickRefreshPacer::StatusShown(double now)
{
    FLastStatusAt = now;
}
