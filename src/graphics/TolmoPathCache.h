#pragma once

#include <cstdint>
#include <optional>

#include "graphics/ChunkedArray.h"
#include "graphics/Colour.h"
#include "graphics/TolmoObjectDraw.h"
#include "graphics/TolmoPath.h"

// An axis of the turtle; W is always 0.
struct TTolmoVector4
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float W = 0.0f;

    friend bool operator==(const TTolmoVector4&, const TTolmoVector4&) = default;
};

// A row-major 4 x 4 matrix; M[row * 4 + column]. The view hands M to glMultMatrixf as it is.
struct TTolmoMatrix4
{
    float M[16] = {};

    static TTolmoMatrix4 Identity();
    float& At(int row, int column) { return M[row * 4 + column]; }
    float At(int row, int column) const { return M[row * 4 + column]; }

    friend bool operator==(const TTolmoMatrix4&, const TTolmoMatrix4&) = default;
};

// Where the turtle stood and how it was turned.
struct TTurtlePose
{
    TTolmoVector3 Position;
    TTolmoMatrix4 Orientation;
};

// The turtle: position, orientation, pen, colours, material, background and visibility, with
// the recorded path and the scene built from it. The commands write the fields directly.
class TTolmoPathCache
{
public:
    TTolmoPathCache();
    TTolmoPathCache(const TTolmoPathCache&) = delete;
    TTolmoPathCache& operator=(const TTolmoPathCache&) = delete;
    ~TTolmoPathCache() = default;

    TTolmoVector3 Position;
    TTolmoVector4 PitchAxis;
    TTolmoVector4 TurnAxis;
    TTolmoVector4 Heading;
    float Alfa = 0.0f;
    float Beta = 0.0f;
    TTolmoMatrix4 Orientation;
    uint8_t PenKind = pkPenDown;
    TTolmoColour StartColour;
    TTolmoColour EndColour;
    int32_t TextureId = 0;
    // The recorded path.
    TTolmoPath PathItems;
    // The scene built from the path.
    TTolmoDrawItems DrawItems{PathItems};
    TTolmoColour BackgroundColour;
    bool TurtleVisible = true;
    // The program line of the command now moving the turtle; recorded with every point.
    int32_t SourceLine = 0;
    // Whether every recorded point also keeps how the turtle was turned (8 bytes a point), so
    // that a part of the drawing shows the turtle as it was then. Set before the first point;
    // kept by Reset.
    bool RecordTurns = false;

    // Every field back to its starting value; frees the path and the scene.
    void Reset();
    // Appends the item to the path and builds the scene from it and the previous item.
    void AddItem(const TTolmoPathCacheItem& item);
    // Moves by distance along Heading and records the move (also for distance 0).
    void Forward(float distance);
    // Rotates the turtle about TurnAxis by angle degrees (right for positive angles).
    void Turn(float angle);
    // Rotates the turtle about PitchAxis by angle degrees (up for positive angles).
    void Pitch(float angle);
    // The turtle as it was after the scene's first items: at the end of the last of them, turned
    // as it was then; at the start before any; as it is now after all. Nothing when the turns
    // were not recorded.
    std::optional<TTurtlePose> PoseAfterItems(uint32_t items) const;

private:
    // A rotation as a unit quaternion, each part in steps of 1/32767.
    struct TPackedTurn
    {
        int16_t Q[4];
    };
    TChunkedArray<TPackedTurn> Turns;

    void Rotate(const TTolmoVector4& axis, float angle);

    // The last rotation made: a loop turning by one angle about an axis that the turn leaves
    // as it is reuses it instead of computing sines and a matrix again, to the same bits.
    TTolmoVector4 LastAxis{0.0f, 0.0f, 0.0f, 0.0f};
    float LastAngle = 0.0f;
    TTolmoMatrix4 LastRotation;
    bool HasLastRotation = false;
};
