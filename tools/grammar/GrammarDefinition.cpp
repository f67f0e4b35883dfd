/*
 * Reads a grammar definition text into a GrammarDefinition, one line at a time. Parse splits the
 * text into lines, TokenizeLine turns each into tokens, and ParseLine hands them to the parser of
 * the current section: parameters, sets, symbols or rules, which must come in that order. Named
 * character sets are kept in the parser so that later sets and symbol definitions can use earlier
 * ones, and symbols must exist before rules name them. Every check throws LineFailure, which Parse
 * turns into an error message with the line number. Finish then checks the file as a whole.
 */
#include "GrammarDefinition.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace {

// Regular definitions nest only as deep as the file writes them; this keeps a broken file
// from exhausting the stack.
constexpr int kMaxRegexDepth = 64;

// One token of a line; which of Text, Points and Value are filled depends on TokKind, and a
// default token is tkEnd with empty text, which TokenCursor hands out past the last token.
struct DefToken
{
    enum Kind
    {
        tkWord,
        tkNumber,    // a plain decimal number (indices, code points)
        tkCodePoint, // U+hex
        tkQuoted,
        tkNonTerminal, // <Name>
        tkSetRef,      // {Name}
        tkPunct,
        tkEnd
    };
    Kind TokKind = tkEnd;
    std::string Text;        // word, punctuation, quoted text as UTF-8, bracketed name
    std::u32string Points;   // quoted text as code points
    unsigned long Value = 0; // numbers and code points
};

// Thrown by every check while reading; Parse catches it and puts the current line number in front
// of Message.
class LineFailure
{
public:
    explicit LineFailure(std::string message) : Message(std::move(message)) {}
    std::string Message;
};

// A word may contain '.' and digits, but TokenizeLine never starts a word with either.
bool IsWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

unsigned long HexValue(char c)
{
    if (IsDigit(c))
        return static_cast<unsigned long>(c - '0');
    // OR with 0x20 folds 'A'-'F' to lower case, so 'C' and 'c' both give 12.
    return static_cast<unsigned long>((c | 0x20) - 'a' + 10);
}

