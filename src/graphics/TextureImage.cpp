/*
 * Turns BMP, JPEG and uncompressed TGA files into TTextureImage pixel buffers, and writes RGB
 * pictures as JPEG. The Load functions read the whole file with ReadFileBytes, capped at
 * kMaxImageFileBytes, and pass the bytes to the matching Decode function. On failure they send a
 * code-page-1250 message to the sink, and MessageCaption recovers the caption from how that
 * message begins. BMP decoding first parses the header into TBmpInfo, then fills an RGBA buffer
 * either from padded rows or from run-length codes. JPEG work goes through libjpeg with an error
 * manager that longjmps back instead of ending the process, and with heap-held decoder and encoder
 * structs whose Created flag tells the caller whether the libjpeg object must be destroyed.
 */
#include "graphics/TextureImage.h"

#include "text/Encoding.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Reads a little-endian 16-bit value: bytes 0x36, 0x01 give 0x0136 = 310.
uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The file name as a message shows it: code page 1250 between double quotes.
std::string Quoted(const std::string& path)
{
    return "\"" + Utf8ToCp1250(path) + "\"";
}

void Tell(const TMessageSink& sink, const std::string& message)
{
    // An empty std::function would throw std::bad_function_call if called, so an empty sink simply
    // drops the message.
    if (sink)
        sink(message);
}

TTextureImage NewRgbaImage(int width, int height)
{
    TTextureImage image;
    image.Width = width;
    image.Height = height;
    image.Format = TPixelFormat::Rgba;
    // Four bytes per pixel, all zero; each decoder here writes alpha 255 into every pixel it
    // fills.
    image.Pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    return image;
}

// ---- BMP ----------------------------------------------------------------------------------

constexpr uint32_t kBiRgb = 0;
// BITMAPINFOHEADER compression codes, as stored at file byte 30.
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;

// One colour channel of a 16- or 32-bit pixel, scaled to 0..255.
struct TChannelMask
{
    uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;

    // Shift is the position of the lowest set bit, and Bits is the length of the run of ones
    // starting there: 0x03E0 gives Shift 5, Bits 5. A zero mask leaves both at 0, so Extract
    // returns 0.
    explicit TChannelMask(uint32_t mask = 0) : Mask(mask)
    {
        if (mask == 0)
            return;
        Shift = std::countr_zero(mask);
        Bits = std::countr_one(mask >> Shift);
    }

    uint8_t Extract(uint32_t value) const
    {
        if (Bits == 0)
            return 0;
        // Widening to 64 bits keeps the shift by Bits defined even for a full 32-bit run.
        const uint64_t field = (static_cast<uint64_t>(value & Mask) >> Shift) &
                               ((uint64_t(1) << Bits) - 1);
        // Fields of 8 bits or more keep their top 8 bits: a 10-bit field 0x3FF gives 0xFF.
        if (Bits >= 8)
            return static_cast<uint8_t>(field >> (Bits - 8));
        const uint64_t top = (uint64_t(1) << Bits) - 1;
        // Narrower fields are scaled with rounding so that full scale maps to 255: a 5-bit field
        // of 31 gives (31*255+15)/31 = 255, and 16 gives (4080+15)/31 = 132.
        return static_cast<uint8_t>((field * 255 + top / 2) / top);
    }
};

struct TBmpInfo
{
    // Width and Height are 64-bit so their product can be checked against kMaxTexturePixels
    // without overflow. After ReadBmpInfo, Height is positive and TopDown records whether the
    // file's height was negative.
    int64_t Width = 0;
    int64_t Height = 0;
    bool TopDown = false;
    int Bpp = 0;
    uint32_t Compression = kBiRgb;
    // Byte offset of the pixel data from the start of the file, taken from file byte 10.
    size_t PixelOffset = 0;
    TChannelMask Red, Green, Blue;
    std::vector<uint8_t> Palette; // R, G, B per entry
};

void PutRgb(TTextureImage& image, int64_t x, int64_t row, uint8_t r, uint8_t g, uint8_t b)
{
    // Row is in storage order, with row 0 at the bottom; the callers keep x and row inside the
    // image.
    uint8_t* p = image.Pixels.data() + (static_cast<size_t>(row) * image.Width + x) * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = 255;
}

