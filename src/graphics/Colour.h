#pragma once

// A colour as the turtle and the view use it: three channels, 0..1 by convention, but never
// clamped, because programs may pass values outside 0..255 on purpose.
struct TTolmoColour
{
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;

    friend bool operator==(const TTolmoColour&, const TTolmoColour&) = default;
};
