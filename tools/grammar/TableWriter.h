#pragma once
#include "GrammarDefinition.h"
#include "Lalr.h"
#include "RegexDfa.h"

#include <string>
#include <vector>

// Writes the grammar table in the GOLD Parser Tables/v1.0 record layout: header, then the
// records P, T, I, every C, S, R, D and L in index order. False with a message when a count
// or text does not fit the layout.
bool WriteGrammarTable(const GrammarDefinition& grammar, const DfaTable& dfa, const LalrTable& lalr,
                       std::vector<unsigned char>& bytes, std::string& error);

// A C++ source file defining kTolmoCgtData and kTolmoCgtSize with the given bytes.
std::string FormatTableAsCpp(const std::vector<unsigned char>& bytes);
