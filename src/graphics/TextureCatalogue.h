#pragma once

#include "graphics/TextureList.h"

#include <string>
#include <vector>

// One picture of the materials folder.
struct TCatalogueEntry
{
    std::string Name;          // file name without extension, upper case (code page 1250): "CEGŁA"
    std::string Path;          // the picture (file-system encoding)
    std::string ThumbnailPath; // the folder + "~" + the file name, where its 64 x 64 thumbnail lives
};

// The materials catalogue without its window: the pictures of one folder, their names, and the
// catalogue's texture list (paths only, its textures are never created).
class TTextureCatalogue
{
public:
    // Lists the folder's "*.jpg", "*.bmp" and "*.gif" files in this order (endings compared
    // without regard to case), each group sorted by name; names starting with "~" are thumbnails
    // and are skipped. A missing folder gives an empty catalogue.
    void LoadCatalogue(const std::string& folder);
    bool IsLoaded() const { return Loaded; }

    // Upper-cased names in catalogue order (the editor's completion lists use them).
    const std::vector<std::string>& Names() const { return NameList; }
    const std::vector<TCatalogueEntry>& Entries() const { return EntryList; }
    TTextureList& Textures() { return List; }
    const TTextureList& Textures() const { return List; }

    // Whether a command word of a program names a listed texture: the word in upper case equals
    // a texture's upper-cased name with its Polish letters folded.
    bool IsTextureName(const std::string& name) const;
    // The catalogue name (as in Names) of the texture IsTextureName finds, or "".
    std::string ListedName(const std::string& name) const;

private:
    int IndexOfTextureName(const std::string& name) const;

    std::vector<std::string> NameList;
    std::vector<TCatalogueEntry> EntryList;
    TTextureList List;
    bool Loaded = false;
};

// A name as a catalogue card shows it: first character upper case, the rest lower case
// ("DREWNO" shows as "Drewno").
std::string CardCaption(const std::string& nameCp1250);
