/*
 * Runs `tolmo tokens` on small scratch programs and compares its whole standard output with an
 * expected listing, one token a line as line number, kind and text separated by tabs. A listing
 * ends either with an EOF line numbered one past the last line (status 0) or at the first Error
 * token with no EOF (status 1). Further tests write one program in several encodings and line ends
 * and require identical listings, require status 66 for a missing file, and check the counts
 * `grammar` prints and the table it saves.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TokensCase
{
    const char* program; // UTF-8 file content
    const char* tokens;  // expected output, one token a line
    // Expected status: 0 when the listing ends with EOF, 1 when it stops at an Error token.
    int exitCode;
};

// Every terminal once, then the lexical edge cases of the language.
const TokensCase kCases[] = {
    {"- != ( ) * / [ ] { } + < <= <> = > >=",
     "1\t-\t-\n1\t!=\t!=\n1\t(\t(\n1\t)\t)\n1\t*\t*\n1\t/\t/\n1\t[\t[\n1\t]\t]\n1\t{\t{\n1\t}\t}\n"
     "1\t+\t+\n1\t<\t<\n1\t<=\t<=\n1\t<>\t<>\n1\t=\t=\n1\t>\t>\n1\t>=\t>=\n2\tEOF\t\n",
     0},
    {"dziel i jezeli JUZ Lub nie oto powtorz przeciwnie reszta",
     "1\tDZIEL\tdziel\n1\tI\ti\n1\tJEZELI\tjezeli\n1\tJUZ\tJUZ\n1\tLUB\tLub\n1\tNIE\tnie\n1\tOTO\toto\n"
     "1\tPOWTORZ\tpowtorz\n1\tPRZECIWNIE\tprzeciwnie\n1\tRESZTA\treszta\n2\tEOF\t\n",
     0},
    {"POWTÓRZ JEŻELI JUŻ NAPRZÓD",
     "1\tPOWTORZ\tPOWTORZ\n1\tJEZELI\tJEZELI\n1\tJUZ\tJUZ\n1\tIdentifier\tNAPRZOD\n2\tEOF\t\n", 0},
    {"JEZELIX IDZ NIEBIESKI OTOCZ LISTA.DODAJ wynik_1",
     "1\tIdentifier\tJEZELIX\n1\tIdentifier\tIDZ\n1\tIdentifier\tNIEBIESKI\n1\tIdentifier\tOTOCZ\n"
     "1\tIdentifier\tLISTA.DODAJ\n1\tIdentifier\twynik_1\n2\tEOF\t\n",
     0},
    {"12 1,5 1.5 1e5 1,e5 1.5E-3 $ff #FF",
     "1\tDecLiteral\t12\n1\tFloatLiteral\t1,5\n1\tFloatLiteral\t1.5\n1\tRealLiteral\t1e5\n"
     "1\tRealLiteral\t1,e5\n1\tRealLiteral\t1.5E-3\n1\tHexLiteral\t$ff\n1\tHexLiteral\t#FF\n2\tEOF\t\n",
     0},
    {":x :wynik.funkcji \"x", "1\tVarIdentifier\t:x\n1\tVarIdentifier\t:wynik.funkcji\n1\tVarIdentifier\t\"x\n2\tEOF\t\n", 0},
    {"'it''s' '' 'a;b' 'Łódź'",
     "1\tStringLiteral\t'it''s'\n1\tStringLiteral\t''\n1\tStringLiteral\t'a;b'\n"
     "1\tStringLiteral\t'{#321}{#243}d{#378}'\n2\tEOF\t\n",
     0},
    {"NAPRZOD 10 ; komentarz 'a\nPRAWO 90",
     "1\tIdentifier\tNAPRZOD\n1\tDecLiteral\t10\n2\tIdentifier\tPRAWO\n2\tDecLiteral\t90\n3\tEOF\t\n", 0},
    {"A\n\nB", "1\tIdentifier\tA\n3\tIdentifier\tB\n4\tEOF\t\n", 0},
    // No-break space separates tokens like a blank.
    {"A\u00a0B", "1\tIdentifier\tA\n1\tIdentifier\tB\n2\tEOF\t\n", 0},
    {"1, 2", "1\tDecLiteral\t1\n1\tError\t,\n", 1},
    {"1. 2", "1\tDecLiteral\t1\n1\tError\t.\n", 1},
    {"$ 1", "1\tError\t$\n", 1},
    {"# 1", "1\tError\t#\n", 1},
    {":1", "1\tError\t:\n", 1},
    {"a ! b", "1\tIdentifier\ta\n1\tError\t!\n", 1},
    {"PISZ 'abc\nX", "1\tIdentifier\tPISZ\n1\tError\t'\n", 1},
    {"A\nPISZ 1 ? 2", "1\tIdentifier\tA\n2\tIdentifier\tPISZ\n2\tDecLiteral\t1\n2\tError\t?\n", 1},
    // A character that code page 1250 cannot hold is an error token at its own line.
    {"A\nB \u20ac\xe2\x9c\x93", "1\tIdentifier\tA\n2\tIdentifier\tB\n2\tError\t\xe2\x82\xac\n", 1},
    {"A\nB \xe2\x9c\x93", "1\tIdentifier\tA\n2\tIdentifier\tB\n2\tError\t\xef\xbf\xbd\n", 1},
};

} // namespace

TEST(TokensCommand, TerminalsAndEdgeCases)
{
    // Numbers the scratch files case0.tgo, case1.tgo and so on in table order, so each case writes
    // a file of its own.
    int n = 0;
    for (const TokensCase& c : kCases) {
        // The program text goes into the trace, so a failure names the source that produced it.
        SCOPED_TRACE(c.program);
        const auto result = RunTolmo("tokens " + ScratchProgram("case" + std::to_string(n++) + ".tgo", c.program));
        // The output is compared whole, so a wrong line number, kind or text in any token fails
        // the case; standard error is not checked here.
        EXPECT_EQ(result.Out, c.tokens);
        EXPECT_EQ(result.ExitCode, c.exitCode);
    }
}

namespace {

// Turns UTF-16 code units into bytes without a byte order mark, high byte first when bigEndian and
// low byte first otherwise; unit 0x1234 gives 0x12 0x34 big-endian and 0x34 0x12 little-endian.
std::string Utf16(const std::u16string& text, bool bigEndian)
{
    std::string bytes;
    for (char16_t unit : text) {
        // The shift and the mask each leave a value that fits in 8 bits, so the cast to char keeps
        // it whole whatever the signedness of char.
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

} // namespace

TEST(TokensCommand, EveryEncodingGivesTheSameTokens)
{
    const std::string utf8 = "OTO KWADRAT :bok\r\n  POWTÓRZ 4 [NAPRZÓD :bok PRAWO 90]\r\nJUŻ\r\nPISZ 'żółw'\r\n";
    const std::u16string utf16 = u"OTO KWADRAT :bok\r\n  POWTÓRZ 4 [NAPRZÓD :bok PRAWO 90]\r\nJUŻ\r\nPISZ 'żółw'\r\n";
    // A literal is split after a hex escape that a hex-digit letter follows, because the escape
    // would otherwise swallow that letter.
    const std::string cp1250 = "OTO KWADRAT :bok\r\n  POWT\xd3RZ 4 [NAPRZ\xd3" "D :bok PRAWO 90]\r\nJU\xaf\r\nPISZ '\xbf\xf3\xb3w'\r\n";
    // The variants, as their names say, are UTF-8 with and without a byte order mark, UTF-16 in
    // both byte orders with their marks, code page 1250, and UTF-8 with LF instead of CRLF line
    // ends.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"utf8.tgo", utf8},
        {"utf8bom.tgo", "\xef\xbb\xbf" + utf8},
        {"utf16le.tgo", "\xff\xfe" + Utf16(utf16, false)},
        {"utf16be.tgo", "\xfe\xff" + Utf16(utf16, true)},
        {"cp1250.tgo", cp1250},
        {"lf.tgo", "OTO KWADRAT :bok\n  POWTÓRZ 4 [NAPRZÓD :bok PRAWO 90]\nJUŻ\nPISZ 'żółw'\n"},
    };
    // The plain UTF-8 file is the reference; it is lexed again in the loop and must match itself
    // there too.
    const auto reference = RunTolmo("tokens " + ScratchProgram(files[0].first, files[0].second));
    ASSERT_EQ(reference.ExitCode, 0);
    EXPECT_NE(reference.Out.find("4\tStringLiteral\t'{#380}{#243}{#322}w'\n"), std::string::npos) << reference.Out;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const auto result = RunTolmo("tokens " + ScratchProgram(name, bytes));
        EXPECT_EQ(result.ExitCode, 0);
        // CRLF and LF files must give the same listing, so a CRLF counts as one line end in the
        // line numbers.
        EXPECT_EQ(result.Out, reference.Out);
    }
}

TEST(TokensCommand, MissingFileIsReported)
{
    const auto result = RunTolmo("tokens /nonexistent/program.tgo");
    EXPECT_EQ(result.ExitCode, 66);
    // Only the status is fixed; the wording of the message is left free.
    EXPECT_FALSE(result.Err.empty());
}

TEST(GrammarCommand, CountsAndSavedTable)
{
    const auto result = RunTolmo("grammar");
    ASSERT_EQ(result.ExitCode, 0);
    // These counts describe the grammar exactly, so any change to its symbols, rules or states
    // must change them too.
    EXPECT_NE(result.Out.find("symbols 58\n"), std::string::npos);
    EXPECT_NE(result.Out.find("rules 57\n"), std::string::npos);
    EXPECT_NE(result.Out.find("LALR states 100\n"), std::string::npos);
    const auto saved = CliScratchDir() / "saved.cgt";
    ASSERT_EQ(RunTolmo("grammar --save " + ShellQuote(saved.string())).ExitCode, 0);
    const std::string bytes = ReadWholeFile(saved);
    // The byte count `grammar` prints must equal the size of the file --save wrote, so both runs
    // describe the same table.
    EXPECT_NE(result.Out.find("bytes " + std::to_string(bytes.size()) + "\n"), std::string::npos);
    // The saved table starts with its UTF-16 header.
    EXPECT_EQ(bytes.substr(0, 8), std::string("G\0O\0L\0D\0", 8));
}
