/*
 * Computes where each node of the command chart goes, from nodes in pre-order, using two loops and
 * no recursion. A backward pass sums subtree widths, because in pre-order every child sits after
 * its parent. A forward pass gives each visible node a slot, centres the node's box in it and
 * places the expand button. It then hands slots to the children and records the connector lines.
 * The hit tests scan the finished Nodes in index order.
 */
#include "watch/CommandChart.h"

#include <algorithm>

int TCommandChartLayout::NodeAt(int x, int y) const
{
    // On overlapping boxes the lowest index wins; hidden nodes are skipped whatever their
    // rectangles hold.
    for (size_t i = 0; i < Nodes.size(); ++i)
        if (Nodes[i].Visible && Nodes[i].Rect.Contains(x, y))
            return static_cast<int>(i);
    return -1;
}

int TCommandChartLayout::ButtonAt(int x, int y) const
{
    for (size_t i = 0; i < Nodes.size(); ++i)
        if (Nodes[i].Visible && Nodes[i].Button.Contains(x, y))
            return static_cast<int>(i);
    return -1;
}

TCommandChartLayout LayoutCommandChart(const std::vector<TCommandNode>& nodes, const std::vector<bool>& collapsed)
{
    TCommandChartLayout layout;
    const size_t count = nodes.size();
    layout.Nodes.resize(count);
    // An empty tree keeps Width and Height at zero, and returning here keeps the index-0 writes
    // below off an empty vector.
    if (count == 0)
        return layout;
    // A collapsed vector shorter than nodes leaves the remaining nodes expanded.
    auto isCollapsed = [&](size_t i) { return i < collapsed.size() && collapsed[i]; };
    auto showsChildren = [&](size_t i) { return !nodes[i].Children.empty() && !isCollapsed(i); };

    // Subtree widths, children first: in pre-order every child comes after its parent.
    std::vector<int> width(count, CommandNodeWidth);
    std::vector<int> childrenWidth(count, 0);
    // Walking backwards means every child's width is final before its parent adds it up.
    for (size_t i = count; i-- > 0;)
    {
        if (!showsChildren(i))
            continue;
        int sum = 0;
        for (int child : nodes[i].Children)
            sum += width[static_cast<size_t>(child)];
        // Two leaf children give 70 + 70 + 10 = 150; a single child adds no gap.
        sum += ChartNodeGap * (static_cast<int>(nodes[i].Children.size()) - 1);
        childrenWidth[i] = sum;
        width[i] = std::max(CommandNodeWidth, sum);
    }

    // Positions, parents first: each subtree gets its slot's left edge and top.
    std::vector<int> slotLeft(count, 0);
    std::vector<int> top(count, 0);
    slotLeft[0] = ChartMargin;
    top[0] = ChartMargin;
    // Only the root starts visible; the others become visible when a shown parent places them, so
    // a collapsed subtree stays hidden with default rectangles.
    layout.Nodes[0].Visible = true;
    for (size_t i = 0; i < count; ++i)
    {
        TCommandChartNode& node = layout.Nodes[i];
        if (!node.Visible)
            continue;
        // Centres the box in its slot: a slot 150 wide puts the box 40 pixels in from the slot's
        // left edge.
        const int left = slotLeft[i] + (width[i] - CommandNodeWidth) / 2;
        node.Rect = {left, top[i], left + CommandNodeWidth, top[i] + CommandNodeHeight};
        layout.Width = std::max(layout.Width, node.Rect.Right + ChartMargin);
        layout.Height = std::max(layout.Height, node.Rect.Bottom + ChartMargin);
        if (nodes[i].Children.empty())
            continue;
        const int mid = node.Rect.MidX();
        // The button is placed even for a collapsed node, so a click can expand it again.
        const int buttonTop = node.Rect.Bottom + 2;
        node.Button = {mid - ChartButtonSize / 2, buttonTop, mid - ChartButtonSize / 2 + ChartButtonSize,
                       buttonTop + ChartButtonSize};
        layout.Height = std::max(layout.Height, node.Button.Bottom + ChartMargin);
        if (!showsChildren(i))
            continue;
        const int childTop = node.Rect.Bottom + ChartLevelGap;
        // The bar lies (26 - 9 - 2) / 2 = 7 pixels above the children, which is 19 below the
        // parent box and 8 below its button.
        const int bar = childTop - (ChartLevelGap - ChartButtonSize - 2) / 2;
        layout.Lines.push_back({{mid, node.Button.Bottom}, {mid, bar}});
        int x = slotLeft[i] + (width[i] - childrenWidth[i]) / 2;
        int firstMid = -1;
        int lastMid = -1;
        for (int child : nodes[i].Children)
        {
            const auto c = static_cast<size_t>(child);
            slotLeft[c] = x;
            top[c] = childTop;
            layout.Nodes[c].Visible = true;
            // Uses the same centring as the left edge computed for this child's box, so the drop
            // line meets the box's middle.
            const int childMid = x + (width[c] - CommandNodeWidth) / 2 + CommandNodeWidth / 2;
            layout.Lines.push_back({{childMid, bar}, {childMid, childTop}});
            if (firstMid < 0)
                firstMid = childMid;
            lastMid = childMid;
            x += width[c] + ChartNodeGap;
        }
        // Only two or more children need the horizontal bar; one child gets just the vertical
        // lines.
        if (lastMid > firstMid)
            layout.Lines.push_back({{firstMid, bar}, {lastMid, bar}});
    }
    return layout;
}
