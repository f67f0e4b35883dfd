/*
 * Tests turning a frame into a JPEG. The export path is renamed to .jpg, and the watermark is
 * looked for beside the executable. A TGA watermark of either row origin is loaded as
 * top-row-first RGBA and blended one pixel in from the bottom-right corner. JPEGs are written
 * through a replace step that leaves nothing on failure. TRunTextures hands out ids for texture
 * files. RenderRunImage is checked end to end against a frame rendered and watermarked here, and
 * its failures must leave the folder untouched. The helpers build TGA bytes, fill plain images and
 * decode JPEGs top row first.
 */
#include "RenderTestSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "graphics/Model3DS.h"
#include "graphics/TextureList.h"
#include "text/Encoding.h"
#include "render/RunImage.h"

namespace {

namespace fs = std::filesystem;

const std::string kWatermark = std::string(TOLMO_SOURCE_DIR) + "/data/znak_wodny.tga";

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An uncompressed TGA; pixels given top row first as R, G, B (, A).
std::vector<uint8_t> Tga(int width, int height, int bits, bool topOrigin, const std::vector<uint8_t>& topFirst)
{
    std::vector<uint8_t> file(18, 0);
    // Per the TGA format: type 2 is uncompressed true-colour, and width and height are
    // little-endian 16-bit values.
    file[2] = 2;
    file[12] = static_cast<uint8_t>(width);
    file[13] = static_cast<uint8_t>(width >> 8);
    file[14] = static_cast<uint8_t>(height);
    file[15] = static_cast<uint8_t>(height >> 8);
    file[16] = static_cast<uint8_t>(bits);
    // The descriptor byte holds 8 alpha bits for 32-bit pixels, and 0x20 marks a top-left origin.
    file[17] = static_cast<uint8_t>((bits == 32 ? 8 : 0) | (topOrigin ? 0x20 : 0));
    const int bytes = bits / 8;
    for (int row = 0; row < height; ++row)
    {
        // A bottom-origin file stores the last row first. For height 2, file row 0 is taken from y
        // = 1.
        const int y = topOrigin ? row : height - 1 - row;
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = topFirst.data() + (static_cast<size_t>(y) * width + x) * bytes;
            file.push_back(p[2]); // stored blue, green, red
            file.push_back(p[1]);
            file.push_back(p[0]);
            if (bytes == 4)
                file.push_back(p[3]);
        }
    }
    return file;
}

TRgbImage Filled(int width, int height, TRgb colour)
{
    // Pixels are appended as R, G, B, row by row.
    TRgbImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        image.Pixels.insert(image.Pixels.end(), {static_cast<uint8_t>(colour[0]),
                                                 static_cast<uint8_t>(colour[1]),
                                                 static_cast<uint8_t>(colour[2])});
    return image;
}

// A decoded JPEG as a top-first RGB image.
TRgbImage DecodeJpegFile(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadAll(path);
    const auto decoded = DecodeJpeg(bytes.data(), bytes.size());
    if (!decoded)
        return {};
    TRgbImage image{decoded->Width, decoded->Height, {}};
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
        {
            // Rows are read from Height - 1 - y, so row 0 of the result is the decoder's last row.
            const uint8_t* p = decoded->PixelAt(x, image.Height - 1 - y);
            image.Pixels.insert(image.Pixels.end(), {p[0], p[1], p[2]});
        }
    return image;
}

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ImageExport, ExtensionBecomesJpg)
{
    // Any last extension becomes ".jpg", whatever its case or spelling; only ".gz" is replaced in
    // "x.tar.gz". A dot in a folder name is ignored, and a name without an extension gains one.
    for (const auto& [chosen, expected] :
         {std::pair{"rysunek.png", "rysunek.jpg"}, std::pair{"rysunek", "rysunek.jpg"},
          std::pair{"/tmp/a.b/obraz", "/tmp/a.b/obraz.jpg"}, std::pair{"x.tar.gz", "x.tar.jpg"},
          std::pair{"gotowe.JPG", "gotowe.jpg"}, std::pair{"żółw.jpeg", "żółw.jpg"}})
        EXPECT_EQ(ExportImagePath(chosen), expected) << chosen;
}

