#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Drawing helpers shared by the asset generators. Everything is deterministic: noise comes from
// integer hashing, never from a random-number library.

struct TRgba
{
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 1.0f;
};

TRgba Rgb(int r, int g, int b, float a = 1.0f);
TRgba Mix(const TRgba& a, const TRgba& b, float t);
TRgba Scale(const TRgba& c, float k);
float Clamp01(float v);
float Smoothstep(float edge0, float edge1, float v);
float Fract(float v);

// A picture with straight (not premultiplied) alpha; row 0 is the top row.
class TCanvas
{
public:
    TCanvas(int width, int height, TRgba fill = {0, 0, 0, 0});

    int Width() const { return W; }
    int Height() const { return H; }
    TRgba& At(int x, int y) { return Pixels[static_cast<size_t>(y) * W + x]; }
    const TRgba& At(int x, int y) const { return Pixels[static_cast<size_t>(y) * W + x]; }
    // Paints colour over pixel (x, y) with the given coverage; outside the canvas nothing happens.
    void Blend(int x, int y, const TRgba& colour, float coverage = 1.0f);

    std::vector<uint8_t> Rgb8TopDown() const;

private:
    int W;
    int H;
    std::vector<TRgba> Pixels;
};

uint32_t Hash(int x, int y, uint32_t seed);
// Uniform in [0, 1).
float HashUnit(int x, int y, uint32_t seed);
// Smooth value noise in [0, 1) that repeats every `period` units in x and y.
float ValueNoise(float x, float y, int period, uint32_t seed);
// Sum of octaves of value noise, each twice the frequency and half the weight; in [0, 1).
float Fbm(float x, float y, int period, int octaves, uint32_t seed);

// Distances to the nearest and second nearest of the jittered points of a periodic grid.
struct TCell
{
    float F1 = 0.0f;
    float F2 = 0.0f;
    int CellX = 0;
    int CellY = 0;
};
TCell Cellular(float x, float y, int period, uint32_t seed, float jitter = 0.8f);

bool SaveJpeg(const std::string& path, const TCanvas& canvas, int quality);
bool SaveBmp24(const std::string& path, const TCanvas& canvas);
bool SaveTga32(const std::string& path, const TCanvas& canvas);
bool SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes);
