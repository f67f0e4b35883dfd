/*
 * Lays out a program as boxes and connectors and keeps the view's scroll, mark and drag state.
 * Layout walks the main block: plain commands gather in FCollected until a decision, a loop, a
 * procedure call or a sequence's end turns them into a box. Connector ends wait on pending stacks
 * until the next box exists. The finished graph gets outgoing lists and separated branches, and is
 * moved so that no box lies left of or above zero. Every scroll change goes through SetScroll.
 */
#include "diagram/ProgramDiagram.h"

#include <algorithm>

#include "model/TolmoProgram.h"
#include "text/Encoding.h"

namespace
{

const std::string& DecisionCaption()
{
    static const std::string text = Utf8ToCp1250("Jeżeli ");
    return text;
}

const std::string& RepeatCaption()
{
    static const std::string text = Utf8ToCp1250("Powtórz ");
    return text;
}

template <typename T>
void MoveAll(std::vector<T>& from, std::vector<T>& to)
{
    // Elements keep their order, and from is left empty.
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
}

} // namespace

TProgramDiagram::TProgramDiagram(const ITextMeasure& measure)
    : FMeasure(measure)
{
}

void TProgramDiagram::SetViewport(int width, int height)
{
    FWidth = width;
    FHeight = height;
}

void TProgramDiagram::SetProgram(const TTolmoProgram* program, const std::string& sourceText)
{
    FProgram = program;
    // Indices of the old graph no longer apply, so the current command is forgotten and Layout
    // rebuilds everything and resets the marks.
    FSpelling = TSourceSpelling(sourceText);
    FCurrentCommand = nullptr;
    Layout();
}

void TProgramDiagram::Layout()
{
    FGraph.Clear();
    FCollected.clear();
    FMarkedBox = -1;
    FMarkedLine = -1;
    FContentBounds = {};
    // The fields are reset before this return, so without a program the graph is empty and the
    // bounds are zero.
    if (!FProgram || !FProgram->MainBlock)
        return;

    // The tree is centred on the viewport width current at layout time.
    int x = FWidth / 2;
    int y = 10;
    TPendingStack pending;
    LayoutSequence(x, y, pending, FProgram->MainBlock.get());

    // AddConnector leaves the outgoing lists empty, so they are filled once every connector
    // exists.
    FGraph.FillOutgoing();
    FGraph.Separate(0);

    FContentBounds = FGraph.ContentBounds();
    // Content reaching left of or above zero moves everything back in: a left bound of -40 moves
    // every box right by 40. The bounds are then taken again and the scroll is clamped to them.
    const int dx = FContentBounds.Left < 0 ? -FContentBounds.Left : 0;
    const int dy = FContentBounds.Top < 0 ? -FContentBounds.Top : 0;
    if (dx || dy)
    {
        for (TTreeBlock& box : FGraph.Boxes)
            box.Rect = box.Rect.Moved(dx, dy);
    }
    FContentBounds = FGraph.ContentBounds();
    SetScroll(FScroll.X, FScroll.Y, false);
}

