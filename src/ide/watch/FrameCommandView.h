#pragma once

#include "ide/watch/QtTextMeasure.h"
#include "watch/CommandChart.h"
#include "watch/CommandTree.h"

#include <QScrollArea>

#include <vector>

class TTolmoCommand;
class TTolmoObjectProgram;

// The command view at the right of the structure diagram: the running command as an
// organisation chart of nodes 70 x 30 with expand buttons and grey connectors. Clicking a node
// that stands for a program object asks for it to be highlighted in the editor.
class TFrameCommandView : public QScrollArea
{
    Q_OBJECT

public:
    explicit TFrameCommandView(QWidget* parent = nullptr);

    // Shows the command's tree, all expanded (nil clears the chart). The command must stay alive
    // until the next call: call it with nil before the program is rebuilt or freed.
    void ShowCommand(const TTolmoCommand* command);
    const TTolmoCommand* Command() const { return FCommand; }

    const std::vector<TCommandNode>& Nodes() const { return FNodes; }
    const TCommandChartLayout& Layout() const { return FLayout; }
    // The chart's drawing surface (tests click it).
    QWidget* Chart() const { return widget(); }

    // Chart events, forwarded by the drawing surface.
    void PaintChart(QWidget* surface);
    void ChartPressed(const QPoint& at);
    // Big print switched on or off: the chart is drawn bigger or back at its size.
    void FollowTextGrowth();

signals:
    void highlightObject(const TTolmoObjectProgram* object);

private:
    void Relayout();

    // The nodes are pictures of a fixed size, so the whole chart grows instead of its texts.
    TQtTextMeasure FMeasure{QStringLiteral("Tahoma"), false};
    qreal FScale = 1.0;
    const TTolmoCommand* FCommand = nullptr;
    std::vector<TCommandNode> FNodes;
    std::vector<bool> FCollapsed;
    TCommandChartLayout FLayout;
};
