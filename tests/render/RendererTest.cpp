/*
 * Tests the renderer through the headless context in RenderTestSupport.h. Most tests build a
 * TTolmoPathCache with turtle steps, render it through the fixture's Render, and check the
 * captured pixels at the places Project works out by hand. This checks the view maths, pen
 * colours, polygon filling, texturing, stereo, axes and the turtle marker or model. Each frame
 * starts from the cache and view alone, so one renderer can draw a changed cache again. The last
 * tests work on the pieces beneath: texture creation and the texture list, several contexts at
 * once, and the states that TTolmoGLView passes through from activation to destruction.
 */
#include "RenderTestSupport.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>
#include <vector>

#include "graphics/Model3DS.h"
#include "graphics/TextureList.h"
#include "graphics/TolmoObjectDraw.h"

namespace {

// Expected colours as 8-bit channel values of the captured image. The tests compare against them
// with a tolerance, because colours from 0..1 floats may round either way.
const TRgb kWhite{255, 255, 255};
const TRgb kBlack{0, 0, 0};
const TRgb kRed{255, 0, 0};
const TRgb kCyan{0, 255, 255};
const TRgb kMarkerGreen{127, 255, 127};
const TRgb kAxisGrey{204, 204, 204};

bool IsWhite(const TRgb& c)
{
    // A pixel counts as background when every channel is within 2 of 255. This is what the
    // "nothing drawn" counts below test against.
    return Near(c, kWhite, 2);
}

// A vertical stroke from (0, -10, 0) to (0, 10, 0) in the given colours, turtle hidden.
void VerticalLine(TTolmoPathCache& cache, TTolmoColour start, TTolmoColour end)
{
    cache.TurtleVisible = false;
    // Moves to the start with the pen up: turning 180 points the turtle down, 10 units reach y =
    // -10, and turning back restores the heading. The drawn step then runs 20 units up to y = 10.
    cache.PenKind = pkPenUp;
    cache.Turn(180);
    cache.Forward(10);
    cache.Turn(180);
    cache.PenKind = pkPenDown;
    // The colours are set before the drawing step so that the stroke takes them as its start and
    // end colours.
    SetPen(cache, start, end);
    cache.Forward(20);
}

// A star of five points turning 144 degrees in polygon mode.
void Star(TTolmoPathCache& cache, TTolmoColour colour, float side)
{
    cache.TurtleVisible = false;
    cache.Turn(90); // the first side runs along +x
    cache.PenKind = pkPolygon;
    SetPen(cache, colour, colour);
    // A zero-length step records the start point as the polygon's first vertex, before any side is
    // drawn.
    cache.Forward(0);
    for (int i = 0; i < 5; ++i)
    {
        cache.Forward(side);
        // Five turns of 144 degrees add up to 720, two full turns, so the fifth side ends where
        // the first began.
        cache.Turn(144);
    }
}

TEST_F(HeadlessTest, ContextIsACompatibilityContextOnMesa)
{
    // The version string is used only to explain a failure.
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_FALSE(Context->RendererName().empty());
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    // With the core-profile bit clear the context is a compatibility context, which the renderer's
    // fixed-function calls (matrix modes, lighting) depend on.
    EXPECT_EQ(mask & GL_CONTEXT_CORE_PROFILE_BIT, 0) << version;
    EXPECT_EQ(Context->Width(), kFrameWidth);
    EXPECT_EQ(Context->Height(), kFrameHeight);
}

TEST_F(HeadlessTest, ClearsToTheBackgroundColour)
{
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    const TTolmoViewState view;
    // 0.2, 0.4 and 0.6 of 255 give 51, 102 and 153. The third case shows channels outside 0..1
    // clamped one by one: -1 becomes 0 and 2 becomes 255.
    for (const auto& [colour, expected] : {std::pair{TTolmoColour{1, 1, 1}, kWhite},
                                          std::pair{TTolmoColour{0.2f, 0.4f, 0.6f}, TRgb{51, 102, 153}},
                                          std::pair{TTolmoColour{-1, 2, 0}, TRgb{0, 255, 0}}})
    {
        cache.BackgroundColour = colour;
        const TRgbImage image = Render(cache, view);
        // Every pixel must match within 1, so the clear covers the whole frame.
        EXPECT_EQ(CountPixels(image, [&](const TRgb& c) { return !Near(c, expected, 1); }), 0)
            << Text(expected);
    }
}

TEST_F(HeadlessTest, LineAppearsWhereTheProjectionPutsItWithItsColourGradient)
{
    TTolmoPathCache cache;
    VerticalLine(cache, {1, 0, 0}, {0, 0, 1});
    const TTolmoViewState view;
    const TRgbImage image = Render(cache, view);

    const TScreenPoint middle = Project(view, 0, 0, 0);
    const TScreenPoint nearStart = Project(view, 0, -9, 0);
    const TScreenPoint nearEnd = Project(view, 0, 9, 0);
    // The gradient is linear along the stroke. The middle is half red and half blue: about 127
    // each.
    EXPECT_PIXEL_AROUND(image, middle.X, middle.Y, (TRgb{127, 0, 127}), 12);
    // y = -9 lies 1 unit into the 20-unit stroke, a fraction of 0.05: red 255 × 0.95 ≈ 242 and
    // blue 255 × 0.05 ≈ 13. The wider tolerance allows for the pixel being a little off that exact
    // point.
    EXPECT_PIXEL_AROUND(image, nearStart.X, nearStart.Y, (TRgb{242, 0, 13}), 20);
    EXPECT_PIXEL_AROUND(image, nearEnd.X, nearEnd.Y, (TRgb{13, 0, 242}), 20);
    // one pixel wide: two pixels aside is background, and nothing beyond the ends is drawn
    EXPECT_PIXEL_NEAR(image, middle.X + 2, middle.Y, kWhite, 0);
    // Both sides are checked, so a line two pixels wide on either side would fail.
    EXPECT_PIXEL_NEAR(image, middle.X - 2, middle.Y, kWhite, 0);
    for (const double y : {11.0, -11.0})
    {
        const TScreenPoint beyond = Project(view, 0, y, 0);
        // Searching for black returns the darkest of the nine pixels. Requiring even that one to
        // be pure white proves that nothing is drawn anywhere near the point one unit past each
        // end.
        EXPECT_PRED3(Near, ClosestAround(image, beyond.X, beyond.Y, kBlack), kWhite, 0) << y;
    }
}

TEST_F(HeadlessTest, OffsetsZoomAndCameraMoveTheLineAsProjected)
{
    TTolmoPathCache cache;
    VerticalLine(cache, {0, 0, 0}, {0, 0, 0});
    struct TCase
    {
        int offsetX, offsetY;
        double zoom;
        int angleX, angleY;
    };
    // Offsets are in tenths of a scene unit in Project, so an X offset of 100 moves the scene 10
    // units right. A zoom nearer 0 brings the scene closer, and the last two cases turn the camera
    // about X and then about Y.
    for (const TCase& c : std::vector<TCase>{{100, 0, -40, 0, 0},
                                              {-150, 20, -40, 0, 0},
                                              {0, 0, -25, 0, 0},
                                              {0, 0, -60, 30, 0},
                                              {40, 0, -40, 0, 60}})
    {
        TTolmoViewState view;
        view.ScreenOffsetX = c.offsetX;
        view.ScreenOffsetY = c.offsetY;
        view.Zoom = c.zoom;
        view.CameraAngleX = c.angleX;
        view.CameraAngleY = c.angleY;
        const TRgbImage image = Render(cache, view);
        // the projected stroke is black within a pixel of where the maths puts it
        for (double y : {-5.0, 0.0, 5.0})
        {
            const TScreenPoint p = Project(view, 0, y, 0);
            // Only the red channel is checked: the stroke is black, so a pixel of it has red near
            // 0. The darkest of the 3 × 3 neighbours is taken because the rasterised line may fall
            // a pixel away from the computed point.
            int darkest = 255;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    darkest = std::min(darkest, PixelOf(image, p.X + dx, p.Y + dy)[0]);
            EXPECT_LT(darkest, 40) << "offset " << c.offsetX << "," << c.offsetY << " zoom " << c.zoom
                                   << " angles " << c.angleX << "," << c.angleY << " y " << y;
        }
        // and the unmoved place is empty when the scene moved sideways
        if (c.offsetX != 0)
        {
            // Where the default view puts the origin. With the scene moved sideways the stroke
            // must have left this pixel.
            const TScreenPoint home = Project(TTolmoViewState{}, 0, 0, 0);
            EXPECT_PIXEL_NEAR(image, home.X, home.Y, kWhite, 0);
        }
    }
}

TEST_F(HeadlessTest, TwoDModeIgnoresTheCamera)
{
    TTolmoPathCache cache;
    Star(cache, {0, 0.5f, 0}, 20);
    cache.TurtleVisible = true;
    // Visible and off the centre, so the marker's place also has to match under both views.
    cache.Forward(3); // leaves the turtle at a side of the star, off the centre

    TTolmoViewState plain;
    TTolmoViewState turned2D;
    turned2D.CameraAngleX = 35;
    turned2D.CameraAngleY = -70;
    turned2D.Mode2D = true;
    TTolmoViewState turned3D = turned2D;
    // Same angles, but 3D. Project skips the camera rotation only when Mode2D is set, so this
    // image must differ while the 2D one matches the plain view pixel for pixel.
    turned3D.Mode2D = false;

    const TRgbImage reference = Render(cache, plain);
    const TRgbImage flat = Render(cache, turned2D);
    const TRgbImage turned = Render(cache, turned3D);
    EXPECT_EQ(flat.Pixels, reference.Pixels);
    EXPECT_NE(turned.Pixels, reference.Pixels);
}

TEST_F(HeadlessTest, ZoomClampShowsTheNearestAndFarthestDistance)
{
    TTolmoPathCache cache;
    VerticalLine(cache, {0, 0, 0}, {0, 0, 0});
    for (const auto& [requested, bound] : {std::pair{1000.0, -10.0}, std::pair{-5000.0, -300.0}})
    {
        TTolmoViewState clamped;
        // SetZoom clamps the requested distance: 1000 becomes -10 and -5000 becomes -300. Each
        // clamped frame must equal a frame rendered with the bound set directly.
        clamped.SetZoom(false, requested);
        TTolmoViewState atBound;
        atBound.Zoom = bound;
        EXPECT_EQ(Render(cache, clamped).Pixels, Render(cache, atBound).Pixels) << requested;
    }
    // at the nearest distance the 20-unit stroke runs off the frame's top and bottom
    TTolmoViewState nearest;
    nearest.SetZoom(false, 1000);
    const TRgbImage image = Render(cache, nearest);
    // At zoom -10, f = 1 / tan 22.5° ≈ 2.414, so y = 10 gives an NDC of 2.414 × 10 / 10 ≈ 2.4.
    // That is past the frame's edge, so the stroke must reach both the top and the bottom row.
    EXPECT_PIXEL_AROUND(image, kFrameWidth / 2, 0, kBlack, 40);
    EXPECT_PIXEL_AROUND(image, kFrameWidth / 2, kFrameHeight - 1, kBlack, 40);
}

TEST_F(HeadlessTest, StarIsFilledCentreIncluded)
{
    TTolmoPathCache cache;
    Star(cache, {0, 0, 1}, 20);
    const TTolmoViewState view;
    const TRgbImage image = Render(cache, view);

    // the star's centre lies at the middle of its bounding box
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // The star is the first draw item. Its vertices are read only after tessellation, which the
    // test needs set before it can trust them.
    const auto* polygon = dynamic_cast<const TTODrawPolygon*>(cache.DrawItems.Items(0));
    ASSERT_NE(polygon, nullptr);
    ASSERT_TRUE(polygon->Tessellated);
    for (const TPolygonVertex& v : polygon->Vertices)
    {
        minX = std::min(minX, v.X);
        maxX = std::max(maxX, v.X);
        minY = std::min(minY, v.Y);
        maxY = std::max(maxY, v.Y);
    }
    const double centreY = minY + (maxY - minY) * 0.5;
    const TScreenPoint centre = Project(view, (minX + maxX) / 2, centreY, 0);
    // Pure blue within 2: the centre is filled too, not only the points.
    EXPECT_PIXEL_NEAR(image, centre.X, centre.Y, (TRgb{0, 0, 255}), 2);
    // outside the bounding box stays white
    const TScreenPoint outside = Project(view, maxX + 2, centreY, 0);
    // Two units right of the widest vertex lies outside the star, so it stays exactly background.
    EXPECT_PIXEL_NEAR(image, outside.X, outside.Y, kWhite, 0);
}

TEST_F(HeadlessTest, UntexturedSquareBlendsItsCornerColours)
{
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    // A square of side 10 whose pen runs from red to blue. Forward(0) gives the first corner and
    // three sides give the other three. The fourth side, from (10, 0) back to (0, 0), is left to
    // the polygon's closing.
    cache.PenKind = pkPolygon;
    SetPen(cache, {1, 0, 0}, {0, 0, 1});
    cache.Forward(0);
    for (int i = 0; i < 3; ++i)
    {
        cache.Forward(10);
        cache.Turn(90);
    }
    const TTolmoViewState view;
    const TRgbImage image = Render(cache, view);
    // corners red, blue, red, blue: off both diagonals the colour is a mixture of the two
    const TScreenPoint mixed = Project(view, 2.5, 5, 0);
    const TRgb colour = PixelOf(image, mixed.X, mixed.Y);
    // At (2.5, 5), off both diagonals, red and blue must each fall between the extremes with no
    // green. Their sum stays close to 255, as a blend of two pure colours would.
    EXPECT_TRUE(colour[0] > 40 && colour[0] < 215 && colour[2] > 40 && colour[2] < 215 && colour[1] < 3)
        << Text(colour);
    EXPECT_NEAR(colour[0] + colour[2], 255, 6) << Text(colour);
    const TScreenPoint nearRed = Project(view, 0.5, 0.5, 0); // the first corner is red
    EXPECT_PIXEL_NEAR(image, nearRed.X, nearRed.Y, (TRgb{255, 0, 0}), 40);
    const TScreenPoint nearBlue = Project(view, 0.5, 9.5, 0); // the second blue
    EXPECT_PIXEL_NEAR(image, nearBlue.X, nearBlue.Y, (TRgb{0, 0, 255}), 40);
}

TEST_F(HeadlessTest, TexturedSquareShowsTheTextureOnceAcrossIt)
{
    // 2 x 2 texels, bottom row first: red, green / blue, yellow
    const TTextureImage picture{2, 2, TPixelFormat::Rgb, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}};
    // A returned id of 0 means the texture was refused (see
    // CreateTextureRefusesPicturesItCannotMake), so the test cannot go on.
    const uint32_t texture = CreateTexture(picture);
    ASSERT_NE(texture, 0u);

    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    cache.TextureId = static_cast<int32_t>(texture);
    cache.PenKind = pkPolygon;
    SetPen(cache, {0, 0, 0}, {0, 0, 0}); // a textured polygon is drawn white, not in the pen colours
    cache.Forward(0);
    for (int i = 0; i < 3; ++i)
    {
        cache.Forward(16);
        cache.Turn(90);
    }
    const TTolmoViewState view;
    const TRgbImage image = Render(cache, view);