// The blocks of a program may be nested to any depth, so the sequences being laid out are kept
// on an explicit stack: a branch or loop body is a new sequence on top, and when it is done its
// pending ends and its bottom go back to the sequence below, which resumes its command.
void TProgramDiagram::LayoutSequence(int& x, int& y, TPendingStack& incoming, const TTolmoBlock* block)
{
    enum class TResume : uint8_t
    {
        NextCommand,
        AfterThen,
        AfterElse,
        AfterBody,
    };
    struct TSequence
    {
        const TTolmoBlock* Block = nullptr;
        int X = 0;
        int Y = 0;
        // Next is the index of the next command, Box the current decision or loop box, YThen and
        // YElse the bottoms of a decision's two sides, and YChild the bottom a finished child
        // hands back.
        int Next = 0;
        TPendingStack Pending;
        // The branch or body being laid out starts from here and hands its pending ends back here.
        TPendingStack Branch;
        TResume Resume = TResume::NextCommand;
        int Box = -1;
        int YThen = 0;
        int YElse = 0;
        int YChild = 0;
    };

    std::vector<TSequence> stack;
    // from is emptied before the push. Because s is a reference into stack and a push may move it,
    // each branch that calls enter leaves the iteration at once.
    auto enter = [&stack](const TTolmoBlock* inner, int innerX, int innerY, TPendingStack& from) {
        TSequence sequence;
        sequence.Block = inner;
        sequence.X = innerX;
        sequence.Y = innerY;
        MoveAll(from, sequence.Pending);
        stack.push_back(std::move(sequence));
    };
    enter(block, x, y, incoming);

    while (!stack.empty())
    {
        TSequence& s = stack.back();
        const TTolmoCommand* command = s.Next < s.Block->Commands.Count() ? s.Block->Commands.Items(s.Next) : nullptr;

        // A finished child left its bottom in YChild and its pending ends in Branch; both are
        // taken over here.
        if (s.Resume == TResume::AfterThen || s.Resume == TResume::AfterElse)
        {
            (s.Resume == TResume::AfterThen ? s.YThen : s.YElse) = s.YChild;
            MoveAll(s.Branch, s.Pending);
        }
        if (s.Resume == TResume::AfterThen)
        {
            s.Resume = TResume::NextCommand;
            // With an else side, the decision's no connector waits in Branch and the side is laid
            // out BranchOffset to the right.
            if (command->ElseBlock)
            {
                s.YElse = s.Y;
                s.Branch.push_back({s.Box, akNo});
                s.Resume = TResume::AfterElse;
                enter(command->ElseBlock.get(), s.X + BranchOffset, s.Y, s.Branch);
                continue;
            }
            s.YElse = s.Y;
            // Without an else side, the no connector leaves from the decision itself, whose bottom
            // is s.Y.
            s.Pending.push_back({s.Box, akNo});
            // The sequence goes on below the lower side: a then side ending at 300 with no else
            // side gives 300 + BoxGap.
            s.Y = std::max(s.YThen, s.YElse) + BoxGap;
            ++s.Next;
            continue;
        }
        if (s.Resume == TResume::AfterElse)
        {
            s.Resume = TResume::NextCommand;
            s.Y = std::max(s.YThen, s.YElse) + BoxGap;
            ++s.Next;
            continue;
        }
        if (s.Resume == TResume::AfterBody)
        {
            s.Resume = TResume::NextCommand;
            MoveAll(s.Branch, s.Pending);
            // The body's ends loop back to the repeat box and also stay pending, so they lead to
            // the next box too.
            LoopBack(s.Pending, s.Box);
            s.Y = s.YChild + BoxGap;
            ++s.Next;
            continue;
        }

        if (!command)
        {
            // The sequence is done: its last lines make a box that ends it.
            if (!FCollected.empty())
            {
                const int box = EmitBox(tbPlain, s.X, s.Y);
                ConnectPending(s.Pending, box);
                s.Pending.push_back({box, akEnd});
            }
            TSequence done = std::move(s);
            stack.pop_back();
            if (stack.empty())
            {
                y = done.Y;
                MoveAll(done.Pending, incoming);
            }
            else
            {
                stack.back().YChild = done.Y;
                MoveAll(done.Pending, stack.back().Branch);
            }
            continue;
        }

        // The pupil's own letters, not the folded ones the builder works with.
        const std::string arguments = FSpelling.Words(command->Line, GetArgumentsText(command, false));
        switch (command->Kind)
        {
        case ckCommand:
        {
            const std::string name = FSpelling.Name(command->StartPos, command->EndPos, command->Name);
            FCollected.push_back({arguments.empty() ? name : name + " " + arguments, command});
            // A call of a user procedure ends its box: the procedure runs in between.
            if (command->Body())
            {
                const int box = EmitBox(tbPlain, s.X, s.Y);
                ConnectPending(s.Pending, box);
                s.Pending.push_back({box, akFlow});
                s.Y += BoxGap;
            }
            ++s.Next;
            break;
        }
        case ckIf:
            // Lines gathered so far become their own box first, so the decision box holds only its
            // caption.
            FlushLines(s.X, s.Y, s.Pending);
            FCollected.push_back({DecisionCaption() + arguments, command});
            s.Box = EmitBox(tbDecision, s.X, s.Y);
            ConnectPending(s.Pending, s.Box);
            s.YThen = 0;
            s.YElse = 0;
            if (command->Body())
            {
                s.YThen = s.Y;
                s.Branch.push_back({s.Box, akYes});
                s.Resume = TResume::AfterThen;
                // Resuming after the then side takes the else side too.
                enter(command->Body(), s.X - BranchOffset, s.Y, s.Branch);
                break;
            }
            // No then side: as if it had been laid out without a box.
            s.YChild = 0;
            s.Resume = TResume::AfterThen;
            break;
        case ckRepeat:
            FlushLines(s.X, s.Y, s.Pending);
            FCollected.push_back({RepeatCaption() + arguments, command});
            s.Box = EmitBox(tbRepeat, s.X, s.Y);
            ConnectPending(s.Pending, s.Box);
            s.Y += BoxGap;
            if (command->Body())
            {
                // The body lies straight below, at the same X, reached by a flow connector from
                // the repeat box.
                s.Branch.push_back({s.Box, akFlow});
                s.Resume = TResume::AfterBody;
                enter(command->Body(), s.X, s.Y, s.Branch);
                break;
            }
            ++s.Next;
            break;
        default:
            // Other command kinds add nothing to the diagram.
            ++s.Next;
            break;
        }
    }
}

