#pragma once

#include <string>
#include <string_view>

// Conversions between code page 1250 and Unicode. A character that code page 1250 cannot hold,
// and every byte of a broken UTF-8 sequence, becomes the single byte CpUnrepresentable, so the
// text keeps its length in characters and the character stays visible as an error.

inline constexpr char CpUnrepresentable = '\x81';
inline constexpr char32_t ReplacementChar = U'\xFFFD';

// The Unicode character of a code page 1250 byte; U+FFFD for the five undefined bytes.
char32_t Cp1250ToCodePoint(char ch);

// The code page 1250 byte of a character; false when the code page has none.
bool CodePointToCp1250(char32_t cp, char& out);

std::string Cp1250ToUtf8(std::string_view s);
std::string Utf8ToCp1250(std::string_view s);
std::u16string Cp1250ToUtf16(std::string_view s);
std::string Utf16ToCp1250(std::u16string_view s);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);

// Unicode between its two forms. Broken input becomes U+FFFD: one per bad UTF-8 byte,
// one per lone surrogate.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);

// True when every character of s has a byte in code page 1250.
bool FitsCp1250(std::u16string_view s);
