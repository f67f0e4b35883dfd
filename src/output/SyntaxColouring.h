#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// An 8-bit-per-channel colour of the editors and exports.
struct TRgb8
{
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;

    friend bool operator==(const TRgb8&, const TRgb8&) = default;
};

enum class TTokenKind : uint8_t
{
    Plain, // words, names, operators, blanks: the text colour
    Keyword,
    Comment, // from ";" to the end of the line, or from "/*" to "*/" over lines
    Number,  // 12, 1,5, 2.5E-3, #FF8000, $1F
    String,  // from an apostrophe to the next one
};

// How an editor colours text: which characters make words, which words are keywords (matched
// without regard to case) and the colour of each kind of token.
struct THighlightScheme
{
    std::bitset<256> WordChars;
    std::unordered_set<std::string> Keywords; // code page 1250, upper case
    TRgb8 TextColour{0, 0, 0};
    TRgb8 KeywordColour{0, 0, 255};
    TRgb8 CommentColour{0, 113, 0};
    TRgb8 NumberColour{64, 0, 128};
    TRgb8 StringColour{0, 64, 0};

    TRgb8 ColourOf(TTokenKind kind) const;
    bool IsWordChar(char ch) const { return WordChars.test(static_cast<unsigned char>(ch)); }
    bool IsKeyword(std::string_view word) const;
};

// The program editors' colouring: the language's keywords (every spelling with or without its
// Polish letters) in blue, comments dark green, numbers purple, strings green.
const THighlightScheme& ProgramHighlightScheme();
// The text output panel's colouring: no keywords, and numbers in their own blue.
const THighlightScheme& OutputHighlightScheme();

// A run of one line's characters coloured alike.
struct TColourToken
{
    size_t Start = 0;
    size_t Length = 0;
    TTokenKind Kind = TTokenKind::Plain;
};

// The tokens of one line (code page 1250) covering it from start to end, neighbours of the same
// kind merged. inBlockComment carries a "/*" comment still open from one line to the next.
std::vector<TColourToken> ColourLine(std::string_view line, const THighlightScheme& scheme, bool& inBlockComment);
