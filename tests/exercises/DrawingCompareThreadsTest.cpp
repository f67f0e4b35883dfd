#include <gtest/gtest.h>

#include "exercises/DrawingCompare.h"
#include "exercises/ExerciseTestSupport.h"

#include <cmath>
#include <tuple>

namespace {

constexpr int kRows = 60;
constexpr int kPerRow = 450;
const TTolmoColour kBlack{0, 0, 0};
const TTolmoColour kRed{1, 0, 0};
const TTolmoColour kBlue{0, 0.5f, 1};
const TTolmoColour kGreen{0, 0.8f, 0};
const TTolmoColour kPurple{0.6f, 0.2f, 0.8f};

// Wavy rows of short strokes in three colours, every tenth row drawn in two colours along it and
// the last row in a colour met nowhere else: big enough together with the pupil's drawing for a
// comparison to take a second thread.
TDrawing BigExpected()
{
    TDrawing drawing;
    const TTolmoColour colours[] = {kBlack, kRed, kBlue};
    for (int row = 0; row < kRows; ++row)
        for (int c = 0; c < kPerRow; ++c)
        {
            auto at = [row](int k) {
                return TTolmoVector3{0.8f * k, static_cast<float>(row + 0.3 * std::sin(k * 0.37 + row)), 0.0f};
            };
            const TTolmoColour& colour = row == kRows - 1 ? kPurple : colours[row % 3];
            const TTolmoColour& end = row % 10 == 0 ? kGreen : colour;
            drawing.Strokes.push_back({at(c), at(c + 1), colour, end, row * kPerRow + c});
        }
    return drawing;
}

constexpr size_t kLeftOut = 5 * kPerRow + 17;
constexpr size_t kRecoloured = 7 * kPerRow + 200;
constexpr size_t kNearlySameColour = 8 * kPerRow + 3;

// The expected strokes backwards, each drawn the other way and shaken within the tolerance; one
// left out, one in a colour of the pupil's own, one and the whole last row (met first) in colours
// close enough to the expected ones to count as them, and a stroke added between two rows.
TDrawing BigPupil(const TDrawing& expected)
{
    TDrawing pupil = ShakenBackwards(expected, 5, kLeftOut, [](size_t i, TDrawnStroke& s) {
        if (i == kRecoloured)
            s.StartColour = s.EndColour = {0.5f, 0.5f, 0.5f};
        if (i == kNearlySameColour || i >= (kRows - 1) * kPerRow)
            for (TTolmoColour* colour : {&s.StartColour, &s.EndColour})
                colour->G += 0.01f;
    });
    pupil.Strokes.push_back({{1, 20.5f, 0}, {4, 20.5f, 0}, kRed, kRed, 99999});
    return pupil;
}

auto Fields(const TDrawingDifference& d)
{
    return std::tuple(d.Kind, d.From, d.To, d.Size, d.Colour, d.OtherColour, d.PupilColour, d.PupilOtherColour,
                      d.Material, d.SourceLine, d.Place);
}

void ExpectSameDifferences(const TDrawingComparison& two, const TDrawingComparison& one)
{
    ASSERT_EQ(two.Differences.size(), one.Differences.size());
    EXPECT_EQ(two.Shift, one.Shift);
    for (size_t i = 0; i < one.Differences.size(); ++i)
        EXPECT_TRUE(Fields(two.Differences[i]) == Fields(one.Differences[i])) << "difference " << i;
}

// A comparison big enough for a second thread tells exactly what, and in the order that, the
// same comparison on one thread tells, whichever drawing is the expected one and whatever the
// options.
TEST(DrawingCompareThreads, BigDrawingsAreToldAsOnOneThread)
{
    const TDrawing expected = BigExpected();
    const TDrawing pupil = BigPupil(expected);
    const TCompareOptions optionSets[] = {{}, {.ColoursMatter = false}, {.PositionMatters = false}};
    for (const TCompareOptions& options : optionSets)
        for (const bool pupilFirst : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << "colours " << options.ColoursMatter << ", position "
                                              << options.PositionMatters << ", pupil first " << pupilFirst);
            const TDrawing& first = pupilFirst ? pupil : expected;
            const TDrawing& second = pupilFirst ? expected : pupil;
            const TDrawingComparison two = CompareDrawings(first, second, options, TCompareThreads::Two);
            const TDrawingComparison one = CompareDrawings(first, second, options, TCompareThreads::One);
            ExpectSameDifferences(two, one);

            // The stroke left out and the stroke added; in a colour of its own, the recoloured one
            // is one difference of colour.
            EXPECT_EQ(two.MissingStrokes(), 1);
            EXPECT_EQ(two.ExtraStrokes(), 1);
            EXPECT_EQ(two.WrongColourStrokes(), options.ColoursMatter ? 1 : 0);
        }
}

} // namespace