TEST(ImageExport, WatermarkIsLookedForBesideTheExecutable)
{
    // canonical resolves the /proc link to the real executable. The expected directory ends in
    // '/'.
    const std::string folder = fs::canonical("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(ExecutableDirectory(), folder);
    EXPECT_EQ(DefaultWatermarkPath(), folder + "znak_wodny.tga");
}

TEST(ImageExport, MessagesAreInCodePage1250)
{
    // The messages are CP1250 bytes, so they are converted before being compared with the UTF-8
    // source text.
    EXPECT_EQ(Cp1250ToUtf8(ExportSuccessMessage()), "Plik został poprawnie zapisany.");
    EXPECT_EQ(Cp1250ToUtf8(ExportFailureMessage()), "Nie udało się zapisać pliku graficznego.");
}

TEST(ImageExport, WatermarkLoadsTopRowFirstWhateverTheFileOrigin)
{
    TRenderTempFolder folder("watermark_origin");
    // 2 x 2, top row red (opaque) and green (half), bottom row blue and white (clear)
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};
    // Both row origins must load to the same top-first pixels.
    for (const bool topOrigin : {false, true})
    {
        const std::string path = folder.File(topOrigin ? "top.tga" : "bottom.tga");
        WriteAll(path, Tga(2, 2, 32, topOrigin, rgba));
        const auto image = LoadWatermark(path, {});
        ASSERT_TRUE(image) << path;
        EXPECT_EQ(image->Format, TPixelFormat::Rgba);
        EXPECT_EQ(image->Pixels, rgba) << path;
    }
    // 24 bits give an opaque picture
    WriteAll(folder.File("rgb.tga"), Tga(1, 1, 24, false, {10, 20, 30}));
    const auto opaque = LoadWatermark(folder.File("rgb.tga"), {});
    ASSERT_TRUE(opaque);
    // A 24-bit file gains an alpha of 255 on every pixel.
    EXPECT_EQ(opaque->Pixels, (std::vector<uint8_t>{10, 20, 30, 255}));

    std::vector<std::string> messages;
    // A missing file yields no image and exactly one message through the callback.
    EXPECT_FALSE(LoadWatermark(folder.File("brak.tga"), [&](const std::string& m) { messages.push_back(m); }));
    EXPECT_EQ(messages.size(), 1u);
}

TEST(ImageExport, ShippedWatermarkIs193By40WithAlpha)
{
    const auto watermark = LoadWatermark(kWatermark, {});
    ASSERT_TRUE(watermark);
    EXPECT_EQ(watermark->Width, 193);
    EXPECT_EQ(watermark->Height, 40);
    EXPECT_EQ(watermark->Format, TPixelFormat::Rgba);
}

TEST(ImageExport, WatermarkBlendsOnePixelFromTheBottomRightCorner)
{
    // 3 x 2 watermark: opaque red, half-transparent black, clear / three opaque blue
    const TTextureImage watermark{3, 2, TPixelFormat::Rgba,
                                  {255, 0, 0, 255, 0, 0, 0, 128, 9, 9, 9, 0,
                                   0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255}};
    TRgbImage image = Filled(6, 5, {200, 200, 200});
    // The watermark's bottom-right pixel lands one pixel in from the image corner. Here its
    // top-left is at (2, 2).
    BlendWatermark(image, watermark);
    // top-left corner of the watermark at (6 - 3 - 1, 5 - 2 - 1) = (2, 2)
    EXPECT_EQ(PixelOf(image, 2, 2), (TRgb{255, 0, 0}));
    // Half-transparent black over 200 gives 200 * 127 / 255 ≈ 99.6, which rounds to 100.
    EXPECT_EQ(PixelOf(image, 3, 2), (TRgb{100, 100, 100}));
    EXPECT_EQ(PixelOf(image, 4, 2), (TRgb{200, 200, 200}));
    for (int x = 2; x <= 4; ++x)
        EXPECT_EQ(PixelOf(image, x, 3), (TRgb{0, 0, 255}));
    // the last column and the last row stay as they were, and so does everything else
    int changed = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            if (PixelOf(image, x, y) != TRgb{200, 200, 200})
            {
                ++changed;
                EXPECT_TRUE(x >= 2 && x <= 4 && y >= 2 && y <= 3) << x << "," << y;
            }
    // Red, the darkened grey and three blues make 5 changed pixels. The clear pixel and the last
    // row and column stay untouched.
    EXPECT_EQ(changed, 5);
}

