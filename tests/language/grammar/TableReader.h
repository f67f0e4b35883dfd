#pragma once
// A small independent reader of the generated grammar table for the tests: it decodes the
// records strictly, runs the token automaton the way the parse engine does (longest match,
// upper-casing both the character and the set) and drives the LALR actions.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace grammar_test {

inline std::string TablePath()
{
    return std::string(TOLMO_BIN_DIR) + "/../generated/tolmo.cgt";
}

inline std::string GeneratorPath()
{
    return std::string(TOLMO_BIN_DIR) + "/../tools/tolmo_grammar_gen";
}

inline std::string DefinitionPath()
{
    return std::string(TOLMO_SOURCE_DIR) + "/tools/grammar/tolmo.grammar";
}

inline std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Entry
{
    char Type = 0;       // 'b', 'B', 'I', 'S', 'E'
    int Int = 0;         // value of b, B and I entries
    std::u16string Text; // value of S entries
};

struct Record
{
    char Kind = 0;
    std::vector<Entry> Entries; // after the kind letter
};

struct Symbol
{
    std::string Name;
    int Kind = -1;
};

struct Rule
{
    int Head = -1;
    std::vector<int> Body;
};

struct DfaEdge
{
    int CharSet = -1;
    int Target = -1;
};

struct DfaState
{
    int Accept = -1;
    std::vector<DfaEdge> Edges;
};

struct Action
{
    int Symbol = -1;
    int Kind = 0; // 1 shift, 2 reduce, 3 goto, 4 accept
    int Target = 0;
};

struct Table
{
    std::string Error; // empty when the bytes decoded cleanly
    std::u16string Header;
    std::vector<Record> Records;

    std::vector<std::u16string> CharSetUnits;
    std::vector<std::string> CharSets; // the low byte of each unit, as the engine keeps it
    std::vector<Symbol> Symbols;
    std::vector<Rule> Rules;
    std::vector<DfaState> Dfa;
    std::vector<std::vector<Action>> Lalr;
    bool CaseSensitive = true;
    int StartSymbol = -1;

    int SymbolIndex(std::string_view name) const
    {
        for (std::size_t i = 0; i < Symbols.size(); ++i) {
            if (Symbols[i].Name == name)
                return static_cast<int>(i);
        }
        return -1;
    }
};

namespace detail {

class Cursor
{
public:
    explicit Cursor(const std::vector<unsigned char>& bytes) : Bytes(bytes) {}

    bool AtEnd() const { return Pos >= Bytes.size(); }
    int Byte()
    {
        Need(1);
        return Bytes[Pos++];
    }
    int Word()
    {
        Need(2);
        const int value = Bytes[Pos] | (Bytes[Pos + 1] << 8);
        Pos += 2;
        return value;
    }
    std::u16string Text()
    {
        std::u16string text;
        for (int unit = Word(); unit != 0; unit = Word())
            text += static_cast<char16_t>(unit);
        return text;
    }

private:
    void Need(std::size_t n)
    {
        if (Pos + n > Bytes.size()) {
            throw std::runtime_error("the table ends inside an entry");
        }
    }
    const std::vector<unsigned char>& Bytes;
    std::size_t Pos = 0;
};

inline std::string LowBytes(const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text)
        bytes += static_cast<char>(unit & 0xFF);
    return bytes;
}

inline char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

} // namespace detail

