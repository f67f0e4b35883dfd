#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Where loaders send the texts the user is shown in a message box (code page 1250); the IDE shows
// them, the command-line program writes them to standard error. An empty sink drops them.
using TMessageSink = std::function<void(const std::string& messageCp1250)>;

// The message-box caption that belongs to a loader message: "BMP Unit", "TGA Texture",
// "TGA File Error" or "Warning" (the model loader's version warning).
std::string MessageCaption(const std::string& messageCp1250);

enum class TPixelFormat
{
    Rgb,  // 3 bytes per pixel: R, G, B
    Rgba, // 4 bytes per pixel: R, G, B, A
};

// OpenGL enumerants of the two pixel formats, so the core needs no GL headers.
inline constexpr uint32_t kGlRgb = 0x1907;
inline constexpr uint32_t kGlRgba = 0x1908;

// A decoded picture in the layout gluBuild2DMipmaps takes with unpack alignment 1: rows tightly
// packed, channels in R, G, B (, A) order. BMP and JPEG pictures hold their bottom row first;
// TGA pictures keep the row order of the file (bottom row first for ordinary TGA files).
struct TTextureImage
{
    int Width = 0;
    int Height = 0;
    TPixelFormat Format = TPixelFormat::Rgba;
    std::vector<uint8_t> Pixels;

    int BytesPerPixel() const { return Format == TPixelFormat::Rgba ? 4 : 3; }
    uint32_t GlFormat() const { return Format == TPixelFormat::Rgba ? kGlRgba : kGlRgb; }
    // Pointer to the first byte of pixel (x, y), y counted in storage order.
    const uint8_t* PixelAt(int x, int y) const
    {
        return Pixels.data() + (static_cast<size_t>(y) * Width + x) * BytesPerPixel();
    }
};

// Larger pictures are refused before anything is allocated for them (256 MB as RGBA).
inline constexpr int64_t kMaxTexturePixels = int64_t(1) << 26;
// Larger files are not read at all.
inline constexpr int64_t kMaxImageFileBytes = int64_t(256) << 20;

// Why a TGA picture was refused, in the order the header is checked.
enum class TTgaError
{
    None,
    NotFound,     // no such file
    Compressed,   // image type other than 2
    ColourMapped, // colour-map type other than 0
    BitDepth,     // anything but 24 or 32 bits per pixel
    Unreadable,   // header or pixels missing, zero size, or the file could not be read
};

// Decoders working on bytes in memory; they never show anything.
// BMP: 1, 4, 8 (also RLE), 16, 24 and 32 bits; result RGBA, alpha 255, bottom row first.
std::optional<TTextureImage> DecodeBmp(const uint8_t* data, size_t size);
// JPEG (grey, colour, CMYK); result RGBA, alpha 255, bottom row first.
std::optional<TTextureImage> DecodeJpeg(const uint8_t* data, size_t size);
// Uncompressed true-colour TGA; 24 bits give RGB, 32 bits RGBA, rows in file order.
std::optional<TTextureImage> DecodeTga(const uint8_t* data, size_t size, TTgaError& error);

// The loaders behind texture files. Paths are file-system paths (UTF-8); the file name in a
// message is converted to code page 1250.
// An unreadable BMP file gives nothing and no message.
std::optional<TTextureImage> LoadBMPTexture(const std::string& path);
// On failure: "Couldn't load JPG - "<path>"" (caption "BMP Unit").
std::optional<TTextureImage> LoadJPGTexture(const std::string& path, const TMessageSink& sink);
// On failure one of the TGA messages (captions "TGA Texture" and "TGA File Error").
std::optional<TTextureImage> LoadTGATexture(const std::string& path, const TMessageSink& sink);
// Chooses the loader by the upper-cased last four characters of the path: ".BMP", ".JPG",
// ".TGA"; any other ending gives nothing without a message.
std::optional<TTextureImage> LoadTexture(const std::string& path, const TMessageSink& sink);

// JPEG encoding of a picture given top row first, 3 bytes R, G, B per pixel, rows tightly packed.
// Quality 0..100 (clamped). Nothing on any error.
std::optional<std::vector<uint8_t>> EncodeJpeg(int width, int height, const uint8_t* rgb,
                                               int quality);
// Encodes as above and writes the file, replacing an existing one; false on any error.
bool WriteJpeg(const std::string& path, int w, int h, const uint8_t* rgb, int quality);

// The whole file, or nothing when it cannot be read or is larger than maxBytes.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path, int64_t maxBytes);
