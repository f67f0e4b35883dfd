/*
 * Tests texture image loading. DecodeBmp, DecodeTga and DecodeJpeg turn file bytes into an image
 * with Width, Height, Format and Pixels; EncodeJpeg and WriteJpeg produce JPEG data; LoadTexture
 * picks a decoder by the file name's ending and reports failures through a message sink. BMP and
 * TGA inputs are built in memory by MakeBmp and MakeTga with header fields at fixed offsets, so
 * malformed cases patch those offsets directly. BMP and JPEG results come out RGBA with the bottom
 * row first, while TGA rows keep file order with channels swapped from blue-green-red. Failing
 * loads are checked for exact message text and for the caption MessageCaption gives.
 */
#include "graphics/TextureImage.h"

#include "GraphicsTestFiles.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using TPixels = std::vector<uint8_t>;

// A BMP file: 14-byte file header, an info header of headerSize bytes (12 or 40), then the
// palette or masks and the pixel data exactly as given.
TBytes MakeBmp(int32_t width, int32_t height, int bpp, const TBytes& pixels, uint32_t compression = 0,
               const TBytes& between = {}, uint32_t headerSize = 40, uint32_t coloursUsed = 0)
{
    // Field offsets follow from the writes: total size at 2, pixel offset at 10, header size at
    // 14, width at 18, height at 22, bits per pixel at 28 and compression at 30. The malformed
    // cases patch these offsets.
    TBytes b = {'B', 'M'};
    // Pixel data starts right after both headers and the between bytes; for example, 14 + 40 + 8 =
    // 62 with a two-entry palette.
    const uint32_t offset = 14 + headerSize + static_cast<uint32_t>(between.size());
    Put32(b, offset + static_cast<uint32_t>(pixels.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, headerSize);
    // A 12-byte core header holds width and height in 16 bits each.
    if (headerSize == 12) {
        Put16(b, static_cast<uint32_t>(width));
        Put16(b, static_cast<uint32_t>(height));
        Put16(b, 1);
        Put16(b, static_cast<uint32_t>(bpp));
    } else {
        Put32(b, static_cast<uint32_t>(width));
        Put32(b, static_cast<uint32_t>(height));
        Put16(b, 1);
        Put16(b, static_cast<uint32_t>(bpp));
        Put32(b, compression);
        Put32(b, static_cast<uint32_t>(pixels.size()));
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, coloursUsed);
        Put32(b, 0);
        // A 40-byte header is filled exactly by the fields above, so these zeros only pad larger
        // header sizes.
        while (b.size() < 14 + headerSize)
            b.push_back(0);
    }
    b.insert(b.end(), between.begin(), between.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Two palette entries, blue-green-red-zero each: red, then green.
const TBytes kPalette = {0, 0, 255, 0, 0, 255, 0, 0};

// These are opaque RGBA colours as the decoder outputs them, alpha 255; K is black.
const uint8_t R[4] = {255, 0, 0, 255}, G[4] = {0, 255, 0, 255}, B[4] = {0, 0, 255, 255},
              W[4] = {255, 255, 255, 255}, K[4] = {0, 0, 0, 255};

// Expected RGBA rows, bottom row first.
TPixels Rgba(std::initializer_list<const uint8_t*> pixels)
{
    TPixels out;
    for (const uint8_t* p : pixels)
        out.insert(out.end(), p, p + 4);
    return out;
}

struct TBmpCase
{
    const char* What;
    TBytes File;
    int Width, Height;
    TPixels Pixels; // RGBA, bottom row first
};

std::vector<TBmpCase> GoodBmps()
{
    std::vector<TBmpCase> cases;
    // 24 bits: rows bottom first in the file, each padded to 4 bytes.
    cases.push_back({"24-bit 2x2",
                     MakeBmp(2, 2, 24, {255, 0, 0, 0, 255, 0, 0, 0, /**/ 0, 0, 255, 255, 255, 255, 0, 0}),
                     2, 2, Rgba({B, G, R, W})});
    // 32 bits: the fourth byte is ignored, alpha is always 255.
    cases.push_back({"32-bit 2x2",
                     MakeBmp(2, 2, 32, {255, 0, 0, 0, 0, 255, 0, 7, /**/ 0, 0, 255, 0, 255, 255, 255, 0}),
                     2, 2, Rgba({B, G, R, W})});
    // A negative height means the file stores the top row first, so the bottom-first output lists
    // the second file row first.
    cases.push_back({"32-bit top-down",
                     MakeBmp(2, -2, 32, {255, 0, 0, 0, 0, 255, 0, 0, /**/ 0, 0, 255, 0, 255, 255, 255, 0}),
                     2, 2, Rgba({R, W, B, G})});
    // The 12 selects the core header.
    cases.push_back({"core header 24-bit 1x2", MakeBmp(1, 2, 24, {0, 0, 255, 0, 255, 0, 0, 0}, 0, {}, 12),
                     1, 2, Rgba({R, B})});
    // 8 bits with two colours; index 5 is past the palette.
    cases.push_back({"8-bit palette", MakeBmp(3, 1, 8, {1, 0, 5, 0}, 0, kPalette, 40, 2), 3, 1,
                     Rgba({G, R, K})});
    // Bits are read from the high end, so 0, 1, 0 give red, green, red.
    cases.push_back({"1-bit palette", MakeBmp(3, 1, 1, {0b01000000, 0, 0, 0}, 0, kPalette, 40, 2), 3, 1,
                     Rgba({R, G, R})});
    // High nibble first: 1 and 0 from the first byte and 1 from the second give green, red, green.
    cases.push_back({"4-bit palette", MakeBmp(3, 1, 4, {0x10, 0x10, 0, 0}, 0, kPalette, 40, 2), 3, 1,
                     Rgba({G, R, G})});
    // 16 bits, 5-5-5: pure red is 0x7C00.
    cases.push_back({"16-bit 555", MakeBmp(2, 1, 16, {0x00, 0x7C, 0x1F, 0x00}), 2, 1, Rgba({R, B})});
    {
        TBytes masks;
        Put32(masks, 0xF800);
        Put32(masks, 0x07E0);
        Put32(masks, 0x001F);
        // The masks follow the header when compression is 3. Little-endian 0x07E0 fills the green
        // mask and 0xFFFF fills all three, giving white.
        cases.push_back({"16-bit 565 bitfields", MakeBmp(2, 1, 16, {0xE0, 0x07, 0xFF, 0xFF}, 3, masks), 2, 1,
                         Rgba({G, W})});
    }
    // RLE8: a run of two green, a literal of red and green (padded), end of line, end of bitmap.
    cases.push_back({"RLE8", MakeBmp(4, 2, 8, {2, 1, 0, 3, 0, 1, 0, 0, 0, 0, 0, 1}, 1, kPalette, 40, 2), 4,
                     2, Rgba({G, G, R, G, R, R, R, R})});
    // RLE4: three pixels alternating green and red, then a delta up one row, end of bitmap.
    cases.push_back({"RLE4", MakeBmp(3, 2, 4, {3, 0x10, 0, 2, 0, 1, 0, 1}, 2, kPalette, 40, 2), 3, 2,
                     Rgba({G, R, G, R, R, R})});
    return cases;
}

} // namespace

TEST(TextureImage, BmpDecodesToRgbaBottomRowFirst)
{
    for (const TBmpCase& c : GoodBmps()) {
        SCOPED_TRACE(c.What);
        const auto image = DecodeBmp(c.File.data(), c.File.size());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Width, c.Width);
        EXPECT_EQ(image->Height, c.Height);
        EXPECT_EQ(image->Format, TPixelFormat::Rgba);
        EXPECT_EQ(image->GlFormat(), kGlRgba);
        EXPECT_EQ(image->Pixels, c.Pixels);
    }
}

