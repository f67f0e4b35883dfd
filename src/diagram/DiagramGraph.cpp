/*
 * Keeps a diagram's boxes and connectors, addressed by the indices AddBox returns, and moves
 * conditional branches apart sideways. FillOutgoing must run after the last AddConnector, since
 * Reachable and Separate read only the Outgoing lists it builds. MinLeft, MaxRight and
 * ShiftReachable measure or move every box that Reachable returns. Separate walks depth-first from
 * a start box and spreads each conditional's yes and no branches before entering them.
 */
#include "diagram/DiagramGraph.h"

#include <algorithm>

namespace
{

// Reachable follows only these kinds, so an akEnd or any other connector ends a branch.
bool FollowsBranches(uint8_t kind)
{
    return kind == akFlow || kind == akYes || kind == akNo;
}

} // namespace

void TDiagramGraph::Clear()
{
    Boxes.clear();
    Connectors.clear();
}

int TDiagramGraph::AddBox(const TDiagramRect& rect, uint8_t kind)
{
    TTreeBlock& box = Boxes.emplace_back();
    box.Rect = rect;
    box.Kind = kind;
    return static_cast<int>(Boxes.size()) - 1;
}

void TDiagramGraph::AddConnector(int from, int to, uint8_t kind)
{
    Connectors.push_back({from, to, kind});
}

void TDiagramGraph::FillOutgoing()
{
    // The lists are emptied first so a second call does not duplicate entries, and each From must
    // index an existing box.
    for (TTreeBlock& box : Boxes)
        box.Outgoing.clear();
    for (const TTreeConnector& connector : Connectors)
        Boxes[static_cast<size_t>(connector.From)].Outgoing.push_back(connector);
}

// Every box is listed once even when several paths lead to it: a box shared by two branches
// must move with them once, and a chain of conditionals must not cost one walk per path.
std::vector<int> TDiagramGraph::Reachable(int box) const
{
    std::vector<int> result;
    std::vector<char> seen(Boxes.size(), 0);
    std::vector<int> pending{box};
    // The start is marked up front so a loop back to it does not list it twice, and it comes first
    // in the result.
    seen[static_cast<size_t>(box)] = 1;
    while (!pending.empty())
    {
        const int current = pending.back();
        pending.pop_back();
        result.push_back(current);
        for (const TTreeConnector& connector : Boxes[static_cast<size_t>(current)].Outgoing)
        {
            if (!FollowsBranches(connector.Kind) || seen[static_cast<size_t>(connector.To)])
                continue;
            seen[static_cast<size_t>(connector.To)] = 1;
            pending.push_back(connector.To);
        }
    }
    return result;
}

int TDiagramGraph::MinLeft(int box) const
{
    int left = Boxes[static_cast<size_t>(box)].Rect.Left;
    for (const int index : Reachable(box))
        left = std::min(left, Boxes[static_cast<size_t>(index)].Rect.Left);
    return left;
}

int TDiagramGraph::MaxRight(int box) const
{
    int right = Boxes[static_cast<size_t>(box)].Rect.Right;
    for (const int index : Reachable(box))
        right = std::max(right, Boxes[static_cast<size_t>(index)].Rect.Right);
    return right;
}

void TDiagramGraph::ShiftReachable(int box, int dx)
{
    for (const int index : Reachable(box))
    {
        TDiagramRect& rect = Boxes[static_cast<size_t>(index)].Rect;
        rect = rect.Moved(dx, 0);
    }
}

void TDiagramGraph::Separate(int start)
{
    // An out-of-range start changes nothing.
    if (start < 0 || start >= static_cast<int>(Boxes.size()))
        return;

    // An explicit stack instead of recursion: long programs make long chains of boxes.
    struct TFrame
    {
        int Box = -1;
        int Then = -1;
        int Else = -1;
        int Next = -1;
        int Stage = 0;
    };
    std::vector<char> separated(Boxes.size(), 0);
    std::vector<TFrame> stack;
    auto enter = [&](int box) {
        // Each box is entered once, so shared boxes and loops cannot make the walk repeat or run
        // forever.
        if (box < 0 || separated[static_cast<size_t>(box)])
            return;
        separated[static_cast<size_t>(box)] = 1;
        TFrame frame;
        frame.Box = box;
        for (const TTreeConnector& connector : Boxes[static_cast<size_t>(box)].Outgoing)
        {
            // Flow and end connectors both give the box that follows, and if several exist, the
            // last one listed wins.
            if (connector.Kind == akFlow || connector.Kind == akEnd)
                frame.Next = connector.To;
            else if (connector.Kind == akYes)
                frame.Then = connector.To;
            else if (connector.Kind == akNo)
                frame.Else = connector.To;
        }
        stack.push_back(frame);
    };

    enter(start);
    while (!stack.empty())
    {
        // Stage advances before a child is pushed, so this frame resumes at its next stage once
        // the child's frames pop. Because enter may reallocate the stack, frame is not read after
        // enter.
        TFrame& frame = stack.back();
        const int stage = frame.Stage++;
        const int thenBox = frame.Then;
        const int elseBox = frame.Else;
        if (stage == 0)
        {
            if (thenBox >= 0)
            {
                if (elseBox >= 0)
                {
                    // For example, with no shared boxes, a yes branch ending at 100 and a no
                    // branch starting at 80 give d = -10. The yes branch then moves 35 left,
                    // leaving a 15-pixel gap.
                    const int d = (MinLeft(elseBox) - MaxRight(thenBox)) / 2;
                    if (d < 0)
                        ShiftReachable(thenBox, d - 25);
                }
                enter(thenBox);
            }
        }
        else if (stage == 1)
        {
            if (elseBox >= 0)
            {
                if (thenBox >= 0)
                {
                    // Measured again after the yes branch's own conditionals were spread, and any
                    // overlap still left moves the no branch right by that overlap plus 25.
                    const int d = MinLeft(elseBox) - MaxRight(thenBox);
                    if (d < 0)
                        ShiftReachable(elseBox, 25 - d);
                }
                enter(elseBox);
            }
        }
        else if (stage == 2)
        {
            enter(frame.Next);
        }
        else
        {
            stack.pop_back();
        }
    }
}

TDiagramRect TDiagramGraph::ContentBounds() const
{
    if (Boxes.empty())
        return {};
    TDiagramRect bounds = Boxes.front().Rect;
    for (const TTreeBlock& box : Boxes)
        bounds = bounds.United(box.Rect);
    return bounds;
}
