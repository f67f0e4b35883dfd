/*
 * Tests how TGOLDParser loads compiled grammar tables and how it copes when they are damaged. The
 * tables come from the TestTables helpers as records, which a test may edit and then serialize
 * with WriteCgt before LoadTables reads them. A load that fails must leave the parser empty, with
 * no symbols, so that Parse answers prNotLoaded. Damage is applied both to records (missing,
 * repeated, reordered or out of range) and to raw bytes (wrong headers, trailing bytes, truncation
 * and single changed bytes). A last test checks the duplicate and lookup rules of TVariableList.
 */
#include "TestTables.h"

#include "language/engine/GOLDParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace
{
using TRecords = std::vector<TCgtRecord>;

// A record's first entry is a byte entry naming its kind, and the second entry is compared with
// index; an index of -1 takes the first record of the kind. The function throws when nothing
// matches, so an edit aimed at a record that does not exist fails the test.
TCgtRecord& FindRecord(TRecords& records, char kind, int index = -1)
{
    for (TCgtRecord& r : records) {
        if (!r.empty() && r[0].Type == 'b' && r[0].Value == kind && (index < 0 || r[1].Value == index))
            return r;
    }
    throw std::runtime_error("no such record");
}

void EraseRecord(TRecords& records, char kind, int index = -1)
{
    TCgtRecord& r = FindRecord(records, kind, index);
    // The reference is turned back into an iterator through its offset in the vector's storage.
    records.erase(records.begin() + (&r - records.data()));
}

// Runs Parse until it stops reporting progress; a bounded number of calls, since a damaged
// table may cycle through reductions.
TParseResult ParseToEnd(TGOLDParser& parser, int maxCalls = 2000)
{
    TParseResult r = prNone;
    for (int i = 0; i < maxCalls; ++i) {
        r = parser.Parse();
        // Accept, any error and prNotLoaded all end the loop. If maxCalls runs out, the last
        // progress result is returned.
        if (r != prTokenRead && r != prReduction && r != prNone)
            break;
    }
    return r;
}

TEST(GrammarReader, ReadsParametersCountsAndLowBytesOfStrings)
{
    TTestGrammar g = LexerGrammar();
    g.Name = u"Gram\u0104";    // Ą keeps its low byte 0x04
    g.Author = u"Za\u017C\u00F3\u0142\u0107"; // Zażółć
    TGOLDParser parser;
    ASSERT_TRUE(parser.LoadTables(g.Bytes()));

    const TVariableList& p = parser.Parameters();
    // The six parameters come back in this order.
    ASSERT_EQ(p.Count(), 6);
    const char* names[] = {"Name", "Version", "Author", "About", "Case Sensitive", "Start Symbol"};
    // Each UTF-16 unit keeps only its low byte, so letters outside Latin-1 turn into other bytes,
    // while ó (0xF3) survives.
    const std::string values[] = {"Gram\x04", "1.0", "Za|\xF3" "B\x07", "about", "False", "Start"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p.Name(i), names[i]);
        EXPECT_EQ(p.Value(i), values[i]) << names[i];
    }
    // The Case Sensitive value "False" switches IgnoreCase on.
    EXPECT_TRUE(parser.IgnoreCase());

    EXPECT_EQ(parser.SymbolCount(), 13);
    EXPECT_EQ(parser.CharSetCount(), 13);
    EXPECT_EQ(parser.RuleCount(), 1);
    EXPECT_EQ(parser.DFAStateCount(), 15);
    EXPECT_EQ(parser.LALRStateCount(), 1);
    EXPECT_EQ(parser.CharSet(11), std::string("abcdefghijklmnopqrstuvwxyz ;\x04\xB9"));
    // Indexes outside a table give an empty set or null rather than failing.
    EXPECT_EQ(parser.CharSet(13), "");
    EXPECT_EQ(parser.Symbol(13), nullptr);
    EXPECT_EQ(parser.Symbol(-1), nullptr);
    EXPECT_EQ(parser.StartSymbol()->Name, "Start");
    EXPECT_EQ(parser.EndSymbol()->TableIndex, kEOF);
    EXPECT_EQ(parser.ErrorSymbol()->TableIndex, kError);
    EXPECT_EQ(parser.Symbol(kComment)->Name, "Comment Line");
    EXPECT_EQ(parser.Symbol(kComment)->Kind, skCommentLine);

    // DFA state 3 accepts the < symbol and leaves on character set 4 to state 5. State 7 accepts
    // nothing, shown as -1.
    const TFAState* d3 = parser.DFAState(3);
    ASSERT_NE(d3, nullptr);
    EXPECT_EQ(d3->AcceptSymbol, kLess);
    ASSERT_EQ(d3->Edges.size(), 2u);
    EXPECT_EQ(d3->Edges[1].CharSet, 4);
    EXPECT_EQ(d3->Edges[1].Target, 5);
    EXPECT_EQ(parser.DFAState(7)->AcceptSymbol, -1);
}