// Splits one line into tokens, skipping blanks and stopping at a '#' comment; throws LineFailure
// on any character or form it does not know.
std::vector<DefToken> TokenizeLine(std::string_view line)
{
    std::vector<DefToken> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Skipping '\r' lets lines that end in CRLF read the same as lines that end in LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        DefToken tok;
        if (c == '\'' || c == '"') {
            std::string text;
            std::size_t j = i + 1;
            bool closed = false;
            while (j < line.size()) {
                if (line[j] == c) {
                    // A doubled quote inside the text stands for one, so 'it''s' reads as it's;
                    // the other kind of quote needs no doubling.
                    if (j + 1 < line.size() && line[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += line[j++];
            }
            if (!closed)
                throw LineFailure("unclosed quoted text");
            tok.TokKind = DefToken::tkQuoted;
            if (!DecodeUtf8(text, tok.Points))
                throw LineFailure("quoted text is not valid UTF-8");
            tok.Text = std::move(text);
            i = j;
        } else if (c == '<' || c == '{') {
            // The name runs to the first closing bracket and may hold spaces, as in <Expression
            // List>.
            const char close = c == '<' ? '>' : '}';
            const std::size_t end = line.find(close, i + 1);
            if (end == std::string_view::npos)
                throw LineFailure(std::string("missing '") + close + "'");
            tok.TokKind = c == '<' ? DefToken::tkNonTerminal : DefToken::tkSetRef;
            tok.Text = std::string(line.substr(i + 1, end - i - 1));
            if (tok.Text.empty())
                throw LineFailure(std::string("empty name in ") + c + close);
            i = end + 1;
        } else if (c == 'U' && i + 2 < line.size() && line[i + 1] == '+' && IsHexDigit(line[i + 2])) {
            std::size_t j = i + 2;
            unsigned long value = 0;
            while (j < line.size() && IsHexDigit(line[j])) {
                value = value * 16 + HexValue(line[j]);
                // Checking after each digit stops the value before it can overflow: U+110000 fails
                // on its last digit.
                if (value > 0x10FFFF)
                    throw LineFailure("code point out of range");
                ++j;
            }
            tok.TokKind = DefToken::tkCodePoint;
            tok.Value = value;
            tok.Text = std::string(line.substr(i, j - i));
            i = j;
        } else if (IsDigit(c)) {
            std::size_t j = i;
            unsigned long value = 0;
            while (j < line.size() && IsDigit(line[j])) {
                value = value * 10 + static_cast<unsigned long>(line[j] - '0');
                if (value > 0x10FFFF)
                    throw LineFailure("number out of range");
                ++j;
            }
            // A '.' may follow so that 65..90 needs no spaces, but 12a is rejected.
            if (j < line.size() && IsWordChar(line[j]) && line[j] != '.')
                throw LineFailure("malformed number");
            tok.TokKind = DefToken::tkNumber;
            tok.Value = value;
            tok.Text = std::string(line.substr(i, j - i));
            i = j;
        } else if (IsWordChar(c) && c != '.') {
            std::size_t j = i;
            while (j < line.size() && IsWordChar(line[j])) {
                // ".." ends a word so that ranges need no spaces.
                if (line[j] == '.' && j + 1 < line.size() && line[j + 1] == '.')
                    break;
                ++j;
            }
            tok.TokKind = DefToken::tkWord;
            tok.Text = std::string(line.substr(i, j - i));
            i = j;
        } else if (line.substr(i, 3) == "::=") {
            tok.TokKind = DefToken::tkPunct;
            tok.Text = "::=";
            i += 3;
        } else if (line.substr(i, 2) == "..") {
            tok.TokKind = DefToken::tkPunct;
            tok.Text = "..";
            i += 2;
        } else if (std::string_view("=+-|()*?").find(c) != std::string_view::npos) {
            tok.TokKind = DefToken::tkPunct;
            tok.Text = std::string(1, c);
            ++i;
        } else {
            throw LineFailure(std::string("unexpected character '") + c + "'");
        }
        tokens.push_back(std::move(tok));
    }
    return tokens;
}

// Hands out the tokens of one line.
class TokenCursor
{
public:
    explicit TokenCursor(std::vector<DefToken> tokens) : Tokens(std::move(tokens)) {}

    // Past the last token both return EndToken, so callers test TokKind rather than bounds; Next
    // returns a copy and moves on.
    const DefToken& Peek() const { return Pos < Tokens.size() ? Tokens[Pos] : EndToken; }
    DefToken Next() { return Pos < Tokens.size() ? Tokens[Pos++] : EndToken; }
    bool AtEnd() const { return Pos >= Tokens.size(); }
    bool PeekPunct(std::string_view p) const
    {
        return Peek().TokKind == DefToken::tkPunct && Peek().Text == p;
    }
    // Consumes the punctuation only when it matches; otherwise the line fails and the cursor stays
    // put.
    void ExpectPunct(std::string_view p)
    {
        if (!PeekPunct(p))
            throw LineFailure("expected '" + std::string(p) + "'");
        ++Pos;
    }
    // Used after a complete line form so that trailing tokens are an error rather than being
    // ignored.
    void ExpectEnd() const
    {
        if (!AtEnd())
            throw LineFailure("unexpected '" + Peek().Text + "' at the end of the line");
    }

private:
    std::vector<DefToken> Tokens;
    std::size_t Pos = 0;
    DefToken EndToken;
};

using CodePointSet = std::set<char32_t>;

// Rejects, for example, U+0000, U+D800 and U+1F600.
void CheckPoint(char32_t cp)
{
    // The table stores sets as UTF-16 text ended by a zero unit.
    if (cp == 0 || cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        throw LineFailure("a set member must be a code point from U+0001 to U+FFFF outside the surrogates");
}

// Holds the state that persists across lines: the current section, the sets defined so far, which
// parameters were given and the start symbol name until the symbols are known. Each Parse* method
// reads one line of its section and writes into Grammar.
class DefinitionParser
{
public:
    explicit DefinitionParser(GrammarDefinition& grammar) : Grammar(grammar) {}

    bool Parse(std::string_view text, std::string& error);

private:
    enum Section
    {
        secNone,
        secParameters,
        secSets,
        secSymbols,
        secRules
    };

    void ParseLine(std::string_view line);
    void ParseParameter(TokenCursor& cur);
    void ParseSet(TokenCursor& cur);
    void ParseSymbol(TokenCursor& cur);
    void ParseRule(TokenCursor& cur);
    void Finish();

    char32_t SetItem(TokenCursor& cur);
    CodePointSet SetTerm(TokenCursor& cur);
    CodePointSet SetExpression(TokenCursor& cur);

    std::unique_ptr<RegexNode> RegexAlternation(TokenCursor& cur, int depth);
    std::unique_ptr<RegexNode> RegexConcatenation(TokenCursor& cur, int depth);
    std::unique_ptr<RegexNode> RegexPostfix(TokenCursor& cur, int depth);
    std::unique_ptr<RegexNode> RegexAtom(TokenCursor& cur, int depth);

    int FindSymbol(const std::string& name, bool nonTerminal) const;

    GrammarDefinition& Grammar;
    // Only moves forward; ParseLine compares a new heading with it to keep the section order.
    Section Current = secNone;
    std::set<Section> SeenSections;
    int LineNumber = 0;
    // Sets by name, filled in file order; set expressions and symbol definitions look names up
    // here at the moment they are read.
    std::map<std::string, CodePointSet> Sets;
    // Keys are added by operator[], so a key that was never given reads as false.
    std::map<std::string, bool> ParameterSeen;
    // Kept as text because [Symbols] comes after [Parameters]; Finish resolves it to an index.
    std::string StartSymbolName;
    int StartSymbolLine = 0;
};

// The std::set is already sorted without repeats, which is what RegexNode::Points requires.
std::unique_ptr<RegexNode> SetNode(const CodePointSet& points)
{
    auto node = std::make_unique<RegexNode>();
    node->NodeKind = RegexNode::rkSet;
    node->Points.assign(points.begin(), points.end());
    return node;
}

// Builds one single-character set per code point, in a concatenation: "if" becomes
// concat({i},{f}). A one-character text gives the bare set node, which RegexAlternation can merge
// with other sets.
std::unique_ptr<RegexNode> LiteralNode(const std::u32string& text)
{
    if (text.empty())
        throw LineFailure("empty literal text");
    auto node = std::make_unique<RegexNode>();
    node->NodeKind = RegexNode::rkConcat;
    for (char32_t cp : text) {
        CheckPoint(cp);
        node->Children.push_back(SetNode(CodePointSet{cp}));
    }
    if (node->Children.size() == 1)
        return std::move(node->Children[0]);
    return node;
}

// Stops at the first failing line, so error holds a single message.
bool DefinitionParser::Parse(std::string_view text, std::string& error)
{
    // A leading UTF-8 byte order mark is dropped so that it does not reach the tokenizer.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    try {
        std::size_t start = 0;
        // Using <= reads a last line that has no newline; a text that ends in '\n' yields one more
        // empty line, which is skipped.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            ++LineNumber;
            ParseLine(text.substr(start, end - start));
            start = end + 1;
        }
        // Zero leaves file-wide messages from Finish without a line prefix, unless Finish sets the
        // line of the symbol it blames.
        LineNumber = 0;
        Finish();
    } catch (const LineFailure& failure) {
        error = LineNumber > 0 ? "line " + std::to_string(LineNumber) + ": " + failure.Message : failure.Message;
        return false;
    }
    return true;
}

// A line whose first non-blank character is '[' is a section heading; any other line goes to the
// parser of the current section.
void DefinitionParser::ParseLine(std::string_view line)
{
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string_view::npos && line[first] == '[') {
        const std::size_t close = line.find(']', first);
        if (close == std::string_view::npos)
            throw LineFailure("missing ']' in a section heading");
        // Only blanks or a '#' comment may follow the ']'.
        TokenCursor rest(TokenizeLine(line.substr(close + 1)));
        rest.ExpectEnd();
        // The name is taken exactly as written, so "[ Sets ]" counts as unknown.
        const std::string_view name = line.substr(first + 1, close - first - 1);
        Section section = secNone;
        if (name == "Parameters")
            section = secParameters;
        else if (name == "Sets")
            section = secSets;
        else if (name == "Symbols")
            section = secSymbols;
        else if (name == "Rules")
            section = secRules;
        else
            throw LineFailure("unknown section [" + std::string(name) + "]");
        // For example, [Sets] after [Symbols] fails, and so does a second [Sets].
        if (section <= Current || SeenSections.count(section))
            throw LineFailure("sections must come once each, in the order Parameters, Sets, Symbols, Rules");
        SeenSections.insert(section);
        Current = section;
        return;
    }
    TokenCursor cur(TokenizeLine(line));
    // Blank and comment-only lines are accepted anywhere, even before the first section.
    if (cur.AtEnd())
        return;
    switch (Current) {
    case secNone:
        throw LineFailure("text before the first section");
    case secParameters:
        ParseParameter(cur);
        break;
    case secSets:
        ParseSet(cur);
        break;
    case secSymbols:
        ParseSymbol(cur);
        break;
    case secRules:
        ParseRule(cur);
        break;
    }
}

