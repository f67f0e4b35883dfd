// The generated table's layout: header, records in order, parameters, symbols and rules with
// the indices the program builder relies on, and a consistent automaton and parse table.

#include "TableReader.h"
#include "language/engine/EmbeddedData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace grammar_test;

namespace {

// The table is read and decoded once per suite and shared by every test; SetUp still checks the
// shared result before each test body.
class TableLayout : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Heap-allocated statics so they outlive single tests; TearDownTestSuite deletes and nulls
        // them.
        Bytes = new std::vector<unsigned char>(ReadBytes(TablePath()));
        Loaded = new Table(DecodeTable(*Bytes));
    }
    static void TearDownTestSuite()
    {
        delete Loaded;
        delete Bytes;
        Loaded = nullptr;
        Bytes = nullptr;
    }
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body runs when the table is missing or
        // failed to decode.
        ASSERT_FALSE(Bytes->empty()) << TablePath();
        ASSERT_EQ(Loaded->Error, "");
    }

    static std::vector<unsigned char>* Bytes;
    static Table* Loaded;
};

std::vector<unsigned char>* TableLayout::Bytes = nullptr;
Table* TableLayout::Loaded = nullptr;

// Encodes UTF-16 units to UTF-8 for readable failure messages, each unit alone: below 0x80 one
// byte, below 0x800 two, otherwise three; for example U+0104 gives 0xC0|4 = 0xC4 and 0x80|4 =
// 0x84.
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

// Renders a rule like the `kRules` strings: nonterminals (kind 0) in angle brackets, other symbols
// bare, and an empty body as "<Head> ::=" with nothing after.
std::string RuleText(const Table& table, const Rule& rule)
{
    std::string text = "<" + table.Symbols.at(static_cast<std::size_t>(rule.Head)).Name + "> ::=";
    for (int index : rule.Body) {
        const Symbol& symbol = table.Symbols.at(static_cast<std::size_t>(index));
        text += symbol.Kind == 0 ? " <" + symbol.Name + ">" : " " + symbol.Name;
    }
    return text;
}

} // namespace

TEST_F(TableLayout, HeaderParametersAndRecordOrder)
{
    const Table& t = *Loaded;
    EXPECT_EQ(t.Header, u"GOLD Parser Tables/v1.0");
    ASSERT_GE(t.Records.size(), 3u);

    const Record& p = t.Records[0];
    ASSERT_EQ(p.Kind, 'P');
    // Four text entries, one boolean and one integer; entry 5 is the start symbol index, and index
    // 51 in the symbol list is Program.
    ASSERT_EQ(p.Entries.size(), 6u);
    const std::string types = {p.Entries[0].Type, p.Entries[1].Type, p.Entries[2].Type,
                               p.Entries[3].Type, p.Entries[4].Type, p.Entries[5].Type};
    EXPECT_EQ(types, "SSSSBI");
    EXPECT_EQ(p.Entries[0].Text, u"tolmoLogo");
    EXPECT_EQ(p.Entries[1].Text, u"1.4");
    EXPECT_EQ(p.Entries[3].Text, u"tolmoLogo");
    EXPECT_EQ(p.Entries[4].Int, 0) << "Case Sensitive is false";
    EXPECT_EQ(p.Entries[5].Int, 51);

    // The T record holds the counts of symbols, sets, rules, DFA states and LALR states, in that
    // order; they fix how many records of each later kind must follow.
    const Record& sizes = t.Records[1];
    ASSERT_EQ(sizes.Kind, 'T');
    ASSERT_EQ(sizes.Entries.size(), 5u);
    const int nSymbols = sizes.Entries[0].Int;
    const int nSets = sizes.Entries[1].Int;
    const int nRules = sizes.Entries[2].Int;
    const int nDfa = sizes.Entries[3].Int;
    const int nLalr = sizes.Entries[4].Int;
    EXPECT_EQ(nSymbols, 58);
    EXPECT_EQ(nRules, 57);
    EXPECT_EQ(nLalr, 100);

    // Both integers are 0; `Parse` in ParseTableTest likewise starts from LALR state 0.
    const Record& initial = t.Records[2];
    ASSERT_EQ(initial.Kind, 'I');
    ASSERT_EQ(initial.Entries.size(), 2u);
    EXPECT_EQ(initial.Entries[0].Int, 0);
    EXPECT_EQ(initial.Entries[1].Int, 0);

    // Then exactly the announced number of C, S, R, D and L records, each group in index order.
    std::string expected;
    // For example two sets and three symbols would start the expected string "CCSSS".
    for (const auto& [kind, count] :
         {std::pair{'C', nSets}, {'S', nSymbols}, {'R', nRules}, {'D', nDfa}, {'L', nLalr}})
        expected += std::string(static_cast<std::size_t>(count), kind);
    std::string actual;
    std::map<char, int> nextIndex;
    for (std::size_t i = 3; i < t.Records.size(); ++i) {
        const Record& r = t.Records[i];
        actual += r.Kind;
        ASSERT_FALSE(r.Entries.empty());
        EXPECT_EQ(r.Entries[0].Type, 'I');
        // `nextIndex` starts each kind at 0, so records of one kind must number 0, 1, 2, ... in
        // file order.
        EXPECT_EQ(r.Entries[0].Int, nextIndex[r.Kind]++) << "record " << i << " of kind " << r.Kind;
    }
    EXPECT_EQ(actual, expected);
}

