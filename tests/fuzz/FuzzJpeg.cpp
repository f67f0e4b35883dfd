// The JPEG texture decoder on any bytes.
#include "fuzz/ImageCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckDecodedImage(DecodeJpeg(data, size));
    return 0;
}
