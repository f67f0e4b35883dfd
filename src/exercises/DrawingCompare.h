#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exercises/Drawing.h"

// How strictly a pupil's drawing is held to the expected one.
struct TCompareOptions
{
    // Half a step of NP 1: finer than a pupil can aim, coarser than rounding in long turns.
    static constexpr float kDefaultTolerance = 0.05f;

    // Stroke, fill and background colours count.
    bool ColoursMatter = true;
    // Off: the drawings are compared up to a shift, lower-left corners of their boxes together.
    bool PositionMatters = true;
    // How far (scene units) a stroke may lie from where it should be.
    float Tolerance = kDefaultTolerance;

    friend bool operator==(const TCompareOptions&, const TCompareOptions&) = default;
};

// One thing that differs between the expected drawing and the pupil's.
struct TDrawingDifference
{
    enum class TKind
    {
        MissingStroke, // a piece of an expected stroke the pupil did not draw
        ExtraStroke,   // a piece the pupil drew that is not expected
        MissingFill,   // expected filled area the pupil left empty
        ExtraFill,     // filled area the pupil should not have filled
        Background,    // the background has another colour
    };

    TKind Kind = TKind::MissingStroke;
    // The piece of a stroke, in the pupil's coordinates (the expected drawing moved by Shift);
    // for a fill, the corners of the box holding the differing area.
    TTolmoVector3 From;
    TTolmoVector3 To;
    // Length of a stroke piece, area of a fill difference (scene units).
    double Size = 0.0;
    // The colour of the stroke or fill (for Background: the expected background).
    TTolmoColour Colour;
    // For Background: the pupil's background.
    TTolmoColour OtherColour;
    // The material of a fill, empty for none.
    std::string Material;
    // The program line that drew an extra stroke or fill; 0 when unknown.
    int32_t SourceLine = 0;
};

struct TDrawingComparison
{
    std::vector<TDrawingDifference> Differences;
    // The shift added to the expected drawing to lay it over the pupil's (zero when position
    // matters).
    TTolmoVector3 Shift;

    bool Matches() const { return Differences.empty(); }
    int Count(TDrawingDifference::TKind kind) const;
    // Pieces of strokes missing and extra; fills counted apart.
    int MissingStrokes() const { return Count(TDrawingDifference::TKind::MissingStroke); }
    int ExtraStrokes() const { return Count(TDrawingDifference::TKind::ExtraStroke); }
};

// Whether a big comparison may take a second thread: not when the caller already keeps every
// core busy with comparisons of its own.
enum class TCompareThreads
{
    Two,
    One,
};

// Compares a pupil's drawing with the expected one. Strokes count as the points they cover:
// order, direction, pieces and overlaps do not matter; collinear overlapping strokes of one
// colour are joined first, then every piece of one drawing farther than the tolerance from
// strokes of the other running alongside is reported (pieces shorter than the tolerance are
// not). Fills compare by area per plane (and colour and material when colours matter): a
// difference of at most one hundredth of the expected area is allowed.
TDrawingComparison CompareDrawings(const TDrawing& expected, const TDrawing& actual, const TCompareOptions& options,
                                   TCompareThreads threads = TCompareThreads::Two);
