#pragma once
#include <vector>

// An edge of the tokenising automaton: taken when the next character is in the set.
struct TFAEdge
{
    int CharSet = 0;
    int Target = 0;
};

struct TFAState
{
    std::vector<TFAEdge> Edges;
    int AcceptSymbol = -1; // symbol index, -1 when the state does not accept
};
