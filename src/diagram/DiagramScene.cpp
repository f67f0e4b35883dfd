/*
 * Turns a laid-out program diagram into a flat list of paint items that a widget replays in order.
 * RenderDiagram starts with a background fill. With no program or no box it then adds two centred
 * hint lines. Otherwise it adds one tile and its text lines per box, then one arrow (with an
 * optional label) per connector, and last the marker picture if a line is marked. Every box and
 * connector is moved by the diagram's scroll offset first. Tiles are cut from the sheet by
 * NineSlice at the places TilePlace gives, and arrows are polygons from ArrowPolygon.
 */
#include "diagram/DiagramScene.h"

#include <cmath>

#include "diagram/ProgramDiagram.h"
#include "text/Encoding.h"

namespace
{

// The head is 10 long and 6 wide (twice the 3.0 half-width), and the shaft is 1 wide; ArrowPolygon
// gives no points for an arrow shorter than its head.
constexpr int ArrowHeadLength = 10;
constexpr double ArrowHeadHalfWidth = 3.0;
constexpr double ArrowShaftHalfWidth = 0.5;

void AddText(TDiagramScene& scene, TDiagramPoint at, const std::string& text, TArgb colour, bool antiAliased)
{
    // Every text item uses the diagram's one font; only the hint lines of an empty diagram ask for
    // anti-aliasing.
    TPaintItem& item = scene.Items.emplace_back();
    item.Kind = TPaintKind::Text;
    item.At = at;
    item.Text = text;
    item.Colour = colour;
    item.Font = TProgramDiagram::Font;
    item.AntiAliased = antiAliased;
}

void AddLine(TDiagramScene& scene, TDiagramPoint from, TDiagramPoint to, TArgb colour)
{
    TPaintItem& item = scene.Items.emplace_back();
    item.Kind = TPaintKind::Line;
    item.From = from;
    item.To = to;
    item.Colour = colour;
}

void AddArrow(TDiagramScene& scene, TDiagramPoint from, TDiagramPoint to, TArgb colour)
{
    std::vector<TDiagramPointF> points = ArrowPolygon(from, to);
    // An arrow whose ends are closer than the head length adds no item at all, so a very short
    // connector is not drawn.
    if (points.empty())
        return;
    TPaintItem& item = scene.Items.emplace_back();
    item.Kind = TPaintKind::Polygon;
    item.From = from;
    item.To = to;
    item.Colour = colour;
    item.Points = std::move(points);
}

// The end points of a connector between two boxes, on the sides that face each other.
void ConnectorEnds(const TDiagramRect& a, const TDiagramRect& b, TDiagramPoint& s, TDiagramPoint& t)
{
    // When the boxes do not overlap horizontally, the start leaves a's side that faces b at a's
    // middle height. The end enters b's top or bottom if the boxes are also apart vertically, and
    // b's facing side otherwise.
    if (a.Right < b.Left || a.Left > b.Right)
    {
        s = a.Right < b.Left ? TDiagramPoint{a.Right, a.MidY()} : TDiagramPoint{a.Left, a.MidY()};
        if (a.Bottom < b.Top)
            t = {b.MidX(), b.Top};
        else if (a.Top > b.Bottom)
            t = {b.MidX(), b.Bottom};
        else
            t = a.Right < b.Left ? TDiagramPoint{b.Left, b.MidY()} : TDiagramPoint{b.Right, b.MidY()};
        return;
    }
    // Boxes that overlap horizontally are joined vertically: from a's bottom to b's top when a
    // lies wholly above b, otherwise from a's top up to b's bottom.
    if (a.Bottom < b.Top)
    {
        s = {a.MidX(), a.Bottom};
        t = {b.MidX(), b.Top};
    }
    else
    {
        s = {a.MidX(), a.Top};
        t = {b.MidX(), b.Bottom};
    }
}

void DrawConnector(TDiagramScene& scene, const ITextMeasure& measure, const TDiagramRect& a, const TDiagramRect& b,
                   uint8_t kind, bool toDecision, TArgb labelColour)
{
    // A from-box whose moved rectangle IsZero gets no connector drawn.
    if (a.IsZero())
        return;
    if (kind == akLoop)
    {
        // A loop goes right from a's middle to a vertical line d pixels right of a, along it to
        // b's height, then back left into b, ending 6 pixels inside b's right edge. d is 10 plus
        // however far b reaches past a, so the vertical clears both boxes: a.Right = 100 and
        // b.Right = 130 give d = 40 and a vertical at x = 140.
        const int d = 10 + (b.Right > a.Right ? b.Right - a.Right : 0);
        const TDiagramPoint corner{a.Right + d, a.MidY()};
        const TDiagramPoint turn{a.Right + d, b.MidY()};
        AddLine(scene, {a.Right, a.MidY()}, corner, ArrowLoop);
        AddLine(scene, corner, turn, ArrowLoop);
        AddArrow(scene, turn, {b.Right - 6, b.MidY()}, ArrowLoop);
        return;
    }

    TDiagramPoint s;
    TDiagramPoint t;
    ConnectorEnds(a, b, s, t);
    std::string label;
    TArgb colour = ArrowFlow;
    // Yes and no connectors get their own colour and a label, end connectors get ArrowEnd with no
    // label, and any other kind is ArrowIntoDecision when it leads into a decision box and
    // ArrowFlow otherwise.
    switch (kind)
    {
    case akYes:
        colour = ArrowYes;
        label = "Tak";
        break;
    case akNo:
        colour = ArrowNo;
        label = "Nie";
        break;
    case akEnd:
        colour = ArrowEnd;
        break;
    default:
        colour = toDecision ? ArrowIntoDecision : ArrowFlow;
        break;
    }
    AddArrow(scene, s, t, colour);
    if (label.empty())
        return;
    // The label sits at the arrow's midpoint, nudged 3 pixels right of a vertical arrow or 3 below
    // a horizontal one. On a diagonal heading right it is moved left by its own width so that it
    // ends at the midpoint; on one heading left it starts there.
    TDiagramPoint at{(s.X + t.X) / 2, (s.Y + t.Y) / 2};
    if (s.X == t.X)
        at.X += 3;
    else if (s.Y == t.Y)
        at.Y += 3;
    else if (t.X > s.X)
        at.X -= measure.TextWidth(label, TProgramDiagram::Font);
    AddText(scene, at, label, labelColour, false);
}

} // namespace

