#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagram/DiagramGeometry.h"

class TTolmoCommand;

// Kinds of boxes, numbered as the tile sheets are laid out.
enum : uint8_t
{
    tbPlain = 0,
    tbDecision = 1,
    tbRepeat = 2,
};

// Kinds of connectors.
enum : uint8_t
{
    akFlow = 0,
    akYes = 1,
    akNo = 2,
    akEnd = 3,
    akLoop = 4,
};

// One text line of a box.
struct TTreeCommand
{
    // Position of the text relative to the top-left corner of its box.
    TDiagramRect Rect;
    std::string Text;
    // The command the line stands for (not owned).
    const TTolmoCommand* Command = nullptr;
};

// One connector between two boxes, by their indices in the graph.
struct TTreeConnector
{
    int From = -1;
    int To = -1;
    uint8_t Kind = akFlow;
};

// One box.
struct TTreeBlock
{
    // Absolute position in diagram coordinates.
    TDiagramRect Rect;
    uint8_t Kind = tbPlain;
    std::vector<TTreeCommand> Lines;
    // Copies of the connectors leaving this box, in creation order.
    std::vector<TTreeConnector> Outgoing;
};

// The boxes and connectors of a laid-out diagram, in creation order.
struct TDiagramGraph
{
    std::vector<TTreeBlock> Boxes;
    std::vector<TTreeConnector> Connectors;

    void Clear();
    // Appends a box and returns its index.
    int AddBox(const TDiagramRect& rect, uint8_t kind);
    // Appends a connector (not yet in the from-box's outgoing list).
    void AddConnector(int from, int to, uint8_t kind);
    // Copies every connector, in creation order, into its from-box's outgoing list.
    void FillOutgoing();

    // The smallest left / largest right edge of box and of the boxes reachable from it along
    // flow, yes and no connectors.
    int MinLeft(int box) const;
    int MaxRight(int box) const;
    // Moves box and those reachable boxes horizontally by dx.
    void ShiftReachable(int box, int dx);
    // Keeps the two branches of every decision reachable from box apart.
    void Separate(int box);

    // The first box united with all others; all zero without boxes.
    TDiagramRect ContentBounds() const;

private:
    std::vector<int> Reachable(int box) const;
};
