/*
 * Checks how a pupil's drawing is compared with the pattern. Both drawings are built from short
 * programs by DrawingOf or by hand, and CompareDrawings matches them under options for tolerance,
 * colour and position. The differences it returns are checked by kind, count, size, place and
 * source line. The sentences made by DifferenceText, ComparisonSummary and the stroke-count
 * helpers are checked word for word, Polish number forms included. Cases run from the same square
 * drawn in other ways, through missing, extra and recoloured strokes and fills measured by area or
 * lying off their plane, to three thousand shaken strokes.
 */
#include <gtest/gtest.h>

#include "exercises/CompareTexts.h"
#include "exercises/DrawingCompare.h"
#include "exercises/ExerciseTestSupport.h"

#include <cmath>

namespace {

using K = TDrawingDifference::TKind;

// The pattern of most cases is four 100-step sides with a right turn after each. Leaving out the
// last repeat loses the bottom side, as the first mismatch case expects.
const std::vector<std::string> kSquare = {"POWTÓRZ 4 [NP 100 PRAWO 90]"};
// The same square between WIELOKĄT and GOTOWY gives a filled polygon and no strokes. Against it,
// the plain square counts no missing strokes and four extra ones.
const std::vector<std::string> kFilledSquare = {"WIELOKĄT", "POWTÓRZ 4 [NP 100 PRAWO 90]", "GOTOWY"};
// Ten steps of a side, each a little zigzag off the side's line (well within the tolerance), so
// that no stroke lies on the line of another.
const std::string kZigzagTenSteps = "POWTÓRZ 10 [PRAWO 0.2 NP 5 LEWO 0.4 NP 5 PRAWO 0.2]";
// Each repeat moves 5 + 5 = 10 steps and turns 0.2 − 0.4 + 0.2 = 0 degrees. Ten repeats therefore
// trace one 100-step side, and nine stop 10 steps short.
const std::string kZigzagNineSteps = "POWTÓRZ 9 [PRAWO 0.2 NP 5 LEWO 0.4 NP 5 PRAWO 0.2]";

// Renders each difference as its UTF-8 sentence in the order CompareDrawings gave them, so
// expected lists must follow that order. With coloursMatter false the colour words are dropped.
std::vector<std::string> DifferenceLines(const TDrawingComparison& comparison, bool coloursMatter = true)
{
    std::vector<std::string> lines;
    for (const TDrawingDifference& d : comparison.Differences)
        lines.push_back(Utf8(DifferenceText(d, coloursMatter)));
    return lines;
}

// Two programs, the pattern and the pupil's, that must compare as matching; Name labels a failure
// through SCOPED_TRACE.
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
        // Empty options keep the defaults, under which colours and position both count, as the
        // options test shows.
        const TDrawingComparison comparison = CompareDrawings(DrawingOf(pair.Expected), DrawingOf(pair.Pupil), {});
        EXPECT_TRUE(comparison.Matches()) << ::testing::PrintToString(DifferenceLines(comparison));
    }
}

// A pair of programs that must not match, with optional checks on what the comparison reports.
struct TMismatch
{
    const char* Name;
    std::vector<std::string> Expected;
    std::vector<std::string> Pupil;
    std::vector<std::string> Differences; // empty: only that the drawings differ
    // -1 skips the check of MissingStrokes, and likewise Extra for ExtraStrokes; 0 or more demands
    // exactly that count.
    int Missing = -1;
    int Extra = -1;
};