// Reads Key = Value. Keys with spaces, such as 'Case Sensitive', have to be quoted, and each key
// may appear only once.
void DefinitionParser::ParseParameter(TokenCursor& cur)
{
    const DefToken key = cur.Next();
    if (key.TokKind != DefToken::tkWord && key.TokKind != DefToken::tkQuoted)
        throw LineFailure("expected a parameter name");
    cur.ExpectPunct("=");
    const DefToken value = cur.Next();
    cur.ExpectEnd();
    if (ParameterSeen[key.Text])
        throw LineFailure("parameter '" + key.Text + "' given twice");
    ParameterSeen[key.Text] = true;

    auto textValue = [&]() {
        if (value.TokKind != DefToken::tkQuoted)
            throw LineFailure("the value of '" + key.Text + "' must be quoted text");
        return value.Text;
    };
    if (key.Text == "Name") {
        Grammar.Name = textValue();
    } else if (key.Text == "Version") {
        Grammar.Version = textValue();
    } else if (key.Text == "Author") {
        Grammar.Author = textValue();
    } else if (key.Text == "About") {
        Grammar.About = textValue();
    } else if (key.Text == "Case Sensitive") {
        if (value.TokKind == DefToken::tkWord && value.Text == "True")
            Grammar.CaseSensitive = true;
        else if (value.TokKind == DefToken::tkWord && value.Text == "False")
            Grammar.CaseSensitive = false;
        else
            throw LineFailure("'Case Sensitive' must be True or False");
    } else if (key.Text == "Start Symbol") {
        if (value.TokKind != DefToken::tkNonTerminal)
            throw LineFailure("'Start Symbol' must name a <nonterminal>");
        StartSymbolName = value.Text;
        StartSymbolLine = LineNumber;
    } else {
        throw LineFailure("unknown parameter '" + key.Text + "'");
    }
}

