/*
 * Keeps a growing scene's line strokes in fixed-size GPU buffer objects, or in one client-side
 * float array when the driver or the caller rules buffers out, and draws them in recording order
 * together with the scene's polygons. Update walks the items not yet sent and turns each stroke
 * into vertices through StageStroke, which groups them into steps: one-colour strips or loose
 * pairs. Each batch then goes to Append, and a batch Append refuses is rolled back. DrawRange
 * replays the steps, clipping strip and pair steps to an item range. Release and Restart drop
 * everything, so the next Update rebuilds from the first item.
 */
#include "render/SceneBuffers.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "graphics/TolmoObjectDraw.h"
#include "graphics/TolmoPath.h"

namespace {

// x, y, z, r, g, b of a stroke's end.
constexpr size_t kFloatsPerVertex = 6;
// Stride of one interleaved vertex is 24 bytes, with the position at offset 0 and the colour at
// offset 12.
constexpr GLsizei kVertexBytes = kFloatsPerVertex * sizeof(float);
// Vertices per buffer object: 1.5 MB each; no step of strokes is split between two.
constexpr size_t kChunkVertices = 1 << 16;
// Strokes gathered before they are sent, so that a long first frame needs little extra memory.
constexpr size_t kStagingVertices = 1 << 15;

// Buffer objects are core from OpenGL 1.5 on.
bool HasBufferObjects()
{
    // Without a current context glGetString gives null and the answer is false, so the strokes go
    // to client arrays. "1.4.0" parses as 1.4 and gives false; "2.1" gives true.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        return false;
    return major > 1 || (major == 1 && minor >= 5);
}

void ClearErrors()
{
    // Drains every pending error flag, so the next glGetError reports only what the calls after it
    // caused.
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

} // namespace

void TSceneBuffers::Release()
{
    if (!Chunks.empty())
        glDeleteBuffers(static_cast<GLsizei>(Chunks.size()), Chunks.data());
    Chunks.clear();
    // Swapping with empty vectors gives their memory back, which clear would keep.
    std::vector<float>().swap(ClientVertices);
    std::vector<float>().swap(Staging);
    Steps.clear();
    Vertices = 0;
    Strokes = 0;
    StripOpen = false;
    ItemsDone = 0;
    Generation = 0;
}

void TSceneBuffers::Restart(uint64_t generation)
{
    Release();
    Generation = generation;
}

bool TSceneBuffers::Append(const float* vertices, size_t count)
{
    // Client mode copies the whole batch in one insert; running out of memory returns false, so
    // Update can roll its steps back.
    if (Mode == TMode::ClientArrays)
    {
        try
        {
            ClientVertices.insert(ClientVertices.end(), vertices, vertices + count * kFloatsPerVertex);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        return true;
    }
    GLint previous = 0;
    // The host's binding is saved here and restored at the end, because each chunk is bound in
    // turn.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
    size_t done = 0;
    bool ok = true;
    while (ok && done < count)
    {
        // Slot within its chunk of the next vertex to write, counted from the scene's first
        // vertex.
        const size_t at = (Vertices + done) % kChunkVertices;
        // A chunk is made only at a chunk start that has no chunk yet, so a chunk left by an
        // earlier refused batch is reused. Example: with Vertices 65000 and count 1000, 536
        // vertices go into chunk 0, then chunk 1 is made and takes the other 464.
        if (at == 0 && (Vertices + done) / kChunkVertices == Chunks.size())
        {
            GLuint chunk = 0;
            // Earlier errors are cleared so the check below reflects only this allocation.
            ClearErrors();
            glGenBuffers(1, &chunk);
            glBindBuffer(GL_ARRAY_BUFFER, chunk);
            // Room for a whole chunk is reserved without data; glBufferSubData fills it as batches
            // arrive.
            glBufferData(GL_ARRAY_BUFFER, kChunkVertices * kVertexBytes, nullptr, GL_STATIC_DRAW);
            // A zero name or any error stops the batch. Vertices already written stay in place,
            // but Vertices is not advanced, so they still count as unsent.
            if (chunk == 0 || glGetError() != GL_NO_ERROR)
            {
                if (chunk != 0)
                    glDeleteBuffers(1, &chunk);
                ok = false;
                break;
            }
            Chunks.push_back(chunk);
        }
        // Writes no further than the chunk's end; the rest goes round the loop into the next
        // chunk.
        const size_t n = std::min(count - done, kChunkVertices - at);
        glBindBuffer(GL_ARRAY_BUFFER, Chunks[(Vertices + done) / kChunkVertices]);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * kVertexBytes),
                        static_cast<GLsizeiptr>(n * kVertexBytes), vertices + done * kFloatsPerVertex);
        done += n;
    }
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous));
    return ok;
}