TEST(GrammarReader, BuildsRulesAndActionsWithTheirSymbols)
{
    TGOLDParser parser;
    ASSERT_TRUE(parser.LoadTables(ExpressionGrammar().Bytes()));
    // Rule 1 has three body symbols with + in the middle, and Name gives its head.
    const TRule* r1 = parser.Rule(1);
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->TableIndex, 1);
    EXPECT_EQ(r1->Name(), "<E>");
    ASSERT_EQ(r1->Symbols.size(), 3u);
    EXPECT_EQ(r1->Symbols[1]->Name, "+");
    EXPECT_FALSE(r1->IsSingleNonTerminal());
    // IsSingleNonTerminal holds for a body of exactly one nonterminal; rule 4's single symbol is a
    // terminal.
    EXPECT_TRUE(parser.Rule(0)->IsSingleNonTerminal());
    EXPECT_TRUE(parser.Rule(2)->IsSingleNonTerminal());
    EXPECT_FALSE(parser.Rule(4)->IsSingleNonTerminal()); // one terminal

    const TLRActionTable* s0 = parser.LALRState(0);
    ASSERT_NE(s0, nullptr);
    // IndexOfSymbol gives the action's position in the state's table, or -1 for a symbol the state
    // has no action for.
    EXPECT_EQ(s0->IndexOfSymbol(xNum), 1);
    EXPECT_EQ(s0->IndexOfSymbol(xPlus), -1);
    EXPECT_EQ(s0->Actions[4].Action, laGoto);
    EXPECT_EQ(s0->Actions[4].Value, 3);
    // The grammar has ten LALR states, numbered 0 to 9.
    EXPECT_EQ(parser.LALRState(10), nullptr);
    EXPECT_EQ(parser.Parameters().Value(5), "S");
}

TEST(GrammarReader, CaseSensitiveParameterTurnsOffIgnoreCase)
{
    TTestGrammar g = LexerGrammar();
    g.CaseSensitive = true;
    TGOLDParser parser;
    ASSERT_TRUE(parser.LoadTables(g.Bytes()));
    EXPECT_EQ(parser.Parameters().Value(4), "True");
    EXPECT_FALSE(parser.IgnoreCase());
}

TEST(GrammarReader, LoadsFromAStreamAndRefusesAnUnreadableOne)
{
    TGOLDParser parser;
    std::istringstream good(ExpressionGrammar().Bytes());
    EXPECT_TRUE(parser.LoadTables(good));
    EXPECT_EQ(parser.LALRStateCount(), 10);

    std::istringstream bad(ExpressionGrammar().Bytes());
    bad.setstate(std::ios::badbit);
    EXPECT_FALSE(parser.LoadTables(bad));
    // A refused load also drops the tables of the earlier successful load on the same parser.
    EXPECT_EQ(parser.LALRStateCount(), 0);
    parser.SetSource("1");
    EXPECT_EQ(parser.Parse(), prNotLoaded);
}

TEST(GrammarReader, AcceptsRecordsInAnyOrderAfterTheSizes)
{
    TRecords records = ExpressionGrammar().Records();
    // P, T, I first, then the remaining records reversed: L and D before S and C.
    std::reverse(records.begin() + 3, records.end());
    TGOLDParser parser;
    ASSERT_TRUE(parser.LoadTables(WriteCgt(records)));
    parser.SetSource("1+2");
    // The reordered tables still parse a whole input to acceptance.
    EXPECT_EQ(ParseToEnd(parser), prAccept);
}

