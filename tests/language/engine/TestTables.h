/*
 * Builds grammar tables as bytes for the engine's tests, so that each test can describe a grammar
 * as plain vectors and hand it to LoadTables. TTestGrammar holds the symbols, character sets,
 * rules, DFA states and LALR states. Records turns these into typed entries, and WriteCgt writes a
 * UTF-16 header followed by each record through PutRecord, PutString and PutUInt16.
 * ExpressionGrammar and LexerGrammar are ready-made tables, with enums naming their symbol
 * indices; tests copy and alter them to build broken or special tables.
 */
#pragma once
// Small grammar tables written in the v1.0 record format, for the engine's tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One typed entry of a record. Type decides whether Value or Text is written, and 'E' writes the
// type byte alone.
struct TCgtEntry
{
    char Type = 'E';
    int Value = 0;
    std::u16string Text;
};

inline TCgtEntry CgtEmpty()
{
    return {'E', 0, {}};
}
inline TCgtEntry CgtByte(char c)
{
    // The byte goes through unsigned char, so characters above 127 keep the values 128 to 255
    // instead of turning negative.
    return {'b', static_cast<unsigned char>(c), {}};
}
inline TCgtEntry CgtBool(bool b)
{
    return {'B', b ? 1 : 0, {}};
}
inline TCgtEntry CgtInt(int i)
{
    return {'I', i, {}};
}
inline TCgtEntry CgtText(std::u16string s)
{
    return {'S', 0, std::move(s)};
}
// Latin-1 text: every byte becomes one UTF-16 unit.
inline TCgtEntry CgtText(std::string_view s)
{
    std::u16string units;
    for (const char c : s)
        units.push_back(static_cast<unsigned char>(c));
    return CgtText(units);
}

using TCgtRecord = std::vector<TCgtEntry>;

