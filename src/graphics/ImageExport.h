#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/TextureImage.h"

class TTextureList;

// A captured frame: rows top first, 3 bytes R, G, B per pixel, tightly packed.
struct TRgbImage
{
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;

    uint8_t* PixelAt(int x, int y) { return Pixels.data() + (static_cast<size_t>(y) * Width + x) * 3; }
    const uint8_t* PixelAt(int x, int y) const
    {
        return Pixels.data() + (static_cast<size_t>(y) * Width + x) * 3;
    }
};

inline constexpr int kExportJpegQuality = 90;
// File name of the logo blended into exported pictures, beside the executable.
inline constexpr const char* kWatermarkFileName = "znak_wodny.tga";

// The messages of an export, in code page 1250.
std::string ExportSuccessMessage(); // "Plik został poprawnie zapisany."
std::string ExportFailureMessage(); // "Nie udało się zapisać pliku graficznego."

// The chosen file name with its extension replaced by ".jpg" (added when there is none).
std::string ExportImagePath(const std::string& chosenPath);

// The kinds of picture an export can write, told by the chosen name's extension: ".png" and
// ".svg" (in any case) ask for PNG and SVG, every other name for JPEG.
enum class TPictureFormat
{
    Jpeg,
    Png,
    Svg,
};
TPictureFormat PictureFormatOf(const std::string& chosenPath);
// The name a picture is written under: a PNG or SVG name as chosen, any other as ExportImagePath.
std::string PicturePath(const std::string& chosenPath);
// The name a captured picture is written under: a PNG name as chosen, any other (an SVG one
// too) as ExportImagePath.
std::string RasterPicturePath(const std::string& chosenPath);

// The folder of the running executable with a trailing separator; empty when unknown.
std::string ExecutableDirectory();
// The watermark beside the executable.
std::string DefaultWatermarkPath();

// The watermark picture, rows top first, RGBA (a 24-bit picture gets alpha 255); the TGA
// loader's messages go to the sink.
std::optional<TTextureImage> LoadWatermark(const std::string& path, const TMessageSink& sink);

// Blends the watermark (rows top first) with its top-left corner at
// (width - watermark width - 1, height - watermark height - 1), clipped at the image's edges.
void BlendWatermark(TRgbImage& image, const TTextureImage& watermark);

// Encodes the picture and writes it through a temporary file in the same folder that is then
// renamed over path, so a failure leaves neither a partial file nor a damaged old one. A
// read-only existing file is not replaced.
bool WriteJpegFileAtomically(const std::string& path, const TRgbImage& image, int quality);

// The bytes written through a temporary file in the same folder that is then renamed over path,
// so a failure leaves neither a partial file nor a damaged old one. A read-only existing file is
// not replaced.
bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size);

// Lossless PNG (8-bit RGB) of a picture; nothing when the picture is empty or inconsistent.
std::optional<std::vector<uint8_t>> EncodePng(const TRgbImage& image);
// Encodes as PNG and writes as WriteFileAtomically does.
bool WritePngFileAtomically(const std::string& path, const TRgbImage& image);

// The whole export after the capture: watermark, then a PNG at the chosen name when it ends in
// ".png", otherwise a JPEG of quality 90 at ExportImagePath(chosenPath) (an SVG name included:
// vectors are made from the scene, see SceneSvg.h, not from a capture). writtenPath receives the name used,
// also on failure.
bool ExportImage(TRgbImage capture, const TTextureImage& watermark, const std::string& chosenPath,
                 std::string* writtenPath = nullptr);

// Textures of a run that has no OpenGL context (the tolmo program): the list's loader decodes
// each file once and hands out the ids 1, 2, 3, ...; a renderer later makes textures with
// exactly these names from Images(). Must outlive the lists it is attached to.
class TRunTextures
{
public:
    TRunTextures() = default;
    TRunTextures(const TRunTextures&) = delete;
    TRunTextures& operator=(const TRunTextures&) = delete;

    // Sets the list's Loader and Deleter; loader messages go to the sink.
    void Attach(TTextureList& list, TMessageSink sink = {});
    const std::map<uint32_t, std::shared_ptr<const TTextureImage>>& Images() const { return Pictures; }

private:
    std::map<uint32_t, std::shared_ptr<const TTextureImage>> Pictures;
    uint32_t NextId = 1;
};
