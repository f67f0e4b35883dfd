/*
 * Turns the bytes of a program file into lines of UTF-16 text and back, remembering the encoding
 * and line end found so a save writes the file the way it was read. DecodeProgramBytes picks the
 * encoding from a byte-order mark or, without one, from whether the bytes are valid UTF-8;
 * SplitProgramLines then cuts the text and records the first line end. EncodeProgramBytes joins
 * and encodes the lines and uses ReadsBackAs to check that decoding would give the same text,
 * switching to UTF-8 with a mark when it would not. ReadProgramFile and WriteProgramFile wrap
 * these around reading and atomic writing.
 */
#include "text/ProgramFile.h"

#include "text/AtomicFile.h"

#include "text/Encoding.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The Unicode line separator, one of the four line ends the splitter accepts.
constexpr char16_t LineSeparatorChar = 0x2028;

bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    // substr clips at the end, so a view shorter than prefix just compares unequal.
    return bytes.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LEMark = "\xFF\xFE";
constexpr std::string_view Utf16BEMark = "\xFE\xFF";

bool StartsWithAnyMark(std::string_view bytes)
{
    return StartsWith(bytes, Utf8Mark) || StartsWith(bytes, Utf16LEMark) || StartsWith(bytes, Utf16BEMark);
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string out;
    out.reserve(bytes.size() / 2 + 1);
    size_t i = 0;
    // Units are kept as they are, surrogates included, so text read here comes back unchanged
    // through AppendUtf16Bytes.
    for (; i + 1 < bytes.size(); i += 2)
    {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        out += static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
    }
    if (i < bytes.size()) // a cut-off last byte is shown, not dropped
        out += static_cast<char16_t>(ReplacementChar);
    return out;
}

void AppendUtf16Bytes(std::string& out, std::u16string_view text, bool bigEndian)
{
    for (char16_t u : text)
    {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
}

std::u16string JoinLines(const std::vector<std::u16string>& lines, std::u16string_view lineEnd)
{
    size_t size = 0;
    for (const std::u16string& line : lines)
        size += line.size() + lineEnd.size();
    std::u16string text;
    text.reserve(size);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i > 0)
            text += lineEnd;
        text += lines[i];
    }
    return text;
}

std::string EncodeAs(std::u16string_view text, TTextEncoding encoding)
{
    std::string out;
    switch (encoding)
    {
    // Each enum value returns inside the switch; the final return covers only values outside it.
    case TTextEncoding::Cp1250:
        return Utf16ToCp1250(text);
    case TTextEncoding::Utf8:
        return Utf16ToUtf8(text);
    case TTextEncoding::Utf8Bom:
        out = Utf8Mark;
        out += Utf16ToUtf8(text);
        return out;
    case TTextEncoding::Utf16LE:
        out.reserve(2 + text.size() * 2);
        out = Utf16LEMark;
        AppendUtf16Bytes(out, text, false);
        return out;
    case TTextEncoding::Utf16BE:
        out.reserve(2 + text.size() * 2);
        out = Utf16BEMark;
        AppendUtf16Bytes(out, text, true);
        return out;
    }
    return out;
}

bool HasHighByte(std::string_view bytes)
{
    for (char ch : bytes)
    {
        if (static_cast<unsigned char>(ch) >= 0x80)
            return true;
    }
    return false;
}

// True when the bytes would be read back as the same text in the same encoding.
bool ReadsBackAs(std::string_view bytes, std::u16string_view text, TTextEncoding encoding)
{
    switch (encoding)
    {
    case TTextEncoding::Cp1250:
        // Code page 1250 bytes would be misread when they start like a byte-order mark, or when
        // they hold a byte of 0x80 or above and also form valid UTF-8; pure ASCII is valid UTF-8
        // too but decodes to the same text, hence the high-byte test.
        return FitsCp1250(text) && !StartsWithAnyMark(bytes) && !(HasHighByte(bytes) && IsValidUtf8(bytes));
    case TTextEncoding::Utf8:
        // Fails only when the text starts with U+FEFF, whose encoding is the UTF-8 mark and would
        // be stripped on reading.
        return !StartsWith(bytes, Utf8Mark);
    default:
        // UTF-8 with a mark and both UTF-16 forms carry their mark and hold any text.
        return true;
    }
}


} // namespace