    struct TQuadrant
    {
        double x, y;
        TRgb colour;
    };
    // The 16-unit square maps the 2 × 2 texture once. Each texel covers 8 units, so (4, 4) is the
    // middle of the bottom-left texel (red) and (12, 12) the top-right one (yellow).
    for (const TQuadrant& q : {TQuadrant{4, 4, {255, 0, 0}}, TQuadrant{12, 4, {0, 255, 0}},
                               TQuadrant{4, 12, {0, 0, 255}}, TQuadrant{12, 12, {255, 255, 0}}})
    {
        const TScreenPoint p = Project(view, q.x, q.y, 0);
        EXPECT_PIXEL_NEAR(image, p.X, p.Y, q.colour, 40);
    }
    // texturing is off again for what follows: a later line keeps its own colour
    cache.PenKind = pkPenUp;
    cache.Forward(20); // heading -x from (16, 0): to (-4, 0), left of the square
    cache.PenKind = pkPenDown;
    SetPen(cache, {1, 0, 1}, {1, 0, 1});
    cache.Forward(6);
    const TRgbImage after = Render(cache, view);
    // The magenta stroke runs from x = -4 to x = -10, so -7 is its middle.
    const TScreenPoint onLine = Project(view, -7, 0, 0);
    EXPECT_PIXEL_AROUND(after, onLine.X, onLine.Y, (TRgb{255, 0, 255}), 8);
    DeleteTexture(texture);
}