TEST(ImageExport, WatermarkLargerThanThePictureIsClippedAtLeftAndTop)
{
    const auto watermark = LoadWatermark(kWatermark, {});
    ASSERT_TRUE(watermark);
    // Sizes from 1 by 1 up to one pixel larger than the logo in each direction.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{50, 10}, std::pair{194, 41}})
    {
        TRgbImage image = Filled(width, height, {0, 0, 0});
        BlendWatermark(image, *watermark);
        // the bottom-right pixels of the logo land 1 pixel from the corner
        if (width >= 2 && height >= 2)
        {
            // The logo's own bottom-right pixel, blended over black, becomes its colour times
            // alpha / 255, rounded.
            const uint8_t* logo = watermark->PixelAt(192, 39);
            const TRgb expected{(logo[0] * logo[3] + 127) / 255, (logo[1] * logo[3] + 127) / 255,
                                (logo[2] * logo[3] + 127) / 255};
            EXPECT_PRED3(Near, PixelOf(image, width - 2, height - 2), expected, 1) << width;
        }
        // The corner pixel stays black at every size, even 1 by 1.
        EXPECT_EQ(PixelOf(image, width - 1, height - 1), (TRgb{0, 0, 0})) << width;
    }
}

TEST(ImageExport, WritesJpegAtomicallyAndLeavesNothingOnFailure)
{
    TRenderTempFolder folder("atomic");
    const TRgbImage picture = Filled(16, 8, {10, 200, 30});

    const std::string path = folder.File("obraz.jpg");
    ASSERT_TRUE(WriteJpegFileAtomically(path, picture, 90));
    const TRgbImage back = DecodeJpegFile(path);
    EXPECT_EQ(back.Width, 16);
    // JPEG is lossy, so a small mean difference is allowed.
    EXPECT_LT(MeanDifference(back, picture), 3.0);
    // Only the target name is present, so no temporary file was left.
    EXPECT_EQ(FolderEntries(folder.Path), (std::vector<std::string>{"obraz.jpg"}));

    // an existing file is replaced
    ASSERT_TRUE(WriteJpegFileAtomically(path, Filled(4, 4, {0, 0, 0}), 90));
    EXPECT_EQ(DecodeJpegFile(path).Width, 4);

    // a target that cannot be replaced (a folder) keeps no temporary file behind
    fs::create_directory(folder.File("katalog.jpg"));
    EXPECT_FALSE(WriteJpegFileAtomically(folder.File("katalog.jpg"), picture, 90));
    EXPECT_EQ(FolderEntries(folder.Path), (std::vector<std::string>{"katalog.jpg", "obraz.jpg"}));

    // no folder, no picture, a picture of the wrong size
    EXPECT_FALSE(WriteJpegFileAtomically(folder.File("brak/obraz.jpg"), picture, 90));
    EXPECT_FALSE(WriteJpegFileAtomically(folder.File("pusty.jpg"), TRgbImage{}, 90));
    EXPECT_FALSE(WriteJpegFileAtomically(folder.File("zly.jpg"), TRgbImage{4, 4, {1, 2, 3}}, 90));
    EXPECT_EQ(FolderEntries(folder.Path), (std::vector<std::string>{"katalog.jpg", "obraz.jpg"}));
}

