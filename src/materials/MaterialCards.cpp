/*
 * The search and the lookup both upper-case each side with the code page 1250 routine before
 * comparing. The search tests for a substring; the lookup tests whole names for equality and
 * returns the first match of a linear scan.
 */
#include "materials/MaterialCards.h"

#include "text/PolishText.h"

namespace {

std::string Trimmed(const std::string& text)
{
    const char* const blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    // Keeps the span from the first to the last non-blank, e.g. " ab " gives "ab"; an all-blank
    // text gives empty.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

bool MatchesMaterialSearch(const std::string& name, const std::string& searchText)
{
    const std::string wanted = UpperCaseCp1250(Trimmed(searchText));
    return wanted.empty() || UpperCaseCp1250(name).find(wanted) != std::string::npos;
}

int FindMaterialCard(const std::vector<std::string>& names, const std::string& name)
{
    const std::string wanted = UpperCaseCp1250(name);
    for (size_t i = 0; i < names.size(); ++i)
        if (UpperCaseCp1250(names[i]) == wanted)
            return static_cast<int>(i);
    return -1;
}
