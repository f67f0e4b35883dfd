/*
 * Writes exported pictures and other files to disk. Paths are tied to a format by their extension.
 * The watermark is loaded from a TGA into top-first RGBA and blended into the bottom-right corner.
 * Pictures are encoded to PNG in memory through libpng, or to JPEG by EncodeJpeg.
 * WriteFileAtomically then puts the bytes into a fresh temporary file beside the target, syncs it
 * and renames it over the target. ExportImage runs this chain for one capture, and TRunTextures
 * hooks a texture list so that each texture loaded during a run is kept under a new id.
 */
#include "graphics/ImageExport.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <new>
#include <utility>

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include "graphics/TextureList.h"
#include "text/Encoding.h"

namespace {

// TGA descriptor bit: the first stored row is the top one.
constexpr uint8_t kTgaTopOrigin = 0x20;

// write may write fewer bytes than asked or be interrupted before writing anything, so the loop
// carries on from where it stopped. It retries on EINTR and fails on any other error.
bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A fresh file beside target, created exclusively with the usual permissions (umask applies).
int CreateTemporaryBeside(const std::string& target, std::string& temporaryPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // The process id plus a counter shared by all threads keeps names apart within a process
        // and between processes; a name that is already taken is skipped, for up to 100 tries.
        temporaryPath = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        // With O_CREAT, O_EXCL makes the call fail instead of opening an existing file or
        // following a symlink at that name.
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Any error other than EEXIST is final, and -1 comes back with errno set.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Alpha blend in 0..255, where adding 127 before dividing by 255 rounds to the nearest value. For
// example, source 255, destination 0 and alpha 128 give (32640 + 127) / 255 = 128.
uint8_t Blend(uint8_t source, uint8_t destination, unsigned alpha)
{
    return static_cast<uint8_t>((source * alpha + destination * (255u - alpha) + 127u) / 255u);
}

} // namespace

std::string ExportSuccessMessage()
{
    // The literal is UTF-8 in the source; callers receive it in code page 1250.
    return Utf8ToCp1250("Plik został poprawnie zapisany.");
}

std::string ExportFailureMessage()
{
    return Utf8ToCp1250("Nie udało się zapisać pliku graficznego.");
}

// Replaces any extension or appends one: "a.bmp" becomes "a.jpg", and "a" becomes "a.jpg".
std::string ExportImagePath(const std::string& chosenPath)
{
    std::filesystem::path path(chosenPath);
    path.replace_extension(".jpg");
    return path.string();
}

TPictureFormat PictureFormatOf(const std::string& chosenPath)
{
    std::string extension = std::filesystem::path(chosenPath).extension().string();
    // Only ASCII letters are lower-cased, so ".PNG" matches; any other extension, or none, means
    // JPEG.
    for (char& ch : extension)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    if (extension == ".png")
        return TPictureFormat::Png;
    if (extension == ".svg")
        return TPictureFormat::Svg;
    return TPictureFormat::Jpeg;
}

std::string PicturePath(const std::string& chosenPath)
{
    return PictureFormatOf(chosenPath) == TPictureFormat::Jpeg ? ExportImagePath(chosenPath) : chosenPath;
}

// Unlike PicturePath, this does not keep SVG: "a.svg" becomes "a.jpg", since only PNG and JPEG are
// written by ExportImage.
std::string RasterPicturePath(const std::string& chosenPath)
{
    return PictureFormatOf(chosenPath) == TPictureFormat::Png ? chosenPath : ExportImagePath(chosenPath);
}

std::string ExecutableDirectory()
{
    std::error_code ec;
    // On failure, the empty result makes DefaultWatermarkPath the bare file name, which is then
    // taken relative to the working directory.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return {};
    std::string directory = exe.parent_path().string();
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    return directory;
}

std::string DefaultWatermarkPath()
{
    return ExecutableDirectory() + kWatermarkFileName;
}

std::optional<TTextureImage> LoadWatermark(const std::string& path, const TMessageSink& sink)
{
    std::optional<TTextureImage> image = LoadTGATexture(path, sink);
    if (!image)
        return std::nullopt;
    // The loader keeps the file's row order; the descriptor byte says which row comes first.
    const auto bytes = ReadFileBytes(path, kMaxImageFileBytes);
    // Byte 17 of a TGA header is the image descriptor, and the file is read a second time just for
    // it. A file that is unreadable or too short is taken as bottom-first.
    const bool topFirst = bytes && bytes->size() > 17 && ((*bytes)[17] & kTgaTopOrigin) != 0;
    TTextureImage result;
    result.Width = image->Width;
    result.Height = image->Height;
    result.Format = TPixelFormat::Rgba;
    try
    {
        result.Pixels.resize(static_cast<size_t>(result.Width) * result.Height * 4);
    }
    catch (const std::bad_alloc&)
    {
        return std::nullopt;
    }
    // Three-byte sources get an opaque alpha, so the result always has four channels.
    const int sourceBytes = image->BytesPerPixel();
    for (int y = 0; y < result.Height; ++y)
    {
        const int sourceRow = topFirst ? y : result.Height - 1 - y;
        for (int x = 0; x < result.Width; ++x)
        {
            const uint8_t* source = image->PixelAt(x, sourceRow);
            uint8_t* target = result.Pixels.data() + (static_cast<size_t>(y) * result.Width + x) * 4;
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
            target[3] = sourceBytes == 4 ? source[3] : 255;
        }
    }
    return result;
}

void BlendWatermark(TRgbImage& image, const TTextureImage& watermark)
{
    // Leaves one pixel of margin from the right and bottom edges. A watermark larger than the
    // image is clipped by the per-pixel checks, and an empty one changes nothing.
    const int left = image.Width - watermark.Width - 1;
    const int top = image.Height - watermark.Height - 1;
    const bool hasAlpha = watermark.Format == TPixelFormat::Rgba;
    for (int wy = 0; wy < watermark.Height; ++wy)
    {
        const int y = top + wy;
        if (y < 0 || y >= image.Height)
            continue;
        for (int wx = 0; wx < watermark.Width; ++wx)
        {
            const int x = left + wx;
            if (x < 0 || x >= image.Width)
                continue;
            const uint8_t* source = watermark.PixelAt(wx, wy);
            // A watermark without alpha simply overwrites the pixels it covers.
            const unsigned alpha = hasAlpha ? source[3] : 255u;
            uint8_t* target = image.PixelAt(x, y);
            for (int channel = 0; channel < 3; ++channel)
                target[channel] = Blend(source[channel], target[channel], alpha);
        }
    }
}

bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size)
{
    // rename() would silently replace a file the user made read-only.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        return false;

    std::string temporary;
    const int fd = CreateTemporaryBeside(path, temporary);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, data, size);
    // The data is synced before the rename, so the target is only replaced by a file whose bytes
    // were flushed. close still runs after a failed write or sync, and any failing step keeps ok
    // false.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    // Only the temporary file is removed; the target is left as it was on any failure.
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

