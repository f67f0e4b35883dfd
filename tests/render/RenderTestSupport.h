#pragma once

// Headless rendering for the view tests: a surfaceless context that the fixture insists on (CI
// has Mesa, so a missing platform is a failure, not a skip), the view's projection done by hand
// to find where a point lands, and pixel helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <unistd.h>

#include "graphics/ImageExport.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"
#include "render/GLRenderer.h"
#include "render/HeadlessContext.h"

using TRgb = std::array<int, 3>;

inline constexpr int kFrameWidth = 160;
inline constexpr int kFrameHeight = 120;

inline TRgb PixelOf(const TRgbImage& image, int x, int y)
{
    const uint8_t* p = image.PixelAt(x, y);
    return {p[0], p[1], p[2]};
}

inline bool Near(const TRgb& actual, const TRgb& expected, int tolerance)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return false;
    return true;
}

inline std::string Text(const TRgb& c)
{
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

#define EXPECT_PIXEL_NEAR(image, x, y, expected, tolerance)                                        \
    EXPECT_PRED3(Near, PixelOf(image, x, y), expected, tolerance)                                  \
        << "pixel (" << (x) << ", " << (y) << ") is " << Text(PixelOf(image, x, y))

// Of the pixel and its eight neighbours, the one closest to the expected colour: a one-pixel
// line on a pixel border may be drawn on either side of it.
inline TRgb ClosestAround(const TRgbImage& image, int x, int y, const TRgb& expected)
{
    TRgb best = PixelOf(image, x, y);
    int bestDistance = 1 << 30;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            if (x + dx < 0 || y + dy < 0 || x + dx >= image.Width || y + dy >= image.Height)
                continue;
            const TRgb c = PixelOf(image, x + dx, y + dy);
            int distance = 0;
            for (int i = 0; i < 3; ++i)
                distance = std::max(distance, std::abs(c[i] - expected[i]));
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = c;
            }
        }
    return best;
}

#define EXPECT_PIXEL_AROUND(image, x, y, expected, tolerance)                                      \
    EXPECT_PRED3(Near, ClosestAround(image, x, y, expected), expected, tolerance)                 \
        << "around (" << (x) << ", " << (y) << ")"

// Where the view puts a scene point: pixel column and row (rows counted from the top).
struct TScreenPoint
{
    int X = 0;
    int Y = 0;
};

inline TScreenPoint Project(const TTolmoViewState& view, double x, double y, double z,
                            int width = kFrameWidth, int height = kFrameHeight)
{
    const double degrees = std::numbers::pi / 180.0;
    if (!view.Mode2D)
    {
        // Rotate about Y first, then X, as the matrices multiply onto the point.
        const double ay = view.CameraAngleY * degrees;
        const double x1 = x * std::cos(ay) + z * std::sin(ay);
        const double z1 = -x * std::sin(ay) + z * std::cos(ay);
        const double ax = view.CameraAngleX * degrees;
        const double y2 = y * std::cos(ax) - z1 * std::sin(ax);
        const double z2 = y * std::sin(ax) + z1 * std::cos(ax);
        x = x1;
        y = y2;
        z = z2;
    }
    x += view.ScreenOffsetX / 10.0;
    y += view.ScreenOffsetY / 10.0;
    z += view.Zoom;
    const double f = 1.0 / std::tan(22.5 * degrees);
    const double aspect = static_cast<double>(width) / height;
    const double ndcX = (f / aspect) * x / -z;
    const double ndcY = f * y / -z;
    const double windowX = (ndcX + 1.0) * 0.5 * width;
    const double windowY = (ndcY + 1.0) * 0.5 * height;
    return {static_cast<int>(std::floor(windowX)), height - 1 - static_cast<int>(std::floor(windowY))};
}

// A fresh folder below the system's temporary folder, removed with the object.
class TRenderTempFolder
{
public:
    explicit TRenderTempFolder(const std::string& name)
    {
        Path = std::filesystem::temp_directory_path()
               / ("tolmo_h10_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~TRenderTempFolder()
    {
        std::error_code ec;
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(Path, ec);
    }
    std::string File(const std::string& name) const { return (Path / name).string(); }

    std::filesystem::path Path;
};

// A headless context of the frame size with a renderer in its fixed state.
class HeadlessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        Context = TTolmoHeadlessContext::Create(kFrameWidth, kFrameHeight, &error);
        ASSERT_TRUE(Context) << "no headless OpenGL context: " << error;
        Renderer.InitGLState();
        Renderer.SetProjection(kFrameWidth, kFrameHeight);
    }

    void TearDown() override
    {
        if (Context && Context->MakeCurrent())
            Renderer.ReleaseGL();
    }

    TRgbImage Render(const TTolmoPathCache& cache, const TTolmoViewState& view)
    {
        EXPECT_TRUE(Context->MakeCurrent());
        Renderer.RenderFrame(cache, view);
        auto image = Renderer.CaptureImage(kFrameWidth, kFrameHeight);
        EXPECT_TRUE(image.has_value());
        return image ? *image : TRgbImage{};
    }

    std::unique_ptr<TTolmoHeadlessContext> Context;
    TTolmoRenderer Renderer;
};

// Counts the pixels for which the predicate holds.
template <typename P>
int CountPixels(const TRgbImage& image, P predicate)
{
    int count = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            if (predicate(PixelOf(image, x, y)))
                ++count;
    return count;
}

// Mean absolute difference of the channels of two pictures of one size.
inline double MeanDifference(const TRgbImage& a, const TRgbImage& b)
{
    if (a.Pixels.size() != b.Pixels.size() || a.Pixels.empty())
        return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.Pixels.size(); ++i)
        sum += std::abs(a.Pixels[i] - b.Pixels[i]);
    return sum / static_cast<double>(a.Pixels.size());
}

// Sets both pen colours of the turtle (channels 0..1).
inline void SetPen(TTolmoPathCache& cache, TTolmoColour start, TTolmoColour end)
{
    cache.StartColour = start;
    cache.EndColour = end;
}