// Decodes every record; Table::Error says what was wrong with a malformed table.
inline Table DecodeTable(const std::vector<unsigned char>& bytes)
{
    Table table;
    detail::Cursor cur(bytes);
    try {
        table.Header = cur.Text();
        while (!cur.AtEnd()) {
            if (cur.Byte() != 'M') {
                table.Error = "a record does not start with M";
                return table;
            }
            const int count = cur.Word();
            std::vector<Entry> entries;
            for (int i = 0; i < count; ++i) {
                Entry entry;
                entry.Type = static_cast<char>(cur.Byte());
                switch (entry.Type) {
                case 'b':
                case 'B':
                    entry.Int = cur.Byte();
                    break;
                case 'I':
                    entry.Int = cur.Word();
                    break;
                case 'S':
                    entry.Text = cur.Text();
                    break;
                case 'E':
                    break;
                default:
                    table.Error = std::string("unknown entry type ") + entry.Type;
                    return table;
                }
                entries.push_back(std::move(entry));
            }
            if (entries.empty() || entries[0].Type != 'b') {
                table.Error = "a record does not start with its kind";
                return table;
            }
            Record record;
            record.Kind = static_cast<char>(entries[0].Int);
            record.Entries.assign(entries.begin() + 1, entries.end());
            table.Records.push_back(std::move(record));
        }
    } catch (const std::runtime_error& failure) {
        table.Error = failure.what();
        return table;
    }

    for (const Record& r : table.Records) {
        const auto& e = r.Entries;
        switch (r.Kind) {
        case 'P':
            if (e.size() == 6) {
                table.CaseSensitive = e[4].Int == 1;
                table.StartSymbol = e[5].Int;
            }
            break;
        case 'C':
            table.CharSetUnits.push_back(e.at(1).Text);
            table.CharSets.push_back(detail::LowBytes(e.at(1).Text));
            break;
        case 'S':
            table.Symbols.push_back({detail::LowBytes(e.at(1).Text), e.at(2).Int});
            break;
        case 'R': {
            Rule rule;
            rule.Head = e.at(1).Int;
            for (std::size_t i = 3; i < e.size(); ++i)
                rule.Body.push_back(e[i].Int);
            table.Rules.push_back(rule);
            break;
        }
        case 'D': {
            DfaState state;
            state.Accept = e.at(1).Int == 1 ? e.at(2).Int : -1;
            for (std::size_t i = 4; i + 1 < e.size(); i += 3)
                state.Edges.push_back({e[i].Int, e[i + 1].Int});
            table.Dfa.push_back(state);
            break;
        }
        case 'L': {
            std::vector<Action> actions;
            for (std::size_t i = 2; i + 2 < e.size(); i += 4)
                actions.push_back({e[i].Int, e[i + 1].Int, e[i + 2].Int});
            table.Lalr.push_back(actions);
            break;
        }
        default:
            break;
        }
    }
    return table;
}

inline Table LoadTable()
{
    return DecodeTable(ReadBytes(TablePath()));
}

// Whether the engine would take edge's set for character c.
inline bool EdgeMatches(const Table& table, const DfaEdge& edge, char c)
{
    const std::string& set = table.CharSets.at(static_cast<std::size_t>(edge.CharSet));
    if (table.CaseSensitive)
        return set.find(c) != std::string::npos;
    for (char member : set) {
        if (detail::Upper(member) == detail::Upper(c))
            return true;
    }
    return false;
}

struct Lexeme
{
    int Symbol = -1; // the error symbol for a character no terminal begins with
    std::string Text;
};

// Reads one token at pos by longest match; an unmatched character becomes an error token.
inline Lexeme ReadToken(const Table& table, std::string_view text, std::size_t pos)
{
    int state = 0;
    int accept = -1;
    std::size_t acceptLength = 0;
    for (std::size_t length = 1; pos + length <= text.size(); ++length) {
        const char c = text[pos + length - 1];
        int next = -1;
        for (const DfaEdge& edge : table.Dfa.at(static_cast<std::size_t>(state)).Edges) {
            if (EdgeMatches(table, edge, c)) {
                next = edge.Target;
                break;
            }
        }
        if (next < 0)
            break;
        state = next;
        if (table.Dfa.at(static_cast<std::size_t>(state)).Accept >= 0) {
            accept = table.Dfa[static_cast<std::size_t>(state)].Accept;
            acceptLength = length;
        }
    }
    if (accept < 0)
        return {table.SymbolIndex("Error"), std::string(text.substr(pos, 1))};
    return {accept, std::string(text.substr(pos, acceptLength))};
}

// Every token of text except whitespace; a comment line swallows the rest of its line.
// Reading goes on after an error token so that what follows it can be checked too.
inline std::vector<Lexeme> Tokenize(const Table& table, std::string_view text)
{
    std::vector<Lexeme> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        Lexeme token = ReadToken(table, text, pos);
        pos += token.Text.size();
        const int kind = table.Symbols.at(static_cast<std::size_t>(token.Symbol)).Kind;
        if (kind == 2)
            continue;
        if (kind == 6) {
            while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n')
                ++pos;
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

} // namespace grammar_test