void TProgramDiagram::FlushLines(int x, int& y, TPendingStack& pending)
{
    if (FCollected.empty())
        return;
    const int box = EmitBox(tbPlain, x, y);
    ConnectPending(pending, box);
    pending.push_back({box, akFlow});
    y += BoxGap;
}

int TProgramDiagram::EmitBox(uint8_t kind, int x, int& y)
{
    // With nothing collected, no box is made and y is left as it is.
    if (FCollected.empty())
        return -1;

    int width = 0;
    int height = 0;
    std::vector<int> widths;
    std::vector<int> heights;
    for (const TCollected& line : FCollected)
    {
        widths.push_back(FMeasure.TextWidth(line.Text, Font));
        heights.push_back(FMeasure.TextHeight(line.Text, Font));
        width = std::max(width, widths.back());
        height += heights.back() + 2;
    }

    TDiagramRect rect{x - width / 2 - 10, y, x + width / 2 + 10, y + height + 20};
    TDiagramPoint offset;
    if (kind == tbDecision)
    {
        rect.Left -= 6;
        rect.Right += 6;
        offset = {6, 0};
    }
    else if (kind == tbRepeat)
    {
        rect.Left -= 8;
        rect.Right += 8;
        rect.Bottom += 7;
        offset = {1, 3};
    }

    const int index = FGraph.AddBox(rect, kind);
    TTreeBlock& box = FGraph.Boxes.back();
    int top = offset.Y + 10;
    for (size_t i = 0; i < FCollected.size(); ++i)
    {
        TTreeCommand line;
        line.Rect = {offset.X + 10, top, offset.X + 10 + widths[i], top + heights[i]};
        line.Text = FCollected[i].Text;
        line.Command = FCollected[i].Command;
        box.Lines.push_back(std::move(line));
        top += heights[i] + 2;
    }

    y = rect.Top + height + 20 + offset.Y;
    FCollected.clear();
    return index;
}

void TProgramDiagram::ConnectPending(TPendingStack& pending, int box)
{
    while (!pending.empty())
    {
        // Entries are taken from the back, so connectors are created in reverse pending order and
        // pending ends up empty.
        const TPending entry = pending.back();
        pending.pop_back();
        FGraph.AddConnector(entry.Box, box, entry.Kind);
    }
}

// The ends of a loop body stay pending: they also lead to whatever follows the loop.
void TProgramDiagram::LoopBack(const TPendingStack& pending, int box)
{
    for (const TPending& entry : pending)
        FGraph.AddConnector(entry.Box, box, akLoop);
}

