/*
 * Turns a command and its argument expressions into a flat pre-order node list for the chart, and
 * works out how each node is drawn. BuildCommandTree keeps an explicit stack of tasks instead of
 * recursing. Each popped task appends its node through AddNode, which also records the new index
 * in the parent's Children, and then pushes its subtrees in reverse so they pop in display order.
 * Since a whole subtree is popped before its later siblings, every node follows its parent.
 * CommandNodeFace chooses texts and fonts by kind and cuts each text to the node's width with
 * FitText.
 */
#include "watch/CommandTree.h"

#include "model/TolmoProgram.h"
#include "text/Encoding.h"

namespace
{

constexpr TTextFont LabelFont{7, false};
constexpr TTextFont TextFont{9, false};
constexpr TTextFont CommandFont{9, true};

// Exactly one of Command and Expression is set; BuildCommandTree dispatches on Command being
// non-null.
struct TTask
{
    // Either a command subtree or an expression subtree.
    const TTolmoCommand* Command = nullptr;
    const TTolmoExpresion* Expression = nullptr;
    // For an expression: the command whose arguments hold it.
    const TTolmoCommand* Holder = nullptr;
    // Index in nodes of the node this task's node hangs under.
    int Parent = -1;
};

int AddNode(std::vector<TCommandNode>& nodes, TCommandNode node)
{
    const int index = static_cast<int>(nodes.size());
    // The parent must already be in nodes; only the root passes -1.
    if (node.Parent >= 0)
        nodes[static_cast<size_t>(node.Parent)].Children.push_back(index);
    // The index taken before push_back is the new node's position.
    nodes.push_back(std::move(node));
    return index;
}

void AddCommand(std::vector<TCommandNode>& nodes, std::vector<TTask>& tasks, const TTask& task)
{
    const TTolmoCommand* command = task.Command;
    TCommandNode node;
    node.Kind = TCommandNodeKind::Command;
    node.Parent = task.Parent;
    node.Text = command->Name;
    node.Object = command;
    node.CommandKind = command->Kind;
    const int index = AddNode(nodes, std::move(node));
    // A command without arguments gets no "Argumenty" caption.
    if (command->Arguments.Count() == 0)
        return;
    TCommandNode arguments;
    arguments.Parent = index;
    arguments.Text = "Argumenty";
    const int argumentsIndex = AddNode(nodes, std::move(arguments));
    // The stack gives the first argument first.
    for (int i = command->Arguments.Count() - 1; i >= 0; --i)
        tasks.push_back({nullptr, command->Arguments.Items(i), command, argumentsIndex});
}

void AddExpression(std::vector<TCommandNode>& nodes, std::vector<TTask>& tasks, const TTask& task)
{
    const TTolmoExpresion* expression = task.Expression;
    TCommandNode node;
    node.Kind = TCommandNodeKind::Expression;
    node.Parent = task.Parent;
    node.Text = OperatorText(expression->Operator);
    // When the operator has no text, a constant's value is shown; with neither, the text stays
    // empty.
    if (node.Text.empty() && expression->Value)
        node.Text = expression->Value->AsText();
    node.Object = expression;
    node.ExprKind = expression->ExprKind;
    node.Operator = expression->Operator;
    const int index = AddNode(nodes, std::move(node));

    // Pushed in reverse: the functions used come first, then the left and the right operand.
    if (expression->Right)
        tasks.push_back({nullptr, expression->Right.get(), task.Holder, index});
    if (expression->Left)
        tasks.push_back({nullptr, expression->Left.get(), task.Holder, index});
    const TTolmoCommand* holder = task.Holder;
    if (expression->ExprKind == ekFunctionResult && holder && holder->PreBlock &&
        holder->PreBlock->Commands.Count() > 0)
    {
        TCommandNode group;
        group.Kind = TCommandNodeKind::FunctionGroup;
        group.Parent = index;
        group.Marker = FunctionGroupMarker;
        // The group is appended at once rather than through the stack, so it becomes the
        // expression's first child, ahead of the operands still waiting.
        const int groupIndex = AddNode(nodes, std::move(group));
        const TTolmoCommandList& calls = holder->PreBlock->Commands;
        // Only calls whose ResultSlot is this expression are taken, pushed in reverse so they come
        // out in list order.
        for (int i = calls.Count() - 1; i >= 0; --i)
        {
            if (calls.Items(i)->ResultSlot == expression)
                tasks.push_back({calls.Items(i), nullptr, nullptr, groupIndex});
        }
    }
}

} // namespace

