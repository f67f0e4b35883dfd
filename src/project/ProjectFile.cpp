/*
 * Reads and writes the INI project file and supplies the path helpers the project code uses. A
 * write goes through ProjectText, then EncodeProjectText, then an atomic file write. A read goes
 * through ReadFileBytes, DecodeProjectBytes, the IsProjectText check and ParseProjectText, so
 * every step in between works on UTF-8. Section names, key names and file names are compared with
 * FoldCase, which lowers non-ASCII letters through code page 1250.
 */
#include "project/ProjectFile.h"

#include "project/ProjectTexts.h"
#include "text/AtomicFile.h"
#include "text/Encoding.h"
#include "text/ProgramFile.h"
#include "text/PolishText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace
{

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view CrLf = "\r\n";

// Strips ASCII white space from both ends and returns a view into the same text, so that text must
// outlive the result.
std::string_view Trim(std::string_view s)
{
    const auto isSpace = [](char ch)
    { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' || ch == '\v'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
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

// ASCII capitals are lowered directly. A character that has a code page 1250 byte is lowered
// through that byte, and a character outside the code page is returned unchanged.
char16_t FoldCase(char16_t u)
{
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u - u'A' + u'a') : u;
    char byte = 0;
    if (!CodePointToCp1250(u, byte))
        return u;
    return static_cast<char16_t>(Cp1250ToCodePoint(LowerCaseCp1250(byte)));
}

// An INI integer: optional sign and decimal digits; anything else gives the default.
int ReadInteger(std::string_view text, int fallback)
{
    // from_chars accepts "-" but not "+", hence the strip. For example, " +7 " gives 7, "12x"
    // gives the fallback because the parse ends early, and a value too large for int also gives
    // the fallback.
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return fallback;
    return value;
}


} // namespace

std::string ProjectText(const TProjectFileContent& content)
{
    std::string text;
    auto line = [&](std::string_view s)
    {
        text += s;
        text += CrLf;
    };
    // The text is built in a fixed order: [Project], then [Options] holding a single "=" line,
    // then [Files]. Two names give Count=2, File1=..., File2=..., with numbering starting at 1.
    line("[Project]");
    line("IDE=1.0");
    line("Name=" + content.Name);
    line("");
    line("[Options]");
    line("=");
    line("");
    line("[Files]");
    line("Count=" + std::to_string(content.FileNames.size()));
    for (size_t i = 0; i < content.FileNames.size(); ++i)
        line("File" + std::to_string(i + 1) + "=" + content.FileNames[i]);
    line("");
    return text;
}

std::string EncodeProjectText(std::string_view utf8Text)
{
    const std::u16string text = Utf8ToUtf16(utf8Text);
    if (FitsCp1250(text))
    {
        std::string bytes = Utf16ToCp1250(text);
        // Code page bytes that happen to be valid UTF-8 would be read back as other letters.
        if (!(HasHighByte(bytes) && IsValidUtf8(bytes)))
            return bytes;
    }
    std::string bytes(Utf8Mark);
    bytes += Utf16ToUtf8(text);
    return bytes;
}

std::string DecodeProjectBytes(std::string_view bytes)
{
    // Either UTF-16 mark hands the whole file to DecodeProgramBytes, and its lines are joined
    // again with CR LF. The UTF-8 test runs before the code page fallback; pure ASCII reads the
    // same either way.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    {
        std::string text;
        for (const std::u16string& line : DecodeProgramBytes(bytes).Lines)
        {
            text += Utf16ToUtf8(line);
            text += CrLf;
        }
        return text;
    }
    if (bytes.substr(0, Utf8Mark.size()) == Utf8Mark)
        bytes.remove_prefix(Utf8Mark.size());
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return Cp1250ToUtf8(bytes);
}

bool IsProjectText(std::string_view utf8Text)
{
    if (utf8Text.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start < utf8Text.size())
    {
        // Lines split at either CR or LF; the empty line between a CR and its LF is trimmed and
        // passes the test harmlessly. "[ Project ]" is accepted because the name is trimmed.
        size_t end = utf8Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = utf8Text.size();
        const std::string_view line = Trim(utf8Text.substr(start, end - start));
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
        {
            const std::string_view name = Trim(line.substr(1, line.size() - 2));
            if (name.size() == 7 && SameFileNameText(std::string(name), "project"))
                return true;
        }
        start = end + 1;
    }
    return false;
}