void TProgramDiagram::MarkCurrent(const TTolmoCommand* command)
{
    FCurrentCommand = command;
    FMarkedBox = -1;
    FMarkedLine = -1;
    if (!command)
        return;
    // The first line in box order that holds the command wins: the break ends the inner loop and
    // FMarkedBox ends the outer one.
    for (size_t b = 0; b < FGraph.Boxes.size() && FMarkedBox < 0; ++b)
    {
        const std::vector<TTreeCommand>& lines = FGraph.Boxes[b].Lines;
        for (size_t l = 0; l < lines.size(); ++l)
        {
            if (lines[l].Command == command)
            {
                FMarkedBox = static_cast<int>(b);
                FMarkedLine = static_cast<int>(l);
                break;
            }
        }
    }
    if (FMarkedBox < 0)
        return;
    const TTreeBlock& box = FGraph.Boxes[static_cast<size_t>(FMarkedBox)];
    const TDiagramRect line =
        box.Lines[static_cast<size_t>(FMarkedLine)].Rect.Moved(box.Rect.Left, box.Rect.Top);
    if (!line.IsZero())
        CentreOn(line.Left, line.Top, true);
}

void TProgramDiagram::SetScroll(int sx, int sy, bool animate)
{
    // Offsets are never positive. Content narrower than the viewport is not scrolled; otherwise
    // the right edge may come no further than the viewport's edge. A width of 400 and a right
    // bound of 1000 allow offsets from -600 to 0. Vertically 25 pixels are added below the
    // content.
    if (FContentBounds.Right < FWidth)
        sx = 0;
    else
        sx = std::max(sx, FWidth - FContentBounds.Right);
    if (FContentBounds.Bottom < FHeight)
        sy = 0;
    else
        sy = std::max(sy, FHeight - FContentBounds.Bottom - 25);
    sx = std::min(sx, 0);
    sy = std::min(sy, 0);
    if (animate)
    {
        // Only the start and target are stored here; AnimationTick does the moving.
        FAnimStart = FScroll;
        FAnimTarget = {sx, sy};
        FCounter = AnimationStart;
    }
    else
    {
        FScroll = {sx, sy};
    }
}

void TProgramDiagram::CentreOn(int px, int py, bool animate)
{
    SetScroll(FWidth / 2 - px, FHeight / 2 - py, animate);
}

bool TProgramDiagram::AnimationTick()
{
    if (FCounter <= 0)
        return false;
    // The last step goes straight to the target so that rounding cannot leave the view short of
    // it.
    if (FCounter == AnimationStep)
    {
        SetScroll(FAnimTarget.X, FAnimTarget.Y, false);
        FCounter = 0;
        return true;
    }
    const int done = AnimationStart - FCounter;
    // Linear interpolation by the share done / AnimationStart, truncating, and clamped again by
    // SetScroll.
    const int sx = FAnimStart.X + done * (FAnimTarget.X - FAnimStart.X) / AnimationStart;
    const int sy = FAnimStart.Y + done * (FAnimTarget.Y - FAnimStart.Y) / AnimationStart;
    SetScroll(sx, sy, false);
    FCounter -= AnimationStep;
    return true;
}

std::pair<int, int> TProgramDiagram::HitTest(int x, int y) const
{
    // The widget point becomes a diagram point by removing the scroll offset. Only text lines are
    // hit, not the rest of a box.
    const int dx = x - FScroll.X;
    const int dy = y - FScroll.Y;
    for (size_t b = 0; b < FGraph.Boxes.size(); ++b)
    {
        const TTreeBlock& box = FGraph.Boxes[b];
        for (size_t l = 0; l < box.Lines.size(); ++l)
        {
            if (box.Lines[l].Rect.Moved(box.Rect.Left, box.Rect.Top).Contains(dx, dy))
                return {static_cast<int>(b), static_cast<int>(l)};
        }
    }
    return {-1, -1};
}

const TTolmoCommand* TProgramDiagram::MouseDown(int x, int y)
{
    // Dragging starts whether or not a line was hit.
    FDragging = true;
    FLastMouse = {x, y};
    const auto [box, line] = HitTest(x, y);
    if (box < 0)
        return nullptr;
    return FGraph.Boxes[static_cast<size_t>(box)].Lines[static_cast<size_t>(line)].Command;
}

bool TProgramDiagram::MouseMove(int x, int y)
{
    if (!FDragging)
        return false;
    // The view follows the mouse by its move since the last event, within the scroll limits.
    SetScroll(FScroll.X + x - FLastMouse.X, FScroll.Y + y - FLastMouse.Y, false);
    FLastMouse = {x, y};
    return true;
}

void TProgramDiagram::MouseUp()
{
    FDragging = false;
}