TEST_F(HeadlessTest, TexturedPolygonUprightUsesZForTheSecondCoordinate)
{
    // bottom row red, top row blue
    const TTextureImage picture{1, 2, TPixelFormat::Rgb, {255, 0, 0, 0, 0, 255}};
    const uint32_t texture = CreateTexture(picture);
    ASSERT_NE(texture, 0u);
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    cache.TextureId = static_cast<int32_t>(texture);
    cache.PenKind = pkPolygon;
    cache.Turn(90); // heading +x
    cache.Forward(0);
    cache.Forward(16);
    // Pitching turns the heading upward: +x becomes +z. Together with the -x side, this gives an
    // upright square in the XZ plane from (0, 0, 0) to (16, 0, 16).
    cache.Pitch(90); // heading +z
    cache.Forward(16);
    cache.Pitch(90); // heading -x
    cache.Forward(16);
    // an XZ square seen from above (camera tilted 90 degrees about X shows z as up)
    TTolmoViewState view;
    // Turning -90 about X makes scene z run up the screen, so the texture's bottom and top rows
    // show at low and high z.
    view.CameraAngleX = -90;
    const TRgbImage image = Render(cache, view);
    const TScreenPoint low = Project(view, 8, 0, 4);
    const TScreenPoint high = Project(view, 8, 0, 12);
    // The wide tolerance of 60 allows for filtering between the only two texels along z.
    EXPECT_PIXEL_NEAR(image, low.X, low.Y, (TRgb{255, 0, 0}), 60);
    EXPECT_PIXEL_NEAR(image, high.X, high.Y, (TRgb{0, 0, 255}), 60);
    DeleteTexture(texture);
}

