#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "graphics/Colour.h"
#include "graphics/TolmoPath.h"

class TTolmoDrawItems;
class TTolmoViewState;

// A lighter likeness of a big scene's strokes, for the frames shown while the pupil turns, moves
// or zooms the camera: a run of short strokes of one colour becomes one longer stroke as long as
// none of its points strays more than a cell from it, and a stroke that lands, cell for cell and
// colour for colour, on one already kept is left out (a pattern drawn over itself again and
// again). A cell is a small fraction of a pixel at the nearest the scene can come to the camera
// whichever way it turns, so the likeness differs from the scene by well under a pixel.
// Polygons are not part of it: they are drawn as they are.
class TSceneSketch
{
public:
    // Fewer strokes than this are drawn fast enough as they are.
    static constexpr uint32_t kMinStrokes = 50000;
    // The most the likeness may stray from the scene on the screen, in pixels.
    static constexpr double kMaxErrorPixels = 0.25;

    // Brings the sketch up to date with the scene for the view. pixelsPerUnit is the viewport's
    // height in pixels over the height it shows at distance 1 from the eye. False when the scene
    // is to be drawn as it is: too few strokes, the camera too near the scene, or strokes that
    // do not thin out (no runs, no repeats).
    bool Update(const TTolmoDrawItems& items, const TTolmoViewState& view, double pixelsPerUnit);

    // Two vertices per kept stroke, six floats each: x, y, z, r, g, b.
    const std::vector<float>& Vertices() const { return Kept; }
    size_t StrokeCount() const { return Kept.size() / (2 * kFloatsPerVertex); }
    // Side of a cell in turtle units, a power of two; 0 while there is no sketch.
    float Cell() const { return CellSize; }
    // The farthest any point of the path lies from the origin, about which the camera turns.
    float Reach() const { return std::sqrt(ReachSquared); }

    // The cell for the view and a scene reaching that far, or 0 when no sketch may stand in
    // for the scene (the camera near or inside it).
    static float CellFor(const TTolmoViewState& view, double pixelsPerUnit, float reach);

    // Forgets everything and gives the memory back.
    void Clear();

    static constexpr size_t kFloatsPerVertex = 6;

private:
    // A kept stroke as its two ends' cells and colours, in a fixed order of the two ends.
    struct TKey
    {
        int64_t A[3];
        int64_t B[3];
        uint32_t ColourA;
        uint32_t ColourB;

        friend bool operator==(const TKey&, const TKey&) = default;
    };
    struct TKeyHash
    {
        size_t operator()(const TKey& key) const;
    };

    void Restart(float cell);
    void Extend(const TTolmoDrawItems& items);
    // A stroke of the scene, in drawing order.
    void AddStroke(const TTolmoVector3& start, const TTolmoVector3& end, const TTolmoPenState& pen);
    // Keeps the open run of strokes as one stroke.
    void CloseRun();
    void Keep(const TTolmoVector3& a, const TTolmoVector3& b, const TTolmoColour& ca, const TTolmoColour& cb);
    int64_t CellOf(float coordinate) const;

    uint64_t Generation = 0;
    bool Started = false;
    float CellSize = 0.0f;
    bool GaveUp = false;
    uint32_t ItemsDone = 0;
    uint64_t StrokesDone = 0;
    size_t PointsReached = 0;
    float ReachSquared = 0.0f;

    // The open run: from Anchor through Pending (its last point is the run's end), one colour.
    bool RunOpen = false;
    TTolmoVector3 Anchor;
    std::vector<TTolmoVector3> Pending;
    TTolmoColour RunColour;

    std::vector<float> Kept;
    std::unordered_set<TKey, TKeyHash> Seen;
};
