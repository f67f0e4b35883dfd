/*
 * Builds the completion list's entries and narrows them to the typed word. Kind words are
 * function-local statics created on first use, and every comparison uses CompletionMatchForm on
 * both sides.
 */
#include "editing/CompletionEntries.h"

#include "editing/EditorWords.h"
#include "text/Encoding.h"
#include "text/PolishText.h"

#include <algorithm>

namespace {

// Longest name shown whole, and how much of a longer one is kept before the ellipsis.
constexpr size_t MaxShownLength = 20;
constexpr size_t KeptLength = 17;

} // namespace

std::string ShortenForList(const std::string& name)
{
    if (name.size() <= MaxShownLength)
        return name;
    // A 25-character name shows as its first 17 characters plus "...", which is 20 characters, the
    // same as the longest name shown whole.
    return name.substr(0, KeptLength) + "...";
}

const std::string& CommandKindWord()
{
    static const std::string word = "polecenie";
    return word;
}

const std::string& ProcedureKindWord()
{
    static const std::string word = "procedura";
    return word;
}

const std::string& MaterialKindWord()
{
    // The source text is UTF-8, so the word is converted to code page 1250 once, on the first
    // call.
    static const std::string word = Utf8ToCp1250("materiał");
    return word;
}

const std::string& ColourKindWord()
{
    static const std::string word = "kolor";
    return word;
}

TCompletionEntry MakeCompletionEntry(const std::string& name, const std::string& kind)
{
    return {name, ShortenForList(name), kind};
}

std::string CompletionMatchForm(std::string_view text)
{
    std::string form = UpperCaseCp1250(std::string(text));
    for (char& ch : form)
        FoldPolishLetter(ch);
    return form;
}

std::vector<int> NarrowCompletion(const std::vector<TCompletionEntry>& entries,
                                  std::string_view typedWord)
{
    const std::string prefix = CompletionMatchForm(typedWord);
    std::vector<int> kept;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // A name shorter than the prefix never matches, and an empty prefix matches every entry.
        if (CompletionMatchForm(entries[i].Name).compare(0, prefix.size(), prefix) == 0)
            kept.push_back(static_cast<int>(i));
    }
    return kept;
}

size_t CompletionWordStart(std::string_view text, size_t pos)
{
    pos = std::min(pos, text.size());
    // For "KOL zie" and pos 7, this steps back over "zie" and stops at the space, answering 4.
    while (pos > 0 && IsWordCharacter(text[pos - 1]))
        --pos;
    return pos;
}