inline void PutUInt16(std::string& out, int value)
{
    // Written little-endian, low byte first, keeping only the low 16 bits: 300 gives 2C 01, and -1
    // gives FF FF.
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void PutString(std::string& out, const std::u16string& text)
{
    for (const char16_t unit : text)
        PutUInt16(out, unit);
    // A zero unit closes each string.
    PutUInt16(out, 0);
}

inline void PutRecord(std::string& out, const TCgtRecord& record)
{
    // Every record starts with 'M' and a 16-bit count of its entries.
    out.push_back('M');
    PutUInt16(out, static_cast<int>(record.size()));
    for (const TCgtEntry& entry : record) {
        out.push_back(entry.Type);
        switch (entry.Type) {
        case 'b':
        case 'B':
            // Bytes and booleans take one byte each; CgtBool only ever stores 0 or 1.
            out.push_back(static_cast<char>(entry.Value));
            break;
        case 'I':
            PutUInt16(out, entry.Value);
            break;
        case 'S':
            PutString(out, entry.Text);
            break;
        // Any other type, 'E' among them, has no payload after its type byte.
        default:
            break;
        }
    }
}

inline std::string WriteCgt(const std::vector<TCgtRecord>& records,
                            const std::u16string& header = u"GOLD Parser Tables/v1.0")
{
    std::string out;
    // The header string comes before any record; a caller may pass another header.
    PutString(out, header);
    for (const TCgtRecord& record : records)
        PutRecord(out, record);
    return out;
}

// A grammar described by its tables, written in the order P, T, I, C, S, R, D, L.
struct TTestGrammar
{
    struct TSymbolDef
    {
        // Kind is written as given. Both grammars below use the same numbers for EOF, Error,
        // Whitespace and Comment Line, with 1 for terminals and 0 for nonterminals.
        std::string Name;
        int Kind;
    };
    struct TRuleDef
    {
        int Head;
        std::vector<int> Body;
    };
    struct TEdgeDef
    {
        int CharSet;
        int Target;
    };
    struct TDFADef
    {
        int Accept; // -1: not accepting
        std::vector<TEdgeDef> Edges;
    };
    struct TActionDef
    {
        // Action uses the codes named in ExpressionGrammar: 1 shift, 2 reduce, 3 goto, 4 accept.
        // Value is the target state, the rule, or 0 for accept.
        int Symbol;
        int Action;
        int Value;
    };

    std::u16string Name = u"test";
    std::u16string Version = u"1.0";
    std::u16string Author = u"tests";
    std::u16string About = u"about";
    bool CaseSensitive = false;
    // StartSymbol, InitialDFA and InitialLALR are indices into Symbols, DFAStates and LALRStates.
    int StartSymbol = 0;
    int InitialDFA = 0;
    int InitialLALR = 0;
    std::vector<TSymbolDef> Symbols;
    // Each character set is a string of its members, one UTF-16 unit per member.
    std::vector<std::u16string> CharSets;
    std::vector<TRuleDef> Rules;
    std::vector<TDFADef> DFAStates;
    std::vector<std::vector<TActionDef>> LALRStates;

    std::vector<TCgtRecord> Records() const
    {
        std::vector<TCgtRecord> records;
        // The parameters are written as name, version, author, about, case sensitivity and start
        // symbol, in that order.
        records.push_back({CgtByte('P'), CgtText(Name), CgtText(Version), CgtText(Author), CgtText(About),
                           CgtBool(CaseSensitive), CgtInt(StartSymbol)});
        // The counts are taken from the vectors, so a test that pushes an extra rule gets a
        // matching count without touching this record.
        records.push_back({CgtByte('T'), CgtInt(static_cast<int>(Symbols.size())),
                           CgtInt(static_cast<int>(CharSets.size())), CgtInt(static_cast<int>(Rules.size())),
                           CgtInt(static_cast<int>(DFAStates.size())), CgtInt(static_cast<int>(LALRStates.size()))});
        records.push_back({CgtByte('I'), CgtInt(InitialDFA), CgtInt(InitialLALR)});
        // Character sets and symbols carry their own index as the first entry after the type byte.
        for (std::size_t i = 0; i < CharSets.size(); ++i)
            records.push_back({CgtByte('C'), CgtInt(static_cast<int>(i)), CgtText(CharSets[i])});
        for (std::size_t i = 0; i < Symbols.size(); ++i)
            records.push_back({CgtByte('S'), CgtInt(static_cast<int>(i)), CgtText(Symbols[i].Name),
                               CgtInt(Symbols[i].Kind)});
        for (std::size_t i = 0; i < Rules.size(); ++i) {
            // A rule is written as its index, its head, an empty entry, then the body symbols; an
            // empty body leaves just those first entries.
            TCgtRecord r{CgtByte('R'), CgtInt(static_cast<int>(i)), CgtInt(Rules[i].Head), CgtEmpty()};
            for (const int s : Rules[i].Body)
                r.push_back(CgtInt(s));
            records.push_back(r);
        }
        for (std::size_t i = 0; i < DFAStates.size(); ++i) {
            const TDFADef& d = DFAStates[i];
            // A non-accepting state writes false and symbol 0. Each edge is a character set, a
            // target state and an empty entry.
            TCgtRecord r{CgtByte('D'), CgtInt(static_cast<int>(i)), CgtBool(d.Accept >= 0),
                         CgtInt(d.Accept >= 0 ? d.Accept : 0), CgtEmpty()};
            for (const TEdgeDef& e : d.Edges) {
                r.push_back(CgtInt(e.CharSet));
                r.push_back(CgtInt(e.Target));
                r.push_back(CgtEmpty());
            }
            records.push_back(r);
        }
        for (std::size_t i = 0; i < LALRStates.size(); ++i) {
            // Each LALR action takes four entries: symbol, action, value and an empty one.
            TCgtRecord r{CgtByte('L'), CgtInt(static_cast<int>(i)), CgtEmpty()};
            for (const TActionDef& a : LALRStates[i]) {
                r.push_back(CgtInt(a.Symbol));
                r.push_back(CgtInt(a.Action));
                r.push_back(CgtInt(a.Value));
                r.push_back(CgtEmpty());
            }
            records.push_back(r);
        }
        return records;
    }

    // The bytes are encoded from the current fields, so changes made to a copy after
    // ExpressionGrammar returns are included.
    std::string Bytes() const { return WriteCgt(Records()); }
};

// Symbol indices of ExpressionGrammar().
enum
{
    // The values follow the order of ExpressionGrammar's Symbols, so one cannot change without the
    // other.
    xEOF = 0,
    xError = 1,
    xWhitespace = 2,
    xComment = 3,
    xPlus = 4,
    xLParen = 5,
    xRParen = 6,
    xNum = 7,
    xS = 8,
    xE = 9,
    xT = 10,
};

// S ::= E (rule 0), E ::= E '+' T (1), E ::= T (2), T ::= '(' E ')' (3), T ::= Num (4),
// with whitespace and ';' comment lines. LALR states as worked out by hand:
//   0: start          1: S .           2: S ::= E . | E . '+' T   3: E ::= T .
//   4: '(' . E ')'    5: Num .         6: E '+' . T               7: '(' E . ')' | E . '+' T
//   8: E '+' T .      9: '(' E ')' .
inline TTestGrammar ExpressionGrammar()
{
    TTestGrammar g;
    g.Name = u"expr";
    g.StartSymbol = xS;
    g.Symbols = {{"EOF", 3},       {"Error", 7}, {"Whitespace", 2}, {"Comment Line", 6},
                 {"+", 1},         {"(", 1},     {")", 1},          {"Num", 1},
                 {"S", 0},         {"E", 0},     {"T", 0}};
    // Character set i leads from DFA state 0 to state i + 1: '+', '(', ')', digits, whitespace and
    // ';'.
    g.CharSets = {u"+", u"(", u")", u"0123456789", u" \t\r\n", u";"};
    g.Rules = {{xS, {xE}}, {xE, {xE, xPlus, xT}}, {xE, {xT}}, {xT, {xLParen, xE, xRParen}}, {xT, {xNum}}};
    // State 4 repeats on digits so that Num takes a whole run of them, and state 5 does the same
    // for whitespace. State 6 accepts the ';' alone; the tests show the rest of the line is
    // skipped as well.
    g.DFAStates = {
        {-1, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}},
        {xPlus, {}},
        {xLParen, {}},
        {xRParen, {}},
        {xNum, {{3, 4}}},
        {xWhitespace, {{4, 5}}},
        {xComment, {}},
    };
    const int shift = 1, reduce = 2, go = 3, accept = 4;
    // T and E are followed by EOF, '+' and ')', so a state that only reduces does so on these
    // three lookaheads.
    const std::vector<int> followT = {xEOF, xPlus, xRParen};
    auto reduceOn = [&](int rule) {
        std::vector<TTestGrammar::TActionDef> actions;
        for (const int s : followT)
            actions.push_back({s, reduce, rule});
        return actions;
    };
    // Position i in this list is state i of the comment above. State 2 reduces S ::= E only on EOF
    // and shifts '+' to extend the sum.
    g.LALRStates = {
        {{xLParen, shift, 4}, {xNum, shift, 5}, {xS, go, 1}, {xE, go, 2}, {xT, go, 3}},
        {{xEOF, accept, 0}},
        {{xEOF, reduce, 0}, {xPlus, shift, 6}},
        reduceOn(2),
        {{xLParen, shift, 4}, {xNum, shift, 5}, {xE, go, 7}, {xT, go, 3}},
        reduceOn(4),
        {{xLParen, shift, 4}, {xNum, shift, 5}, {xT, go, 8}},
        {{xRParen, shift, 9}, {xPlus, shift, 6}},
        reduceOn(1),
        reduceOn(3),
    };
    return g;
}

