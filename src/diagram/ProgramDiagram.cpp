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

void TProgramDiagram::SetProgram(const TTolmoProgram* program)
{
    FProgram = program;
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
    if (!FProgram || !FProgram->MainBlock)
        return;

    int x = FWidth / 2;
    int y = 10;
    TPendingStack pending;
    LayoutSequence(x, y, pending, FProgram->MainBlock.get());

    FGraph.FillOutgoing();
    FGraph.Separate(0);

    FContentBounds = FGraph.ContentBounds();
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

void TProgramDiagram::LayoutSequence(int& x, int& y, TPendingStack& incoming, const TTolmoBlock* block)
{
    TPendingStack pending;
    TPendingStack thenSide;
    TPendingStack elseSide;
    MoveAll(incoming, pending);

    for (int i = 0; i < block->Commands.Count(); ++i)
    {
        const TTolmoCommand* command = block->Commands.Items(i);
        const std::string arguments = GetArgumentsText(command, false);
        switch (command->Kind)
        {
        case ckCommand: {
            FCollected.push_back({arguments.empty() ? command->Name : command->Name + " " + arguments, command});
            // A call of a user procedure ends its box: the procedure runs in between.
            if (command->Body())
            {
                const int box = EmitBox(tbPlain, x, y);
                ConnectPending(pending, box);
                pending.push_back({box, akFlow});
                y += BoxGap;
            }
            break;
        }
        case ckIf: {
            FlushLines(x, y, pending);
            FCollected.push_back({DecisionCaption() + arguments, command});
            const int decision = EmitBox(tbDecision, x, y);
            ConnectPending(pending, decision);
            int yThen = 0;
            int yElse = 0;
            if (command->Body())
            {
                int xThen = x - BranchOffset;
                yThen = y;
                thenSide.push_back({decision, akYes});
                LayoutSequence(xThen, yThen, thenSide, command->Body());
                MoveAll(thenSide, pending);
            }
            if (command->ElseBlock)
            {
                int xElse = x + BranchOffset;
                yElse = y;
                elseSide.push_back({decision, akNo});
                LayoutSequence(xElse, yElse, elseSide, command->ElseBlock.get());
                MoveAll(elseSide, pending);
            }
            else
            {
                yElse = y;
                pending.push_back({decision, akNo});
            }
            y = std::max(yThen, yElse) + BoxGap;
            break;
        }
        case ckRepeat: {
            FlushLines(x, y, pending);
            FCollected.push_back({RepeatCaption() + arguments, command});
            const int loop = EmitBox(tbRepeat, x, y);
            ConnectPending(pending, loop);
            y += BoxGap;
            if (command->Body())
            {
                int xBody = x;
                int yBody = y;
                thenSide.push_back({loop, akFlow});
                LayoutSequence(xBody, yBody, thenSide, command->Body());
                MoveAll(thenSide, pending);
                LoopBack(pending, loop);
                y = yBody + BoxGap;
            }
            break;
        }
        default:
            break;
        }
    }

    if (!FCollected.empty())
    {
        const int box = EmitBox(tbPlain, x, y);
        ConnectPending(pending, box);
        pending.push_back({box, akEnd});
    }
    MoveAll(pending, incoming);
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
    if (FCounter == AnimationStep)
    {
        SetScroll(FAnimTarget.X, FAnimTarget.Y, false);
        FCounter = 0;
        return true;
    }
    const int done = AnimationStart - FCounter;
    const int sx = FAnimStart.X + done * (FAnimTarget.X - FAnimStart.X) / AnimationStart;
    const int sy = FAnimStart.Y + done * (FAnimTarget.Y - FAnimStart.Y) / AnimationStart;
    SetScroll(sx, sy, false);
    FCounter -= AnimationStep;
    return true;
}

std::pair<int, int> TProgramDiagram::HitTest(int x, int y) const
{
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
    SetScroll(FScroll.X + x - FLastMouse.X, FScroll.Y + y - FLastMouse.Y, false);
    FLastMouse = {x, y};
    return true;
}

void TProgramDiagram::MouseUp()
{
    FDragging = false;
}