TEST_F(TableLayout, EmbeddedItemIsTheGeneratedTable)
{
    // The item embedded in the program must equal the table file; the lambda compares the `char`
    // view against the `unsigned char` bytes by value.
    const std::string_view item = FindEmbeddedData("TolmoCgt");
    ASSERT_EQ(item.size(), Bytes->size());
    EXPECT_TRUE(std::equal(item.begin(), item.end(), Bytes->begin(),
                           [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }));
}

TEST_F(TableLayout, SymbolsHaveTheirIndicesNamesAndKinds)
{
    static const char* const kNames[] = {
        "EOF", "Error", "Whitespace", "Comment Line", "-", "!=", "(", ")", "*", "/", "[", "]", "{", "}", "+",
        "<", "<=", "<>", "=", ">", ">=", "DecLiteral", "DZIEL", "FloatLiteral", "HexLiteral", "I",
        "Identifier", "JEZELI", "JUZ", "LUB", "NIE", "OTO", "POWTORZ", "PRZECIWNIE", "RealLiteral", "RESZTA",
        "StringLiteral", "VarIdentifier", "Block", "BlockExecutor", "BlockParameter", "Command", "Directive",
        "Directives", "Expression", "Expressions", "Factor", "If", "List", "ListItem", "ListItems", "Program",
        "Repeat", "SimpleExpression", "Term", "Value", "Variable", "Variables"};
    const Table& t = *Loaded;
    ASSERT_EQ(t.Symbols.size(), std::size(kNames));
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        // Index 0 (EOF) is kind 3, 1 (Error) kind 7, 2 (Whitespace) kind 2, 3 (Comment Line) kind
        // 6, 4 to 37 are terminals of kind 1, and 38 to 57 are nonterminals of kind 0.
        const int kind = i == 0 ? 3 : i == 1 ? 7 : i == 2 ? 2 : i == 3 ? 6 : i <= 37 ? 1 : 0;
        EXPECT_EQ(t.Symbols[i].Name, kNames[i]) << "symbol " << i;
        EXPECT_EQ(t.Symbols[i].Kind, kind) << "symbol " << i;
    }
    // Names are stored as plain ASCII, the start symbol is <Program>.
    for (const Record& r : t.Records) {
        if (r.Kind == 'S') {
            // Entry 1 of an S record is the symbol's name.
            for (char16_t unit : r.Entries[1].Text)
                EXPECT_LT(unit, 0x80);
        }
    }
    EXPECT_EQ(t.Symbols.at(static_cast<std::size_t>(t.StartSymbol)).Name, "Program");
}

