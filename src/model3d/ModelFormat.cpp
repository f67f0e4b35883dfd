/*
 * Maps a path's extension, in any letter case, to one of the four model formats, and maps a format
 * back to its extension.
 */
#include "model3d/ModelFormat.h"

#include <algorithm>
#include <cctype>

std::optional<TModelFormat> ModelFormatOf(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    // The dot must come after the last slash or backslash, so "dir.v2/model" gives nothing.
    if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos)
        return std::nullopt;
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // The extension is compared against ModelFormatExtension, so both directions use one spelling.
    for (TModelFormat format : {TModelFormat::ThreeMf, TModelFormat::Stl, TModelFormat::Obj, TModelFormat::Glb})
        if (ext == ModelFormatExtension(format))
            return format;
    return std::nullopt;
}

const char* ModelFormatExtension(TModelFormat format)
{
    switch (format)
    {
    case TModelFormat::ThreeMf:
        return ".3mf";
    case TModelFormat::Stl:
        return ".stl";
    case TModelFormat::Obj:
        return ".obj";
    case TModelFormat::Glb:
        return ".glb";
    }
    return "";
}