void TSceneBuffers::StageStroke(uint32_t item, const float* start, const float* end, bool uniform, bool continues)
{
    // Scene-wide index of the next staged vertex: the vertices already sent plus those staged in
    // this batch.
    const size_t next = Vertices + Staging.size() / kFloatsPerVertex;
    // A stroke that continues the open strip adds only its end vertex. This does not apply when
    // that vertex would open a new chunk, because a strip cannot run across chunks.
    if (continues && StripOpen && next % kChunkVertices != 0)
    {
        Staging.insert(Staging.end(), end, end + kFloatsPerVertex);
        ++Steps.back().VertexCount;
        return;
    }
    // A step stays within one buffer: what would not fit is moved on to the next.
    size_t at = next;
    // A new step needs two vertices in one chunk, so a single free slot is filled with a zero
    // vertex. Example: next at 65535 pads one vertex, and the step starts at 65536, chunk 1's
    // first slot.
    if (kChunkVertices - at % kChunkVertices < 2)
    {
        Staging.resize(Staging.size() + kFloatsPerVertex * (kChunkVertices - at % kChunkVertices), 0.0f);
        at = Vertices + Staging.size() / kFloatsPerVertex;
    }
    Staging.insert(Staging.end(), start, start + kFloatsPerVertex);
    Staging.insert(Staging.end(), end, end + kFloatsPerVertex);
    // Only a one-colour stroke opens a strip for the next stroke to continue.
    StripOpen = uniform;
    TStep* last = Steps.empty() ? nullptr : &Steps.back();
    // A two-colour stroke joins the previous pair step when that step ends right where it begins
    // within the same chunk, so a long run of such strokes stays one step.
    if (!uniform && last && last->Polygon == UINT32_MAX && !last->Strip && last->FirstVertex + last->VertexCount == at
        && at % kChunkVertices != 0)
    {
        last->VertexCount += 2;
        return;
    }
    // Otherwise a new step starts with two vertices: a strip when the stroke has one colour, a
    // pair step when it has two.
    Steps.push_back({item, static_cast<uint32_t>(at), 2, UINT32_MAX, uniform});
}

