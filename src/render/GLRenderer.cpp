/*
 * Renders the turtle scene with fixed-function OpenGL and makes and frees its textures.
 * TTolmoGLView tracks its context's state and calls the renderer only while that state is glsReady
 * and MakeContextCurrent succeeds, so Activate must succeed before Redraw draws anything.
 * RenderFrame clears the frame, then DrawScene takes one of three paths: the lighter sketch while
 * the camera moves, kept pictures of the first items with the rest drawn over them, or the scene
 * buffers directly; the turtle and the axes follow. Polygons reach GL through TPolygonDrawTarget,
 * which fills the renderer's scratch vector. Model textures are cached per image and freed by
 * ReleaseGL.
 */
#include "render/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include <GL/gl.h>
#include <GL/glu.h>

#include "graphics/Model3DS.h"
#include "graphics/TextureList.h"
#include "graphics/TolmoObjectDraw.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"
#include "render/AxisLabels.h"
#include "render/SketchDrawing.h"

namespace {

constexpr double kFieldOfView = 45.0;
constexpr double kNearPlane = 1.0;
constexpr double kFarPlane = 500.0;
// Half length of each axis in scene units: every axis runs from -30 to 30, and the letters go
// beside the positive ends.
constexpr float kAxisLength = 30.0f;
constexpr float kAxisGrey = 0.8f;
// The letters are darker than the axes, so they read on a white background too.
constexpr float kAxisLabelGrey = 0.45f;
constexpr int kMaxTextureSide = 65535;

// Draws polygons from client-side arrays of their triangles; strokes come from the scene's
// buffers, so a line reaching this target is drawn on its own.
class TPolygonDrawTarget : public TTolmoDrawTarget
{
public:
    // TexCoords refers to the renderer's scratch vector, so the target must not outlive the
    // renderer; the vector is reused for every polygon.
    explicit TPolygonDrawTarget(std::vector<float>& texCoords) : TexCoords(texCoords) {}

    void DrawLine(const TTODrawLine& line) override
    {
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_LINES);
        // Each end gets its own colour, which smooth shading (set in InitGLState) blends along the
        // line.
        glColor3f(line.StartColour.R, line.StartColour.G, line.StartColour.B);
        glVertex3f(line.StartPoint.X, line.StartPoint.Y, line.StartPoint.Z);
        glColor3f(line.EndColour.R, line.EndColour.G, line.EndColour.B);
        glVertex3f(line.EndPoint.X, line.EndPoint.Y, line.EndPoint.Z);
        glEnd();
    }

    void DrawPolygon(const TTODrawPolygon& polygon) override
    {
        const auto& triangles = polygon.Triangles;
        if (triangles.empty())
            return;
        const bool textured = polygon.TextureId != 0;
        glBindTexture(GL_TEXTURE_2D, polygon.TextureId);
        if (textured)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);

        constexpr GLsizei stride = sizeof(TPolygonVertex);
        glEnableClientState(GL_VERTEX_ARRAY);
        // Positions and colours are read from the one interleaved TPolygonVertex array with its
        // size as stride; texture coordinates cannot be, since the second one is a sum, so they
        // are packed into TexCoords with stride 0.
        glVertexPointer(3, GL_FLOAT, stride, &triangles[0].X);
        if (textured)
        {
            // The second coordinate runs along y or z, whichever the polygon extends in.
            TexCoords.resize(triangles.size() * 2);
            for (size_t i = 0; i < triangles.size(); ++i)
            {
                // Example: a vertex with U 2, V 0 and W 3 gets the coordinates (2, 3).
                TexCoords[2 * i] = triangles[i].U;
                TexCoords[2 * i + 1] = triangles[i].V + triangles[i].W;
            }
            // Under GL_MODULATE, set by BuildMipmaps, a white colour leaves the texture's own
            // colours unchanged.
            glColor3f(1.0f, 1.0f, 1.0f);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, TexCoords.data());
        }
        else
        {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(3, GL_FLOAT, stride, &triangles[0].R);
        }
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
        // All three arrays are disabled whichever were enabled, so every polygon and line starts
        // with no client array on.
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        if (textured)
            glDisable(GL_TEXTURE_2D);
    }

private:
    std::vector<float>& TexCoords;
};