TEST(TextureImage, MalformedBmpGivesNothing)
{
    // This is a valid 2 by 2 24-bit file whose 16 pixel bytes are two padded rows of 8; each case
    // below breaks one part of it.
    const TBytes good = MakeBmp(2, 2, 24, TBytes(16, 0));
    // Writes a 32-bit value little-endian at a byte offset, matching MakeBmp's field offsets.
    auto patched = [&](size_t at, uint32_t value) {
        TBytes b = good;
        b[at] = static_cast<uint8_t>(value);
        b[at + 1] = static_cast<uint8_t>(value >> 8);
        b[at + 2] = static_cast<uint8_t>(value >> 16);
        b[at + 3] = static_cast<uint8_t>(value >> 24);
        return b;
    };
    // Patched offsets are 10 for pixel offset, 14 for header size, 18 for width, 22 for height, 28
    // for bits per pixel and 30 for compression. Among the RLE cases, 2 1 0 0 ends a line but
    // never the bitmap, 0 200 promises 200 literal bytes with only two present, and 0 2 1 is a
    // delta missing its second byte.
    const struct
    {
        const char* What;
        TBytes File;
    } cases[] = {
        {"empty", {}},
        {"magic only", {'B', 'M'}},
        {"wrong magic", [&] { TBytes b = good; b[0] = 'X'; return b; }()},
        {"odd header size", patched(14, 20)},
        {"zero width", patched(18, 0)},
        {"zero height", patched(22, 0)},
        {"negative width", patched(18, 0xFFFFFFFE)},
        {"most negative height", patched(22, 0x80000000)},
        {"overflowing size", [&] { TBytes b = patched(18, 0x7FFFFFFF); return b; }()},
        {"huge size", [&] { TBytes b = patched(18, 70000); b[22] = 0x70; b[23] = 0x11; b[24] = 1; return b; }()},
        {"pixels cut short", TBytes(good.begin(), good.end() - 1)},
        {"pixel offset past the end", patched(10, 100000)},
        {"7 bits per pixel", [&] { TBytes b = good; b[28] = 7; return b; }()},
        {"JPEG inside", patched(30, 4)},
        {"RLE8 with 24 bits", patched(30, 1)},
        {"bitfields without masks", MakeBmp(1, 1, 32, {}, 3)},
        {"RLE8 without its end", MakeBmp(4, 2, 8, {2, 1, 0, 0}, 1, kPalette)},
        {"RLE8 literal past the end", MakeBmp(4, 2, 8, {0, 200, 1, 1}, 1, kPalette)},
        {"RLE8 delta cut short", MakeBmp(4, 2, 8, {0, 2, 1}, 1, kPalette)},
        {"RLE top-down", MakeBmp(4, -2, 8, {0, 1}, 1, kPalette)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_FALSE(DecodeBmp(c.File.data(), c.File.size()));
    }
    // A null pointer with a nonzero size must also be refused.
    EXPECT_FALSE(DecodeBmp(nullptr, 10));

    // A palette that claims far more colours than the file holds is cut to what is there.
    const TBytes manyColours = MakeBmp(1, 1, 8, {1, 0, 0, 0}, 0, kPalette, 40, 0xFFFFFFFF);
    const auto image = DecodeBmp(manyColours.data(), manyColours.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Pixels, Rgba({G}));
    // A delta that jumps out of the picture is harmless.
    const TBytes jump = MakeBmp(2, 2, 8, {0, 2, 200, 200, 1, 1, 0, 1}, 1, kPalette);
    EXPECT_TRUE(DecodeBmp(jump.data(), jump.size()));
}

namespace {

TBytes MakeTga(int width, int height, int bits, const TBytes& pixels, uint8_t type = 2, uint8_t colourMap = 0,
               const TBytes& id = {})
{
    // The 18-byte header holds ID length at 0, colour-map flag at 1, image type at 2,
    // little-endian width at 12 and height at 14, and bits per pixel at 16. The ID bytes follow
    // it, then the pixels.
    TBytes b(18, 0);
    b[0] = static_cast<uint8_t>(id.size());
    b[1] = colourMap;
    b[2] = type;
    b[12] = static_cast<uint8_t>(width);
    b[13] = static_cast<uint8_t>(width >> 8);
    b[14] = static_cast<uint8_t>(height);
    b[15] = static_cast<uint8_t>(height >> 8);
    b[16] = static_cast<uint8_t>(bits);
    b.insert(b.end(), id.begin(), id.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// File rows: blue, green / red, white (blue-green-red order), as written.
const TBytes kTga24 = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};

} // namespace

TEST(TextureImage, TgaKeepsFileRowsAndSwapsToRgb)
{
    TTgaError error = TTgaError::None;
    const TBytes file24 = MakeTga(2, 2, 24, kTga24);
    auto image = DecodeTga(file24.data(), file24.size(), error);
    ASSERT_TRUE(image);
    EXPECT_EQ(error, TTgaError::None);
    EXPECT_EQ(image->Format, TPixelFormat::Rgb);
    EXPECT_EQ(image->GlFormat(), kGlRgb);
    // Each blue-green-red triple becomes red-green-blue, and the first file row stays first: red
    // and green, then blue and white.
    EXPECT_EQ(image->Pixels, (TPixels{0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}));

    const TBytes file32 = MakeTga(1, 2, 32, {10, 20, 30, 40, 50, 60, 70, 0});
    image = DecodeTga(file32.data(), file32.size(), error);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Format, TPixelFormat::Rgba);
    // 32-bit pixels keep their fourth byte as alpha, 40 and 0, unlike BMP, where alpha is always
    // 255.
    EXPECT_EQ(image->Pixels, (TPixels{30, 20, 10, 40, 70, 60, 50, 0}));

    // The image-ID field between header and pixels is passed over.
    const TBytes withId = MakeTga(2, 2, 24, kTga24, 2, 0, {'a', 'b', 'c'});
    image = DecodeTga(withId.data(), withId.size(), error);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Pixels, (TPixels{0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}));
}

