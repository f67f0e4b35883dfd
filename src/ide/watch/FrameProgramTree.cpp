/*
 * Paints the program diagram into a back buffer that a paint box copies on screen, with the
 * command view beside it in a splitter. Render asks RenderDiagram for a scene of paint items and
 * paints each into the buffer; a new program, a new current command, a resize, a drag the diagram
 * reports as changing, a growth change and an animation step that reports a change all end in
 * Render. The paint box forwards presses, moves and releases to the diagram, and a press that hits
 * a command, like a click in the command view, leaves as highlightObject. A timer calls the
 * diagram's animation step every AnimationMs.
 */
#include "ide/watch/FrameProgramTree.h"

#include "diagram/DiagramScene.h"
#include "ide/text/QtText.h"
#include "ide/watch/FrameCommandView.h"
#include "ide/watch/WatchArtwork.h"
#include "model/TolmoProgram.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QSplitter>
#include <QTimer>

namespace {

QRect ToQRect(const TDiagramRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Copies the back buffer on paint and forwards the pointer to the frame.
class TDiagramPaintBox : public QWidget
{
public:
    explicit TDiagramPaintBox(TFrameProgramTree& frame, QWidget* parent)
        : QWidget(parent)
        , FFrame(frame)
    {
        setObjectName(QStringLiteral("PaintBox"));
        // Qt does not clear the box before paintEvent, which draws the buffer over it.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Without tracking, moves arrive only while a button is held, so PaintBoxMoved sees drags
        // only.
        setMouseTracking(false);
        setMinimumWidth(50);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, FFrame.BackBuffer());
    }
    void resizeEvent(QResizeEvent*) override { FFrame.PaintBoxResized(size()); }
    void mousePressEvent(QMouseEvent* event) override { FFrame.PaintBoxPressed(event->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* event) override { FFrame.PaintBoxMoved(event->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent*) override { FFrame.PaintBoxReleased(); }

private:
    TFrameProgramTree& FFrame;
};

void PaintItem(QPainter& p, const TPaintItem& item, const TQtTextMeasure& measure)
{
    switch (item.Kind)
    {
    case TPaintKind::Fill:
        p.fillRect(ToQRect(item.Rect), QColor::fromRgba(item.Colour));
        break;
    case TPaintKind::Tile:
    {
        // Highlighted tiles take their slices from a different sheet; the slices frame the tile
        // and the centre is filled with the item's colour after them.
        const QImage& sheet = WatchArtwork::TileSheet(item.Highlighted);
        for (const TTileSlice& slice : item.Tile.Slices)
            p.drawImage(ToQRect(slice.Dest), sheet, ToQRect(slice.Source));
        p.fillRect(ToQRect(item.Tile.Centre), QColor::fromRgba(item.Colour));
        break;
    }
    case TPaintKind::Text:
        p.setRenderHint(QPainter::TextAntialiasing, item.AntiAliased);
        p.setFont(measure.Font(item.Font));
        p.setPen(QColor::fromRgba(item.Colour));
        // The wide rectangle only anchors a single left-top line; it gives room, not a clip.
        p.drawText(QRect(item.At.X, item.At.Y, 4000, 200), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   FromCp1250(item.Text));
        break;
    case TPaintKind::Line:
        // Lines are drawn without antialiasing so a 1-pixel line stays one pixel wide.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor::fromRgba(item.Colour), 1));
        p.drawLine(item.From.X, item.From.Y, item.To.X, item.To.Y);
        break;
    case TPaintKind::Polygon:
    {
        QPolygonF polygon;
        for (const TDiagramPointF& point : item.Points)
            polygon << QPointF(point.X, point.Y);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(item.Colour));
        p.drawPolygon(polygon);
        // Antialiasing is switched off again so it does not carry over to the next items.
        p.setRenderHint(QPainter::Antialiasing, false);
        break;
    }
    case TPaintKind::Marker:
        p.drawImage(item.At.X, item.At.Y, WatchArtwork::Marker());
        break;
    }
}

} // namespace

TFrameProgramTree::TFrameProgramTree(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrameProgramTree"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    PaintBox = new TDiagramPaintBox(*this, splitter);
    CommandViewFrame = new TFrameCommandView(splitter);
    splitter->addWidget(PaintBox);
    splitter->addWidget(CommandViewFrame);
    // Extra width goes to the diagram; the command view keeps its size.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({400, CommandViewWidth});
    layout->addWidget(splitter);
    // Clicks in the command view leave through this frame's signal.
    connect(CommandViewFrame, &TFrameCommandView::highlightObject, this, &TFrameProgramTree::highlightObject);

    TimerAnim = new QTimer(this);
    TimerAnim->setInterval(AnimationMs);
    connect(TimerAnim, &QTimer::timeout, this, &TFrameProgramTree::AnimationTick);
    // The timer runs for the frame's whole life; AnimationTick renders only when the diagram
    // reports a change.
    TimerAnim->start();
    // The first render gives the paint box a buffer before its first paint.
    Render();
}

void TFrameProgramTree::SetProgram(const TTolmoProgram* program, const std::string& sourceText)
{
    // Whatever the command view shows belongs to the program being replaced.
    CommandViewFrame->ShowCommand(nullptr);
    // Recorded so FollowTextGrowth can tell whether the growth changed since this layout.
    FLaidOutGrowth = TQtTextMeasure::Growth();
    FDiagram.SetProgram(program, sourceText);
    Render();
}

void TFrameProgramTree::MarkCurrent(const TTolmoCommand* command)
{
    CommandViewFrame->ShowCommand(command);
    FDiagram.MarkCurrent(command);
    Render();
}

void TFrameProgramTree::Render()
{
    const TDiagramScene scene = RenderDiagram(FDiagram);
    // The minimum of 1 keeps the buffer a valid image for an empty scene.
    const QSize size(std::max(scene.Width, 1), std::max(scene.Height, 1));
    // The image is made again only when the size changes; otherwise the old one is reused and
    // cleared.
    if (FBuffer.size() != size)
        FBuffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    FBuffer.fill(Qt::white);
    QPainter p(&FBuffer);
    for (const TPaintItem& item : scene.Items)
        PaintItem(p, item, FMeasure);
    // Painting is ended before the update, so the paint box copies a finished picture.
    p.end();
    PaintBox->update();
}

void TFrameProgramTree::FollowTextGrowth()
{
    // The command view follows the growth even when the diagram needs no new layout.
    CommandViewFrame->FollowTextGrowth();
    if (FLaidOutGrowth == TQtTextMeasure::Growth())
        return;
    FLaidOutGrowth = TQtTextMeasure::Growth();
    // The layout forgets the mark; the running command is marked again in the new boxes.
    const TTolmoCommand* current = FDiagram.CurrentCommand();
    FDiagram.Layout();
    // No mark is set again when nothing was running.
    if (current)
        FDiagram.MarkCurrent(current);
    Render();
}

void TFrameProgramTree::AnimationTick()
{
    // No render when the animation step reports nothing changed.
    if (FDiagram.AnimationTick())
        Render();
}

void TFrameProgramTree::PaintBoxResized(const QSize& size)
{
    // The diagram learns the new size first, so the render uses it.
    FDiagram.SetViewport(size.width(), size.height());
    Render();
}

void TFrameProgramTree::PaintBoxPressed(const QPoint& at)
{
    if (const TTolmoCommand* command = FDiagram.MouseDown(at.x(), at.y()))
        emit highlightObject(command);
}

void TFrameProgramTree::PaintBoxMoved(const QPoint& at)
{
    // A move that changes nothing is not rendered.
    if (FDiagram.MouseMove(at.x(), at.y()))
        Render();
}

void TFrameProgramTree::PaintBoxReleased()
{
    FDiagram.MouseUp();
}
