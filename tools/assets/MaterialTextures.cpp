/*
 * Renders ten procedural textures into 256 x 256 JPEG files in a material folder under the data
 * folder. Each entry of the definition table pairs a file name with a shader. The generator
 * samples that shader once at every pixel centre, forces the result opaque and saves it, then
 * moves on to the next entry even if a save failed. The shaders share no state: each builds its
 * colour from fractal and cellular noise, hashes and colour blends, and every noise call gets
 * fixed constant arguments.
 */
#include "Assets.h"
#include "AssetCanvas.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

// Side length in pixels of every texture; Grass and Sand also use it to hash one value per pixel.
constexpr int kSize = 256;
constexpr int kQuality = 90;
constexpr float kPi = 3.14159265358979f;

// Every texture is a function of (u, v) in [0, 1), v growing downwards; all but the sky repeat
// seamlessly, since polygons tile them.
using TShader = std::function<TRgba(float u, float v)>;

TRgba Wood(float u, float v)
{
    const float warp = Fbm(u * 4, v * 2, 4, 4, 11) - 0.5f;
    // Ten sine periods run across u, and the warp term shifts them sideways so the rings wander.
    const float rings = 0.5f + 0.5f * std::sin((u * 10 + warp * 1.6f) * 2 * kPi);
    const float fibre = Fbm(u * 64, v * 4, 64, 3, 12);
    const TRgba light = Rgb(196, 144, 86), dark = Rgb(128, 80, 40);
    // Raising rings to 1.5 lowers middle values, so 0.5 becomes about 0.35 and the light bands
    // widen; for fibre in [0, 1] the grain scales brightness between 0.85 and 1.15.
    return Scale(Mix(light, dark, std::pow(rings, 1.5f)), 0.85f + 0.3f * fibre);
}

TRgba Brick(float u, float v)
{
    const float rows = 8, perRow = 4;
    const int row = static_cast<int>(v * rows);
    // Odd rows shift by half a brick to form the running bond; for example u = 0.9 on row 1 gives
    // shifted = 4.1.
    const float shifted = u * perRow + (row % 2 ? 0.5f : 0.0f);
    // The modulo folds column 4 back to 0, so the half brick cut at the right edge takes the same
    // tone as its other half at the left edge.
    const int column = static_cast<int>(std::floor(shifted)) % static_cast<int>(perRow);
    const float bx = Fract(shifted), by = Fract(v * rows);
    // Mortar joints of about 3 pixels, a little uneven.
    const float joint = 3.0f / 64.0f + 0.01f * Fbm(u * 16, v * 16, 16, 2, 21);
    // edge is the distance to the nearest joint in brick widths of 64 pixels; a brick is 64 x 32
    // pixels, so the vertical fraction is halved into the same unit, and a joint of 3/64 is about
    // 3 pixels.
    const float edge = std::min({bx, 1 - bx, (by) * 0.5f, (1 - by) * 0.5f});
    const float grit = Fbm(u * 32, v * 32, 32, 3, 22);
    const TRgba mortar = Scale(Rgb(200, 196, 186), 0.85f + 0.2f * grit);
    // One tone per brick, hashed from its column and row, so whole bricks vary rather than single
    // pixels.
    const float tone = HashUnit(column, row, 23);
    TRgba brick = Mix(Rgb(168, 62, 40), Rgb(132, 46, 32), tone);
    brick = Mix(brick, Rgb(190, 96, 60), 0.25f * Fbm(u * 8, v * 8, 8, 3, 24));
    brick = Scale(brick, 0.8f + 0.35f * grit);
    // Below 0.6 of the joint width the pixel is pure mortar, beyond the full width it is pure
    // brick, with a soft edge between.
    return Mix(mortar, brick, Smoothstep(joint * 0.6f, joint, edge));
}