void TSceneBuffers::Update(const TTolmoDrawItems& items, uint32_t limit)
{
    // The mode is chosen once, at the first Update, because the version query needs the context
    // current.
    if (Mode == TMode::Undecided)
    {
        DriverHasBufferObjects = HasBufferObjects();
        Mode = DriverHasBufferObjects && AllowBufferObjects ? TMode::BufferObjects : TMode::ClientArrays;
    }
    // A new scene generation, or fewer items than were already sent, means the held strokes no
    // longer match, so everything is dropped and rebuilt.
    if (items.Generation() != Generation || static_cast<uint32_t>(items.Count()) < ItemsDone)
        Restart(items.Generation());

    const auto count = std::min(static_cast<uint32_t>(items.Count()), limit);
    const auto& runs = items.Runs();
    const TTolmoPath& path = items.Path();
    const auto& penRuns = path.PenRunList();
    if (ItemsDone >= count)
        return;
    // Starts at the run holding the first unsent item. Each item of a line run is one path point,
    // and its stroke runs from the previous point.
    for (size_t r = items.RunIndexOf(static_cast<int>(ItemsDone)); r < runs.size() && ItemsDone < count; ++r)
    {
        const TTolmoDrawItems::TRun& run = runs[r];
        const uint32_t runEnd = items.RunEnd(r);
        if (run.Polygon != TTolmoDrawItems::kLines)
        {
            // A polygon run becomes one step at its first item, and it ends any open strip because
            // the polygon is drawn between the strokes.
            Steps.push_back({ItemsDone, 0, 0, run.Polygon, false});
            StripOpen = false;
            ItemsDone = runEnd;
            continue;
        }
        uint32_t point = run.FirstPoint + (ItemsDone - run.FirstItem);
        // Only the points of items below count are sent; the rest of the run waits for a later
        // Update with a higher limit.
        const uint32_t lastPoint = run.FirstPoint + (std::min(runEnd, count) - run.FirstItem);
        size_t pen = path.PenRunIndex(point);
        while (point < lastPoint)
        {
            Staging.clear();
            // A batch holds at most 16384 strokes (kStagingVertices / 2 points).
            const uint32_t batchEnd = std::min<uint32_t>(lastPoint, point + kStagingVertices / 2);
            try
            {
                // Two vertices a stroke at most, and the padding at a buffer's end.
                Staging.reserve((static_cast<size_t>(batchEnd - point) * 2 + 2) * kFloatsPerVertex);
            }
            catch (const std::bad_alloc&)
            {
                return; // the strokes not sent are tried again at the next frame
            }
            // What the steps were before this batch, should its vertices not be taken.
            const size_t stepsBefore = Steps.size();
            // Copies of the step and strip state, so a refused batch can be undone; StageStroke
            // may have grown the last step in place.
            const TStep lastBefore = Steps.empty() ? TStep{} : Steps.back();
            const bool stripBefore = StripOpen;
            const uint32_t stripPointBefore = StripPoint;
            const size_t stripPenBefore = StripPen;
            const uint32_t firstInBatch = point;
            for (; point < batchEnd; ++point)
            {
                // Moves on to the pen run that covers this point, since pen runs are ordered by
                // their first point.
                while (pen + 1 < penRuns.size() && penRuns[pen + 1].FirstPoint <= point)
                    ++pen;
                const TTolmoPenState& colours = penRuns[pen].Pen;
                // The first point's stroke starts at the origin.
                const TTolmoVector3 start = point > 0 ? path.Position(point - 1) : TTolmoVector3{};
                const TTolmoVector3& end = path.Position(point);
                const float vertices[2 * kFloatsPerVertex] = {
                    start.X, start.Y, start.Z,
                    colours.StartColour.R, colours.StartColour.G, colours.StartColour.B,
                    end.X, end.Y, end.Z,
                    colours.EndColour.R, colours.EndColour.G, colours.EndColour.B};
                const bool uniform = colours.StartColour == colours.EndColour;
                // A stroke continues the strip only when it has one colour, directly follows the
                // last staged point and uses the same pen run.
                const bool continues = uniform && StripOpen && StripPoint + 1 == point && StripPen == pen;
                StageStroke(ItemsDone + (point - firstInBatch), vertices, vertices + kFloatsPerVertex, uniform,
                            continues);
                StripPoint = point;
                StripPen = pen;
            }
            const size_t vertexCount = Staging.size() / kFloatsPerVertex;
            if (!Append(Staging.data(), vertexCount))
            {
                // Drops the steps this batch added and restores the counts of the last step made
                // before it.
                Steps.resize(stepsBefore);
                if (!Steps.empty())
                    Steps.back() = lastBefore;
                StripOpen = stripBefore;
                StripPoint = stripPointBefore;
                StripPen = stripPenBefore;
                // When client memory runs out, nothing more is done; the strokes are tried again
                // at the next frame.
                if (Mode != TMode::BufferObjects)
                    return;
                // The driver refused more buffer memory: keep the scene in client memory instead.
                Mode = TMode::ClientArrays;
                // Restart empties Chunks and Steps, and the nested Update resends every item into
                // client arrays. It cannot switch again, because Mode is no longer BufferObjects.
                Restart(Generation);
                Update(items, limit);
                return;
            }
            // The counters move only after the batch has been taken.
            Vertices += vertexCount;
            Strokes += batchEnd - firstInBatch;
            ItemsDone += batchEnd - firstInBatch;
        }
    }
}

