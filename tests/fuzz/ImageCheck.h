#pragma once

#include <cstdint>
#include <optional>

#include "graphics/TextureImage.h"

// A decoded picture must be as large as it says, every pixel readable.
inline void CheckDecodedImage(const std::optional<TTextureImage>& image)
{
    if (!image)
        return;
    if (image->Width <= 0 || image->Height <= 0
        || image->Pixels.size() != static_cast<size_t>(image->Width) * image->Height * image->BytesPerPixel())
        __builtin_trap();
    volatile uint8_t sink = *image->PixelAt(image->Width - 1, image->Height - 1);
    (void)sink;
}