TRgba Grass(float u, float v)
{
    const float patches = Fbm(u * 4, v * 4, 4, 4, 31);
    const float blades = Fbm(u * 64, v * 8, 64, 3, 32);
    // Hashing the integer pixel coordinates gives each pixel its own value; pixels above 0.97
    // become half-lit blade tips.
    const float tips = HashUnit(static_cast<int>(u * kSize), static_cast<int>(v * kSize), 33);
    TRgba c = Mix(Rgb(38, 96, 30), Rgb(110, 160, 50), patches);
    c = Scale(c, 0.65f + 0.6f * blades);
    return Mix(c, Rgb(170, 200, 90), tips > 0.97f ? 0.5f : 0.0f);
}

TRgba Water(float u, float v)
{
    // The two noise fields shift the sample point before the cellular lookup, so the cell borders
    // wobble instead of being straight.
    const float wx = Fbm(u * 4, v * 4, 4, 3, 41) - 0.5f;
    const float wy = Fbm(u * 4, v * 4, 4, 3, 42) - 0.5f;
    const TCell cell = Cellular((u + wx * 0.15f) * 6, (v + wy * 0.15f) * 6, 6, 43);
    // caustic is 1 where F2 equals F1 and fades to 0 once they differ by 0.18, giving bright lines
    // along the cell borders.
    const float caustic = 1.0f - Smoothstep(0.0f, 0.18f, cell.F2 - cell.F1);
    const float depth = Fbm(u * 2, v * 2, 2, 3, 44);
    TRgba c = Mix(Rgb(16, 70, 140), Rgb(30, 120, 190), depth);
    return Mix(c, Rgb(170, 225, 250), 0.7f * caustic);
}

TRgba Stone(float u, float v)
{
    const float wx = Fbm(u * 8, v * 8, 8, 3, 51) - 0.5f;
    const float wy = Fbm(u * 8, v * 8, 8, 3, 52) - 0.5f;
    const TCell cell = Cellular(u * 5 + wx * 0.3f, v * 5 + wy * 0.3f, 5, 53);
    // Up to a difference of 0.04 the pixel is dark grout, and from 0.14 it is pure stone.
    const float gap = Smoothstep(0.04f, 0.14f, cell.F2 - cell.F1);
    const float tone = HashUnit(cell.CellX, cell.CellY, 54);
    const float grain = Fbm(u * 32, v * 32, 32, 4, 55);
    TRgba stone = Mix(Rgb(118, 116, 110), Rgb(160, 156, 146), tone);
    stone = Scale(stone, 0.75f + 0.4f * grain);
    // Rounded tops: lighter towards the middle of each stone.
    stone = Scale(stone, 0.85f + 0.25f * Smoothstep(0.0f, 0.45f, cell.F2 - cell.F1));
    return Mix(Rgb(52, 50, 46), stone, gap);
}

TRgba Sand(float u, float v)
{
    const float warp = Fbm(u * 4, v * 4, 4, 3, 61) - 0.5f;
    // Ripples run mostly along v, twelve periods down the tile, tilted by u * 2.
    const float ripple = 0.5f + 0.5f * std::sin((v * 12 + u * 2 + warp * 1.2f) * 2 * kPi);
    const float grain = HashUnit(static_cast<int>(u * kSize), static_cast<int>(v * kSize), 62);
    const float patches = Fbm(u * 8, v * 8, 8, 3, 63);
    TRgba c = Mix(Rgb(222, 196, 140), Rgb(200, 170, 112), patches);
    // Subtracting 0.5 centres the per-pixel speckle, so single grains brighten or darken by up to
    // 5%.
    c = Scale(c, 0.9f + 0.12f * ripple + 0.1f * (grain - 0.5f));
    return c;
}

TRgba Checkerboard(float u, float v)
{
    // Eight squares per side, each 32 pixels wide; an odd cx + cy picks the dark square, so the
    // top-left square is light.
    const int cx = static_cast<int>(u * 8), cy = static_cast<int>(v * 8);
    return (cx + cy) % 2 ? Rgb(24, 24, 24) : Rgb(240, 240, 236);
}

