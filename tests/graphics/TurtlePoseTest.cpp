// The turtle as it was after the first items of its drawing, for the timeline and animations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "graphics/TolmoPathCache.h"

namespace {

void ExpectPose(const std::optional<TTurtlePose>& actual, const TTurtlePose& expected)
{
    ASSERT_TRUE(actual.has_value());
    EXPECT_EQ(actual->Position, expected.Position);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual->Orientation.M[i], expected.Orientation.M[i], 2e-4) << "entry " << i;
}

} // namespace

// Lines, turns without a move, pen-up moves, a pitch and a polygon with pen-up moves between and
// after its vertices: after each item the pose is the one the turtle had right after making it.
TEST(TurtlePose, AfterEachItemTheTurtleIsWhereAndHowItWasThen)
{
    TTolmoPathCache turtle;
    turtle.RecordTurns = true;
    std::vector<TTurtlePose> after{{{}, TTolmoMatrix4::Identity()}};
    const auto made = [&] {
        if (static_cast<size_t>(turtle.DrawItems.Count()) == after.size())
            after.push_back({turtle.Position, turtle.Orientation});
        else
            after.back() = {turtle.Position, turtle.Orientation}; // the polygon grew
    };
    const std::vector<std::function<void()>> program = {
        [&] { turtle.Forward(10); made(); },
        [&] { turtle.Turn(90); turtle.Forward(5); made(); },
        [&] { turtle.Turn(-30); },
        [&] { turtle.PenKind = pkPenUp; turtle.Forward(3); turtle.Pitch(30); turtle.Turn(10); },
        [&] { turtle.PenKind = pkPenDown; turtle.Forward(4); made(); },
        [&] { turtle.Pitch(-75); turtle.Forward(-2); made(); },
        [&] { turtle.PenKind = pkPolygon; turtle.Forward(0); made(); turtle.Forward(6); made(); turtle.Turn(120); },
        [&] { turtle.PenKind = pkPenUp; turtle.Forward(1); turtle.PenKind = pkPolygon; turtle.Forward(6); made(); },
        [&] { turtle.Turn(33); turtle.PenKind = pkPenUp; turtle.Forward(7); turtle.Turn(5); },
        [&] { turtle.PenKind = pkPenDown; turtle.Forward(2); made(); turtle.Turn(45); },
    };
    for (const auto& step : program)
        step();
    ASSERT_EQ(static_cast<size_t>(turtle.DrawItems.Count()) + 1, after.size());
    for (uint32_t items = 0; items < after.size(); ++items)
    {
        SCOPED_TRACE("items " + std::to_string(items));
        const TTurtlePose expected = items + 1 == after.size() ? TTurtlePose{turtle.Position, turtle.Orientation}
                                                               : after[items];
        ExpectPose(turtle.PoseAfterItems(items), expected);
    }
    // Beyond the end: the turtle as it is now.
    ExpectPose(turtle.PoseAfterItems(UINT32_MAX), {turtle.Position, turtle.Orientation});

    // Emptying the scene starts the record afresh.
    turtle.Reset();
    turtle.Turn(60);
    turtle.Forward(3);
    const TTurtlePose first{turtle.Position, turtle.Orientation};
    turtle.Forward(3);
    ExpectPose(turtle.PoseAfterItems(1), first);
}

// Without the record (or with one started in the middle of a drawing) a part of the drawing has
// no pose to show; the whole drawing and its start still have one.
TEST(TurtlePose, WithoutRecordedTurnsOnlyTheStartAndTheEndAreKnown)
{
    for (const bool lateRecord : {false, true})
    {
        SCOPED_TRACE(lateRecord ? "recorded from the second item" : "not recorded");
        TTolmoPathCache turtle;
        turtle.Forward(5);
        turtle.RecordTurns = lateRecord;
        turtle.Turn(90);
        turtle.Forward(5);
        turtle.Forward(5);
        EXPECT_FALSE(turtle.PoseAfterItems(1).has_value());
        EXPECT_FALSE(turtle.PoseAfterItems(2).has_value());
        ExpectPose(turtle.PoseAfterItems(0), {{}, TTolmoMatrix4::Identity()});
        ExpectPose(turtle.PoseAfterItems(3), {turtle.Position, turtle.Orientation});
    }
}
