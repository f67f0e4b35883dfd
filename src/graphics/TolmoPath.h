#pragma once

#include <cstdint>
#include <vector>

#include "graphics/ChunkedArray.h"
#include "graphics/Colour.h"

// A point or direction in turtle units.
struct TTolmoVector3
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    friend bool operator==(const TTolmoVector3&, const TTolmoVector3&) = default;
};

// Pen states of the turtle and of recorded path items.
enum : uint8_t
{
    pkPenDown = 0, // moves draw lines
    pkPenUp = 1,   // moves draw nothing
    pkPolygon = 3, // moves add vertices to the polygon being built
};

// One recorded point of the path: where the turtle stood after a move and the pen it had.
struct TTolmoPathCacheItem
{
    TTolmoVector3 Position;
    TTolmoColour StartColour;
    TTolmoColour EndColour;
    uint8_t PenKind = pkPenDown;
    int32_t TextureId = 0;
};

// The pen of a recorded point: its colours, its state and its material.
struct TTolmoPenState
{
    TTolmoColour StartColour;
    TTolmoColour EndColour;
    uint8_t PenKind = pkPenDown;
    int32_t TextureId = 0;

    friend bool operator==(const TTolmoPenState&, const TTolmoPenState&) = default;
};

// The recorded path, stored compactly: a position per point, while the pen and the source line
// of the command that recorded the point are kept in runs, as they change far less often than
// the turtle moves. Indexing gives the points back as whole path items.
class TTolmoPath
{
public:
    // A stretch of points, from FirstPoint to the next run's, sharing one pen.
    struct TPenRun
    {
        uint32_t FirstPoint = 0;
        TTolmoPenState Pen;
    };
    // A stretch of points recorded by commands of one source line.
    struct TLineRun
    {
        uint32_t FirstPoint = 0;
        int32_t Line = 0;
    };

    void Add(const TTolmoPathCacheItem& item, int32_t sourceLine);

    size_t size() const { return Positions.size(); }
    bool empty() const { return Positions.empty(); }
    // The point as a path item, made on demand.
    TTolmoPathCacheItem operator[](size_t index) const;
    TTolmoPathCacheItem back() const { return (*this)[size() - 1]; }

    const TTolmoVector3& Position(size_t index) const { return Positions[index]; }
    const TTolmoPenState& Pen(size_t index) const { return PenRuns[PenRunIndex(index)].Pen; }
    int32_t SourceLine(size_t index) const;
    // The newest point's pen and line, without a search.
    const TTolmoPenState& LastPen() const { return PenRuns.back().Pen; }
    int32_t LastSourceLine() const { return LineRuns.back().Line; }

    // The runs in point order, for walking many points without a search each.
    const std::vector<TPenRun>& PenRunList() const { return PenRuns; }
    // The run holding the point.
    size_t PenRunIndex(size_t index) const;

private:
    // Only the turtle's reset empties the path, together with the scene that refers to it.
    friend class TTolmoPathCache;
    // Empties the path and gives its memory back.
    void clear();

    TChunkedArray<TTolmoVector3> Positions;
    std::vector<TPenRun> PenRuns;
    std::vector<TLineRun> LineRuns;
};
