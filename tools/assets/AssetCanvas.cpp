/*
 * Implements the shared helpers behind the asset generators: float RGBA colour arithmetic, a
 * canvas with straight-alpha source-over blending, noise that depends only on coordinates, period
 * and seed through integer hashing, and writers for JPEG, 24-bit BMP and 32-bit TGA. A generator
 * paints pixels with Blend or At, shades them with ValueNoise, Fbm or Cellular, then hands the
 * canvas to a Save function. Channels stay floats and may leave [0, 1] until Byte clamps and
 * rounds them on the way out.
 */
#include "AssetCanvas.h"

#include "graphics/TextureImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TRgba Rgb(int r, int g, int b, float a)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

TRgba Mix(const TRgba& a, const TRgba& b, float t)
{
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t,
            a.A + (b.A - a.A) * t};
}

TRgba Scale(const TRgba& c, float k)
{
    return {c.R * k, c.G * k, c.B * k, c.A};
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float Smoothstep(float edge0, float edge1, float v)
{
    // t = 0.25 gives 0.0625 × 2.5 = 0.15625; the curve is flat at both ends.
    const float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float Fract(float v)
{
    // Uses floor, so negatives wrap too: -0.25 gives 0.75.
    return v - std::floor(v);
}

// The product is taken in size_t so large sizes do not overflow int.
TCanvas::TCanvas(int width, int height, TRgba fill)
    : W(width), H(height), Pixels(static_cast<size_t>(width) * height, fill)
{
}

void TCanvas::Blend(int x, int y, const TRgba& colour, float coverage)
{
    if (x < 0 || y < 0 || x >= W || y >= H)
        return;
    TRgba& d = At(x, y);
    // Straight-alpha source over: outA = sa + da(1 - sa), and each colour is the alpha-weighted
    // average divided by outA. Red at sa 0.5 over opaque white gives outA 1 and colour (1, 0.5,
    // 0.5); over a transparent pixel keep is 0, so the colour is taken unchanged with alpha sa.
    const float sa = Clamp01(colour.A * coverage);
    const float outA = sa + d.A * (1.0f - sa);
    // Reached only when both alphas are zero; the pixel becomes transparent black instead of
    // dividing by zero.
    if (outA <= 0.0f) {
        d = {0, 0, 0, 0};
        return;
    }
    const float keep = d.A * (1.0f - sa);
    d.R = (colour.R * sa + d.R * keep) / outA;
    d.G = (colour.G * sa + d.G * keep) / outA;
    d.B = (colour.B * sa + d.B * keep) / outA;
    d.A = outA;
}

namespace {

uint8_t Byte(float v)
{
    // 0.5 becomes 127.5 and rounds to 128; values outside [0, 1] clamp to 0 or 255.
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

} // namespace

std::vector<uint8_t> TCanvas::Rgb8TopDown() const
{
    std::vector<uint8_t> out;
    out.reserve(Pixels.size() * 3);
    for (const TRgba& p : Pixels) {
        out.push_back(Byte(p.R));
        out.push_back(Byte(p.G));
        out.push_back(Byte(p.B));
    }
    return out;
}

uint32_t Hash(int x, int y, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^
                 static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float HashUnit(int x, int y, uint32_t seed)
{
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the largest
    // result is 16777215 / 16777216, just below 1.
    return static_cast<float>(Hash(x, y, seed) >> 8) / 16777216.0f;
}

namespace {

int Wrap(int v, int period)
{
    // % keeps the dividend's sign, so -1 % 8 is -1 and the correction gives 7.
    const int m = v % period;
    return m < 0 ? m + period : m;
}

} // namespace

// Blends the hashed values of the four wrapped lattice corners bilinearly with smoothstep weights,
// so integer points return the corner value with no kinks between. With period 4, x = 4.5 reads
// columns 0 and 1, like x = 0.5.
float ValueNoise(float x, float y, int period, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = Smoothstep(0.0f, 1.0f, x - fx), ty = Smoothstep(0.0f, 1.0f, y - fy);
    auto at = [&](int dx, int dy) {
        return HashUnit(Wrap(x0 + dx, period), Wrap(y0 + dy, period), seed);
    };
    const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
    const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
    return top + (bottom - top) * ty;
}

float Fbm(float x, float y, int period, int octaves, uint32_t seed)
{
    // Weights run 0.5, 0.25, 0.125 and the sum is divided by their total (0.875 for three
    // octaves), keeping a weighted average; doubling period with frequency keeps every octave
    // repeating over the same span.
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * ValueNoise(x, y, period, seed + static_cast<uint32_t>(o) * 101u);
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        period *= 2;
        weight *= 0.5f;
    }
    return sum / total;
}

TCell Cellular(float x, float y, int period, uint32_t seed, float jitter)
{
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    TCell cell{1e9f, 1e9f, 0, 0};
    // Each wrapped cell holds one point moved up to jitter / 2 from its centre; the 5 by 5 search
    // keeps the two smallest distances, 1e9 meaning none yet. Distances use unwrapped positions,
    // so they stay continuous across the seam.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            const int wx = Wrap(gx, period), wy = Wrap(gy, period);
            const float px = gx + 0.5f + (HashUnit(wx, wy, seed) - 0.5f) * jitter;
            const float py = gy + 0.5f + (HashUnit(wx, wy, seed + 7u) - 0.5f) * jitter;
            const float d = std::hypot(px - x, py - y);
            if (d < cell.F1) {
                cell.F2 = cell.F1;
                cell.F1 = d;
                cell.CellX = wx;
                cell.CellY = wy;
            } else if (d < cell.F2) {
                cell.F2 = d;
            }
        }
    return cell;
}

bool SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is checked too, since buffered bytes can fail to reach the file only on closing.
    return std::fclose(file) == 0 && ok;
}

bool SaveJpeg(const std::string& path, const TCanvas& canvas, int quality)
{
    const std::vector<uint8_t> rgb = canvas.Rgb8TopDown();
    return WriteJpeg(path, canvas.Width(), canvas.Height(), rgb.data(), quality);
}

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

bool SaveBmp24(const std::string& path, const TCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16.
    const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, 14 + 40 + stride * h);
    Put32(out, 0);
    Put32(out, 14 + 40);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    Put32(out, static_cast<uint32_t>(h));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, stride * h);
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // A positive header height means bottom-up rows, so the last canvas row goes first, in blue,
    // green, red order, then its padding.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const TRgba& p = canvas.At(x, y);
            out.push_back(Byte(p.B));
            out.push_back(Byte(p.G));
            out.push_back(Byte(p.R));
        }
        for (uint32_t pad = static_cast<uint32_t>(w) * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    return SaveBytes(path, out);
}

bool SaveTga32(const std::string& path, const TCanvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    std::vector<uint8_t> out(18, 0);
    out[2] = 2; // uncompressed true colour
    out[12] = static_cast<uint8_t>(w);
    out[13] = static_cast<uint8_t>(w >> 8);
    out[14] = static_cast<uint8_t>(h);
    out[15] = static_cast<uint8_t>(h >> 8);
    out[16] = 32;
    out[17] = 0x08; // 8 alpha bits, bottom row first
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const TRgba& p = canvas.At(x, y);
            out.push_back(Byte(p.B));
            out.push_back(Byte(p.G));
            out.push_back(Byte(p.R));
            out.push_back(Byte(p.A));
        }
    return SaveBytes(path, out);
}