// Reads one end of a range: a decimal number, a U+ code point or quoted text of exactly one
// character.
char32_t DefinitionParser::SetItem(TokenCursor& cur)
{
    const DefToken tok = cur.Next();
    char32_t cp = 0;
    if (tok.TokKind == DefToken::tkNumber || tok.TokKind == DefToken::tkCodePoint)
        cp = static_cast<char32_t>(tok.Value);
    else if (tok.TokKind == DefToken::tkQuoted && tok.Points.size() == 1)
        cp = tok.Points[0];
    else
        throw LineFailure("a range needs single characters or code points at both ends");
    CheckPoint(cp);
    return cp;
}

// One operand of a set expression: an earlier set, a quoted text taken as a list of its
// characters, or a single character or range.
CodePointSet DefinitionParser::SetTerm(TokenCursor& cur)
{
    const DefToken& tok = cur.Peek();
    if (tok.TokKind == DefToken::tkSetRef) {
        const auto it = Sets.find(tok.Text);
        if (it == Sets.end())
            throw LineFailure("unknown set {" + tok.Text + "}");
        cur.Next();
        return it->second;
    }
    // Quoted text of zero or several characters lands here; text of one character falls through so
    // that it can start a range.
    if (tok.TokKind == DefToken::tkQuoted && tok.Points.size() != 1) {
        DefToken text = cur.Next();
        if (cur.PeekPunct(".."))
            throw LineFailure("a range needs single characters at both ends");
        if (text.Points.empty())
            throw LineFailure("empty quoted text in a set");
        CodePointSet members;
        for (char32_t cp : text.Points) {
            CheckPoint(cp);
            members.insert(cp);
        }
        return members;
    }
    const char32_t low = SetItem(cur);
    char32_t high = low;
    if (cur.PeekPunct("..")) {
        cur.Next();
        high = SetItem(cur);
        if (high < low)
            throw LineFailure("a range must not run backwards");
    }
    CodePointSet members;
    // Surrogates inside a range are skipped, so U+D000..U+E000 keeps both sides of the gap. Both
    // ends are at most 0xFFFF, so ++cp cannot wrap.
    for (char32_t cp = low; cp <= high; ++cp) {
        if (cp < 0xD800 || cp > 0xDFFF)
            members.insert(cp);
    }
    return members;
}