void PutIndex(TTextureImage& image, const TBmpInfo& info, int64_t x, int64_t row, unsigned index)
{
    // An index past the palette that was read gives black instead of reading beyond it: with 16
    // entries (48 bytes), index 20 needs byte 62 and is drawn black.
    if (index * 3 + 2 < info.Palette.size())
        PutRgb(image, x, row, info.Palette[index * 3], info.Palette[index * 3 + 1],
               info.Palette[index * 3 + 2]);
    else
        PutRgb(image, x, row, 0, 0, 0);
}

bool ReadBmpInfo(const uint8_t* d, size_t size, TBmpInfo& info)
{
    // The 14-byte file header and the smallest (12-byte) info header must both be present, and the
    // file must begin with "BM".
    if (size < 14 + 12 || d[0] != 'B' || d[1] != 'M')
        return false;
    info.PixelOffset = Le32(d + 10);
    // The info header's size selects its layout. Size 12 is the core header, with 16-bit
    // dimensions and 3-byte palette entries. Sizes 40 to 124 are the longer headers, with signed
    // 32-bit dimensions, a compression code and a colour count.
    const uint32_t headerSize = Le32(d + 14);
    size_t paletteAt = 14 + static_cast<size_t>(headerSize);
    size_t paletteEntry = 4;
    uint32_t coloursUsed = 0;
    if (headerSize == 12) {
        info.Width = Le16(d + 18);
        info.Height = Le16(d + 20);
        info.Bpp = Le16(d + 24);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= 124) {
        // Checks that the whole declared header is present before its fields up to byte 49 are
        // read.
        if (size < 14 + static_cast<size_t>(headerSize))
            return false;
        info.Width = static_cast<int32_t>(Le32(d + 18));
        info.Height = static_cast<int32_t>(Le32(d + 22));
        info.Bpp = Le16(d + 28);
        info.Compression = Le32(d + 30);
        coloursUsed = Le32(d + 46);
        // A negative height marks rows stored top row first; the height is made positive and that
        // fact is kept in TopDown.
        if (info.Height < 0) {
            info.TopDown = true;
            info.Height = -info.Height;
        }
    } else {
        return false;
    }
    // The product is computed in 64 bits: 10000 x 10000 = 10^8 exceeds 2^26 = 67108864 and is
    // refused.
    if (info.Width <= 0 || info.Height <= 0 || info.Width * info.Height > kMaxTexturePixels)
        return false;

    switch (info.Compression) {
    case kBiRgb:
        if (info.Bpp != 1 && info.Bpp != 4 && info.Bpp != 8 && info.Bpp != 16 && info.Bpp != 24 &&
            info.Bpp != 32)
            return false;
        // Plain 16-bit pixels are 5-5-5, with the top bit unused.
        if (info.Bpp == 16) {
            info.Red = TChannelMask(0x7C00);
            info.Green = TChannelMask(0x03E0);
            info.Blue = TChannelMask(0x001F);
        }
        break;
    case kBiRle8:
    case kBiRle4:
        // RLE8 requires 8 bits per pixel and RLE4 requires 4; run-length files stored top-down are
        // refused.
        if (info.Bpp != (info.Compression == kBiRle8 ? 8 : 4) || info.TopDown)
            return false;
        break;
    case kBiBitfields:
    case kBiAlphaBitfields: {
        if (info.Bpp != 16 && info.Bpp != 32)
            return false;
        // Masks follow a 40-byte header, or sit inside the longer ones at the same place.
        const size_t maskCount = info.Compression == kBiAlphaBitfields ? 4 : 3;
        if (size < 14 + 40 + maskCount * 4)
            return false;
        // Only the red, green and blue masks are kept. The alpha mask of the alpha-bitfields form
        // is skipped, so alpha is always 255.
        info.Red = TChannelMask(Le32(d + 54));
        info.Green = TChannelMask(Le32(d + 58));
        info.Blue = TChannelMask(Le32(d + 62));
        // With exactly a 40-byte header, the 3 or 4 masks sit between the header and the palette,
        // so the palette moves 12 or 16 bytes further.
        if (headerSize == 40)
            paletteAt += maskCount * 4;
        break;
    }
    default:
        return false;
    }

    // Paletted formats read at most 2^Bpp entries, fewer when the colour count says so, and no
    // more than the file holds: an 8-bit file with 10 bytes left after paletteAt and 4-byte
    // entries gets 2 entries.
    if (info.Bpp <= 8) {
        size_t count = size_t(1) << info.Bpp;
        if (coloursUsed != 0 && coloursUsed < count)
            count = coloursUsed;
        if (paletteAt < size)
            count = std::min(count, (size - paletteAt) / paletteEntry);
        else
            count = 0;
        info.Palette.resize(count * 3);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = d + paletteAt + i * paletteEntry;
            // Entries are stored B, G, R (plus an unused byte in the 4-byte form) and are kept as
            // R, G, B.
            info.Palette[i * 3] = e[2];
            info.Palette[i * 3 + 1] = e[1];
            info.Palette[i * 3 + 2] = e[0];
        }
    }
    // The pixel data must start inside the file; each decoder checks the remaining length itself.
    return info.PixelOffset < size;
}

