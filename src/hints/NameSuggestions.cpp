#include "hints/NameSuggestions.h"

#include "commands/CommandHandler.h"
#include "editing/EditorWords.h"
#include "graphics/NamedColours.h"
#include "hints/HintTexts.h"
#include "text/Encoding.h"
#include "text/PolishText.h"

#include <algorithm>
#include <unordered_set>

std::string ComparableName(std::string_view name)
{
    std::string folded(name);
    for (char& ch : folded)
        FoldPolishLetter(ch);
    return UpperCaseCp1250(folded);
}

int NameDistance(std::string_view a, std::string_view b)
{
    // Optimal string alignment over three rows.
    const size_t n = a.size();
    const size_t m = b.size();
    std::vector<int> before(m + 1), previous(m + 1), current(m + 1);
    for (size_t j = 0; j <= m; ++j)
        previous[j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i)
    {
        current[0] = static_cast<int>(i);
        for (size_t j = 1; j <= m; ++j)
        {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int best = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, before[j - 2] + 1);
            current[j] = best;
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[m];
}

int MaxSuggestionDistance(std::string_view word)
{
    return word.size() <= 3 ? 1 : 2;
}

std::vector<std::string> NearestNames(std::string_view word, const std::vector<std::string>& candidates)
{
    const std::string key = ComparableName(word);
    const int limit = MaxSuggestionDistance(key);
    struct TNear
    {
        int Distance;
        bool SameStart;
        size_t Order;
        const std::string* Name;
    };
    std::vector<TNear> near;
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const std::string candidate = ComparableName(candidates[i]);
        if (candidate.empty() || candidate == key || !seen.insert(candidate).second)
            continue;
        if (candidate.size() > key.size() + static_cast<size_t>(limit)
            || key.size() > candidate.size() + static_cast<size_t>(limit))
            continue;
        const int distance = NameDistance(key, candidate);
        if (distance <= limit)
            near.push_back({distance, !key.empty() && candidate[0] == key[0], i, &candidates[i]});
    }
    // Nearest first; among equals a name that begins like the word, then the candidates' order.
    std::stable_sort(near.begin(), near.end(), [](const TNear& x, const TNear& y) {
        if (x.Distance != y.Distance)
            return x.Distance < y.Distance;
        if (x.SameStart != y.SameStart)
            return x.SameStart;
        return x.Order < y.Order;
    });
    std::vector<std::string> names;
    for (size_t i = 0; i < near.size() && names.size() < 3; ++i)
        names.push_back(*near[i].Name);
    return names;
}

std::string SuggestionText(const std::vector<std::string>& names)
{
    if (names.empty())
        return std::string();
    std::string text = Cp1250("Czy chodziło o:");
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? ", " : " ") + names[i];
    return text + "?";
}

const std::vector<std::string>& BuiltInSpellings()
{
    static const std::vector<std::string> spellings = [] {
        std::vector<std::string> list = BaseKeywords();
        // Handler names without a keyword of their own (the plain spellings of the same words
        // fold together with the keywords and are offered once).
        for (const std::string& name : TTolmoCommandHandler::BuiltInCommandNames())
        {
            if (name.find(' ') == std::string::npos)
                list.push_back(name);
        }
        return list;
    }();
    return spellings;
}

bool IsBuiltInCommand(std::string_view word)
{
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> set;
        for (const std::string& name : TTolmoCommandHandler::BuiltInCommandNames())
            set.insert(ComparableName(name));
        return set;
    }();
    return names.count(ComparableName(word)) > 0;
}

namespace
{

std::string NotANameText(const std::string& word, const char* what, const std::vector<std::string>& names)
{
    const std::string text = "'" + word + Cp1250("' nie jest nazwą ") + Cp1250(what);
    const std::string suggestion = SuggestionText(NearestNames(word, names));
    // "Czy chodziło o: …?" continues the sentence in lower case.
    return suggestion.empty() ? text + "." : text + Cp1250(" — c") + suggestion.substr(1);
}

} // namespace

std::string NotAColourText(const std::string& word)
{
    static const std::vector<std::string> colours = [] {
        std::vector<std::string> names;
        for (int i = 0; i < kNamedColourCount; ++i)
            names.emplace_back(NamedColours()[i].Name);
        return names;
    }();
    return NotANameText(word, "koloru", colours);
}

std::string NotAMaterialText(const std::string& word, const std::vector<std::string>& materialNames)
{
    return NotANameText(word, "materiału", materialNames);
}
