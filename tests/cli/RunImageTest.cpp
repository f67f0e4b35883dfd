// `tolmo run --image`: the picture of the final frame, its size, and what a failure leaves.
#include "CliRunner.h"

#include "graphics/TextureImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

struct TMean
{
    double R = 0, G = 0, B = 0;
};

// Mean colour of the rectangle [x0, x1) x [y0, y1) with y counted from the top.
TMean MeanOf(const TTextureImage& image, int x0, int y0, int x1, int y1)
{
    TMean mean;
    int count = 0;
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            // decoded pictures hold their bottom row first
            const uint8_t* pixel = image.PixelAt(x, image.Height - 1 - y);
            mean.R += pixel[0];
            mean.G += pixel[1];
            mean.B += pixel[2];
            ++count;
        }
    }
    mean.R /= count;
    mean.G /= count;
    mean.B /= count;
    return mean;
}

// Pixels of the rectangle [x0, x1) x [y0, y1) (y from the top) that are clearly red; a thin
// line comes out dark red from the picture's compression.
int RedPixels(const TTextureImage& image, int x0, int y0, int x1, int y1)
{
    int red = 0;
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t* pixel = image.PixelAt(x, image.Height - 1 - y);
            if (pixel[0] > pixel[1] + 60 && pixel[0] > pixel[2] + 60)
                ++red;
        }
    }
    return red;
}

double Distance(const TMean& a, const TMean& b)
{
    return std::sqrt((a.R - b.R) * (a.R - b.R) + (a.G - b.G) * (a.G - b.G) + (a.B - b.B) * (a.B - b.B));
}

// A fresh folder for one test's pictures.
fs::path PictureFolder(const std::string& name)
{
    const fs::path folder = CliScratchDir() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

} // namespace

// A square of 20 units filled with the grass material, from the origin up and to the right; the
// default camera (45 degrees, 40 units away) shows 18.1 pixels per unit at 800 x 600.
TEST(RunImage, WritesTheFinalFrameWithItsMaterial)
{
    const fs::path folder = PictureFolder("image_material");
    const std::string program = ScratchProgram(
        "image_material.tgo", "KOLOR czerwony\nMAT trawa\nWIELOKĄT\nPOWTÓRZ 4 [NP 200 PW 90]\nGOTOWY\nTOLMO.SCHOWAJ\n");
    const auto result = RunTolmo("run --no-wait --image " + ShellQuote((folder / "kwadrat.bmp").string()) + " " + program);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    // the name was changed, so the pupil is told where the picture is
    EXPECT_EQ(result.Out, "Zapisano plik graficzny \"" + (folder / "kwadrat.jpg").string() + "\".\n");
    ASSERT_TRUE(fs::exists(folder / "kwadrat.jpg"));
    EXPECT_FALSE(fs::exists(folder / "kwadrat.bmp"));

    const auto picture = LoadJPGTexture((folder / "kwadrat.jpg").string(), {});
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width, 800);
    ASSERT_EQ(picture->Height, 600);
    const auto grass = LoadJPGTexture(std::string(TOLMO_BIN_DIR) + "/Materiały/trawa.jpg", {});
    ASSERT_TRUE(grass);

    // world 6..14 on both axes is the middle of the texture, 0.3..0.7 of it
    const double pixelsPerUnit = 300.0 / (40.0 * std::tan(22.5 * M_PI / 180.0));
    const int x0 = static_cast<int>(400 + 6 * pixelsPerUnit), x1 = static_cast<int>(400 + 14 * pixelsPerUnit);
    const int y0 = static_cast<int>(300 - 14 * pixelsPerUnit), y1 = static_cast<int>(300 - 6 * pixelsPerUnit);
    const TMean inside = MeanOf(*picture, x0, y0, x1, y1);
    const TMean texture = MeanOf(*grass, grass->Width * 3 / 10, grass->Height * 3 / 10, grass->Width * 7 / 10,
                                 grass->Height * 7 / 10);
    EXPECT_LT(Distance(inside, texture), 30.0);
    EXPECT_GT(Distance(inside, {255, 0, 0}), 100.0);
    // outside the square the background stays white
    EXPECT_LT(Distance(MeanOf(*picture, 100, 400, 200, 500), {255, 255, 255}), 10.0);
}