bool DecodeBmpRows(const uint8_t* d, size_t size, const TBmpInfo& info, TTextureImage& image)
{
    // Rows are padded to a multiple of 4 bytes: a width of 3 at 24 bits is 72 bits, and
    // (72+31)/32*4 = 12 bytes.
    const uint64_t stride = (static_cast<uint64_t>(info.Width) * info.Bpp + 31) / 32 * 4;
    // ReadBmpInfo ensured PixelOffset < size, so this subtraction cannot wrap. All rows must fit,
    // or decoding fails before any pixel is written.
    if (stride * static_cast<uint64_t>(info.Height) > size - info.PixelOffset)
        return false;
    for (int64_t fileRow = 0; fileRow < info.Height; ++fileRow) {
        const uint8_t* src = d + info.PixelOffset + fileRow * stride;
        // In the usual bottom-up file, fileRow equals row, so the image holds its bottom row
        // first; top-down files are flipped into the same order.
        const int64_t row = info.TopDown ? info.Height - 1 - fileRow : fileRow;
        for (int64_t x = 0; x < info.Width; ++x) {
            switch (info.Bpp) {
            case 1:
                // Bits are read most significant first: x = 10 reads bit 5 of byte 1.
                PutIndex(image, info, x, row, (src[x >> 3] >> (7 - (x & 7))) & 1);
                break;
            case 4:
                // The high nibble is the left pixel of each pair.
                PutIndex(image, info, x, row, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
                break;
            case 8:
                PutIndex(image, info, x, row, src[x]);
                break;
            case 16: {
                const uint32_t v = Le16(src + x * 2);
                PutRgb(image, x, row, info.Red.Extract(v), info.Green.Extract(v),
                       info.Blue.Extract(v));
                break;
            }
            case 24:
                // 24-bit pixels are stored B, G, R.
                PutRgb(image, x, row, src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                break;
            case 32:
                if (info.Compression == kBiRgb) {
                    // Plain 32-bit pixels are B, G, R followed by an unused byte; the bitfield
                    // forms go through the masks instead.
                    PutRgb(image, x, row, src[x * 4 + 2], src[x * 4 + 1], src[x * 4]);
                } else {
                    const uint32_t v = Le32(src + x * 4);
                    PutRgb(image, x, row, info.Red.Extract(v), info.Green.Extract(v),
                           info.Blue.Extract(v));
                }
                break;
            }
        }
    }
    return true;
}

// Run-length encoded 4- and 8-bit rows; pixels the runs never reach keep palette entry 0.
bool DecodeBmpRle(const uint8_t* d, size_t size, const TBmpInfo& info, TTextureImage& image)
{
    const bool four = info.Compression == kBiRle4;
    // Pre-filling with entry 0 gives a defined colour to pixels that are skipped by deltas or by
    // early line ends.
    for (int64_t row = 0; row < info.Height; ++row)
        for (int64_t x = 0; x < info.Width; ++x)
            PutIndex(image, info, x, row, 0);
    int64_t x = 0;
    int64_t y = 0;
    size_t pos = info.PixelOffset;
    // Pixels outside the image are dropped, but x still advances, so an overlong run cannot spill
    // into the next row.
    auto put = [&](unsigned index) {
        if (x < info.Width && y < info.Height)
            PutIndex(image, info, x, y, index);
        ++x;
    };
    while (y < info.Height) {
        // pos starts below size, and each advance is checked first, so size - pos never wraps.
        if (size - pos < 2)
            return false; // the data ended before its end-of-bitmap mark
        const unsigned count = d[pos];
        const unsigned value = d[pos + 1];
        pos += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // move right and up
            if (size - pos < 2)
                return false;
            x += d[pos];
            // Rows are stored bottom first, so adding to y moves up the picture, which matches the
            // file's bottom-up order.
            y += d[pos + 1];
            pos += 2;
        } else { // a literal run, padded to a 16-bit boundary
            // The literal bytes are padded to an even count: 5 RLE4 pixels take 3 bytes and are
            // padded to 4, and 3 RLE8 pixels take 3 bytes and are padded to 4.
            size_t bytes = four ? (value + 1) / 2 : value;
            bytes += bytes & 1;
            if (size - pos < bytes)
                return false;
            for (unsigned i = 0; i < value; ++i)
                put(four ? ((i & 1) ? d[pos + i / 2] & 15 : d[pos + i / 2] >> 4) : d[pos + i]);
            pos += bytes;
        }
    }
    // Reaching the last row without an end-of-bitmap mark is also accepted.
    return true;
}

// ---- JPEG ---------------------------------------------------------------------------------

// libjpeg's own handler ends the process; this one jumps back to the caller instead.
struct TJpegError
{
    // Base must stay the first member: libjpeg hands back only a jpeg_error_mgr pointer, which the
    // handlers cast to TJpegError.
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    // Set when libjpeg warns that the data ended early; libjpeg completes such files with only a
    // warning, so this flag is what makes them fail.
    bool Truncated;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    // Jumps back to the setjmp in RunJpegDecode or RunJpegEncode, which then return false.
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1);
}