TEST_F(HeadlessTest, AVertexBufferLeftBoundByTheHostChangesNothing)
{
    // The buffer-object calls are fetched at run time through eglGetProcAddress rather than called
    // directly. The test stops if any of them is missing.
    const auto genBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(eglGetProcAddress("glGenBuffers"));
    const auto bindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(eglGetProcAddress("glBindBuffer"));
    const auto deleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(eglGetProcAddress("glDeleteBuffers"));
    ASSERT_TRUE(genBuffers && bindBuffer && deleteBuffers);
    const TTextureImage picture{2, 1, TPixelFormat::Rgb, {255, 0, 0, 0, 255, 0}};
    const uint32_t texture = CreateTexture(picture);
    ASSERT_NE(texture, 0u);

    // a two-colour line, an untextured star and a textured one
    TTolmoPathCache cache;
    VerticalLine(cache, {1, 0, 0}, {0, 1, 0});
    cache.PenKind = pkPolygon;
    SetPen(cache, {0, 0, 1}, {1, 1, 0});
    for (int i = 0; i < 5; ++i)
    {
        cache.Forward(12);
        cache.Turn(144);
    }
    cache.PenKind = pkPenDown;
    cache.Forward(0);
    // The zero-length pen-down step ends the untextured star before the texture is set. The
    // textured star is therefore a separate polygon.
    cache.TextureId = static_cast<int32_t>(texture);
    cache.PenKind = pkPolygon;
    cache.Turn(90);
    for (int i = 0; i < 5; ++i)
    {
        cache.Forward(12);
        cache.Turn(144);
    }
    TTolmoViewState view;
    view.CameraAngleY = 20;
    const TRgbImage withArrays = Render(cache, view);

    GLuint buffer = 0;
    genBuffers(1, &buffer);
    // Leaves a vertex buffer bound as a host toolkit might, then renders the same frame again. The
    // second picture must match the first almost exactly.
    bindBuffer(GL_ARRAY_BUFFER, buffer);
    const TRgbImage oneByOne = Render(cache, view);
    bindBuffer(GL_ARRAY_BUFFER, 0);
    deleteBuffers(1, &buffer);
    DeleteTexture(texture);

    // Requires over 500 drawn pixels, so the comparison below is not between two empty frames.
    EXPECT_GT(CountPixels(withArrays, [](const TRgb& c) { return !IsWhite(c); }), 500);
    EXPECT_LT(MeanDifference(withArrays, oneByOne), 0.05);
}

