#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TTolmoDrawItems;
class TTolmoDrawTarget;

// The scene's strokes as one renderer's context holds them: vertex buffer objects where the
// driver has them, a client-side array otherwise. They grow with the scene, so a frame sends
// only the strokes added since the last one; emptying the scene (CZYŚĆ) or another scene
// starts them afresh. Polygons are drawn from their own arrays, in their place in the order.
// Every call needs the owning context current.
class TSceneBuffers
{
public:
    // allowBufferObjects false keeps the strokes in client memory even where the driver has
    // buffer objects, as on a driver without them.
    explicit TSceneBuffers(bool allowBufferObjects = true) : AllowBufferObjects(allowBufferObjects) {}
    TSceneBuffers(const TSceneBuffers&) = delete;
    TSceneBuffers& operator=(const TSceneBuffers&) = delete;

    // Sends the strokes the buffers do not hold yet, of the first limit items only.
    void Update(const TTolmoDrawItems& items, uint32_t limit = UINT32_MAX);
    // Draws the scene as last updated: strokes from the buffers, polygons through the target,
    // in recording order. Leaves the host's array buffer bound as it found it.
    void Draw(const TTolmoDrawItems& items, TTolmoDrawTarget& polygons) { DrawRange(items, polygons, 0, UINT32_MAX); }
    // The same for the items from first up to (not including) limit only: the first limit items
    // show the scene as it stood when they were made. The buffers stay as they are, so moving
    // along the drawing costs no more than a frame.
    void DrawRange(const TTolmoDrawItems& items, TTolmoDrawTarget& polygons, uint32_t first, uint32_t limit);
    // Frees the buffer objects; the next Update starts afresh.
    void Release();

    // What the buffers hold, for tests: strokes and vertices sent (joined strokes of one colour
    // share their ends), and whether they are on the GPU.
    size_t StrokeCount() const { return Strokes; }
    size_t VertexCount() const { return Vertices; }
    bool UsesBufferObjects() const { return Mode == TMode::BufferObjects; }

private:
    enum class TMode
    {
        Undecided,
        BufferObjects,
        ClientArrays,
    };

    // A stretch of stroke vertices within one buffer, or one polygon of the scene. Strokes that
    // join and keep one colour go as a strip, a vertex each; others as pairs of vertices.
    struct TStep
    {
        uint32_t FirstItem = 0;
        uint32_t FirstVertex = 0;
        uint32_t VertexCount = 0;
        uint32_t Polygon = UINT32_MAX;
        bool Strip = false;

        uint32_t StrokeCount() const { return Strip ? VertexCount - 1 : VertexCount / 2; }
    };

    void Restart(uint64_t generation);
    bool Append(const float* vertices, size_t count);
    // Stages one stroke from start to end, as a strip's next vertex where it continues one.
    void StageStroke(uint32_t item, const float* start, const float* end, bool uniform, bool continues);

    bool AllowBufferObjects = true;
    TMode Mode = TMode::Undecided;
    bool DriverHasBufferObjects = false;
    uint64_t Generation = 0;
    uint32_t ItemsDone = 0;
    std::vector<TStep> Steps;
    size_t Vertices = 0;
    size_t Strokes = 0;
    // Whether the last step is a strip the next joined stroke of its colour may continue.
    bool StripOpen = false;
    uint32_t StripPoint = 0;
    size_t StripPen = 0;
    // One buffer object per fixed number of vertices: growing never copies what was sent.
    std::vector<uint32_t> Chunks;
    std::vector<float> ClientVertices;
    std::vector<float> Staging;
};
