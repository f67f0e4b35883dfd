// The project file reader on any bytes, and its writer on what it read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "project/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TProjectFileContent content = ParseProjectText(DecodeProjectBytes(bytes));
    // Whatever was read is written back and read again unchanged.
    const TProjectFileContent again = ParseProjectText(DecodeProjectBytes(EncodeProjectText(ProjectText(content))));
    if (again.Name != content.Name || again.FileNames != content.FileNames)
        __builtin_trap();
    return 0;
}