TRgba Sky(float u, float v)
{
    const TRgba top = Rgb(40, 96, 190), horizon = Rgb(160, 205, 240);
    // v ^ 1.3 keeps the deep blue longer near the top; at v = 0.5 the horizon colour weighs about
    // 0.41.
    TRgba c = Mix(top, horizon, std::pow(v, 1.3f));
    const float clouds = Fbm(u * 4, v * 6, 4, 5, 81);
    // Clouds start where the noise passes 0.5 and are full from 0.75; the factor 1 - 0.5v halves
    // them at the bottom edge.
    const float amount = Smoothstep(0.5f, 0.75f, clouds) * (1.0f - 0.5f * v);
    const TRgba cloud = Mix(Rgb(255, 255, 255), Rgb(205, 212, 225), Smoothstep(0.6f, 0.9f, clouds));
    return Mix(c, cloud, amount);
}

TRgba Marble(float u, float v)
{
    const float turbulence = Fbm(u * 4, v * 4, 4, 5, 91);
    const float s = std::sin((u * 2 + v * 3 + turbulence * 5) * kPi);
    // vein peaks where the sine crosses zero and drops fast: at |s| = 0.1 it is 0.9^10, about
    // 0.35, so the veins stay thin.
    const float vein = std::pow(1.0f - std::fabs(s), 10.0f);
    const float cloud = Fbm(u * 8, v * 8, 8, 3, 92);
    TRgba c = Mix(Rgb(238, 236, 230), Rgb(214, 212, 206), cloud);
    return Mix(c, Rgb(110, 112, 122), 0.8f * vein);
}

TRgba Lava(float u, float v)
{
    const float wx = Fbm(u * 4, v * 4, 4, 3, 101) - 0.5f;
    const float wy = Fbm(u * 4, v * 4, 4, 3, 102) - 0.5f;
    const TCell cell = Cellular(u * 6 + wx * 0.6f, v * 6 + wy * 0.6f, 6, 103);
    const float crack = 1.0f - Smoothstep(0.0f, 0.22f, cell.F2 - cell.F1);
    const float crust = Fbm(u * 16, v * 16, 16, 4, 104);
    const TRgba rock = Scale(Rgb(58, 36, 30), 0.6f + 0.6f * crust);
    // Squaring keeps the yellow to the middle of each crack; crack 0.5 blends only 0.25 towards
    // yellow.
    const TRgba glow = Mix(Rgb(200, 40, 0), Rgb(255, 210, 60), crack * crack);
    return Mix(rock, glow, crack);
}

// One output file: its name, relative to the material folder, and the shader that fills it.
struct TTextureDef
{
    const char* FileName; // UTF-8
    TShader Shader;
};

} // namespace

bool GenerateMaterialTextures(const std::string& dataDir)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(dataDir) / "Materiały";
    std::error_code ec;
    // The result is not checked here; if the folder is missing, each save below fails and is
    // reported.
    fs::create_directories(folder, ec);
    const TTextureDef defs[] = {
        {"drewno.jpg", Wood},       {"cegła.jpg", Brick},        {"trawa.jpg", Grass},
        {"woda.jpg", Water},        {"kamień.jpg", Stone},       {"piasek.jpg", Sand},
        {"szachownica.jpg", Checkerboard}, {"niebo.jpg", Sky},   {"marmur.jpg", Marble},
        {"lawa.jpg", Lava},
    };
    bool ok = true;
    for (const TTextureDef& def : defs) {
        TCanvas canvas(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Sampling at pixel centres keeps u and v within [0.5/256, 255.5/256], never
                // reaching 1.
                TRgba c = def.Shader((x + 0.5f) / kSize, (y + 0.5f) / kSize);
                // JPEG stores no alpha, so each pixel is made opaque whatever the shader returned.
                c.A = 1.0f;
                canvas.At(x, y) = c;
            }
        const std::string path = (folder / def.FileName).string();
        // A failed save is reported and the loop goes on, so the remaining textures are still
        // written.
        if (!SaveJpeg(path, canvas, kQuality)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}
