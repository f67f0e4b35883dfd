/*
 * Draws a 193 x 40 badge and saves it as a 32-bit TGA in the data folder. Shapes are filled by
 * supersampled inside tests: a green rounded frame, a translucent white panel, then a small turtle
 * built from ellipses, each later fill painted over the earlier ones. The caption is drawn with a
 * tiny bitmap font onto a separate canvas first. Its alpha is then spread into a white halo on the
 * badge before the letters themselves are blended on top.
 */
#include "Assets.h"
#include "AssetCanvas.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// Badge size in pixels; the turtle icon sits in roughly the left 38 columns, and the caption is
// centred in the rest.
constexpr int kWidth = 193;
constexpr int kHeight = 40;

// A 5 x 7 pixel font with just the letters of the logo.
struct TGlyph
{
    char Ch;
    const char* Rows[7];
};

// Each row string is five characters wide, with '#' marking a lit pixel; only the characters
// listed here can be drawn.
const TGlyph kFont[] = {
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
};

const TGlyph* FindGlyph(char ch)
{
    // Linear search; characters with no entry, the space among them, give nullptr.
    for (const TGlyph& g : kFont)
        if (g.Ch == ch)
            return &g;
    return nullptr;
}

constexpr int kScale = 2;
// Five glyph columns plus one blank column, doubled by kScale, make 12 pixels per letter; a space
// takes 6.
constexpr int kGlyphAdvance = 6 * kScale;
constexpr int kSpaceAdvance = 3 * kScale;

int TextWidth(const char* text)
{
    int width = 0;
    for (const char* p = text; *p; ++p)
        width += *p == ' ' ? kSpaceAdvance : kGlyphAdvance;
    // For "Tolmo 3D LOGO", 11 letters and 2 spaces give 11 * 12 + 2 * 6 - 2 = 142 pixels.
    return width - kScale; // no gap after the last letter
}

// Fills a shape given by an inside test, 4 x 4 samples per pixel for smooth edges.
void FillShape(TCanvas& canvas, const TRgba& colour, const std::function<bool(float, float)>& inside)
{
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            // The 16 samples sit at quarter-pixel offsets; coverage is hits / 16, so 6 hits blend
            // the colour at 0.375.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
            // Pixels with no hit are left untouched, so each fill changes only its own shape and
            // edge.
            if (hits > 0)
                canvas.Blend(x, y, colour, hits / 16.0f);
        }
}

bool InRoundedRect(float x, float y, float left, float top, float right, float bottom, float radius)
{
    if (x < left || x > right || y < top || y > bottom)
        return false;
    // Clamping to the rectangle shrunk by the radius finds the nearest corner-arc centre; away
    // from the corners the clamped point is the point itself and the distance is 0, so only the
    // corners are rounded.
    const float cx = std::fmax(left + radius, std::fmin(x, right - radius));
    const float cy = std::fmax(top + radius, std::fmin(y, bottom - radius));
    return std::hypot(x - cx, y - cy) <= radius;
}

bool InEllipse(float x, float y, float cx, float cy, float rx, float ry)
{
    // Dividing by the radii turns the test into a unit-circle test.
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

void DrawText(TCanvas& canvas, const char* text, int left, int top, const TRgba& colour,
              const TRgba& highlight, int highlightFrom, int highlightTo)
{
    int x = left;
    for (int i = 0; text[i]; ++i) {
        const TGlyph* glyph = FindGlyph(text[i]);
        // Characters without a glyph, spaces included, only move the pen by the space width.
        if (glyph == nullptr) {
            x += kSpaceAdvance;
            continue;
        }
        // Characters with an index in [highlightFrom, highlightTo) take the highlight colour.
        const TRgba& c = i >= highlightFrom && i < highlightTo ? highlight : colour;
        // Each lit font pixel becomes a kScale x kScale block.
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (glyph->Rows[row][col] == '#')
                    for (int dy = 0; dy < kScale; ++dy)
                        for (int dx = 0; dx < kScale; ++dx)
                            canvas.Blend(x + col * kScale + dx, top + row * kScale + dy, c);
        x += kGlyphAdvance;
    }
}

// A soft white halo around the letters keeps them readable on any drawing.
void DrawHalo(TCanvas& canvas, const TCanvas& letters)
{
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            float cover = 0.0f;
            // cover is the strongest letter alpha among the pixel and its eight neighbours, with
            // diagonals counting half; a pixel beside a solid letter pixel gets 0.9 white, and a
            // diagonal one 0.45.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    // Neighbours outside the letter canvas are skipped, so border pixels look at
                    // fewer samples.
                    if (sx >= 0 && sy >= 0 && sx < letters.Width() && sy < letters.Height())
                        cover = std::fmax(cover, letters.At(sx, sy).A * (dx && dy ? 0.5f : 1.0f));
                }
            if (cover > 0.0f)
                canvas.Blend(x, y, Rgb(255, 255, 255), 0.9f * cover);
        }
}

