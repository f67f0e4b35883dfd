#pragma once

#include <string>
#include <string_view>
#include <vector>

// Entries of the editor's completion list. Texts are code page 1250.

struct TCompletionEntry
{
    std::string Name;    // written into the program when chosen
    std::string Display; // the name as the list shows it (ShortenForList)
    std::string Kind;    // "polecenie", "procedura", "kolor" or "materiał", shown grey beside it
};

// Names up to 20 characters stay; longer ones keep 17 characters followed by "...".
std::string ShortenForList(const std::string& name);

// The kind words shown beside the names.
const std::string& CommandKindWord();
const std::string& ProcedureKindWord();
const std::string& MaterialKindWord();
const std::string& ColourKindWord();

// An entry of that kind for the name.
TCompletionEntry MakeCompletionEntry(const std::string& name, const std::string& kind);

// Upper case with Polish letters folded: the form in which typed words and names are compared.
std::string CompletionMatchForm(std::string_view text);

// Indexes of the entries whose name starts with the typed word, in list order. Case does not
// matter, nor whether a Polish letter is typed as its Latin base letter ("zo" finds "żółty").
// An empty word keeps every entry.
std::vector<int> NarrowCompletion(const std::vector<TCompletionEntry>& entries,
                                  std::string_view typedWord);

// The word being typed: the word characters directly before position pos of text.
size_t CompletionWordStart(std::string_view text, size_t pos);
