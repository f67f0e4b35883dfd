// The turtle model's loader on any bytes; texture maps it names are looked for where none exist.
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/Model3DS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    T3DModel model;
    model.LoadFrom3DSData(std::span<const uint8_t>(data, size), "/nonexistent-tolmo-fuzz/");
    for (auto& object : model.Objects())
        ComputeNormals(*object);
    return 0;
}
