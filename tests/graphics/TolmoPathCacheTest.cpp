/*
 * Drives TTolmoPathCache through turtle commands and checks its position, its three axes and its
 * orientation matrix, what it records per move, and how it treats undefined input. Drive maps a
 * compact step list onto Forward, Turn and Pitch, with distances given in tenths as the commands
 * give them. ExpectResetState pins the state that a new or reset cache must have. Each move
 * appends a path item carrying the pen of the moment and extends DrawItems, so the tests read
 * both.
 */
#include "graphics/TolmoPathCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/TolmoObjectDraw.h"

namespace {

// Absolute tolerance for positions and axes that pass through trigonometry; cases with no
// rounding, such as the first move, are checked exactly instead.
constexpr float kTolerance = 1e-5f;

void ExpectNear(const TTolmoVector3& actual, float x, float y, float z, const std::string& what)
{
    EXPECT_NEAR(actual.X, x, kTolerance) << what;
    EXPECT_NEAR(actual.Y, y, kTolerance) << what;
    EXPECT_NEAR(actual.Z, z, kTolerance) << what;
}

void ExpectNear(const TTolmoVector4& actual, const TTolmoVector4& expected, const std::string& what)
{
    EXPECT_NEAR(actual.X, expected.X, kTolerance) << what;
    EXPECT_NEAR(actual.Y, expected.Y, kTolerance) << what;
    EXPECT_NEAR(actual.Z, expected.Z, kTolerance) << what;
    // The axes are directions, so their fourth component must stay exactly zero, not merely near
    // it.
    EXPECT_EQ(actual.W, 0.0f) << what;
}

// A turtle program in the commands' terms: 'F' forward (tenths), 'R' right, 'L' left,
// 'U' up, 'D' down (degrees).
struct TStep
{
    char command;
    float value;
};

void Drive(TTolmoPathCache& cache, const std::vector<TStep>& steps)
{
    for (const TStep& step : steps)
    {
        switch (step.command)
        {
        // Dividing by 10 turns the commands' tenths into scene units, so NP 100 moves 10.
        case 'F': cache.Forward(step.value / 10.0f); break;
        case 'R': cache.Turn(step.value); break;
        case 'L': cache.Turn(-step.value); break;
        case 'U': cache.Pitch(step.value); break;
        case 'D': cache.Pitch(-step.value); break;
        // FAIL only returns from Drive; the calling test goes on, already marked as failed.
        default: FAIL() << "unknown step " << step.command;
        }
    }
}

void ExpectResetState(const TTolmoPathCache& cache)
{
    // The heading is +Y, the turn axis -Z and the pitch axis +X, with an identity orientation. A
    // right turn then heads to +X and pitching up heads to +Z, as the move cases show.
    EXPECT_EQ(cache.Position, (TTolmoVector3{0, 0, 0}));
    EXPECT_EQ(cache.PitchAxis, (TTolmoVector4{1, 0, 0, 0}));
    EXPECT_EQ(cache.TurnAxis, (TTolmoVector4{0, 0, -1, 0}));
    EXPECT_EQ(cache.Heading, (TTolmoVector4{0, 1, 0, 0}));
    EXPECT_EQ(cache.Alfa, 0.0f);
    EXPECT_EQ(cache.Beta, 0.0f);
    EXPECT_EQ(cache.Orientation, TTolmoMatrix4::Identity());
    EXPECT_EQ(cache.PenKind, pkPenDown);
    EXPECT_EQ(cache.StartColour, (TTolmoColour{0, 0, 0}));
    EXPECT_EQ(cache.EndColour, (TTolmoColour{0, 0, 0}));
    EXPECT_EQ(cache.TextureId, 0);
    EXPECT_TRUE(cache.PathItems.empty());
    EXPECT_EQ(cache.DrawItems.Count(), 0);
    EXPECT_TRUE(cache.DrawItems.Polygons().empty());
    EXPECT_EQ(cache.BackgroundColour, (TTolmoColour{1, 1, 1}));
    EXPECT_TRUE(cache.TurtleVisible);
}

TEST(PathCacheState, StartsAndResetsToTheSameState)
{
    TTolmoPathCache cache;
    ExpectResetState(cache);

    cache.PenKind = pkPolygon;
    cache.StartColour = {1, 0, 0};
    cache.EndColour = {0, 0, 1};
    cache.TextureId = 4;
    cache.BackgroundColour = {0, 0, 0};
    cache.TurtleVisible = false;
    // Fields are moved away from their start values before the reset, so ExpectResetState then
    // checks that the reset restores them.
    cache.Alfa = 90;
    cache.Beta = -30;
    Drive(cache, {{'F', 100}, {'R', 37}, {'U', 12}, {'F', 50}});
    cache.PenKind = pkPenDown;
    Drive(cache, {{'F', 10}, {'F', 10}});
    // The polygon points of F100 and F50 form one polygon, since turns add no point, and the two
    // pen-down moves add two lines: 4 points and 3 items.
    ASSERT_EQ(cache.PathItems.size(), 4u);
    ASSERT_EQ(cache.DrawItems.Count(), 3); // a polygon and two lines

    cache.Reset();
    ExpectResetState(cache);

    // After the reset the first stroke starts at the origin again.
    Drive(cache, {{'F', 100}});
    ASSERT_EQ(cache.DrawItems.Count(), 1);
    // 100 tenths are 10 units, which print multiplied by ten as 100.
    EXPECT_EQ(cache.DrawItems.Items(0)->AsText(), "Line [0, 0, 0][0, 0, 0] [0, 100, 0][0, 0, 0]");
}

struct TMoveCase
{
    const char* name;
    std::vector<TStep> steps;
    float x, y, z;
};

TEST(PathCacheMoves, EndPositions)
{
    // Right turns swing the +Y heading toward +X and climbing lifts it toward +Z. PW 45 lands at
    // 10 × cos 45°, about 7.0710678, on both axes, and negative distances move backwards along the
    // heading.
    const std::vector<TMoveCase> cases = {
        {"NP 100", {{'F', 100}}, 0, 10, 0},
        {"NP -50", {{'F', -50}}, 0, -5, 0},
        {"PW 90 NP 100", {{'R', 90}, {'F', 100}}, 10, 0, 0},
        {"LW 90 NP 100", {{'L', 90}, {'F', 100}}, -10, 0, 0},
        {"GR 90 NP 100", {{'U', 90}, {'F', 100}}, 0, 0, 10},
        {"DL 90 NP 100", {{'D', 90}, {'F', 100}}, 0, 0, -10},
        {"PW 180 NP 100", {{'R', 180}, {'F', 100}}, 0, -10, 0},
        {"PW 45 NP 100", {{'R', 45}, {'F', 100}}, 7.0710678f, 7.0710678f, 0},
        // Turns follow the turtle: after climbing, a right turn is about the turtle's own axis.
        {"GR 90 PW 90 NP 100", {{'U', 90}, {'R', 90}, {'F', 100}}, 10, 0, 0},
        {"PW 90 GR 90 NP 100", {{'R', 90}, {'U', 90}, {'F', 100}}, 0, 0, 10},
        {"PW 90 GR 45 NP 100", {{'R', 90}, {'U', 45}, {'F', 100}}, 7.0710678f, 0, 7.0710678f},
        {"PW 360 NP 100", {{'R', 360}, {'F', 100}}, 0, 10, 0},
        {"PW -90 NP 100", {{'R', -90}, {'F', 100}}, -10, 0, 0},
        {"NP 0", {{'F', 0}}, 0, 0, 0},
    };
    for (const TMoveCase& c : cases)
    {
        TTolmoPathCache cache;
        Drive(cache, c.steps);
        ExpectNear(cache.Position, c.x, c.y, c.z, c.name);
    }
}

TEST(PathCacheMoves, FirstMoveIsExact)
{
    TTolmoPathCache cache;
    // With the identity orientation the heading is exactly (0,1,0), so no rounding enters and
    // EXPECT_EQ can hold.
    cache.Forward(100.0f / 10.0f);
    EXPECT_EQ(cache.Position, (TTolmoVector3{0, 10, 0}));
    ASSERT_EQ(cache.PathItems.size(), 1u);
    EXPECT_EQ(cache.PathItems[0].Position, (TTolmoVector3{0, 10, 0}));
    EXPECT_EQ(cache.PathItems[0].PenKind, pkPenDown);
    EXPECT_EQ(cache.PathItems[0].StartColour, (TTolmoColour{0, 0, 0}));
    EXPECT_EQ(cache.PathItems[0].EndColour, (TTolmoColour{0, 0, 0}));
}

TEST(PathCacheMoves, ClosedFiguresReturnToTheStart)
{
    // The star turns 5 × 144 = 720 degrees. The tilted square first turns and climbs, then draws
    // its four sides in that tilted plane.
    const std::vector<std::pair<const char*, std::vector<TStep>>> figures = {
        {"square", {{'F', 100}, {'R', 90}, {'F', 100}, {'R', 90}, {'F', 100}, {'R', 90}, {'F', 100}, {'R', 90}}},
        {"star", {{'F', 100}, {'R', 144}, {'F', 100}, {'R', 144}, {'F', 100}, {'R', 144},
                  {'F', 100}, {'R', 144}, {'F', 100}, {'R', 144}}},
        {"upright square", {{'U', 90}, {'F', 70}, {'U', 90}, {'F', 70}, {'U', 90}, {'F', 70}, {'U', 90}, {'F', 70}}},
        {"tilted square", {{'R', 30}, {'U', 60}, {'F', 70}, {'L', 90}, {'F', 70}, {'L', 90}, {'F', 70}, {'L', 90}, {'F', 70}}},
    };
    for (const auto& [name, steps] : figures)
    {
        TTolmoPathCache cache;
        Drive(cache, steps);
        ExpectNear(cache.Position, 0, 0, 0, name);
    }

    // Four right angles bring the axes and the orientation back.
    TTolmoPathCache cache;
    // Four right angles about each axis return the frame only within tolerance, because the sine
    // and cosine of 90 degrees are not exact in floating point.
    Drive(cache, {{'R', 90}, {'R', 90}, {'R', 90}, {'R', 90}, {'U', 90}, {'U', 90}, {'U', 90}, {'U', 90}});
    ExpectNear(cache.Heading, {0, 1, 0, 0}, "heading");
    ExpectNear(cache.TurnAxis, {0, 0, -1, 0}, "turn axis");
    ExpectNear(cache.PitchAxis, {1, 0, 0, 0}, "pitch axis");
    const TTolmoMatrix4 identity = TTolmoMatrix4::Identity();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(cache.Orientation.M[i], identity.M[i], kTolerance) << i;
}

TEST(PathCacheMoves, OrientationRowsAreTheTurtleAxes)
{
    // The turtle model is drawn with Orientation: its rows must carry the pitch axis, the
    // heading and the reversed turn axis, and stay orthonormal through many turns.
    TTolmoPathCache cache;
    float angle = 7.5f;
    for (int i = 0; i < 500; ++i)
    {
        cache.Turn(angle);
        cache.Pitch(angle * 0.37f - 20.0f);
        // fmod keeps the angle wandering over positive and negative values, so rounding from many
        // unrelated rotations builds up.
        angle = std::fmod(angle * 1.7f + 13.0f, 360.0f) - 180.0f;
    }
    const TTolmoMatrix4& m = cache.Orientation;
    const TTolmoVector4 rows[3] = {
        {m.At(0, 0), m.At(0, 1), m.At(0, 2), 0},
        {m.At(1, 0), m.At(1, 1), m.At(1, 2), 0},
        {-m.At(2, 0), -m.At(2, 1), -m.At(2, 2), 0},
    };
    constexpr float loose = 1e-3f; // 1000 turns of rounding
    const TTolmoVector4 axes[3] = {cache.PitchAxis, cache.Heading, cache.TurnAxis};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(axes[i].X, rows[i].X, loose) << i;
        EXPECT_NEAR(axes[i].Y, rows[i].Y, loose) << i;
        EXPECT_NEAR(axes[i].Z, rows[i].Z, loose) << i;
        EXPECT_EQ(axes[i].W, 0.0f) << i;
        const float length = std::sqrt(axes[i].X * axes[i].X + axes[i].Y * axes[i].Y + axes[i].Z * axes[i].Z);
        EXPECT_NEAR(length, 1.0f, loose) << i;
        const TTolmoVector4& other = axes[(i + 1) % 3];
        EXPECT_NEAR(axes[i].X * other.X + axes[i].Y * other.Y + axes[i].Z * other.Z, 0.0f, loose) << i;
    }
    // The checked entries outside the 3×3 block stay 0 and the corner stays 1, so the matrix holds
    // a rotation only.
    EXPECT_EQ(m.At(0, 3), 0.0f);
    EXPECT_EQ(m.At(3, 0), 0.0f);
    EXPECT_EQ(m.At(3, 3), 1.0f);
}

