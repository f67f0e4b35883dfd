/*
 * Keeps a list's textures as pairs of an upper-cased key and an owned item, in insertion order,
 * and creates textures only when needed. GetTextureId finds an item, or copies a template into a
 * new one, and calls the Loader on first use. DeleteTextures passes loaded ids to the Deleter and
 * marks every item unloaded, so a later lookup loads again.
 */
#include "graphics/TextureList.h"

#include "text/Encoding.h"
#include "text/PolishText.h"

std::string TextureNameFromPath(const std::string& path)
{
    // Only '/' separates folders, and the last dot starts the extension: "tex/CEGŁA.jpg" gives
    // "CEGŁA", and "a.b.jpg" gives "a.b".
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return PrepareSourceText(Utf8ToCp1250(name));
}

TTextureItem& TTextureList::Add(std::string key, std::unique_ptr<TTextureItem> item)
{
    // Keys are not checked for duplicates, and lookups return the first match. Items live behind
    // unique_ptr, so the returned reference survives later Adds.
    Items.emplace_back(std::move(key), std::move(item));
    return *Items.back().second;
}

TTextureItem& TTextureList::AddTextureFile(const std::string& path)
{
    auto item = std::make_unique<TTextureItem>();
    item->Path = path;
    item->Name = TextureNameFromPath(path);
    std::string key = UpperCaseCp1250(item->Name);
    return Add(std::move(key), std::move(item));
}

TTextureItem* TTextureList::FindTextureItem(const std::string& name)
{
    const std::string key = UpperCaseCp1250(name);
    for (auto& [itemKey, item] : Items)
        if (itemKey == key)
            return item.get();
    return nullptr;
}

const TTextureItem* TTextureList::FindTextureItem(const std::string& name) const
{
    return const_cast<TTextureList*>(this)->FindTextureItem(name);
}

uint32_t TTextureList::GetTextureId(const std::string& name, const TTextureItem* templateItem)
{
    TTextureItem* item = FindTextureItem(name);
    if (item == nullptr && templateItem != nullptr) {
        auto copy = std::make_unique<TTextureItem>();
        copy->Path = templateItem->Path;
        copy->Name = templateItem->Name;
        std::string key = UpperCaseCp1250(templateItem->Name);
        item = &Add(std::move(key), std::move(copy));
    }
    if (item == nullptr)
        return 0;
    // A failed or throwing load leaves Loaded false, so the next call tries again; without a
    // Loader the result stays 0.
    if (!item->Loaded && Loader) {
        uint32_t id = 0;
        bool loaded = false;
        try {
            loaded = Loader(item->Path, id);
        } catch (...) {
            loaded = false; // any failure while loading is a failed load
        }
        item->Loaded = loaded;
        item->TextureId = loaded ? id : 0;
    }
    return item->Loaded ? item->TextureId : 0;
}

void TTextureList::DeleteTextures()
{
    for (auto& entry : Items) {
        TTextureItem& item = *entry.second;
        if (item.Loaded && Deleter)
            Deleter(item.TextureId);
        item.Loaded = false;
        item.TextureId = 0;
    }
}

void TTextureList::Clear()
{
    // Removes the items without calling the Deleter.
    Items.clear();
}
