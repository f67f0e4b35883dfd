#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "graphics/Colour.h"

// Pictures of a big scene's first items kept in framebuffers of their own, so that a frame draws
// only the items its nearest kept picture lacks and copies the rest: a run that goes on draws
// only its new strokes, and a position of the timeline or a frame of an animation at most a
// ninth of the scene. The picture is the same as drawing every item again: the items go in the
// same order onto the same colour and depth. Every call needs the owning context current.
class TScenePictures
{
public:
    // What a picture of the items depends on besides the items themselves: the camera, the
    // scene's generation, the background, the line width.
    using TKey = std::array<double, 12>;
    // Draws the items from first up to (not including) limit into the bound framebuffer, with
    // the matrices the picture is drawn with.
    using TDrawItems = std::function<void(uint32_t first, uint32_t limit)>;
    // Kept pictures of evenly spaced positions, made once a part of the scene is shown.
    static constexpr int kMarks = 8;

    TScenePictures() = default;
    ~TScenePictures() = default;
    TScenePictures(const TScenePictures&) = delete;
    TScenePictures& operator=(const TScenePictures&) = delete;

    // A smaller scene is cheaper to draw whole than to copy.
    uint32_t MinItems = 20000;

    // Puts the picture of the first limit of the scene's total items into the bound framebuffer
    // of width x height (its colour and depth), drawing through draw what the kept pictures lack;
    // marks are made on the way when withMarks. False, with the bound framebuffer untouched,
    // when the pictures cannot be used here (the driver cannot copy between framebuffers): the
    // caller draws the items itself, and every later call says false too.
    bool Show(const TKey& key, int width, int height, uint32_t limit, uint32_t total, bool withMarks,
              const TTolmoColour& background, const TDrawItems& draw);
    // The items of the front picture a Show with this key and size would start from; 0 when it
    // would start from the background or a mark.
    uint32_t FrontItemsFor(const TKey& key, int width, int height) const
    {
        return Front.Valid && key == Key && width == Width && height == Height ? Front.Items : 0;
    }
    // Frees the framebuffers; the next Show starts afresh.
    void Release();

    // For tests: the items the picture of the last Show held (-1 when none is kept), and the
    // number of marks kept.
    int64_t KeptItems() const { return Front.Valid ? int64_t(Front.Items) : -1; }
    int MarksKept() const;
    bool Refused() const { return RefusedForGood; }

private:
    struct TPicture
    {
        uint32_t Framebuffer = 0;
        uint32_t Colour = 0;
        uint32_t Depth = 0;
        uint32_t Items = 0;
        bool Valid = false;
    };

    bool Make(TPicture& picture);
    void Free(TPicture& picture);
    void Forget();
    // Copies colour and depth between framebuffers of the pictures' size; false on a GL error.
    bool Copy(uint32_t from, uint32_t to);

    TPicture Front;
    std::array<TPicture, kMarks> Marks;
    TKey Key{};
    int Width = 0;
    int Height = 0;
    // Items between marks, chosen with the first mark of a key.
    uint32_t Step = 0;
    // The depth format of the framebuffer shown into: copies need the same on both sides.
    uint32_t DepthFormat = 0;
    bool RefusedForGood = false;
};
