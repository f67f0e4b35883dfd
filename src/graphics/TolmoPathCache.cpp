/*
 * Keeps the turtle's state (a position, three axes and an accumulated orientation matrix) and
 * records each forward move as a path point, feeding the scene with it as well. Rotations turn
 * every axis by a cached rotation matrix and multiply it into Orientation. When RecordTurns is
 * set, each point also stores the orientation packed as a quaternion, which PoseAfterItems uses to
 * find where and how the turtle stood after a given number of scene items. Reset empties the path,
 * the scene and the stored turns together.
 */
#include "graphics/TolmoPathCache.h"

#include <algorithm>
#include <array>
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
    // The fourth row holds translation, which the matrices made by RotationMatrix leave at 0.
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
    // The quaternion uses half the angle: 90° gives 45°, so s and c are both about 0.7071.
    const float half = angle * 0.5f;
    const double radians = static_cast<double>(half) * (std::numbers::pi / 180.0);
    const float s = static_cast<float>(std::sin(radians));
    const float c = static_cast<float>(std::cos(radians));

    const float length = std::sqrt(axis.X * axis.X + axis.Y * axis.Y + axis.Z * axis.Z);
    float x = axis.X / length * s;
    float y = axis.Y / length * s;
    float z = axis.Z / length * s;
    float w = c;

    // Renormalising keeps float rounding from scaling the matrix.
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

// The rotation part of a turtle's orientation as a unit quaternion (w, x, y, z), in steps of
// 1/32767: a thousandth of a degree, far below a pixel of the turtle.
std::array<int16_t, 4> PackTurn(const TTolmoMatrix4& m)
{
    // Branches on the trace or on the largest diagonal entry, which keeps s away from zero.
    const float r00 = m.At(0, 0), r11 = m.At(1, 1), r22 = m.At(2, 2);
    double q[4];
    const double trace = double(r00) + r11 + r22;
    // For the identity the trace is 3, so s = 4, q = (1, 0, 0, 0), packed as (32767, 0, 0, 0).
    if (trace > 0)
    {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        q[0] = 0.25 * s;
        q[1] = (m.At(2, 1) - m.At(1, 2)) / s;
        q[2] = (m.At(0, 2) - m.At(2, 0)) / s;
        q[3] = (m.At(1, 0) - m.At(0, 1)) / s;
    }
    else if (r00 > r11 && r00 > r22)
    {
        // The max guards against a slightly negative root argument caused by rounding.
        const double s = 2.0 * std::sqrt(std::max(0.0, 1.0 + r00 - r11 - r22));
        q[0] = (m.At(2, 1) - m.At(1, 2)) / s;
        q[1] = 0.25 * s;
        q[2] = (m.At(0, 1) + m.At(1, 0)) / s;
        q[3] = (m.At(0, 2) + m.At(2, 0)) / s;
    }
    else if (r11 > r22)
    {
        const double s = 2.0 * std::sqrt(std::max(0.0, 1.0 + r11 - r00 - r22));
        q[0] = (m.At(0, 2) - m.At(2, 0)) / s;
        q[1] = (m.At(0, 1) + m.At(1, 0)) / s;
        q[2] = 0.25 * s;
        q[3] = (m.At(1, 2) + m.At(2, 1)) / s;
    }
    else
    {
        const double s = 2.0 * std::sqrt(std::max(0.0, 1.0 + r22 - r00 - r11));
        q[0] = (m.At(1, 0) - m.At(0, 1)) / s;
        q[1] = (m.At(0, 2) + m.At(2, 0)) / s;
        q[2] = (m.At(1, 2) + m.At(2, 1)) / s;
        q[3] = 0.25 * s;
    }
    std::array<int16_t, 4> packed{};
    for (int i = 0; i < 4; ++i)
        packed[i] = static_cast<int16_t>(std::lround(std::clamp(std::isfinite(q[i]) ? q[i] : 0.0, -1.0, 1.0) * 32767.0));
    return packed;
}

TTolmoMatrix4 UnpackTurn(const int16_t packed[4])
{
    // Rounding leaves the length near 32767 rather than exactly on it, so the values are
    // normalised again; the division also removes the 32767 scale.
    double w = packed[0], x = packed[1], y = packed[2], z = packed[3];
    const double length = std::sqrt(w * w + x * x + y * y + z * z);
    // An all-zero quaternion gives the identity.
    if (length == 0)
        return TTolmoMatrix4::Identity();
    w /= length;
    x /= length;
    y /= length;
    z /= length;
    TTolmoMatrix4 m = TTolmoMatrix4::Identity();
    // These entries follow the same layout that PackTurn reads, so a packed orientation comes back
    // within one step of 1/32767.
    m.At(0, 0) = float(1 - 2 * (y * y + z * z));
    m.At(0, 1) = float(2 * (x * y - w * z));
    m.At(0, 2) = float(2 * (x * z + w * y));
    m.At(1, 0) = float(2 * (x * y + w * z));
    m.At(1, 1) = float(1 - 2 * (x * x + z * z));
    m.At(1, 2) = float(2 * (y * z - w * x));
    m.At(2, 0) = float(2 * (x * z - w * y));
    m.At(2, 1) = float(2 * (y * z + w * x));
    m.At(2, 2) = float(1 - 2 * (x * x + y * y));
    return m;
}

} // namespace

