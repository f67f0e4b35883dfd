/*
 * Exercises texture naming, the per-window texture list and the folder catalogue. A TTextureList
 * maps folded, case-insensitive names to items that hold a path and a texture id made on demand. A
 * catalogue's list only records files, while a window's list calls its Loader on the first request
 * for a name and hands made ids to its Deleter in DeleteTextures. TTextureCatalogue scans a folder
 * into upper-case listed names, entries with thumbnails and such a list, and answers whether a
 * program word names a texture.
 */
#include "graphics/TextureCatalogue.h"
#include "graphics/TextureImage.h"
#include "graphics/TextureList.h"

#include "GraphicsTestFiles.h"

#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>

// Only the last path component counts and only the last dot starts the extension. A name without
// an extension is kept whole, ".jpg" leaves an empty name, and Polish letters in the file name are
// folded to plain ones.
TEST(TextureList, NamesComeFromTheFileNameFoldedLikeProgramText)
{
    const struct
    {
        const char* Path;
        const char* Name; // code page 1250
    } cases[] = {
        {"/x/Materiały/Drewno.jpg", "Drewno"},
        {"/x/cegła.jpg", "cegla"},
        {"ŻÓŁW.bmp", "ZOLW"},
        {"/x/a.b.jpg", "a.b"},
        {"/x/bez_rozszerzenia", "bez_rozszerzenia"},
        {"/x/.jpg", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(TextureNameFromPath(c.Path), c.Name);
    }
}

// Both items with the same name are stored, so Count is 2, but lookup returns the earlier one.
// There is no prefix match, and Key gives the upper-cased name.
TEST(TextureList, LookupIgnoresCase)
{
    TTextureList list;
    const TTextureItem& item = list.AddTextureFile("/m/Drewno.jpg");
    EXPECT_EQ(item.Name, "Drewno");
    EXPECT_EQ(item.Path, "/m/Drewno.jpg");
    EXPECT_FALSE(item.Loaded);
    EXPECT_EQ(item.TextureId, 0u);
    list.AddTextureFile("/m/drewno.bmp");
    for (const char* request : {"drewno", "DREWNO", "Drewno"}) {
        SCOPED_TRACE(request);
        EXPECT_EQ(list.FindTextureItem(request), &item); // the first of two with the same name
    }
    EXPECT_EQ(list.FindTextureItem("drewn"), nullptr);
    EXPECT_EQ(list.Key(0), "DREWNO");
    EXPECT_EQ(list.Count(), 2);
}

TEST(TextureList, TexturesAreMadeOnceOnFirstRequest)
{
    TTextureList catalogue;
    const TTextureItem& drewno = catalogue.AddTextureFile("/m/Drewno.jpg");
    catalogue.AddTextureFile("/m/zepsuty.jpg");

    TTextureList window;
    std::vector<std::string> loads;
    // The id is 40 plus the number of loads so far, so the first successful load of Drewno yields
    // 41, and any second load would show up as a different id.
    window.Loader = [&](const std::string& path, uint32_t& id) {
        loads.push_back(path);
        if (path.find("zepsuty") != std::string::npos)
            return false;
        id = 40 + static_cast<uint32_t>(loads.size());
        return true;
    };

    // The window learns the name from the catalogue's item and loads the file once.
    EXPECT_EQ(window.GetTextureId("drewno", catalogue.FindTextureItem("drewno")), 41u);
    EXPECT_EQ(window.GetTextureId("DREWNO", catalogue.FindTextureItem("DREWNO")), 41u);
    EXPECT_EQ(window.GetTextureId("Drewno", nullptr), 41u);
    EXPECT_EQ(loads, (std::vector<std::string>{"/m/Drewno.jpg"}));
    ASSERT_EQ(window.Count(), 1);
    EXPECT_EQ(window.Item(0).Name, drewno.Name);
    EXPECT_TRUE(window.Item(0).Loaded);
    EXPECT_FALSE(drewno.Loaded); // the catalogue never makes textures

    // A failed load gives 0 and is tried again next time.
    EXPECT_EQ(window.GetTextureId("zepsuty", catalogue.FindTextureItem("zepsuty")), 0u);
    EXPECT_EQ(window.GetTextureId("zepsuty", nullptr), 0u);
    EXPECT_EQ(loads.size(), 3u);

    // An unknown name gives 0 without any loading.
    EXPECT_EQ(window.GetTextureId("brak", catalogue.FindTextureItem("brak")), 0u);
    EXPECT_EQ(loads.size(), 3u);
    // Only Drewno and the failed zepsuty are in the window list; the unknown name was not added.
    EXPECT_EQ(window.Count(), 2);

    // A loader that throws counts as a failed load.
    window.Loader = [](const std::string&, uint32_t&) -> bool { throw std::runtime_error("GL"); };
    TTextureList other;
    other.Loader = window.Loader;
    // The path comes from the catalogue item. The item is still added to other when loading
    // throws, and it stays unloaded.
    EXPECT_EQ(other.GetTextureId("drewno", &drewno), 0u);
    EXPECT_FALSE(other.Item(0).Loaded);
}

TEST(TextureList, DeleteTexturesHandsBackOnlyMadeTextures)
{
    TTextureList list;
    list.AddTextureFile("/m/a.jpg");
    list.AddTextureFile("/m/b.jpg");
    list.AddTextureFile("/m/c.jpg");
    // path[3] is the letter after "/m/", so the ids are 'a', 'b' and 'c'. The loader writes an id
    // for b too, but reports failure.
    list.Loader = [](const std::string& path, uint32_t& id) {
        id = static_cast<uint32_t>(path[3]);
        return path[3] != 'b';
    };
    list.GetTextureId("a", nullptr);
    list.GetTextureId("b", nullptr);
    std::vector<uint32_t> deleted;
    list.Deleter = [&](uint32_t id) { deleted.push_back(id); };
    list.DeleteTextures();
    // Only a, the one load that succeeded, is handed back; c was never requested and b failed. The
    // second DeleteTextures finds nothing made and deletes nothing more.
    EXPECT_EQ(deleted, (std::vector<uint32_t>{'a'}));
    EXPECT_FALSE(list.Item(0).Loaded);
    EXPECT_EQ(list.Item(0).TextureId, 0u);
    list.DeleteTextures();
    EXPECT_EQ(deleted.size(), 1u);
}

TEST(TextureCatalogue, ListsJpgThenBmpThenGifSkippingThumbnails)
{
    TTempFolder folder("catalogue");
    // Capitalised ".JPG" counts and "~" files are thumbnails attached to the entry of the same
    // name. Other extensions, a bare "jpg", a trailing ".txt" and a directory named like a picture
    // are all left out.
    for (const char* name : {"trawa.jpg", "Drewno.JPG", "~Drewno.JPG", "~stary.bmp", "cegła.jpg", "kamień.bmp",
                             "Ala.bmp", "zolw.gif", "obraz.tga", "obraz.png", "jpg", "notatka.jpg.txt"})
        WriteFile(folder.File(name), {1});
    std::filesystem::create_directories(folder.Path / "katalog.jpg");

    TTextureCatalogue catalogue;
    EXPECT_FALSE(catalogue.IsLoaded());
    catalogue.LoadCatalogue(folder.Path.string());
    EXPECT_TRUE(catalogue.IsLoaded());
    // Within each extension group the names are sorted by their upper-case listed form, kept in
    // code page 1250, while the texture list holds the folded file names.
    const std::vector<std::string> expected = {"CEG\xA3" "A", "DREWNO", "TRAWA", "ALA", "KAMIE\xD1", "ZOLW"};
    EXPECT_EQ(catalogue.Names(), expected);
    ASSERT_EQ(catalogue.Entries().size(), expected.size());
    EXPECT_EQ(catalogue.Entries()[1].Path, folder.File("Drewno.JPG"));
    EXPECT_EQ(catalogue.Entries()[1].ThumbnailPath, folder.File("~Drewno.JPG"));
    ASSERT_EQ(catalogue.Textures().Count(), 6);
    EXPECT_EQ(catalogue.Textures().Item(0).Name, "cegla");
    EXPECT_EQ(catalogue.Textures().Item(4).Path, folder.File("kamień.bmp"));

    // Program words arrive with their Polish letters folded.
    for (const char* word : {"cegla", "CEGLA", "Drewno", "kamien", "zolw"}) {
        SCOPED_TRACE(word);
        EXPECT_TRUE(catalogue.IsTextureName(word));
    }
    // A thumbnail whose picture is missing, a skipped extension, a prefix and the empty word are
    // not texture names.
    for (const char* word : {"obraz", "stary", "ceg", ""})
        EXPECT_FALSE(catalogue.IsTextureName(word)) << word;
    EXPECT_EQ(catalogue.ListedName("kamien"), "KAMIE\xD1");
    EXPECT_EQ(catalogue.ListedName("obraz"), "");
    EXPECT_NE(catalogue.Textures().FindTextureItem("CEGLA"), nullptr);

    // Loading again starts from scratch; a missing folder gives an empty catalogue.
    catalogue.LoadCatalogue(folder.File("brak"));
    EXPECT_TRUE(catalogue.IsLoaded());
    EXPECT_TRUE(catalogue.Names().empty());
    EXPECT_EQ(catalogue.Textures().Count(), 0);
}

// CardCaption keeps the first letter and lower-cases the rest, code page 1250 letters included; an
// empty name stays empty.
TEST(TextureCatalogue, CardCaptions)
{
    EXPECT_EQ(CardCaption("DREWNO"), "Drewno");
    EXPECT_EQ(CardCaption("\xA3\xD3\xAF" "KO"), "\xA3\xF3\xBFko"); // ŁÓŻKO shows as Łóżko
    EXPECT_EQ(CardCaption(""), "");
}

TEST(TextureCatalogue, ShippedMaterialsArePowerOfTwoPictures)
{
    TTextureCatalogue catalogue;
    catalogue.LoadCatalogue(std::string(TOLMO_SOURCE_DIR) + "/data/Materiały");
    ASSERT_GE(catalogue.Names().size(), 8u);
    for (const char* word : {"drewno", "cegla", "trawa", "woda", "kamien", "piasek", "szachownica", "niebo"})
        EXPECT_TRUE(catalogue.IsTextureName(word)) << word;
    for (const TCatalogueEntry& entry : catalogue.Entries()) {
        SCOPED_TRACE(entry.Path);
        std::vector<std::string> messages;
        // LoadTexture reports problems through the callback, so each shipped material must load
        // with no message and with a power-of-two width and height.
        const auto image = LoadTexture(entry.Path, [&](const std::string& m) { messages.push_back(m); });
        ASSERT_TRUE(image);
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(std::has_single_bit(unsigned(image->Width)));
        EXPECT_TRUE(std::has_single_bit(unsigned(image->Height)));
    }
}
