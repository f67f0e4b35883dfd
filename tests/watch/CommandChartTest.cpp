/*
 * Checks LayoutCommandChart, which places the nodes of a command tree as equal boxes, one level
 * below another, with children side by side under their parent and connector lines between them. A
 * second argument marks collapsed nodes by index, hiding their subtrees. The layout answers clicks
 * through NodeAt and ButtonAt, which return -1 for a miss.
 */
#include "watch/CommandChart.h"

#include <gtest/gtest.h>

namespace
{

// Nodes in pre-order from their parents' indices.
std::vector<TCommandNode> Tree(const std::vector<int>& parents)
{
    // Children are appended in index order, so each parent lists its children in the order they
    // appear.
    std::vector<TCommandNode> nodes(parents.size());
    for (size_t i = 0; i < parents.size(); ++i)
    {
        nodes[i].Parent = parents[i];
        if (parents[i] >= 0)
            nodes[static_cast<size_t>(parents[i])].Children.push_back(static_cast<int>(i));
    }
    return nodes;
}

TEST(CommandChartTest, ChildrenStandSideBySideCentredUnderTheirParent)
{
    // Polecenie -> command -> Argumenty -> "+" -> (10, 5)
    const std::vector<TCommandNode> nodes = Tree({-1, 0, 1, 2, 3, 3});
    // An empty collapse list leaves every node open.
    const TCommandChartLayout layout = LayoutCommandChart(nodes, {});
    for (const TCommandChartNode& node : layout.Nodes)
    {
        EXPECT_TRUE(node.Visible);
        EXPECT_EQ(node.Rect.Width(), CommandNodeWidth);
        EXPECT_EQ(node.Rect.Height(), CommandNodeHeight);
    }
    const TDiagramRect& plus = layout.Nodes[3].Rect;
    const TDiagramRect& left = layout.Nodes[4].Rect;
    const TDiagramRect& right = layout.Nodes[5].Rect;
    EXPECT_EQ(left.Top, right.Top);
    EXPECT_EQ(left.Top, plus.Bottom + ChartLevelGap);
    EXPECT_EQ(right.Left - left.Right, ChartNodeGap);
    EXPECT_EQ((left.Left + right.Right) / 2, plus.MidX());
    // Every parent above a single child shares its centre line; the chart starts at the margin.
    EXPECT_EQ(layout.Nodes[0].Rect.MidX(), plus.MidX());
    EXPECT_EQ(std::min(left.Left, layout.Nodes[0].Rect.Left), ChartMargin);
    EXPECT_EQ(layout.Width, right.Right + ChartMargin);
    // Leaves have no button; the clicks find nodes and buttons.
    EXPECT_TRUE(layout.Nodes[4].Button.IsZero());
    EXPECT_FALSE(layout.Nodes[3].Button.IsZero());
    EXPECT_EQ(layout.NodeAt(right.MidX(), right.MidY()), 5);
    EXPECT_EQ(layout.NodeAt(right.Right + 1, right.MidY()), -1);
    EXPECT_EQ(layout.ButtonAt(layout.Nodes[3].Button.MidX(), layout.Nodes[3].Button.MidY()), 3);
}

TEST(CommandChartTest, ACollapsedNodeHidesItsSubtreeAndItsConnectors)
{
    const std::vector<TCommandNode> nodes = Tree({-1, 0, 1, 2, 3, 3});
    const TCommandChartLayout open = LayoutCommandChart(nodes, {});
    // Only node 2 is collapsed; the list here is shorter than the six nodes.
    const TCommandChartLayout shut = LayoutCommandChart(nodes, {false, false, true});
    EXPECT_TRUE(shut.Nodes[2].Visible);
    for (size_t i : {3u, 4u, 5u})
        EXPECT_FALSE(shut.Nodes[i].Visible) << i;
    EXPECT_FALSE(shut.Nodes[2].Button.IsZero());
    EXPECT_LT(shut.Lines.size(), open.Lines.size());
    EXPECT_LT(shut.Height, open.Height);
    // A hidden node's former place no longer hits anything.
    EXPECT_EQ(shut.NodeAt(open.Nodes[4].Rect.MidX(), open.Nodes[4].Rect.MidY()), -1);
}

TEST(CommandChartTest, AVeryDeepChainIsLaidOutWithoutRecursion)
{
    // Each node's parent is the one before it, making a chain 20000 levels deep, with -1 for the
    // root at index 0.
    std::vector<int> parents(20000);
    for (size_t i = 0; i < parents.size(); ++i)
        parents[i] = static_cast<int>(i) - 1;
    const TCommandChartLayout layout = LayoutCommandChart(Tree(parents), {});
    EXPECT_TRUE(layout.Nodes.back().Visible);
    // Node i sits i levels below the first, so the last one's top is the margin plus 19999 steps
    // of node height and level gap.
    EXPECT_EQ(layout.Nodes.back().Rect.Top, ChartMargin + 19999 * (CommandNodeHeight + ChartLevelGap));
    EXPECT_TRUE(LayoutCommandChart({}, {}).Nodes.empty());
}

} // namespace
