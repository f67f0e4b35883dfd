#pragma once

#include <string>
#include <string_view>
#include <vector>

// Entries of the editor's completion lists (materials and colours). Texts are code page 1250.

struct TCompletionEntry
{
    std::string Name;    // inserted when chosen
    std::string Display; // the name as the list shows it (ShortenForList)
    std::string Kind;    // "materiał" or "kolor", shown grey beside it
};

// Names up to 20 characters stay; longer ones keep 17 characters followed by "...".
std::string ShortenForList(const std::string& name);

// The kind words shown beside the names.
const std::string& MaterialKindWord();
const std::string& ColourKindWord();

// The material names in their order (when withMaterials), then the named colours in table
// order (when withColours).
std::vector<TCompletionEntry> MakeCompletionEntries(const std::vector<std::string>& materialNames,
                                                    bool withMaterials, bool withColours);

// The longest Display of the entries, which sizes the name column; "" for none.
std::string LongestDisplay(const std::vector<TCompletionEntry>& entries);

// Indexes of the entries whose name starts with the typed word, in list order. Case does not
// matter, nor whether a Polish letter is typed as its Latin base letter ("zo" finds "żółty").
// An empty word keeps every entry.
std::vector<int> NarrowCompletion(const std::vector<TCompletionEntry>& entries,
                                  std::string_view typedWord);

// Whether the typed word already is the entry's whole name (case and Polish letters folded):
// Enter then ends the line instead of choosing what is already there.
bool CompletionWordIsWhole(std::string_view typedWord, std::string_view entryName);

// The word being typed: the word characters directly before position pos of text.
size_t CompletionWordStart(std::string_view text, size_t pos);

// The trigger characters of the lists: materials-and-colours and materials open after "m",
// "a", "t" or a space; colours after "k", "o", "l" or a space.
inline constexpr std::string_view MaterialTriggers = "mat ";
inline constexpr std::string_view ColourTriggers = "kol ";
