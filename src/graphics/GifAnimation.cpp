/*
 * Encodes an animated GIF into an in-memory byte vector through giflib, with libimagequant
 * choosing a palette for each frame. The constructor writes the screen descriptor and a looping
 * application extension. Each AddFrame compares the frame with the one before it, crops it to the
 * changed rectangle, quantises only that rectangle and writes it with its own local colour table
 * and delay. Any failure sets Broken, after which AddFrame and Save return false. Save closes the
 * giflib stream, which completes Bytes, and only then writes the bytes to disk.
 */
#include "graphics/GifAnimation.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// libimagequant's fastest setting: a frame of 800 x 600 is chosen a palette in a few milliseconds
// and still looks like the picture.
constexpr int kQuantiserSpeed = 10;
// Full dithering smooths textures and gradients; flat strokes keep their exact colour anyway.
constexpr float kDithering = 1.0f;
// Shorter frames are slowed down to a tenth of a second by the browsers.
constexpr int kShortestDelay = 2;

// The part of two frames that differs, as a rectangle; empty when the frames are the same.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Both images must have the same size. Whole rows are first trimmed from the top and bottom with
// memcmp, then columns are narrowed only within the rows left. Each row's left scan stops at the
// best left found so far, and its right scan at the best right, so columns already inside the
// rectangle are not compared again. For example, a 4x3 frame in which only pixel (1,1) changed
// gives {1, 1, 1, 1}.
TRect ChangedRect(const TRgbImage& previous, const TRgbImage& frame)
{
    const size_t rowBytes = static_cast<size_t>(frame.Width) * 3;
    int top = 0;
    while (top < frame.Height
           && std::memcmp(previous.PixelAt(0, top), frame.PixelAt(0, top), rowBytes) == 0)
        ++top;
    // Every row is equal: a width of 0 marks an unchanged frame.
    if (top == frame.Height)
        return {};
    int bottom = frame.Height - 1;
    // The scan stops at top at the latest, because row top is known to differ.
    while (bottom > top
           && std::memcmp(previous.PixelAt(0, bottom), frame.PixelAt(0, bottom), rowBytes) == 0)
        --bottom;
    int left = frame.Width;
    int right = -1;
    for (int y = top; y <= bottom; ++y)
    {
        const uint8_t* a = previous.PixelAt(0, y);
        const uint8_t* b = frame.PixelAt(0, y);
        int x = 0;
        while (x < left && std::memcmp(a + x * 3, b + x * 3, 3) == 0)
            ++x;
        left = std::min(left, x);
        int r = frame.Width - 1;
        while (r > right && std::memcmp(a + r * 3, b + r * 3, 3) == 0)
            --r;
        right = std::max(right, r);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// giflib's output callback, appending to the vector passed to EGifOpen as UserData. On allocation
// failure it reports a short write of 0 bytes to giflib instead of letting the exception pass
// through the C library.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(gif->UserData);
    try
    {
        bytes->insert(bytes->end(), data, data + length);
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    return length;
}

// Owns the libimagequant handles for one frame and destroys whichever were created, so every early
// return in PutFrame frees them.
struct TQuantiser
{
    liq_attr* Attr = liq_attr_create();
    liq_image* Image = nullptr;
    liq_result* Result = nullptr;
    ~TQuantiser()
    {
        if (Result)
            liq_result_destroy(Result);
        if (Image)
            liq_image_destroy(Image);
        if (Attr)
            liq_attr_destroy(Attr);
    }
};

} // namespace

struct TGifAnimation::TImpl
{
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Bytes;
    GifFileType* Gif = nullptr;
    TRgbImage Previous;
    std::vector<uint8_t> Rgba;
    std::vector<uint8_t> Indices;

    bool PutLoopForever()
    {
        // The looping application extension: sub-block id 1 followed by a little-endian loop count
        // of 0, which means loop forever.
        static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType loopForever[] = {1, 0, 0};
        return EGifPutExtensionLeader(Gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
               && EGifPutExtensionBlock(Gif, sizeof application, application) == GIF_OK
               && EGifPutExtensionBlock(Gif, sizeof loopForever, loopForever) == GIF_OK
               && EGifPutExtensionTrailer(Gif) == GIF_OK;
    }

    // Copies the rectangle into fully opaque RGBA for libimagequant, quantises it, and writes it
    // as one GIF image with a local colour table. Rgba and Indices are members so that their
    // storage is reused from frame to frame.
    bool PutFrame(const TRgbImage& frame, const TRect& rect, int delay)
    {
        const size_t pixels = static_cast<size_t>(rect.Width) * rect.Height;
        Rgba.resize(pixels * 4);
        for (int y = 0; y < rect.Height; ++y)
        {
            const uint8_t* from = frame.PixelAt(rect.Left, rect.Top + y);
            uint8_t* to = Rgba.data() + static_cast<size_t>(y) * rect.Width * 4;
            for (int x = 0; x < rect.Width; ++x, from += 3, to += 4)
            {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                to[3] = 255;
            }
        }
        TQuantiser quantiser;
        if (!quantiser.Attr || liq_set_speed(quantiser.Attr, kQuantiserSpeed) != LIQ_OK)
            return false;
        quantiser.Image = liq_image_create_rgba(quantiser.Attr, Rgba.data(), rect.Width, rect.Height, 0);
        if (!quantiser.Image || liq_image_quantize(quantiser.Image, quantiser.Attr, &quantiser.Result) != LIQ_OK)
            return false;
        // Set on the result after quantising, so it applies to the remapping below.
        liq_set_dithering_level(quantiser.Result, kDithering);
        Indices.resize(pixels);
        if (liq_write_remapped_image(quantiser.Result, quantiser.Image, Indices.data(), Indices.size()) != LIQ_OK)
            return false;
        const liq_palette* palette = liq_get_palette(quantiser.Result);
        if (!palette || palette->count == 0)
            return false;
        // A GIF colour table has a power of two entries.
        int tableSize = 2;
        // For example, a palette of 5 colours gives a table of 8; even a single colour gets a
        // table of 2.
        while (tableSize < static_cast<int>(palette->count))
            tableSize *= 2;
        ColorMapObject* map = GifMakeMapObject(tableSize, nullptr);
        if (!map)
            return false;
        for (int i = 0; i < tableSize; ++i)
        {
            // Table entries past the palette repeat its last colour; no index written by the
            // remapping points at them.
            const liq_color colour = palette->entries[std::min<unsigned>(i, palette->count - 1)];
            map->Colors[i] = {colour.r, colour.g, colour.b};
        }
        GraphicsControlBlock control{};
        // DISPOSE_DO_NOT leaves earlier frames on screen, so a frame that holds only the changed
        // rectangle still shows the whole picture.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = delay;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // The graphics control extension must come before the image descriptor it applies to.
        bool ok = EGifPutExtension(Gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_OK
                  && EGifPutImageDesc(Gif, rect.Left, rect.Top, rect.Width, rect.Height, false, map) == GIF_OK;
        for (int y = 0; ok && y < rect.Height; ++y)
            ok = EGifPutLine(Gif, Indices.data() + static_cast<size_t>(y) * rect.Width, rect.Width) == GIF_OK;
        // The map is freed on both the success and the failure path.
        GifFreeMapObject(map);
        return ok;
    }
};

// Sizes outside 1..65535 do not fit the GIF's 16-bit screen fields and mark the animation broken
// at once, with Gif left null.
TGifAnimation::TGifAnimation(int width, int height) : Impl(std::make_unique<TImpl>())
{
    Impl->Width = width;
    Impl->Height = height;
    int error = 0;
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
    {
        Broken = true;
        return;
    }
    Impl->Gif = EGifOpen(&Impl->Bytes, WriteToBytes, &error);
    if (!Impl->Gif)
    {
        Broken = true;
        return;
    }
    // Asks for GIF89a, which the graphics control and application extensions need.
    EGifSetGifVersion(Impl->Gif, true);
    // No global colour table is written, because every frame carries its own.
    Broken = EGifPutScreenDesc(Impl->Gif, width, height, 8, 0, nullptr) != GIF_OK || !Impl->PutLoopForever();
}

// Closes a stream that Save never finished; Save sets Gif to null, so the stream is not closed
// twice.
TGifAnimation::~TGifAnimation()
{
    if (Impl->Gif)
        EGifCloseFile(Impl->Gif, nullptr);
}

bool TGifAnimation::AddFrame(const TRgbImage& frame, int delayCentiseconds)
{
    // The pixel buffer is also checked against the stated size, because ChangedRect and PutFrame
    // index into it directly.
    if (Broken || frame.Width != Impl->Width || frame.Height != Impl->Height
        || frame.Pixels.size() != static_cast<size_t>(frame.Width) * frame.Height * 3)
    {
        Broken = true;
        return false;
    }
    // The GIF delay field holds 16 bits.
    const int delay = std::clamp(delayCentiseconds, 0, 65535);
    try
    {
        TRect rect{0, 0, frame.Width, frame.Height};
        // The first frame is always stored whole, since there is nothing before it to compare
        // with.
        if (Frames > 0)
        {
            rect = ChangedRect(Impl->Previous, frame);
            // An unchanged frame still takes its time: one pixel stands for it.
            if (rect.Width == 0)
                rect = {0, 0, 1, 1};
        }
        if (!Impl->PutFrame(frame, rect, delay))
        {
            Broken = true;
            return false;
        }
        // The whole frame is kept, not the rectangle, so the next comparison covers the full
        // picture.
        Impl->Previous = frame;
    }
    catch (const std::bad_alloc&)
    {
        Broken = true;
        return false;
    }
    ++Frames;
    return true;
}

bool TGifAnimation::Save(const std::string& path)
{
    if (Broken || Frames == 0 || !Impl->Gif)
        return false;
    int error = 0;
    // Closing writes the trailer into Bytes; only a complete stream is written to the file.
    const bool closed = EGifCloseFile(Impl->Gif, &error) == GIF_OK;
    Impl->Gif = nullptr;
    Broken = true; // nothing more can be added
    return closed && WriteFileAtomically(path, Impl->Bytes.data(), Impl->Bytes.size());
}

// Each frame gets the difference between consecutive rounded running targets, raised to at least
// kShortestDelay. done then follows the larger of the target and what was actually handed out, so
// a raised frame is paid back from later ones where the later targets leave room. For example, 3
// frames over 0.1 s have targets 3, 7 and 10 and get 3, 4 and 3.
std::vector<int> TGifAnimation::FrameDelays(int count, double seconds)
{
    std::vector<int> delays;
    if (count <= 0)
        return delays;
    // Negative seconds count as zero, which leaves every frame at the minimum.
    const double total = std::max(0.0, seconds) * 100.0;
    delays.reserve(count);
    long done = 0;
    for (int i = 1; i <= count; ++i)
    {
        // Rounding the running total keeps the sum exact without drifting.
        const long upTo = std::lround(total * i / count);
        delays.push_back(std::max<int>(kShortestDelay, static_cast<int>(upTo - done)));
        done = std::max<long>(upTo, done + delays.back());
    }
    return delays;
}
