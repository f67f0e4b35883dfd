#pragma once

#include <QOpenGLWidget>

#include <cstdint>
#include <memory>
#include <optional>

#include "graphics/ImageExport.h"
#include "graphics/TextureImage.h"
#include "graphics/StrokePicking.h"
#include "render/GLRenderer.h"

class TExerciseOverlay;
class T3DModel;
class QTimer;
class TTextureList;
class TTolmoPathCache;
class TTolmoViewState;

// The drawing panel of a code window: shows the window's turtle scene in its own OpenGL
// context and turns mouse drags and the wheel into changes of the window's view state.
// The path cache and the view state belong to the window and must outlive the widget.
class TTolmoGLWidget : public QOpenGLWidget
{
    Q_OBJECT

public:
    TTolmoGLWidget(TTolmoPathCache& cache, TTolmoViewState& view, QWidget* parent = nullptr);
    ~TTolmoGLWidget() override;

    // The shared turtle model, or nullptr for the marker alone; not owned.
    void SetTurtleModel(const T3DModel* model);

    // Asks for a frame; several requests before the next paint give one frame.
    void Redraw();
    // Asks for a frame after the pupil turned, moved or zoomed the camera: a big scene is shown
    // as its lighter sketch until the camera has been still for kStillMs, then as it is.
    void RedrawMoving();
    static constexpr int kStillMs = 80;
    bool CameraMoving() const { return GLView.CameraMoving; }
    // Renders and shows a frame before returning (nothing while the widget is hidden).
    void RedrawNow();
    // How long the last frame took, in milliseconds, for the caller's pacing.
    double LastFrameMs() const { return FrameMs; }
    // When the last frame was shown, in milliseconds of a monotonic clock; 0 before the first.
    int64_t LastFrameShownAt() const { return FrameShownAt; }
    // Whether the last frame showed the whole drawing as it stands now (the part the timeline
    // chooses, if it does); false while a drawing that grew a lot is shown in steps.
    bool PictureComplete() const;
    // How long a frame of a growing scene may hold the window; what does not fit comes in the
    // frames after.
    static constexpr double kGrowthFrameMs = 30.0;
    // Frames rendered since the widget was made, and how many of them showed a sketch.
    int64_t FramesRendered() const { return FrameCount; }
    int64_t SketchedFrames() const { return SketchCount; }
    // Contexts this widget has been given (a move to another window brings a new one).
    int ContextsActivated() const { return ContextCount; }
    // Monotonic milliseconds on the clock of LastFrameShownAt.
    static int64_t MonotonicMs();

    // Changes the zoom (a wheel delta when relative) and moves the navigator's slider; does not
    // redraw.
    void SetZoom(bool relative, double value);

    // Gives the window's texture list the loader and deleter of this widget's context. The list
    // must outlive the widget or be detached first; the loader's messages go to sink.
    void AttachTextures(TTextureList& list, TMessageSink sink = {});
    void DetachTextures();

    // The current frame, rendered again, rows top first; nullopt without a ready context.
    std::optional<TRgbImage> CaptureImage();
    // Shows only the scene's first items (the timeline); UINT32_MAX shows them all.
    void SetItemLimit(uint32_t items);
    uint32_t ItemLimit() const { return GLView.Renderer.ItemLimit; }
    // Items held by the kept picture the last frame of a big scene started from; -1 when none is kept.
    int64_t KeptSceneItems() const { return GLView.Renderer.Pictures().KeptItems(); }
    // Scenes of at least this many items are drawn from kept pictures (smaller ones are cheaper
    // to draw whole); tests lower it to see the pictures on small scenes.
    void SetKeptPicturesFrom(uint32_t items) { GLView.Renderer.Pictures().MinItems = items; }
    // A frame of the given size rendered off screen in this view's context, with its textures and
    // buffers: the scene's first items, with the view given. Nothing when it cannot be made.
    std::optional<TRgbImage> RenderOffscreen(int width, int height, uint32_t items, const TTolmoViewState& view);

    // Width of the turtle's lines on the screen only; saved and exported pictures keep 1 pixel.
    void SetViewLineWidth(float width);
    float ViewLineWidth() const { return FViewLineWidth; }

    TGLState GLState() const { return GLView.GLState; }
    const TTolmoGLView& View() const { return GLView; }

    // What an exercise shows over the pupil's drawing on this view's frames; made on first use.
    TExerciseOverlay& ExerciseOverlay();

    // The stroke or polygon under a point of the widget, if any.
    std::optional<TTolmoPick> PickAt(QPoint point) const;

signals:
    // The pointer was pressed on the panel: the window holding it becomes the active one.
    void activated();
    // Ctrl+click on a stroke: the program line of the command that drew it.
    void strokeClicked(int sourceLine);

protected:
    bool event(QEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // With the focus: the arrows turn the scene, + and - zoom, Home puts the camera back.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool MakeCurrent();
    // The context is about to go (the widget moves to another window, or dies).
    void ReleaseContext();
    // A whole frame with the exercise's pattern under the scene and its marks over it.
    void DrawWithExerciseOverlay();
    int PixelWidth() const;
    int PixelHeight() const;

    TTolmoPathCache& Cache;
    TTolmoViewState& ViewState;
    TTolmoGLView GLView;
    TTextureList* Textures = nullptr;
    QMetaObject::Connection ContextGoing;
    QTimer* StillTimer = nullptr;
    std::unique_ptr<TExerciseOverlay> Overlay;

    float FViewLineWidth = 1.0f;
    // Frames painted by the event loop may show a grown scene in steps; pictures read back and
    // RedrawNow always show all of it.
    bool FFromEventLoop = false;
    bool FWholeFrame = false;
    // The last frame left part of a grown scene to the frames after it.
    bool FShort = false;
    // The items the last frame showed, from the first; -1 before the first frame.
    int64_t FShownItems = -1;
    // What adding one item to the kept picture costs here, from the frames so far.
    double FMsPerGrowthItem = 0;
    double FrameMs = 0;
    int64_t FrameShownAt = 0;
    int64_t FrameCount = 0;
    int64_t SketchCount = 0;
    int ContextCount = 0;
};