// One damage scenario. Loads tells whether LoadTables must still accept the tables after Damage
// has edited their records.
struct TTableCase
{
    const char* Name;
    bool Loads;
    std::function<void(TRecords&)> Damage;
};

// at() throws std::out_of_range when the record has no such entry, so a wrong entry index fails
// the test.
void SetEntry(TRecords& r, char kind, int index, std::size_t entry, TCgtEntry value)
{
    FindRecord(r, kind, index).at(entry) = std::move(value);
}

const std::vector<TTableCase>& TableCases()
{
    // The out-of-range values are the first index past each table: 11 symbols, 6 character sets, 5
    // rules, 7 DFA states and 10 LALR states. The first six cases are damage the reader tolerates.
    static const std::vector<TTableCase> cases = {
        {"intact", true, [](TRecords&) {}},
        {"unknown record kind skipped", true, [](TRecords& r) { r.push_back({CgtByte('X'), CgtInt(1)}); }},
        {"record of an integer kind skipped", true, [](TRecords& r) { r.push_back({CgtInt('S'), CgtInt(1)}); }},
        {"empty record skipped", true, [](TRecords& r) { r.insert(r.begin() + 2, TCgtRecord{}); }},
        {"meaningless accept index of a non-accepting state", true,
         [](TRecords& r) { SetEntry(r, 'D', 0, 3, CgtInt(999)); }},
        {"repeated symbol record", true, [](TRecords& r) { r.push_back(FindRecord(r, 'S', 4)); }},
        {"no T record", false, [](TRecords& r) { EraseRecord(r, 'T'); }},
        {"C record before T", false,
         [](TRecords& r) {
             // The record is copied first, because inserting into the vector can reallocate it and
             // leave a reference dangling.
             TCgtRecord c = FindRecord(r, 'C', 0);
             r.insert(r.begin(), c);
         }},
        {"second T record", false, [](TRecords& r) { r.push_back(FindRecord(r, 'T')); }},
        {"no symbols", false, [](TRecords& r) { SetEntry(r, 'T', -1, 1, CgtInt(0)); }},
        {"no character sets", false, [](TRecords& r) { SetEntry(r, 'T', -1, 2, CgtInt(0)); }},
        {"no rules", false, [](TRecords& r) { SetEntry(r, 'T', -1, 3, CgtInt(0)); }},
        {"no DFA states", false, [](TRecords& r) { SetEntry(r, 'T', -1, 4, CgtInt(0)); }},
        {"no LALR states", false, [](TRecords& r) { SetEntry(r, 'T', -1, 5, CgtInt(0)); }},
        {"T record too short", false, [](TRecords& r) { FindRecord(r, 'T').pop_back(); }},
        {"no P record", false, [](TRecords& r) { EraseRecord(r, 'P'); }},
        {"start symbol out of range", false, [](TRecords& r) { SetEntry(r, 'P', -1, 6, CgtInt(11)); }},
        {"case flag not boolean", false, [](TRecords& r) { SetEntry(r, 'P', -1, 5, CgtInt(0)); }},
        {"initial DFA state out of range", false, [](TRecords& r) { SetEntry(r, 'I', -1, 1, CgtInt(7)); }},
        {"initial LALR state out of range", false, [](TRecords& r) { SetEntry(r, 'I', -1, 2, CgtInt(10)); }},
        {"missing character set", false, [](TRecords& r) { EraseRecord(r, 'C', 5); }},
        {"missing symbol", false, [](TRecords& r) { EraseRecord(r, 'S', 6); }},
        {"missing rule", false, [](TRecords& r) { EraseRecord(r, 'R', 4); }},
        {"missing DFA state", false, [](TRecords& r) { EraseRecord(r, 'D', 6); }},
        {"missing LALR state", false, [](TRecords& r) { EraseRecord(r, 'L', 9); }},
        {"character set index out of range", false, [](TRecords& r) { SetEntry(r, 'C', 0, 1, CgtInt(6)); }},
        {"character set without text", false, [](TRecords& r) { FindRecord(r, 'C', 2).pop_back(); }},
        {"symbol index out of range", false, [](TRecords& r) { SetEntry(r, 'S', 3, 1, CgtInt(11)); }},
        {"symbol kind unknown", false, [](TRecords& r) { SetEntry(r, 'S', 7, 3, CgtInt(8)); }},
        {"symbol name is an integer", false, [](TRecords& r) { SetEntry(r, 'S', 7, 2, CgtInt(1)); }},
        {"no end symbol", false, [](TRecords& r) { SetEntry(r, 'S', xEOF, 3, CgtInt(1)); }},
        {"no error symbol", false, [](TRecords& r) { SetEntry(r, 'S', xError, 3, CgtInt(1)); }},
        {"rule index out of range", false, [](TRecords& r) { SetEntry(r, 'R', 1, 1, CgtInt(5)); }},
        {"rule head out of range", false, [](TRecords& r) { SetEntry(r, 'R', 1, 2, CgtInt(11)); }},
        {"rule body symbol out of range", false, [](TRecords& r) { SetEntry(r, 'R', 1, 5, CgtInt(11)); }},
        {"rule body entry not an integer", false, [](TRecords& r) { SetEntry(r, 'R', 1, 5, CgtEmpty()); }},
        {"rule without its reserved entry", false, [](TRecords& r) { FindRecord(r, 'R', 2).resize(3); }},
        {"DFA state index out of range", false, [](TRecords& r) { SetEntry(r, 'D', 1, 1, CgtInt(7)); }},
        {"accepted symbol out of range", false, [](TRecords& r) { SetEntry(r, 'D', 1, 3, CgtInt(11)); }},
        {"edge character set out of range", false, [](TRecords& r) { SetEntry(r, 'D', 0, 5, CgtInt(6)); }},
        {"edge target out of range", false, [](TRecords& r) { SetEntry(r, 'D', 0, 6, CgtInt(7)); }},
        {"edge cut short", false, [](TRecords& r) { FindRecord(r, 'D', 0).pop_back(); }},
        {"LALR state index out of range", false, [](TRecords& r) { SetEntry(r, 'L', 1, 1, CgtInt(10)); }},
        {"action symbol out of range", false, [](TRecords& r) { SetEntry(r, 'L', 0, 3, CgtInt(11)); }},
        {"action kind 0", false, [](TRecords& r) { SetEntry(r, 'L', 0, 4, CgtInt(0)); }},
        {"action kind 5", false, [](TRecords& r) { SetEntry(r, 'L', 0, 4, CgtInt(5)); }},
        {"shift to a missing state", false, [](TRecords& r) { SetEntry(r, 'L', 0, 5, CgtInt(10)); }},
        {"goto to a missing state", false, [](TRecords& r) { SetEntry(r, 'L', 0, 17, CgtInt(10)); }},
        {"reduce by a missing rule", false, [](TRecords& r) { SetEntry(r, 'L', 3, 5, CgtInt(5)); }},
        {"action cut short", false, [](TRecords& r) { FindRecord(r, 'L', 0).pop_back(); }},
        {"entry of unknown type", false, [](TRecords& r) { FindRecord(r, 'S', 4).push_back({'X', 0, {}}); }},
    };
    return cases;
}