const TTilePlace& TilePlace(uint8_t boxKind)
{
    // Each entry gives the tile's outer rectangle on the sheet and the inner rectangle that is
    // stretched to the box's size.
    static const TTilePlace tiles[] = {
        {{0, 0, 79, 79}, {15, 15, 62, 62}},       // tbPlain: shaded square
        {{162, 0, 241, 80}, {178, 17, 222, 60}},  // tbDecision: octagon
        {{241, 0, 328, 86}, {259, 32, 293, 63}},  // tbRepeat: octagon with the loop badge
    };
    // Any kind above tbRepeat falls back to the plain tile.
    return tiles[boxKind <= tbRepeat ? boxKind : 0];
}

TNineSlice NineSlice(const TTilePlace& tile, const TDiagramRect& d)
{
    const TDiagramRect& o = tile.Outer;
    const TDiagramRect& i = tile.Inner;
    // di is the destination shrunk by the tile's four margins, so corners keep their sheet size.
    // For the plain tile the margins are 15 left and top and 17 right and bottom, so d =
    // {100,50,300,150} gives di = {115,65,283,133}.
    const TDiagramRect di{d.Left + (i.Left - o.Left), d.Top + (i.Top - o.Top), d.Right - (o.Right - i.Right),
                          d.Bottom - (o.Bottom - i.Bottom)};
    // The edges are stretched from a strip as far inside the margin as the margin is wide.
    const int column = 2 * i.Left - o.Left;
    // For the plain tile column and row are both 30, 15 pixels inside the inner edges.
    const int row = 2 * i.Top - o.Top;

    TNineSlice result;
    result.Centre = di;
    // Four corners copied at sheet size (top-left, top-right, bottom-left, bottom-right), then the
    // top and bottom edges stretched across di's width, then the left and right edges stretched
    // down di's height.
    result.Slices = {
        {{o.Left, o.Top, i.Left, i.Top}, {d.Left, d.Top, di.Left, di.Top}},
        {{i.Right, o.Top, o.Right, i.Top}, {di.Right, d.Top, d.Right, di.Top}},
        {{o.Left, i.Bottom, i.Left, o.Bottom}, {d.Left, di.Bottom, di.Left, d.Bottom}},
        {{i.Right, i.Bottom, o.Right, o.Bottom}, {di.Right, di.Bottom, d.Right, d.Bottom}},
        {{column, o.Top, column + 1, i.Top}, {di.Left, d.Top, di.Right, di.Top}},
        {{column, i.Bottom, column + 1, o.Bottom}, {di.Left, di.Bottom, di.Right, d.Bottom}},
        {{o.Left, row, i.Left, row + 1}, {d.Left, di.Top, di.Left, di.Bottom}},
        {{i.Right, row, o.Right, row + 1}, {di.Right, di.Top, d.Right, di.Bottom}},
    };
    return result;
}

std::vector<TDiagramPointF> ArrowPolygon(TDiagramPoint s, TDiagramPoint t)
{
    const double dx = t.X - s.X;
    const double dy = t.Y - s.Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // This also covers s == t, so the division below never divides by zero.
    if (length < ArrowHeadLength)
        return {};
    const double ux = dx / length;
    const double uy = dy / length;
    // The normal, to the left of the direction of travel.
    const double nx = -uy;
    const double ny = ux;
    const double bx = t.X - ux * ArrowHeadLength;
    const double by = t.Y - uy * ArrowHeadLength;
    // Seven points: the shaft at ±0.5 along the normal, widening to ±3 at the head base 10 pixels
    // before t, with t as the tip. For s = (0,0) and t = (20,0) they are (0,0.5), (10,0.5),
    // (10,3), (20,0), (10,-3), (10,-0.5), (0,-0.5).
    return {
        {s.X + nx * ArrowShaftHalfWidth, s.Y + ny * ArrowShaftHalfWidth},
        {bx + nx * ArrowShaftHalfWidth, by + ny * ArrowShaftHalfWidth},
        {bx + nx * ArrowHeadHalfWidth, by + ny * ArrowHeadHalfWidth},
        {static_cast<double>(t.X), static_cast<double>(t.Y)},
        {bx - nx * ArrowHeadHalfWidth, by - ny * ArrowHeadHalfWidth},
        {bx - nx * ArrowShaftHalfWidth, by - ny * ArrowShaftHalfWidth},
        {s.X - nx * ArrowShaftHalfWidth, s.Y - ny * ArrowShaftHalfWidth},
    };
}

