#include "ide/view/TolmoGLWidget.h"

#include "graphics/StrokePicking.h"
#include "ide/view/ExerciseOverlay.h"

#include <QHelpEvent>
#include <QToolTip>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "graphics/TextureList.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"

namespace {

// Fixed-function drawing needs a compatibility context with a depth buffer; multisampling
// would change the pupil's thin lines and the tests' pixels.
QSurfaceFormat ViewFormat(QSurfaceFormat format)
{
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSamples(0);
    return format;
}

} // namespace

TTolmoGLWidget::TTolmoGLWidget(TTolmoPathCache& cache, TTolmoViewState& view, QWidget* parent)
    : QOpenGLWidget(parent), Cache(cache), ViewState(view), GLView(cache, view)
{
    setObjectName(QStringLiteral("pnCanvas"));
    setFormat(ViewFormat(format()));
    // Also reached with Tab, so that the scene turns by keyboard alone.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(1, 1);
    GLView.MakeContextCurrent = [this] { return MakeCurrent(); };
    // QOpenGLWidget shows its framebuffer itself.
    GLView.SwapBuffers = nullptr;
    StillTimer = new QTimer(this);
    StillTimer->setSingleShot(true);
    StillTimer->setInterval(kStillMs);
    connect(StillTimer, &QTimer::timeout, this, [this] {
        GLView.CameraMoving = false;
        update();
    });
}

TTolmoGLWidget::~TTolmoGLWidget()
{
    // The base class destroys the context after this body; let go of it while members live.
    disconnect(ContextGoing);
    if (Textures)
    {
        if (MakeCurrent())
            Textures->DeleteTextures();
        DetachTextures();
    }
    if (Overlay && MakeCurrent())
        Overlay->ReleaseGL();
    GLView.Destroy();
    if (context())
        doneCurrent();
}

int64_t TTolmoGLWidget::MonotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool TTolmoGLWidget::MakeCurrent()
{
    QOpenGLContext* own = context();
    if (!own || !own->isValid())
        return false;
    makeCurrent();
    return QOpenGLContext::currentContext() == own;
}

int TTolmoGLWidget::PixelWidth() const
{
    return static_cast<int>(std::lround(width() * devicePixelRatioF()));
}

int TTolmoGLWidget::PixelHeight() const
{
    return static_cast<int>(std::lround(height() * devicePixelRatioF()));
}

void TTolmoGLWidget::SetTurtleModel(const T3DModel* model)
{
    GLView.Renderer.TurtleModel = model;
    Redraw();
}

void TTolmoGLWidget::Redraw()
{
    update();
}

void TTolmoGLWidget::RedrawMoving()
{
    GLView.CameraMoving = true;
    StillTimer->start();
    update();
}

void TTolmoGLWidget::RedrawNow()
{
    if (!isVisible())
        return;
    const auto start = std::chrono::steady_clock::now();
    const int64_t before = FrameCount;
    FWholeFrame = true;
    // A pending update anywhere in the window makes repaint() a no-op: flush it first, which
    // paints this widget too when it was waiting.
    QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
    if (FrameCount == before)
        repaint();
    if (FrameCount == before && MakeCurrent())
    {
        // Still nothing painted: render into the framebuffer now, show it with the next paint.
        paintGL();
        update();
    }
    FWholeFrame = false;
    // The whole repaint, composition included, is what the caller waits for.
    if (FrameCount != before)
    {
        if (!GLView.Renderer.LastFrameSketched())
            FrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                          .count();
        FrameShownAt = MonotonicMs();
    }
}

void TTolmoGLWidget::SetZoom(bool relative, double value)
{
    ViewState.SetZoom(relative, value);
}

void TTolmoGLWidget::AttachTextures(TTextureList& list, TMessageSink sink)
{
    DetachTextures();
    Textures = &list;
    AttachTextureList(list, [this] { return MakeCurrent(); }, std::move(sink));
}

void TTolmoGLWidget::DetachTextures()
{
    if (!Textures)
        return;
    Textures->Loader = nullptr;
    Textures->Deleter = nullptr;
    Textures = nullptr;
}

std::optional<TRgbImage> TTolmoGLWidget::CaptureImage()
{
    if (!MakeCurrent())
        return std::nullopt;
    GLView.Resize(PixelWidth(), PixelHeight());
    GLView.Renderer.LineWidth = 1.0f;
    std::optional<TRgbImage> image = GLView.CaptureImage();
    GLView.Renderer.LineWidth = FViewLineWidth;
    return image;
}