TEST(GrammarReader, DamagedTablesAreRefusedWithoutHarm)
{
    // Every case damages a fresh copy of the records and loads it into a fresh parser.
    for (const TTableCase& c : TableCases()) {
        SCOPED_TRACE(c.Name);
        TRecords records = ExpressionGrammar().Records();
        c.Damage(records);
        TGOLDParser parser;
        EXPECT_EQ(parser.LoadTables(WriteCgt(records)), c.Loads);
        parser.SetSource("(1+2)+3");
        if (c.Loads) {
            EXPECT_EQ(ParseToEnd(parser), prAccept);
        } else {
            // A refused table leaves nothing loaded, not even symbols read before the fault.
            EXPECT_FALSE(parser.Loaded());
            EXPECT_EQ(parser.SymbolCount(), 0);
            EXPECT_EQ(parser.Parse(), prNotLoaded);
        }
    }
}

TEST(GrammarReader, DamagedBytesAreRefused)
{
    const std::string good = ExpressionGrammar().Bytes();
    std::string noTerminator;
    // Each character is followed by a zero byte, which gives the header in 16-bit units but
    // without its closing zero unit.
    for (const char c : std::string("GOLD Parser Tables/v1.0")) {
        noTerminator.push_back(c);
        noTerminator.push_back('\0');
    }
    // The header must match exactly, letter case included, and any bytes after the last complete
    // record are refused.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"wrong header", WriteCgt(ExpressionGrammar().Records(), u"GOLD Parser Tables/v5.0")},
        {"header of another case", WriteCgt(ExpressionGrammar().Records(), u"gold parser tables/v1.0")},
        {"header only", WriteCgt({})},
        {"header without terminator", noTerminator},
        {"trailing byte that is no record", good + "X"},
        {"trailing half record", good + "M"},
        {"odd trailing byte", good + "M\x01"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TGOLDParser parser;
        EXPECT_FALSE(parser.LoadTables(bytes));
        parser.SetSource("1");
        EXPECT_EQ(parser.Parse(), prNotLoaded);
    }
}

