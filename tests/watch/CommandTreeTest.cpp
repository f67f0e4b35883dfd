/*
 * Checks BuildCommandTree, which flattens one command into a list of nodes with parent indices: a
 * caption root, the command, an arguments caption and a node for each expression. A function call
 * appears as a function group holding the called commands. Outline turns that list into indented
 * lines so a whole tree compares in one expectation. NodeFaces checks CommandNodeFace, the
 * captions and picture drawn for each node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "watch/CommandTree.h"
#include "WatchTestSupport.h"

namespace
{

// The tree as indented lines: "Text [object kind]" with two blanks per level.
std::vector<std::string> Outline(const std::vector<TCommandNode>& nodes)
{
    std::vector<std::string> lines;
    // Depth comes from the parent's entry, which relies on every parent coming before its children
    // in the list.
    std::vector<int> depth(nodes.size(), 0);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const TCommandNode& node = nodes[i];
        if (node.Parent >= 0)
            depth[i] = depth[static_cast<size_t>(node.Parent)] + 1;
        std::string line(static_cast<size_t>(depth[i]) * 2, ' ');
        switch (node.Kind)
        {
        case TCommandNodeKind::Caption:
            line += node.Text;
            break;
        case TCommandNodeKind::Command:
            line += "cmd " + node.Text;
            break;
        case TCommandNodeKind::Expression:
            // Expression labels come in code page 1250 and are converted so they compare with
            // UTF-8 literals.
            line += Cp1250ToUtf8(ExpressionKindLabel(node.ExprKind)) + " " + node.Text;
            break;
        case TCommandNodeKind::FunctionGroup:
            line += "(functions)";
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

const TTolmoCommand* MainCommand(const TTolmoProgram& program, int index)
{
    return program.MainBlock->Commands.Items(index);
}

TEST(CommandTree, ArgumentsAndFunctionsUsed)
{
    TTestRun run;
    run.Build(Lines({"OTO POLE :a", "  WYNIK :a * :a", "JUŻ", "PISZ {POLE 3} + 1 :x [1 2]"}));
    const TTolmoCommand* pisz = MainCommand(run.Program, 1);
    ASSERT_EQ(pisz->Name, "PISZ");

    const std::vector<TCommandNode> nodes = BuildCommandTree(pisz);
    const std::vector<std::string> expected = {
        "Polecenie",
        "  cmd PISZ",
        "    Argumenty",
        "      Wyrażenie +",
        "        Funkcja ",
        "          (functions)",
        "            cmd POLE",
        "              Argumenty",
        "                Wartość 3",
        "        Wartość 1",
        "      Zmienna :x",
        "      Lista ",
    };
    EXPECT_EQ(Outline(nodes), expected);
    EXPECT_EQ(nodes[0].Marker, CommandRootMarker);
    EXPECT_EQ(nodes[5].Marker, FunctionGroupMarker);
    // Command and expression nodes point at the objects they show, and the called POLE is the
    // first command of PISZ's pre-block.
    EXPECT_EQ(nodes[1].Object, pisz);
    EXPECT_EQ(nodes[3].Object, pisz->Arguments.Items(0));
    EXPECT_EQ(nodes[6].Object, pisz->PreBlock->Commands.Items(0));
    // Caption nodes carry no object.
    EXPECT_EQ(nodes[0].Object, nullptr);
    EXPECT_EQ(nodes[2].Object, nullptr);

    // A null command gives an empty tree rather than a lone caption.
    EXPECT_TRUE(BuildCommandTree(nullptr).empty());
}

TEST(CommandTree, NestedFunctionCallsShowUnderTheirCall)
{
    TTestRun run;
    run.Build(Lines({"OTO F :n", "  WYNIK :n", "JUŻ", "NP {F {F 5}}"}));
    const std::vector<std::string> expected = {
        "Polecenie",
        "  cmd NP",
        "    Argumenty",
        "      Funkcja ",
        "        (functions)",
        "          cmd F",
        "            Argumenty",
        "              Funkcja ",
        "                (functions)",
        "                  cmd F",
        "                    Argumenty",
        "                      Wartość 5",
    };
    EXPECT_EQ(Outline(BuildCommandTree(MainCommand(run.Program, 1))), expected);
}

// Deeply nested arguments are built without recursion.
TEST(CommandTree, DeepExpression)
{
    TTestRun run;
    std::string sum = "NP 1";
    for (int i = 0; i < 20000; ++i)
        sum += " + 1";
    run.Build(sum + "\r\n");
    const std::vector<TCommandNode> nodes = BuildCommandTree(MainCommand(run.Program, 1));
    // The caption, the command and the arguments node make three; each " + 1" adds an operation
    // and a constant, and the first 1 adds one more, 40004 in all.
    EXPECT_EQ(nodes.size(), 3u + 20000 * 2 + 1);
}

TEST(CommandTree, NodeFaces)
{
    TFakeMeasure measure;
    struct TCase
    {
        TCommandNode Node;
        std::vector<std::pair<std::string, int>> Texts; // text, top
        int Picture;
    };
    TTolmoCommand command;
    TCommandNode condition{TCommandNodeKind::Command, 0, {}, "", &command, 0, ckIf};
    TCommandNode paren{TCommandNodeKind::Expression, 0, {}, "", &command, 0, 0, ekOperation, opParen};
    TCommandNode longValue{TCommandNodeKind::Expression, 0, {}, "ABCDEFGHIJKLMN", &command, 0, 0, ekConstant};
    TCommandNode group{TCommandNodeKind::FunctionGroup, 0, {}, "", nullptr, FunctionGroupMarker};
    TCommandNode caption{TCommandNodeKind::Caption, -1, {}, "Polecenie", nullptr, CommandRootMarker};
    // One-line faces put their text at top 6; two-line faces put theirs at 1 and 11, or at 2 and
    // 14 for the function group.
    const TCase cases[] = {
        {condition, {{"Jeżeli", 6}}, 1},
        {paren, {{"Wyrażenie", 1}, {"(...)", 11}}, 1},
        // 14 characters of 6 pixels do not fit 68: cut to 8 and "...".
        {longValue, {{"Wartość", 1}, {"ABCDEFGH...", 11}}, 1},
        {group, {{"Funkcja użyta", 2}, {"w wyrażeniu", 14}}, 0},
        {caption, {{"Polecenie", 6}}, 0},
    };
    for (const TCase& c : cases)
    {
        const TNodeFace face = CommandNodeFace(c.Node, measure);
        EXPECT_EQ(face.Picture, c.Picture);
        std::vector<std::pair<std::string, int>> texts;
        for (const TNodeText& text : face.Texts)
        {
            texts.emplace_back(Cp1250ToUtf8(text.Text), text.Top);
            // Every text fits the node with a pixel to spare on each side and is centred: its left
            // edge is half the width left over.
            EXPECT_LE(measure.TextWidth(text.Text, text.Font), CommandNodeWidth - 2);
            EXPECT_EQ(text.Left, (CommandNodeWidth - measure.TextWidth(text.Text, text.Font)) / 2);
        }
        EXPECT_EQ(texts, c.Texts);
    }
    const TNodeFace commandFace = CommandNodeFace(condition, measure);
    // Only the command caption is checked for bold here.
    EXPECT_TRUE(commandFace.Texts[0].Font.Bold);
}

} // namespace
