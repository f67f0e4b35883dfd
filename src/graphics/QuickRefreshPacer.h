#pragma once

// What the quick drawing speeds ("szybko", "bez podglądu") do with a refresh the view asks for.
// A frame of a big scene costs more than the commands between two refreshes, so frames are kept
// far enough apart that drawing never takes most of the time; yet the pupil must see that the
// program is going on: the coordinates and the run buttons stay current a few times a second,
// and the scene is shown at least about once a second.
struct TQuickRefresh
{
    bool Frame = false;  // draw the scene
    bool Status = false; // update the information bar and the run actions

    friend bool operator==(const TQuickRefresh&, const TQuickRefresh&) = default;
};

class TQuickRefreshPacer
{
public:
    // Frames closer together than this are skipped.
    static constexpr double MinFrameGapMs = 40;
    // Frames are at least this many of their own durations apart: drawing takes at most a
    // seventh of the run.
    static constexpr double FrameGapPerFrameMs = 6;
    // A scene whose frame would take longer than this is not previewed at every refresh: half
    // the stall a pupil notices, as the upload of what was added comes on top.
    static constexpr double MaxPreviewFrameMs = 40;
    // A scene too big to preview is still shown this often (or as the frame's cost allows).
    static constexpr double SlowFrameEveryMs = 1000;
    // The information bar and the run actions are updated at least this often.
    static constexpr double StatusEveryMs = 250;
    // A frame's time is taken as the cost of at least this many strokes: most of an almost
    // empty scene's frame is the same for every scene, and must not be multiplied by the drawing.
    static constexpr int MinStrokesPerFrame = 1000;

    // now: milliseconds of a monotonic clock. lastFrameMs: what the last frame took, drawn with
    // strokesAtLastFrame strokes; the frame to come costs in proportion to the strokes now.
    TQuickRefresh Decide(double now, double lastFrameMs, int strokes) const;
    // A frame was asked for (also by a forced refresh).
    void FrameShown(double now, int strokes);
    // The information bar and the run actions were updated.
    void StatusShown(double now);

    // What the coming frame is expected to take.
    double ExpectedFrameMs(double lastFrameMs, int strokes) const;

private:
    double FLastFrameAt = -1e12;
    double FLastStatusAt = -1e12;
    int FStrokesAtLastFrame = 0;
};