bool ValidPicture(int width, int height, uint32_t format, const uint8_t* pixels)
{
    // Only the two formats that BuildMipmaps passes on are accepted.
    return pixels != nullptr && width > 0 && height > 0 && width <= kMaxTextureSide
           && height <= kMaxTextureSide && (format == GL_RGBA || format == GL_RGB);
}

// Uploads into the bound texture; false when GLU refused the picture.
bool BuildMipmaps(int width, int height, uint32_t format, const uint8_t* pixels)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Rows are read tightly packed; with GL's default alignment of 4, a 5 pixel RGB row of 15
    // bytes would be read as 16 and the picture would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint result = format == GL_RGBA
                             ? gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA,
                                                 GL_UNSIGNED_BYTE, pixels)
                             : gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB,
                                                 GL_UNSIGNED_BYTE, pixels);
    // gluBuild2DMipmaps returns 0 on success and a GLU error code otherwise.
    return result == 0;
}

bool ImageIsWhole(const TTextureImage& image)
{
    // The buffer must hold exactly width x height pixels, e.g. 32 bytes for a 4 x 2 RGBA picture,
    // so GL never reads past its end.
    return image.Width > 0 && image.Height > 0
           && image.Pixels.size() == static_cast<size_t>(image.Width) * image.Height * image.BytesPerPixel();
}

} // namespace

// ---- Textures ---------------------------------------------------------------------------------

uint32_t CreateTexture(int width, int height, uint32_t format, const uint8_t* pixels)
{
    if (!ValidPicture(width, height, format, pixels))
        return 0;
    GLuint id = 0;
    glGenTextures(1, &id);
    // glGenTextures never hands out the name 0, which lets 0 stand for failure here and in
    // callers.
    if (id == 0)
        return 0;
    glBindTexture(GL_TEXTURE_2D, id);
    if (!BuildMipmaps(width, height, format, pixels))
    {
        // The name is deleted again, so a failed upload leaves no half-made texture behind.
        glDeleteTextures(1, &id);
        return 0;
    }
    return id;
}

uint32_t CreateTexture(const TTextureImage& image)
{
    if (!ImageIsWhole(image))
        return 0;
    return CreateTexture(image.Width, image.Height, image.GlFormat(), image.Pixels.data());
}

bool CreateTextureNamed(uint32_t textureId, const TTextureImage& image)
{
    if (textureId == 0 || !ImageIsWhole(image)
        || !ValidPicture(image.Width, image.Height, image.GlFormat(), image.Pixels.data()))
        return false;
    glBindTexture(GL_TEXTURE_2D, textureId);
    if (!BuildMipmaps(image.Width, image.Height, image.GlFormat(), image.Pixels.data()))
    {
        // On failure the name given is deleted too; the caller must not use it afterwards.
        const GLuint id = textureId;
        glDeleteTextures(1, &id);
        return false;
    }
    return true;
}

void DeleteTexture(uint32_t textureId)
{
    // 0 is what a failed CreateTexture returns, so there is nothing to delete.
    if (textureId == 0)
        return;
    const GLuint id = textureId;
    glDeleteTextures(1, &id);
}

void AttachTextureList(TTextureList& list, std::function<bool()> makeCurrent, TMessageSink sink)
{
    // Both lambdas hold their own copies of makeCurrent; only the loader needs the sink, so it is
    // moved there.
    list.Loader = [makeCurrent, sink = std::move(sink)](const std::string& path, uint32_t& textureId) {
        // An empty makeCurrent means GL is called on whatever context is current; one returning
        // false makes loading fail.
        if (makeCurrent && !makeCurrent())
            return false;
        const std::optional<TTextureImage> image = LoadTexture(path, sink);
        if (!image)
            return false;
        // textureId is written on failure too, as 0.
        textureId = CreateTexture(*image);
        return textureId != 0;
    };
    list.Deleter = [makeCurrent](uint32_t textureId) {
        if (makeCurrent && !makeCurrent())
            return;
        DeleteTexture(textureId);
    };
}

// ---- TTolmoRenderer ---------------------------------------------------------------------------

TTolmoRenderer::TTolmoRenderer() = default;

// The context may already be gone here; ReleaseGL is the host's call while it still exists.
TTolmoRenderer::~TTolmoRenderer() = default;