TEST(PathCacheMoves, RightTurnOrientationMatrix)
{
    TTolmoPathCache cache;
    cache.Turn(90);
    // After a right turn the pitch axis is (0,-1,0) and the heading (1,0,0), which fill the first
    // two groups of four entries. The reversed turn axis (0,0,1) and the last row are unchanged.
    const float expected[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(cache.Orientation.M[i], expected[i], kTolerance) << i;
}

TEST(PathCacheRecording, EveryMoveRecordsThePenOfItsTime)
{
    TTolmoPathCache cache;
    cache.StartColour = {1, 0, 0};
    cache.EndColour = {0, 0, 1};
    cache.TextureId = 9;
    // Colours and texture are set before the first move, so the first path item must carry them.
    cache.Forward(1);
    cache.PenKind = pkPenUp;
    cache.TextureId = 0;
    cache.Forward(2);
    cache.PenKind = pkPolygon;
    cache.StartColour = {0, 1, 0};
    cache.Forward(0); // a move of 0 still records a point, where the turtle stands

    ASSERT_EQ(cache.PathItems.size(), 3u);
    const TTolmoPathCacheItem& a = cache.PathItems[0];
    const TTolmoPathCacheItem& b = cache.PathItems[1];
    const TTolmoPathCacheItem& c = cache.PathItems[2];
    EXPECT_EQ(a.Position, (TTolmoVector3{0, 1, 0}));
    EXPECT_EQ(a.PenKind, pkPenDown);
    EXPECT_EQ(a.StartColour, (TTolmoColour{1, 0, 0}));
    EXPECT_EQ(a.EndColour, (TTolmoColour{0, 0, 1}));
    EXPECT_EQ(a.TextureId, 9);
    // The pen-up move of 2 goes on from y = 1 to y = 3, and the zero move records y = 3 again.
    EXPECT_EQ(b.Position, (TTolmoVector3{0, 3, 0}));
    EXPECT_EQ(b.PenKind, pkPenUp);
    EXPECT_EQ(b.TextureId, 0);
    EXPECT_EQ(c.Position, (TTolmoVector3{0, 3, 0}));
    EXPECT_EQ(c.PenKind, pkPolygon);
    EXPECT_EQ(c.StartColour, (TTolmoColour{0, 1, 0}));

    // The pen-up move draws nothing; the polygon point starts a polygon.
    ASSERT_EQ(cache.DrawItems.Count(), 2);
    EXPECT_NE(dynamic_cast<TTODrawLine*>(cache.DrawItems.Items(0)), nullptr);
    EXPECT_NE(dynamic_cast<TTODrawPolygon*>(cache.DrawItems.Items(1)), nullptr);
}

TEST(PathCacheRecording, UndefinedMovesAndTurnsLeaveTheTurtleWhereItIs)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TTolmoPathCache cache;
    cache.Turn(30);
    cache.Forward(5);
    const TTolmoVector3 position = cache.Position;
    const TTolmoVector4 heading = cache.Heading;
    const TTolmoMatrix4 orientation = cache.Orientation;

    // Infinite and NaN distances or angles are rejected whole: there is no move, no turn, no path
    // item and no scene item.
    cache.Forward(inf);
    cache.Forward(-inf);
    cache.Forward(nan);
    cache.Turn(inf);
    cache.Turn(nan);
    cache.Pitch(nan);
    cache.Pitch(-inf);

    EXPECT_EQ(cache.Position, position);
    EXPECT_EQ(cache.Heading, heading);
    EXPECT_EQ(cache.Orientation, orientation);
    // Only Forward(5) recorded a point; the rejected calls added none.
    EXPECT_EQ(cache.PathItems.size(), 1u);
    EXPECT_EQ(cache.DrawItems.Count(), 1);

    // The turtle still works afterwards.
    cache.Turn(-30);
    cache.Forward(1);
    // Turning back by -30 restores the +Y heading, so one more unit lands one above the saved
    // position, with z at 0.
    ExpectNear(cache.Position, position.X, position.Y + 1, 0, "after undefined steps");

    // A finite distance that would carry the turtle beyond the range of a single.
    TTolmoPathCache far;
    // The first 3e38 is within float range and is recorded. The second would overflow to infinity,
    // so it is dropped, and the position and the single path item stay as they were.
    far.Forward(3e38f);
    far.Forward(3e38f);
    EXPECT_EQ(far.Position, (TTolmoVector3{0, 3e38f, 0}));
    EXPECT_EQ(far.PathItems.size(), 1u);
}

} // namespace