// Symbol indices of LexerGrammar().
enum
{
    kEOF = 0,
    kError = 1,
    kWhitespace = 2,
    kComment = 3,
    kLess = 4,
    kLessEqual = 5,
    kNotEqual = 6,
    kNum = 7,
    kFloat = 8,
    kId = 9,
    kOto = 10,
    kStr = 11,
    kStart = 12,
};

// A lexicon for the tokeniser: '<' '<=' '<>', Num, Float (Num '.' Num), identifiers with the
// keyword OTO, apostrophe strings, whitespace and ';' comment lines. The keyword's sets are
// "O" and "t" so that the case rule is tested on both the text and the set side. The one LALR
// state shifts every terminal back to itself, so Parse reports every token read.
inline TTestGrammar LexerGrammar()
{
    TTestGrammar g;
    g.Name = u"lexer";
    g.StartSymbol = kStart;
    g.Symbols = {{"EOF", 3}, {"Error", 7}, {"Whitespace", 2}, {"Comment Line", 6}, {"<", 1},
                 {"<=", 1},  {"<>", 1},    {"Num", 1},        {"Float", 1},        {"Id", 1},
                 {"OTO", 1}, {"Str", 1},   {"Start", 0}};
    const std::u16string letters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::u16string digits = u"0123456789";
    g.CharSets = {
        u" \t\r\n",                                       // 0 whitespace
        u";",                                             // 1
        u"<",                                             // 2
        u"=",                                             // 3
        u">",                                             // 4
        digits,                                           // 5
        u".",                                             // 6
        letters,                                          // 7
        u"O",                                             // 8
        u"t",                                             // 9
        u"'",                                             // 10
        u"abcdefghijklmnopqrstuvwxyz ;\u0104\u00B9",      // 11 string characters: lower case only
        letters + digits,                                 // 12
    };
    // The LALR state below has no reduce action, so this rule is never applied.
    g.Rules = {{kStart, {kId}}};
    // '<' is accepted at once but can go on to '<=' or '<>'. A Num followed by '.' enters the
    // non-accepting state 7, so a Float needs digits after the dot. A word starting with O runs
    // through states 9, 10 and 11, and any further letter or digit drops it back to state 12, a
    // plain Id. Inside a string only set 11 repeats, and an apostrophe closes it as Str.
    g.DFAStates = {
        {-1, {{0, 1}, {1, 2}, {2, 3}, {5, 6}, {8, 9}, {7, 12}, {10, 13}}}, // 0
        {kWhitespace, {{0, 1}}},                                         // 1
        {kComment, {}},                                                  // 2
        {kLess, {{3, 4}, {4, 5}}},                                       // 3
        {kLessEqual, {}},                                                // 4
        {kNotEqual, {}},                                                 // 5
        {kNum, {{5, 6}, {6, 7}}},                                        // 6
        {-1, {{5, 8}}},                                                  // 7
        {kFloat, {{5, 8}}},                                              // 8
        {kId, {{9, 10}, {12, 12}}},                                      // 9  "O"
        {kId, {{8, 11}, {12, 12}}},                                      // 10 "Ot"
        {kOto, {{12, 12}}},                                              // 11 "OtO"
        {kId, {{12, 12}}},                                               // 12
        {-1, {{11, 13}, {10, 14}}},                                      // 13 inside a string
        {kStr, {}},                                                      // 14
    };
    // Every terminal from '<' to Str is shifted with action 1 back to state 0, and EOF is accepted
    // with action 4; Error and the two skipped kinds get no action.
    std::vector<TTestGrammar::TActionDef> loop;
    for (int s = kLess; s <= kStr; ++s)
        loop.push_back({s, 1, 0});
    loop.push_back({kEOF, 4, 0});
    g.LALRStates = {loop};
    return g;
}