void TTolmoGLWidget::SetViewLineWidth(float width)
{
    if (FViewLineWidth == width)
        return;
    FViewLineWidth = width;
    GLView.Renderer.LineWidth = width;
    Redraw();
}

void TTolmoGLWidget::SetItemLimit(uint32_t items)
{
    if (GLView.Renderer.ItemLimit == items)
        return;
    GLView.Renderer.ItemLimit = items;
    // A frame asked for; positions passed while dragging faster than frames come are skipped.
    Redraw();
}

std::optional<TRgbImage> TTolmoGLWidget::RenderOffscreen(int width, int height, uint32_t items,
                                                         const TTolmoViewState& view)
{
    if (GLView.GLState != TGLState::glsReady || width <= 0 || height <= 0 || !MakeCurrent())
        return std::nullopt;
    QOpenGLFramebufferObject target(width, height, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!target.isValid() || !target.bind())
        return std::nullopt;
    const uint32_t shown = GLView.Renderer.ItemLimit;
    GLView.Renderer.ItemLimit = items;
    GLView.Renderer.LineWidth = 1.0f;
    GLView.Renderer.SetProjection(width, height);
    GLView.Renderer.RenderFrame(Cache, view);
    GLView.Renderer.LineWidth = FViewLineWidth;
    glFinish();
    std::optional<TRgbImage> image = GLView.Renderer.CaptureImage(width, height);
    GLView.Renderer.ItemLimit = shown;
    target.release();
    GLView.Resize(PixelWidth(), PixelHeight());
    return image;
}

TExerciseOverlay& TTolmoGLWidget::ExerciseOverlay()
{
    if (!Overlay)
        Overlay = std::make_unique<TExerciseOverlay>();
    return *Overlay;
}

void TTolmoGLWidget::DrawWithExerciseOverlay()
{
    const TTolmoColour& background = Cache.BackgroundColour;
    glClearColor(background.R, background.G, background.B, 0.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Overlay->PaintPattern(ViewState, background, FViewLineWidth);
    GLView.Renderer.DrawSceneItems(Cache, ViewState, 0, GLView.Renderer.ItemLimit);
    GLView.Renderer.DrawOverlays(Cache, ViewState);
    Overlay->PaintMarks(FViewLineWidth);
    glFlush();
}

void TTolmoGLWidget::ReleaseContext()
{
    if (MakeCurrent())
    {
        GLView.Renderer.ReleaseGL();
        if (Overlay)
            Overlay->ReleaseGL();
        // The textures die with the context; the items load again on their next request.
        if (Textures)
            Textures->DeleteTextures();
        doneCurrent();
    }
    // A new context (after a move to another window) is activated afresh in initializeGL.
    if (GLView.GLState != TGLState::glsDestroyed)
        GLView.GLState = TGLState::glsNone;
}

void TTolmoGLWidget::initializeGL()
{
    disconnect(ContextGoing);
    ContextGoing = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
                           &TTolmoGLWidget::ReleaseContext, Qt::DirectConnection);
    ++ContextCount;
    GLView.Activate(PixelWidth(), PixelHeight());
}

void TTolmoGLWidget::resizeGL(int, int)
{
    GLView.Resize(PixelWidth(), PixelHeight());
    // A framebuffer of the new size shows nothing until the next frame.
    FShownItems = -1;
}

