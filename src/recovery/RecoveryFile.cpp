/*
 * Turns a TRecoveryContent into the bytes of a recovery file and back, and writes or reads such a
 * file on disk. RecoveryBytes emits the magic-and-version line, escaped header values, then a
 * checksum and byte length of the UTF-8 text, and the text itself. ParseRecoveryBytes walks the
 * same lines and accepts the content only when every check holds. The two file functions only wrap
 * these with an atomic write and a whole-file read.
 */
#include "recovery/RecoveryFile.h"

#include "text/AtomicFile.h"
#include "text/Encoding.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

constexpr std::string_view Magic = "TOLMO3D-ODZYSK ";
constexpr int FormVersion = 1;
// A header longer than this is not one of ours; it keeps a damaged file from being scanned long.
constexpr size_t MaxHeaderBytes = 64 * 1024;

// Backslashes are doubled so that a real line break, written as backslash-n, can never be confused
// with a value that already held a backslash followed by n; each header value thus stays on one
// line.
std::string Escape(std::string_view value)
{
    std::string out;
    for (char c : value)
    {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Undoes Escape; a trailing lone backslash or any escape other than backslash, n and r fails,
// which the callers treat as damage.
bool Unescape(std::string_view value, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < value.size(); ++i)
    {
        if (value[i] != '\\')
        {
            out += value[i];
            continue;
        }
        if (++i == value.size())
            return false;
        switch (value[i])
        {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

// FNV-1a, 64 bits: enough to notice a changed byte, and needs nothing from outside.
std::string Checksum(std::string_view bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static const char* digits = "0123456789abcdef";
    std::string out(16, '0');
    // Writes the hash as 16 lowercase hex digits, lowest nibble last: a hash of 0x1f gives
    // 000000000000001f, so the fixed-width strings can be compared directly.
    for (int i = 15; i >= 0; --i, hash >>= 4)
        out[static_cast<size_t>(i)] = digits[hash & 15];
    return out;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& out)
{
    // Only text that is wholly a number passes: "12" does, while "", "12x" and a leading sign or
    // space do not.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

} // namespace

std::string RecoveryBytes(const TRecoveryContent& content)
{
    const std::string text = Utf16ToUtf8(content.Text);
    std::string out;
    out += std::string(Magic) + std::to_string(FormVersion) + "\n";
    out += "plik " + Escape(content.FilePath) + "\n";
    out += std::string("bez-nazwy ") + (content.Untitled ? "1" : "0") + "\n";
    out += "projekt " + Escape(content.ProjectPath) + "\n";
    // The checksum and the length cover the UTF-8 bytes, not UTF-16 units: a text of one "ż" has
    // length 2.
    out += "suma " + Checksum(text) + "\n";
    // The last header line: the text follows it to the end of the file.
    out += "tekst " + std::to_string(text.size()) + "\n";
    out += text;
    return out;
}

TRecoveryRead ParseRecoveryBytes(std::string_view bytes, TRecoveryContent& out)
{
    size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string_view::npos || bytes.substr(0, Magic.size()) != Magic)
        return TRecoveryRead::Damaged;
    int version = 0;
    // The rest of the first line must be exactly the version; 0 or less is damage, while a later
    // version is reported as Newer so the file can be left alone.
    if (!ParseNumber(bytes.substr(Magic.size(), lineEnd - Magic.size()), version) || version < 1)
        return TRecoveryRead::Damaged;
    if (version > FormVersion)
        return TRecoveryRead::Newer;

    // Fields fill a local copy, so out changes only when every check passes.
    TRecoveryContent content;
    bool havePath = false;
    bool haveUntitled = false;
    std::string checksum;
    size_t pos = lineEnd + 1;
    while (true)
    {
        lineEnd = bytes.find('\n', pos);
        // lineEnd counts from the start of the bytes, so the whole header, not each line, is
        // capped, even when no tekst line ever comes.
        if (lineEnd == std::string_view::npos || lineEnd > MaxHeaderBytes)
            return TRecoveryRead::Damaged;
        const std::string_view line = bytes.substr(pos, lineEnd - pos);
        pos = lineEnd + 1;
        const size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (key == "plik")
            havePath = Unescape(value, content.FilePath);
        else if (key == "bez-nazwy")
        {
            haveUntitled = value == "0" || value == "1";
            content.Untitled = value == "1";
        }
        else if (key == "projekt")
        {
            if (!Unescape(value, content.ProjectPath))
                return TRecoveryRead::Damaged;
        }
        else if (key == "suma")
            checksum = std::string(value);
        else if (key == "tekst")
        {
            size_t length = 0;
            // The length must equal the bytes left exactly: a file cut short or one with extra
            // bytes after the text is damage.
            if (!ParseNumber(value, length) || bytes.size() - pos != length)
                return TRecoveryRead::Damaged;
            break;
        }
    }
    const std::string_view text = bytes.substr(pos);
    // ProjectPath may be absent and stays empty, but the path and the untitled flag are required,
    // and the text must match its checksum and be valid UTF-8 before conversion.
    if (!havePath || content.FilePath.empty() || !haveUntitled || checksum != Checksum(text) || !IsValidUtf8(text))
        return TRecoveryRead::Damaged;
    content.Text = Utf8ToUtf16(text);
    out = std::move(content);
    return TRecoveryRead::Ok;
}

bool WriteRecoveryFile(const std::string& path, const TRecoveryContent& content, std::string& errorUtf8)
{
    return WriteFileAtomically(path, RecoveryBytes(content), errorUtf8);
}

TRecoveryRead ReadRecoveryFile(const std::string& path, TRecoveryContent& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return TRecoveryRead::Damaged;
    // A stream failure while reading counts as damage rather than parsing a partial buffer.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return TRecoveryRead::Damaged;
    return ParseRecoveryBytes(bytes, out);
}