// Applies + and - strictly from left to right: {Letter} + {Digit} - 'x' first adds the digits and
// then removes x. An empty result such as 'a' - 'a' fails.
CodePointSet DefinitionParser::SetExpression(TokenCursor& cur)
{
    CodePointSet result = SetTerm(cur);
    while (cur.PeekPunct("+") || cur.PeekPunct("-")) {
        const bool add = cur.Next().Text == "+";
        const CodePointSet term = SetTerm(cur);
        for (char32_t cp : term) {
            if (add)
                result.insert(cp);
            else
                result.erase(cp);
        }
    }
    if (result.empty())
        throw LineFailure("the set is empty");
    return result;
}

// Only sets defined on earlier lines can be used, so a set cannot refer to itself or to a later
// set.
void DefinitionParser::ParseSet(TokenCursor& cur)
{
    const DefToken name = cur.Next();
    if (name.TokKind != DefToken::tkWord)
        throw LineFailure("expected a set name");
    if (Sets.count(name.Text))
        throw LineFailure("set " + name.Text + " defined twice");
    cur.ExpectPunct("=");
    CodePointSet members = SetExpression(cur);
    cur.ExpectEnd();
    Sets[name.Text] = std::move(members);
}

// Recursive descent with the lowest priority first: alternation, then concatenation, then postfix
// operators, then atoms. Depth grows only at each parenthesis.
std::unique_ptr<RegexNode> DefinitionParser::RegexAlternation(TokenCursor& cur, int depth)
{
    if (depth > kMaxRegexDepth)
        throw LineFailure("the definition nests too deeply");
    std::vector<std::unique_ptr<RegexNode>> options;
    options.push_back(RegexConcatenation(cur, depth));
    while (cur.PeekPunct("|")) {
        cur.Next();
        options.push_back(RegexConcatenation(cur, depth));
    }
    if (options.size() == 1)
        return std::move(options[0]);
    // A choice between single characters is one set: fewer automaton states.
    bool allSets = true;
    for (const auto& option : options)
        allSets = allSets && option->NodeKind == RegexNode::rkSet;
    // Merging through a std::set keeps Points sorted without repeats, so 'a' | 'b' | {Digit}
    // becomes one set node.
    if (allSets) {
        CodePointSet merged;
        for (const auto& option : options)
            merged.insert(option->Points.begin(), option->Points.end());
        return SetNode(merged);
    }
    auto node = std::make_unique<RegexNode>();
    node->NodeKind = RegexNode::rkAlternate;
    node->Children = std::move(options);
    return node;
}