TEST_F(HeadlessTest, StereoGivesRedAndCyanImagesOffsetByTheDepth)
{
    TTolmoPathCache cache;
    VerticalLine(cache, {1, 1, 1}, {1, 1, 1});
    cache.BackgroundColour = {0, 0, 0};
    TTolmoViewState view;
    view.Stereo = true;
    view.Depth = 5; // offset 0.5: about 1.2 pixels at this distance and size

    const TRgbImage image = Render(cache, view);
    long redColumns = 0, cyanColumns = 0;
    int redCount = 0, cyanCount = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
        {
            const TRgb c = PixelOf(image, x, y);
            if (Near(c, kRed, 2))
            {
                ++redCount;
                redColumns += x;
            }
            else if (Near(c, kCyan, 2))
            {
                ++cyanCount;
                cyanColumns += x;
            }
            else
            {
                // Any other pixel must be the black background, or white where the red and cyan
                // copies land on the same pixel.
                EXPECT_TRUE(Near(c, kBlack, 2) || Near(c, kWhite, 2)) << x << "," << y << Text(c);
            }
        }
    // At least 10 of each colour, so the mean columns compared next are not taken from a pixel or
    // two.
    ASSERT_GT(redCount, 10);
    ASSERT_GT(cyanCount, 10);
    // the cyan copy stands to the right of the red one
    EXPECT_GT(static_cast<double>(cyanColumns) / cyanCount, static_cast<double>(redColumns) / redCount);

    // without stereo the same line is white only
    view.Stereo = false;
    const TRgbImage plain = Render(cache, view);
    EXPECT_EQ(CountPixels(plain, [](const TRgb& c) { return Near(c, kRed, 2) || Near(c, kCyan, 2); }), 0);
    // Without stereo the white stroke must appear, with no red or cyan left over.
    EXPECT_GT(CountPixels(plain, IsWhite), 10);
}

TEST_F(HeadlessTest, StereoLeavesEveryChannelWritableAfterTheFrame)
{
    TTolmoPathCache cache;
    TTolmoViewState view;
    view.Stereo = true;
    // Even an empty scene runs the stereo passes, and the channel write mask must be fully
    // restored afterwards. Otherwise later clears and draws would reach only some channels.
    Render(cache, view);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
}

