#pragma once

#include "exercises/DrawingCompare.h"
#include "graphics/TolmoPathCache.h"
#include "render/GLRenderer.h"

#include <vector>

class TTolmoViewState;

// What an exercise lays over the pupil's drawing in the view: the expected drawing, faint, under
// it, and after a check the missing pieces (red, dashed) and the extra ones (orange) over it. The
// view paints it on its own frames only, so saved, exported and rewound pictures stay the pupil's.
class TExerciseOverlay
{
public:
    static constexpr TTolmoColour kMissingColour{1.0f, 0.0f, 0.0f};
    static constexpr TTolmoColour kExtraColour{1.0f, 0.55f, 0.0f};
    // How much of the background covers the expected drawing: enough to tell it from the pupil's.
    static constexpr float kPatternFade = 0.75f;

    void SetPattern(const TDrawing& expected);
    void SetPatternShown(bool shown) { FPatternShown = shown; }
    bool PatternShown() const { return FPatternShown; }

    // The differences of a check, shown until ClearMarks.
    void SetMarks(const TDrawingComparison& comparison);
    void ClearMarks() { FMarks.clear(); }
    bool HasMarks() const { return !FMarks.empty(); }

    // Anything to paint at all.
    bool Active() const { return HasMarks() || (FPatternShown && FPatternScene.DrawItems.Count() > 0); }

    // With the view's context current, on a frame cleared to the background: the faint expected
    // drawing, leaving the depth buffer clear for the pupil's scene.
    void PaintPattern(const TTolmoViewState& view, const TTolmoColour& background, float lineWidth);
    // Over the finished frame, on the scene's camera (the modelview matrix as the scene left it).
    void PaintMarks(float lineWidth) const;
    // The context is going: its buffers go with it.
    void ReleaseGL() { FPatternRenderer.ReleaseGL(); }

private:
    struct TMark
    {
        TTolmoVector3 From;
        TTolmoVector3 To;
        bool Missing = true;
        // A fill's box rather than a piece of a stroke.
        bool Box = false;
    };

    TTolmoPathCache FPatternScene;
    TTolmoRenderer FPatternRenderer;
    bool FPatternShown = false;
    std::vector<TMark> FMarks;
};
