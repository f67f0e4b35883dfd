/*
 * Builds a lookup from texture id to the UTF-8 name of the first loaded texture carrying that id,
 * or an empty string when none does.
 */
#include "exercises/SceneMaterials.h"

#include "graphics/TextureList.h"
#include "text/Encoding.h"

TMaterialNameOf MaterialNamesOf(const TTextureList& textures)
{
    return [&textures](uint32_t id) {
        for (int i = 0; i < textures.Count(); ++i)
            if (textures.Item(i).Loaded && textures.Item(i).TextureId == id)
                return Cp1250ToUtf8(textures.Item(i).Name);
        return std::string();
    };
}
