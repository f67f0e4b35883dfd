/*
 * Converts text between code page 1250, UTF-8 and UTF-16 by way of single Unicode code points. The
 * forward table HighHalf gives each upper-half byte its character. TReverseTable is built once
 * from it and answers the way back by binary search. DecodeUtf8At and ForEachCodePoint split the
 * two Unicode forms into code points, and AppendUtf8 and AppendUtf16 build them up again. Each
 * public conversion is one of those readers feeding one of those writers, and bad input never
 * stops a conversion: it becomes CpUnrepresentable or U+FFFD, one per bad byte or lone surrogate.
 */
#include "text/Encoding.h"

#include <array>
#include <cstdint>

namespace
{

// Windows-1250, bytes 0x80 to 0xFF; the lower half is ASCII.
constexpr std::array<char16_t, 128> HighHalf = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// Characters of the upper half sorted by code point, for the way back.
struct TReverseTable
{
    // One character of the upper half and the byte that stands for it.
    struct TEntry
    {
        char16_t CodePoint;
        unsigned char Byte;
    };
    // Filled from index 0 up to Count; entries past Count stay zero and are never searched.
    std::array<TEntry, 128> Entries{};
    // The number of defined upper-half bytes: 128 less the entries marked U+FFFD.
    size_t Count = 0;

    // Builds the table by insertion sort: each new entry moves left past every entry with a larger
    // code point, so Entries[0..Count) is sorted after every step.
    TReverseTable()
    {
        for (size_t i = 0; i < HighHalf.size(); ++i)
        {
            // Undefined bytes are left out, so U+FFFD itself never maps back to a byte.
            if (HighHalf[i] == 0xFFFD)
                continue;
            TEntry e{HighHalf[i], static_cast<unsigned char>(0x80 + i)};
            size_t j = Count++;
            while (j > 0 && Entries[j - 1].CodePoint > e.CodePoint)
            {
                Entries[j] = Entries[j - 1];
                --j;
            }
            Entries[j] = e;
        }
    }

    // Lower-bound binary search: lo ends at the first entry whose code point is not below cp, and
    // that entry matches only if it equals cp. With Count 3 and cp above every entry, lo ends at 3
    // and the check below fails.
    bool Find(char32_t cp, char& out) const
    {
        size_t lo = 0;
        size_t hi = Count;
        while (lo < hi)
        {
            const size_t mid = (lo + hi) / 2;
            if (Entries[mid].CodePoint < cp)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < Count && Entries[lo].CodePoint == cp)
        {
            out = static_cast<char>(Entries[lo].Byte);
            return true;
        }
        return false;
    }
};

// Shared by every conversion to code page 1250 and only read after construction.
const TReverseTable Reverse;

// Lies outside the Unicode range, so it can never equal a decoded character.
constexpr char32_t NoCodePoint = 0xFFFFFFFF;

// Decodes one well-formed UTF-8 sequence at s[i], advancing i; NoCodePoint (i unchanged)
// when the bytes there do not form one.
char32_t DecodeUtf8At(std::string_view s, size_t& i)
{
    // Bytes are read as unsigned so the comparisons against 0x80 and above hold whatever the
    // signedness of char.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80)
    {
        ++i;
        return b0;
    }
    // lo and hi bound the second byte only; any later continuation byte uses the plain range 0x80
    // to 0xBF.
    size_t len;
    char32_t cp;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, so the range starts at
    // 0xC2.
    if (b0 >= 0xC2 && b0 <= 0xDF)
    {
        len = 2;
        cp = b0 & 0x1F;
    }
    else if (b0 >= 0xE0 && b0 <= 0xEF)
    {
        len = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0; // overlong
        else if (b0 == 0xED)
            hi = 0x9F; // surrogates
    }
    else if (b0 >= 0xF0 && b0 <= 0xF4)
    {
        len = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90; // overlong
        else if (b0 == 0xF4)
            hi = 0x8F; // above U+10FFFF
    }
    else
    {
        return NoCodePoint;
    }
    // Checked before any continuation byte is read, so a sequence cut off at the end of s is
    // rejected without reading past it.
    if (s.size() - i < len)
        return NoCodePoint;
    const unsigned char b1 = byte(i + 1);
    if (b1 < lo || b1 > hi)
        return NoCodePoint;
    // Example: C5 82 gives cp 0x05 from the lead byte, then (0x05 << 6) | 0x02 = 0x142.
    cp = (cp << 6) | (b1 & 0x3F);
    for (size_t k = 2; k < len; ++k)
    {
        const unsigned char b = byte(i + k);
        if (b < 0x80 || b > 0xBF)
            return NoCodePoint;
        cp = (cp << 6) | (b & 0x3F);
    }
    // i moves only on success, so each caller decides how far to skip past a bad byte.
    i += len;
    return cp;
}

// Calls emit once per character of a UTF-16 text; a lone surrogate gives U+FFFD.
template <typename Emit>
void ForEachCodePoint(std::u16string_view s, Emit emit)
{
    for (size_t i = 0; i < s.size(); ++i)
    {
        const char16_t u = s[i];
        // A high surrogate counts only when a low one follows; example: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and i skips the low half.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
        {
            emit(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00));
            ++i;
        }
        else if (u >= 0xD800 && u <= 0xDFFF)
        {
            // A low surrogate first, or a high one at the end or before a non-surrogate, stands
            // alone.
            emit(ReplacementChar);
        }
        else
        {
            emit(char32_t(u));
        }
    }
}

