#include "examples/ExampleList.h"

#include "text/Encoding.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// Beyond this depth a folder tree is surely a mistake (or a loop the link check missed).
constexpr int MaxDepth = 32;

std::u16string ToText(const fs::path& p)
{
    return Utf8ToUtf16(p.string());
}

bool IsProgramName(const fs::path& p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".tgo";
}

// Polish alphabet position of a letter, ignoring case: the Polish letters follow their base
// letter. Characters outside it keep their code point, shifted above the alphabet's ranks.
unsigned CollationKey(char16_t c)
{
    static constexpr struct { char16_t Lower, Upper; char Base; } polish[] = {
        {u'ą', u'Ą', 'a'}, {u'ć', u'Ć', 'c'}, {u'ę', u'Ę', 'e'}, {u'ł', u'Ł', 'l'},
        {u'ń', u'Ń', 'n'}, {u'ó', u'Ó', 'o'}, {u'ś', u'Ś', 's'}, {u'ź', u'Ź', 'z'},
        {u'ż', u'Ż', 'z'},
    };
    if (c >= u'A' && c <= u'Z')
        c = static_cast<char16_t>(c - u'A' + u'a');
    if (c >= u'a' && c <= u'z')
        return 'a' * 4u + (c - u'a') * 4u;
    for (std::size_t i = 0; i < std::size(polish); ++i) {
        if (c == polish[i].Lower || c == polish[i].Upper) {
            // "ź" and "ż" both follow "z", in that order.
            const unsigned extra = (polish[i].Lower == u'ż') ? 2u : 1u;
            return 'a' * 4u + (polish[i].Base - 'a') * 4u + extra;
        }
    }
    if (c < u'a')
        return c; // digits, spaces and punctuation come before letters
    return 0x10000u + c;
}

// False, with nothing added, when the folder cannot be entered: unreadable, too deep, or one of
// its own ancestors again (a link pointing back up), which would never end.
bool ScanFolder(const fs::path& folder, bool listPrograms, int depth,
                std::vector<fs::path>& ancestors, std::vector<TExampleEntry>& out)
{
    std::error_code ec;
    const fs::path canonical = fs::canonical(folder, ec);
    if (ec || depth > MaxDepth ||
        std::find(ancestors.begin(), ancestors.end(), canonical) != ancestors.end())
        return false;
    ancestors.push_back(canonical);

    std::vector<TExampleEntry> programs;
    std::vector<TExampleEntry> folders;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code typeError;
        if (entry.is_directory(typeError)) {
            TExampleEntry sub;
            sub.Name = ToText(entry.path().filename());
            if (ScanFolder(entry.path(), true, depth + 1, ancestors, sub.Children))
                folders.push_back(std::move(sub));
        } else if (listPrograms && IsProgramName(entry.path()) && entry.is_regular_file(typeError)) {
            TExampleEntry program;
            program.Name = ToText(entry.path().stem());
            program.Path = entry.path().string();
            programs.push_back(std::move(program));
        }
    }
    ancestors.pop_back();

    const auto byName = [](const TExampleEntry& a, const TExampleEntry& b) {
        return ExampleNameLess(a.Name, b.Name) || (a.Name == b.Name && a.Path < b.Path);
    };
    std::sort(programs.begin(), programs.end(), byName);
    std::sort(folders.begin(), folders.end(), byName);
    for (auto& p : programs)
        out.push_back(std::move(p));
    for (auto& f : folders)
        out.push_back(std::move(f));
    return true;
}
}

bool ExampleNameLess(const std::u16string& a, const std::u16string& b)
{
    const auto keyLess = [](char16_t x, char16_t y) { return CollationKey(x) < CollationKey(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), keyLess))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), keyLess))
        return false;
    return a < b;
}

std::vector<TExampleEntry> ScanExamples(const std::string& folder)
{
    std::vector<TExampleEntry> entries;
    std::vector<fs::path> ancestors;
    ScanFolder(fs::path(folder), false, 0, ancestors, entries);
    return entries;
}
