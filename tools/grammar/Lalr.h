#pragma once
#include "GrammarDefinition.h"

#include <string>
#include <vector>

// The LALR(1) parse table of the rules, augmented with an accepting start rule.

enum LalrActionKind
{
    lakShift = 1,
    lakReduce = 2,
    lakGoto = 3,
    lakAccept = 4
};

struct LalrAction
{
    int Symbol = -1;
    int Kind = lakShift;
    int Target = 0; // state for shift and goto, rule index for reduce, 0 for accept
};

struct LalrState
{
    std::vector<LalrAction> Actions; // ordered by symbol index
};

// A state and token where a shift competes with reductions; the shift is kept.
struct LalrConflict
{
    int State = -1;
    int Symbol = -1;
    std::vector<int> Rules; // the rules that could have been reduced
};

struct LalrTable
{
    std::vector<LalrState> States; // state 0 is the initial state
    std::vector<LalrConflict> Conflicts;
    std::vector<int> UnreducedRules; // rules no state ever reduces
};

// Builds the table; shift/reduce conflicts are resolved as shift and listed, reduce/reduce
// conflicts make it fail with every one of them named in Error.
bool BuildLalr(const GrammarDefinition& grammar, LalrTable& table, std::string& error);