// Left empty so that libjpeg prints nothing.
void JpegOutputMessage(j_common_ptr)
{
}

void JpegEmitMessage(j_common_ptr info, int level)
{
    // Non-negative levels are trace messages and are ignored; negative levels are warnings.
    if (level >= 0)
        return;
    ++info->err->num_warnings;
    if (info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<TJpegError*>(info->err)->Truncated = true;
}

// Progressive files with endless scans would otherwise take unbounded time.
constexpr int kMaxJpegScans = 1000;
// 512 MiB, handed to libjpeg's memory manager as its limit.
constexpr long kMaxJpegMemory = 512L << 20;

void JpegProgress(j_common_ptr info)
{
    if (info->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans) {
        // Sets an error code and leaves through error_exit, so the decode ends by longjmp and
        // returns false once scan 1001 begins.
        info->err->msg_code = JERR_NOT_COMPILED;
        info->err->error_exit(info);
    }
}

void SetUpJpegError(TJpegError& error)
{
    jpeg_std_error(&error.Base);
    error.Base.error_exit = JpegErrorExit;
    error.Base.output_message = JpegOutputMessage;
    error.Base.emit_message = JpegEmitMessage;
    error.Truncated = false;
}

struct TJpegDecoder
{
    jpeg_decompress_struct Info{};
    TJpegError Error{};
    jpeg_progress_mgr Progress{};
    // Set only after jpeg_create_decompress has run; the caller destroys Info only then.
    bool Created = false;
    std::vector<uint8_t> Row;
    TTextureImage Image;
};

// Everything libjpeg may jump out of happens here; no local needs cleaning up after the jump.
bool RunJpegDecode(TJpegDecoder& dec, const uint8_t* data, size_t size)
{
    SetUpJpegError(dec.Error);
    dec.Info.err = &dec.Error.Base;
    // setjmp returns 0 on the first pass. After a libjpeg error it returns 1, and the function
    // returns false, leaving dec for the caller to clean up.
    if (setjmp(dec.Error.Jump))
        return false;
    jpeg_create_decompress(&dec.Info);
    dec.Created = true;
    dec.Info.mem->max_memory_to_use = kMaxJpegMemory;
    dec.Progress.progress_monitor = JpegProgress;
    dec.Info.progress = &dec.Progress;
    // libjpeg reads straight from the caller's buffer, which must stay alive until the decode
    // ends.
    jpeg_mem_src(&dec.Info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&dec.Info, TRUE) != JPEG_HEADER_OK)
        return false;
    // The header's dimensions are checked before any pixel memory is allocated.
    if (dec.Info.image_width == 0 || dec.Info.image_height == 0 ||
        static_cast<int64_t>(dec.Info.image_width) * dec.Info.image_height > kMaxTexturePixels)
        return false;
    const bool cmyk = dec.Info.jpeg_color_space == JCS_CMYK || dec.Info.jpeg_color_space == JCS_YCCK;
    // CMYK and YCCK files decode to CMYK and are converted below; every other colour space asks
    // libjpeg for RGB.
    dec.Info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&dec.Info);
    const int components = dec.Info.output_components;
    // Any output without exactly 3 channels (4 for CMYK) is refused.
    if (components != (cmyk ? 4 : 3))
        return false;
    const int width = static_cast<int>(dec.Info.output_width);
    const int height = static_cast<int>(dec.Info.output_height);
    dec.Image = NewRgbaImage(width, height);
    dec.Row.resize(static_cast<size_t>(width) * components);
    // Adobe writes CMYK inverted.
    const bool inverted = dec.Info.saw_Adobe_marker;
    while (dec.Info.output_scanline < dec.Info.output_height) {
        const int y = static_cast<int>(dec.Info.output_scanline);
        JSAMPROW row = dec.Row.data();
        if (jpeg_read_scanlines(&dec.Info, &row, 1) != 1)
            return false;
        // Scanline y arrives top first and goes to storage row height-1-y, so the image ends up
        // bottom row first: in a 4-row picture, scanline 0 lands in row 3.
        uint8_t* out = dec.Image.Pixels.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x, out += 4) {
            const uint8_t* in = dec.Row.data() + static_cast<size_t>(x) * components;
            if (cmyk) {
                // Each channel is (255-C)*(255-K)/255. Adobe files store the complement, so their
                // bytes are used as they are: Adobe bytes C=255 and K=255 give 255*255/255 = 255,
                // white.
                const unsigned k = inverted ? in[3] : 255 - in[3];
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<uint8_t>((inverted ? in[c] : 255 - in[c]) * k / 255);
            } else {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
            out[3] = 255;
        }
    }
    jpeg_finish_decompress(&dec.Info);
    // A truncated file fails here even though libjpeg finished reading it.
    return !dec.Error.Truncated;
}

