#pragma once

#include <cstdint>
#include <optional>

class TTolmoPathCache;
class TTolmoViewState;

// How far from a stroke, in pixels, a click still finds it: lines are one pixel wide.
inline constexpr double kPickRadiusPixels = 4.0;

// A draw item found under a pixel of the view.
struct TTolmoPick
{
    int Item = -1;          // index in the scene
    int32_t SourceLine = 0; // the program line of the command that drew it
};

// The draw item under pixel (x, y) of a panel of width x height pixels, counted from the
// top-left corner, as the view shows the scene with this view state (its camera, offsets,
// zoom, 2D mode and 45 degree perspective from 1 to 500): the stroke nearest to the pixel
// within radius pixels, or else the front-most filled polygon covering it; nothing if neither.
// One pass over the scene when asked; the scene keeps nothing for it.
std::optional<TTolmoPick> PickDrawItem(const TTolmoPathCache& cache, const TTolmoViewState& view,
                                       int width, int height, double x, double y,
                                       double radius = kPickRadiusPixels);
