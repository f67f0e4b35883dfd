// Tokens as the table's automaton reads them, by the engine's rules (longest match, case
// ignored), on prepared code-page-1250 text.

#include "TableReader.h"

#include <gtest/gtest.h>

using namespace grammar_test;

namespace {

// Decoded once, on first use, and shared by every test in this file. Callers check Error before
// relying on the result.
const Table& Loaded()
{
    static const Table table = LoadTable();
    return table;
}

// "Symbol[text]" per token, separated by spaces.
std::string Render(std::string_view text)
{
    // Tokenize drops whitespace tokens and cuts a comment line down to its opening token, so a
    // case shows "Comment Line[;]" with the rest of that line gone.
    const Table& t = Loaded();
    std::string out;
    for (const Lexeme& token : Tokenize(t, text)) {
        if (!out.empty())
            out += ' ';
        // For "1, 2", "1," has no accepting state, so longest match backs off to "1". The lone ","
        // then matches no terminal and is rendered as "Error[,]".
        out += t.Symbols.at(static_cast<std::size_t>(token.Symbol)).Name + "[" + token.Text + "]";
    }
    return out;
}

struct TokenCase
{
    const char* Text;
    const char* Tokens;
};

// Each text is rendered and compared as a whole, so a wrong token boundary fails as clearly as a
// wrong symbol.
const TokenCase kCases[] = {
    // Numbers.
    {"1,5 1.5", "FloatLiteral[1,5] FloatLiteral[1.5]"},
    {"1, 2", "DecLiteral[1] Error[,] DecLiteral[2]"},
    {"1. 2", "DecLiteral[1] Error[.] DecLiteral[2]"},
    {"1e5 1,e5 1.5E-3 2.E+7", "RealLiteral[1e5] RealLiteral[1,e5] RealLiteral[1.5E-3] RealLiteral[2.E+7]"},
    {"1E+", "DecLiteral[1] Identifier[E] +[+]"},
    {"007", "DecLiteral[007]"},
    {"$ff #FF $0a9", "HexLiteral[$ff] HexLiteral[#FF] HexLiteral[$0a9]"},
    {"$ # $g", "Error[$] Error[#] Error[$] Identifier[g]"},
    // Texts.
    {"'it''s'", "StringLiteral['it''s']"},
    {"'' 'a'", "StringLiteral[''] StringLiteral['a']"},
    {"'abc", "Error['] Identifier[abc]"},
    {"'a\r\nb'", "Error['] Identifier[a] Identifier[b] Error[']"},
    {"'a;b' ; uwaga 'x\r\nNA", "StringLiteral['a;b'] Comment Line[;] Identifier[NA]"},
    {"'{#185} [1] \t\xA0'", "StringLiteral['{#185} [1] \t\xA0']"},
    {"'\x80'", "Error['] Error[\x80] Error[']"},
    // Variables, names and keywords.
    {":x :wynik.funkcji \"x \"wynik.funkcji",
     "VarIdentifier[:x] VarIdentifier[:wynik.funkcji] VarIdentifier[\"x] VarIdentifier[\"wynik.funkcji]"},
    {":1 :_a", "Error[:] DecLiteral[1] Error[:] Error[_] Identifier[a]"},
    {"jezeli Jezeli JEZELI JEZELIX", "JEZELI[jezeli] JEZELI[Jezeli] JEZELI[JEZELI] Identifier[JEZELIX]"},
    {"IDZ NIEBIESKI OTOCZ JU LISTA.DODAJ wynik_2",
     "Identifier[IDZ] Identifier[NIEBIESKI] Identifier[OTOCZ] Identifier[JU] Identifier[LISTA.DODAJ] "
     "Identifier[wynik_2]"},
    {"dziel i juz lub nie oto powtorz przeciwnie reszta",
     "DZIEL[dziel] I[i] JUZ[juz] LUB[lub] NIE[nie] OTO[oto] POWTORZ[powtorz] PRZECIWNIE[przeciwnie] "
     "RESZTA[reszta]"},
    // Operators and separators.
    {"! != <= <> >= < > =", "Error[!] !=[!=] <=[<=] <>[<>] >=[>=] <[<] >[>] =[=]"},
    {"a<=b-(c)*d/e+[f]{g}", "Identifier[a] <=[<=] Identifier[b] -[-] ([(] Identifier[c] )[)] *[*] Identifier[d] "
                            "/[/] Identifier[e] +[+] [[[] Identifier[f] ][]] {[{] Identifier[g] }[}]"},
    {"NA\xA0" "10\tPR\x0B\x0C" "90", "Identifier[NA] DecLiteral[10] Identifier[PR] DecLiteral[90]"},
};

} // namespace

TEST(Tokenize, EdgeCasesReadAsDefined)
{
    // These stop the test early, because with no states ReadToken's at() on state 0 would throw.
    ASSERT_EQ(Loaded().Error, "");
    ASSERT_FALSE(Loaded().Dfa.empty());
    for (const TokenCase& c : kCases)
        EXPECT_EQ(Render(c.Text), c.Tokens) << "text: " << c.Text;
}

TEST(Tokenize, WhitespaceSpansLinesAndNoBreakSpaces)
{
    const Table& t = Loaded();
    // The run of mixed blanks and line breaks is read as a single token, and the trailing x shows
    // where the match stops.
    const Lexeme token = ReadToken(t, " \t\r\n\xA0\x0B\x0C x", 0);
    EXPECT_EQ(t.Symbols.at(static_cast<std::size_t>(token.Symbol)).Name, "Whitespace");
    EXPECT_EQ(token.Text, " \t\r\n\xA0\x0B\x0C ");
}

// Which single bytes a string literal may hold: the string-character set after the engine
// keeps only the low byte of each stored letter.
TEST(Tokenize, StringLiteralAcceptsExactlyTheStringCharacterBytes)
{
    const Table& t = Loaded();
    const int literal = t.SymbolIndex("StringLiteral");
    // Byte 0 is skipped; every other byte is tried alone between quotes.
    for (int b = 1; b < 256; ++b) {
        const bool expected = b == 9 || (b >= 32 && b <= 126 && b != '\'') || b == 160 || b == 4 || b == 5 ||
                              b == 6 || b == 7 || b == 24 || b == 25 || b == 211 || b == 243;
        // For the quote byte itself the text is "'''". Its longest match is the empty literal
        // "''", so the comparison below yields false, as expected.
        const std::string text = std::string("'") + static_cast<char>(b) + "'";
        const Lexeme token = ReadToken(t, text, 0);
        // Both the symbol and the full length must match. A prefix match therefore counts as not
        // accepted.
        EXPECT_EQ(token.Symbol == literal && token.Text == text, expected) << "byte " << b;
    }
}
