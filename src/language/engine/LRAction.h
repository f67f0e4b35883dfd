#pragma once
#include "language/engine/Symbol.h"

#include <cstdint>
#include <vector>

enum TLRActionKind : std::uint8_t
{
    laShift = 1,
    laReduce = 2,
    laGoto = 3,
    laAccept = 4,
};

struct TLRAction
{
    const TSymbol* Symbol = nullptr;
    TLRActionKind Action = laShift;
    int Value = 0; // target state for shift and goto, rule index for reduce
};

// The ordered actions of one LALR state.
struct TLRActionTable
{
    std::vector<TLRAction> Actions;

    int Count() const { return static_cast<int>(Actions.size()); }

    // Position of the first action on that symbol, -1 when none.
    int IndexOfSymbol(int symbolIndex) const
    {
        for (std::size_t i = 0; i < Actions.size(); ++i) {
            if (Actions[i].Symbol && Actions[i].Symbol->TableIndex == symbolIndex)
                return static_cast<int>(i);
        }
        return -1;
    }
};
