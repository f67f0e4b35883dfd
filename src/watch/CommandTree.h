#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagram/DiagramGeometry.h"
#include "diagram/TextMeasure.h"

class TTolmoCommand;
class TTolmoObjectProgram;

// The command view beside the structure diagram: the running command as an organisation chart
// ("Polecenie", the command, "Argumenty", one subtree per argument expression, and for user
// functions the "Funkcja użyta" / "w wyrażeniu" group with the calls).

enum class TCommandNodeKind : uint8_t
{
    Caption,       // "Polecenie" or "Argumenty"
    Command,       // a command; Object is the command
    Expression,    // an argument expression or one of its operands; Object is the expression
    FunctionGroup, // the functions an expression uses
};

// Marker values of the chart's nodes.
inline constexpr TArgb CommandRootMarker = 0xFF0000FF;
inline constexpr TArgb FunctionGroupMarker = 1;

struct TCommandNode
{
    TCommandNodeKind Kind = TCommandNodeKind::Caption;
    // Index of the parent node, -1 for the root.
    int Parent = -1;
    std::vector<int> Children;
    // The node's text: a caption, a command's name, an operator's text or a constant's value.
    std::string Text;
    // The program object to highlight when the node is clicked; nil for captions and groups.
    // Only valid while the program is unchanged; the fields below are copies for painting.
    const TTolmoObjectProgram* Object = nullptr;
    TArgb Marker = 0;
    uint8_t CommandKind = 0;
    uint8_t ExprKind = 0;
    uint8_t Operator = 0;
};

// Nodes in pre-order (a parent before its children); empty for no command. Built without
// recursion: argument expressions may be nested very deeply.
std::vector<TCommandNode> BuildCommandTree(const TTolmoCommand* command);

// Size of a chart node.
inline constexpr int CommandNodeWidth = 70;
inline constexpr int CommandNodeHeight = 30;

// One text of a node's face, centred horizontally.
struct TNodeText
{
    std::string Text;
    TTextFont Font;
    // Top-left relative to the node.
    int Left = 0;
    int Top = 0;
};

// What a node looks like: which background picture (1 for nodes with an object) and its texts,
// each cut with "..." to fit the node.
struct TNodeFace
{
    int Picture = 0;
    std::vector<TNodeText> Texts;
};
TNodeFace CommandNodeFace(const TCommandNode& node, const ITextMeasure& measure);

// The text cut from its end until it followed by "..." fits width; unchanged when it fits.
std::string FitText(const std::string& text, const TTextFont& font, int width, const ITextMeasure& measure);

// The label above an expression node's text: "Wartość", "Zmienna", "Wyrażenie", "Funkcja", "Lista".
std::string ExpressionKindLabel(uint8_t exprKind);