void TTolmoRenderer::InitGLState()
{
    // The clear colour is replaced by the scene's background in every RenderFrame.
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Texturing is on here, but DrawScene turns it off at its start and each textured polygon or
    // model object turns it on for itself.
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void TTolmoRenderer::SetProjection(int width, int height)
{
    // glViewport refuses negative sizes; the clamped size is also kept for DrawScene's pixel scale
    // and the pictures' size.
    width = std::max(width, 0);
    height = std::max(height, 0);
    glViewport(0, 0, width, height);
    ViewportWidth = width;
    ViewportHeight = height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A panel squeezed to no height keeps a defined aspect rather than dividing by zero.
    const double aspect = static_cast<double>(std::max(width, 1)) / std::max(height, 1);
    gluPerspective(kFieldOfView, aspect, kNearPlane, kFarPlane);
    glMatrixMode(GL_MODELVIEW);
}

void TTolmoRenderer::RenderFrame(const TTolmoPathCache& cache, const TTolmoViewState& view)
{
    const double eye = view.EyeOffset();
    const TTolmoColour& background = cache.BackgroundColour;
    glClearColor(background.R, background.G, background.B, 0.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    // The frame's statistics are reset before either path, so the LastFrame accessors report this
    // frame only.
    Sketched = false;
    Short = false;
    Growth = 0;
    if (view.Stereo)
    {
        // The red pass writes only the red channel; PicturesAllowed stays false in both passes, so
        // stereo never draws from kept pictures.
        glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
        glLoadIdentity();
        DrawScene(cache, view);
        // The depth buffer stays: the cyan copy, nearer by the eye offset, wins over the red one.
        glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
        glLoadIdentity();
        // The cyan copy is shifted by the eye offset along all three axes, before the camera is
        // applied in DrawScene.
        glTranslated(eye, eye, eye);
        DrawScene(cache, view);
        // Hosts that paint over the frame afterwards expect every channel writable.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    else
    {
        glLoadIdentity();
        // Only this pass may start from the kept pictures.
        PicturesAllowed = true;
        DrawScene(cache, view);
        PicturesAllowed = false;
    }
    glFlush();
}

void TTolmoRenderer::ApplyCamera(const TTolmoViewState& view)
{
    // Offsets are divided by 10 into scene units and Zoom is the z translation as it stands;
    // example: ScreenOffsetX 50 moves the scene 5 units. The rotations act on the scene about its
    // origin before the translation moves it.
    glTranslated(view.ScreenOffsetX / 10.0, view.ScreenOffsetY / 10.0, view.Zoom);
    if (!view.Mode2D)
    {
        glRotated(view.CameraAngleX, 1.0, 0.0, 0.0);
        glRotated(view.CameraAngleY, 0.0, 1.0, 0.0);
    }
}

void TTolmoRenderer::DrawScene(const TTolmoPathCache& cache, const TTolmoViewState& view)
{
    // Texturing is turned off so strokes are not tinted by a texture left bound.
    glLineWidth(LineWidth);
    glDisable(GL_TEXTURE_2D);
    ApplyCamera(view);
    TPolygonDrawTarget polygons(TexCoordScratch);
    // DrawFromPictures may lower ShownItems when it caps growth; the turtle below is then placed
    // after the items actually drawn.
    ShownItems = ItemLimit;
    // Pixels per scene unit at distance 1 from the eye for the 45 degree field: height / (2 tan
    // 22.5 degrees); example: height 600 gives about 724.
    const double pixelsPerUnit = std::max(ViewportHeight, 1) / (2.0 * std::tan(kFieldOfView * M_PI / 360.0));
    // A prefix of the scene (the timeline, animations) is always drawn exactly.
    if (CameraMoving && ItemLimit == UINT32_MAX && SceneSketch.Update(cache.DrawItems, view, pixelsPerUnit))
    {
        DrawSketch(SceneSketch, cache.DrawItems, polygons);
        Sketched = true;
    }
    else if (CameraMoving || !PicturesAllowed || !DrawFromPictures(cache, view))
    {
        // DrawFromPictures may have set these before it returned false.
        Short = false;
        Growth = 0;
        ShownItems = ItemLimit;
        Scene.Update(cache.DrawItems);
        Scene.DrawRange(cache.DrawItems, polygons, 0, ItemLimit);
    }
    // The turtle is drawn after the scene, as it stood after the items shown.
    if (cache.TurtleVisible)
        if (const std::optional<TTurtlePose> pose = cache.PoseAfterItems(ShownItems))
            DrawTurtle(*pose);
    if (view.Axes)
        DrawAxes();
}

void TTolmoRenderer::DrawSceneItems(const TTolmoPathCache& cache, const TTolmoViewState& view, uint32_t first,
                                    uint32_t limit)
{
    // Unlike DrawScene this loads the identity itself, so a host may call it outside RenderFrame.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLineWidth(LineWidth);
    glDisable(GL_TEXTURE_2D);
    ApplyCamera(view);
    Scene.Update(cache.DrawItems);
    TPolygonDrawTarget polygons(TexCoordScratch);
    Scene.DrawRange(cache.DrawItems, polygons, first, limit);
}

void TTolmoRenderer::DrawOverlays(const TTolmoPathCache& cache, const TTolmoViewState& view)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    ApplyCamera(view);
    // ItemLimit is used, not ShownItems, since no growth cap applies here.
    if (cache.TurtleVisible)
        if (const std::optional<TTurtlePose> pose = cache.PoseAfterItems(ItemLimit))
            DrawTurtle(*pose);
    if (view.Axes)
        DrawAxes();
    glFlush();
}

bool TTolmoRenderer::DrawFromPictures(const TTolmoPathCache& cache, const TTolmoViewState& view)
{
    const TTolmoDrawItems& items = cache.DrawItems;
    const auto total = static_cast<uint32_t>(items.Count());
    // Scenes below KeptPictures.MinItems items, or pictures that are Refused, are drawn directly
    // by the caller.
    if (total < KeptPictures.MinItems || KeptPictures.Refused())
        return false;
    uint32_t limit = std::min(ItemLimit, total);
    // The last polygon may still grow: it is drawn afresh over the picture of the items before it.
    uint32_t kept = limit;
    const auto& runs = items.Runs();
    // Example: limit and total 1000 with the last run a polygon from item 950: kept is 950 and
    // items 950..999 are drawn over the picture every frame. A final run of lines is not held
    // back.
    if (limit == total && !runs.empty() && runs.back().Polygon != TTolmoDrawItems::kLines)
        kept = runs.back().FirstItem;
    const TTolmoColour& background = cache.BackgroundColour;
    // The key holds everything that changes the picture: camera, offsets, zoom, 2D mode, the
    // items' generation, background and line width; the last slot is 0. The viewport size is
    // passed separately.
    const TScenePictures::TKey key = {double(view.CameraAngleX), double(view.CameraAngleY), double(view.ScreenOffsetX),
                                      double(view.ScreenOffsetY), view.Zoom, double(view.Mode2D),
                                      double(items.Generation()), double(background.R), double(background.G),
                                      double(background.B), double(LineWidth), 0.0};
    // Only the whole scene grows in steps; a prefix (the timeline) is always shown at once.
    const uint32_t held = KeptPictures.FrontItemsFor(key, ViewportWidth, ViewportHeight);
    // Example: held 1000, kept 5000 and GrowthBudget 1500: 4000 > 1500, so kept, limit and
    // ShownItems become 2500 and the frame is marked short.
    if (ItemLimit == UINT32_MAX && held > 0 && kept > held && kept - held > GrowthBudget)
    {
        kept = held + GrowthBudget;
        limit = kept;
        ShownItems = limit;
        Short = true;
    }
    // Growth stays 0 when no picture was held or nothing was added to it.
    if (held > 0 && kept > held)
        Growth = kept - held;
    Scene.Update(items, limit);
    TPolygonDrawTarget polygons(TexCoordScratch);
    // Show gets this callback to draw ranges of items itself; Scene.Update above has already taken
    // the items up to limit.
    const auto draw = [&](uint32_t first, uint32_t to) { Scene.DrawRange(items, polygons, first, to); };
    // Marks pay off only where parts of the scene are shown (the timeline, an animation).
    if (!KeptPictures.Show(key, ViewportWidth, ViewportHeight, kept, total, ItemLimit < total, background, draw))
        return false;
    // Items held back from the picture (the last polygon) are drawn afresh over it; when growth
    // was capped kept equals limit and nothing is drawn here.
    if (kept < limit)
        Scene.DrawRange(items, polygons, kept, limit);
    return true;
}

void TTolmoRenderer::DrawTurtle(const TTurtlePose& pose)
{
    // Pushing and popping keep the turtle's translation and orientation off the axes drawn after
    // it.
    glPushMatrix();
    glTranslatef(pose.Position.X, pose.Position.Y, pose.Position.Z);
    glMultMatrixf(pose.Orientation.M);

    glNormal3f(0.0f, 0.0f, 0.0f);
    // The marker is a light green triangle 2 units wide and 4 units long along the turtle's local
    // y axis.
    glBegin(GL_TRIANGLES);
    glColor3f(0.5f, 1.0f, 0.5f);
    glVertex3f(-1.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 4.0f, 0.0f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glEnd();

    glTranslatef(1.0f, 2.3f, 1.0f);
    glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    if (TurtleModel)
    {
        // Lighting is on for the model only and turned off after it, so the scene's lines and the
        // axes stay unlit.
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
        glNormal3f(0.0f, 0.0f, -1.0f);
        DrawModel(*TurtleModel);
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        // The model may leave its texture on, which would tint the axes drawn after it.
        glDisable(GL_TEXTURE_2D);
    }
    glPopMatrix();
}

void TTolmoRenderer::DrawAxes()
{
    // Six vertices give three lines through the origin, each from -30 to 30.
    glBegin(GL_LINES);
    glColor3f(kAxisGrey, kAxisGrey, kAxisGrey);
    glVertex3f(-kAxisLength, 0.0f, 0.0f);
    glVertex3f(kAxisLength, 0.0f, 0.0f);
    glVertex3f(0.0f, -kAxisLength, 0.0f);
    glVertex3f(0.0f, kAxisLength, 0.0f);
    glVertex3f(0.0f, 0.0f, -kAxisLength);
    glVertex3f(0.0f, 0.0f, kAxisLength);
    glEnd();
    // The letters are placed from the same matrices the axis lines were just drawn with.
    DrawAxisLabels();
}

void TTolmoRenderer::DrawAxisLabels()
{
    GLdouble model[16];
    GLdouble projection[16];
    GLint viewport[4];
    // The matrices as the caller left them, so the letters follow the camera, including a stereo
    // pass's shift.
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Distance in front of the eye of a scene point; an end behind the near plane is pulled
    // back along its axis, or it would be projected mirrored.
    const auto depth = [&model](const double p[3]) { return -(model[2] * p[0] + model[6] * p[1] + model[10] * p[2] + model[14]); };
    const auto project = [&](const double p[3], TAxisLabelPoint& at) {
        GLdouble x = 0, y = 0, z = 0;
        const bool ok = gluProject(p[0], p[1], p[2], model, projection, viewport, &x, &y, &z) == GL_TRUE;
        // The point is made relative to the viewport's corner, which AxisLabelCorner counts from.
        at = {x - viewport[0], y - viewport[1]};
        return ok;
    };
    // 1.5 lies beyond the near plane at 1.0, so an end pulled back to this depth is projected in
    // front of the eye.
    constexpr double kNear = 1.5;
    const double origin[3] = {0, 0, 0};
    TAxisLabelPoint originAt;
    // With the origin behind or at the near plane no letter is drawn at all.
    if (depth(origin) < kNear || !project(origin, originAt))
        return;
    const struct
    {
        char Letter;
        double End[3];
    } axes[] = {{'X', {kAxisLength, 0, 0}}, {'Y', {0, kAxisLength, 0}}, {'Z', {0, 0, kAxisLength}}};

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // A projection of one unit per pixel, so the strokes come out upright and the same size
    // whatever the camera.
    glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The letters must show over the scene, so depth testing is off while they are drawn and
    // restored to its former state after.
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glColor3f(kAxisLabelGrey, kAxisLabelGrey, kAxisLabelGrey);
    glBegin(GL_LINES);
    for (const auto& axis : axes)
    {
        double end[3] = {axis.End[0], axis.End[1], axis.End[2]};
        const double endDepth = depth(end);
        if (endDepth < kNear)
        {
            // Depth is linear along the axis from the origin at (0,0,0), so scaling the end by t
            // puts it at depth kNear. Example: origin depth 10 and end depth -5 give t = 8.5 / 15,
            // about 0.567.
            const double t = (depth(origin) - kNear) / (depth(origin) - endDepth);
            for (double& c : end)
                c *= t;
        }
        TAxisLabelPoint endAt;
        if (!project(end, endAt))
            continue;
        const std::optional<TAxisLabelPoint> corner = AxisLabelCorner(originAt, endAt, viewport[2], viewport[3]);
        if (!corner)
            continue;
        // Whole pixels plus a half, so each stroke covers the same pixels on every driver.
        const double left = std::floor(corner->X) + 0.5;
        const double bottom = std::floor(corner->Y) + 0.5;
        // Every letter's strokes go into the one GL_LINES block begun above.
        for (const auto& stroke : AxisLetterStrokes(axis.Letter))
        {
            glVertex2d(left + stroke[0], bottom + stroke[1]);
            glVertex2d(left + stroke[2], bottom + stroke[3]);
        }
    }
    glEnd();
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    // Both matrices are popped in the reverse of the order they were pushed, leaving the modelview
    // mode as before.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void TTolmoRenderer::DrawModel(const T3DModel& model)
{
    for (const auto& objectPointer : model.Objects())
    {
        const T3DObject& object = *objectPointer;
        const TMaterial& material = object.Material;
        for (const TMaterialProperties* property :
             {&material.Ambient, &material.Diffuse, &material.Specular, &material.Emission})
        {
            const auto rgba = property->Rgba();
            glMaterialfv(property->Face, property->Parameter, rgba.data());
        }
        // GL refuses shininess outside 0..128 and would keep the previous object's.
        glMaterialf(GL_FRONT, GL_SHININESS, std::clamp(material.Shininess, 0.0f, 128.0f));
        // Generated coordinates are off, so textured objects use the coordinates given per vertex.
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_S);
        uint32_t texture = 0;
        // ModelTexture makes each image's texture once and returns the cached name after that.
        if (material.TextureLoaded && material.TextureImage)
            texture = ModelTexture(material.TextureImage);
        const bool textured = texture != 0;
        if (textured)
        {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        else
        {
            glDisable(GL_TEXTURE_2D);
        }

        const size_t vertexCount = object.Vertices.size();
        // Normals and texture coordinates are used only when there is one for each vertex;
        // otherwise the ones last set stay in force.
        const bool hasNormals = object.Normals.size() >= vertexCount;
        const bool hasTexCoords = object.TexCoords.size() >= vertexCount;
        glBegin(GL_TRIANGLES);
        for (const T3DFace& face : object.Faces)
        {
            // A face with any index past the vertices is skipped whole, so the triangles inside
            // glBegin stay in threes.
            if (face[0] >= vertexCount || face[1] >= vertexCount || face[2] >= vertexCount)
                continue;
            for (const uint32_t k : face)
            {
                if (hasNormals)
                    glNormal3f(object.Normals[k].X, object.Normals[k].Y, object.Normals[k].Z);
                if (textured)
                {
                    if (hasTexCoords)
                        glTexCoord2f(object.TexCoords[k].U, object.TexCoords[k].V);
                }
                else
                {
                    glColor3f(material.Diffuse.R, material.Diffuse.G, material.Diffuse.B);
                }
                glVertex3f(object.Vertices[k].X, object.Vertices[k].Y, object.Vertices[k].Z);
            }
        }
        glEnd();
    }
}

uint32_t TTolmoRenderer::ModelTexture(const std::shared_ptr<const TTextureImage>& image)
{
    // The map is keyed by the image's address; the stored shared_ptr keeps that image alive, so no
    // other image can take the address while the entry exists.
    const auto found = ModelTextures.find(image.get());
    if (found != ModelTextures.end())
        return found->second.Id;
    // A picture that cannot become a texture is remembered as 0 and not tried every frame.
    const uint32_t id = CreateTexture(*image);
    // A failed picture is stored with id 0, which DrawModel treats as untextured.
    ModelTextures.emplace(image.get(), TModelTexture{image, id});
    return id;
}

void TTolmoRenderer::ReleaseGL()
{
    // Everything freed here lives in the current context, so this needs it current;
    // TTolmoGLView::Destroy calls it only then.
    Scene.Release();
    KeptPictures.Release();
    SceneSketch.Clear();
    for (auto& [key, texture] : ModelTextures)
        DeleteTexture(texture.Id);
    ModelTextures.clear();
}

std::optional<TRgbImage> TTolmoRenderer::CaptureImage(int width, int height) const
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    TRgbImage image;
    image.Width = width;
    image.Height = height;
    std::vector<uint8_t> rows;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    try
    {
        // bad_alloc is caught so that a huge size returns nothing instead of throwing; example:
        // 10000 x 10000 needs 300 MB per buffer.
        rows.resize(rowBytes * height);
        image.Pixels.resize(rows.size());
    }
    catch (const std::bad_alloc&)
    {
        return std::nullopt;
    }
    // Errors left by earlier calls are drained, so the check after glReadPixels sees only its own.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // Alignment 1 matches rowBytes, width x 3 with no padding between rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    if (glGetError() != GL_NO_ERROR)
        return std::nullopt;
    // OpenGL gives the bottom row first.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + rowBytes * (height - 1 - y), rowBytes, image.Pixels.data() + rowBytes * y);
    return image;
}

// ---- TTolmoGLView -----------------------------------------------------------------------------

TTolmoGLView::TTolmoGLView(TTolmoPathCache& cache, TTolmoViewState& view) : Cache(cache), View(view)
{
}

TTolmoGLView::~TTolmoGLView() = default;

bool TTolmoGLView::Activate(int width, int height)
{
    // The size is recorded even when activation fails, for later Resize and CaptureImage use.
    PanelWidth = width;
    PanelHeight = height;
    bool ok = MakeContextCurrent && MakeContextCurrent();
    if (ok)
    {
        // Old errors are drained so that the check below judges only the setup calls.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        Renderer.InitGLState();
        Renderer.SetProjection(width, height);
        ok = glGetError() == GL_NO_ERROR;
    }
    // A destroyed view stays destroyed and reports false, whatever the setup did.
    if (GLState == TGLState::glsDestroyed)
        return false;
    // None or failed become ready on success, and ready becomes failed on failure; a view that was
    // never ready stays as it was when it fails.
    if (ok && (GLState == TGLState::glsNone || GLState == TGLState::glsFailed))
        GLState = TGLState::glsReady;
    else if (!ok && GLState == TGLState::glsReady)
        GLState = TGLState::glsFailed;
    return ok;
}

void TTolmoGLView::Resize(int width, int height)
{
    PanelWidth = width;
    PanelHeight = height;
    // Without a ready context only the size is kept; Activate sets the projection from it later.
    if (GLState == TGLState::glsReady && MakeContextCurrent && MakeContextCurrent())
        Renderer.SetProjection(width, height);
}

void TTolmoGLView::Redraw()
{
    if (GLState != TGLState::glsReady || !MakeContextCurrent || !MakeContextCurrent())
        return;
    // The flag is copied on every frame, since CaptureImage clears the renderer's copy.
    Renderer.CameraMoving = CameraMoving;
    Renderer.RenderFrame(Cache, View);
    if (SwapBuffers)
        SwapBuffers();
}

std::optional<TRgbImage> TTolmoGLView::CaptureImage()
{
    if (GLState != TGLState::glsReady || !MakeContextCurrent || !MakeContextCurrent())
        return std::nullopt;
    // After a swap the back buffer is undefined; render the frame again and read it unswapped.
    // A picture always shows the scene itself.
    Renderer.CameraMoving = false;
    Renderer.RenderFrame(Cache, View);
    // glFinish waits for the frame to be drawn before its pixels are read.
    glFinish();
    // The panel's size matches the viewport set by Activate or Resize when these succeeded.
    return Renderer.CaptureImage(PanelWidth, PanelHeight);
}

void TTolmoGLView::Destroy()
{
    // GL objects are freed only when the context can be made current; the view is marked destroyed
    // either way.
    if (GLState != TGLState::glsDestroyed && MakeContextCurrent && MakeContextCurrent())
        Renderer.ReleaseGL();
    GLState = TGLState::glsDestroyed;
}
