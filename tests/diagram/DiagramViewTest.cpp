/*
 * Checks how the program diagram scrolls, animates, marks the current command, answers the mouse
 * and paints itself, plus two painting helpers. Each fixture test fills Program from text, sets
 * the panel size and then hands Program to the diagram. After that it reads offsets and the
 * laid-out graph, or renders a scene. A scene is a flat list of paint items, which the helpers
 * pick out by kind or by text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram/DiagramScene.h"
#include "diagram/ProgramDiagram.h"
#include "DiagramTestSupport.h"

namespace
{

class DiagramView : public ::testing::Test
{
protected:
    // One box of 32 lines, 110 pixels wide and 510 high once laid out.
    void LayTall(int width, int height)
    {
        std::string text;
        for (int i = 0; i < 30; ++i)
            text += "NP " + std::to_string(10 + i) + "\r\n";
        Lay(text, width, height);
    }

    void Lay(const std::string& text, int width, int height)
    {
        BuildProgram(Program, text);
        Diagram.SetViewport(width, height);
        Diagram.SetProgram(&Program);
    }

    std::vector<const TPaintItem*> ItemsOf(const TDiagramScene& scene, TPaintKind kind)
    {
        std::vector<const TPaintItem*> items;
        for (const TPaintItem& item : scene.Items)
        {
            if (item.Kind == kind)
                items.push_back(&item);
        }
        return items;
    }

    const TPaintItem* TextItem(const TDiagramScene& scene, const std::string& utf8)
    {
        for (const TPaintItem* item : ItemsOf(scene, TPaintKind::Text))
        {
            // Scene text is held in CP1250, so the UTF-8 literal is converted before comparing;
            // the first match wins, and nullptr means none.
            if (item->Text == Utf8ToCp1250(utf8))
                return item;
        }
        return nullptr;
    }

    // Must stay declared before Diagram: members are initialised in declaration order, and
    // Diagram's initialiser reads Measure.
    TFakeMeasure Measure;
    TTolmoProgram Program;
    TProgramDiagram Diagram{Measure};
};

TEST_F(DiagramView, ScrollIsClampedToTheContent)
{
    LayTall(100, 200);
    ASSERT_EQ(Diagram.ContentBounds(), (TDiagramRect{0, 10, 110, 510}));

    struct TCase
    {
        TDiagramPoint Asked;
        TDiagramPoint Got;
    };
    // The content's right edge stops at the panel's right edge, its bottom 25 above the panel's.
    const TCase cases[] = {
        {{-1000, -1000}, {100 - 110, 200 - 510 - 25}},
        {{50, 50}, {0, 0}},
        {{-5, -100}, {-5, -100}},
    };
    // Worked limits: the lowest X is 100 − 110 = −10 and the lowest Y is 200 − 510 − 25 = −335.
    // Positive asks clamp to 0, and values in between pass unchanged.
    for (const TCase& c : cases)
    {
        Diagram.SetScroll(c.Asked.X, c.Asked.Y, false);
        EXPECT_EQ(Diagram.ScrollOffset(), c.Got) << c.Asked.X << "," << c.Asked.Y;
    }

    // Content smaller than the panel does not scroll at all.
    Diagram.SetViewport(400, 600);
    // With a 400 by 600 panel the lowest offsets would be 400 − 110 = 290 and 600 − 510 − 25 = 65,
    // both above 0, so (0, 0) is all that is left.
    Diagram.SetScroll(-1000, -1000, false);
    EXPECT_EQ(Diagram.ScrollOffset(), (TDiagramPoint{0, 0}));
}

TEST_F(DiagramView, AnimatedScrollTakesNineTicks)
{
    LayTall(100, 200);
    Diagram.SetScroll(-10, -335, true);
    EXPECT_EQ(Diagram.ScrollOffset(), (TDiagramPoint{0, 0}));

    std::vector<TDiagramPoint> steps;
    while (Diagram.AnimationTick())
        steps.push_back(Diagram.ScrollOffset());
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_EQ(steps[0], (TDiagramPoint{0, 0}));
    EXPECT_EQ(steps[1], (TDiagramPoint{-1, -37})); // 20/180 of the way, truncated toward zero
    // Step i lies i × 20/180 of the way: 140/180 of −335 is −260.5, truncated to −260, and of −10
    // it is −7.7, truncated to −7.
    EXPECT_EQ(steps[7], (TDiagramPoint{-7, -260}));
    // The ninth step lands on the target itself, not at 160/180 of the way.
    EXPECT_EQ(steps[8], (TDiagramPoint{-10, -335}));
    EXPECT_FALSE(Diagram.Animating());
}

TEST_F(DiagramView, MarkingFollowsTheCommandAndScrollsToIt)
{
    Lay(ProgramText({"OTO P", "  NP 1", "JUŻ", "P", "PW 1"}), 400, 300);
    const TTolmoCommand* inProcedure = Program.Procedures.Items(0)->Commands.Items(0);
    const TTolmoCommand* turn = Program.MainBlock->Commands.Items(2);
    ASSERT_EQ(turn->Name, "PW");

    // A command on no line of the diagram marks nothing and does not scroll.
    Diagram.MarkCurrent(inProcedure);
    EXPECT_EQ(Diagram.MarkedBox(), -1);
    EXPECT_FALSE(Diagram.Animating());
    EXPECT_FALSE(RenderDiagram(Diagram).HasMarker);

    Diagram.MarkCurrent(turn);
    EXPECT_EQ(Diagram.MarkedBox(), 1);
    EXPECT_EQ(Diagram.MarkedLine(), 0);
    EXPECT_TRUE(Diagram.Animating());

    const TDiagramScene scene = RenderDiagram(Diagram);
    const TTreeBlock& box = Diagram.Graph().Boxes[1];
    ASSERT_TRUE(scene.HasMarker);
    // The marker sits 10 in from the box's top-left corner, then 31 left and 11 up: a box at (40,
    // 20) puts it at (19, 19).
    EXPECT_EQ(scene.Marker, (TDiagramPoint{box.Rect.Left + 10 - 31, box.Rect.Top + 10 - 11}));
    ASSERT_NE(TextItem(scene, "PW 1"), nullptr);
    EXPECT_EQ(TextItem(scene, "PW 1")->Colour, DiagramMarkedText);
    EXPECT_EQ(TextItem(scene, "Koniec programu")->Colour, DiagramText);
    const std::vector<const TPaintItem*> tiles = ItemsOf(scene, TPaintKind::Tile);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_FALSE(tiles[0]->Highlighted);
    EXPECT_TRUE(tiles[1]->Highlighted);
    EXPECT_EQ(scene.Items.back().Kind, TPaintKind::Marker);

    Diagram.MarkCurrent(nullptr);
    EXPECT_EQ(Diagram.MarkedBox(), -1);
}

TEST_F(DiagramView, MarkingScrollsTheLineToTheMiddle)
{
    LayTall(100, 200);
    const TTolmoCommand* middle = Program.MainBlock->Commands.Items(15);
    Diagram.MarkCurrent(middle);
    while (Diagram.AnimationTick())
    {
    }
    const TTreeBlock& box = Diagram.Graph().Boxes[0];
    const int lineTop = box.Rect.Top + box.Lines[15].Rect.Top;
    EXPECT_EQ(Diagram.ScrollOffset().Y, 100 - lineTop);
}

TEST_F(DiagramView, ClickHitsALineAndDragScrolls)
{
    LayTall(100, 200);
    const TTreeBlock& box = Diagram.Graph().Boxes[0];
    const TDiagramRect second = box.Lines[1].Rect.Moved(box.Rect.Left, box.Rect.Top);

    EXPECT_EQ(Diagram.MouseDown(second.Left + 1, second.Top + 1), Program.MainBlock->Commands.Items(1));
    // While the button is down a move drags: MouseMove returns true, and the content follows the
    // pointer 30 up to an offset of −30.
    EXPECT_TRUE(Diagram.MouseMove(second.Left + 1, second.Top + 1 - 30));
    Diagram.MouseUp();
    EXPECT_EQ(Diagram.ScrollOffset(), (TDiagramPoint{0, -30}));
    EXPECT_FALSE(Diagram.MouseMove(0, 0));

    // After scrolling the same line is hit where it is drawn now.
    EXPECT_EQ(Diagram.MouseDown(second.Left + 1, second.Top + 1 - 30), Program.MainBlock->Commands.Items(1));
    Diagram.MouseUp();

    // Empty space starts a drag and hits nothing.
    EXPECT_EQ(Diagram.MouseDown(105, 5), nullptr);
    EXPECT_TRUE(Diagram.Dragging());
}

TEST_F(DiagramView, EmptyDiagramShowsTheTwoHintLines)
{
    Diagram.SetViewport(400, 300);
    Diagram.SetProgram(nullptr);
    const TDiagramScene scene = RenderDiagram(Diagram);
    const std::vector<const TPaintItem*> texts = ItemsOf(scene, TPaintKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    const std::string first = "Ten widok dostępny jest po sprawdzeniu programu";
    const std::string second = "lub w trakcie analizowania programu krok po kroku.";
    EXPECT_EQ(Cp1250ToUtf8(texts[0]->Text), first);
    EXPECT_EQ(Cp1250ToUtf8(texts[1]->Text), second);
    // Hints are centred on x = 200, half the 400 panel, at 6 pixels per byte. The first line
    // measures its CP1250 size because ę takes two bytes in UTF-8; the plain second line has 50
    // bytes and starts at 200 − 150 = 50.
    EXPECT_EQ(texts[0]->At, (TDiagramPoint{200 - static_cast<int>(Utf8ToCp1250(first).size()) * 6 / 2, 140}));
    EXPECT_EQ(texts[1]->At, (TDiagramPoint{200 - static_cast<int>(second.size()) * 6 / 2, 160}));
    EXPECT_EQ(texts[0]->Colour, DiagramHintText);
    EXPECT_TRUE(texts[0]->AntiAliased);
    EXPECT_EQ(scene.Items[0].Kind, TPaintKind::Fill);
    EXPECT_EQ(scene.Items[0].Colour, DiagramBackground);
}

TEST_F(DiagramView, BranchesAreColouredAndLabelled)
{
    Lay(ProgramText({"JEŻELI :a > 1 [NP 10] PRZECIWNIE [WS 10]", "POWTÓRZ 2 [PW 90]"}), 600, 600);
    const TDiagramScene scene = RenderDiagram(Diagram);

    std::vector<TArgb> arrowColours;
    for (const TPaintItem* item : ItemsOf(scene, TPaintKind::Polygon))
        arrowColours.push_back(item->Colour);
    auto count = [&](TArgb colour) { return std::count(arrowColours.begin(), arrowColours.end(), colour); };
    EXPECT_EQ(count(ArrowYes), 1);
    EXPECT_EQ(count(ArrowNo), 1);
    EXPECT_EQ(count(ArrowIntoDecision), 1); // start -> decision
    EXPECT_EQ(count(ArrowLoop), 1);
    EXPECT_NE(TextItem(scene, "Tak"), nullptr);
    EXPECT_NE(TextItem(scene, "Nie"), nullptr);
    EXPECT_EQ(ItemsOf(scene, TPaintKind::Line).size(), 2u); // the loop's two blue legs

    // The repeat tile is raised by 8 for its badge; every tile keeps a 1/3 pixel frame.
    const std::vector<const TPaintItem*> tiles = ItemsOf(scene, TPaintKind::Tile);
    const TTreeBlock& loop = Diagram.Graph().Boxes[4];
    ASSERT_EQ(loop.Kind, tbRepeat);
    // The tile grows 1 left and up and 3 right and down around the box, plus 8 more upward: top −
    // 1 − 8 = top − 9.
    EXPECT_EQ(tiles[4]->Rect,
              (TDiagramRect{loop.Rect.Left - 1, loop.Rect.Top - 9, loop.Rect.Right + 3, loop.Rect.Bottom + 3}));
}

TEST(DiagramPaint, ArrowPolygonEndsAtItsTip)
{
    // From (0, 0) to (6, 7) is about 9.2 pixels, less than the 10-pixel head, and gives no
    // polygon.
    EXPECT_TRUE(ArrowPolygon({0, 0}, {6, 7}).empty());
    const std::vector<TDiagramPointF> arrow = ArrowPolygon({0, 0}, {30, 0});
    ASSERT_EQ(arrow.size(), 7u);
    EXPECT_DOUBLE_EQ(arrow[3].X, 30);
    EXPECT_DOUBLE_EQ(arrow[3].Y, 0);
    // Head 10 long and 6 wide at its base, shaft one pixel wide.
    EXPECT_DOUBLE_EQ(arrow[2].X, 20);
    EXPECT_DOUBLE_EQ(arrow[2].Y - arrow[4].Y, 6);
    EXPECT_DOUBLE_EQ(arrow[0].Y - arrow[6].Y, 1);
}

TEST(DiagramPaint, NineSliceKeepsTheTileMargins)
{
    // A 100 by 50 tile keeps margins of 15 on the left and top and 17 on the right and bottom: 100
    // − 83 and 50 − 33.
    const TNineSlice slice = NineSlice(TilePlace(tbPlain), {0, 0, 100, 50});
    EXPECT_EQ(slice.Centre, (TDiagramRect{15, 15, 83, 33}));
    ASSERT_EQ(slice.Slices.size(), 8u);
    // Top-left corner copied, top edge stretched from the column at x = 30.
    EXPECT_EQ(slice.Slices[0].Source, (TDiagramRect{0, 0, 15, 15}));
    EXPECT_EQ(slice.Slices[0].Dest, (TDiagramRect{0, 0, 15, 15}));
    // Edges stretch a one-pixel strip of the source: the column at x = 30, 15 high, fills the 68
    // pixels from 15 to 83.
    EXPECT_EQ(slice.Slices[4].Source, (TDiagramRect{30, 0, 31, 15}));
    EXPECT_EQ(slice.Slices[4].Dest, (TDiagramRect{15, 0, 83, 15}));
    EXPECT_EQ(slice.Slices[3].Dest, (TDiagramRect{83, 33, 100, 50}));
}

} // namespace
