#include "ide/view/ExerciseOverlay.h"

#include "exercises/Drawing.h"
#include "graphics/ViewState.h"

#include <GL/gl.h>

#include <cstdint>

namespace {

// Marks stand out from the pupil's one-pixel lines.
constexpr float kMarkWidth = 3.0f;
// Dashes of eight pixels with gaps as long.
constexpr GLint kDashFactor = 1;
constexpr GLushort kDashPattern = 0x00FF;

} // namespace

void TExerciseOverlay::SetPattern(const TDrawing& expected)
{
    // A replay, not the drawing's own data: the renderer draws scenes, and the pattern is one.
    ReplayDrawing(expected, FPatternScene);
    FPatternScene.TurtleVisible = false;
}

void TExerciseOverlay::SetMarks(const TDrawingComparison& comparison)
{
    FMarks.clear();
    // Differences are placed where the pupil drew, so they need no shift here.
    for (const TDrawingDifference& d : comparison.Differences)
    {
        using TKind = TDrawingDifference::TKind;
        if (d.Kind == TKind::Background)
            continue;
        const bool missing = d.Kind == TKind::MissingStroke || d.Kind == TKind::MissingFill;
        const bool box = d.Kind == TKind::MissingFill || d.Kind == TKind::ExtraFill;
        FMarks.push_back({d.From, d.To, missing, box});
    }
}

void TExerciseOverlay::PaintPattern(const TTolmoViewState& view, const TTolmoColour& background, float lineWidth)
{
    if (!FPatternShown || FPatternScene.DrawItems.Count() == 0)
        return;
    FPatternRenderer.LineWidth = lineWidth;
    FPatternRenderer.DrawSceneItems(FPatternScene, view, 0, UINT32_MAX);

    // The background laid thinly over it makes it faint, whatever its colours.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(background.R, background.G, background.B, kPatternFade);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // The pupil's drawing is drawn over it wherever they meet.
    glClear(GL_DEPTH_BUFFER_BIT);
}

void TExerciseOverlay::PaintMarks(float lineWidth) const
{
    if (FMarks.empty())
        return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glLineWidth(kMarkWidth * lineWidth);
    for (const bool missing : {false, true})
    {
        const TTolmoColour& colour = missing ? kMissingColour : kExtraColour;
        if (missing)
        {
            glEnable(GL_LINE_STIPPLE);
            glLineStipple(kDashFactor, kDashPattern);
        }
        glColor3f(colour.R, colour.G, colour.B);
        glBegin(GL_LINES);
        for (const TMark& mark : FMarks)
        {
            if (mark.Missing != missing)
                continue;
            if (!mark.Box)
            {
                glVertex3f(mark.From.X, mark.From.Y, mark.From.Z);
                glVertex3f(mark.To.X, mark.To.Y, mark.To.Z);
                continue;
            }
            // The box's twelve edges; a flat box shows as its outline.
            const float x[2] = {mark.From.X, mark.To.X};
            const float y[2] = {mark.From.Y, mark.To.Y};
            const float z[2] = {mark.From.Z, mark.To.Z};
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                {
                    glVertex3f(x[0], y[a], z[b]);
                    glVertex3f(x[1], y[a], z[b]);
                    glVertex3f(x[a], y[0], z[b]);
                    glVertex3f(x[a], y[1], z[b]);
                    glVertex3f(x[a], y[b], z[0]);
                    glVertex3f(x[a], y[b], z[1]);
                }
        }
        glEnd();
        glDisable(GL_LINE_STIPPLE);
    }
    glLineWidth(lineWidth);
    glEnable(GL_DEPTH_TEST);
}