std::vector<TCommandNode> BuildCommandTree(const TTolmoCommand* command)
{
    std::vector<TCommandNode> nodes;
    // A null command gives an empty list.
    if (!command)
        return nodes;
    TCommandNode root;
    root.Text = "Polecenie";
    root.Marker = CommandRootMarker;
    AddNode(nodes, std::move(root));

    // The command hangs under the "Polecenie" caption at index 0.
    std::vector<TTask> tasks{{command, nullptr, nullptr, 0}};
    while (!tasks.empty())
    {
        // Copied before pop_back, because the handlers push onto tasks while they read it.
        const TTask task = tasks.back();
        tasks.pop_back();
        if (task.Command)
            AddCommand(nodes, tasks, task);
        else
            AddExpression(nodes, tasks, task);
    }
    return nodes;
}

std::string ExpressionKindLabel(uint8_t exprKind)
{
    static const std::string labels[] = {
        Utf8ToCp1250("Wartość"), "Zmienna", Utf8ToCp1250("Wyrażenie"), "Funkcja", "Lista",
    };
    // Kinds up to ekList index the table in its order; any larger kind gives an empty label.
    return exprKind <= ekList ? labels[exprKind] : std::string();
}

std::string FitText(const std::string& text, const TTextFont& font, int width, const ITextMeasure& measure)
{
    if (measure.TextWidth(text, font) <= width)
        return text;
    std::string cut = text;
    // Drops one character at a time from the end, measuring each time; when nothing fits, the
    // result is "..." alone.
    while (!cut.empty() && measure.TextWidth(cut + "...", font) > width)
        cut.pop_back();
    return cut + "...";
}

TNodeFace CommandNodeFace(const TCommandNode& node, const ITextMeasure& measure)
{
    TNodeFace face;
    // Picture 1 marks nodes with a program object; captions and groups get 0.
    face.Picture = node.Object ? 1 : 0;
    const int room = CommandNodeWidth - 2;
    auto add = [&](const std::string& text, const TTextFont& font, int top) {
        TNodeText piece;
        piece.Text = FitText(text, font, room, measure);
        piece.Font = font;
        // Centres the cut text: a text 40 pixels wide gets Left (70 - 40) / 2 = 15.
        piece.Left = (CommandNodeWidth - measure.TextWidth(piece.Text, font)) / 2;
        piece.Top = top;
        face.Texts.push_back(std::move(piece));
    };

    switch (node.Kind)
    {
    case TCommandNodeKind::Expression:
        add(ExpressionKindLabel(node.ExprKind), LabelFont, 1);
        // A parenthesis operation shows "(...)" instead of its text.
        add(node.ExprKind == ekOperation && node.Operator == opParen ? std::string("(...)") : node.Text, TextFont,
            11);
        break;
    case TCommandNodeKind::Command: {
        std::string text = node.Text;
        // If and repeat commands show a fixed label instead of their name.
        if (node.CommandKind == ckIf)
            text = Utf8ToCp1250("Jeżeli");
        else if (node.CommandKind == ckRepeat)
            text = Utf8ToCp1250("Powtórz");
        add(text, CommandFont, 6);
        break;
    }
    case TCommandNodeKind::FunctionGroup:
        add(Utf8ToCp1250("Funkcja użyta"), LabelFont, 2);
        add(Utf8ToCp1250("w wyrażeniu"), LabelFont, 14);
        break;
    case TCommandNodeKind::Caption:
        add(node.Text, TextFont, 6);
        break;
    }
    return face;
}