// Collects atoms until the line ends or a '|' or ')' appears; "a |" and "()" both fail as empty
// alternatives.
std::unique_ptr<RegexNode> DefinitionParser::RegexConcatenation(TokenCursor& cur, int depth)
{
    std::vector<std::unique_ptr<RegexNode>> parts;
    while (!cur.AtEnd() && !cur.PeekPunct("|") && !cur.PeekPunct(")"))
        parts.push_back(RegexPostfix(cur, depth));
    if (parts.empty())
        throw LineFailure("empty alternative in a definition");
    if (parts.size() == 1)
        return std::move(parts[0]);
    auto node = std::make_unique<RegexNode>();
    node->NodeKind = RegexNode::rkConcat;
    node->Children = std::move(parts);
    return node;
}

// Operators stack from the inside out: 'a'*? becomes Optional(Star(a)). Here '+' means one or
// more, not the union it means in set lines.
std::unique_ptr<RegexNode> DefinitionParser::RegexPostfix(TokenCursor& cur, int depth)
{
    std::unique_ptr<RegexNode> node = RegexAtom(cur, depth);
    while (cur.PeekPunct("*") || cur.PeekPunct("+") || cur.PeekPunct("?")) {
        const std::string op = cur.Next().Text;
        auto wrap = std::make_unique<RegexNode>();
        wrap->NodeKind = op == "*" ? RegexNode::rkStar : op == "+" ? RegexNode::rkPlus : RegexNode::rkOptional;
        wrap->Children.push_back(std::move(node));
        node = std::move(wrap);
    }
    return node;
}

// The token is consumed before it is checked, so an error names the token that was found.
std::unique_ptr<RegexNode> DefinitionParser::RegexAtom(TokenCursor& cur, int depth)
{
    const DefToken tok = cur.Next();
    switch (tok.TokKind) {
    case DefToken::tkQuoted:
        return LiteralNode(tok.Points);
    case DefToken::tkSetRef: {
        const auto it = Sets.find(tok.Text);
        if (it == Sets.end())
            throw LineFailure("unknown set {" + tok.Text + "}");
        return SetNode(it->second);
    }
    case DefToken::tkPunct:
        if (tok.Text == "(") {
            std::unique_ptr<RegexNode> inner = RegexAlternation(cur, depth + 1);
            cur.ExpectPunct(")");
            return inner;
        }
        break;
    default:
        break;
    }
    throw LineFailure(tok.TokKind == DefToken::tkEnd ? "the definition ends too early"
                                                     : "unexpected '" + tok.Text + "' in a definition");
}