TEST_F(HeadlessTest, AxesAreGreyLinesThirtyUnitsLong)
{
    TTolmoPathCache cache;
    cache.TurtleVisible = false;
    TTolmoViewState view;
    view.Axes = true;
    const TRgbImage image = Render(cache, view);
    // Points 20 units along X and 12 along Y in both directions, all inside 30 units.
    for (const auto& [x, y] : {std::pair{20.0, 0.0}, std::pair{-20.0, 0.0}, std::pair{0.0, 12.0},
                               std::pair{0.0, -12.0}})
    {
        const TScreenPoint p = Project(view, x, y, 0);
        EXPECT_PIXEL_AROUND(image, p.X, p.Y, kAxisGrey, 2);
    }
    // the axes end at 30 units
    view.Zoom = -150;
    const TRgbImage far = Render(cache, view);
    const TScreenPoint end = Project(view, 32, 0, 0);
    // The darkest neighbour of the point at 32 units must still be pure white: the axis has ended
    // before it.
    EXPECT_PRED3(Near, ClosestAround(far, end.X, end.Y, kBlack), kWhite, 0);
    const TScreenPoint inside = Project(view, 28, 0, 0);
    EXPECT_PIXEL_AROUND(far, inside.X, inside.Y, kAxisGrey, 2);

    view.Axes = false;
    view.Zoom = -40;
    const TRgbImage none = Render(cache, view);
    // With Axes off, an empty scene draws nothing at all.
    EXPECT_EQ(CountPixels(none, [](const TRgb& c) { return !IsWhite(c); }), 0);
}

TEST_F(HeadlessTest, TurtleMarkerFollowsPositionAndOrientationAndHides)
{
    TTolmoPathCache cache;
    cache.PenKind = pkPenUp;
    // Pen up, so no stroke is drawn: only the marker at (0, 5, 0) shows.
    cache.Forward(5);
    cache.Turn(90); // the marker now points along +x from (0, 5, 0)
    const TTolmoViewState view;

    const TRgbImage shown = Render(cache, view);
    const TScreenPoint tipSide = Project(view, 2.5, 5, 0);
    // Half a unit behind the turtle is background, while 2.5 units ahead is marker green. This
    // shows which way the marker points.
    EXPECT_PIXEL_NEAR(shown, tipSide.X, tipSide.Y, kMarkerGreen, 2);
    const TScreenPoint behind = Project(view, -0.5, 5, 0);
    EXPECT_PIXEL_NEAR(shown, behind.X, behind.Y, kWhite, 0);

    cache.TurtleVisible = false;
    const TRgbImage hidden = Render(cache, view);
    EXPECT_EQ(CountPixels(hidden, [](const TRgb& c) { return !IsWhite(c); }), 0);
}

TEST_F(HeadlessTest, TurtleModelIsDrawnLitWithTheMarkerAndHiddenWithIt)
{
    T3DModel model;
    // The model file is read from the source tree at the path the build passes as
    // TOLMO_SOURCE_DIR.
    ASSERT_TRUE(model.LoadFrom3DS(std::string(TOLMO_SOURCE_DIR) + "/data/modele/tolmo/tolmo.3ds"));
    ASSERT_FALSE(model.Objects().empty());

    TTolmoPathCache cache;
    const TTolmoViewState view;
    const auto drawn = [](const TRgb& c) { return !IsWhite(c); };
    // Pixels that are neither background nor marker green must come from the model.
    const auto modelColoured = [](const TRgb& c) { return !IsWhite(c) && !Near(c, kMarkerGreen, 2); };
    const TRgbImage markerOnly = Render(cache, view);
    // Without a model only the marker is drawn, and none of its pixels counts as model colour.
    EXPECT_GT(CountPixels(markerOnly, drawn), 20);
    EXPECT_EQ(CountPixels(markerOnly, modelColoured), 0);
    Renderer.TurtleModel = &model;
    const TRgbImage withModel = Render(cache, view);
    // the shaded, textured shell covers most of the marker
    EXPECT_GT(CountPixels(withModel, modelColoured), 40);
    // Fewer marker-green pixels remain than the marker alone drew, so the model covers part of it.
    EXPECT_LT(CountPixels(withModel, [](const TRgb& c) { return Near(c, kMarkerGreen, 2); }),
              CountPixels(markerOnly, drawn));
    // lighting is switched off again: a line drawn after the turtle keeps its colour
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    cache.TurtleVisible = false;
    EXPECT_EQ(CountPixels(Render(cache, view), drawn), 0);

    // the same model draws again in a second frame from the textures made in the first
    cache.TurtleVisible = true;
    // The second frame must be identical pixel for pixel to the first.
    EXPECT_EQ(Render(cache, view).Pixels, withModel.Pixels);
}

