/*
 * Builds the texture catalogue from one folder. LoadCatalogue clears all state, lists the folder's
 * regular files, and groups them by extension: JPG, then BMP, then GIF. Within each group the
 * files are sorted by upper-cased UTF-16 key. Entries are appended to NameList, EntryList and List
 * in one loop, so all three share indices. The lookup functions compare case-folded names against
 * List and read NameList at the index found. CardCaption formats a name for display.
 */
#include "graphics/TextureCatalogue.h"

#include "text/Encoding.h"
#include "text/PolishText.h"

#include <algorithm>
#include <filesystem>

namespace {

// Only ASCII letters change. This is enough for comparing extensions.
std::string UpperAscii(std::string s)
{
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

// Folds each byte through FoldPolishLetter, so a list name and a wanted name can match without
// their Polish letters.
std::string FoldAll(std::string s)
{
    for (char& ch : s)
        FoldPolishLetter(ch);
    return s;
}

// Directory order is not defined on Linux; names are sorted the way Windows lists them
// (upper-cased UTF-16), so the catalogue looks the same on every machine.
std::u16string SortKey(const std::string& fileName)
{
    return Cp1250ToUtf16(UpperCaseCp1250(Utf8ToCp1250(fileName)));
}

} // namespace

// Everything is cleared first, so a failed or empty listing leaves an empty catalogue marked
// Loaded.
void TTextureCatalogue::LoadCatalogue(const std::string& folder)
{
    NameList.clear();
    EntryList.clear();
    List.Clear();
    Loaded = false;

    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    // Errors end the listing early instead of throwing, so an unreadable folder gives whatever was
    // listed before the error.
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            files.push_back(it->path().filename().string());
    }

    // Names of four characters or fewer that start with '~' are skipped. Those are the thumbnail
    // files that ThumbnailPath points to.
    for (const char* ending : {".JPG", ".BMP", ".GIF"}) {
        std::vector<std::string> group;
        for (const std::string& file : files)
            if (file.size() >= 4 && file[0] != '~' &&
                UpperAscii(file.substr(file.size() - 4)) == ending)
                group.push_back(file);
        std::sort(group.begin(), group.end(), [](const std::string& a, const std::string& b) {
            const auto ka = SortKey(a), kb = SortKey(b);
            // Names with equal keys fall back to byte order, so the sort always gives one order.
            return ka != kb ? ka < kb : a < b;
        });
        for (const std::string& file : group) {
            TCatalogueEntry entry;
            const std::string stem = file.substr(0, file.size() - 4);
            entry.Name = UpperCaseCp1250(Utf8ToCp1250(stem));
            entry.Path = (fs::path(folder) / file).string();
            entry.ThumbnailPath = (fs::path(folder) / ("~" + file)).string();
            NameList.push_back(entry.Name);
            List.AddTextureFile(entry.Path);
            EntryList.push_back(std::move(entry));
        }
    }
    Loaded = true;
}

// The search is linear and returns the first match, or -1 when none matches.
int TTextureCatalogue::IndexOfTextureName(const std::string& name) const
{
    const std::string wanted = UpperCaseCp1250(name);
    for (int i = 0; i < List.Count(); ++i)
        if (UpperCaseCp1250(FoldAll(List.Item(i).Name)) == wanted)
            return i;
    return -1;
}

bool TTextureCatalogue::IsTextureName(const std::string& name) const
{
    return IndexOfTextureName(name) >= 0;
}

std::string TTextureCatalogue::ListedName(const std::string& name) const
{
    const int index = IndexOfTextureName(name);
    // The index from List is used in NameList, which holds because both were filled in the same
    // order.
    return index >= 0 ? NameList[static_cast<size_t>(index)] : std::string();
}

// An empty name is returned as it is. Otherwise the first character is upper-cased and the rest
// lower-cased in CP1250.
std::string CardCaption(const std::string& name)
{
    if (name.empty())
        return name;
    return std::string(1, UpperCaseCp1250(name[0])) + LowerCaseCp1250(name.substr(1));
}