TProjectFileContent ParseProjectText(std::string_view utf8Text)
{
    // Section and key (folded) to value; the first entry of a key wins.
    std::unordered_map<std::string, std::string> entries;
    const auto entryKey = [](const std::string& sec, const std::string& key) { return sec + '\n' + key; };
    // The section starts empty, so keys that come before the first header are stored under an
    // empty section name.
    std::string section;
    size_t lineCount = 0;
    const auto folded = [](std::string_view s)
    {
        std::u16string u = Utf8ToUtf16(s);
        for (char16_t& ch : u)
            ch = FoldCase(ch);
        return Utf16ToUtf8(u);
    };

    size_t start = 0;
    // The loop condition uses "<=", so a text ending in a line break counts one final empty line
    // and an empty text counts one line. A CR LF pair counts as a single break.
    while (start <= utf8Text.size())
    {
        size_t end = utf8Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = utf8Text.size();
        const std::string_view line = Trim(utf8Text.substr(start, end - start));
        ++lineCount;
        if (!line.empty() && line.front() != ';')
        {
            // A lone "[" fails this test and is treated as a key line; having no "=", it is
            // ignored.
            if (line.front() == '[' && line.back() == ']')
                section = folded(Trim(line.substr(1, line.size() - 2)));
            else
            {
                const size_t eq = line.find('=');
                if (eq != std::string_view::npos)
                    entries.emplace(entryKey(section, folded(Trim(line.substr(0, eq)))),
                                    std::string(Trim(line.substr(eq + 1))));
            }
        }
        if (end >= utf8Text.size())
            break;
        start = end + 1;
        if (utf8Text[end] == '\r' && start < utf8Text.size() && utf8Text[start] == '\n')
            ++start;
    }

    const auto read = [&](const std::string& sec, const std::string& key, const std::string& fallback)
    {
        const auto found = entries.find(entryKey(sec, key));
        return found == entries.end() ? fallback : found->second;
    };

    TProjectFileContent content;
    content.Name = read("project", "name", "");
    // A missing or malformed Count gives 0 and a negative one becomes 0. For example,
    // Count=1000000 in a 10-line text yields 10 names, and a missing FileN entry is read as "".
    int count = ReadInteger(read("files", "count", ""), 0);
    count = std::max(count, 0);
    count = static_cast<int>(std::min<size_t>(static_cast<size_t>(count), lineCount));
    content.FileNames.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i)
        content.FileNames.push_back(read("files", "file" + std::to_string(i), ""));
    return content;
}

bool ReadProjectFile(const std::string& path, TProjectFileContent& out, std::string& errorUtf8)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes, errorUtf8))
        return false;
    const std::string text = DecodeProjectBytes(bytes);
    if (!IsProjectText(text))
    {
        errorUtf8 = MsgProjectDamaged;
        return false;
    }
    out = ParseProjectText(text);
    return true;
}

bool WriteProjectFile(const std::string& path, const TProjectFileContent& content, std::string& errorUtf8)
{
    // The project is always written freshly encoded; no bytes of an older file are kept.
    return WriteFileAtomically(path, EncodeProjectText(ProjectText(content)), errorUtf8);
}

std::string BareFileName(const std::string& path)
{
    // "C:\a\b.tgo" gives "b.tgo", and a path ending in a separator gives "".
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    // "a/b.tgo" gives "a/", keeping the separator so that a bare name can be appended directly.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool SameFileNameText(const std::string& a, const std::string& b)
{
    // The names are compared as UTF-16 units after folding, so names of different lengths are
    // unequal.
    const std::u16string ua = Utf8ToUtf16(a);
    const std::u16string ub = Utf8ToUtf16(b);
    if (ua.size() != ub.size())
        return false;
    for (size_t i = 0; i < ua.size(); ++i)
    {
        if (FoldCase(ua[i]) != FoldCase(ub[i]))
            return false;
    }
    return true;
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // If the absolute form cannot be made, the path comes back as given, not normalised.
    if (ec)
        return path;
    return absolute.lexically_normal().string();
}

std::string FormatNumbered(const std::string& pattern, int number)
{
    std::string text = pattern;
    // Only the first "%d" is replaced; a pattern without one comes back unchanged.
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension)
{
    const std::string bare = BareFileName(path);
    if (bare.empty())
        return path;
    // Worked cases with ".tgo": "prog" becomes "prog.tgo", "prog." loses its trailing dot and
    // becomes "prog.tgo", ".hidden" becomes ".hidden.tgo", and "a.b" stays as it is.
    const size_t dot = bare.find_last_of('.');
    // A leading dot starts a hidden name, not an extension.
    if (dot != std::string::npos && dot > 0 && dot + 1 < bare.size())
        return path;
    std::string named = path;
    if (dot + 1 == bare.size())
        named.pop_back();
    return named + extension;
}

std::string RecordedNameFor(const std::string& filePath, const std::string& projectPath)
{
    const std::filesystem::path file(AbsolutePath(filePath));
    const std::filesystem::path folder = std::filesystem::path(AbsolutePath(projectPath)).parent_path();
    // lexically_relative returns an empty path when no relative form exists. For a project
    // "/p/x.tproj", the file "/p/sub/a.tgo" gives "sub/a.tgo", while "/q/a.tgo" gives
    // "../q/a.tgo", which starts with ".." and so makes the full path be recorded.
    const std::filesystem::path relative = file.lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..")
        return file.string();
    return relative.string();
}

bool LiesInProjectFolder(const std::string& filePath, const std::string& projectPath)
{
    const std::string recorded = RecordedNameFor(filePath, projectPath);
    // RecordedNameFor returns either a relative name or the absolute path, and only the absolute
    // path starts with "/".
    return !recorded.empty() && recorded.front() != '/';
}

bool FolderTakesNewFiles(const std::string& folder)
{
    struct stat info;
    if (folder.empty() || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // With no write bit set for anyone, the folder is refused before any probe, so a superuser's
    // successful probe cannot open it.
    if ((info.st_mode & 0222) == 0)
        return false;
    std::string probe = (std::filesystem::path(folder) / ".tolmo-XXXXXX").string();
    // mkostemp replaces the six X characters in probe in place, so the unlink below removes the
    // file that was really created.
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}