TTolmoMatrix4 TTolmoMatrix4::Identity()
{
    TTolmoMatrix4 m;
    // Entries 0, 5, 10 and 15 form the diagonal of the sixteen.
    m.M[0] = m.M[5] = m.M[10] = m.M[15] = 1.0f;
    return m;
}

TTolmoPathCache::TTolmoPathCache()
{
    // The constructor calls Reset, so a new cache starts in the reset state.
    Reset();
}

void TTolmoPathCache::Reset()
{
    Position = {0.0f, 0.0f, 0.0f};
    PitchAxis = {1.0f, 0.0f, 0.0f, 0.0f};
    // The initial heading is +Y, the pitch axis +X and the turn axis -Z.
    TurnAxis = {0.0f, 0.0f, -1.0f, 0.0f};
    Heading = {0.0f, 1.0f, 0.0f, 0.0f};
    Alfa = 0.0f;
    Beta = 0.0f;
    Orientation = TTolmoMatrix4::Identity();
    PenKind = pkPenDown;
    StartColour = {0.0f, 0.0f, 0.0f};
    EndColour = {0.0f, 0.0f, 0.0f};
    TextureId = 0;
    // The scene is emptied together with the path it refers to.
    DrawItems.Clear();
    PathItems.clear();
    // Emptying Turns lets a new path record turns from its first point again.
    Turns.clear();
    BackgroundColour = {1.0f, 1.0f, 1.0f};
    TurtleVisible = true;
    SourceLine = 0;
}

void TTolmoPathCache::AddItem(const TTolmoPathCacheItem& item)
{
    PathItems.Add(item, SourceLine);
    // Turns are kept only when kept from the first point, so that they stay beside their points.
    if (RecordTurns && Turns.size() + 1 == PathItems.size())
    {
        const std::array<int16_t, 4> packed = PackTurn(Orientation);
        Turns.push_back({{packed[0], packed[1], packed[2], packed[3]}});
    }
    // The scene reads the newest point from the path, so the point must be added first.
    DrawItems.AddPathItem();
}

std::optional<TTurtlePose> TTolmoPathCache::PoseAfterItems(uint32_t items) const
{
    // A count at or past the scene's size gives the current pose.
    const auto count = static_cast<uint32_t>(DrawItems.Count());
    if (items >= count)
        return TTurtlePose{Position, Orientation};
    // Zero items gives the reset pose: the origin and no rotation.
    if (items == 0)
        return TTurtlePose{{}, TTolmoMatrix4::Identity()};
    const auto& runs = DrawItems.Runs();
    const size_t r = DrawItems.RunIndexOf(static_cast<int>(items - 1));
    const TTolmoDrawItems::TRun& run = runs[r];
    // For a line run, point is the end point of item items - 1.
    uint32_t point = run.FirstPoint + (items - 1 - run.FirstItem);
    if (run.Polygon != TTolmoDrawItems::kLines)
    {
        // A polygon ends at its last point in polygon mode before the next item's first point;
        // pen-up moves may lie between its vertices and after them.
        const size_t end = r + 1 < runs.size() ? runs[r + 1].FirstPoint : PathItems.size();
        const auto& pens = PathItems.PenRunList();
        point = static_cast<uint32_t>(end - 1);
        // Steps back over pen runs that are not in polygon mode, each step moving point to the
        // last point before that run. With polygon points 20–24, pen-up points 25–26 and the next
        // item at point 27, end is 27, point starts at 26, the pen-up run moves it to 24, and the
        // polygon run stops the walk.
        for (size_t pen = PathItems.PenRunIndex(point); pens[pen].Pen.PenKind != pkPolygon && pen > 0; --pen)
            point = pens[pen].FirstPoint - 1;
    }
    // Without a turn stored for that point (turns not recorded, or not from the first point) there
    // is no pose.
    if (point >= Turns.size())
        return std::nullopt;
    return TTurtlePose{PathItems.Position(point), UnpackTurn(Turns[point].Q)};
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

    // Every finite move is recorded, including pen-up moves, which add no scene item.
    Position = next;
    item.Position = Position;
    AddItem(item);
}

void TTolmoPathCache::Turn(float angle)
{
    // Turning about TurnAxis also rotates PitchAxis and Heading, through Rotate.
    Rotate(TurnAxis, angle);
}

void TTolmoPathCache::Pitch(float angle)
{
    // Pitching about PitchAxis also rotates TurnAxis and Heading, through Rotate.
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
    // The rotation is multiplied in on the right, so Orientation accumulates every turn and pitch
    // since the last reset.
    Orientation = Multiply(Orientation, r);
}
