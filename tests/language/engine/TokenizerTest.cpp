#include "TestTables.h"

#include "language/engine/GOLDParser.h"

#include <gtest/gtest.h>

namespace
{
struct TRead
{
    std::string Symbol;
    std::string Text;
    int StartPos;
    int EndPos;
    int Line;
};

// Reads every token of `text` with the lexer grammar, whose parser accepts any sequence.
// Stops at the first result other than prTokenRead, which goes to `last`.
std::vector<TRead> ReadAll(const std::string& text, TParseResult* last = nullptr, bool caseSensitive = false)
{
    TTestGrammar g = LexerGrammar();
    g.CaseSensitive = caseSensitive;
    TGOLDParser parser;
    EXPECT_TRUE(parser.LoadTables(g.Bytes()));
    parser.SetSource(text);
    std::vector<TRead> tokens;
    TParseResult r = prNone;
    for (int guard = 0; guard < 10000; ++guard) {
        r = parser.Parse();
        if (r != prTokenRead)
            break;
        const TToken* t = parser.CurrentToken();
        tokens.push_back({t->Symbol->Name, t->Text, t->StartPos, t->EndPos, parser.LineNumber()});
    }
    if (last)
        *last = r;
    return tokens;
}

std::string Describe(const std::vector<TRead>& tokens)
{
    std::string out;
    for (const TRead& t : tokens)
        out += t.Symbol + "[" + t.Text + "] ";
    return out;
}

struct TLexCase
{
    std::string Text;
    std::string Expected; // symbols and texts as Describe writes them
    TParseResult Last;
};

TEST(Tokenizer, LongestMatchAndErrorTokens)
{
    const TLexCase cases[] = {
        {"<", "<[<] EOF[] ", prAccept},
        {"<=", "<=[<=] EOF[] ", prAccept},
        {"<>", "<>[<>] EOF[] ", prAccept},
        {"<<=<", "<[<] <=[<=] <[<] EOF[] ", prAccept},
        {"12.5", "Float[12.5] EOF[] ", prAccept},
        // The walk goes past "12." looking for a Float and falls back to the last accept.
        {"12.x", "Num[12] Error[.] ", prLexicalError},
        {"12.", "Num[12] Error[.] ", prLexicalError},
        {"abc1 x9", "Id[abc1] Id[x9] EOF[] ", prAccept},
        {"OTO OTOX OT", "OTO[OTO] Id[OTOX] Id[OT] EOF[] ", prAccept},
        {"'ab cd;'", "Str['ab cd;'] EOF[] ", prAccept},
        // An unclosed string is not accepted: only its first character forms the token.
        {"'abc", "Error['] ", prLexicalError},
        {"a ? b", "Id[a] Error[?] ", prLexicalError},
        {"", "EOF[] ", prAccept},
        {" \t\r\n ", "EOF[] ", prAccept},
        {"a ; <= 'x\r\nb", "Id[a] Id[b] EOF[] ", prAccept},
        {"; only a comment", "EOF[] ", prAccept},
    };
    for (const TLexCase& c : cases) {
        TParseResult last = prNone;
        EXPECT_EQ(Describe(ReadAll(c.Text, &last)), c.Expected) << "text: " << c.Text;
        EXPECT_EQ(last, c.Last) << "text: " << c.Text;
    }
}

TEST(Tokenizer, PositionsAreOneBasedAndCoverTheToken)
{
    const std::vector<TRead> tokens = ReadAll("ab <= 12?");
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].StartPos, 1);
    EXPECT_EQ(tokens[0].EndPos, 2);
    EXPECT_EQ(tokens[1].StartPos, 4);
    EXPECT_EQ(tokens[1].EndPos, 5);
    EXPECT_EQ(tokens[2].StartPos, 7);
    EXPECT_EQ(tokens[2].EndPos, 8);
    EXPECT_EQ(tokens[3].Symbol, "Error");
    EXPECT_EQ(tokens[3].StartPos, 9);

    const std::vector<TRead> end = ReadAll("x ");
    ASSERT_EQ(end.size(), 2u);
    EXPECT_EQ(end[1].Symbol, "EOF");
    EXPECT_EQ(end[1].StartPos, 3);
}