// A write that cannot be finished reports it and leaves what was there: a folder standing in the
// target's place (which not even the superuser can replace by a file), a missing folder, and for
// other users a read-only file.
TEST(ImageExport, UnwritableTargetIsNotReplaced)
{
    TRenderTempFolder folder("unwritable");
    const std::string occupied = folder.File("obraz.jpg");
    fs::create_directories(occupied);
    WriteAll(occupied + "/w_srodku.txt", {1, 2, 3});
    EXPECT_FALSE(WriteJpegFileAtomically(occupied, Filled(4, 4, {0, 0, 0}), 90));
    EXPECT_TRUE(fs::is_directory(occupied));
    EXPECT_EQ(ReadAll(occupied + "/w_srodku.txt"), (std::vector<uint8_t>{1, 2, 3}));

    const std::string missing = folder.File("brak/obraz.jpg");
    EXPECT_FALSE(WriteJpegFileAtomically(missing, Filled(4, 4, {0, 0, 0}), 90));
    EXPECT_FALSE(fs::exists(missing));

    // The superuser can overwrite a read-only file, so that case runs only for other users.
    if (::geteuid() != 0)
    {
        const std::string readOnly = folder.File("stary.jpg");
        WriteAll(readOnly, {1, 2, 3});
        fs::permissions(readOnly, fs::perms::owner_read, fs::perm_options::replace);
        EXPECT_FALSE(WriteJpegFileAtomically(readOnly, Filled(4, 4, {0, 0, 0}), 90));
        EXPECT_EQ(ReadAll(readOnly), (std::vector<uint8_t>{1, 2, 3}));
    }
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path))
        ++entries;
    // Left behind: the occupied folder plus, for other users, stary.jpg. The brak folder is never
    // created.
    EXPECT_EQ(entries, ::geteuid() != 0 ? 2 : 1);
}

TEST(ImageExport, RunTexturesHandOutIdsAndKeepThePictures)
{
    TRenderTempFolder folder("run_textures");
    WriteAll(folder.File("czerwony.tga"), Tga(1, 1, 24, false, {255, 0, 0}));
    WriteAll(folder.File("zielony.tga"), Tga(1, 1, 24, false, {0, 255, 0}));
    TRunTextures textures;
    TTextureList list;
    textures.Attach(list);
    list.AddTextureFile(folder.File("czerwony.tga"));
    list.AddTextureFile(folder.File("zielony.tga"));
    list.AddTextureFile(folder.File("brak.tga"));

    // Ids follow the order of first request, not of AddTextureFile: zielony asked first gets 1.
    // Lookup ignores case and the extension. A file that failed to load gets 0 and no image.
    EXPECT_EQ(list.GetTextureId("zielony", nullptr), 1u);
    EXPECT_EQ(list.GetTextureId("CZERWONY", nullptr), 2u);
    EXPECT_EQ(list.GetTextureId("zielony", nullptr), 1u);
    EXPECT_EQ(list.GetTextureId("brak", nullptr), 0u);
    ASSERT_EQ(textures.Images().size(), 2u);
    EXPECT_EQ(textures.Images().at(1)->Pixels, (std::vector<uint8_t>{0, 255, 0}));
    list.DeleteTextures();
    // Deleting the list's textures empties the pictures held by TRunTextures as well.
    EXPECT_TRUE(textures.Images().empty());
}

// A square of 16 units filled with the texture, a red line beside it, the turtle on top.
void TexturedScene(TTolmoPathCache& cache, uint32_t textureId)
{
    cache.TextureId = static_cast<int32_t>(textureId);
    cache.PenKind = pkPolygon;
    cache.Forward(0);
    for (int i = 0; i < 3; ++i)
    {
        // Three sides with turns, then the fourth side closes the square.
        cache.Forward(16);
        cache.Turn(90);
    }
    cache.Forward(16);
    cache.PenKind = pkPenDown;
    SetPen(cache, {1, 0, 0}, {1, 0, 0});
    cache.Turn(90);
    cache.Forward(8);
}

