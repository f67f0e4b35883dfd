/*
 * Tests ColourLine, which splits one code page line into coloured tokens under a highlight scheme
 * and carries a block-comment flag from one line to the next. The Pieces helper checks that the
 * tokens cover the line without gaps, then keeps only the coloured ones as kind-prefixed UTF-8
 * text. Cases cover the program scheme's keywords, numbers, strings and comments, block comments
 * over several lines, and the output panel's scheme.
 */
#include <gtest/gtest.h>

#include "output/SyntaxColouring.h"
#include "text/Encoding.h"

#include <string>
#include <vector>

namespace {

// A line as "kind:text" pieces, kinds written K, C, N, S and plain text left bare.
std::vector<std::string> Pieces(const std::string& utf8Line, const THighlightScheme& scheme, bool& inComment)
{
    const std::string line = Utf8ToCp1250(utf8Line);
    std::vector<std::string> pieces;
    size_t covered = 0;
    for (const TColourToken& token : ColourLine(line, scheme, inComment))
    {
        // Each token must start where the previous one ended, so there are no gaps or overlaps.
        EXPECT_EQ(token.Start, covered) << utf8Line;
        covered = token.Start + token.Length;
        const std::string text = Cp1250ToUtf8(line.substr(token.Start, token.Length));
        // Indexed by TTokenKind as int, which fixes the order Plain, Keyword, Comment, Number,
        // String.
        static const char* prefixes[] = {"", "K:", "C:", "N:", "S:"};
        if (token.Kind != TTokenKind::Plain)
            pieces.push_back(prefixes[static_cast<int>(token.Kind)] + text);
    }
    // The tokens together must reach the end of the line.
    EXPECT_EQ(covered, line.size()) << utf8Line;
    return pieces;
}

TEST(SyntaxColouring, ProgramLinesColourKeywordsCommentsNumbersAndStrings)
{
    struct Case
    {
        const char* Line;
        std::vector<std::string> Coloured;
    };
    // A comma or an exponent can stand in a number, and # or $ opens a hex number. A quote is
    // doubled inside a string to include it, and an unclosed string runs to the end of the line.
    const Case cases[] = {
        {"NP 50 pw 90", {"K:NP", "N:50", "K:pw", "N:90"}},
        // Polish letters belong to words, with or without them the word is a keyword.
        {"POWTÓRZ 4 [Już]", {"K:POWTÓRZ", "N:4", "K:Już"}},
        {"JEŻELI :a > 2,5 [ekran.dalej] ; porównanie", {"K:JEŻELI", "N:2,5", "K:ekran.dalej", "C:; porównanie"}},
        // A full stop joins words, so a known prefix alone is no keyword.
        {"kamera.resetuj kamera.x NPX", {"K:kamera.resetuj"}},
        {"PISZ 'ma kot ''Ala''' 1.5E-3", {"K:PISZ", "S:'ma kot ''Ala'''", "N:1.5E-3"}},
        {"KOLOR #FF8000 $1f", {"K:KOLOR", "N:#FF8000", "N:$1f"}},
        // Names of variables and words are never keywords.
        {"PRZYPISZ \"kolor :np", {"K:PRZYPISZ"}},
        {"PISZ 'bez końca", {"K:PISZ", "S:'bez końca"}},
    };
    for (const Case& c : cases)
    {
        // Reset for each case, since each line stands alone and none of them leaves a block
        // comment open.
        bool inComment = false;
        EXPECT_EQ(Pieces(c.Line, ProgramHighlightScheme(), inComment), c.Coloured) << c.Line;
        EXPECT_FALSE(inComment);
    }
}

TEST(SyntaxColouring, BlockCommentsRunOverLines)
{
    bool inComment = false;
    EXPECT_EQ(Pieces("NP 1 /* pół", ProgramHighlightScheme(), inComment),
              (std::vector<std::string>{"K:NP", "N:1", "C:/* pół"}));
    EXPECT_TRUE(inComment);
    EXPECT_EQ(Pieces("NP 2", ProgramHighlightScheme(), inComment), (std::vector<std::string>{"C:NP 2"}));
    EXPECT_EQ(Pieces("obrotu */ PW 3", ProgramHighlightScheme(), inComment),
              (std::vector<std::string>{"C:obrotu */", "K:PW", "N:3"}));
    EXPECT_FALSE(inComment);
}

TEST(SyntaxColouring, TheOutputPanelColoursNoKeywordsAndItsNumbersInTheirOwnBlue)
{
    bool inComment = false;
    // NP is plain under this scheme, and ; starts a comment that runs to the end of the line.
    EXPECT_EQ(Pieces("NP 10 ; x", OutputHighlightScheme(), inComment), (std::vector<std::string>{"N:10", "C:; x"}));
    EXPECT_EQ(OutputHighlightScheme().NumberColour, (TRgb8{15, 0, 196}));
    EXPECT_EQ(ProgramHighlightScheme().NumberColour, (TRgb8{64, 0, 128}));
    EXPECT_EQ(ProgramHighlightScheme().KeywordColour, (TRgb8{0, 0, 255}));
    EXPECT_EQ(ProgramHighlightScheme().CommentColour, (TRgb8{0, 113, 0}));
    EXPECT_EQ(ProgramHighlightScheme().StringColour, (TRgb8{0, 64, 0}));
}

} // namespace
