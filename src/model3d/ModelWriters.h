#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model3d/PrintModel.h"

// Binary STL of every piece, without colours.
std::vector<uint8_t> EncodeStl(const TPrintModel& model);
// glTF 2.0 binary: a node per piece, a material per colour, pictures inside; metres, y up, as
// the format wants. The bytes can be written to a file or embedded in a page.
std::vector<uint8_t> EncodeGlb(const TPrintModel& model);
// 3MF with a mesh object per piece and its colours as base materials; empty on failure.
std::vector<uint8_t> Encode3mf(const TPrintModel& model);
// A picture as PNG, rows in storage order; empty when it cannot be encoded.
std::vector<uint8_t> EncodeTexturePng(const TTextureImage& image);

// Writes the model in the format its name asks for (see ModelFormatOf), replacing a file of
// that name only when the new one is complete. An OBJ file gets its material file (.mtl) and
// its pictures (.png) beside it. On failure errorUtf8 says why, in Polish.
bool WriteModelFile(const TPrintModel& model, const std::string& path, std::string& errorUtf8);
