#pragma once

// The choices a pupil makes before printing, in millimetres.
struct TPrintOptions
{
    // The longest side of the drawing on the bed.
    double SizeMm = 100.0;
    // The thickness of a stroke: three widths of a usual nozzle.
    double LineMm = 1.2;
    // The thickness of a filled polygon.
    double PlateMm = 1.2;
    // Sides of a tube's cross-section; fewer make a lighter sketch of a big drawing.
    int TubeSides = 8;
    // A drawing in one plane is laid flat on the bed; a page's viewer keeps the turtle's axes.
    bool LayFlat = true;
};

// The ranges the options accept; outside them a model would be unprintable or absurd.
inline constexpr double kMinSizeMm = 5.0;
inline constexpr double kMaxSizeMm = 2000.0;
inline constexpr double kMinThicknessMm = 0.1;
inline constexpr double kMaxThicknessMm = 50.0;
