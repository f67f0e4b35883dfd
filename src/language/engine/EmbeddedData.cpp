/*
 * Turns a requested name into a lookup key and returns the built-in bytes stored under that key,
 * or an empty view when no item matches.
 */
#include "language/engine/EmbeddedData.h"

#include <cstddef>

#ifdef TOLMO_HAVE_CGT
extern const unsigned char kTolmoCgtData[];
extern const std::size_t kTolmoCgtSize;
#endif

std::string EmbeddedDataKey(std::string_view name)
{
    std::string key(name);
    // Each '.' becomes '_' and ASCII lowercase letters become uppercase, so "ab.c" gives "AB_C";
    // other bytes are kept.
    for (char& c : key) {
        if (c == '.')
            c = '_';
        else if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

std::string_view FindEmbeddedData(std::string_view name)
{
    const std::string key = EmbeddedDataKey(name);
#ifdef TOLMO_HAVE_CGT
    if (key == "TOLMOCGT")
        return {reinterpret_cast<const char*>(kTolmoCgtData), kTolmoCgtSize};
#endif
    return {};
}
