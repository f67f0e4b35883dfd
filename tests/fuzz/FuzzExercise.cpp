// The exercise reader on any bytes; what it accepts is written back unchanged, takes no more memory
// than a small multiple of its bytes, and its drawing compares equal to itself. Each input is also
// tried with its closing checksum made right, so that the search reaches the chunks behind it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <zlib.h>

#include "exercises/DrawingCompare.h"
#include "exercises/ExerciseFile.h"

namespace {

// A file makes the reader allocate at most this many times its own size (plus a little): counts
// that claim more than the bytes hold would let a small file take gigabytes.
constexpr size_t kMaxGrowth = 5;
constexpr size_t kSlack = 4096;

size_t TextBytes(const std::string& text)
{
    // Short texts live inside the string object itself.
    return sizeof(std::string) + (text.size() > 15 ? text.size() + 1 : 0);
}

// What the exercise's records take in memory, without the allocator's slack.
size_t MemoryOf(const TExercise& e)
{
    size_t bytes = sizeof(TExercise) + TextBytes(e.Title) + TextBytes(e.Text) + TextBytes(e.StarterProgram);
    bytes += e.Expected.Strokes.size() * sizeof(TDrawnStroke);
    for (const TDrawnPolygon& p : e.Expected.Polygons)
        bytes += sizeof(TDrawnPolygon) + p.Outline.size() * sizeof(TDrawnVertex) + TextBytes(p.Material)
                 - sizeof(std::string);
    for (const std::string& hint : e.Hints)
        bytes += TextBytes(hint);
    for (const TExercisePicture& picture : e.Pictures)
        bytes += sizeof(TExercisePicture) + TextBytes(picture.Name) - sizeof(std::string) + picture.Png.size();
    return bytes;
}

void Check(std::string_view input)
{
    const std::optional<TExercise> exercise = DecodeExercise(input);
    if (!exercise)
        return;
    if (MemoryOf(*exercise) > kMaxGrowth * input.size() + kSlack)
        __builtin_trap();
    const std::vector<uint8_t> bytes = EncodeExercise(*exercise);
    const std::optional<TExercise> again =
        DecodeExercise(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!again || !(*again == *exercise) || EncodeExercise(*again) != bytes)
        __builtin_trap();
    if (!CompareDrawings(exercise->Expected, exercise->Expected, exercise->Options).Matches())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Check(input);
    // The closing chunk is the tag, its length and the checksum: the last 12 bytes.
    if (size >= 12)
    {
        std::string sealed(input);
        const auto crc = static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(size - 12)));
        for (int i = 0; i < 4; ++i)
            sealed[size - 4 + i] = static_cast<char>(crc >> (8 * i));
        Check(sealed);
    }
    return 0;
}
