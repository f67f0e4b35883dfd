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

// Where a difference lies in the picture as the pupil looks at it (x to the right, y upwards),
// measured against the box of the expected drawing: in which third of its width and of its
// height, or beyond the box (by more than the tolerance) on which side.
struct TPicturePlace
{
    // False without an expected drawing to measure by, and for the background.
    bool Known = false;
    int8_t Across = 0; // -2 left of the box, -1 its left third, 0 middle, 1 right third, 2 right of it
    int8_t Up = 0;     // -2 below the box, -1 its bottom third, 0 middle, 1 top third, 2 above it

    bool Outside() const { return Across == -2 || Across == 2 || Up == -2 || Up == 2; }

    friend bool operator==(const TPicturePlace&, const TPicturePlace&) = default;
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
        WrongColourStroke, // a piece of an expected stroke the pupil drew in another colour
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
    // For WrongColourStroke: the pupil's colours of the piece (Colour and OtherColour are the
    // expected ones).
    TTolmoColour PupilColour;
    TTolmoColour PupilOtherColour;
    // The material of a fill, empty for none.
    std::string Material;
    // The program line that drew an extra stroke or fill, or a stroke in another colour; 0 when
    // unknown.
    int32_t SourceLine = 0;
    TPicturePlace Place;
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
    int WrongColourStrokes() const { return Count(TDrawingDifference::TKind::WrongColourStroke); }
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
// not); a missing piece the pupil drew mostly in another colour is one difference of colour,
// which takes the pupil's pieces there with it. Fills compare by area per plane (and colour and
// material when colours matter): a difference of at most one hundredth of the expected area is
// allowed. Every difference is placed against the expected drawing's box.
TDrawingComparison CompareDrawings(const TDrawing& expected, const TDrawing& actual, const TCompareOptions& options,
                                   TCompareThreads threads = TCompareThreads::Two);
