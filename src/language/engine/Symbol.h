#pragma once
#include <cstdint>
#include <string>

enum TSymbolKind : std::uint8_t
{
    skNonTerminal = 0,
    skTerminal = 1,
    skWhitespace = 2,
    skEnd = 3,
    skCommentStart = 4,
    skCommentEnd = 5,
    skCommentLine = 6,
    skError = 7,
};

// A grammar symbol; the name is stored without quotes or angle brackets.
struct TSymbol
{
    std::string Name;
    TSymbolKind Kind = skNonTerminal;
    int TableIndex = -1;
};
