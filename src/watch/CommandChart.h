#pragma once

#include <vector>

#include "diagram/DiagramGeometry.h"
#include "watch/CommandTree.h"

// Where the command view's organisation chart puts its nodes: each node 70 x 30 above its
// children, which stand side by side, centred under it; a collapsed node hides its subtree.
struct TCommandChartNode
{
    bool Visible = false;
    TDiagramRect Rect;
    // The expand button below a node with children; all zero for a leaf.
    TDiagramRect Button;
};

struct TChartLine
{
    TDiagramPoint From;
    TDiagramPoint To;
};

struct TCommandChartLayout
{
    std::vector<TCommandChartNode> Nodes;
    // The grey connectors from each shown parent down to its children.
    std::vector<TChartLine> Lines;
    int Width = 0;
    int Height = 0;

    // The node whose box holds (x, y), or -1.
    int NodeAt(int x, int y) const;
    // The node whose expand button holds (x, y), or -1.
    int ButtonAt(int x, int y) const;
};

inline constexpr int ChartMargin = 8;
inline constexpr int ChartNodeGap = 10;
// The vertical space between a node and its children, where the expand button sits.
inline constexpr int ChartLevelGap = 26;
inline constexpr int ChartButtonSize = 9;

// Lays out nodes in pre-order (as BuildCommandTree gives them); collapsed[i] hides node i's
// subtree (missing entries count as expanded). Without recursion, like the tree itself.
TCommandChartLayout LayoutCommandChart(const std::vector<TCommandNode>& nodes, const std::vector<bool>& collapsed);
