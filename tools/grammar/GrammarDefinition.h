#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The readable grammar definition as the generator holds it after reading the file.

// Symbol kinds as the table stores them.
enum GrammarSymbolKind
{
    gskNonTerminal = 0,
    gskTerminal = 1,
    gskWhitespace = 2,
    gskEnd = 3,
    gskCommentStart = 4,
    gskCommentEnd = 5,
    gskCommentLine = 6,
    gskError = 7
};

// A regular definition: a tree of character sets joined by concatenation, alternation and
// the postfix operators.
struct RegexNode
{
    enum Kind
    {
        rkSet,       // one character out of Points
        rkConcat,    // Children one after another
        rkAlternate, // one of Children
        rkStar,      // Children[0] zero or more times
        rkPlus,      // Children[0] one or more times
        rkOptional   // Children[0] or nothing
    };
    Kind NodeKind = rkSet;
    std::vector<char32_t> Points; // sorted, without repeats
    std::vector<std::unique_ptr<RegexNode>> Children;
};

struct GrammarSymbol
{
    int Index = -1;
    std::string Name;
    int Kind = gskNonTerminal;
    // A terminal spelled exactly by a fixed text; it wins over a defined terminal that
    // matches the same text (keywords over Identifier).
    bool Literal = false;
    std::unique_ptr<RegexNode> Regex; // null for nonterminals, EOF and Error
    int Line = 0;                     // line of the definition file, for messages
};

struct GrammarRule
{
    int Index = -1;
    int Head = -1;
    std::vector<int> Body;
    int Line = 0;
};

struct GrammarDefinition
{
    std::string Name;
    std::string Version;
    std::string Author;
    std::string About;
    bool CaseSensitive = false;
    int StartSymbol = -1;
    std::vector<GrammarSymbol> Symbols; // in index order
    std::vector<GrammarRule> Rules;     // in index order
};

// Reads a definition text; on failure returns false and sets Error to "line N: message".
bool ParseGrammarDefinition(std::string_view text, GrammarDefinition& grammar, std::string& error);

// Reads a definition file; on failure returns false with a message naming the file.
bool ReadGrammarDefinition(const std::string& path, GrammarDefinition& grammar, std::string& error);

// UTF-8 to code points; false on a malformed sequence.
bool DecodeUtf8(std::string_view text, std::u32string& points);

// "<Head> ::= a b <C>" for messages.
std::string DescribeRule(const GrammarDefinition& grammar, const GrammarRule& rule);