TEST_F(TableLayout, RulesHaveTheirIndicesHeadsAndBodies)
{
    static const char* const kRules[] = {
        "<Program> ::= <Directives>",
        "<Directives> ::= <Directive>",
        "<Directives> ::= <Directives> <Directive>",
        "<Directive> ::= <Command>",
        "<Directive> ::= <Block>",
        "<Directive> ::= <Repeat>",
        "<Directive> ::= <If>",
        "<Command> ::= Identifier <Expressions>",
        "<Repeat> ::= POWTORZ <Expression> [ <Directives> ]",
        "<Block> ::= OTO Identifier <BlockParameter> <Directives> JUZ",
        "<If> ::= JEZELI <Expression> [ <Directives> ]",
        "<If> ::= JEZELI <Expression> [ <Directives> ] [ <Directives> ]",
        "<If> ::= JEZELI <Expression> [ <Directives> ] PRZECIWNIE [ <Directives> ]",
        "<Variable> ::= VarIdentifier",
        "<Variables> ::= <Variable>",
        "<Variables> ::= <Variables> <Variable>",
        "<ListItem> ::= <Expressions>",
        "<ListItems> ::= <ListItem>",
        "<ListItems> ::= <ListItems> <ListItem>",
        "<List> ::= [ <ListItems> ]",
        "<Value> ::= StringLiteral",
        "<Value> ::= DecLiteral",
        "<Value> ::= HexLiteral",
        "<Value> ::= FloatLiteral",
        "<Value> ::= RealLiteral",
        "<Value> ::= <List>",
        "<Value> ::= <Variable>",
        "<Value> ::= { <BlockExecutor> }",
        "<BlockParameter> ::=",
        "<BlockParameter> ::= <Variables>",
        "<BlockExecutor> ::= Identifier <Expressions>",
        "<Expressions> ::=",
        "<Expressions> ::= <Expression>",
        "<Expressions> ::= <Expressions> <Expression>",
        "<Expression> ::= <SimpleExpression>",
        "<Expression> ::= <SimpleExpression> = <SimpleExpression>",
        "<Expression> ::= <SimpleExpression> <> <SimpleExpression>",
        "<Expression> ::= <SimpleExpression> != <SimpleExpression>",
        "<Expression> ::= <SimpleExpression> < <SimpleExpression>",
        "<Expression> ::= <SimpleExpression> <= <SimpleExpression>",
        "<Expression> ::= <SimpleExpression> > <SimpleExpression>",
        "<Expression> ::= <SimpleExpression> >= <SimpleExpression>",
        "<SimpleExpression> ::= <Term>",
        "<SimpleExpression> ::= <SimpleExpression> + <Term>",
        "<SimpleExpression> ::= <SimpleExpression> - <Term>",
        "<SimpleExpression> ::= <SimpleExpression> LUB <Term>",
        "<Term> ::= <Factor>",
        "<Term> ::= <Term> * <Factor>",
        "<Term> ::= <Term> / <Factor>",
        "<Term> ::= <Term> DZIEL <Factor>",
        "<Term> ::= <Term> RESZTA <Factor>",
        "<Term> ::= <Term> I <Factor>",
        "<Factor> ::= ( <Expression> )",
        "<Factor> ::= + <Factor>",
        "<Factor> ::= - <Factor>",
        "<Factor> ::= NIE <Factor>",
        "<Factor> ::= <Value>"};
    const Table& t = *Loaded;
    ASSERT_EQ(t.Rules.size(), std::size(kRules));
    for (std::size_t i = 0; i < std::size(kRules); ++i)
        EXPECT_EQ(RuleText(t, t.Rules[i]), kRules[i]) << "rule " << i;
    // The reserved entry after the head is empty.
    for (const Record& r : t.Records) {
        if (r.Kind == 'R') {
            EXPECT_EQ(r.Entries.at(2).Type, 'E');
        }
    }
}

TEST_F(TableLayout, CharacterSetsAreDistinctAndOnlyTheStringSetLeavesAscii)
{
    const Table& t = *Loaded;
    // Equal sizes mean no two character sets hold the same units.
    const std::set<std::u16string> distinct(t.CharSetUnits.begin(), t.CharSetUnits.end());
    EXPECT_EQ(distinct.size(), t.CharSetUnits.size());

    const std::u16string polish = u"ÓóĄąĆćĘęŁłŃńŚśŹźŻż";
    int setsWithPolish = 0;
    for (const std::u16string& set : t.CharSetUnits) {
        EXPECT_FALSE(set.empty());
        bool wide = false;
        for (char16_t unit : set)
            wide = wide || unit > 0xFF;
        if (!wide)
            continue;
        ++setsWithPolish;
        for (char16_t letter : polish)
            EXPECT_NE(set.find(letter), std::u16string::npos) << "missing " << Utf8(std::u16string(1, letter));
        // The one wide set must hold every listed letter and no apostrophe.
        EXPECT_EQ(set.find(u'\''), std::u16string::npos);
    }
    EXPECT_EQ(setsWithPolish, 1);
}

