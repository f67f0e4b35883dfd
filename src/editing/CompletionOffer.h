#pragma once

#include "editing/CompletionEntries.h"

#include <string>
#include <string_view>
#include <vector>

// What the editor's completion list offers for the text around the caret, in what order, and
// when it opens without being asked. All texts are code page 1250.

// The names the list offers besides the commands and the colours, which it knows itself.
struct TCompletionSources
{
    std::vector<std::string> Materials;  // the catalogue's names, in its order
    std::vector<std::string> Procedures; // the program's own procedures (ProcedureNames)
};

// What the word at the caret stands for.
enum class TCompletionSlot
{
    Nothing,  // no list: a comment, a text in apostrophes, a number, a variable, a new procedure's name
    Command,  // a command or one of the program's procedures
    Colour,   // a colour of KOLOR or TŁO
    Material, // the material of MATERIAŁ
};

struct TCompletionOffer
{
    TCompletionSlot Slot = TCompletionSlot::Nothing;
    std::string Title;  // names the list in its header
    std::string Word;   // the word's part before the caret, which narrows the list
    size_t Tail = 0;    // word characters after the caret; the chosen name replaces them too
    // The names that begin with Word, in the order shown: what the slot takes first (colours
    // after KOLOR, materials after MATERIAŁ), then the program's procedures, then the commands.
    // Only names a program can hold as one word are offered.
    std::vector<TCompletionEntry> Entries;
};

// The list for the word at the caret: lineBefore is the caret's line up to the caret,
// lineAfter the rest of that line.
TCompletionOffer OfferCompletion(std::string_view lineBefore, std::string_view lineAfter,
                                 const TCompletionSources& sources);

// Whether the list opens by itself after a pause in typing: the caret ends a word of at least
// two letters and some entry is longer than what is typed, so there is something to complete.
bool OpensByItself(const TCompletionOffer& offer);

// The procedures a program text defines (the name after OTO at the start of a line), each once,
// in text order.
std::vector<std::string> ProcedureNames(std::string_view text);

// The commands the list offers, spelled with their Polish letters as the editor shows them,
// each once, in the order of the editor's keywords.
const std::vector<std::string>& OfferedCommandNames();