namespace {

bool ConsistentPicture(const TRgbImage& image)
{
    return image.Width > 0 && image.Height > 0
           && image.Pixels.size() == static_cast<size_t>(image.Width) * image.Height * 3;
}

// libpng's write callback, appending to the vector given to png_set_write_fn.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void IgnorePngFlush(png_structp) {}

// libpng reports errors by longjmp; everything it may skip lives outside this function.
bool EncodePngInto(const TRgbImage& image, std::vector<png_bytep>& rows, std::vector<uint8_t>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // setjmp marks where libpng's error handling jumps back to: any later libpng failure returns
    // here with a nonzero value, and both structs are freed.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendPngBytes, IgnorePngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width), static_cast<png_uint_32>(image.Height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // rows point into the image's pixels, one per row with the top row first, and
    // PNG_TRANSFORM_IDENTITY writes them as they are stored.
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::optional<std::vector<uint8_t>> EncodePng(const TRgbImage& image)
{
    if (!ConsistentPicture(image))
        return std::nullopt;
    std::vector<png_bytep> rows(static_cast<size_t>(image.Height));
    for (int y = 0; y < image.Height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.PixelAt(0, y));
    std::vector<uint8_t> out;
    if (!EncodePngInto(image, rows, out))
        return std::nullopt;
    return out;
}

bool WritePngFileAtomically(const std::string& path, const TRgbImage& image)
{
    const auto png = EncodePng(image);
    return png && WriteFileAtomically(path, png->data(), png->size());
}

bool WriteJpegFileAtomically(const std::string& path, const TRgbImage& image, int quality)
{
    if (!ConsistentPicture(image))
        return false;
    const auto jpeg = EncodeJpeg(image.Width, image.Height, image.Pixels.data(), quality);
    return jpeg && WriteFileAtomically(path, jpeg->data(), jpeg->size());
}

// capture is taken by value, so blending the watermark changes only this parameter.
bool ExportImage(TRgbImage capture, const TTextureImage& watermark, const std::string& chosenPath,
                 std::string* writtenPath)
{
    const bool png = PictureFormatOf(chosenPath) == TPictureFormat::Png;
    const std::string path = RasterPicturePath(chosenPath);
    // writtenPath receives the final path even when writing then fails.
    if (writtenPath)
        *writtenPath = path;
    BlendWatermark(capture, watermark);
    return png ? WritePngFileAtomically(path, capture) : WriteJpegFileAtomically(path, capture, kExportJpegQuality);
}

// Replaces the list's Loader and Deleter with lambdas that capture this, so this object must
// outlive the list's use of them. Each loaded texture is stored as a shared const image under the
// next id, and the Deleter erases it by that id.
void TRunTextures::Attach(TTextureList& list, TMessageSink sink)
{
    list.Loader = [this, sink = std::move(sink)](const std::string& path, uint32_t& textureId) {
        std::optional<TTextureImage> image = LoadTexture(path, sink);
        if (!image)
            return false;
        // Ids only grow within this object, so a deleted texture's id is not handed out again.
        textureId = NextId++;
        Pictures[textureId] = std::make_shared<const TTextureImage>(std::move(*image));
        return true;
    };
    list.Deleter = [this](uint32_t textureId) { Pictures.erase(textureId); };
}