// Writes the shortest form; every caller passes at most U+10FFFF, which needs at most four bytes.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
    {
        out += static_cast<char>(cp);
    }
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000)
    {
        out += static_cast<char16_t>(cp);
    }
    else
    {
        // Example: 0x1F600 less 0x10000 is 0xF600, giving units 0xD800 + 0x3D and 0xDC00 + 0x200.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// A character without a byte still yields exactly one byte, so the output keeps one byte per
// character.
char ToCp1250OrMark(char32_t cp)
{
    char b;
    return CodePointToCp1250(cp, b) ? b : CpUnrepresentable;
}

} // namespace

char32_t Cp1250ToCodePoint(char ch)
{
    const unsigned char b = static_cast<unsigned char>(ch);
    // The lower half maps to itself; the five undefined bytes give U+FFFD.
    return b < 0x80 ? char32_t(b) : char32_t(HighHalf[b - 0x80]);
}

bool CodePointToCp1250(char32_t cp, char& out)
{
    // ASCII is answered directly without the search.
    if (cp < 0x80)
    {
        out = static_cast<char>(cp);
        return true;
    }
    return Reverse.Find(cp, out);
}

std::string Cp1250ToUtf8(std::string_view s)
{
    std::string out;
    // Half again the input size: ASCII takes one byte, upper-half characters two or three.
    out.reserve(s.size() + s.size() / 2);
    for (char ch : s)
        AppendUtf8(out, Cp1250ToCodePoint(ch));
    return out;
}

std::string Utf8ToCp1250(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size())
    {
        const char32_t cp = DecodeUtf8At(s, i);
        // Exactly one byte is skipped and marked per failure; example: E2 82 41 fails at E2 and
        // then at 82, giving two markers followed by 'A'.
        if (cp == NoCodePoint)
        {
            out += CpUnrepresentable;
            ++i;
        }
        else
        {
            out += ToCp1250OrMark(cp);
        }
    }
    return out;
}

std::u16string Cp1250ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    // Every table value fits in 16 bits, so the narrowing cast keeps the character.
    for (char ch : s)
        out += static_cast<char16_t>(Cp1250ToCodePoint(ch));
    return out;
}

std::string Utf16ToCp1250(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    // A lone surrogate arrives as U+FFFD, which has no byte, and so becomes the marker.
    ForEachCodePoint(s, [&](char32_t cp) { out += ToCp1250OrMark(cp); });
    return out;
}

bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size())
    {
        // DecodeUtf8At advances i on each success, so the loop ends after the last byte or at the
        // first bad one; empty input is valid.
        if (DecodeUtf8At(s, i) == NoCodePoint)
            return false;
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size())
    {
        const char32_t cp = DecodeUtf8At(s, i);
        if (cp == NoCodePoint)
        {
            // One U+FFFD per bad byte, with the same one-byte skip as Utf8ToCp1250.
            out += static_cast<char16_t>(ReplacementChar);
            ++i;
        }
        else
        {
            AppendUtf16(out, cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    ForEachCodePoint(s, [&](char32_t cp) { AppendUtf8(out, cp); });
    return out;
}

bool FitsCp1250(std::u16string_view s)
{
    bool fits = true;
    // The callback cannot stop the walk, so fits is only latched false while the rest of the text
    // is still visited.
    ForEachCodePoint(s, [&](char32_t cp)
    {
        char b;
        if (fits && !CodePointToCp1250(cp, b))
            fits = false;
    });
    return fits;
}