TEST_F(HeadlessTest, ModelWithFacesPastItsVerticesDrawsWhatIsValid)
{
    T3DModel model;
    auto object = std::make_unique<T3DObject>();
    // Upright in the model's own axes, so that the turtle's turn shows it face-on to the camera.
    object->Vertices = {{0, 0, 0}, {3, 0, 0}, {0, 0, 3}};
    object->Normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    // The second and third faces index past the three vertices. Only the first face is made
    // entirely of valid indices.
    object->Faces = {{0, 1, 2}, {0, 1, 7}, {100000, 2, 1}};
    // Only the colour: the property keeps the GL parameter it stands for.
    object->Material.Diffuse.R = 1;
    object->Material.Diffuse.G = 0;
    object->Material.Diffuse.B = 0;
    object->Material.Diffuse.A = 1;
    // GL accepts a shininess exponent only from 0 to 128.
    object->Material.Shininess = 900; // outside what GL accepts
    model.Objects().push_back(std::move(object));
    Renderer.TurtleModel = &model;
    TTolmoPathCache cache;
    const TRgbImage image = Render(cache, TTolmoViewState{});
    // The frame must leave no GL error behind, despite the out-of-range material value and the
    // faces with bad indices.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The valid face is the only red thing in the picture.
    EXPECT_GT(CountPixels(image, [](const TRgb& c) { return c[0] > c[1] + 60 && c[0] > c[2] + 60; }), 0);
}

TEST_F(HeadlessTest, ProjectionOfAPanelWithoutHeightStaysDefined)
{
    // A height of 0 would make the aspect ratio a division by zero. Every entry of the projection
    // matrix must still be a finite number.
    Renderer.SetProjection(200, 0);
    GLdouble matrix[16];
    glGetDoublev(GL_PROJECTION_MATRIX, matrix);
    for (double v : matrix)
        EXPECT_TRUE(std::isfinite(v));
    // Restores the frame's projection for the fixture's teardown and any later use.
    Renderer.SetProjection(kFrameWidth, kFrameHeight);
}