void TSceneBuffers::DrawRange(const TTolmoDrawItems& items, TTolmoDrawTarget& polygons, uint32_t first,
                              uint32_t limit)
{
    const bool buffers = Mode == TMode::BufferObjects;
    GLint hostBuffer = 0;
    // The binding is queried only where the driver has buffer objects.
    if (DriverHasBufferObjects)
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &hostBuffer);
    // Client-side arrays would be read as offsets into a buffer that the host left bound.
    if (hostBuffer != 0)
        glBindBuffer(GL_ARRAY_BUFFER, 0);

    const auto& polygonList = items.Polygons();
    bool arrays = false;
    size_t boundChunk = SIZE_MAX;
    // Steps are in item order, so the first step at or past limit ends the walk.
    for (const TStep& step : Steps)
    {
        if (step.FirstItem >= limit)
            break;
        if (step.Polygon != UINT32_MAX)
        {
            if (step.FirstItem < first)
                continue;
            // Stroke arrays are switched off before a polygon, and the bound chunk is forgotten so
            // its pointers are set again afterwards.
            if (arrays)
            {
                // The polygon sets its own arrays.
                glDisableClientState(GL_COLOR_ARRAY);
                glDisableClientState(GL_VERTEX_ARRAY);
                arrays = false;
                boundChunk = SIZE_MAX;
                if (buffers)
                    glBindBuffer(GL_ARRAY_BUFFER, 0);
            }
            // A polygon index beyond the list is skipped.
            if (step.Polygon < polygonList.size())
                polygonList[step.Polygon]->Draw(polygons);
            continue;
        }
        const size_t strokes = step.StrokeCount();
        // The step's strokes to draw, clipped to [first, limit). Example: a step at item 100 with
        // 50 strokes, first 120 and limit 130 draws strokes 20 up to 30.
        const size_t from = first > step.FirstItem ? first - step.FirstItem : 0;
        const size_t to = std::min<size_t>(strokes, static_cast<size_t>(limit) - step.FirstItem);
        if (from >= to)
            continue;
        if (!arrays)
        {
            glDisable(GL_TEXTURE_2D);
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            arrays = true;
        }
        // Buffers are addressed from their own start, client memory from the first vertex.
        const size_t chunk = buffers ? step.FirstVertex / kChunkVertices : 0;
        const size_t base = buffers ? step.FirstVertex % kChunkVertices : step.FirstVertex;
        if (chunk != boundChunk)
        {
            if (buffers)
            {
                glBindBuffer(GL_ARRAY_BUFFER, Chunks[chunk]);
                // With a buffer bound the pointers are byte offsets into it: positions at 0,
                // colours at 12.
                glVertexPointer(3, GL_FLOAT, kVertexBytes, nullptr);
                glColorPointer(3, GL_FLOAT, kVertexBytes, reinterpret_cast<const void*>(3 * sizeof(float)));
            }
            else
            {
                glVertexPointer(3, GL_FLOAT, kVertexBytes, ClientVertices.data());
                glColorPointer(3, GL_FLOAT, kVertexBytes, ClientVertices.data() + 3);
            }
            boundChunk = chunk;
        }
        // Stroke k of a strip runs from vertex k to k+1, so strokes from..to need to-from+1
        // vertices; stroke k of a pair step uses vertices 2k and 2k+1.
        if (step.Strip)
            glDrawArrays(GL_LINE_STRIP, static_cast<GLint>(base + from), static_cast<GLsizei>(to - from + 1));
        else
            glDrawArrays(GL_LINES, static_cast<GLint>(base + 2 * from), static_cast<GLsizei>(2 * (to - from)));
    }
    if (arrays)
    {
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    // In buffer mode the host's binding is put back even when it was 0, because chunks were bound.
    if (hostBuffer != 0 || buffers)
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(hostBuffer));
}
