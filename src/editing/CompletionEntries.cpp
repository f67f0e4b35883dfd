#include "editing/CompletionEntries.h"

#include "editing/EditorWords.h"
#include "graphics/NamedColours.h"
#include "text/Encoding.h"
#include "text/PolishText.h"

namespace {

// Longest name shown whole, and how much of a longer one is kept before the ellipsis.
constexpr size_t MaxShownLength = 20;
constexpr size_t KeptLength = 17;

// Upper case with Polish letters folded, so typing without them still narrows the list.
std::string MatchForm(std::string_view text)
{
    std::string form = UpperCaseCp1250(std::string(text));
    for (char& ch : form)
        FoldPolishLetter(ch);
    return form;
}

} // namespace

std::string ShortenForList(const std::string& name)
{
    if (name.size() <= MaxShownLength)
        return name;
    return name.substr(0, KeptLength) + "...";
}

const std::string& MaterialKindWord()
{
    static const std::string word = Utf8ToCp1250("materiał");
    return word;
}

const std::string& ColourKindWord()
{
    static const std::string word = "kolor";
    return word;
}

std::vector<TCompletionEntry> MakeCompletionEntries(const std::vector<std::string>& materialNames,
                                                    bool withMaterials, bool withColours)
{
    std::vector<TCompletionEntry> entries;
    if (withMaterials)
    {
        for (const std::string& name : materialNames)
            entries.push_back({name, ShortenForList(name), MaterialKindWord()});
    }
    if (withColours)
    {
        const TNamedColour* colours = NamedColours();
        for (int i = 0; i < kNamedColourCount; ++i)
        {
            const std::string name = colours[i].Name;
            entries.push_back({name, ShortenForList(name), ColourKindWord()});
        }
    }
    return entries;
}

std::string LongestDisplay(const std::vector<TCompletionEntry>& entries)
{
    std::string longest;
    for (const TCompletionEntry& e : entries)
    {
        if (e.Display.size() > longest.size())
            longest = e.Display;
    }
    return longest;
}

std::vector<int> NarrowCompletion(const std::vector<TCompletionEntry>& entries,
                                  std::string_view typedWord)
{
    const std::string prefix = MatchForm(typedWord);
    std::vector<int> kept;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (MatchForm(entries[i].Name).compare(0, prefix.size(), prefix) == 0)
            kept.push_back(static_cast<int>(i));
    }
    return kept;
}

bool CompletionWordIsWhole(std::string_view typedWord, std::string_view entryName)
{
    return !typedWord.empty() && MatchForm(typedWord) == MatchForm(entryName);
}

size_t CompletionWordStart(std::string_view text, size_t pos)
{
    pos = std::min(pos, text.size());
    while (pos > 0 && IsWordCharacter(text[pos - 1]))
        --pos;
    return pos;
}