void DrawTurtleIcon(TCanvas& canvas)
{
    const TRgba skin = Rgb(120, 176, 64), shell = Rgb(46, 128, 60), rim = Rgb(24, 80, 36);
    // Centre of the icon; the head lies towards smaller y, so the turtle faces up.
    const float cx = 19.5f, cy = 21.0f;
    // Legs come first, offset by (±8.5, ±6.5), so the shell drawn later covers their inner parts.
    for (const float lx : {-8.5f, 8.5f})
        for (const float ly : {-6.5f, 6.5f})
            FillShape(canvas, skin, [&](float x, float y) { return InEllipse(x, y, cx + lx, cy + ly, 3.2f, 2.6f); });
    FillShape(canvas, skin, [&](float x, float y) { return InEllipse(x, y, cx, cy - 12.0f, 3.6f, 4.2f); });
    FillShape(canvas, skin, [&](float x, float y) { return InEllipse(x, y, cx, cy + 11.5f, 1.6f, 2.6f); });
    // The rim ellipse is 1.3 pixels larger on each axis than the shell drawn next, leaving a dark
    // ring around it.
    FillShape(canvas, rim, [&](float x, float y) { return InEllipse(x, y, cx, cy, 9.5f, 11.0f); });
    FillShape(canvas, shell, [&](float x, float y) { return InEllipse(x, y, cx, cy, 8.2f, 9.7f); });
    // A middle plate and the seams to the rim.
    FillShape(canvas, rim, [&](float x, float y) {
        const float dx = std::fabs(x - cx), dy = std::fabs(y - cy);
        // max(dx * 0.87 + dy * 0.5, dy) is constant along a hexagon with a flat top and bottom;
        // pixels within 0.55 of level 4.2 form the middle plate's outline.
        const bool hexEdge = std::fabs(std::fmax(dx * 0.87f + dy * 0.5f, dy) - 4.2f) < 0.55f;
        // Two diagonal spokes of slope 1.15 beyond dx = 3.4, and a vertical one above and below
        // the plate beyond dy = 4.2; the ellipse test clips all of them to the shell.
        const bool spoke = (std::fabs(dy - dx * 1.15f) < 0.5f && dx > 3.4f) || (dx < 0.5f && dy > 4.2f);
        return InEllipse(x, y, cx, cy, 8.2f, 9.7f) && (hexEdge || spoke);
    });
    const TRgba eye = Rgb(20, 20, 20);
    // The eyes at cy - 13.5 fall inside the head ellipse, which is centred at cy - 12 with a
    // vertical radius of 4.2.
    FillShape(canvas, eye, [&](float x, float y) { return InEllipse(x, y, cx - 1.5f, cy - 13.5f, 0.8f, 0.8f); });
    FillShape(canvas, eye, [&](float x, float y) { return InEllipse(x, y, cx + 1.5f, cy - 13.5f, 0.8f, 0.8f); });
}

} // namespace

bool GenerateWatermark(const std::string& dataDir)
{
    TCanvas canvas(kWidth, kHeight);
    // The outer shape covers the whole canvas at 0.85 alpha; the white panel is inset by 1.5
    // pixels, leaving a green frame, and green shows through its 0.72 alpha.
    FillShape(canvas, Rgb(34, 110, 52, 0.85f), [](float x, float y) {
        return InRoundedRect(x, y, 0.0f, 0.0f, kWidth, kHeight, 9.0f);
    });
    FillShape(canvas, Rgb(255, 255, 255, 0.72f), [](float x, float y) {
        return InRoundedRect(x, y, 1.5f, 1.5f, kWidth - 1.5f, kHeight - 1.5f, 7.5f);
    });
    DrawTurtleIcon(canvas);

    const char* text = "Tolmo 3D LOGO";
    const int areaLeft = 38, areaRight = kWidth - 6;
    // With the 142-pixel caption, left = 38 + (187 - 38 - 142) / 2 = 41 and top = (40 - 14) / 2 =
    // 13.
    const int left = areaLeft + (areaRight - areaLeft - TextWidth(text)) / 2;
    const int top = (kHeight - 7 * kScale) / 2;
    // The letters get their own canvas so the halo can read their alpha alone.
    TCanvas letters(kWidth, kHeight);
    // Indices 6 and 7 are "3D", drawn in red.
    DrawText(letters, text, left, top, Rgb(24, 90, 44), Rgb(190, 30, 30), 6, 8);
    DrawHalo(canvas, letters);
    // Letters are blended after the halo so the white lies beneath them.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (letters.At(x, y).A > 0.0f)
                canvas.Blend(x, y, letters.At(x, y));

    // The file goes straight into the data folder; no folder is created here.
    const std::string path = (std::filesystem::path(dataDir) / "znak_wodny.tga").string();
    if (!SaveTga32(path, canvas)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