TEST(Tokenizer, CaseRuleAppliesToAsciiLettersOfTextAndSet)
{
    struct TCaseCase
    {
        std::string Text;
        std::string IgnoringCase;
        std::string CaseSensitive;
    };
    // The keyword's sets are "O" and "t"; the string characters are lower-case letters only.
    const TCaseCase cases[] = {
        {"OtO", "OTO[OtO] EOF[] ", "OTO[OtO] EOF[] "},
        {"oto", "OTO[oto] EOF[] ", "Id[oto] EOF[] "},
        {"OTO", "OTO[OTO] EOF[] ", "Id[OTO] EOF[] "},
        {"'AbC'", "Str['AbC'] EOF[] ", "Error['] "},
        // Polish letters are not ASCII letters: the set holds only the lower-case a-ogonek (0xB9).
        {"'\xB9'", "Str['\xB9'] EOF[] ", "Str['\xB9'] EOF[] "},
        {"'\xA5'", "Error['] ", "Error['] "},
    };
    for (const TCaseCase& c : cases) {
        EXPECT_EQ(Describe(ReadAll(c.Text)), c.IgnoringCase) << c.Text;
        EXPECT_EQ(Describe(ReadAll(c.Text, nullptr, true)), c.CaseSensitive) << c.Text;
    }
}

TEST(Tokenizer, SetsHoldTheLowByteOfEveryStoredUnit)
{
    // The string set was stored with U+0104, so the byte 4 belongs to it.
    EXPECT_EQ(Describe(ReadAll("'\x04'")), "Str['\x04'] EOF[] ");
}

TEST(Tokenizer, OnlyCarriageReturnsCountLines)
{
    const std::vector<TRead> tokens = ReadAll("a\r\nb\rc\nd\r\n");
    ASSERT_EQ(tokens.size(), 5u);
    const int lines[] = {1, 2, 3, 3, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tokens[i].Line, lines[i]) << tokens[i].Text;
}

TEST(Tokenizer, CommentLinesSkipTheLineAndCountIt)
{
    struct TCommentCase
    {
        std::string Text;
        int LineOfB;
    };
    const TCommentCase cases[] = {
        {"a ; uwaga\r\nb", 2},
        {"a ; uwaga\nb", 2},
        // LF LF after a comment: both line feeds are consumed and one line is counted.
        {"a ; uwaga\n\nb", 2},
        {"a ; uwaga\r\n\r\nb", 3},
        {"a ;\r\n;\r\nb", 3},
        {"a ; 'niezamkniety\r\nb", 2},
    };
    for (const TCommentCase& c : cases) {
        const std::vector<TRead> tokens = ReadAll(c.Text);
        ASSERT_EQ(tokens.size(), 3u) << c.Text;
        EXPECT_EQ(tokens[1].Text, "b");
        EXPECT_EQ(tokens[1].Line, c.LineOfB) << c.Text;
    }
    // A comment at the very end still counts its line.
    const std::vector<TRead> tail = ReadAll("a ; koniec");
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[1].Symbol, "EOF");
    EXPECT_EQ(tail[1].Line, 2);
}

TEST(Tokenizer, LexicalErrorIsFinal)
{
    TGOLDParser parser;
    ASSERT_TRUE(parser.LoadTables(LexerGrammar().Bytes()));
    parser.SetSource("a ?b");
    EXPECT_EQ(parser.Parse(), prTokenRead);
    EXPECT_EQ(parser.Parse(), prTokenRead);
    EXPECT_EQ(parser.CurrentToken()->Symbol->Kind, skError);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parser.Parse(), prLexicalError);
        ASSERT_NE(parser.CurrentToken(), nullptr);
        EXPECT_EQ(parser.CurrentToken()->Text, "?");
    }
    // The characters after the error token are never examined.
    EXPECT_EQ(parser.Source().Position(), 4);
}

TEST(Tokenizer, ReadTokenAloneReturnsEveryTokenIncludingWhitespace)
{
    TGOLDParser parser;
    std::unique_ptr<TToken> none = parser.ReadToken();
    EXPECT_EQ(none->Symbol, nullptr); // no table: nothing is read

    ASSERT_TRUE(parser.LoadTables(LexerGrammar().Bytes()));
    parser.SetSource("a ;x\r\nb");
    std::string seen;
    for (int guard = 0; guard < 20; ++guard) {
        const std::unique_ptr<TToken> token = parser.ReadToken();
        seen += token->Symbol->Name + "[" + token->Text + "] ";
        if (token->Symbol->Kind == skCommentLine)
            parser.SkipRestOfLine();
        if (token->Symbol->Kind == skEnd)
            break;
    }
    EXPECT_EQ(seen, "Id[a] Whitespace[ ] Comment Line[;] Id[b] EOF[] ");
    EXPECT_EQ(parser.LineNumber(), 2);
}

TEST(Tokenizer, AMegabyteWithoutLineBreaksIsOneToken)
{
    // Reading by index: no per-character copies, and the whole run is one identifier.
    const std::string text(1 << 20, 'x');
    const std::vector<TRead> tokens = ReadAll(text);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].Text.size(), text.size());
    EXPECT_EQ(tokens[0].EndPos, 1 << 20);
}
} // namespace