// Reads: index, kind, name, and an optional = definition. A definable kind given without a
// definition is matched by its own name as fixed text.
void DefinitionParser::ParseSymbol(TokenCursor& cur)
{
    const DefToken index = cur.Next();
    if (index.TokKind != DefToken::tkNumber)
        throw LineFailure("a symbol line starts with its index");
    // Indices must count up from 0 without gaps, which keeps each symbol's Index equal to its
    // position in Symbols.
    if (index.Value != Grammar.Symbols.size())
        throw LineFailure("symbol index " + index.Text + " out of order; expected " +
                          std::to_string(Grammar.Symbols.size()));
    const DefToken kind = cur.Next();
    GrammarSymbol symbol;
    symbol.Index = static_cast<int>(index.Value);
    symbol.Line = LineNumber;
    // End, error and nonterminal symbols never get a Regex, so theirs stays null.
    bool mayDefine = true;
    if (kind.TokKind != DefToken::tkWord)
        throw LineFailure("expected a symbol kind");
    if (kind.Text == "end") {
        symbol.Kind = gskEnd;
        mayDefine = false;
    } else if (kind.Text == "error") {
        symbol.Kind = gskError;
        mayDefine = false;
    } else if (kind.Text == "nonterminal") {
        symbol.Kind = gskNonTerminal;
        mayDefine = false;
    } else if (kind.Text == "whitespace") {
        symbol.Kind = gskWhitespace;
    } else if (kind.Text == "commentline") {
        symbol.Kind = gskCommentLine;
    } else if (kind.Text == "terminal" || kind.Text == "keyword") {
        symbol.Kind = gskTerminal;
    } else {
        throw LineFailure("unknown symbol kind '" + kind.Text + "'");
    }
    const DefToken name = cur.Next();
    if (name.TokKind != DefToken::tkWord && name.TokKind != DefToken::tkQuoted)
        throw LineFailure("expected a symbol name");
    if (name.Text.empty())
        throw LineFailure("empty symbol name");
    symbol.Name = name.Text;
    // Nonterminals and all other kinds have separate namespaces, so a terminal and a nonterminal
    // may share a name.
    if (FindSymbol(symbol.Name, symbol.Kind == gskNonTerminal) >= 0)
        throw LineFailure("symbol '" + symbol.Name + "' named twice");
    // A keyword gets a definition only from its name, through the literal branch below.
    if (cur.PeekPunct("=")) {
        if (!mayDefine || kind.Text == "keyword")
            throw LineFailure("a symbol of kind " + kind.Text + " takes no definition");
        cur.Next();
        symbol.Regex = RegexAlternation(cur, 0);
    } else if (mayDefine) {
        std::u32string spelling;
        if (!DecodeUtf8(name.Text, spelling))
            throw LineFailure("symbol name is not valid UTF-8");
        symbol.Literal = true;
        symbol.Regex = LiteralNode(spelling);
    }
    cur.ExpectEnd();
    Grammar.Symbols.push_back(std::move(symbol));
}

// Linear search; returns the symbol's Index, which equals its position in Symbols, or -1 when no
// symbol matches.
int DefinitionParser::FindSymbol(const std::string& name, bool nonTerminal) const
{
    for (const GrammarSymbol& symbol : Grammar.Symbols) {
        if (symbol.Name == name && (symbol.Kind == gskNonTerminal) == nonTerminal)
            return symbol.Index;
    }
    return -1;
}

// Reads: index <Head> ::= body. The body lists nonterminals as <Name> and terminals by their bare
// or quoted names.
void DefinitionParser::ParseRule(TokenCursor& cur)
{
    const DefToken index = cur.Next();
    if (index.TokKind != DefToken::tkNumber)
        throw LineFailure("a rule line starts with its index");
    if (index.Value != Grammar.Rules.size())
        throw LineFailure("rule index " + index.Text + " out of order; expected " +
                          std::to_string(Grammar.Rules.size()));
    GrammarRule rule;
    rule.Index = static_cast<int>(index.Value);
    rule.Line = LineNumber;
    const DefToken head = cur.Next();
    if (head.TokKind != DefToken::tkNonTerminal)
        throw LineFailure("a rule's head is a <nonterminal>");
    rule.Head = FindSymbol(head.Text, true);
    if (rule.Head < 0)
        throw LineFailure("unknown nonterminal <" + head.Text + ">");
    cur.ExpectPunct("::=");
    // A line that ends right after "::=" gives a rule with an empty body.
    while (!cur.AtEnd()) {
        const DefToken item = cur.Next();
        int symbol = -1;
        if (item.TokKind == DefToken::tkNonTerminal) {
            symbol = FindSymbol(item.Text, true);
            if (symbol < 0)
                throw LineFailure("unknown nonterminal <" + item.Text + ">");
        } else if (item.TokKind == DefToken::tkWord || item.TokKind == DefToken::tkQuoted) {
            symbol = FindSymbol(item.Text, false);
            if (symbol < 0)
                throw LineFailure("unknown terminal '" + item.Text + "'");
            // Only terminal and keyword symbols may appear in a body; whitespace, comment, end and
            // error symbols are refused.
            if (Grammar.Symbols[static_cast<std::size_t>(symbol)].Kind != gskTerminal)
                throw LineFailure("'" + item.Text + "' cannot stand in a rule");
        } else {
            throw LineFailure("unexpected '" + item.Text + "' in a rule");
        }
        rule.Body.push_back(symbol);
    }
    Grammar.Rules.push_back(std::move(rule));
}

