#pragma once

#include <optional>
#include <string>

// The file formats a model is written in.
enum class TModelFormat
{
    ThreeMf, // slicers, with a colour per part
    Stl,     // any slicer, binary, without colours
    Obj,     // 3D programs, with a material file and pictures beside it
    Glb,     // viewers and web pages, colours and pictures inside
};

// The format a file name asks for by its extension (any case), nothing for another one.
std::optional<TModelFormat> ModelFormatOf(const std::string& path);
// ".3mf", ".stl", ".obj" or ".glb".
const char* ModelFormatExtension(TModelFormat format);
