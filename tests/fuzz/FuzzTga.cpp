// The TGA texture decoder on any bytes.
#include "fuzz/ImageCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TTgaError error = TTgaError::None;
    const auto image = DecodeTga(data, size, error);
    // A refusal always says why.
    if (!image && error == TTgaError::None)
        __builtin_trap();
    CheckDecodedImage(image);
    return 0;
}
