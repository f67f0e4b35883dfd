/*
 * Draws a command tree as a chart on a fixed-size surface inside a scroll area. ShowCommand builds
 * the nodes with every one expanded, and Relayout lays the chart out and sizes the surface to it
 * times the text-growth scale; the surface sends its paint and press events back to the frame.
 * PaintChart draws in layout units under that scale and ChartPressed divides a press by the same
 * scale, so drawing and hit-testing agree. A press on an expand button toggles that node's
 * collapsed flag and lays out again; a press on a node with an object emits highlightObject.
 */
#include "ide/watch/FrameCommandView.h"

#include "ide/text/QtText.h"
#include "ide/watch/WatchArtwork.h"

#include <QMouseEvent>
#include <QtMath>
#include <QPainter>

namespace {

QRect ToQRect(const TDiagramRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// The chart's surface: paints and reports presses to its frame.
class TCommandChartSurface : public QWidget
{
public:
    explicit TCommandChartSurface(TFrameCommandView& frame)
        : FFrame(frame)
    {
        setObjectName(QStringLiteral("CommandChart"));
        setAutoFillBackground(true);
        QPalette look = palette();
        look.setColor(QPalette::Window, Qt::white);
        setPalette(look);
    }

protected:
    void paintEvent(QPaintEvent*) override { FFrame.PaintChart(this); }
    void mousePressEvent(QMouseEvent* event) override { FFrame.ChartPressed(event->position().toPoint()); }

private:
    TFrameCommandView& FFrame;
};

} // namespace

TFrameCommandView::TFrameCommandView(QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("CommandViewFrame"));
    setFrameShape(QFrame::NoFrame);
    // The surface keeps the size Relayout gives it, and the scroll area scrolls over it.
    setWidgetResizable(false);
    setWidget(new TCommandChartSurface(*this));
    setBackgroundRole(QPalette::Base);
    Relayout();
}

void TFrameCommandView::ShowCommand(const TTolmoCommand* command)
{
    FCommand = command;
    FNodes = BuildCommandTree(command);
    // One collapsed flag per node, all false, so the new tree shows fully expanded.
    FCollapsed.assign(FNodes.size(), false);
    Relayout();
}

void TFrameCommandView::FollowTextGrowth()
{
    // Only a changed growth forces a new layout; the same growth keeps the chart as it is.
    if (FScale != TQtTextMeasure::Growth() / 100.0)
        Relayout();
}

void TFrameCommandView::Relayout()
{
    FScale = TQtTextMeasure::Growth() / 100.0;
    FLayout = LayoutCommandChart(FNodes, FCollapsed);
    // Example: a 300 x 90 layout at growth 150 gives a 450 x 135 surface; the minimum of 1 keeps
    // an empty chart a 1 x 1 widget.
    widget()->resize(std::max(qRound(FLayout.Width * FScale), 1), std::max(qRound(FLayout.Height * FScale), 1));
    widget()->update();
}

void TFrameCommandView::PaintChart(QWidget* surface)
{
    QPainter p(surface);
    p.scale(FScale, FScale);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    for (const TChartLine& line : FLayout.Lines)
        p.drawLine(line.From.X, line.From.Y, line.To.X, line.To.Y);
    for (size_t i = 0; i < FNodes.size(); ++i)
    {
        // The layout is read at the same index as FNodes; hidden nodes, such as those under a
        // collapsed one, are skipped.
        const TCommandChartNode& place = FLayout.Nodes[i];
        if (!place.Visible)
            continue;
        const TNodeFace face = CommandNodeFace(FNodes[i], FMeasure);
        p.drawImage(place.Rect.Left, place.Rect.Top, WatchArtwork::NodeBackground(face.Picture));
        p.setPen(Qt::black);
        for (const TNodeText& text : face.Texts)
        {
            p.setFont(FMeasure.Font(text.Font));
            // Each text is clipped to the node's fixed size.
            p.drawText(QRect(place.Rect.Left + text.Left, place.Rect.Top + text.Top, CommandNodeWidth, CommandNodeHeight),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FromCp1250(text.Text));
        }
        if (!place.Button.IsZero())
        {
            // Shrinking by one pixel keeps the 1-pixel outline inside the button's rectangle.
            const QRect button = ToQRect(place.Button).adjusted(0, 0, -1, -1);
            p.setPen(QColor(120, 120, 120));
            p.setBrush(Qt::white);
            p.drawRect(button);
            const QPoint c = button.center();
            p.drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
            // The horizontal stroke is always drawn; adding the vertical one for a collapsed node
            // turns the minus into a plus.
            if (FCollapsed[i])
                p.drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
        }
    }
}

void TFrameCommandView::ChartPressed(const QPoint& pressed)
{
    // Example: at scale 1.5 a press at (150, 45) is tested at layout point (100, 30).
    const QPoint at(qFloor(pressed.x() / FScale), qFloor(pressed.y() / FScale));
    if (const int button = FLayout.ButtonAt(at.x(), at.y()); button >= 0)
    {
        FCollapsed[static_cast<size_t>(button)] = !FCollapsed[static_cast<size_t>(button)];
        Relayout();
        return;
    }
    const int node = FLayout.NodeAt(at.x(), at.y());
    // Nodes without an object are ignored.
    if (node >= 0 && FNodes[static_cast<size_t>(node)].Object)
        emit highlightObject(FNodes[static_cast<size_t>(node)].Object);
}