TEST(TextureImage, TgaFailuresShowTheirMessages)
{
    TTempFolder folder("tga");
    // Type 10 and type 1 both get the compressed message, and a colour map with type 2 gets the
    // colour-map one. Depths of 16 and 48 get the depth message. Files too short for their header
    // or pixels, or with zero width, get the read-failure form.
    const struct
    {
        const char* Name;
        TBytes File;
        std::string Tail; // the message after the quoted file name
    } cases[] = {
        {"rle.tga", MakeTga(2, 2, 24, kTga24, 10), ". Compressed TGA files not supported."},
        {"mapped.tga", MakeTga(2, 2, 8, {1, 2, 3, 4}, 1, 1), ". Compressed TGA files not supported."},
        {"map2.tga", MakeTga(2, 2, 24, kTga24, 2, 1), ". Colormapped TGA files not supported."},
        {"16bit.tga", MakeTga(2, 2, 16, TBytes(8, 0)), ". Only 24 bit TGA files supported."},
        {"48bit.tga", MakeTga(1, 1, 48, TBytes(6, 0)), ". Only 24 bit TGA files supported."},
        {"short.tga", MakeTga(2, 2, 24, TBytes(kTga24.begin(), kTga24.end() - 1)), "."},
        {"header.tga", TBytes(10, 0), "."},
        {"empty.tga", MakeTga(0, 5, 24, {}), "."},
        {"huge.tga", MakeTga(65535, 65535, 32, TBytes(64, 1)), "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = folder.File(c.Name);
        WriteFile(path, c.File);
        std::vector<std::string> messages;
        EXPECT_FALSE(LoadTGATexture(path, [&](const std::string& m) { messages.push_back(m); }));
        ASSERT_EQ(messages.size(), 1u);
        const std::string quoted = "\"" + path + "\"";
        // A tail that is only a full stop marks the read-failure form; every other tail goes with
        // the load-failure prefix.
        const std::string prefix = std::string(c.Tail == "." ? "Couldn't read file " : "Couldn't load ");
        EXPECT_EQ(messages[0], prefix + quoted + c.Tail);
        EXPECT_EQ(MessageCaption(messages[0]), "TGA File Error");
    }

    std::vector<std::string> messages;
    const std::string missing = folder.File("brak.tga");
    EXPECT_FALSE(LoadTexture(missing, [&](const std::string& m) { messages.push_back(m); }));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "File not found  - " + missing);
    EXPECT_EQ(MessageCaption(messages[0]), "TGA Texture");

    // The file name in a message is code page 1250.
    messages.clear();
    const std::string polish = folder.File("żółw.tga");
    // 16 bits per pixel makes this load fail, so a message naming the file is produced.
    WriteFile(polish, MakeTga(2, 2, 16, TBytes(8, 0)));
    EXPECT_FALSE(LoadTGATexture(polish, [&](const std::string& m) { messages.push_back(m); }));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("/\xBF\xF3\xB3w.tga\""), std::string::npos);
}