const std::string& EmptyDiagramLine1()
{
    // Converted once from UTF-8 to code page 1250, the encoding the diagram's texts use, and kept
    // in a function-local static.
    static const std::string text = Utf8ToCp1250("Ten widok dostępny jest po sprawdzeniu programu");
    return text;
}

const std::string& EmptyDiagramLine2()
{
    static const std::string text = Utf8ToCp1250("lub w trakcie analizowania programu krok po kroku.");
    return text;
}

TDiagramScene RenderDiagram(const TProgramDiagram& diagram)
{
    TDiagramScene scene;
    // The scene is viewport-sized; items are not clipped here, so boxes scrolled out of view still
    // produce items.
    scene.Width = diagram.ViewportWidth();
    scene.Height = diagram.ViewportHeight();
    TPaintItem& background = scene.Items.emplace_back();
    background.Kind = TPaintKind::Fill;
    background.Rect = {0, 0, scene.Width, scene.Height};
    background.Colour = DiagramBackground;

    const ITextMeasure& measure = diagram.Measure();
    const TDiagramGraph& graph = diagram.Graph();
    if (!diagram.Program() || graph.Boxes.empty())
    {
        const std::string* lines[] = {&EmptyDiagramLine1(), &EmptyDiagramLine2()};
        // Tops sit 10 above and 10 below the vertical centre: a 400-high viewport puts them at 190
        // and 210.
        const int tops[] = {scene.Height / 2 - 10, scene.Height / 2 + 10};
        for (int i = 0; i < 2; ++i)
        {
            const int width = measure.TextWidth(*lines[i], TProgramDiagram::Font);
            AddText(scene, {scene.Width / 2 - width / 2, tops[i]}, *lines[i], DiagramHintText, true);
        }
        return scene;
    }

    const TDiagramPoint scroll = diagram.ScrollOffset();
    // Labels of the branches take the colour of the last line written, as the font keeps it.
    TArgb fontColour = DiagramText;
    for (size_t b = 0; b < graph.Boxes.size(); ++b)
    {
        const TTreeBlock& box = graph.Boxes[b];
        const TDiagramRect rect = box.Rect.Moved(scroll.X, scroll.Y);
        // MarkedBox is -1 when nothing is marked, which matches no index.
        const bool marked = static_cast<int>(b) == diagram.MarkedBox();

        TPaintItem& tile = scene.Items.emplace_back();
        tile.Kind = TPaintKind::Tile;
        tile.TileKind = box.Kind;
        tile.Highlighted = marked;
        tile.Colour = DiagramBoxFill;
        // The loop badge sits above the box.
        tile.Rect = {rect.Left - 1, rect.Top - 1 - (box.Kind == tbRepeat ? 8 : 0), rect.Right + 3, rect.Bottom + 3};
        tile.Tile = NineSlice(TilePlace(box.Kind), tile.Rect);

        for (size_t l = 0; l < box.Lines.size(); ++l)
        {
            const TTreeCommand& line = box.Lines[l];
            const bool markedLine = marked && static_cast<int>(l) == diagram.MarkedLine();
            fontColour = markedLine ? DiagramMarkedText : DiagramText;
            if (markedLine)
            {
                scene.HasMarker = true;
                // The marker's top-left lies 31 pixels left of and 11 above the marked line's
                // text.
                scene.Marker = {rect.Left + line.Rect.Left - 31, rect.Top + line.Rect.Top - 11};
            }
            AddText(scene, {rect.Left + line.Rect.Left, rect.Top + line.Rect.Top}, line.Text, fontColour, false);
        }
    }

    // Connectors come after all boxes so their arrows paint over the tiles.
    for (const TTreeConnector& connector : graph.Connectors)
    {
        const TTreeBlock& from = graph.Boxes[static_cast<size_t>(connector.From)];
        const TTreeBlock& to = graph.Boxes[static_cast<size_t>(connector.To)];
        DrawConnector(scene, measure, from.Rect.Moved(scroll.X, scroll.Y), to.Rect.Moved(scroll.X, scroll.Y),
                      connector.Kind, to.Kind == tbDecision, fontColour);
    }

    if (scene.HasMarker)
    {
        TPaintItem& marker = scene.Items.emplace_back();
        marker.Kind = TPaintKind::Marker;
        marker.At = scene.Marker;
        marker.Rect = {scene.Marker.X, scene.Marker.Y, scene.Marker.X + MarkerWidth, scene.Marker.Y + MarkerHeight};
    }
    return scene;
}