TEST(DrawingCompare, DifferentDrawingsAreToldWithTheirPieces)
{
    // As the missing-bottom sentence shows, the square is traced up, across the top, down and back
    // along the bottom. So NP 99 on the fourth side stops one step before the start, leaving that
    // step missing in the lower left corner.
    const std::vector<TMismatch> cases = {
        {"one side missing", kSquare, {"POWTÓRZ 3 [NP 100 PRAWO 90]"},
         {"na dole rysunku brakuje odcinka długiego na 100 kroków w kolorze czarnym"}},
        {"a side too short by a step", kSquare, {"POWTÓRZ 3 [NP 100 PRAWO 90]", "NP 99"},
         {"w lewym dolnym rogu rysunku brakuje odcinka długiego na 1 krok w kolorze czarnym"}},
        {"an extra stroke", kSquare, {"POWTÓRZ 4 [NP 100 PRAWO 90]", "PRAWO 45", "NP 50"},
         {"w lewym dolnym rogu rysunku jest zbędny odcinek długi na 50 kroków w kolorze czarnym, linia 3"}},
        {"beside the pattern", kSquare, {"POWTÓRZ 4 [NP 100 PRAWO 90]", "POD PRAWO 90 NP 120 OPU", "NP 22"},
         {"na prawo od wzoru jest zbędny odcinek długi na 22 kroki w kolorze czarnym, linia 3"}},
        // Each side in another colour is one difference, not a missing and an extra stroke.
        {"a wrong colour", kSquare, {"KOLOR czerwony", "POWTÓRZ 4 [NP 100 PRAWO 90]"}, {}, 0, 0},
        {"a wrong angle", kSquare, {"POWTÓRZ 4 [NP 100 PRAWO 91]"}, {}, -1, -1},
        {"in short steps just off the lines, a step short", kSquare,
         {"POWTÓRZ 3 [" + kZigzagTenSteps + " PRAWO 90]", kZigzagNineSteps}, {}, 1, 0},
        // The upright sides overlap but for a step at their ends; the others lie too far apart.
        {"moved by a step", kSquare, {"POD NP 1 OPU", "POWTÓRZ 4 [NP 100 PRAWO 90]"}, {}, 4, 4},
        {"a fill too small", kFilledSquare, {"WIELOKĄT", "POWTÓRZ 4 [NP 98 PRAWO 90]", "GOTOWY"}, {}, 0, 0},
        {"a fill missing", kFilledSquare, kSquare, {}, 0, 4},
        {"another background", kSquare, {"TŁO czarny", "POWTÓRZ 4 [NP 100 PRAWO 90]"},
         {"tło ma inny kolor niż we wzorze (czarny zamiast białego)"}},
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
    // Fill sizes are areas in units of ten steps, so the pattern square has 10 × 10 = 100.
    const TDrawing expected = DrawingOf(kFilledSquare);
    // 98 x 98 leaves 4 % of the area empty, 99.8 x 99.8 less than the allowed 1 %.
    const TDrawingComparison small =
        CompareDrawings(expected, DrawingOf({"WIELOKĄT", "POWTÓRZ 4 [NP 98 PRAWO 90]", "GOTOWY"}), {});
    ASSERT_EQ(small.Differences.size(), 1u);
    EXPECT_EQ(small.Differences[0].Kind, K::MissingFill);
    // 98 steps is 9.8 units, so 100 − 96.04 = 3.96 is missing. The sentence below gives it in
    // square steps, 3.96 × 100 = 396.
    EXPECT_NEAR(small.Differences[0].Size, 100.0 - 9.8 * 9.8, 0.1);
    // The missing strip runs along the top and the right side.
    EXPECT_EQ(DifferenceLines(small), std::vector<std::string>{
                                          "w prawym górnym rogu rysunku brakuje wypełnienia o polu 396 w kolorze czarnym"});
    // 99.8 steps gives 9.98 × 9.98 ≈ 99.6, leaving about 0.4 of 100 empty, under the 1 % allowed.
    EXPECT_TRUE(CompareDrawings(expected, DrawingOf({"WIELOKĄT", "POWTÓRZ 4 [NP 99.8 PRAWO 90]", "GOTOWY"}), {})
                    .Matches());

    const TDrawingComparison big =
        CompareDrawings(expected, DrawingOf({"WIELOKĄT", "POWTÓRZ 4 [NP 110 PRAWO 90]", "GOTOWY"}), {});
    ASSERT_EQ(big.Differences.size(), 1u);
    EXPECT_EQ(big.Differences[0].Kind, K::ExtraFill);
    // Program lines count from 1, so the extra fill is tied to the repeat line that traced its
    // outline, not to WIELOKĄT or GOTOWY.
    EXPECT_EQ(big.Differences[0].SourceLine, 2);
    // 11 × 11 = 121 against 100 leaves 21 of extra area; the margin is wider than in the missing
    // case.
    EXPECT_NEAR(big.Differences[0].Size, 121.0 - 100.0, 0.5);

    // A fill of another colour is another fill when colours matter.
    const TDrawing red = DrawingOf({"KOLOR czerwony", "WIELOKĄT", "POWTÓRZ 4 [NP 100 PRAWO 90]", "GOTOWY"});
    // The red fill gives two differences, unlike a recoloured stroke, which gives one.
    EXPECT_EQ(CompareDrawings(expected, red, {}).Differences.size(), 2u);
    EXPECT_TRUE(CompareDrawings(expected, red, {.ColoursMatter = false}).Matches());
}

// A filled square of side 100 steps on a plane: from its corner, along the two directions.
TDrawing FilledSquareOn(TTolmoVector3 corner, TTolmoVector3 along, TTolmoVector3 across)
{
    // Maps plane coordinates a and b, each from 0 to 1 along the two directions, to points. The
    // factor 10 makes a side 10 units, which is 100 steps.
    auto at = [&](float a, float b) {
        return TTolmoVector3{corner.X + 10 * (a * along.X + b * across.X), corner.Y + 10 * (a * along.Y + b * across.Y),
                             corner.Z + 10 * (a * along.Z + b * across.Z)};
    };
    TDrawing drawing;
    drawing.Polygons.push_back({{{at(0, 0), {}}, {at(1, 0), {}}, {at(1, 1), {}}, {at(0, 1), {}}}, "", 1});
    return drawing;
}

// A tilted plane: x along the ground, the other side rising at 30 degrees; its unit normal.
const TTolmoVector3 kRising{0.0f, 0.8660254f, 0.5f};
// Perpendicular to both x and kRising, since 0.866 × (−0.5) + 0.5 × 0.866 = 0, and of length 1.
const TTolmoVector3 kTiltedNormal{0.0f, -0.5f, 0.8660254f};

// Scales a unit direction to a point that far from the origin, used to shift a square off its
// plane.
TTolmoVector3 Along(const TTolmoVector3& direction, float length)
{
    return {direction.X * length, direction.Y * length, direction.Z * length};
}

// Two single-polygon drawings, the tolerance to compare them with, and whether they must match.
struct TFillCase
{
    const char* Name;
    TDrawing Expected;
    TDrawing Pupil;
    float Tolerance;
    bool Match;
};

// Fills off the ground and on tilted planes match wherever rounding puts their planes, as long
// as they lie within the tolerance; beyond it they are another fill.
TEST(DrawingCompare, FillsMatchOnTheirPlaneWithinTheTolerance)
{
    const std::vector<std::string> square = {"WIELOKĄT", "POWTÓRZ 4 [NP 100 PRAWO 90]", "GOTOWY"};
    // Moves without drawing, turns up by 90 degrees, goes forward by the given program and turns
    // back before drawing. The filled square thus lies raised by that many steps.
    auto lifted = [&square](const std::string& up) {
        std::vector<std::string> program = {"POD GÓRA 90 " + up + " DÓŁ 90 OPU"};
        program.insert(program.end(), square.begin(), square.end());
        return DrawingOf(program);
    };
    const TTolmoVector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    // Heights of a quarter step either side of half the tolerance: one plane key apart.
    const float halfTolerance = TCompareOptions::kDefaultTolerance / 2;
    // With tolerance 1.0 (ten steps), a height of 14 instead of 5 is off by 0.9 and matches, while
    // 16 is off by 1.1 and does not. With the default tolerance, a single step of 0.1 units higher
    // or off a tilted plane already makes another fill.
    const std::vector<TFillCase> cases = {
        {"raised in one step or in a hundred", lifted("NP 5"), lifted("POWTÓRZ 100 [NP 0.05]"), 1.0f, true},
        {"raised by one step less than the tolerance", lifted("NP 5"), lifted("NP 14"), 1.0f, true},
        {"raised by more than the tolerance", lifted("NP 5"), lifted("NP 16"), 1.0f, false},
        {"a step higher than expected", lifted("NP 20"), lifted("NP 21"), TCompareOptions::kDefaultTolerance, false},
        {"either side of a rounding edge", FilledSquareOn(Along(z, halfTolerance - 1e-5f), x, y),
         FilledSquareOn(Along(z, halfTolerance + 1e-5f), x, y), TCompareOptions::kDefaultTolerance, true},
        {"tilted, either side of a rounding edge", FilledSquareOn(Along(kTiltedNormal, 3 * halfTolerance - 1e-5f), x, kRising),
         FilledSquareOn(Along(kTiltedNormal, 3 * halfTolerance + 1e-5f), x, kRising), TCompareOptions::kDefaultTolerance, true},
        {"tilted, turned by a hair across a rounding edge of the slope",
         FilledSquareOn({}, x, {0.0f, 1.0f, 0.00049f}), FilledSquareOn({}, x, {0.0f, 1.0f, 0.00051f}),
         TCompareOptions::kDefaultTolerance, true},
        {"tilted, a step off the plane", FilledSquareOn({}, x, kRising),
         FilledSquareOn(Along(kTiltedNormal, 0.1f), x, kRising), TCompareOptions::kDefaultTolerance, false},
        {"standing upright, two steps aside", FilledSquareOn({}, x, z), FilledSquareOn(Along(y, 0.2f), x, z),
         TCompareOptions::kDefaultTolerance, false},
    };
    for (const TFillCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case holds exactly one polygon on both sides, so the differences below concern that
        // single square.
        ASSERT_EQ(c.Expected.Polygons.size(), 1u);
        ASSERT_EQ(c.Pupil.Polygons.size(), 1u);
        const TDrawingComparison comparison = CompareDrawings(c.Expected, c.Pupil, {.Tolerance = c.Tolerance});
        EXPECT_EQ(comparison.Matches(), c.Match) << ::testing::PrintToString(DifferenceLines(comparison));
        if (!c.Match)
        {
            // The whole square is missing where it should be and extra where it is.
            ASSERT_EQ(comparison.Differences.size(), 2u) << ::testing::PrintToString(DifferenceLines(comparison));
            EXPECT_EQ(comparison.Count(K::MissingFill), 1);
            EXPECT_EQ(comparison.Count(K::ExtraFill), 1);
            // The first difference covers the whole square, 10 × 10 = 100.
            EXPECT_NEAR(comparison.Differences[0].Size, 100.0, 1.0);
        }
    }
}

TEST(DrawingCompare, OptionsLeaveOutColoursAndPosition)
{
    const TDrawing expected = DrawingOf(kSquare);
    const TDrawing redOnBlack = DrawingOf({"TŁO czarny KOLOR czerwony", "POWTÓRZ 4 [NP 100 PRAWO 90]"});
    EXPECT_FALSE(CompareDrawings(expected, redOnBlack, {}).Matches());
    // Ignoring colours also ignores the background colour.
    EXPECT_TRUE(CompareDrawings(expected, redOnBlack, {.ColoursMatter = false}).Matches());

    const TDrawingComparison threeSides =
        CompareDrawings(expected, DrawingOf({"KOLOR czerwony", "POWTÓRZ 3 [NP 100 PRAWO 90]"}), {.ColoursMatter = false});
    // With coloursMatter false, the sentence stops after the length of the missing side.
    EXPECT_EQ(DifferenceLines(threeSides, false),
              std::vector<std::string>{"na dole rysunku brakuje odcinka długiego na 100 kroków"});

    // Traced from the start facing up: 250 steps up gives Y 25, 70 steps back after a right turn
    // gives X −7, and 30 steps after pitching up gives Z 3. This is the shift reported below.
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
    // 0.15 units is a step and a half, enough to cover the missing step of 0.1.
    EXPECT_TRUE(CompareDrawings(expected, shortSide, {.Tolerance = 0.15f}).Matches());
}

// Thousands of short strokes in wavy rows, drawn backwards and each shaken by less than a tenth
// of the tolerance: every stroke is found through the tolerance, also those whose middles moved
// across the edge of a cube of the search, and only the stroke left out and the one added are told.
TEST(DrawingCompare, ManyShakenStrokesMatchButForTheOneLeftOutAndTheOneAdded)
{
    // 3000 strokes, each 0.8 units long, along rows one unit apart that wave by at most 0.3 either
    // way.
    constexpr int kRows = 20;
    constexpr int kPerRow = 150;
    TDrawing expected;
    for (int row = 0; row < kRows; ++row)
        for (int c = 0; c < kPerRow; ++c)
        {
            auto at = [row](int k) {
                return TTolmoVector3{0.8f * k, static_cast<float>(row + 0.3 * std::sin(k * 0.37 + row)), 0.0f};
            };
            // Each stroke ends where the next starts, so the left-out stroke's ends touch its
            // neighbours.
            expected.Strokes.push_back({at(c), at(c + 1), {}, {}, 0});
        }
    constexpr size_t kLeftOut = 1777;
    TDrawing pupil = ShakenBackwards(expected, 11, kLeftOut, [](size_t, TDrawnStroke& s) { s.SourceLine = 1; });
    // One extra stroke 3 units long at y = −5, below every row, since the waves reach no lower
    // than −0.3.
    pupil.Strokes.push_back({{0, -5, 0}, {3, -5, 0}, {}, {}, 2});

    const TDrawingComparison comparison = CompareDrawings(expected, pupil, {});
    ASSERT_EQ(comparison.MissingStrokes(), 1) << ::testing::PrintToString(DifferenceLines(comparison));
    ASSERT_EQ(comparison.ExtraStrokes(), 1) << ::testing::PrintToString(DifferenceLines(comparison));
    for (const TDrawingDifference& d : comparison.Differences)
        if (d.Kind == K::MissingStroke)
        {
            // The pupil's strokes run backwards and the reported piece may too, so it is compared
            // by its smaller and larger x. 0.06 allows for trimming near the neighbours.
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
    // Without drawing, the pupil goes 50 steps along the expected line, turns across it and steps
    // back one. It then draws 2 steps crossing the line at its middle.
    const TDrawingComparison comparison = CompareDrawings(expected, DrawingOf({"POD PRAWO 90 NP 50 LEWO 90 NP -1 OPU", "NP 2"}), {});
    EXPECT_EQ(comparison.MissingStrokes(), 1);
    EXPECT_EQ(comparison.ExtraStrokes(), 1);
}

TEST(DrawingCompare, EmptyAndDegenerateDrawings)
{
    // With position ignored there is nothing to align, yet two empty drawings still match.
    EXPECT_TRUE(CompareDrawings(TDrawing{}, TDrawing{}, {.PositionMatters = false}).Matches());
    // A move of no length draws nothing to compare.
    EXPECT_TRUE(CompareDrawings(TDrawing{}, DrawingOf({"NP 0"}), {}).Matches());
    const TDrawingComparison nothingDrawn = CompareDrawings(DrawingOf(kSquare), TDrawing{}, {.PositionMatters = false});
    EXPECT_EQ(nothingDrawn.MissingStrokes(), 4);
    // The summary puts the missing count in the genitive plural and still names the zero extra
    // strokes.
    EXPECT_EQ(Utf8(ComparisonSummary(nothingDrawn)), "Rysunek różni się od wzoru: brakuje 4 odcinków, 0 jest zbędnych.");
}

// A stroke drawn in another colour is one difference that names both colours; a part drawn in
// another colour and a part not drawn at all are told apart, and what the pupil drew beyond the
// pattern stays extra. None of it changes what matches.
TEST(DrawingCompare, AStrokeInAnotherColourIsOneDifference)
{
    const std::vector<std::string> blueSquare = {"KOLOR niebieski", "POWTÓRZ 4 [NP 100 PRAWO 90]"};
    // A pupil program and the sentences it must yield against the blue square, in order.
    struct TCase
    {
        const char* Name;
        std::vector<std::string> Pupil;
        std::vector<std::string> Differences;
    };
    // Half a side: NP 50 on the fourth side, traced right to left, covers the right half of the
    // bottom, so the left half is missing. Too long: NP 130 recolours the 100-step bottom and runs
    // 30 steps past the start corner, left of the pattern, where it is extra.
    const std::vector<TCase> cases = {
        {"one side red",
         {"KOLOR niebieski", "NP 100 PRAWO 90", "KOLOR czerwony", "NP 100 PRAWO 90", "KOLOR niebieski",
          "POWTÓRZ 2 [NP 100 PRAWO 90]"},
         {"u góry rysunku odcinek długi na 100 kroków ma inny kolor niż we wzorze (czerwony zamiast niebieskiego), "
          "linia 4"}},
        {"half a side red, the other half left out",
         {"KOLOR niebieski", "POWTÓRZ 3 [NP 100 PRAWO 90]", "KOLOR fuksja", "NP 50"},
         {"w prawym dolnym rogu rysunku odcinek długi na 50 kroków ma inny kolor niż we wzorze (fuksja zamiast "
          "niebieskiego), linia 4",
          "w lewym dolnym rogu rysunku brakuje odcinka długiego na 50 kroków w kolorze niebieskim"}},
        {"half a side red, the other half green",
         {"KOLOR niebieski", "POWTÓRZ 3 [NP 100 PRAWO 90]", "KOLOR czerwony NP 50 KOLOR zielony NP 50"},
         {"w prawym dolnym rogu rysunku odcinek długi na 50 kroków ma inny kolor niż we wzorze (czerwony zamiast "
          "niebieskiego), linia 3",
          "w lewym dolnym rogu rysunku odcinek długi na 50 kroków ma inny kolor niż we wzorze (zielony zamiast "
          "niebieskiego), linia 3"}},
        {"a side red and drawn too long",
         {"KOLOR niebieski", "POWTÓRZ 3 [NP 100 PRAWO 90]", "KOLOR 12 200 7", "NP 130"},
         {"na dole rysunku odcinek długi na 100 kroków ma inny kolor niż we wzorze (kolor 12 200 7 zamiast "
          "niebieskiego), linia 4",
          "na lewo od wzoru jest zbędny odcinek długi na 30 kroków w kolorze 12 200 7, linia 4"}},
        // A red stroke across a missing side does not run alongside it.
        {"a red stroke across a missing side",
         {"KOLOR niebieski", "POWTÓRZ 3 [NP 100 PRAWO 90]", "POD NP 50 PRAWO 90 NP -10 OPU",
          "KOLOR czerwony NP 20"},
         {"na dole rysunku brakuje odcinka długiego na 100 kroków w kolorze niebieskim",
          "na dole rysunku jest zbędny odcinek długi na 20 kroków w kolorze czerwonym, linia 4"}},
    };
    const TDrawing expected = DrawingOf(blueSquare);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const TDrawing pupil = DrawingOf(c.Pupil);
        const TDrawingComparison comparison = CompareDrawings(expected, pupil, {});
        EXPECT_FALSE(comparison.Matches());
        // In each case here, recoloured parts are told before missing ones and missing before
        // extra.
        EXPECT_EQ(DifferenceLines(comparison), c.Differences);
        // Without colours only what is missing or extra in shape is told.
        const TDrawingComparison shapeOnly = CompareDrawings(expected, pupil, {.ColoursMatter = false});
        EXPECT_EQ(shapeOnly.WrongColourStrokes(), 0);
    }

    const TDrawingComparison allRed = CompareDrawings(expected, DrawingOf({"KOLOR czerwony", blueSquare[1]}), {});
    // All four sides recoloured give one difference each, and the summary counts them with the
    // form used for 2 to 4.
    EXPECT_EQ(allRed.Differences.size(), 4u);
    EXPECT_EQ(allRed.WrongColourStrokes(), 4);
    EXPECT_EQ(Utf8(ComparisonSummary(allRed)), "Rysunek różni się od wzoru: 4 odcinki mają inny kolor niż we wzorze.");
    EXPECT_TRUE(CompareDrawings(expected, DrawingOf({"KOLOR czerwony", blueSquare[1]}), {.ColoursMatter = false}).Matches());
}

TEST(DrawingCompare, DifferencesAreToldAsAPupilReadsThem)
{
    // Colours are components from 0 to 1. Royal blue is named in its sentence, while 12, 200, 7
    // has no name and is told by its 0–255 components.
    const TTolmoColour black{0, 0, 0}, red{1, 0, 0}, blue{0, 0, 1}, white{1, 1, 1};
    const TTolmoColour royalBlue{0x41 / 255.0f, 0x69 / 255.0f, 0xE1 / 255.0f};
    const TTolmoColour unnamed{12 / 255.0f, 200 / 255.0f, 7 / 255.0f};
    // across and up run from −1 to 1 for places within the picture and reach ±2 beside the
    // pattern, as the sentences show. An empty place gives a sentence with no place at all.
    auto at = [](int8_t across, int8_t up) { return TPicturePlace{true, across, up}; };
    auto stroke = [](K kind, double steps, TTolmoColour colour, TPicturePlace place, int32_t line = 0) {
        TDrawingDifference d;
        d.Kind = kind;
        // Sizes are in units of ten steps, so 2.5 steps is 0.25 and is written back as 2,5 with a
        // decimal comma.
        d.Size = steps / 10.0;
        // Equal colours at both ends read as one colour; fading below sets a different end colour
        // to get "from red to blue".
        d.Colour = d.OtherColour = colour;
        d.Place = place;
        d.SourceLine = line;
        return d;
    };
    auto recoloured = [&](TTolmoColour expected, TTolmoColour pupil, TPicturePlace place) {
        TDrawingDifference d = stroke(K::WrongColourStroke, 100, expected, place, 2);
        d.PupilColour = d.PupilOtherColour = pupil;
        return d;
    };
    TDrawingDifference fading = stroke(K::MissingStroke, 30, red, at(1, 0));
    fading.OtherColour = blue;
    // A fill's size is an area, so 2.0 square units is told as 200, and its material takes the
    // place of a colour.
    TDrawingDifference brick = stroke(K::ExtraFill, 0, white, at(0, 2), 7);
    brick.Size = 2.0;
    brick.Material = "CEGŁA";
    TDrawingDifference background;
    background.Kind = K::Background;
    background.Colour = white;
    // Colour holds the pattern's background and OtherColour the pupil's, read as black instead of
    // white.
    background.OtherColour = black;

    const std::vector<std::pair<TDrawingDifference, const char*>> cases = {
        {stroke(K::MissingStroke, 100, black, at(0, -1)), "na dole rysunku brakuje odcinka długiego na 100 kroków w kolorze czarnym"},
        {stroke(K::MissingStroke, 1, blue, at(-1, 1)), "w lewym górnym rogu rysunku brakuje odcinka długiego na 1 krok w kolorze niebieskim"},
        {stroke(K::ExtraStroke, 2, red, at(1, 1), 3), "w prawym górnym rogu rysunku jest zbędny odcinek długi na 2 kroki w kolorze czerwonym, linia 3"},
        {stroke(K::ExtraStroke, 12, royalBlue, at(0, 0)), "w środku rysunku jest zbędny odcinek długi na 12 kroków w kolorze błękit królewski"},
        {stroke(K::ExtraStroke, 2.5, unnamed, at(-2, 0)), "na lewo od wzoru jest zbędny odcinek długi na 2,5 kroku w kolorze 12 200 7"},
        {stroke(K::ExtraStroke, 22, black, at(2, -2)), "pod wzorem, po prawej jest zbędny odcinek długi na 22 kroki w kolorze czarnym"},
        {stroke(K::ExtraStroke, 5, black, {}), "zbędny odcinek długi na 5 kroków w kolorze czarnym"},
        {fading, "z prawej strony rysunku brakuje odcinka długiego na 30 kroków w kolorach od czerwonego do niebieskiego"},
        {recoloured(blue, red, at(-1, 0)),
         "z lewej strony rysunku odcinek długi na 100 kroków ma inny kolor niż we wzorze (czerwony zamiast niebieskiego), linia 2"},
        {recoloured(royalBlue, unnamed, at(0, 1)),
         "u góry rysunku odcinek długi na 100 kroków ma inny kolor niż we wzorze (kolor 12 200 7 zamiast koloru błękit "
         "królewski), linia 2"},
        {brick, "nad wzorem jest zbędne wypełnienie o polu 200 materiałem CEGŁA, linia 7"},
        {background, "tło ma inny kolor niż we wzorze (czarny zamiast białego)"},
    };
    for (const auto& [difference, text] : cases)
        EXPECT_EQ(Utf8(DifferenceText(difference, true)), text);
    // Without colours the same difference is told without its colour.
    EXPECT_EQ(Utf8(DifferenceText(cases.front().first, false)), "na dole rysunku brakuje odcinka długiego na 100 kroków");
}

TEST(DrawingCompare, SummaryUsesTheNumbersProperForms)
{
    TDrawingComparison same;
    // A comparison holding no differences matches.
    EXPECT_EQ(Utf8(ComparisonSummary(same)), "Rysunek zgadza się z wzorem.");
    // For missing strokes, 1 takes "odcinka" while 0, 2 and 5 take "odcinków". For extra strokes,
    // 1 is "jest zbędny", 3 and 22 are "są zbędne", and 12, a teen, is "jest zbędnych".
    EXPECT_EQ(Utf8(StrokeCountsText(2, 1)), "brakuje 2 odcinków, 1 jest zbędny");
    EXPECT_EQ(Utf8(StrokeCountsText(1, 3)), "brakuje 1 odcinka, 3 są zbędne");
    EXPECT_EQ(Utf8(StrokeCountsText(5, 12)), "brakuje 5 odcinków, 12 jest zbędnych");
    EXPECT_EQ(Utf8(StrokeCountsText(0, 22)), "brakuje 0 odcinków, 22 są zbędne");
}

TEST(DrawingCompare, ThePupilIsNotToldAboutNoneMissingOrNoneExtra)
{
    // Zero counts are left out. A count standing alone names the stroke itself in its proper form:
    // "1 odcinek", "3 odcinki", "12 odcinków".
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
