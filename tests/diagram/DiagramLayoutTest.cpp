/*
 * Tests how TProgramDiagram lays a parsed program out as boxes and connectors in a TDiagramGraph.
 * TFakeMeasure's fixed metrics make every rectangle computable by hand. Fixture tests parse text
 * with BuildProgram, set the viewport and then the program, and read Graph(). Lower-level tests
 * build graphs with AddBox and AddConnector, call FillOutgoing, then exercise Separate,
 * ShiftReachable, MinLeft and MaxRight. The cases cover branch placement, loop back-connectors,
 * nesting too deep for recursion, and a chain of joining branches whose path count would explode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram/DiagramGraph.h"
#include "diagram/ProgramDiagram.h"
#include "DiagramTestSupport.h"

namespace
{

// Short names for the fake font's metrics, so expected coordinates read as character and line
// counts.
constexpr int W = TFakeMeasure::CharWidth;
constexpr int H = TFakeMeasure::LineHeight;

// Converts each line from code page 1250 back to UTF-8 so expectations can be written as literals
// with Polish letters.
std::vector<std::string> LineTexts(const TTreeBlock& box)
{
    std::vector<std::string> texts;
    for (const TTreeCommand& line : box.Lines)
        texts.push_back(Cp1250ToUtf8(line.Text));
    return texts;
}

// Returns the kinds of all connectors between the pair, in the graph's order. An empty result
// means no connector, and two entries would show a duplicate edge.
std::vector<uint8_t> ConnectorKinds(const TDiagramGraph& graph, int from, int to)
{
    std::vector<uint8_t> kinds;
    for (const TTreeConnector& c : graph.Connectors)
    {
        if (c.From == from && c.To == to)
            kinds.push_back(c.Kind);
    }
    return kinds;
}

class DiagramLayout : public ::testing::Test
{
protected:
    // Rebuilds Program in place and hands the diagram a pointer to it. Program is declared before
    // Diagram, so it is destroyed after the diagram.
    void Lay(std::initializer_list<std::string_view> lines, int width = 400, int height = 300)
    {
        BuildProgram(Program, ProgramText(lines));
        Diagram.SetViewport(width, height);
        Diagram.SetProgram(&Program);
    }

    TFakeMeasure Measure;
    TTolmoProgram Program;
    // Members are initialised in declaration order, so Measure exists before Diagram takes it.
    TProgramDiagram Diagram{Measure};
};

TEST_F(DiagramLayout, StraightProgramIsOneBoxCentredTenPixelsFromTheTop)
{
    Lay({"NP 100", "PW 90"});

    const TDiagramGraph& graph = Diagram.Graph();
    ASSERT_EQ(graph.Boxes.size(), 1u);
    const TTreeBlock& box = graph.Boxes[0];
    EXPECT_EQ(LineTexts(box), (std::vector<std::string>{"Start programu", "NP 100", "PW 90", "Koniec programu"}));
    EXPECT_EQ(box.Kind, tbPlain);
    // Worked: 15 characters give widest = 90. Centring on 200 (half the 400 viewport) with 10
    // pixels of padding each side gives left 145 and right 255. Four lines of H + 2 = 15 plus 20
    // give height 80, so the bottom is at 90.
    const int widest = 15 * W; // "Koniec programu"
    EXPECT_EQ(box.Rect, (TDiagramRect{200 - widest / 2 - 10, 10, 200 + widest / 2 + 10, 10 + 4 * (H + 2) + 20}));
    // Lines stack inside the box with a 10-pixel margin, each as wide as its text.
    EXPECT_EQ(box.Lines[1].Rect, (TDiagramRect{10, 10 + (H + 2), 10 + 6 * W, 10 + (H + 2) + H}));
    // The box line and the main block's command list share index 1 here, so the line points back
    // at the command it shows.
    EXPECT_EQ(box.Lines[1].Command, Program.MainBlock->Commands.Items(1));
    EXPECT_TRUE(graph.Connectors.empty());
    // With one box the content bounds are exactly that box, and no scroll offset is applied.
    EXPECT_EQ(Diagram.ContentBounds(), box.Rect);
    EXPECT_EQ(Diagram.ScrollOffset(), (TDiagramPoint{0, 0}));
}

TEST_F(DiagramLayout, ConditionalWithoutElseGoesOnToTheNextBoxAsItsNoSide)
{
    Lay({"JEŻELI :a > 1 [NP 10]", "PW 90"});

    const TDiagramGraph& graph = Diagram.Graph();
    ASSERT_EQ(graph.Boxes.size(), 4u);
    const TTreeBlock& start = graph.Boxes[0];
    const TTreeBlock& decision = graph.Boxes[1];
    const TTreeBlock& thenBox = graph.Boxes[2];
    const TTreeBlock& next = graph.Boxes[3];
    EXPECT_EQ(LineTexts(start), (std::vector<std::string>{"Start programu"}));
    EXPECT_EQ(decision.Kind, tbDecision);
    // The decision's text is rewritten: the keyword in sentence case and the spaces around ">"
    // dropped.
    EXPECT_EQ(LineTexts(decision), (std::vector<std::string>{"Jeżeli :a>1"}));
    EXPECT_EQ(LineTexts(thenBox), (std::vector<std::string>{"NP 10"}));
    EXPECT_EQ(LineTexts(next), (std::vector<std::string>{"PW 90", "Koniec programu"}));

    // Flow enters the decision, yes leads to the then box, no goes straight to the next box, and
    // the then box's end joins it.
    EXPECT_EQ(ConnectorKinds(graph, 0, 1), (std::vector<uint8_t>{akFlow}));
    EXPECT_EQ(ConnectorKinds(graph, 1, 2), (std::vector<uint8_t>{akYes}));
    EXPECT_EQ(ConnectorKinds(graph, 1, 3), (std::vector<uint8_t>{akNo}));
    EXPECT_EQ(ConnectorKinds(graph, 2, 3), (std::vector<uint8_t>{akEnd}));

    // The decision box is widened by 6 on each side and its text moved 6 right.
    EXPECT_EQ(decision.Rect.Width(), 11 * W / 2 * 2 + 20 + 12);
    // The expected width halves and doubles the text width (66 for 11 characters), so an odd width
    // would lose a pixel. The 10-pixel margin plus the 6-pixel shift puts the text at 16.
    EXPECT_EQ(decision.Lines[0].Rect.Left, 16);
    // The next box sits below both branches and, being the no side, right of the then side.
    EXPECT_EQ(thenBox.Rect.Top, decision.Rect.Bottom);
    // The next box starts 25 pixels below whichever branch reaches lower.
    EXPECT_EQ(next.Rect.Top, std::max(thenBox.Rect.Bottom, decision.Rect.Bottom) + 25);
    // At least 5 pixels separate the no side from the then side.
    EXPECT_GE(next.Rect.Left - thenBox.Rect.Right, 5);
    // Moving branches sideways must not push content left of zero.
    EXPECT_GE(Diagram.ContentBounds().Left, 0);
}

TEST_F(DiagramLayout, ConditionalWithElseHangsItsBranchesLeftAndRight)
{
    Lay({"JEŻELI :a > 1 [NP 10] PRZECIWNIE [WS 10]"});

    const TDiagramGraph& graph = Diagram.Graph();
    ASSERT_EQ(graph.Boxes.size(), 5u);
    EXPECT_EQ(ConnectorKinds(graph, 1, 2), (std::vector<uint8_t>{akYes}));
    EXPECT_EQ(ConnectorKinds(graph, 1, 3), (std::vector<uint8_t>{akNo}));
    EXPECT_EQ(ConnectorKinds(graph, 2, 4), (std::vector<uint8_t>{akEnd}));
    EXPECT_EQ(ConnectorKinds(graph, 3, 4), (std::vector<uint8_t>{akEnd}));
    // With an else, the two branches are centred 100 pixels either side of the decision's centre.
    const int centre = graph.Boxes[1].Rect.MidX();
    EXPECT_EQ(graph.Boxes[2].Rect.MidX(), centre - 100);
    EXPECT_EQ(graph.Boxes[3].Rect.MidX(), centre + 100);
    // Both branches end into this box, which holds only the end line.
    EXPECT_EQ(LineTexts(graph.Boxes[4]), (std::vector<std::string>{"Koniec programu"}));
}

TEST_F(DiagramLayout, LoopBodyHangsBelowAndLoopsBackToItsBox)
{
    Lay({"POWTÓRZ 4 [NP 10 PW 90]", "PISZ 'x'"});

    const TDiagramGraph& graph = Diagram.Graph();
    ASSERT_EQ(graph.Boxes.size(), 4u);
    const TTreeBlock& loop = graph.Boxes[1];
    const TTreeBlock& body = graph.Boxes[2];
    EXPECT_EQ(loop.Kind, tbRepeat);
    EXPECT_EQ(LineTexts(loop), (std::vector<std::string>{"Powtórz 4"}));
    // A repeat box is 8 wider on each side and 7 taller, its text moved by (1, 3).
    EXPECT_EQ(loop.Rect.Height(), H + 2 + 20 + 7);
    // The 10-pixel margin plus the offset gives left 11 and top 13.
    EXPECT_EQ(loop.Lines[0].Rect.Left, 11);
    EXPECT_EQ(loop.Lines[0].Rect.Top, 13);
    EXPECT_EQ(LineTexts(body), (std::vector<std::string>{"NP 10", "PW 90"}));
    // The body starts 63 pixels below the loop box's top: 15 + 20 + 3, then the usual 25 gap.
    EXPECT_EQ(body.Rect.Top, loop.Rect.Top + (H + 2) + 20 + 3 + 25);

    EXPECT_EQ(ConnectorKinds(graph, 1, 2), (std::vector<uint8_t>{akFlow}));
    // The body returns to its loop box with an akLoop connector.
    EXPECT_EQ(ConnectorKinds(graph, 2, 1), (std::vector<uint8_t>{akLoop}));
    // The body's end also leads on to what follows the loop.
    EXPECT_EQ(ConnectorKinds(graph, 2, 3), (std::vector<uint8_t>{akEnd}));
}

TEST_F(DiagramLayout, ProcedureCallEndsItsBoxAndProceduresAreNotDrawn)
{
    Lay({"OTO KWADRAT :bok", "  POWTÓRZ 4 [NP :bok PW 90]", "JUŻ", "KWADRAT 50", "PW 45"});

    const TDiagramGraph& graph = Diagram.Graph();
    // The procedure defined with OTO … JUŻ is not drawn, and the call closes the first box, so PW
    // 45 opens a second one.
    ASSERT_EQ(graph.Boxes.size(), 2u);
    EXPECT_EQ(LineTexts(graph.Boxes[0]), (std::vector<std::string>{"Start programu", "KWADRAT 50"}));
    EXPECT_EQ(LineTexts(graph.Boxes[1]), (std::vector<std::string>{"PW 45", "Koniec programu"}));
    EXPECT_EQ(ConnectorKinds(graph, 0, 1), (std::vector<uint8_t>{akFlow}));
    EXPECT_EQ(graph.Boxes[1].Rect.Top, graph.Boxes[0].Rect.Bottom + 25);
}

TEST_F(DiagramLayout, NoProgramLeavesNothingToDraw)
{
    Lay({"NP 10"});
    // Clearing the program after a layout empties the graph, and MarkedBox reports -1.
    Diagram.SetProgram(nullptr);
    EXPECT_TRUE(Diagram.Graph().Boxes.empty());
    EXPECT_EQ(Diagram.MarkedBox(), -1);
}

// A chain of conditionals without else joins every branch again: walking the joined boxes
// once per path would take 2^60 walks here.
TEST_F(DiagramLayout, LongChainOfConditionalsIsLaidOut)
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += Utf8ToCp1250("JEŻELI :a > ") + std::to_string(i) + " [NP 1]\r\n";
    BuildProgram(Program, text);
    Diagram.SetViewport(400, 300);
    Diagram.SetProgram(&Program);

    const TDiagramGraph& graph = Diagram.Graph();
    // The start box, then a decision and a then box per conditional, then the end box. Decision i
    // sits at 1 + 2i, its then box at 2 + 2i, and what follows it at 3 + 2i.
    ASSERT_EQ(graph.Boxes.size(), 1u + 60 * 2 + 1);
    for (int i = 0; i < 60; ++i)
    {
        const TTreeBlock& thenBox = graph.Boxes[static_cast<size_t>(2 + 2 * i)];
        const TTreeBlock& after = graph.Boxes[static_cast<size_t>(3 + 2 * i)];
        // Each no-side successor stays at least 5 pixels right of the then box, all the way down
        // the chain.
        EXPECT_GE(after.Rect.Left - thenBox.Rect.Right, 5) << "conditional " << i;
    }
}

// Blocks nested far deeper than any call stack could hold are laid out without recursion.
TEST_F(DiagramLayout, DeeplyNestedLoops)
{
    constexpr int depth = 100000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += Utf8ToCp1250("POWTÓRZ 1 [");
    text += "NP 1";
    text += std::string(depth, ']') + "\r\n";
    BuildProgram(Program, text);
    Diagram.SetViewport(400, 300);
    Diagram.SetProgram(&Program);

    const TDiagramGraph& graph = Diagram.Graph();
    // The start box, one box per loop, the innermost body and the end box.
    ASSERT_EQ(graph.Boxes.size(), 1u + depth + 1 + 1);
    // The start box is 0 and the loops are 1 to depth, so the innermost body is depth + 1.
    EXPECT_EQ(graph.Boxes[depth + 1].Lines[0].Text, "NP 1");
    // The innermost body connects back with akLoop both to the innermost loop box and to the
    // outermost one.
    EXPECT_EQ(ConnectorKinds(graph, depth + 1, depth), (std::vector<uint8_t>{akLoop}));
    EXPECT_EQ(ConnectorKinds(graph, depth + 1, 1), (std::vector<uint8_t>{akLoop}));
}

// One overlap case: the two branch rectangles, the sideways shift expected for each, and the gap
// left between them.
struct TOverlapCase
{
    const char* Name;
    TDiagramRect Then;
    TDiagramRect Else;
    int ThenShift;
    int ElseShift;
    int Gap;
};

class DiagramSeparate : public ::testing::TestWithParam<TOverlapCase>
{
};

TEST_P(DiagramSeparate, OverlappingBranchesEndApart)
{
    const TOverlapCase& c = GetParam();
    TDiagramGraph graph;
    const int decision = graph.AddBox({100, 0, 160, 40}, tbDecision);
    const int thenBox = graph.AddBox(c.Then, tbPlain);
    const int elseBox = graph.AddBox(c.Else, tbPlain);
    graph.AddConnector(decision, thenBox, akYes);
    graph.AddConnector(decision, elseBox, akNo);
    // FillOutgoing is called once all connectors exist and before any walk, as in every test here.
    graph.FillOutgoing();

    graph.Separate(decision);

    EXPECT_EQ(graph.Boxes[1].Rect, c.Then.Moved(c.ThenShift, 0));
    EXPECT_EQ(graph.Boxes[2].Rect, c.Else.Moved(c.ElseShift, 0));
    EXPECT_EQ(graph.Boxes[2].Rect.Left - graph.Boxes[1].Rect.Right, c.Gap);
    // Separate moves only the branches; the decision box itself stays put.
    EXPECT_EQ(graph.Boxes[0].Rect, (TDiagramRect{100, 0, 160, 40}));
}

// overlap40: the else box starts 40 left of the then box's right, so the then box moves 45 left
// alone, leaving a gap of 5. overlap100: the boxes coincide, so then moves -75 and else +50,
// leaving a gap of 25. apart: a gap of 30 exists already and nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiagramSeparate,
    ::testing::Values(TOverlapCase{"overlap40", {0, 50, 100, 90}, {60, 50, 160, 90}, -45, 0, 5},
                      TOverlapCase{"overlap100", {0, 50, 100, 90}, {0, 50, 100, 90}, -75, 50, 25},
                      TOverlapCase{"apart", {0, 50, 100, 90}, {130, 50, 230, 90}, 0, 0, 30}),
    [](const auto& info) { return std::string(info.param.Name); });

// A box reached along two paths (a branch joining again) moves with its side once, not once
// per path, which would tear it away from the boxes around it.
TEST(DiagramSeparateShared, BoxReachedTwiceMovesOnce)
{
    TDiagramGraph graph;
    const int inner = graph.AddBox({0, 50, 100, 90}, tbDecision);
    const int call = graph.AddBox({-100, 100, 0, 140}, tbPlain);
    const int join = graph.AddBox({0, 150, 100, 190}, tbPlain);
    graph.AddConnector(inner, call, akYes);
    graph.AddConnector(inner, join, akNo);
    graph.AddConnector(call, join, akFlow);
    graph.FillOutgoing();

    // Join is reached both directly and through call, yet its left goes from 0 to -45, not -90.
    graph.ShiftReachable(inner, -45);

    EXPECT_EQ(graph.Boxes[static_cast<size_t>(inner)].Rect.Left, -45);
    EXPECT_EQ(graph.Boxes[static_cast<size_t>(call)].Rect.Left, -145);
    EXPECT_EQ(graph.Boxes[static_cast<size_t>(join)].Rect.Left, -45);
    // MinLeft takes the smallest left over the box and all boxes it reaches (call's -145).
    // MaxRight(call) reaches join, whose right is 55.
    EXPECT_EQ(graph.MinLeft(inner), -145);
    EXPECT_EQ(graph.MaxRight(call), 55);
}

TEST(DiagramSeparateShared, LoopConnectorsAreNotFollowed)
{
    TDiagramGraph graph;
    const int a = graph.AddBox({0, 0, 50, 20}, tbRepeat);
    const int b = graph.AddBox({200, 30, 260, 50}, tbPlain);
    graph.AddConnector(b, a, akLoop);
    graph.AddConnector(a, b, akFlow);
    graph.FillOutgoing();
    // Following flow from a reaches b, whose right is 260. MinLeft(b) ignores the loop back to a,
    // so it gives 200, not 0.
    EXPECT_EQ(graph.MaxRight(a), 260);
    EXPECT_EQ(graph.MinLeft(b), 200);
}

} // namespace
