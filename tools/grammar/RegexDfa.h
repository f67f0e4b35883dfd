#pragma once
#include "GrammarDefinition.h"

#include <string>
#include <vector>

// The deterministic automaton that reads tokens, built from the terminals' regular
// definitions over bytes (the low byte of each defining code point).

struct DfaEdge
{
    int CharSet = -1; // index into DfaTable::CharSets
    int Target = -1;
};

struct DfaState
{
    int AcceptSymbol = -1; // symbol index, -1 when the state accepts nothing
    std::vector<DfaEdge> Edges;
};

struct DfaTable
{
    // Each edge's characters as the table stores them: the defining code points whose low
    // byte is on the edge, ascending; every distinct text once.
    std::vector<std::u16string> CharSets;
    std::vector<DfaState> States; // state 0 is the initial state
};

// Builds the automaton; false with a message when two terminals match the same text, a
// terminal matches the empty text or a terminal can never be read.
bool BuildDfa(const GrammarDefinition& grammar, DfaTable& dfa, std::string& error);