TEST(GrammarReader, EveryTruncationIsRefused)
{
    const std::string good = ExpressionGrammar().Bytes();
    // Every proper prefix, the empty one included, must be refused.
    for (std::size_t length = 0; length < good.size(); ++length) {
        TGOLDParser parser;
        EXPECT_FALSE(parser.LoadTables(std::string_view(good).substr(0, length))) << "length " << length;
        EXPECT_EQ(parser.Parse(), prNotLoaded);
    }
}

// Single damaged bytes anywhere: whether the table is refused or not, nothing may crash or hang.
TEST(GrammarReader, CorruptedBytesNeverCrashTheEngine)
{
    const std::string good = ExpressionGrammar().Bytes();
    // The sources cover a comment line, empty input, two numbers in a row, unclosed parentheses
    // and a lone ?.
    const char* sources[] = {"(1+2)+3 ; uwaga\r\n", "", "1 1", "((", "?"};
    int loaded = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        const auto original = static_cast<unsigned char>(good[at]);
        // Each byte is replaced by five values in turn, skipping any that equals the original
        // byte.
        for (const int value : {0x00, 0xFF, original ^ 0x01, original ^ 0x08, original ^ 0x80}) {
            if (value == original)
                continue;
            std::string bytes = good;
            bytes[at] = static_cast<char>(value);
            TGOLDParser parser;
            if (!parser.LoadTables(bytes))
                continue;
            ++loaded;
            for (const char* source : sources) {
                parser.SetSource(source);
                // Trimmed reductions are switched on too, so that path also meets the damaged
                // tables.
                parser.SetTrimReductions(true);
                // A limit of 200 calls ends a table that cycles through reductions.
                ParseToEnd(parser, 200);
            }
        }
    }
    EXPECT_GT(loaded, 0); // some corruptions (texts, unused values) leave a usable table
}

TEST(VariableList, AddKeepsTheFirstPairOfAName)
{
    TVariableList list;
    EXPECT_TRUE(list.Add("Name", "a"));
    EXPECT_FALSE(list.Add("Name", "b"));
    EXPECT_TRUE(list.Add("name", "c")); // names compare exactly
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOf("name"), 1);
    EXPECT_EQ(list.IndexOf("NAME"), -1);

    std::string value = "unchanged";
    // A lookup that misses leaves the output string untouched.
    EXPECT_FALSE(list.GetValue("Other", value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_TRUE(list.GetValue("Name", value));
    EXPECT_EQ(value, "a");

    list.SetValue("Name", "z");
    // SetValue changes an existing pair only; an unknown name adds nothing.
    list.SetValue("Other", "ignored");
    EXPECT_EQ(list.Value(0), "z");
    EXPECT_EQ(list.Count(), 2);
    // An index past the end gives an empty name.
    EXPECT_EQ(list.Name(5), "");
}
} // namespace