namespace {

// 32 x 32: top-left red, top-right green, bottom-left blue, bottom-right white; top row first.
std::vector<uint8_t> Quadrants()
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // y counts from the top, so the first 16 rows form the top half.
            const uint8_t* c = y < 16 ? (x < 16 ? R : G) : (x < 16 ? B : W);
            rgb.insert(rgb.end(), c, c + 3);
        }
    return rgb;
}

void ExpectNear(const uint8_t* pixel, const uint8_t* expected)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(pixel[c], expected[c], 8) << "channel " << c;
    EXPECT_EQ(pixel[3], 255);
}

} // namespace

TEST(TextureImage, JpegFromOurWriterDecodesBottomRowFirst)
{
    const auto rgb = Quadrants();
    const auto jpeg = EncodeJpeg(32, 32, rgb.data(), 100);
    ASSERT_TRUE(jpeg);
    const auto image = DecodeJpeg(jpeg->data(), jpeg->size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width, 32);
    EXPECT_EQ(image->Height, 32);
    EXPECT_EQ(image->Format, TPixelFormat::Rgba);
    // PixelAt takes the column, then the storage row. Samples sit at least four pixels from every
    // edge and from the colour boundary at 16.
    ExpectNear(image->PixelAt(4, 4), B); // storage row 4 is the picture's fifth row from the bottom
    ExpectNear(image->PixelAt(27, 4), W);
    ExpectNear(image->PixelAt(4, 27), R);
    ExpectNear(image->PixelAt(27, 27), G);

    // Lower quality makes a smaller file of the same picture.
    const auto rough = EncodeJpeg(32, 32, rgb.data(), 10);
    ASSERT_TRUE(rough);
    EXPECT_LT(rough->size(), jpeg->size());
}

