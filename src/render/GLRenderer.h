#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/ImageExport.h"
#include "graphics/SceneSketch.h"
#include "graphics/TextureImage.h"
#include "render/SceneBuffers.h"
#include "render/ScenePictures.h"

class T3DModel;
class TTextureList;
class TTolmoPathCache;
class TTolmoViewState;
struct TTurtlePose;

// Makes a texture of tightly packed pixels (bottom row first, unpack alignment 1) in the current
// context: GL_MODULATE, linear filters, mipmaps built with gluBuild2DMipmaps. format is kGlRgba
// or kGlRgb. 0 when the picture is empty, wider or higher than 65535, or could not be made.
uint32_t CreateTexture(int width, int height, uint32_t format, const uint8_t* pixels);
uint32_t CreateTexture(const TTextureImage& image);
// The same into the texture name given, which need not come from glGenTextures; false on failure.
bool CreateTextureNamed(uint32_t textureId, const TTextureImage& image);
void DeleteTexture(uint32_t textureId);

// Gives a code window's texture list the loader and deleter of its OpenGL context:
// makeCurrent is called before any GL call (false stops the call); loader messages go to sink.
void AttachTextureList(TTextureList& list, std::function<bool()> makeCurrent, TMessageSink sink = {});

// Draws the turtle's scene with fixed-function OpenGL 1.1 into whatever framebuffer is bound.
// Every call needs the renderer's context current. Owns the textures it makes for the turtle
// model; ReleaseGL frees them, with the context current, before the context goes.
class TTolmoRenderer
{
public:
    TTolmoRenderer();
    ~TTolmoRenderer();
    TTolmoRenderer(const TTolmoRenderer&) = delete;
    TTolmoRenderer& operator=(const TTolmoRenderer&) = delete;

    // The shared turtle model, drawn at the turtle when present; not owned.
    const T3DModel* TurtleModel = nullptr;
    // How many of the scene's items the frames show, from the first; all of them by default.
    uint32_t ItemLimit = UINT32_MAX;
    // While the camera moves a big scene may be drawn as its lighter sketch; every other frame,
    // and every picture read back, shows the scene itself.
    bool CameraMoving = false;
    // Width in pixels of the turtle's lines and of the axes; wider on a projector.
    float LineWidth = 1.0f;
    // The most items a frame of the whole scene adds to the kept picture of the scene as it was:
    // a scene that grew by more shows the rest in the frames after, so that no single frame
    // holds the window for long. Every item at once by default.
    uint32_t GrowthBudget = UINT32_MAX;

