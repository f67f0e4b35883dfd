#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagram/DiagramGeometry.h"
#include "diagram/TextMeasure.h"

class TProgramDiagram;

// Colours of the diagram.
inline constexpr TArgb DiagramBackground = 0xFFFFFFFF;
inline constexpr TArgb DiagramText = 0xFF000000;
inline constexpr TArgb DiagramMarkedText = 0xFF0000FF;
inline constexpr TArgb DiagramHintText = 0xFF7F7F7F;
inline constexpr TArgb DiagramBoxFill = 0xFFFFFF5D;
inline constexpr TArgb ArrowLoop = 0xFF0000FF;
inline constexpr TArgb ArrowYes = 0xFF007F00;
inline constexpr TArgb ArrowNo = 0xFFFF0000;
inline constexpr TArgb ArrowEnd = 0xFFBFBFBF;
inline constexpr TArgb ArrowIntoDecision = 0xFF7F007F;
inline constexpr TArgb ArrowFlow = 0xFF7F7F7F;

// The tile sheets (normal and highlighted share one layout) and the marker picture.
inline constexpr int TileSheetWidth = 351;
inline constexpr int TileSheetHeight = 120;
inline constexpr int MarkerWidth = 39;
inline constexpr int MarkerHeight = 36;

// Where a box kind's tile lies on the sheets: its outer rectangle and the inner one that the
// box's content fills.
struct TTilePlace
{
    TDiagramRect Outer;
    TDiagramRect Inner;
};
const TTilePlace& TilePlace(uint8_t boxKind);

// One piece of a nine-slice tile: copied (corners) or stretched (edges) from the sheet.
struct TTileSlice
{
    TDiagramRect Source;
    TDiagramRect Dest;
};

// A tile drawn into destOuter keeping the tile's margins: four corners, four edges stretched from
// a one-pixel strip, and the centre filled with DiagramBoxFill.
struct TNineSlice
{
    std::vector<TTileSlice> Slices;
    TDiagramRect Centre;
};
TNineSlice NineSlice(const TTilePlace& tile, const TDiagramRect& destOuter);

enum class TPaintKind : uint8_t
{
    Fill,    // Rect in Colour
    Tile,    // a box's tile: TileKind from the normal or Highlighted sheet, as Slices + Centre
    Text,    // Text with its top-left at At, in Colour and Font
    Line,    // a one-pixel line From -> To in Colour
    Polygon, // a filled, anti-aliased polygon in Colour
    Marker,  // the marker picture with its top-left at At, blended
};

struct TPaintItem
{
    TPaintKind Kind = TPaintKind::Fill;
    TArgb Colour = 0;
    TDiagramRect Rect;
    uint8_t TileKind = 0;
    bool Highlighted = false;
    TNineSlice Tile;
    TDiagramPoint At;
    std::string Text;
    TTextFont Font;
    bool AntiAliased = false;
    TDiagramPoint From;
    TDiagramPoint To;
    std::vector<TDiagramPointF> Points;
};

// Everything the widget paints into its back buffer, in painting order.
struct TDiagramScene
{
    int Width = 0;
    int Height = 0;
    std::vector<TPaintItem> Items;
    // Where the marker was drawn, when a line is marked.
    bool HasMarker = false;
    TDiagramPoint Marker;
};

// The scene of the diagram as it stands, scrolled by its offset.
TDiagramScene RenderDiagram(const TProgramDiagram& diagram);

// The arrow polygon from s to t: a one-pixel shaft and a head 10 long and 6 wide ending at t;
// empty when s and t are closer than 10 pixels.
std::vector<TDiagramPointF> ArrowPolygon(TDiagramPoint s, TDiagramPoint t);

// The two hint lines shown when there is nothing to draw.
const std::string& EmptyDiagramLine1();
const std::string& EmptyDiagramLine2();
