// `tolmo run --animation`: the GIF decoded again frame by frame, against the picture of the
// finished run and of an empty scene.
#include "CliRunner.h"

#include <gif_lib.h>
#include <png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TPicture
{
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb; // rows top first

    const uint8_t* At(int x, int y) const { return Rgb.data() + (static_cast<size_t>(y) * Width + x) * 3; }
};

struct TAnimation
{
    int Width = 0;
    int Height = 0;
    std::vector<TPicture> Frames; // each as shown, earlier frames showing through
    std::vector<int> Delays;      // hundredths of a second
    bool Loops = false;
};

std::optional<TAnimation> DecodeGif(const fs::path& path)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif)
        return std::nullopt;
    if (DGifSlurp(gif) != GIF_OK)
    {
        DGifCloseFile(gif, &error);
        return std::nullopt;
    }
    TAnimation animation;
    animation.Width = gif->SWidth;
    animation.Height = gif->SHeight;
    TPicture canvas{gif->SWidth, gif->SHeight, std::vector<uint8_t>(size_t(gif->SWidth) * gif->SHeight * 3, 0)};
    for (int i = 0; i < gif->ImageCount; ++i)
    {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e)
            if (image.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE)
                animation.Loops = true;
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        animation.Delays.push_back(control.DelayTime);
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x)
            {
                const GifColorType c = map->Colors[image.RasterBits[size_t(y) * d.Width + x]];
                uint8_t* to = canvas.Rgb.data() + (size_t(d.Top + y) * canvas.Width + d.Left + x) * 3;
                to[0] = c.Red;
                to[1] = c.Green;
                to[2] = c.Blue;
            }
        animation.Frames.push_back(canvas);
    }
    DGifCloseFile(gif, &error);
    return animation;
}

std::optional<TPicture> DecodePng(const fs::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    TPicture picture{int(image.width), int(image.height), std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, picture.Rgb.data(), 0, nullptr))
        return std::nullopt;
    return picture;
}

// Mean difference of all channels of two pictures of one size, 0 to 255.
double MeanDifference(const TPicture& a, const TPicture& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.Rgb.size(); ++i)
        sum += std::abs(int(a.Rgb[i]) - int(b.Rgb[i]));
    return sum / a.Rgb.size();
}

// Red pixels above the logo in the bottom corner, which has red of its own.
// Pixels of the turtle's light green marker, above the logo.
int TurtlePixels(const TPicture& picture)
{
    int green = 0;
    for (int y = 0; y < picture.Height - 45; ++y)
        for (int x = 0; x < picture.Width; ++x)
        {
            const uint8_t* p = picture.At(x, y);
            if (p[1] > 200 && p[0] > 90 && p[0] < 170 && p[2] > 90 && p[2] < 170)
                ++green;
        }
    return green;
}

int RedPixels(const TPicture& picture)
{
    int red = 0;
    for (int y = 0; y < picture.Height - 45; ++y)
        for (int x = 0; x < picture.Width; ++x)
        {
            const uint8_t* p = picture.At(x, y);
            if (p[0] > p[1] + 60 && p[0] > p[2] + 60)
                ++red;
        }
    return red;
}

fs::path Folder(const std::string& name)
{
    const fs::path folder = CliScratchDir() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string Quoted(const fs::path& path)
{
    return ShellQuote(path.string());
}

} // namespace

// A red square drawn from the turtle's place back to it, with a textured polygon beside it: the
// first frame is the empty scene with the turtle, the last the finished picture; between them the
// square grows.
TEST(AnimationExport, FramesGoFromTheEmptySceneToTheFinishedPicture)
{
    const fs::path folder = Folder("animation_frames");
    const std::string drawing = ScratchProgram(
        "animation.tgo", "KOLOR czerwony\nPOWTÓRZ 4 [NP 100 PW 90]\nPODNIEŚ\nLW 90\nNP 50\nOPUŚĆ\nMAT trawa\n"
                         "WIELOKĄT\nPOWTÓRZ 4 [NP 60 PW 90]\nGOTOWY\nPODNIEŚ\nPW 180\nNP 50\nLW 90\n");
    const std::string empty = ScratchProgram("animation_empty.tgo", "TOLMO.POKAŻ\n");
    const auto gifResult = RunTolmo("run --no-wait --size 320x240 --frames 12 --seconds 2 --animation "
                                    + Quoted(folder / "a.gif") + " " + drawing);
    ASSERT_EQ(gifResult.ExitCode, 0) << gifResult.Err;
    // not a terminal: no progress bar
    EXPECT_EQ(gifResult.Err, "");
    EXPECT_EQ(gifResult.Out, "");
    ASSERT_EQ(RunTolmo("run --no-wait --size 320x240 --image " + Quoted(folder / "end.png") + " " + drawing).ExitCode, 0);
    ASSERT_EQ(RunTolmo("run --no-wait --size 320x240 --image " + Quoted(folder / "start.png") + " " + empty).ExitCode, 0);

    const auto animation = DecodeGif(folder / "a.gif");
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->Width, 320);
    EXPECT_EQ(animation->Height, 240);
    ASSERT_EQ(animation->Frames.size(), 12u);
    EXPECT_TRUE(animation->Loops);
    EXPECT_EQ(std::accumulate(animation->Delays.begin(), animation->Delays.end(), 0), 200);

    const auto end = DecodePng(folder / "end.png");
    const auto start = DecodePng(folder / "start.png");
    ASSERT_TRUE(end && start);
    // Only the palette of 256 colours and its dithering separate the frames from the pictures.
    EXPECT_LT(MeanDifference(animation->Frames.back(), *end), 3.0);
    EXPECT_LT(MeanDifference(animation->Frames.front(), *start), 1.0);
    EXPECT_EQ(RedPixels(animation->Frames.front()), 0);
    // The red square grows frame by frame and is whole before the polygon comes; the turtle walks
    // along it and may hide a part.
    const int whole = RedPixels(*end);
    EXPECT_GT(whole, 200);
    int previous = 0;
    for (size_t i = 1; i < animation->Frames.size(); ++i)
    {
        const int red = RedPixels(animation->Frames[i]);
        EXPECT_GE(red + TurtlePixels(animation->Frames[i]), previous) << "frame " << i;
        previous = red;
    }
    // Halfway the turtle stands on the square's far side, not at its start where it ends.
    EXPECT_GT(TurtlePixels(animation->Frames[5]), 0);
    EXPECT_GT(MeanDifference(animation->Frames[5], animation->Frames.back()), MeanDifference(animation->Frames.front(), *start) + 0.5);
    EXPECT_LT(RedPixels(animation->Frames[2]), whole);
    EXPECT_GT(RedPixels(animation->Frames[2]), 0);
}

