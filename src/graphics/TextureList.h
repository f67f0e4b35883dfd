#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TTextureItem
{
    uint32_t TextureId = 0; // OpenGL texture name, valid when Loaded
    std::string Path;       // full path of the image file (file-system encoding, UTF-8)
    std::string Name;       // file name without extension, normalised as program text (code page 1250)
    bool Loaded = false;    // the texture was created
};

// Makes a texture of the image file at path in the list's own OpenGL context (making that
// context current first) and gives its id; false when it could not.
using TTextureLoader = std::function<bool(const std::string& path, uint32_t& textureId)>;
// Deletes one texture of the list's context.
using TTextureDeleter = std::function<void(uint32_t textureId)>;

// The name a texture file is known by: the file name without its extension, in code page 1250,
// with Polish letters folded the way program text is prepared (so "Cegła.jpg" gives "Cegla").
std::string TextureNameFromPath(const std::string& path);

// Textures by name, in insertion order, keyed by the upper-cased name; lookups ignore case.
// The catalogue's list only knows paths; a code window's list also makes the textures, through
// Loader, in that window's context.
class TTextureList
{
public:
    TTextureList() = default;
    TTextureList(const TTextureList&) = delete;
    TTextureList& operator=(const TTextureList&) = delete;

    // A new, not yet loaded item for the file, named by TextureNameFromPath.
    TTextureItem& AddTextureFile(const std::string& path);
    // The first item whose upper-cased name equals the upper-cased request, or nullptr.
    TTextureItem* FindTextureItem(const std::string& name);
    const TTextureItem* FindTextureItem(const std::string& name) const;
    // The item's texture, created on first request through Loader (a failed load is tried again
    // on the next request). An unknown name is first added as a copy of the template, when one
    // is given. 0 when there is no item or no texture.
    uint32_t GetTextureId(const std::string& name, const TTextureItem* templateItem);
    // Hands every created texture to Deleter; the items stay, not loaded.
    void DeleteTextures();
    // Removes every item (without deleting textures).
    void Clear();

    int Count() const { return static_cast<int>(Items.size()); }
    const TTextureItem& Item(int index) const { return *Items[index].second; }
    const std::string& Key(int index) const { return Items[index].first; }

    TTextureLoader Loader;
    TTextureDeleter Deleter;

private:
    TTextureItem& Add(std::string key, std::unique_ptr<TTextureItem> item);

    std::vector<std::pair<std::string, std::unique_ptr<TTextureItem>>> Items;
};