TEST_F(HeadlessTest, TextureListMakesAndDeletesTexturesInTheContext)
{
    TTextureList list;
    int currentCalls = 0;
    std::vector<std::string> messages;
    // The first callback counts how often the list makes the context current before touching GL.
    // The second collects the list's error messages.
    AttachTextureList(
        list,
        [&] {
            ++currentCalls;
            return Context->MakeCurrent();
        },
        [&](const std::string& message) { messages.push_back(message); });
    list.AddTextureFile(std::string(TOLMO_SOURCE_DIR) + "/data/Materiały/szachownica.jpg");
    list.AddTextureFile(std::string(TOLMO_SOURCE_DIR) + "/data/Materiały/brak.jpg");

    // Looked up in capitals and then in lower case, the file still yields a texture. The lookup
    // ignores case.
    const uint32_t id = list.GetTextureId("SZACHOWNICA", nullptr);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(glIsTexture(id));
    EXPECT_EQ(list.GetTextureId("szachownica", nullptr), id); // made once
    // The second lookup reuses the texture, so the context was made current only once.
    EXPECT_EQ(currentCalls, 1);

    // This file fails to load: the lookup returns 0 and reports exactly one message.
    EXPECT_EQ(list.GetTextureId("brak", nullptr), 0u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Couldn't load JPG"), std::string::npos);

    // Deleting the list's textures removes them from the context as well.
    list.DeleteTextures();
    EXPECT_FALSE(glIsTexture(id));
}

TEST_F(HeadlessTest, CreateTextureRefusesPicturesItCannotMake)
{
    const uint8_t pixel[4] = {1, 2, 3, 4};
    // Refused in turn: zero width, negative height, a width of 70000, no pixel data and an unknown
    // format value.
    EXPECT_EQ(CreateTexture(0, 1, kGlRgba, pixel), 0u);
    EXPECT_EQ(CreateTexture(1, -1, kGlRgba, pixel), 0u);
    EXPECT_EQ(CreateTexture(70000, 1, kGlRgba, pixel), 0u);
    EXPECT_EQ(CreateTexture(1, 1, kGlRgba, nullptr), 0u);
    EXPECT_EQ(CreateTexture(1, 1, 0x1234, pixel), 0u);
    // A 2 × 2 RGBA picture needs 16 bytes, and only 3 are given.
    EXPECT_EQ(CreateTexture(TTextureImage{2, 2, TPixelFormat::Rgba, {1, 2, 3}}), 0u); // too few bytes
    const uint32_t id = CreateTexture(1, 1, kGlRgba, pixel);
    EXPECT_NE(id, 0u);
    DeleteTexture(id);
}

TEST(HeadlessContext, SeveralContextsLiveAndGoIndependently)
{
    std::string error;
    // Two contexts of different sizes exist at once, each with its own frame.
    auto first = TTolmoHeadlessContext::Create(32, 16, &error);
    ASSERT_TRUE(first) << error;
    auto second = TTolmoHeadlessContext::Create(8, 8, &error);
    ASSERT_TRUE(second) << error;

    TTolmoPathCache red;
    red.TurtleVisible = false;
    red.BackgroundColour = {1, 0, 0};
    TTolmoPathCache blue;
    blue.TurtleVisible = false;
    blue.BackgroundColour = {0, 0, 1};
    TTolmoRenderer renderer;

    ASSERT_TRUE(first->MakeCurrent());
    renderer.RenderFrame(red, TTolmoViewState{});
    ASSERT_TRUE(second->MakeCurrent());
    renderer.RenderFrame(blue, TTolmoViewState{});
    // Destroying the second context must leave the first usable.
    second.reset(); // the display stays for the first context

    ASSERT_TRUE(first->MakeCurrent());
    const auto image = renderer.CaptureImage(32, 16);
    ASSERT_TRUE(image);
    // The far corner of the 32 × 16 frame still holds the red frame drawn before the blue one in
    // the other context.
    EXPECT_EQ(PixelOf(*image, 31, 15), (TRgb{255, 0, 0}));

    // After resizing, the corner (63, 47) exists and takes the new blue frame.
    ASSERT_TRUE(first->Resize(64, 48));
    EXPECT_EQ(first->Width(), 64);
    renderer.RenderFrame(blue, TTolmoViewState{});
    const auto resized = renderer.CaptureImage(64, 48);
    ASSERT_TRUE(resized);
    EXPECT_EQ(PixelOf(*resized, 63, 47), (TRgb{0, 0, 255}));
    // A zero size and a size past MaxSize are both refused, and the width stays 64.
    EXPECT_FALSE(first->Resize(0, 10));
    EXPECT_FALSE(first->Resize(first->MaxSize() + 1, 10));
    EXPECT_EQ(first->Width(), 64);

    // Creation with a zero width fails and sets the error text.
    EXPECT_FALSE(TTolmoHeadlessContext::Create(0, 10, &error));
    EXPECT_FALSE(error.empty());
}

TEST(GLView, RendersOnlyWhenReadyAndCapturesTheFrame)
{
    std::string error;
    auto context = TTolmoHeadlessContext::Create(40, 30, &error);
    ASSERT_TRUE(context) << error;
    TTolmoPathCache cache;
    cache.BackgroundColour = {0, 1, 0};
    TTolmoViewState state;
    TTolmoGLView view(cache, state);
    int swaps = 0;
    view.SwapBuffers = [&] { ++swaps; };

    // Before Activate, Redraw must not swap buffers and CaptureImage must return nothing.
    view.Redraw(); // not yet activated
    EXPECT_EQ(swaps, 0);
    EXPECT_FALSE(view.CaptureImage());

    bool contextWorks = false;
    view.MakeContextCurrent = [&] { return contextWorks && context->MakeCurrent(); };
    // When the context cannot be made current on the first activation, the state stays glsNone.
    EXPECT_FALSE(view.Activate(40, 30));
    EXPECT_EQ(view.GLState, TGLState::glsNone);

    contextWorks = true;
    EXPECT_TRUE(view.Activate(40, 30));
    EXPECT_EQ(view.GLState, TGLState::glsReady);
    view.Redraw();
    EXPECT_EQ(swaps, 1);
    const auto image = view.CaptureImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width, 40);
    EXPECT_EQ(PixelOf(*image, 0, 0), (TRgb{0, 255, 0}));

    contextWorks = false;
    // A later activation that fails moves the view to glsFailed, and Redraw then skips the swap.
    EXPECT_FALSE(view.Activate(40, 30));
    EXPECT_EQ(view.GLState, TGLState::glsFailed);
    view.Redraw();
    EXPECT_EQ(swaps, 1);
    contextWorks = true;
    // A working context brings a failed view back to glsReady.
    EXPECT_TRUE(view.Activate(40, 30));
    EXPECT_EQ(view.GLState, TGLState::glsReady);

    view.Destroy();
    EXPECT_EQ(view.GLState, TGLState::glsDestroyed);
    // Once destroyed, the view stays glsDestroyed: Activate fails and Redraw swaps nothing.
    EXPECT_FALSE(view.Activate(40, 30));
    EXPECT_EQ(view.GLState, TGLState::glsDestroyed);
    view.Redraw();
    EXPECT_EQ(swaps, 1);
}

} // namespace