// --turn adds the camera's circle of a 3D scene, --hold keeps the finished drawing 2 s longer;
// a scene in 2D mode does not turn and says so.
TEST(AnimationExport, TurnAndHold)
{
    const fs::path folder = Folder("animation_turn");
    const std::string cube = ScratchProgram("animation_3d.tgo", "POWTÓRZ 4 [NP 50 GÓRA 90]\nPW 90\nNP 50\n");
    const auto turned = RunTolmo("run --no-wait --size 160x120 --frames 5 --seconds 1 --turn --hold --animation "
                                 + Quoted(folder / "turn.gif") + " " + cube);
    ASSERT_EQ(turned.ExitCode, 0) << turned.Err;
    const auto animation = DecodeGif(folder / "turn.gif");
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->Frames.size(), 5u + 36u);
    EXPECT_EQ(std::accumulate(animation->Delays.begin(), animation->Delays.begin() + 5, 0), 100 + 200);
    EXPECT_EQ(animation->Delays[4], 20 + 200);
    EXPECT_EQ(std::accumulate(animation->Delays.begin() + 5, animation->Delays.end(), 0), 300);
    // halfway round the camera sees the scene from behind; a full circle ends where it began
    EXPECT_GT(MeanDifference(animation->Frames[4 + 18], animation->Frames[4]), 0.05);
    EXPECT_LT(MeanDifference(animation->Frames.back(), animation->Frames[4]), 0.5);

    const std::string flat = ScratchProgram("animation_2d.tgo", "EKRAN.2D\nNP 50\n");
    const auto notTurned = RunTolmo("run --no-wait --size 160x120 --frames 3 --turn --animation "
                                    + Quoted(folder / "flat.gif") + " " + flat);
    ASSERT_EQ(notTurned.ExitCode, 0) << notTurned.Err;
    EXPECT_EQ(notTurned.Err, "Scena jest płaska (tryb 2D), więc animacja nie ma obrotu.\n");
    const auto flatAnimation = DecodeGif(folder / "flat.gif");
    ASSERT_TRUE(flatAnimation);
    EXPECT_EQ(flatAnimation->Frames.size(), 3u);
}

TEST(AnimationExport, WrongOptionsAreUsageErrorsAndLeaveNoFile)
{
    const fs::path folder = Folder("animation_usage");
    const std::string program = ScratchProgram("animation_usage.tgo", "NP 100\n");
    const std::string gif = " --animation " + Quoted(folder / "a.gif") + " ";
    for (const char* options : {"--frames 0", "--frames 2.5", "--frames x", "--frames 5000", "--seconds 0",
                                "--seconds -1", "--seconds abc", "--seconds 1e9", "--size 0x5"})
    {
        SCOPED_TRACE(options);
        EXPECT_EQ(RunTolmo(std::string("run --no-wait ") + options + gif + program).ExitCode, 64);
    }
    // a folder that does not exist cannot take the file
    EXPECT_EQ(RunTolmo("run --no-wait --frames 2 --animation " + Quoted(folder / "nie" / "a.gif") + " " + program)
                  .ExitCode,
              3);
    EXPECT_TRUE(fs::is_empty(folder));
}

// The stereo passes are drawn whole for every frame; the end is still the picture of the run.
// The turtle is hidden, so that only the lines tell the frames apart.
TEST(AnimationExport, StereoEndsWithThePictureOfTheRun)
{
    const fs::path folder = Folder("animation_stereo");
    const std::string program =
        ScratchProgram("animation_stereo.tgo", "EKRAN.STEREO3D\nKOLOR czerwony\nPOWTÓRZ 3 [NP 80 PW 120]\nTOLMO.SCHOWAJ\n");
    ASSERT_EQ(RunTolmo("run --no-wait --size 200x150 --frames 4 --animation " + Quoted(folder / "s.gif") + " "
                       + program)
                  .ExitCode,
              0);
    ASSERT_EQ(RunTolmo("run --no-wait --size 200x150 --image " + Quoted(folder / "s.png") + " " + program).ExitCode, 0);
    const auto animation = DecodeGif(folder / "s.gif");
    const auto end = DecodePng(folder / "s.png");
    ASSERT_TRUE(animation && end);
    ASSERT_EQ(animation->Frames.size(), 4u);
    EXPECT_LT(MeanDifference(animation->Frames.back(), *end), 3.0);
    EXPECT_GT(MeanDifference(animation->Frames.front(), *end), MeanDifference(animation->Frames[2], *end));
}
