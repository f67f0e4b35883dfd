/*
 * Turns a teacher's draft into an exercise, and gives exercise files their extension.
 * ExerciseFromDraft trims the title and text and replaces a tolerance that is not a positive
 * finite number with the default. It builds the starter program from the first lines of the draft
 * program and keeps each non-blank hint line, trimmed. It then copies the expected drawing with
 * every stroke and polygon source line set to 0. Trimmed and Lines are the helpers it cleans and
 * splits text with.
 */
#include "exercises/ExerciseDraft.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace {

// Only space, tab, CR and LF are removed, and only from the two ends, so an all-space text gives
// an empty string and bytes of multi-byte UTF-8 are never cut.
std::string Trimmed(const std::string& text)
{
    const auto space = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t from = 0;
    size_t to = text.size();
    while (from < to && space(text[from]))
        ++from;
    while (to > from && space(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

// Splits at LF and drops one trailing CR from each line, so LF and CR LF endings give the same
// lines; because the loop runs while start is at most the size, "a\r\nb\n" gives "a", "b", "" and
// an empty text gives one empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

} // namespace

TExercise ExerciseFromDraft(const TExerciseDraft& draft, const TDrawing& expected)
{
    TExercise exercise;
    exercise.Title = Trimmed(draft.Title);
    exercise.Text = Trimmed(draft.Text);
    exercise.Options = draft.Options;
    // The negated comparison also catches NaN, which fails every comparison; isfinite catches
    // infinity.
    if (!(exercise.Options.Tolerance > 0.0f) || !std::isfinite(exercise.Options.Tolerance))
        exercise.Options.Tolerance = TCompareOptions::kDefaultTolerance;

    if (draft.StarterUpToLine > 0)
    {
        const std::vector<std::string> lines = Lines(draft.Program);
        // A number past the last line takes all lines: for "a\nb\nc" with 2 the starter is
        // "a\r\nb\r\n", with 10 it is all three lines.
        const size_t count = std::min(lines.size(), static_cast<size_t>(draft.StarterUpToLine));
        std::string starter;
        for (size_t i = 0; i < count; ++i)
            starter += lines[i] + "\r\n";
        // An editor full of empty lines is no start at all.
        if (!Trimmed(starter).empty())
            exercise.StarterProgram = starter;
    }

    // Lines of hints are trimmed one by one, so a line of spaces is skipped like an empty one.
    for (const std::string& line : Lines(draft.Hints))
        if (std::string hint = Trimmed(line); !hint.empty())
            exercise.Hints.push_back(std::move(hint));

    exercise.Expected = expected;
    // Source lines are zeroed so the saved drawing does not point into the teacher's program.
    for (TDrawnStroke& stroke : exercise.Expected.Strokes)
        stroke.SourceLine = 0;
    for (TDrawnPolygon& polygon : exercise.Expected.Polygons)
        polygon.SourceLine = 0;
    return exercise;
}

// The tail as long as the extension is lowered byte by byte and compared with the extension as it
// stands; a path shorter than the extension simply gets it appended.
std::string WithExerciseExtension(const std::string& path)
{
    const std::string extension = kExerciseExtension;
    if (path.size() >= extension.size())
    {
        std::string tail = path.substr(path.size() - extension.size());
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
        if (tail == extension)
            return path;
    }
    return path + extension;
}