    // The fixed state: clear values, smooth shading, depth test, texture settings.
    void InitGLState();
    // Viewport and a 45 degree perspective (near 1, far 500) for a panel of this size; a height
    // below 1 counts as 1.
    void SetProjection(int width, int height);
    // One frame: clear to the background, then the scene once or as red/cyan stereo passes;
    // flushes but does not swap. Polygons not yet triangulated are tessellated on the way.
    void RenderFrame(const TTolmoPathCache& cache, const TTolmoViewState& view);
    // The scene with the view's offsets, zoom and (outside 2D mode) camera, on the modelview
    // matrix as the caller left it.
    void DrawScene(const TTolmoPathCache& cache, const TTolmoViewState& view);
    // The scene's items [first, limit) alone, on the view's camera, without the kept pictures:
    // for hosts that paint under or over the scene themselves.
    void DrawSceneItems(const TTolmoPathCache& cache, const TTolmoViewState& view, uint32_t first, uint32_t limit);
    // The turtle (as after the items shown) and the axes, on the view's camera; flushes.
    void DrawOverlays(const TTolmoPathCache& cache, const TTolmoViewState& view);
    // The turtle's marker and model. A frame of the first items shows the turtle as it was after
    // them, or none when its turns were not recorded.
    void DrawTurtle(const TTurtlePose& pose);
    // The three axes, with the letters X, Y and Z beside their ends.
    void DrawAxes();
    void DrawAxisLabels();
    // Every object of the model as lit triangles with its material.
    void DrawModel(const T3DModel& model);
    // The bound framebuffer's pixels of the given size.
    std::optional<TRgbImage> CaptureImage(int width, int height) const;
    // Frees the model textures and the scene's buffers made in the current context.
    void ReleaseGL();
    // What this context holds of the scene so far.
    const TSceneBuffers& SceneBuffers() const { return Scene; }
    // The kept pictures of a big scene's first items, which frames outside stereo start from.
    TScenePictures& Pictures() { return KeptPictures; }
    const TScenePictures& Pictures() const { return KeptPictures; }
    // Whether the last frame showed the sketch instead of the scene's strokes.
    bool LastFrameSketched() const { return Sketched; }
    // Whether the last frame left items of the scene to the frames after it (GrowthBudget).
    bool LastFrameShort() const { return Short; }
    // The items the last frame showed, from the first (UINT32_MAX: all there were).
    uint32_t LastFrameItems() const { return ShownItems; }
    // The items the last frame added to a kept picture of the scene; 0 when it drew from none.
    uint32_t LastFrameGrowth() const { return Growth; }
    const TSceneSketch& Sketch() const { return SceneSketch; }

private:
    // The view's offsets, zoom and (outside 2D mode) camera onto the modelview matrix.
    void ApplyCamera(const TTolmoViewState& view);
    // The scene's items from the kept pictures, into the bound framebuffer; false when the
    // caller must draw them itself.
    bool DrawFromPictures(const TTolmoPathCache& cache, const TTolmoViewState& view);
    uint32_t ModelTexture(const std::shared_ptr<const TTextureImage>& image);

    struct TModelTexture
    {
        std::shared_ptr<const TTextureImage> Image; // keeps the key's address unused by others
        uint32_t Id = 0;
    };
    std::map<const TTextureImage*, TModelTexture> ModelTextures;
    // The strokes sent to this renderer's context so far.
    TSceneBuffers Scene;
    TScenePictures KeptPictures;
    // Set while a frame with an identity modelview (not a stereo pass) draws the scene.
    bool PicturesAllowed = false;
    TSceneSketch SceneSketch;
    bool Sketched = false;
    bool Short = false;
    uint32_t Growth = 0;
    // The items the frame being drawn shows, from the first.
    uint32_t ShownItems = UINT32_MAX;
    int ViewportWidth = 0;
    int ViewportHeight = 0;
    std::vector<float> TexCoordScratch;
};

// States of a view's OpenGL context.
enum class TGLState
{
    glsNone,
    glsReady,
    glsFailed,
    glsDestroyed,
};

// A drawing panel's context life: the host (a Qt widget, a headless context) supplies the
// hooks, and the view renders only while its context is ready.
class TTolmoGLView
{
public:
    TTolmoGLView(TTolmoPathCache& cache, TTolmoViewState& view);
    ~TTolmoGLView();

    // Makes the panel's context current; false when it cannot.
    std::function<bool()> MakeContextCurrent;
    // Shows the frame just drawn; may be empty (a framebuffer object, or a host that swaps itself).
    std::function<void()> SwapBuffers;

    TGLState GLState = TGLState::glsNone;
    TTolmoRenderer Renderer;
    // The pupil is turning, moving or zooming the camera: Redraw may show a big scene's sketch.
    bool CameraMoving = false;

    // On activation: context current, fixed state, projection; glsReady on success, glsFailed
    // when a ready view fails. Failures are not reported further.
    bool Activate(int width, int height);
    // On resize of the panel.
    void Resize(int width, int height);
    // Renders and shows one frame if the context is ready.
    void Redraw();
    // The last frame of the current size, rendered again first so that it is defined.
    std::optional<TRgbImage> CaptureImage();
    // On destruction of the panel: frees the renderer's textures, glsDestroyed.
    void Destroy();

    int Width() const { return PanelWidth; }
    int Height() const { return PanelHeight; }

private:
    TTolmoPathCache& Cache;
    TTolmoViewState& View;
    int PanelWidth = 0;
    int PanelHeight = 0;
};