// After a run-time error the picture of what was drawn is still written; the status tells of
// the error. --size sets the picture's size.
TEST(RunImage, AfterARunTimeErrorAndInAnySize)
{
    const fs::path folder = PictureFolder("image_error");
    const std::string program = ScratchProgram("image_error.tgo", "KOLOR czerwony\nNP 100\nNP 'x'\n");
    const auto result = RunTolmo("run --no-wait --size 320x200 --image " + ShellQuote((folder / "rysunek").string()) +
                                 " " + program);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Err, "linia 3: Nieprawidłowy parametr numer 1 w poleceniu \"NP\". Oczekiwano obiektu typu "
                          "\"Liczba\".\n"
                          "  wskazówka: Wartość 'x' nie pasuje do polecenia NP — przykład: NP 100.\n");
    const auto picture = LoadJPGTexture((folder / "rysunek.jpg").string(), {});
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width, 320);
    ASSERT_EQ(picture->Height, 200);
    // The red line of NP 100 goes up from the middle, 10 units of 6 pixels each; the turtle
    // stands at its top end, so its lower half is the line alone.
    const double pixelsPerUnit = 100.0 / (40.0 * std::tan(22.5 * M_PI / 180.0));
    const int top = static_cast<int>(100 - 5 * pixelsPerUnit), bottom = 100;
    EXPECT_GE(RedPixels(*picture, 150, top, 170, bottom), (bottom - top) * 3 / 4);
    // Beside it, above the watermark, nothing is red.
    EXPECT_EQ(RedPixels(*picture, 0, 0, 140, 150), 0);
    EXPECT_EQ(RedPixels(*picture, 180, 0, 320, 150), 0);
}

TEST(RunImage, WrongSizesAreUsageErrors)
{
    const fs::path folder = PictureFolder("image_usage");
    const std::string program = ScratchProgram("image_usage.tgo", "NP 100\n");
    const std::string image = " --image " + ShellQuote((folder / "a.jpg").string()) + " ";
    for (const char* size : {"800", "0x600", "800x", "x600", "-5x5", "80x60x1", "800X600", "1e3x600"})
    {
        SCOPED_TRACE(size);
        EXPECT_EQ(RunTolmo(std::string("run --no-wait --size ") + size + image + program).ExitCode, 64);
    }
    EXPECT_EQ(RunTolmo("run --no-wait --size 80x60 " + program).ExitCode, 64);
    EXPECT_EQ(RunTolmo("run --no-wait --image").ExitCode, 64);
    EXPECT_TRUE(fs::is_empty(folder));
}

// A PNG or SVG name is kept, so nothing is said; the PNG is the frame, the SVG the scene's lines.
TEST(RunImage, PngAndSvgKeepTheirNames)
{
    const fs::path folder = PictureFolder("image_formats");
    const std::string program = ScratchProgram(
        "image_formats.tgo", "TOLMO.SCHOWAJ\nKOLOR czerwony\nNP 100\nPW 90\nKOLOR niebieski czerwony\nNP 100\n");
    for (const char* name : {"kreska.png", "kreska.svg"})
    {
        const auto result = RunTolmo("run --no-wait --size 320x240 --image " + ShellQuote((folder / name).string())
                                     + " " + program);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, "") << name;
        EXPECT_EQ(result.Err, "") << name;
    }
    EXPECT_EQ(ReadWholeFile(folder / "kreska.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    const std::string svg = ReadWholeFile(folder / "kreska.svg");
    size_t lines = 0;
    for (size_t at = svg.find("<line "); at != std::string::npos; at = svg.find("<line ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << svg;
    EXPECT_NE(svg.find("<linearGradient"), std::string::npos);
    EXPECT_NE(svg.find("width=\"320\" height=\"240\""), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "kreska.jpg"));
}