TEST_F(TableLayout, AutomatonIsDeterministicForTheEnginesCaseInsensitiveTest)
{
    const Table& t = *Loaded;
    ASSERT_FALSE(t.Dfa.empty());
    for (std::size_t s = 0; s < t.Dfa.size(); ++s) {
        const DfaState& state = t.Dfa[s];
        // Accepting states may accept only terminals (1), Whitespace (2) or Comment Line (6),
        // never EOF, Error or a nonterminal.
        if (state.Accept >= 0) {
            const int kind = t.Symbols.at(static_cast<std::size_t>(state.Accept)).Kind;
            EXPECT_TRUE(kind == 1 || kind == 2 || kind == 6) << "state " << s;
        }
        // Apart from the start state, a state that neither accepts nor has edges could never
        // produce a token.
        EXPECT_TRUE(s == 0 || state.Accept >= 0 || !state.Edges.empty()) << "dead state " << s;
        // Bytes 1 to 255 are tried against every edge through `EdgeMatches`; more than one match
        // in a state would make the next state ambiguous. Byte 0 is not checked.
        for (int c = 1; c < 256; ++c) {
            int matches = 0;
            for (const DfaEdge& edge : state.Edges) {
                ASSERT_LT(static_cast<std::size_t>(edge.Target), t.Dfa.size());
                matches += EdgeMatches(t, edge, static_cast<char>(c));
            }
            EXPECT_LE(matches, 1) << "state " << s << ", character " << c;
        }
    }
    // An accepting start state would let the empty text count as a token.
    EXPECT_EQ(t.Dfa[0].Accept, -1) << "the empty text is no token";
}

TEST_F(TableLayout, ParseTableActionsAreWellFormed)
{
    const Table& t = *Loaded;
    int accepts = 0;
    for (std::size_t s = 0; s < t.Lalr.size(); ++s) {
        int lastSymbol = -1;
        for (const Action& a : t.Lalr[s]) {
            ASSERT_LT(static_cast<std::size_t>(a.Symbol), t.Symbols.size());
            // Strictly rising symbol indices rule out two actions for one symbol in a state.
            EXPECT_GT(a.Symbol, lastSymbol) << "state " << s << ": one action per symbol, in symbol order";
            lastSymbol = a.Symbol;
            const int kind = t.Symbols[static_cast<std::size_t>(a.Symbol)].Kind;
            // Kind 1 shifts a terminal to a state, 2 reduces by a rule on a terminal or EOF (kind
            // 3), 3 is a goto on a nonterminal, and 4 accepts on EOF with target 0.
            switch (a.Kind) {
            case 1:
                EXPECT_EQ(kind, 1);
                EXPECT_LT(static_cast<std::size_t>(a.Target), t.Lalr.size());
                break;
            case 2:
                EXPECT_TRUE(kind == 1 || kind == 3);
                EXPECT_LT(static_cast<std::size_t>(a.Target), t.Rules.size());
                break;
            case 3:
                EXPECT_EQ(kind, 0);
                EXPECT_LT(static_cast<std::size_t>(a.Target), t.Lalr.size());
                break;
            case 4:
                ++accepts;
                EXPECT_EQ(t.Symbols[static_cast<std::size_t>(a.Symbol)].Name, "EOF");
                EXPECT_EQ(a.Target, 0);
                break;
            default:
                ADD_FAILURE() << "state " << s << ": action kind " << a.Kind;
            }
        }
    }
    EXPECT_EQ(accepts, 1);
    // Every rule is reduced somewhere, so none is shadowed by the shift preference.
    std::set<int> reduced;
    for (const auto& actions : t.Lalr) {
        for (const Action& a : actions) {
            if (a.Kind == 2)
                reduced.insert(a.Target);
        }
    }
    EXPECT_EQ(reduced.size(), t.Rules.size());
}