struct TJpegEncoder
{
    jpeg_compress_struct Info{};
    TJpegError Error{};
    bool Created = false;
    // Allocated and grown by libjpeg's memory destination; EncodeJpeg releases it with std::free.
    unsigned char* Buffer = nullptr;
    unsigned long BufferSize = 0;
};

bool RunJpegEncode(TJpegEncoder& enc, int width, int height, const uint8_t* rgb, int quality)
{
    SetUpJpegError(enc.Error);
    enc.Info.err = &enc.Error.Base;
    if (setjmp(enc.Error.Jump))
        return false;
    jpeg_create_compress(&enc.Info);
    enc.Created = true;
    jpeg_mem_dest(&enc.Info, &enc.Buffer, &enc.BufferSize);
    enc.Info.image_width = static_cast<JDIMENSION>(width);
    enc.Info.image_height = static_cast<JDIMENSION>(height);
    enc.Info.input_components = 3;
    enc.Info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&enc.Info);
    // TRUE limits the quantisation tables to baseline-compatible values.
    jpeg_set_quality(&enc.Info, quality, TRUE);
    jpeg_start_compress(&enc.Info, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (enc.Info.next_scanline < enc.Info.image_height) {
        // Rows are taken top first; row n starts at byte n * width * 3.
        JSAMPROW row = const_cast<uint8_t*>(rgb + enc.Info.next_scanline * stride);
        if (jpeg_write_scanlines(&enc.Info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_compress(&enc.Info);
    return true;
}

} // namespace

std::string MessageCaption(const std::string& message)
{
    // Tested before the general "Couldn't" prefix, which would otherwise give the JPG message the
    // caption "TGA File Error".
    if (message.starts_with("Couldn't load JPG"))
        return "BMP Unit";
    if (message.starts_with("File not found"))
        return "TGA Texture";
    if (message.starts_with("Couldn't"))
        return "TGA File Error";
    if (message == "Unsupported file version.")
        return "Warning";
    // Any other message gets an empty caption.
    return "";
}

std::optional<TTextureImage> DecodeBmp(const uint8_t* data, size_t size)
{
    if (data == nullptr)
        return std::nullopt;
    TBmpInfo info;
    if (!ReadBmpInfo(data, size, info))
        return std::nullopt;
    try {
        // ReadBmpInfo capped width*height at 2^26, so both dimensions fit in int.
        TTextureImage image = NewRgbaImage(static_cast<int>(info.Width), static_cast<int>(info.Height));
        // RLE compression decodes from run codes; every other compression decodes from padded
        // rows.
        const bool ok = info.Compression == kBiRle8 || info.Compression == kBiRle4
                            ? DecodeBmpRle(data, size, info, image)
                            : DecodeBmpRows(data, size, info, image);
        if (!ok)
            return std::nullopt;
        return image;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<TTextureImage> DecodeJpeg(const uint8_t* data, size_t size)
{
    if (data == nullptr || size == 0)
        return std::nullopt;
    // The decoder lives on the heap and is reached through a reference, so after a longjmp its
    // fields hold the values last stored.
    auto dec = std::make_unique<TJpegDecoder>();
    bool ok = false;
    try {
        ok = RunJpegDecode(*dec, data, size);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // Runs after a jump or an exception as well, so libjpeg's memory is released on every path.
    if (dec->Created)
        jpeg_destroy_decompress(&dec->Info);
    if (!ok)
        return std::nullopt;
    return std::move(dec->Image);
}

std::optional<TTextureImage> DecodeTga(const uint8_t* data, size_t size, TTgaError& error)
{
    // Preset so that every early return reports Unreadable.
    error = TTgaError::Unreadable;
    if (data == nullptr || size < 18)
        return std::nullopt;
    // Header byte 2 is the image type; only type 2, uncompressed true-colour, is accepted.
    if (data[2] != 2) {
        error = TTgaError::Compressed;
        return std::nullopt;
    }
    // Header byte 1 is the colour-map type; it must be 0.
    if (data[1] != 0) {
        error = TTgaError::ColourMapped;
        return std::nullopt;
    }
    // Header byte 16 is the number of bits per pixel.
    const int bits = data[16];
    if (bits != 24 && bits != 32) {
        error = TTgaError::BitDepth;
        return std::nullopt;
    }
    // Little-endian 16-bit fields, so each dimension is at most 65535.
    const int width = Le16(data + 12);
    const int height = Le16(data + 14);
    const size_t bytesPerPixel = static_cast<size_t>(bits / 8);
    // The pixels start after the image-ID field, whose length is the header's first byte.
    const size_t offset = 18 + static_cast<size_t>(data[0]);
    // Computed in 64 bits, because 65535 * 65535 * 4 would overflow 32 bits.
    const uint64_t need = static_cast<uint64_t>(width) * height * bytesPerPixel;
    // offset > size is tested before size - offset, so the subtraction cannot wrap; bytes after
    // the pixels are ignored.
    if (width == 0 || height == 0 || static_cast<int64_t>(width) * height > kMaxTexturePixels ||
        offset > size || need > size - offset)
        return std::nullopt;
    TTextureImage image;
    image.Width = width;
    image.Height = height;
    image.Format = bits == 24 ? TPixelFormat::Rgb : TPixelFormat::Rgba;
    try {
        image.Pixels.assign(data + offset, data + offset + need);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // TGA stores each pixel as B, G, R(, A); swapping its first and third bytes gives R, G, B(,
    // A). The row order and the header's origin byte are left untouched.
    for (size_t i = 0; i + 2 < image.Pixels.size(); i += bytesPerPixel)
        std::swap(image.Pixels[i], image.Pixels[i + 2]);
    error = TTgaError::None;
    return image;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path, int64_t maxBytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    bool ok = true;
    try {
        std::error_code ec;
        const auto expected = std::filesystem::file_size(path, ec);
        // Reserves space only when the size is known and within the limit; the read loop still
        // enforces maxBytes, since the file can change while it is read.
        if (!ec && static_cast<int64_t>(expected) <= maxBytes)
            bytes.reserve(static_cast<size_t>(expected));
        uint8_t block[65536];
        size_t n = 0;
        while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
            // A file of exactly maxBytes is accepted; one byte more fails.
            if (static_cast<int64_t>(bytes.size() + n) > maxBytes) {
                ok = false;
                break;
            }
            bytes.insert(bytes.end(), block, block + n);
        }
        // fread returns 0 both at end of file and on a read error, so ferror tells the two apart.
        if (std::ferror(file))
            ok = false;
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // Reached on every path, including after bad_alloc.
    std::fclose(file);
    if (!ok)
        return std::nullopt;
    return bytes;
}

std::optional<TTextureImage> LoadBMPTexture(const std::string& path)
{
    const auto bytes = ReadFileBytes(path, kMaxImageFileBytes);
    if (!bytes)
        return std::nullopt;
    // Read failures and decode failures both give nothing, with no message.
    return DecodeBmp(bytes->data(), bytes->size());
}

std::optional<TTextureImage> LoadJPGTexture(const std::string& path, const TMessageSink& sink)
{
    std::optional<TTextureImage> image;
    if (const auto bytes = ReadFileBytes(path, kMaxImageFileBytes))
        image = DecodeJpeg(bytes->data(), bytes->size());
    // The same message covers both a file that could not be read and a file that could not be
    // decoded.
    if (!image)
        Tell(sink, "Couldn't load JPG - " + Quoted(path));
    return image;
}

std::optional<TTextureImage> LoadTGATexture(const std::string& path, const TMessageSink& sink)
{
    std::error_code ec;
    // The error_code overload reports an inaccessible path as not found instead of throwing.
    if (!std::filesystem::exists(std::filesystem::path(path), ec)) {
        Tell(sink, "File not found  - " + Utf8ToCp1250(path));
        return std::nullopt;
    }
    // Stays Unreadable when ReadFileBytes fails, which produces the "Couldn't read file" message.
    TTgaError error = TTgaError::Unreadable;
    std::optional<TTextureImage> image;
    if (const auto bytes = ReadFileBytes(path, kMaxImageFileBytes))
        image = DecodeTga(bytes->data(), bytes->size(), error);
    switch (error) {
    case TTgaError::None:
        break;
    case TTgaError::Compressed:
        Tell(sink, "Couldn't load " + Quoted(path) + ". Compressed TGA files not supported.");
        break;
    case TTgaError::ColourMapped:
        Tell(sink, "Couldn't load " + Quoted(path) + ". Colormapped TGA files not supported.");
        break;
    case TTgaError::BitDepth:
        Tell(sink, "Couldn't load " + Quoted(path) + ". Only 24 bit TGA files supported.");
        break;
    case TTgaError::NotFound:
    case TTgaError::Unreadable:
        Tell(sink, "Couldn't read file " + Quoted(path) + ".");
        break;
    }
    return image;
}

std::optional<TTextureImage> LoadTexture(const std::string& path, const TMessageSink& sink)
{
    if (path.size() < 4)
        return std::nullopt;
    // Only ASCII letters are upper-cased: "wall.Jpg" matches ".JPG", but "wall.jpeg" gives "JPEG"
    // and so nothing.
    std::string ending = path.substr(path.size() - 4);
    for (char& ch : ending)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    if (ending == ".BMP")
        return LoadBMPTexture(path);
    if (ending == ".JPG")
        return LoadJPGTexture(path, sink);
    if (ending == ".TGA")
        return LoadTGATexture(path, sink);
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> EncodeJpeg(int width, int height, const uint8_t* rgb,
                                               int quality)
{
    // Sizes libjpeg would reject are refused before any libjpeg object is created.
    if (rgb == nullptr || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION ||
        height > JPEG_MAX_DIMENSION)
        return std::nullopt;
    // Quality 150 becomes 100, and -5 becomes 0.
    quality = std::clamp(quality, 0, 100);
    auto enc = std::make_unique<TJpegEncoder>();
    // Heap-held for the same longjmp reason as the decoder.
    const bool ok = RunJpegEncode(*enc, width, height, rgb, quality);
    if (enc->Created)
        jpeg_destroy_compress(&enc->Info);
    std::optional<std::vector<uint8_t>> result;
    // A successful run with no buffer still gives nothing.
    if (ok && enc->Buffer != nullptr) {
        try {
            result.emplace(enc->Buffer, enc->Buffer + enc->BufferSize);
        } catch (const std::bad_alloc&) {
            result.reset();
        }
    }
    // Runs on every path; freeing a null pointer does nothing.
    std::free(enc->Buffer);
    return result;
}

bool WriteJpeg(const std::string& path, int w, int h, const uint8_t* rgb, int quality)
{
    // Encoding completely before the file is opened means an encoding failure leaves an existing
    // file untouched.
    const auto bytes = EncodeJpeg(w, h, rgb, quality);
    if (!bytes)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes->data(), 1, bytes->size(), file) == bytes->size();
    // fclose can fail while flushing buffered data, so its result is checked too.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // A half-written picture is worse than none.
        std::remove(path.c_str());
        return false;
    }
    return true;
}
