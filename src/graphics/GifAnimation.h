#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ImageExport.h"

// An animated GIF built frame by frame in memory and written in one go: every frame gets its own
// palette of up to 256 colours chosen for it (textures and colour gradients keep their look),
// only the part that changed since the previous frame is stored, and the animation loops.
class TGifAnimation
{
public:
    // An animation of frames of width x height pixels; Failed() tells whether it could start.
    TGifAnimation(int width, int height);
    ~TGifAnimation();
    TGifAnimation(const TGifAnimation&) = delete;
    TGifAnimation& operator=(const TGifAnimation&) = delete;

    // Appends a frame of the animation's size shown for delay hundredths of a second; false
    // (and the animation is lost) when the frame has another size or cannot be encoded.
    bool AddFrame(const TRgbImage& frame, int delayCentiseconds);
    // Ends the animation and writes it as WriteFileAtomically does; false leaves no file behind.
    bool Save(const std::string& path);

    bool Failed() const { return Broken; }
    int FrameCount() const { return Frames; }

    // Hundredths of a second for each of count frames spread over seconds: whole numbers that add
    // up to the whole time, at least 2 each (browsers slow down shorter frames).
    static std::vector<int> FrameDelays(int count, double seconds);

    struct TImpl;

private:
    std::unique_ptr<TImpl> Impl;
    bool Broken = false;
    int Frames = 0;
};
