// The exercise reader on any bytes; what it accepts is written back unchanged, and its drawing
// compares equal to itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exercises/DrawingCompare.h"
#include "exercises/ExerciseFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<TExercise> exercise = DecodeExercise(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!exercise)
        return 0;
    const std::vector<uint8_t> bytes = EncodeExercise(*exercise);
    const std::optional<TExercise> again =
        DecodeExercise(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!again || !(*again == *exercise) || EncodeExercise(*again) != bytes)
        __builtin_trap();
    if (!CompareDrawings(exercise->Expected, exercise->Expected, exercise->Options).Matches())
        __builtin_trap();
    return 0;
}
