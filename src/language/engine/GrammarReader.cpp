/*
 * Loads a binary grammar table. TGrammarReader splits the bytes into records of typed entries, and
 * TTableLoad dispatches each record by its kind letter, range-checking every index against the
 * counts from the 'T' record. Rules and LALR actions are kept as raw indices until Finish, which
 * runs only after every record is read, turns them into symbol pointers and builds the
 * character-set membership rows. Load builds into a local table and moves it into the caller's
 * table only on success.
 */
#include "language/engine/GrammarReader.h"

#include <optional>
#include <utility>

namespace
{
// Compared exactly with the first string of the data; any other header refuses the table.
const char kHeader[] = "GOLD Parser Tables/v1.0";
// Load registers each of these names with an empty value before any record is read.
const char* const kParameterNames[] = {"Name", "Version", "Author", "About", "Case Sensitive", "Start Symbol"};

// A rule as read: the head and body symbol indices, resolved to pointers only in Finish.
struct TRawRule
{
    int Head = 0;
    std::vector<int> Body;
};

struct TRawAction
{
    int Symbol = 0;
    int Action = 0;
    int Value = 0;
};

// Only ASCII 'a' to 'z' change: 'a' (97) becomes 'A' (65), while bytes above 127 stay as they are.
unsigned char FoldCase(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool GetInteger(TGrammarReader& reader, int& value)
{
    // The entry is consumed even when its type is wrong; the false result then fails the whole
    // load.
    const TGrammarEntry& entry = reader.RetrieveNext();
    if (entry.Type != 'I')
        return false;
    value = entry.Integer;
    return true;
}

bool GetIndex(TGrammarReader& reader, std::size_t count, int& value)
{
    // Integer entries come from 16-bit values and are never negative, so the unsigned compare
    // checks only the upper bound: with count 3, the value 3 is refused.
    return GetInteger(reader, value) && static_cast<std::size_t>(value) < count;
}

bool GetText(TGrammarReader& reader, std::string& text)
{
    const TGrammarEntry& entry = reader.RetrieveNext();
    if (entry.Type != 'S')
        return false;
    text = entry.Text;
    return true;
}

bool GetBoolean(TGrammarReader& reader, bool& value)
{
    const TGrammarEntry& entry = reader.RetrieveNext();
    if (entry.Type != 'B')
        return false;
    // The reader sets Boolean only for a stored byte of 1.
    value = entry.Boolean;
    return true;
}

// A reserved entry may hold anything, but it must be there.
bool SkipReserved(TGrammarReader& reader)
{
    if (!reader.EntriesLeft())
        return false;
    reader.RetrieveNext();
    return true;
}

void BuildMembership(TGrammarTables& tables)
{
    // Resizes both row sets to one all-false row per character set.
    for (auto& members : tables.CharSetMembers)
        members.assign(tables.CharSets.size(), std::array<bool, 256>{});
    for (std::size_t i = 0; i < tables.CharSets.size(); ++i) {
        std::array<bool, 256> folded{};
        for (const char ch : tables.CharSets[i]) {
            const auto c = static_cast<unsigned char>(ch);
            // Row 0 marks each byte exactly as stored in the set.
            tables.CharSetMembers[0][i][c] = true;
            folded[FoldCase(c)] = true;
        }
        for (int c = 0; c < 256; ++c)
            tables.CharSetMembers[1][i][c] = folded[FoldCase(static_cast<unsigned char>(c))];
    }
}

// Reads the records after the header into `tables`, checking every index against the sizes.
class TTableLoad
{
public:
    TTableLoad(TGrammarReader& reader, TGrammarTables& tables) : Reader_(reader), Tables_(tables) {}

    bool Run()
    {
        // Reads records until the buffer is used up; a truncated last record makes ReadRecord
        // fail.
        while (!Reader_.AtEnd()) {
            if (!Reader_.ReadRecord() || !ReadRecordContents())
                return false;
        }
        return Finish();
    }

private:
    bool ReadRecordContents()
    {
        const TGrammarEntry& first = Reader_.RetrieveNext();
        // A record's kind is its first entry, a one-character 'b' or 'S' entry. Anything else
        // gives '\0' and the record is skipped.
        const bool hasKind = (first.Type == 'b' || first.Type == 'S') && first.Text.size() == 1;
        const char kind = hasKind ? first.Text[0] : '\0';
        switch (kind) {
        case 'P':
            return ReadParameters();
        case 'T':
            return ReadSizes();
        case 'I':
            // These initial states are range-checked in Finish, because a 'T' record may not have
            // been read yet.
            return GetInteger(Reader_, Tables_.InitialDFAState) && GetInteger(Reader_, Tables_.InitialLALRState);
        case 'C':
            // Records that index into the tables fail when they come before the 'T' record.
            return HaveSizes_ && ReadCharSet();
        case 'S':
            return HaveSizes_ && ReadSymbol();
        case 'R':
            return HaveSizes_ && ReadRule();
        case 'D':
            return HaveSizes_ && ReadDFAState();
        case 'L':
            return HaveSizes_ && ReadLALRState();
        default:
            return true; // unknown records are skipped
        }
    }

    bool ReadParameters()
    {
        std::string text;
        // Four texts are read in this fixed order, followed by the case flag and the start symbol
        // index.
        for (const char* name : {"Name", "Version", "Author", "About"}) {
            if (!GetText(Reader_, text))
                return false;
            Tables_.Parameters.SetValue(name, text);
        }
        bool caseSensitive = false;
        if (!GetBoolean(Reader_, caseSensitive) || !GetInteger(Reader_, Tables_.StartSymbol))
            return false;
        // Stored as the text "True" or "False", which the parse engine compares against.
        Tables_.Parameters.SetValue("Case Sensitive", caseSensitive ? "True" : "False");
        // Holds the number for now; Finish replaces it with the symbol's name.
        Tables_.Parameters.SetValue("Start Symbol", std::to_string(Tables_.StartSymbol));
        HaveParameters_ = true;
        return true;
    }

    bool ReadSizes()
    {
        if (HaveSizes_)
            return false; // a second set of sizes would orphan what was read so far
        // Five counts in order: symbols, character sets, rules, DFA states and LALR states. Each
        // must be at least 1.
        int sizes[5] = {};
        for (int& size : sizes) {
            if (!GetInteger(Reader_, size) || size < 1)
                return false;
        }
        // The vectors are filled with null placeholders; Finish refuses the table if any
        // placeholder is still null.
        Tables_.Symbols.resize(sizes[0]);
        Tables_.CharSets.resize(sizes[1]);
        // A separate flag is needed because a character set's text may legitimately be empty.
        CharSetRead_.assign(sizes[1], false);
        Tables_.Rules.resize(sizes[2]);
        RawRules_.resize(sizes[2]);
        Tables_.DFAStates.resize(sizes[3]);
        Tables_.LALRStates.resize(sizes[4]);
        RawStates_.resize(sizes[4]);
        HaveSizes_ = true;
        return true;
    }

    bool ReadCharSet()
    {
        int index = 0;
        std::string text;
        if (!GetIndex(Reader_, Tables_.CharSets.size(), index) || !GetText(Reader_, text))
            return false;
        // A repeated index overwrites the earlier definition.
        Tables_.CharSets[index] = std::move(text);
        CharSetRead_[index] = true;
        return true;
    }

    bool ReadSymbol()
    {
        int index = 0;
        int kind = 0;
        auto symbol = std::make_unique<TSymbol>();
        if (!GetIndex(Reader_, Tables_.Symbols.size(), index) || !GetText(Reader_, symbol->Name)
            || !GetInteger(Reader_, kind) || kind > skError)
            return false;
        symbol->Kind = static_cast<TSymbolKind>(kind);
        // The engine uses TableIndex to look this symbol up in the LALR action tables.
        symbol->TableIndex = index;
        Tables_.Symbols[index] = std::move(symbol);
        return true;
    }

    bool ReadRule()
    {
        const std::size_t symbolCount = Tables_.Symbols.size();
        int index = 0;
        TRawRule rule;
        // The layout is index, head and a reserved entry, then body symbol indices up to the end
        // of the record; an empty body is allowed.
        if (!GetIndex(Reader_, RawRules_.size(), index) || !GetIndex(Reader_, symbolCount, rule.Head)
            || !SkipReserved(Reader_))
            return false;
        while (Reader_.EntriesLeft()) {
            int symbol = 0;
            if (!GetIndex(Reader_, symbolCount, symbol))
                return false;
            rule.Body.push_back(symbol);
        }
        RawRules_[index] = std::move(rule);
        return true;
    }

    bool ReadDFAState()
    {
        int index = 0;
        bool accepts = false;
        int acceptSymbol = 0;
        // The layout is index, accept flag, accept symbol and a reserved entry, then edges as
        // triples of character set, target and reserved entry.
        if (!GetIndex(Reader_, Tables_.DFAStates.size(), index) || !GetBoolean(Reader_, accepts)
            || !GetInteger(Reader_, acceptSymbol) || !SkipReserved(Reader_))
            return false;
        // The accept symbol is checked only for accepting states; otherwise its value is ignored
        // and -1 is stored.
        if (accepts && static_cast<std::size_t>(acceptSymbol) >= Tables_.Symbols.size())
            return false;
        auto state = std::make_unique<TFAState>();
        state->AcceptSymbol = accepts ? acceptSymbol : -1;
        while (Reader_.EntriesLeft()) {
            TFAEdge edge;
            if (!GetIndex(Reader_, Tables_.CharSets.size(), edge.CharSet)
                || !GetIndex(Reader_, Tables_.DFAStates.size(), edge.Target) || !SkipReserved(Reader_))
                return false;
            state->Edges.push_back(edge);
        }
        Tables_.DFAStates[index] = std::move(state);
        return true;
    }

    bool ReadLALRState()
    {
        int index = 0;
        // The layout is index and a reserved entry, then actions as groups of symbol, action kind,
        // value and reserved entry.
        if (!GetIndex(Reader_, RawStates_.size(), index) || !SkipReserved(Reader_))
            return false;
        std::vector<TRawAction> actions;
        while (Reader_.EntriesLeft()) {
            TRawAction action;
            if (!GetIndex(Reader_, Tables_.Symbols.size(), action.Symbol) || !GetInteger(Reader_, action.Action)
                || !GetInteger(Reader_, action.Value) || !SkipReserved(Reader_))
                return false;
            // What the value must index depends on the kind: shift and goto name a state, reduce
            // names a rule. The accept value is not checked, and unknown kinds are refused.
            switch (action.Action) {
            case laShift:
            case laGoto:
                if (static_cast<std::size_t>(action.Value) >= RawStates_.size())
                    return false;
                break;
            case laReduce:
                if (static_cast<std::size_t>(action.Value) >= RawRules_.size())
                    return false;
                break;
            case laAccept:
                break;
            default:
                return false;
            }
            actions.push_back(action);
        }
        RawStates_[index] = std::move(actions);
        return true;
    }

    // Everything must be defined and consistent before the engine may use it.
    bool Finish()
    {
        if (!HaveSizes_ || !HaveParameters_)
            return false;
        const std::size_t symbolCount = Tables_.Symbols.size();
        for (const auto& symbol : Tables_.Symbols) {
            if (!symbol)
                return false;
        }
        for (const bool read : CharSetRead_) {
            if (!read)
                return false;
        }
        for (const auto& state : Tables_.DFAStates) {
            if (!state)
                return false;
        }
        // These checks wait until now because 'I' and 'P' records may come before the 'T' record.
        if (static_cast<std::size_t>(Tables_.StartSymbol) >= symbolCount
            || static_cast<std::size_t>(Tables_.InitialDFAState) >= Tables_.DFAStates.size()
            || static_cast<std::size_t>(Tables_.InitialLALRState) >= Tables_.LALRStates.size())
            return false;
        // The parse engine relies on at least one end symbol and one error symbol.
        bool haveEnd = false;
        bool haveError = false;
        for (const auto& symbol : Tables_.Symbols) {
            haveEnd = haveEnd || symbol->Kind == skEnd;
            haveError = haveError || symbol->Kind == skError;
        }
        if (!haveEnd || !haveError)
            return false;

        // All symbols exist at this point, so every pointer is valid. The pointers target heap
        // objects owned through unique_ptr, so they survive the table being moved into the
        // caller's.
        for (std::size_t i = 0; i < RawRules_.size(); ++i) {
            if (!RawRules_[i])
                return false;
            auto rule = std::make_unique<TRule>();
            rule->TableIndex = static_cast<int>(i);
            rule->Head = Tables_.Symbols[RawRules_[i]->Head].get();
            for (const int symbol : RawRules_[i]->Body)
                rule->Symbols.push_back(Tables_.Symbols[symbol].get());
            Tables_.Rules[i] = std::move(rule);
        }
        for (std::size_t i = 0; i < RawStates_.size(); ++i) {
            if (!RawStates_[i])
                return false;
            auto state = std::make_unique<TLRActionTable>();
            for (const TRawAction& raw : *RawStates_[i]) {
                TLRAction action;
                action.Symbol = Tables_.Symbols[raw.Symbol].get();
                action.Action = static_cast<TLRActionKind>(raw.Action);
                action.Value = raw.Value;
                state->Actions.push_back(action);
            }
            Tables_.LALRStates[i] = std::move(state);
        }

        // Replaces the numeric start symbol with the symbol's name.
        Tables_.Parameters.SetValue("Start Symbol", Tables_.Symbols[Tables_.StartSymbol]->Name);
        // Built last, once every character set is known.
        BuildMembership(Tables_);
        return true;
    }

    TGrammarReader& Reader_;
    TGrammarTables& Tables_;
    bool HaveSizes_ = false;
    bool HaveParameters_ = false;
    // One flag per character set, set when its record is read.
    std::vector<bool> CharSetRead_;
    // An empty optional marks a rule or state whose record has not been read; Finish refuses the
    // table if any is left.
    std::vector<std::optional<TRawRule>> RawRules_;
    std::vector<std::optional<std::vector<TRawAction>>> RawStates_;
};
} // namespace

void TGrammarTables::Clear()
{
    Parameters.Clear();
    Symbols.clear();
    CharSets.clear();
    Rules.clear();
    DFAStates.clear();
    LALRStates.clear();
    InitialDFAState = 0;
    InitialLALRState = 0;
    // A start symbol of -1 makes the engine's Symbol lookup return null.
    StartSymbol = -1;
    for (auto& members : CharSetMembers)
        members.clear();
}

bool TGrammarReader::Load(std::string_view bytes, TGrammarTables& tables)
{
    // The target is cleared first, so on any failure it is left empty.
    tables.Clear();
    Open(bytes);
    // Everything is read into this local table, so a partly read table never reaches the caller.
    TGrammarTables loaded;
    for (const char* name : kParameterNames)
        loaded.Parameters.Add(name, "");
    std::string header;
    if (!ReadString(header) || header != kHeader)
        return false;
    if (!TTableLoad(*this, loaded).Run())
        return false;
    tables = std::move(loaded);
    return true;
}

void TGrammarReader::Open(std::string_view bytes)
{
    // The bytes are copied, so the caller's buffer need not outlive the reader.
    Buffer_.assign(bytes.data(), bytes.size());
    Position_ = 0;
    Record_.clear();
    Cursor_ = 0;
}

bool TGrammarReader::ReadByte(unsigned char& value)
{
    if (Position_ >= Buffer_.size())
        return false;
    value = static_cast<unsigned char>(Buffer_[Position_++]);
    return true;
}

bool TGrammarReader::ReadUInt16(int& value)
{
    unsigned char low = 0;
    unsigned char high = 0;
    if (!ReadByte(low) || !ReadByte(high))
        return false;
    // Little-endian: the bytes 0x34, 0x12 give 0x1234.
    value = low | (high << 8);
    return true;
}

bool TGrammarReader::ReadString(std::string& text)
{
    text.clear();
    for (;;) {
        int unit = 0;
        if (!ReadUInt16(unit))
            return false;
        if (unit == 0)
            return true;
        // Keeps only the low byte of each unit, so the unit 0x0041 gives 'A'. The string ends at
        // the first zero unit, and running out of data first fails the read.
        text.push_back(static_cast<char>(unit & 0xFF));
    }
}

bool TGrammarReader::ReadEntry(TGrammarEntry& entry)
{
    unsigned char type = 0;
    if (!ReadByte(type))
        return false;
    // The high bit of the type byte is masked off before the type is matched.
    entry.Type = static_cast<char>(type & 0x7F);
    switch (entry.Type) {
    case 'E':
        return true;
    case 'b': {
        unsigned char value = 0;
        if (!ReadByte(value))
            return false;
        entry.Integer = value;
        // The byte is kept both as a number and as one-character text; ReadRecordContents reads
        // the record kind from that text.
        entry.Text.assign(1, static_cast<char>(value));
        return true;
    }
    case 'B': {
        unsigned char value = 0;
        if (!ReadByte(value))
            return false;
        entry.Boolean = value == 1;
        return true;
    }
    case 'I':
        return ReadUInt16(entry.Integer);
    case 'S':
        return ReadString(entry.Text);
    default:
        return false; // an unknown entry has no known length
    }
}

bool TGrammarReader::ReadRecord()
{
    Record_.clear();
    Cursor_ = 0;
    unsigned char marker = 0;
    int count = 0;
    // A record must start with the byte 'M'; its entry count is a 16-bit value.
    if (!ReadByte(marker) || marker != 'M' || !ReadUInt16(count))
        return false;
    for (int i = 0; i < count; ++i) {
        TGrammarEntry entry;
        if (!ReadEntry(entry))
            return false;
        Record_.push_back(std::move(entry));
    }
    return true;
}

const TGrammarEntry& TGrammarReader::RetrieveNext()
{
    // A shared static empty entry of type 'E' makes the typed getters fail instead of reading past
    // the record.
    static const TGrammarEntry kEmptyEntry;
    if (Cursor_ >= Record_.size())
        return kEmptyEntry;
    return Record_[Cursor_++];
}
