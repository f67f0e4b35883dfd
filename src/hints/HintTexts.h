#pragma once

#include "text/Encoding.h"

#include <string>

// The explanations are written here in UTF-8 and handed on in code page 1250, like every text
// of the core.
inline std::string Cp1250(const char* utf8)
{
    return Utf8ToCp1250(utf8);
}
