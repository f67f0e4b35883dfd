#include "editing/HelpIndex.h"

#include "editing/EditorWords.h"
#include "text/Encoding.h"
#include "text/PolishText.h"

#include <algorithm>
#include <sstream>

namespace {

// The one spelling every accepted spelling of a word comes to.
std::string Folded(const std::string& wordCp1250)
{
    std::string folded = UpperCaseCp1250(wordCp1250);
    for (char& ch : folded)
        FoldPolishLetter(ch);
    return folded;
}

} // namespace

THelpIndex THelpIndex::Parse(const std::string& utf8Lines)
{
    THelpIndex index;
    std::istringstream lines(utf8Lines);
    std::string line;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size())
            continue;
        // The first page a word is listed for keeps it.
        index.FPages.emplace(Folded(Utf8ToCp1250(line.substr(0, tab))), line.substr(tab + 1));
    }
    return index;
}

std::string THelpIndex::PageOf(const std::string& wordCp1250) const
{
    if (wordCp1250.empty())
        return {};
    const auto found = FPages.find(Folded(wordCp1250));
    return found == FPages.end() ? std::string() : found->second;
}

std::string WordAtCaret(const std::string& lineCp1250, size_t caret)
{
    caret = std::min(caret, lineCp1250.size());
    size_t start = caret;
    while (start > 0 && IsWordCharacter(lineCp1250[start - 1]))
        --start;
    size_t end = caret;
    while (end < lineCp1250.size() && IsWordCharacter(lineCp1250[end]))
        ++end;
    // ":idz" is a variable and "idz a word given as a value, neither a command.
    if (start > 0 && (lineCp1250[start - 1] == ':' || lineCp1250[start - 1] == '"'))
        return {};
    return lineCp1250.substr(start, end - start);
}
