/*
 * Serialises the grammar, automaton and parse table into one byte buffer of 16-bit little-endian
 * words and typed records. WriteRecords writes the header text and then each record through
 * Record, which buffers typed entries so that their count can be written first. Any value or text
 * that does not fit throws WriteFailure, and WriteGrammarTable turns that into false with a
 * message and an empty buffer. FormatTableAsCpp turns the finished bytes into C++ source.
 */
#include "TableWriter.h"

#include <cstdio>

namespace {

class WriteFailure
{
public:
    explicit WriteFailure(std::string message) : Message(std::move(message)) {}
    std::string Message;
};

// Writes the low 16 bits, low byte first, so 0x1234 becomes 34 12. Higher bits are dropped, so
// callers check the range first.
void PutWord(std::vector<unsigned char>& out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

// Writes each UTF-16 unit as a word, then a zero word that ends the text.
void PutText(std::vector<unsigned char>& out, const std::u16string& text)
{
    for (char16_t unit : text)
        PutWord(out, unit);
    PutWord(out, 0);
}

std::u16string ToUtf16(const std::string& utf8)
{
    std::u32string points;
    if (!DecodeUtf8(utf8, points))
        throw WriteFailure("text '" + utf8 + "' is not valid UTF-8");
    std::u16string text;
    for (char32_t cp : points) {
        // Each code point becomes one unit, so points above 0xFFFF have no unit, and a zero would
        // read as the terminator.
        if (cp == 0 || cp > 0xFFFF)
            throw WriteFailure("text '" + utf8 + "' holds a character the table cannot store");
        text += static_cast<char16_t>(cp);
    }
    return text;
}

// Collects the entries of one record and writes 'M', their count and them.
class Record
{
public:
    // The record kind is the first entry, written as a byte entry and counted with the rest.
    Record(std::vector<unsigned char>& out, char kind) : Out(out) { Byte(kind); }

    void Byte(char value)
    {
        Entries.push_back('b');
        Entries.push_back(static_cast<unsigned char>(value));
        ++Count;
    }
    void Bool(bool value)
    {
        Entries.push_back('B');
        Entries.push_back(value ? 1 : 0);
        ++Count;
    }
    void Int(int value)
    {
        // An entry is one unsigned word, so -1 and any value above 65535 throw. This is why a
        // missing accept symbol is written as 0.
        if (value < 0 || value > 0xFFFF)
            throw WriteFailure("the value " + std::to_string(value) + " does not fit an integer entry");
        Entries.push_back('I');
        PutWord(Entries, static_cast<unsigned>(value));
        ++Count;
    }
    void Text(const std::u16string& value)
    {
        Entries.push_back('S');
        PutText(Entries, value);
        ++Count;
    }
    void Empty()
    {
        Entries.push_back('E');
        ++Count;
    }
    // Nothing reaches Out until Finish, so a record that throws midway adds no bytes, and a record
    // that is never finished is lost.
    void Finish()
    {
        if (Count > 0xFFFF)
            throw WriteFailure("a record has more entries than the layout allows");
        Out.push_back('M');
        PutWord(Out, static_cast<unsigned>(Count));
        Out.insert(Out.end(), Entries.begin(), Entries.end());
    }

private:
    std::vector<unsigned char>& Out;
    std::vector<unsigned char> Entries;
    int Count = 0;
};

void WriteRecords(const GrammarDefinition& grammar, const DfaTable& dfa, const LalrTable& lalr,
                  std::vector<unsigned char>& out)
{
    // The header is a zero-ended UTF-16 text, not a record.
    PutText(out, u"GOLD Parser Tables/v1.0");

    Record params(out, 'P');
    params.Text(ToUtf16(grammar.Name));
    params.Text(ToUtf16(grammar.Version));
    params.Text(ToUtf16(grammar.Author));
    params.Text(ToUtf16(grammar.About));
    params.Bool(grammar.CaseSensitive);
    params.Int(grammar.StartSymbol);
    params.Finish();

    Record sizes(out, 'T');
    sizes.Int(static_cast<int>(grammar.Symbols.size()));
    sizes.Int(static_cast<int>(dfa.CharSets.size()));
    sizes.Int(static_cast<int>(grammar.Rules.size()));
    sizes.Int(static_cast<int>(dfa.States.size()));
    sizes.Int(static_cast<int>(lalr.States.size()));
    sizes.Finish();

    // Both initial state numbers are 0, since state 0 starts both the DFA and the LALR table.
    Record initial(out, 'I');
    initial.Int(0);
    initial.Int(0);
    initial.Finish();

    for (std::size_t i = 0; i < dfa.CharSets.size(); ++i) {
        Record set(out, 'C');
        set.Int(static_cast<int>(i));
        set.Text(dfa.CharSets[i]);
        set.Finish();
    }
    for (const GrammarSymbol& symbol : grammar.Symbols) {
        Record rec(out, 'S');
        rec.Int(symbol.Index);
        rec.Text(ToUtf16(symbol.Name));
        rec.Int(symbol.Kind);
        rec.Finish();
    }
    for (const GrammarRule& rule : grammar.Rules) {
        Record rec(out, 'R');
        rec.Int(rule.Index);
        rec.Int(rule.Head);
        // An empty entry separates the head from the body symbols.
        rec.Empty();
        for (int symbol : rule.Body)
            rec.Int(symbol);
        rec.Finish();
    }
    for (std::size_t i = 0; i < dfa.States.size(); ++i) {
        const DfaState& state = dfa.States[i];
        Record rec(out, 'D');
        rec.Int(static_cast<int>(i));
        // A flag tells whether the state accepts, and the symbol entry is 0 when it does not,
        // since Int refuses -1. Each edge is written as char set, target and an empty entry.
        rec.Bool(state.AcceptSymbol >= 0);
        rec.Int(state.AcceptSymbol >= 0 ? state.AcceptSymbol : 0);
        rec.Empty();
        for (const DfaEdge& edge : state.Edges) {
            rec.Int(edge.CharSet);
            rec.Int(edge.Target);
            rec.Empty();
        }
        rec.Finish();
    }
    for (std::size_t i = 0; i < lalr.States.size(); ++i) {
        Record rec(out, 'L');
        rec.Int(static_cast<int>(i));
        rec.Empty();
        // Each action is written as symbol, kind, target and an empty entry, in the order the
        // state holds them.
        for (const LalrAction& action : lalr.States[i].Actions) {
            rec.Int(action.Symbol);
            rec.Int(action.Kind);
            rec.Int(action.Target);
            rec.Empty();
        }
        rec.Finish();
    }
}

} // namespace

bool WriteGrammarTable(const GrammarDefinition& grammar, const DfaTable& dfa, const LalrTable& lalr,
                       std::vector<unsigned char>& bytes, std::string& error)
{
    // The buffer is cleared before writing and again on failure, so the caller sees either the
    // whole table or no bytes.
    bytes.clear();
    try {
        WriteRecords(grammar, dfa, lalr, bytes);
    } catch (const WriteFailure& failure) {
        error = failure.Message;
        bytes.clear();
        return false;
    }
    return true;
}

std::string FormatTableAsCpp(const std::vector<unsigned char>& bytes)
{
    std::string text;
    // Reserves about six characters per byte, as in "0x1F, ", plus room for the fixed text.
    text.reserve(bytes.size() * 6 + 512);
    text += "// The grammar table, made by tolmo_grammar_gen from tools/grammar/tolmo.grammar.\n"
            "// Generated during the build; edit the definition, not this file.\n"
            "#include <cstddef>\n\n"
            "extern const unsigned char kTolmoCgtData[] = {";
    char buf[16];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Puts sixteen bytes on each line. Every value keeps its trailing comma, which C++ allows
        // before the closing brace.
        text += i % 16 == 0 ? "\n    " : " ";
        std::snprintf(buf, sizeof buf, "0x%02X,", bytes[i]);
        text += buf;
    }
    text += "\n};\n\nextern const std::size_t kTolmoCgtSize = " + std::to_string(bytes.size()) + ";\n";
    return text;
}
