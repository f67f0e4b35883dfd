#include <gtest/gtest.h>

#include "exercises/CompareTexts.h"
#include "exercises/DrawingCompare.h"
#include "exercises/ExerciseTestSupport.h"

#include <cmath>

namespace {

using K = TDrawingDifference::TKind;

const std::vector<std::string> kSquare = {"POWTÓRZ 4 [NP 100 PRAWO 90]"};
const std::vector<std::string> kFilledSquare = {"WIELOKĄT", "POWTÓRZ 4 [NP 100 PRAWO 90]", "GOTOWY"};
// Ten steps of a side, each a little zigzag off the side's line (well within the tolerance), so
// that no stroke lies on the line of another.
const std::string kZigzagTenSteps = "POWTÓRZ 10 [PRAWO 0.2 NP 5 LEWO 0.4 NP 5 PRAWO 0.2]";
const std::string kZigzagNineSteps = "POWTÓRZ 9 [PRAWO 0.2 NP 5 LEWO 0.4 NP 5 PRAWO 0.2]";

std::vector<std::string> DifferenceLines(const TDrawingComparison& comparison, bool coloursMatter = true)
{
    std::vector<std::string> lines;
    for (const TDrawingDifference& d : comparison.Differences)
        lines.push_back(Utf8(DifferenceText(d, coloursMatter)));
    return lines;
}

struct TPair
{
    const char* Name;
    std::vector<std::string> Expected;
    std::vector<std::string> Pupil;
};

// Drawings that cover the same points, whatever the way they were drawn.
TEST(DrawingCompare, SameDrawingDrawnAnotherWayMatches)
{
    const std::vector<TPair> pairs = {
        {"counter-clockwise", kSquare, {"PRAWO 90", "POWTÓRZ 4 [NP 100 LEWO 90]"}},
        {"from another corner", kSquare, {"POD NP 100 OPU PRAWO 90", "POWTÓRZ 4 [NP 100 PRAWO 90]"}},
        {"in two halves", kSquare, {"POWTÓRZ 4 [NP 50 NP 50 PRAWO 90]"}},
        {"a side drawn twice", kSquare, {"POWTÓRZ 4 [NP 100 PRAWO 90]", "NP 100"}},
        {"sides overlapping", kSquare, {"POWTÓRZ 4 [NP 70 NP -30 NP 60 PRAWO 90]"}},
        {"backwards", kSquare, {"PRAWO 180", "POWTÓRZ 4 [NP -100 PRAWO 90]"}},
        {"within the tolerance", kSquare, {"POWTÓRZ 4 [NP 100.3 PRAWO 90]"}},
        {"in short steps just off the lines", kSquare, {"POWTÓRZ 4 [" + kZigzagTenSteps + " PRAWO 90]"}},
        {"polygon from another vertex", kFilledSquare,
         {"POD NP 100 PRAWO 90 OPU", "WIELOKĄT", "POWTÓRZ 4 [NP 100 PRAWO 90]", "GOTOWY"}},
        {"polygon the other way round", kFilledSquare,
         {"PRAWO 90", "WIELOKĄT", "POWTÓRZ 4 [NP 100 LEWO 90]", "GOTOWY"}},
        {"a star from another point", {"POWTÓRZ 5 [NP 100 PRAWO 144]"},
         {"POD NP 100 PRAWO 144 OPU", "POWTÓRZ 5 [NP 100 PRAWO 144]"}},
    };
    for (const TPair& pair : pairs)
    {
        SCOPED_TRACE(pair.Name);
        const TDrawingComparison comparison = CompareDrawings(DrawingOf(pair.Expected), DrawingOf(pair.Pupil), {});
        EXPECT_TRUE(comparison.Matches()) << ::testing::PrintToString(DifferenceLines(comparison));
    }
}

struct TMismatch
{
    const char* Name;
    std::vector<std::string> Expected;
    std::vector<std::string> Pupil;
    std::vector<std::string> Differences; // empty: only that the drawings differ
    int Missing = -1;
    int Extra = -1;
};

TEST(DrawingCompare, DifferentDrawingsAreToldWithTheirPieces)
{
    const std::vector<TMismatch> cases = {
        {"one side missing", kSquare, {"POWTÓRZ 3 [NP 100 PRAWO 90]"},
         {"brakuje odcinka od [0, 0, 0] do [100, 0, 0], długość 100 w kolorze [0, 0, 0]"}},
        {"a side too short by a step", kSquare, {"POWTÓRZ 3 [NP 100 PRAWO 90]", "NP 99"},
         {"brakuje odcinka od [0, 0, 0] do [1, 0, 0], długość 1 w kolorze [0, 0, 0]"}},
        {"an extra stroke", kSquare, {"POWTÓRZ 4 [NP 100 PRAWO 90]", "PRAWO 45", "NP 50"},
         {"zbędny odcinek od [0, 0, 0] do [35, 35, 0], długość 50 w kolorze [0, 0, 0], linia 3"}},
        {"a wrong colour", kSquare, {"KOLOR czerwony", "POWTÓRZ 4 [NP 100 PRAWO 90]"}, {}, 4, 4},
        {"a wrong angle", kSquare, {"POWTÓRZ 4 [NP 100 PRAWO 91]"}, {}, -1, -1},
        {"in short steps just off the lines, a step short", kSquare,
         {"POWTÓRZ 3 [" + kZigzagTenSteps + " PRAWO 90]", kZigzagNineSteps}, {}, 1, 0},
        // The upright sides overlap but for a step at their ends; the others lie too far apart.
        {"moved by a step", kSquare, {"POD NP 1 OPU", "POWTÓRZ 4 [NP 100 PRAWO 90]"}, {}, 4, 4},
        {"a fill too small", kFilledSquare, {"WIELOKĄT", "POWTÓRZ 4 [NP 98 PRAWO 90]", "GOTOWY"}, {}, 0, 0},
        {"a fill missing", kFilledSquare, kSquare, {}, 0, 4},
        {"another background", kSquare, {"TŁO czarny", "POWTÓRZ 4 [NP 100 PRAWO 90]"},
         {"tło ma kolor [0, 0, 0] zamiast [255, 255, 255]"}},
    };
    for (const TMismatch& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const TDrawingComparison comparison = CompareDrawings(DrawingOf(c.Expected), DrawingOf(c.Pupil), {});
        EXPECT_FALSE(comparison.Matches());
        if (!c.Differences.empty())
            EXPECT_EQ(DifferenceLines(comparison), c.Differences);
        if (c.Missing >= 0)
            EXPECT_EQ(comparison.MissingStrokes(), c.Missing) << ::testing::PrintToString(DifferenceLines(comparison));
        if (c.Extra >= 0)
            EXPECT_EQ(comparison.ExtraStrokes(), c.Extra) << ::testing::PrintToString(DifferenceLines(comparison));
    }
}

TEST(DrawingCompare, FillDifferencesAreMeasuredByArea)
{
    const TDrawing expected = DrawingOf(kFilledSquare);
    // 98 x 98 leaves 4 % of the area empty, 99.8 x 99.8 less than the allowed 1 %.
    const TDrawingComparison small =
        CompareDrawings(expected, DrawingOf({"WIELOKĄT", "POWTÓRZ 4 [NP 98 PRAWO 90]", "GOTOWY"}), {});
    ASSERT_EQ(small.Differences.size(), 1u);
    EXPECT_EQ(small.Differences[0].Kind, K::MissingFill);
    EXPECT_NEAR(small.Differences[0].Size, 100.0 - 9.8 * 9.8, 0.1);
    EXPECT_EQ(DifferenceLines(small), std::vector<std::string>{
                                          "brakuje wypełnienia o polu 396 w kolorze [0, 0, 0] między [0, 0, 0] a [100, 100, 0]"});
    EXPECT_TRUE(CompareDrawings(expected, DrawingOf({"WIELOKĄT", "POWTÓRZ 4 [NP 99.8 PRAWO 90]", "GOTOWY"}), {})
                    .Matches());

    const TDrawingComparison big =
        CompareDrawings(expected, DrawingOf({"WIELOKĄT", "POWTÓRZ 4 [NP 110 PRAWO 90]", "GOTOWY"}), {});
    ASSERT_EQ(big.Differences.size(), 1u);
    EXPECT_EQ(big.Differences[0].Kind, K::ExtraFill);
    EXPECT_EQ(big.Differences[0].SourceLine, 2);
    EXPECT_NEAR(big.Differences[0].Size, 121.0 - 100.0, 0.5);

    // A fill of another colour is another fill when colours matter.
    const TDrawing red = DrawingOf({"KOLOR czerwony", "WIELOKĄT", "POWTÓRZ 4 [NP 100 PRAWO 90]", "GOTOWY"});
    EXPECT_EQ(CompareDrawings(expected, red, {}).Differences.size(), 2u);
    EXPECT_TRUE(CompareDrawings(expected, red, {.ColoursMatter = false}).Matches());
}

TEST(DrawingCompare, OptionsLeaveOutColoursAndPosition)
{
    const TDrawing expected = DrawingOf(kSquare);
    const TDrawing redOnBlack = DrawingOf({"TŁO czarny KOLOR czerwony", "POWTÓRZ 4 [NP 100 PRAWO 90]"});
    EXPECT_FALSE(CompareDrawings(expected, redOnBlack, {}).Matches());
    EXPECT_TRUE(CompareDrawings(expected, redOnBlack, {.ColoursMatter = false}).Matches());

    const TDrawingComparison threeSides =
        CompareDrawings(expected, DrawingOf({"KOLOR czerwony", "POWTÓRZ 3 [NP 100 PRAWO 90]"}), {.ColoursMatter = false});
    EXPECT_EQ(DifferenceLines(threeSides, false),
              std::vector<std::string>{"brakuje odcinka od [0, 0, 0] do [100, 0, 0], długość 100"});

    const TDrawing moved = DrawingOf({"POD NP 250 PRAWO 90 NP -70 LEWO 90 GÓRA 90 NP 30 DÓŁ 90 OPU",
                                      "POWTÓRZ 4 [NP 100 PRAWO 90]"});
    EXPECT_FALSE(CompareDrawings(expected, moved, {}).Matches());
    const TDrawingComparison anywhere = CompareDrawings(expected, moved, {.PositionMatters = false});
    EXPECT_TRUE(anywhere.Matches()) << ::testing::PrintToString(DifferenceLines(anywhere));
    EXPECT_NEAR(anywhere.Shift.X, -7.0f, 1e-4);
    EXPECT_NEAR(anywhere.Shift.Y, 25.0f, 1e-4);
    EXPECT_NEAR(anywhere.Shift.Z, 3.0f, 1e-4);

    // A looser tolerance accepts a side a step short.
    const TDrawing shortSide = DrawingOf({"POWTÓRZ 3 [NP 100 PRAWO 90]", "NP 99"});
    EXPECT_FALSE(CompareDrawings(expected, shortSide, {}).Matches());
    EXPECT_TRUE(CompareDrawings(expected, shortSide, {.Tolerance = 0.15f}).Matches());
}

// Thousands of short strokes in wavy rows, drawn backwards and each shaken by less than a tenth
// of the tolerance: every stroke is found through the tolerance, also those whose middles moved
// across the edge of a cube of the search, and only the stroke left out and the one added are told.
TEST(DrawingCompare, ManyShakenStrokesMatchButForTheOneLeftOutAndTheOneAdded)
{
    constexpr int kRows = 20;
    constexpr int kPerRow = 150;
    TDrawing expected;
    for (int row = 0; row < kRows; ++row)
        for (int c = 0; c < kPerRow; ++c)
        {
            auto at = [row](int k) {
                return TTolmoVector3{0.8f * k, static_cast<float>(row + 0.3 * std::sin(k * 0.37 + row)), 0.0f};
            };
            expected.Strokes.push_back({at(c), at(c + 1), {}, {}, 0});
        }
    constexpr size_t kLeftOut = 1777;
    TDrawing pupil = ShakenBackwards(expected, 11, kLeftOut, [](size_t, TDrawnStroke& s) { s.SourceLine = 1; });
    pupil.Strokes.push_back({{0, -5, 0}, {3, -5, 0}, {}, {}, 2});

    const TDrawingComparison comparison = CompareDrawings(expected, pupil, {});
    ASSERT_EQ(comparison.MissingStrokes(), 1) << ::testing::PrintToString(DifferenceLines(comparison));
    ASSERT_EQ(comparison.ExtraStrokes(), 1) << ::testing::PrintToString(DifferenceLines(comparison));
    for (const TDrawingDifference& d : comparison.Differences)
        if (d.Kind == K::MissingStroke)
        {
            const TDrawnStroke& out = expected.Strokes[kLeftOut];
            // Its ends are covered by the neighbours' tolerance.
            EXPECT_NEAR(std::min(d.From.X, d.To.X), std::min(out.Start.X, out.End.X), 0.06);
            EXPECT_NEAR(std::max(d.From.X, d.To.X), std::max(out.Start.X, out.End.X), 0.06);
        }
        else
            EXPECT_EQ(d.SourceLine, 2);
}

TEST(DrawingCompare, StrokesCrossingDoNotCoverEachOther)
{
    // A short stroke across the middle of a long one does not hide that the long one is missing.
    const TDrawing expected = DrawingOf({"PRAWO 90", "NP 100"});
    const TDrawingComparison comparison = CompareDrawings(expected, DrawingOf({"POD PRAWO 90 NP 50 LEWO 90 NP -1 OPU", "NP 2"}), {});
    EXPECT_EQ(comparison.MissingStrokes(), 1);
    EXPECT_EQ(comparison.ExtraStrokes(), 1);
}

TEST(DrawingCompare, EmptyAndDegenerateDrawings)
{
    EXPECT_TRUE(CompareDrawings(TDrawing{}, TDrawing{}, {.PositionMatters = false}).Matches());
    // A move of no length draws nothing to compare.
    EXPECT_TRUE(CompareDrawings(TDrawing{}, DrawingOf({"NP 0"}), {}).Matches());
    const TDrawingComparison nothingDrawn = CompareDrawings(DrawingOf(kSquare), TDrawing{}, {.PositionMatters = false});
    EXPECT_EQ(nothingDrawn.MissingStrokes(), 4);
    EXPECT_EQ(Utf8(ComparisonSummary(nothingDrawn)), "Rysunek różni się od wzoru: brakuje 4 odcinków, 0 jest zbędnych.");
}

TEST(DrawingCompare, SummaryUsesTheNumbersProperForms)
{
    TDrawingComparison same;
    EXPECT_EQ(Utf8(ComparisonSummary(same)), "Rysunek zgadza się z wzorem.");
    EXPECT_EQ(Utf8(StrokeCountsText(2, 1)), "brakuje 2 odcinków, 1 jest zbędny");
    EXPECT_EQ(Utf8(StrokeCountsText(1, 3)), "brakuje 1 odcinka, 3 są zbędne");
    EXPECT_EQ(Utf8(StrokeCountsText(5, 12)), "brakuje 5 odcinków, 12 jest zbędnych");
    EXPECT_EQ(Utf8(StrokeCountsText(0, 22)), "brakuje 0 odcinków, 22 są zbędne");
}

TEST(DrawingCompare, ThePupilIsNotToldAboutNoneMissingOrNoneExtra)
{
    const std::pair<std::pair<int, int>, const char*> cases[] = {
        {{2, 0}, "brakuje 2 odcinków"},      {{1, 0}, "brakuje 1 odcinka"},
        {{0, 1}, "1 odcinek jest zbędny"},   {{0, 3}, "3 odcinki są zbędne"},
        {{0, 12}, "12 odcinków jest zbędnych"}, {{0, 22}, "22 odcinki są zbędne"},
        {{2, 1}, "brakuje 2 odcinków, 1 jest zbędny"},
    };
    for (const auto& [counts, expected] : cases)
        EXPECT_EQ(Utf8(StrokeCountsForPupil(counts.first, counts.second)), expected)
            << counts.first << " " << counts.second;
}

} // namespace
