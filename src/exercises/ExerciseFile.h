#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercises/Drawing.h"
#include "exercises/DrawingCompare.h"

// A picture the task text shows, kept inside the exercise file.
struct TExercisePicture
{
    std::string Name;         // as the text refers to it (UTF-8)
    std::vector<uint8_t> Png; // the PNG file's bytes

    friend bool operator==(const TExercisePicture&, const TExercisePicture&) = default;
};

// An exercise a teacher sets: what to draw, how it is checked, and help on the way. Texts are
// UTF-8, as in the file; the expected drawing is data, never the teacher's program.
struct TExercise
{
    std::string Title;
    // The task: paragraphs split by an empty line, **bold**, lines starting with "- " as a list,
    // and a line "![](NAME)" showing the picture NAME.
    std::string Text;
    // The program the pupil starts from; empty for an empty editor.
    std::string StarterProgram;
    TDrawing Expected;
    TCompareOptions Options;
    // Shown one at a time, in order.
    std::vector<std::string> Hints;
    std::vector<TExercisePicture> Pictures;

    friend bool operator==(const TExercise&, const TExercise&) = default;
};

// The format this program writes; it reads this and every older one.
inline constexpr uint16_t kExerciseFormatVersion = 1;
// Larger files are no classroom exercise; they are refused before being read. The shipped ones take
// a few kilobytes; this holds over a million strokes, and reading it takes a few hundred megabytes.
inline constexpr size_t kMaxExerciseFileSize = 64u * 1024u * 1024u;
// Extension of exercise files.
inline constexpr const char* kExerciseExtension = ".tzad";

// The file's bytes. Equal exercises give equal bytes, and reading them back gives the exercise.
std::vector<uint8_t> EncodeExercise(const TExercise& exercise);
// The exercise in the bytes; nothing for bytes that are damaged, cut short, of a newer format,
// larger than kMaxExerciseFileSize or not an exercise at all. What is made stays within a small
// multiple of the bytes' size, whatever counts they claim.
std::optional<TExercise> DecodeExercise(std::string_view bytes);

// "Nie można otworzyć zadania " + the file's name (code page 1250).
std::string ExerciseOpenFailureMessage(const std::string& path);

// Reads and decodes the file; on failure nothing and, in error, the message above.
std::optional<TExercise> ReadExerciseFile(const std::string& path, std::string& error);
// Writes through a temporary file renamed over path; false when it could not be written, or when
// it would be a file the reader refuses (too large, too many hints or pictures, a fill of fewer
// than three corners).
bool WriteExerciseFile(const std::string& path, const TExercise& exercise);