namespace {

// Repeated turns reuse their rotation; a turn by the same angle about another axis, or by
// another angle, must not. A turn by 0 in between forces every rotation to be made anew.
TEST(PathCacheTurns, ReusedRotationsGiveWhatFreshOnesGive)
{
    TTolmoPathCache reused;
    TTolmoPathCache fresh;
    const float angles[] = {30, 30, 30, 45, 45, 30};
    for (int round = 0; round < 3; ++round)
        for (const float angle : angles)
        {
            reused.Turn(angle);
            reused.Pitch(angle);
            reused.Forward(1);
            fresh.Turn(angle);
            fresh.Turn(0);
            fresh.Pitch(angle);
            fresh.Turn(0);
            fresh.Forward(1);
        }
    // These checks use EXPECT_EQ rather than a tolerance, so a reused rotation must give the very
    // same bits, and a turn by 0 must leave the frame exactly as it was.
    EXPECT_EQ(reused.Heading, fresh.Heading);
    EXPECT_EQ(reused.TurnAxis, fresh.TurnAxis);
    EXPECT_EQ(reused.PitchAxis, fresh.PitchAxis);
    EXPECT_EQ(reused.Position, fresh.Position);
    EXPECT_EQ(reused.Orientation, fresh.Orientation);
}

} // namespace
