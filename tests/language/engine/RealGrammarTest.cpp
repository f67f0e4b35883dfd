/*
 * Parses real programs with the language's own grammar table, loaded anew for each test in SetUp.
 * The tests check the table's parameters and counts, and the trimmed tree shapes that parsing with
 * trimming produces. They also check line counting, and the lexical and syntax errors of
 * unfinished or empty texts. The table is taken from data embedded in the engine, or else from the
 * file the generator wrote beside the build directory.
 */
#include "language/engine/EmbeddedData.h"
#include "language/engine/GOLDParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{
// The language's own table: built into the engine, or else the file the generator wrote.
std::string LanguageTable()
{
    // The embedded copy is preferred; an empty view is taken to mean there is none.
    const std::string_view embedded = FindEmbeddedData("TOLMOCGT");
    if (!embedded.empty())
        return std::string(embedded);
    // TOLMO_BIN_DIR comes from the build. A file that fails to open yields an empty string, which
    // SetUp then reports.
    std::ifstream file(TOLMO_BIN_DIR "/../generated/tolmo.cgt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class LanguageGrammar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The build always generates and embeds the table, so a missing one is a fault.
        const std::string table = LanguageTable();
        // An ASSERT in SetUp ends the test before any parsing when the table is missing or does
        // not load.
        ASSERT_FALSE(table.empty()) << "the language's grammar table has not been generated";
        ASSERT_TRUE(Parser.LoadTables(table));
    }

    // Parses with trimming as the builder does; the texts of the tokens read go to Read.
    TParseResult Run(const std::string& text)
    {
        Read.clear();
        Parser.SetSource(text);
        Parser.SetTrimReductions(true);
        // There is no step guard: only a result other than a token read or a reduction ends the
        // loop.
        for (;;) {
            const TParseResult r = Parser.Parse();
            // Each token read is recorded as Name:Text, so the end of input appears as "EOF:" with
            // empty text.
            if (r == prTokenRead)
                Read.push_back(Parser.CurrentToken()->Symbol->Name + ":" + Parser.CurrentToken()->Text);
            else if (r != prReduction)
                return r;
        }
    }

    TGOLDParser Parser;
    std::vector<std::string> Read;
};

TEST_F(LanguageGrammar, TableHasTheLanguageParameters)
{
    // The parameter values and the counts of symbols, rules and LALR states pin down the exact
    // table the tests below were written for.
    EXPECT_EQ(Parser.Parameters().Value(0), "tolmoLogo");
    EXPECT_EQ(Parser.Parameters().Value(4), "False");
    EXPECT_EQ(Parser.Parameters().Value(5), "Program");
    EXPECT_EQ(Parser.SymbolCount(), 58);
    EXPECT_EQ(Parser.RuleCount(), 57);
    EXPECT_EQ(Parser.LALRStateCount(), 100);
    EXPECT_TRUE(Parser.IgnoreCase());
}

TEST_F(LanguageGrammar, CommandTreeIsTrimmedDownToRuleSeven)
{
    ASSERT_EQ(Run("NAPRZOD 10\r\n"), prAccept);
    const TReduction* root = Parser.CurrentReduction();
    ASSERT_NE(root, nullptr);
    // With trimming, the single-nonterminal rules above the command are gone, leaving rule 7 as
    // the root.
    EXPECT_EQ(root->Rule->TableIndex, 7);
    ASSERT_EQ(root->Tokens.size(), 2u);
    EXPECT_EQ(root->Tokens[0]->Symbol->Name, "Identifier");
    EXPECT_EQ(root->Tokens[0]->Text, "NAPRZOD");
    const TToken* arguments = root->Tokens[1].get();
    EXPECT_EQ(arguments->Symbol->Name, "Expressions");
    ASSERT_NE(arguments->Reduction, nullptr);
    EXPECT_EQ(arguments->Reduction->Rule->TableIndex, 21);
    ASSERT_EQ(arguments->Reduction->Tokens.size(), 1u);
    EXPECT_EQ(arguments->Reduction->Tokens[0]->Symbol->Name, "DecLiteral");
    EXPECT_EQ(arguments->Reduction->Tokens[0]->Text, "10");
    EXPECT_EQ(Parser.LineNumber(), 2);
}

TEST_F(LanguageGrammar, CommandWithoutArgumentsHasAnEmptyReduction)
{
    ASSERT_EQ(Run("CZYSC\r\n"), prAccept);
    const TReduction* root = Parser.CurrentReduction();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Rule->TableIndex, 7);
    ASSERT_EQ(root->Tokens.size(), 2u);
    ASSERT_NE(root->Tokens[1]->Reduction, nullptr);
    // Rule 31 has an empty body, so a command without arguments still gets a second token whose
    // reduction holds no tokens.
    EXPECT_EQ(root->Tokens[1]->Reduction->Rule->TableIndex, 31);
    EXPECT_TRUE(root->Tokens[1]->Reduction->Tokens.empty());
}

TEST_F(LanguageGrammar, UnclosedLiteralIsALexicalErrorAtItsApostrophe)
{
    ASSERT_EQ(Run("PISZ 'abc"), prLexicalError);
    EXPECT_EQ(Parser.CurrentToken()->Text, "'");
    // The error token is the apostrophe alone: in PISZ 'abc it is the sixth character, so StartPos
    // is 6 when counting from 1.
    EXPECT_EQ(Parser.CurrentToken()->StartPos, 6);
    EXPECT_EQ(Parser.Parse(), prLexicalError);
}

TEST_F(LanguageGrammar, EmptyTextIsASyntaxErrorAtTheEnd)
{
    for (const char* text : {"", "\r\n", "  ; tylko komentarz\r\n"}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(Run(text), prSyntaxError);
        // Blank and comment-only texts reach EOF with nothing parsed; only a few expected names
        // are checked, not the whole list.
        EXPECT_EQ(Parser.CurrentToken()->Symbol->Kind, skEnd);
        std::vector<std::string> expected;
        for (int i = 0; i < Parser.ExpectedTokenCount(); ++i)
            expected.push_back(Parser.ExpectedToken(i)->Symbol->Name);
        for (const char* name : {"Identifier", "OTO", "POWTORZ", "JEZELI"})
            EXPECT_NE(std::find(expected.begin(), expected.end(), name), expected.end()) << name;
    }
}

TEST_F(LanguageGrammar, LastTokenNeedsNoLineBreak)
{
    ASSERT_EQ(Run("NAPRZOD 5"), prAccept);
    EXPECT_EQ(Read, (std::vector<std::string>{"Identifier:NAPRZOD", "DecLiteral:5", "EOF:"}));
}

TEST_F(LanguageGrammar, ProgramOfSeveralLinesCountsThem)
{
    ASSERT_EQ(Run("POWTORZ 4 [NAPRZOD 100 PRAWO 90]\r\nOTO KW :a NAPRZOD :a PRAWO 90 JUZ\r\n"
                  "PISZ 'ala' (1+2)*3 ; uwaga\r\n"),
              prAccept);
    EXPECT_EQ(Parser.LineNumber(), 4);
    ASSERT_EQ(Run("pisz 1\r\n1 < 2 < 3\r\n"), prSyntaxError);
    EXPECT_EQ(Parser.LineNumber(), 2);
}
} // namespace