TEST(RunImage, WritesTheFrameWithItsTexturesAndWatermarkAsJpeg)
{
    TRenderTempFolder folder("run_image");
    WriteAll(folder.File("niebieski.tga"), Tga(1, 1, 24, false, {0, 0, 255}));
    TRunTextures textures;
    TTextureList list;
    textures.Attach(list);
    list.AddTextureFile(folder.File("niebieski.tga"));
    const uint32_t id = list.GetTextureId("niebieski", nullptr);
    ASSERT_NE(id, 0u);

    T3DModel model;
    ASSERT_TRUE(model.LoadFrom3DS(std::string(TOLMO_SOURCE_DIR) + "/data/modele/tolmo/tolmo.3ds"));
    TTolmoPathCache cache;
    TexturedScene(cache, id);
    TTolmoViewState view;
    view.CameraAngleX = -20;
    view.ScreenOffsetX = -80;
    view.Axes = true;

    TRunImageInputs inputs;
    inputs.TurtleModel = &model;
    inputs.Textures = &textures;
    inputs.WatermarkPath = kWatermark;
    std::vector<std::string> messages;
    std::string written;
    std::string reason;
    ASSERT_TRUE(RenderRunImage(cache, view, inputs, 320, 240, folder.File("obraz.bmp"),
                               [&](const std::string& m) { messages.push_back(m); }, &written, &reason))
        << reason;
    // The ".bmp" asked for is written as ".jpg".
    EXPECT_EQ(written, folder.File("obraz.jpg"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(FolderEntries(folder.Path), (std::vector<std::string>{"niebieski.tga", "obraz.jpg"}));

    // the same frame rendered here, with the same textures under the same names
    std::string error;
    auto context = TTolmoHeadlessContext::Create(320, 240, &error);
    ASSERT_TRUE(context) << error;
    // The reference frame gets the same texture under the same id, so both renders sample the same
    // picture.
    ASSERT_TRUE(CreateTextureNamed(id, *textures.Images().at(id)));
    TTolmoRenderer renderer;
    renderer.TurtleModel = &model;
    renderer.InitGLState();
    renderer.SetProjection(320, 240);
    renderer.RenderFrame(cache, view);
    auto expected = renderer.CaptureImage(320, 240);
    ASSERT_TRUE(expected);
    renderer.ReleaseGL();
    const auto watermark = LoadWatermark(kWatermark, {});
    ASSERT_TRUE(watermark);
    BlendWatermark(*expected, *watermark);

    const TRgbImage picture = DecodeJpegFile(written);
    ASSERT_EQ(picture.Width, 320);
    ASSERT_EQ(picture.Height, 240);
    // A tolerance of 4 allows for the JPEG loss on top of matching renders.
    EXPECT_LT(MeanDifference(picture, *expected), 4.0);
    // the square shows its texture, not its pen colours
    const TScreenPoint inside = Project(view, 8, 8, 0, 320, 240);
    EXPECT_PRED3(Near, PixelOf(picture, inside.X, inside.Y), (TRgb{0, 0, 255}), 30);
}

TEST(RunImage, FailuresWriteNothingAndSayTheOneMessage)
{
    TRenderTempFolder folder("run_image_failures");
    const TTolmoPathCache cache;
    const TTolmoViewState view;
    struct TCase
    {
        std::string watermark;
        int width, height;
        std::string out;
    };
    fs::create_directory(folder.File("katalog.jpg"));
    const std::vector<TCase> cases = {
        {folder.File("brak.tga"), 64, 48, folder.File("a.jpg")},       // no watermark
        {kWatermark, 0, 48, folder.File("b.jpg")},                      // no width
        {kWatermark, 64, -1, folder.File("c.jpg")},                     // no height
        {kWatermark, 1 << 20, 48, folder.File("d.jpg")},                // wider than GL allows
        {kWatermark, 64, 48, folder.File("brak/e.jpg")},                // no such folder
        {kWatermark, 64, 48, folder.File("katalog.jpeg")},              // the target is a folder
    };
    for (const TCase& c : cases)
    {
        TRunImageInputs inputs;
        inputs.WatermarkPath = c.watermark;
        std::vector<std::string> messages;
        std::string reason;
        EXPECT_FALSE(RenderRunImage(cache, view, inputs, c.width, c.height, c.out,
                                    [&](const std::string& m) { messages.push_back(m); }, nullptr, &reason))
            << c.out;
        EXPECT_FALSE(reason.empty()) << c.out;
        ASSERT_FALSE(messages.empty()) << c.out;
        // Earlier messages may precede it, but the last must be the single failure message.
        EXPECT_EQ(messages.back(), ExportFailureMessage());
        // Each case must leave only the folder made before the loop.
        EXPECT_EQ(FolderEntries(folder.Path), (std::vector<std::string>{"katalog.jpg"})) << c.out;
    }
}

} // namespace
