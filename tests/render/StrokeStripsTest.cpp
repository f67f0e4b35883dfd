// Joined strokes of one colour are sent as strips, a vertex each: the picture must be the one
// that drawing every stroke on its own gives, for any part of the scene.
#include "RenderTestSupport.h"

#include <GL/gl.h>

#include <random>

#include "graphics/TolmoObjectDraw.h"

namespace {

// Every item on its own: strokes as separate GL_LINES pairs, polygons as triangles.
class TOneByOne : public TTolmoDrawTarget
{
public:
    void DrawLine(const TTODrawLine& line) override
    {
        glBegin(GL_LINES);
        glColor3f(line.StartColour.R, line.StartColour.G, line.StartColour.B);
        glVertex3f(line.StartPoint.X, line.StartPoint.Y, line.StartPoint.Z);
        glColor3f(line.EndColour.R, line.EndColour.G, line.EndColour.B);
        glVertex3f(line.EndPoint.X, line.EndPoint.Y, line.EndPoint.Z);
        glEnd();
    }
    void DrawPolygon(const TTODrawPolygon& polygon) override
    {
        glBegin(GL_TRIANGLES);
        for (const TPolygonVertex& v : polygon.Triangles)
        {
            glColor3f(v.R, v.G, v.B);
            glVertex3f(v.X, v.Y, v.Z);
        }
        glEnd();
    }
};

// A random walk in 3D, in stretches: one colour, a new colour without a break, a gradient pen,
// a pen-up jump, a polygon; long enough to fill more than one buffer.
void Walk(TTolmoPathCache& cache)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> turn(-60.0f, 60.0f);
    std::uniform_int_distribution<int> stretch(1, 3000);
    std::uniform_int_distribution<int> kind(0, 5);
    float hue = 0.1f;
    while (cache.DrawItems.Count() < 75000)
    {
        hue = hue > 0.9f ? 0.1f : hue + 0.13f;
        const int k = kind(random);
        cache.PenKind = pkPenDown;
        cache.StartColour = {hue, 0.3f, 1.0f - hue};
        cache.EndColour = k == 2 ? TTolmoColour{0.9f, hue, 0.2f} : cache.StartColour;
        if (k == 3)
        {
            cache.PenKind = pkPenUp;
            cache.Position = {turn(random) / 4, turn(random) / 5, turn(random) / 6};
            cache.Forward(0);
            continue;
        }
        if (k == 4)
        {
            cache.PenKind = pkPolygon;
            cache.Forward(0);
            for (int i = 0; i < 3; ++i)
            {
                cache.Forward(3);
                cache.Turn(120);
            }
            cache.PenKind = pkPenDown;
            cache.Forward(0);
            continue;
        }
        for (int i = stretch(random); i > 0; --i)
        {
            cache.Turn(turn(random));
            cache.Pitch(turn(random) / 3);
            cache.Forward(0.7f);
            const TTolmoVector3& p = cache.Position;
            if (std::abs(p.X) > 20 || std::abs(p.Y) > 14 || std::abs(p.Z) > 10)
                cache.Turn(180);
        }
    }
}

} // namespace

TEST_F(HeadlessTest, StripsDrawWhatSeparateStrokesDraw)
{
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    Walk(cache);
    const auto total = static_cast<uint32_t>(cache.DrawItems.Count());
    TTolmoViewState view;
    view.CameraAngleX = 20;
    view.CameraAngleY = -35;
    // Whole scenes, so that each part is drawn from the strokes themselves.
    Renderer.Pictures().MinItems = UINT32_MAX;
    Render(cache, view);
    EXPECT_LT(Renderer.SceneBuffers().VertexCount(), 2 * Renderer.SceneBuffers().StrokeCount());
    EXPECT_TRUE(Renderer.SceneBuffers().UsesBufferObjects());

    TOneByOne oneByOne;
    for (const uint32_t items : {total, 1u, 2u, 65536u, 65537u, 32769u, total / 3, total - 1})
    {
        SCOPED_TRACE("items " + std::to_string(items));
        Renderer.ItemLimit = items;
        const TRgbImage strips = Render(cache, view);

        glClearColor(1, 1, 1, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(0, 0, view.Zoom);
        glRotated(view.CameraAngleX, 1, 0, 0);
        glRotated(view.CameraAngleY, 0, 1, 0);
        for (uint32_t i = 0; i < items; ++i)
            cache.DrawItems.Items(static_cast<int>(i))->Draw(oneByOne);
        glFinish();
        const auto separate = Renderer.CaptureImage(kFrameWidth, kFrameHeight);
        ASSERT_TRUE(separate.has_value());
        EXPECT_TRUE(strips.Pixels == separate->Pixels) << "the pictures differ by " << MeanDifference(strips, *separate);
    }
}
