#include "graphics/TolmoPathCache.h"

#include <cmath>
#include <cstring>
#include <numbers>


namespace {

bool IsFinite(const TTolmoVector3& v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// The row vector (x, y, z, 1) times m, keeping x, y, z; W stays 0.
TTolmoVector4 TransformAxis(const TTolmoVector4& v, const TTolmoMatrix4& m)
{
    TTolmoVector4 result;
    result.X = v.X * m.At(0, 0) + v.Y * m.At(1, 0) + v.Z * m.At(2, 0) + 1.0f * m.At(3, 0);
    result.Y = v.X * m.At(0, 1) + v.Y * m.At(1, 1) + v.Z * m.At(2, 1) + 1.0f * m.At(3, 1);
    result.Z = v.X * m.At(0, 2) + v.Y * m.At(1, 2) + v.Z * m.At(2, 2) + 1.0f * m.At(3, 2);
    result.W = 0.0f;
    return result;
}

TTolmoMatrix4 Multiply(const TTolmoMatrix4& a, const TTolmoMatrix4& b)
{
    TTolmoMatrix4 result;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            result.At(row, column) = a.At(row, 0) * b.At(0, column) + a.At(row, 1) * b.At(1, column)
                                     + a.At(row, 2) * b.At(2, column) + a.At(row, 3) * b.At(3, column);
        }
    }
    return result;
}

// The rotation by angle degrees about axis, from the unit quaternion of the half angle.
TTolmoMatrix4 RotationMatrix(const TTolmoVector4& axis, float angle)
{
    const float half = angle * 0.5f;
    const double radians = static_cast<double>(half) * (std::numbers::pi / 180.0);
    const float s = static_cast<float>(std::sin(radians));
    const float c = static_cast<float>(std::cos(radians));

    const float length = std::sqrt(axis.X * axis.X + axis.Y * axis.Y + axis.Z * axis.Z);
    float x = axis.X / length * s;
    float y = axis.Y / length * s;
    float z = axis.Z / length * s;
    float w = c;

    const float norm = std::sqrt(x * x + y * y + z * z + w * w);
    if (norm > 0.0f)
    {
        x = x / norm;
        y = y / norm;
        z = z / norm;
        w = w / norm;
    }

    TTolmoMatrix4 r;
    r.At(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    r.At(0, 1) = 2.0f * (x * y + z * w);
    r.At(0, 2) = 2.0f * (x * z - y * w);
    r.At(0, 3) = 0.0f;
    r.At(1, 0) = 2.0f * (x * y - z * w);
    r.At(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    r.At(1, 2) = 2.0f * (y * z + x * w);
    r.At(1, 3) = 0.0f;
    r.At(2, 0) = 2.0f * (x * z + y * w);
    r.At(2, 1) = 2.0f * (y * z - x * w);
    r.At(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    r.At(2, 3) = 0.0f;
    r.At(3, 0) = 0.0f;
    r.At(3, 1) = 0.0f;
    r.At(3, 2) = 0.0f;
    r.At(3, 3) = 1.0f;
    return r;
}

} // namespace

TTolmoMatrix4 TTolmoMatrix4::Identity()
{
    TTolmoMatrix4 m;
    m.M[0] = m.M[5] = m.M[10] = m.M[15] = 1.0f;
    return m;
}

TTolmoPathCache::TTolmoPathCache()
{
    Reset();
}

void TTolmoPathCache::Reset()
{
    Position = {0.0f, 0.0f, 0.0f};
    PitchAxis = {1.0f, 0.0f, 0.0f, 0.0f};
    TurnAxis = {0.0f, 0.0f, -1.0f, 0.0f};
    Heading = {0.0f, 1.0f, 0.0f, 0.0f};
    Alfa = 0.0f;
    Beta = 0.0f;
    Orientation = TTolmoMatrix4::Identity();
    PenKind = pkPenDown;
    StartColour = {0.0f, 0.0f, 0.0f};
    EndColour = {0.0f, 0.0f, 0.0f};
    TextureId = 0;
    DrawItems.Clear();
    PathItems.clear();
    BackgroundColour = {1.0f, 1.0f, 1.0f};
    TurtleVisible = true;
    SourceLine = 0;
}

void TTolmoPathCache::AddItem(const TTolmoPathCacheItem& item)
{
    PathItems.Add(item, SourceLine);
    DrawItems.AddPathItem();
}

void TTolmoPathCache::Forward(float distance)
{
    TTolmoPathCacheItem item;
    item.PenKind = PenKind;
    item.StartColour = StartColour;
    item.EndColour = EndColour;
    item.TextureId = TextureId;

    TTolmoVector3 next;
    next.X = Heading.X * distance + Position.X;
    next.Y = Heading.Y * distance + Position.Y;
    next.Z = Heading.Z * distance + Position.Z;
    // A move to infinity (NP 1/0) would leave the turtle at an undefined place for good.
    if (!IsFinite(next))
        return;

    Position = next;
    item.Position = Position;
    AddItem(item);
}

void TTolmoPathCache::Turn(float angle)
{
    Rotate(TurnAxis, angle);
}

void TTolmoPathCache::Pitch(float angle)
{
    Rotate(PitchAxis, angle);
}

void TTolmoPathCache::Rotate(const TTolmoVector4& axis, float angle)
{
    // An undefined angle would make every axis undefined until the next reset.
    if (!std::isfinite(angle))
        return;
    // Compared bit for bit (a zero's sign too): equal inputs give the very matrix computed anew.
    if (!HasLastRotation || std::memcmp(&LastAxis, &axis, sizeof axis) != 0
        || std::memcmp(&LastAngle, &angle, sizeof angle) != 0)
    {
        LastRotation = RotationMatrix(axis, angle);
        LastAxis = axis;
        LastAngle = angle;
        HasLastRotation = true;
    }
    const TTolmoMatrix4 r = LastRotation;
    Heading = TransformAxis(Heading, r);
    TurnAxis = TransformAxis(TurnAxis, r);
    PitchAxis = TransformAxis(PitchAxis, r);
    Orientation = Multiply(Orientation, r);
}