// Checks what no single line can check: all six parameters, exactly one end and one error symbol,
// at least one rule, a known start symbol and a rule for every nonterminal.
void DefinitionParser::Finish()
{
    for (const char* name : {"Name", "Version", "Author", "About", "Case Sensitive", "Start Symbol"}) {
        if (!ParameterSeen[name])
            throw LineFailure(std::string("parameter '") + name + "' is missing");
    }
    int ends = 0;
    int errors = 0;
    for (const GrammarSymbol& symbol : Grammar.Symbols) {
        ends += symbol.Kind == gskEnd;
        errors += symbol.Kind == gskError;
    }
    if (ends != 1 || errors != 1)
        throw LineFailure("the symbols need exactly one of kind end and one of kind error");
    if (Grammar.Rules.empty())
        throw LineFailure("the grammar has no rules");
    Grammar.StartSymbol = FindSymbol(StartSymbolName, true);
    if (Grammar.StartSymbol < 0) {
        // Setting LineNumber makes the message point at the 'Start Symbol' line.
        LineNumber = StartSymbolLine;
        throw LineFailure("unknown start symbol <" + StartSymbolName + ">");
    }
    for (const GrammarSymbol& symbol : Grammar.Symbols) {
        if (symbol.Kind != gskNonTerminal)
            continue;
        bool hasRule = false;
        for (const GrammarRule& rule : Grammar.Rules)
            hasRule = hasRule || rule.Head == symbol.Index;
        if (!hasRule) {
            LineNumber = symbol.Line;
            throw LineFailure("nonterminal <" + symbol.Name + "> has no rule");
        }
    }
}

// Decides whether DescribeRule can print a terminal name bare or has to quote it.
bool IsPlainWord(const std::string& name)
{
    for (char c : name) {
        if (!IsWordChar(c))
            return false;
    }
    return !name.empty();
}

} // namespace

// Clears points first; on false, points still holds the code points decoded before the bad
// sequence.
bool DecodeUtf8(std::string_view text, std::u32string& points)
{
    points.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else {
            return false;
        }
        // A lead byte needs extra more bytes after it: 0xE2 with only 2 bytes left, itself
        // included, fails because 2 <= 2.
        if (text.size() - i <= static_cast<std::size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms and values past Unicode are malformed.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // kMinimum is indexed by the number of extra bytes: C0 80 decodes to 0, below 0x80, and is
        // rejected. Encoded surrogates are rejected as well.
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        points.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The grammar is reset first; on failure it keeps whatever the lines before the failing one added.
bool ParseGrammarDefinition(std::string_view text, GrammarDefinition& grammar, std::string& error)
{
    grammar = GrammarDefinition();
    DefinitionParser parser(grammar);
    return parser.Parse(text, error);
}

// Binary mode passes '\r' through unchanged; the tokenizer skips it.
bool ReadGrammarDefinition(const std::string& path, GrammarDefinition& grammar, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // bad() catches a read error in the middle of the file, which the open check above cannot see.
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    if (!ParseGrammarDefinition(text, grammar, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Prints nonterminals in angle brackets and quotes terminals that are not plain words, for example
// <Sum> ::= <Sum> '+' num.
std::string DescribeRule(const GrammarDefinition& grammar, const GrammarRule& rule)
{
    std::string text = "<" + grammar.Symbols[static_cast<std::size_t>(rule.Head)].Name + "> ::=";
    for (int index : rule.Body) {
        const GrammarSymbol& symbol = grammar.Symbols[static_cast<std::size_t>(index)];
        if (symbol.Kind == gskNonTerminal)
            text += " <" + symbol.Name + ">";
        else if (IsPlainWord(symbol.Name))
            text += " " + symbol.Name;
        else
            text += " '" + symbol.Name + "'";
    }
    return text;
}
