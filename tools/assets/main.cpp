// Makes the files shipped in data/: the material textures, the turtle model with its shell
// picture, and the watermark of exported pictures. The output depends only on this code.
#include "Assets.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    const std::string dataDir = argv[1];
    bool ok = GenerateMaterialTextures(dataDir);
    ok = GenerateTurtleModel(dataDir) && ok;
    ok = GenerateWatermark(dataDir) && ok;
    return ok ? 0 : 1;
}