TEST(TextureImage, WriteJpegWritesAFileTheLoaderReads)
{
    TTempFolder folder("jpeg");
    const auto rgb = Quadrants();
    const std::string path = folder.File("obraz.JPG");
    // LoadTexture still recognises the upper-case .JPG ending.
    ASSERT_TRUE(WriteJpeg(path, 32, 32, rgb.data(), 90));
    const auto image = LoadTexture(path, {});
    ASSERT_TRUE(image);
    ExpectNear(image->PixelAt(4, 27), R);

    // A missing folder, zero width and null pixels all fail, and the zero-width call leaves no
    // file behind.
    EXPECT_FALSE(WriteJpeg(folder.File("brak/obraz.jpg"), 32, 32, rgb.data(), 90));
    EXPECT_FALSE(WriteJpeg(folder.File("zero.jpg"), 0, 32, rgb.data(), 90));
    EXPECT_FALSE(WriteJpeg(folder.File("null.jpg"), 32, 32, nullptr, 90));
    EXPECT_FALSE(std::filesystem::exists(folder.File("zero.jpg")));
}

TEST(TextureImage, MalformedJpegGivesNothingAndTheMessage)
{
    const auto rgb = Quadrants();
    const TBytes good = *EncodeJpeg(32, 32, rgb.data(), 90);
    TBytes huge = good;
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) { // start of frame: height, width follow
            huge[i + 5] = huge[i + 7] = 0xEA;
            huge[i + 6] = huge[i + 8] = 0x60;
            break;
        }
    const struct
    {
        const char* What;
        TBytes File;
    } cases[] = {
        {"empty", {}},
        {"not a JPEG", TBytes(100, 0x42)},
        {"start marker only", {0xFF, 0xD8}},
        {"cut in the header", TBytes(good.begin(), good.begin() + 40)},
        {"cut in the picture", TBytes(good.begin(), good.end() - good.size() / 3)},
        {"60000 x 60000", huge},
    };
    // Each case is also written to disk, so LoadTexture's single message and its caption are
    // checked for the same bytes.
    TTempFolder folder("badjpeg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_FALSE(DecodeJpeg(c.File.data(), c.File.size()));
        const std::string path = folder.File("zly.jpg");
        WriteFile(path, c.File);
        std::vector<std::string> messages;
        EXPECT_FALSE(LoadTexture(path, [&](const std::string& m) { messages.push_back(m); }));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Couldn't load JPG - \"" + path + "\"");
        EXPECT_EQ(MessageCaption(messages[0]), "BMP Unit");
    }
}