void TTolmoGLWidget::paintGL()
{
    const auto start = std::chrono::steady_clock::now();
    if (GLView.GLState != TGLState::glsReady)
    {
        // A context that failed shows a blank panel, never stale memory.
        glClearColor(1, 1, 1, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // The projection may lag a size change that arrived before the context was ready.
    if (GLView.Width() != PixelWidth() || GLView.Height() != PixelHeight())
        GLView.Resize(PixelWidth(), PixelHeight());
    TTolmoRenderer& renderer = GLView.Renderer;
    // Until a frame has shown what growing costs, the first step is one that is cheap anywhere.
    constexpr uint32_t kFirstGrowthStep = 50000;
    constexpr uint32_t kLeastGrowthStep = 20000;
    renderer.GrowthBudget = UINT32_MAX;
    if (FFromEventLoop && !FWholeFrame)
        renderer.GrowthBudget = FMsPerGrowthItem > 0
                                    ? static_cast<uint32_t>(std::clamp(kGrowthFrameMs / FMsPerGrowthItem,
                                                                       double(kLeastGrowthStep), 1e9))
                                    : kFirstGrowthStep;
    FShort = false;
    uint32_t shown = renderer.ItemLimit;
    if (Overlay && Overlay->Active() && !ViewState.Stereo)
    {
        DrawWithExerciseOverlay();
    }
    else
    {
        GLView.Redraw();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (renderer.LastFrameGrowth() >= kLeastGrowthStep)
            FMsPerGrowthItem = ms / renderer.LastFrameGrowth();
        FShort = renderer.LastFrameShort();
        shown = renderer.LastFrameItems();
    }
    FShownItems = std::min<int64_t>(shown, Cache.DrawItems.Count());
    renderer.GrowthBudget = UINT32_MAX;
    // The rest of a grown scene comes in the next frame, after the window has answered.
    if (FShort)
        QTimer::singleShot(0, this, [this] { update(); });
    // The scene leaves alpha 0 behind; an opaque frame keeps grabs of the window (screenshots)
    // from showing the widget's grey through the background.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    ++FrameCount;
    // The run's pacing judges the frames of the scene itself.
    if (GLView.Renderer.LastFrameSketched())
        ++SketchCount;
    else
        FrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                      .count();
    FrameShownAt = MonotonicMs();
}

bool TTolmoGLWidget::PictureComplete() const
{
    return !FShort && FShownItems == std::min<int64_t>(ItemLimit(), Cache.DrawItems.Count());
}

void TTolmoGLWidget::paintEvent(QPaintEvent* event)
{
    FFromEventLoop = true;
    QOpenGLWidget::paintEvent(event);
    FFromEventLoop = false;
}

void TTolmoGLWidget::mousePressEvent(QMouseEvent* event)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    emit activated();
    const QPoint p = event->position().toPoint();
    // Ctrl and a click asks which command drew the stroke under the pointer.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier))
    {
        if (const std::optional<TTolmoPick> pick = PickAt(p))
            emit strokeClicked(pick->SourceLine);
        event->accept();
        return;
    }
    switch (event->button())
    {
    case Qt::LeftButton: ViewState.MouseDown(TDragMode::Move, p.x(), p.y()); break;
    case Qt::RightButton: ViewState.MouseDown(TDragMode::Rotate, p.x(), p.y()); break;
    default: break;
    }
    event->accept();
}

std::optional<TTolmoPick> TTolmoGLWidget::PickAt(QPoint point) const
{
    return PickDrawItem(Cache, ViewState, width(), height(), point.x(), point.y());
}

bool TTolmoGLWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
    {
        // Resting on a stroke names the line of its command; the scene is searched only then.
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<TTolmoPick> pick = PickAt(help->pos());
        if (pick && pick->SourceLine > 0)
            QToolTip::showText(help->globalPos(), QStringLiteral("Linia %1 (Ctrl+klik pokazuje polecenie)").arg(pick->SourceLine),
                               this);
        else
            QToolTip::hideText();
        return true;
    }
    return QOpenGLWidget::event(event);
}

void TTolmoGLWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (ViewState.MouseMove(p.x(), p.y()))
        RedrawMoving();
    event->accept();
}

void TTolmoGLWidget::mouseReleaseEvent(QMouseEvent* event)
{
    ViewState.MouseUp();
    event->accept();
}

void TTolmoGLWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
    {
        ViewState.MouseWheel(delta);
        RedrawMoving();
    }
    event->accept();
}

void TTolmoGLWidget::keyPressEvent(QKeyEvent* event)
{
    // A wheel notch per press of + or -, a navigator click per arrow.
    constexpr int kNotch = 120;
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
    {
        QOpenGLWidget::keyPressEvent(event);
        return;
    }
    switch (event->key())
    {
    case Qt::Key_Up: ViewState.NavigatorChange(nkRotationPad, 1, 0, ndUp); break;
    case Qt::Key_Down: ViewState.NavigatorChange(nkRotationPad, 1, 0, ndDown); break;
    case Qt::Key_Left: ViewState.NavigatorChange(nkRotationPad, 1, 0, ndLeft); break;
    case Qt::Key_Right: ViewState.NavigatorChange(nkRotationPad, 1, 0, ndRight); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: ViewState.MouseWheel(kNotch); break;
    case Qt::Key_Minus: ViewState.MouseWheel(-kNotch); break;
    case Qt::Key_Home: ViewState.ResetCamera(); break;
    default: QOpenGLWidget::keyPressEvent(event); return;
    }
    RedrawMoving();
    event->accept();
}
