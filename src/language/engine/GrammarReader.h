#pragma once
#include "language/engine/FAState.h"
#include "language/engine/LRAction.h"
#include "language/engine/Rule.h"
#include "language/engine/Symbol.h"
#include "language/engine/Variables.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Everything one grammar table defines, checked so that the parse engine can trust every
// index it holds: symbols, character sets, rules and states all exist and are in range.
struct TGrammarTables
{
    TVariableList Parameters;
    std::vector<std::unique_ptr<TSymbol>> Symbols;
    std::vector<std::string> CharSets; // one byte per UTF-16 unit of the stored text
    std::vector<std::unique_ptr<TRule>> Rules;
    std::vector<std::unique_ptr<TFAState>> DFAStates;
    std::vector<std::unique_ptr<TLRActionTable>> LALRStates;
    int InitialDFAState = 0;
    int InitialLALRState = 0;
    int StartSymbol = -1;
    // Byte membership of every character set: [0] exact, [1] ignoring the case of ASCII letters.
    std::vector<std::array<bool, 256>> CharSetMembers[2];

    void Clear();
};

// One entry of a record. 'E' empty (also handed out once a record is exhausted),
// 'b' one-character text, 'B' boolean, 'I' integer, 'S' text.
struct TGrammarEntry
{
    char Type = 'E';
    int Integer = 0;
    bool Boolean = false;
    std::string Text;
};

// Reads a table in the "GOLD Parser Tables/v1.0" record format.
class TGrammarReader
{
public:
    // Reads the whole table. On success `tables` is replaced; on any damage it is left
    // empty and the result is false.
    bool Load(std::string_view bytes, TGrammarTables& tables);

    // Low-level reading, in the order Load uses it.
    void Open(std::string_view bytes);
    bool AtEnd() const { return Position_ >= Buffer_.size(); }
    // A UTF-16LE string up to a zero unit, keeping the low byte of every unit.
    bool ReadString(std::string& text);
    // The byte 'M', a 16-bit count and that many entries; false when damaged or truncated.
    bool ReadRecord();
    int EntryCount() const { return static_cast<int>(Record_.size()); }
    // The next entry of the record; an empty entry once the record is exhausted.
    const TGrammarEntry& RetrieveNext();
    bool EntriesLeft() const { return Cursor_ < Record_.size(); }

private:
    bool ReadByte(unsigned char& value);
    bool ReadUInt16(int& value);
    bool ReadEntry(TGrammarEntry& entry);

    std::string Buffer_;
    std::size_t Position_ = 0;
    std::vector<TGrammarEntry> Record_;
    std::size_t Cursor_ = 0;
};
