#pragma once
#include "language/engine/Symbol.h"

#include <string>
#include <vector>

// A grammar rule; the symbols belong to the engine's symbol list.
struct TRule
{
    const TSymbol* Head = nullptr;
    std::vector<const TSymbol*> Symbols;
    int TableIndex = -1;

    // "<" + head name + ">", the name the builder dispatches on.
    std::string Name() const { return "<" + (Head ? Head->Name : std::string()) + ">"; }

    // Such reductions can be trimmed away: they only rename their one child.
    bool IsSingleNonTerminal() const
    {
        return Symbols.size() == 1 && Symbols[0] && Symbols[0]->Kind == skNonTerminal;
    }
};