TEST(TextureImage, LoadTextureChoosesByEnding)
{
    TTempFolder folder("dispatch");
    const TBytes bmp = MakeBmp(1, 1, 24, {0, 0, 255, 0});
    // Every file holds the same valid BMP, so only the name decides. The ending is matched
    // regardless of case, and other endings and a name with no dot are refused.
    for (const char* name : {"a.bmp", "b.BMP", "c.Bmp", "d.png", "e.gif", "bmp"})
        WriteFile(folder.File(name), bmp);
    std::vector<std::string> messages;
    const TMessageSink sink = [&](const std::string& m) { messages.push_back(m); };
    EXPECT_TRUE(LoadTexture(folder.File("a.bmp"), sink));
    EXPECT_TRUE(LoadTexture(folder.File("b.BMP"), sink));
    EXPECT_TRUE(LoadTexture(folder.File("c.Bmp"), sink));
    EXPECT_FALSE(LoadTexture(folder.File("d.png"), sink));
    EXPECT_FALSE(LoadTexture(folder.File("e.gif"), sink));
    EXPECT_FALSE(LoadTexture(folder.File("bmp"), sink));
    EXPECT_FALSE(LoadTexture("", sink));
    // A missing or broken BMP file fails without a word.
    EXPECT_FALSE(LoadTexture(folder.File("brak.bmp"), sink));
    WriteFile(folder.File("zly.bmp"), {'B', 'M', 0});
    EXPECT_FALSE(LoadTexture(folder.File("zly.bmp"), sink));
    // Unsupported endings and the empty name add no message either.
    EXPECT_TRUE(messages.empty());
}

TEST(TextureImage, ShippedWatermarkHasItsSizeAndAlpha)
{
    const auto image = LoadTexture(std::string(TOLMO_SOURCE_DIR) + "/data/znak_wodny.tga", {});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width, 193);
    EXPECT_EQ(image->Height, 40);
    ASSERT_EQ(image->Format, TPixelFormat::Rgba);
    int transparent = 0, opaque = 0, partial = 0;
    // Alpha is every fourth byte from index 3, since the format is RGBA.
    for (size_t i = 3; i < image->Pixels.size(); i += 4) {
        const uint8_t a = image->Pixels[i];
        (a == 0 ? transparent : a == 255 ? opaque : partial)++;
    }
    EXPECT_GT(transparent, 0); // the rounded corners
    EXPECT_GT(opaque, 200);    // the letters
    EXPECT_GT(partial, 1000);  // the see-through panel
    // PixelAt(0, 0) is the bottom-left corner, which must be fully transparent.
    EXPECT_EQ(image->PixelAt(0, 0)[3], 0);
}