std::vector<std::u16string> SplitProgramLines(std::u16string_view text, TLineEnd* firstLineEnd)
{
    std::vector<std::u16string> lines;
    bool found = false;
    // Only the first line end is recorded; later ones of other kinds still split but are not
    // remembered, so a mixed file is written back with the first kind throughout.
    auto note = [&](TLineEnd kind)
    {
        if (!found && firstLineEnd)
            *firstLineEnd = kind;
        found = true;
    };
    size_t start = 0;
    size_t i = 0;
    while (i < text.size())
    {
        const char16_t u = text[i];
        size_t endLen = 0;
        // CR LF is tested before a lone CR so it counts as one break; a CR as the last unit is a
        // lone CR.
        if (u == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        {
            note(TLineEnd::CrLf);
            endLen = 2;
        }
        else if (u == u'\r')
        {
            note(TLineEnd::Cr);
            endLen = 1;
        }
        else if (u == u'\n')
        {
            note(TLineEnd::Lf);
            endLen = 1;
        }
        else if (u == LineSeparatorChar)
        {
            note(TLineEnd::LineSeparator);
            endLen = 1;
        }
        if (endLen == 0)
        {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        i += endLen;
        start = i;
    }
    // The part after the last line end is always added, so "a\r\nb\n" gives "a", "b" and "", and
    // an empty text gives one empty line.
    lines.emplace_back(text.substr(start));
    return lines;
}

std::u16string LineEndText(TLineEnd lineEnd)
{
    switch (lineEnd)
    {
    case TLineEnd::CrLf:
        return u"\r\n";
    case TLineEnd::Lf:
        return u"\n";
    case TLineEnd::Cr:
        return u"\r";
    case TLineEnd::LineSeparator:
        return std::u16string(1, LineSeparatorChar);
    }
    // Reached only for a value outside the enum.
    return u"\r\n";
}

TProgramFileText DecodeProgramBytes(std::string_view bytes)
{
    TProgramFileText result;
    TProgramFileFormat& format = result.Format;
    format.FromFile = true;
    // Stays CR LF for a text with no line end, since SplitProgramLines then leaves it unchanged.
    format.LineEnd = TLineEnd::CrLf;
    std::u16string text;
    // Marks are tested first and stripped before decoding; an empty file or pure ASCII has no mark
    // and is valid UTF-8, so it is taken as UTF-8.
    if (StartsWith(bytes, Utf16LEMark))
    {
        format.Encoding = TTextEncoding::Utf16LE;
        text = DecodeUtf16(bytes.substr(2), false);
    }
    else if (StartsWith(bytes, Utf16BEMark))
    {
        format.Encoding = TTextEncoding::Utf16BE;
        text = DecodeUtf16(bytes.substr(2), true);
    }
    else if (StartsWith(bytes, Utf8Mark))
    {
        format.Encoding = TTextEncoding::Utf8Bom;
        text = Utf8ToUtf16(bytes.substr(3));
    }
    else if (IsValidUtf8(bytes))
    {
        format.Encoding = TTextEncoding::Utf8;
        text = Utf8ToUtf16(bytes);
    }
    else
    {
        // Any byte sequence decodes as code page 1250, so this last case never fails.
        format.Encoding = TTextEncoding::Cp1250;
        text = Cp1250ToUtf16(bytes);
    }
    result.Lines = SplitProgramLines(text, &format.LineEnd);
    return result;
}

std::string EncodeProgramBytes(const TProgramFileText& text, TProgramFileFormat* written)
{
    TProgramFileFormat format = text.Format;
    // A new program gets UTF-16LE with CR LF whatever Format holds.
    if (!format.FromFile)
    {
        format.Encoding = TTextEncoding::Utf16LE;
        format.LineEnd = TLineEnd::CrLf;
    }
    format.FromFile = true;

    const std::u16string joined = JoinLines(text.Lines, LineEndText(format.LineEnd));
    std::string bytes = EncodeAs(joined, format.Encoding);
    // Only code page 1250 and plain UTF-8 can fail here, and UTF-8 with a mark reads back for any
    // text, so the second encoding needs no check; example: a code page 1250 program that gained a
    // character outside the code page is saved as UTF-8 with a mark, and written reports that.
    if (!ReadsBackAs(bytes, joined, format.Encoding))
    {
        format.Encoding = TTextEncoding::Utf8Bom;
        bytes = EncodeAs(joined, format.Encoding);
    }
    if (written)
        *written = format;
    return bytes;
}

bool ReadProgramFile(const std::string& path, TProgramFileText& out, std::string& errorUtf8)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes, errorUtf8))
        return false;
    // Decoding only after a successful read leaves out untouched on failure.
    out = DecodeProgramBytes(bytes);
    return true;
}

bool WriteProgramFile(const std::string& path, const TProgramFileText& text, std::string& errorUtf8,
                      TProgramFileFormat* written)
{
    // Filled by EncodeProgramBytes but handed to written only after the write succeeds, so a
    // failed save leaves the caller's remembered format alone.
    TProgramFileFormat format;
    if (!WriteFileAtomically(path, EncodeProgramBytes(text, &format), errorUtf8))
        return false;
    if (written)
        *written = format;
    return true;
}

std::string ProgramTextForBuilder(const std::vector<std::u16string>& lines)
{
    // Always CR LF and code page 1250, with a final line end; example: lines "A" and "B" give
    // "A\r\nB\r\n", and characters outside the code page become CpUnrepresentable.
    std::u16string text = JoinLines(lines, u"\r\n");
    text += u"\r\n";
    return Utf16ToCp1250(text);
}
