#pragma once

#include <string>
#include <string_view>
#include <vector>

// Word rules of the program editor. All texts are code page 1250.

// The highlighter's keywords in their fixed order, as written (with Polish letters).
const std::vector<std::string>& BaseKeywords();

// Every keyword in upper case with every spelling that folds some of its Polish letters,
// in the order of BaseKeywords, each spelling once.
const std::vector<std::string>& HighlighterKeywords();

// Whether word (any case, any spelling) is one of the highlighter's keywords.
bool IsHighlighterKeyword(std::string_view word);

// The built-in commands that return a value, with their Polish letters folded, as the builder
// sees them after its text preparation.
std::vector<std::string> FunctionNames();

// The characters a keyword or name is made of; a full stop belongs to a word ("EKRAN.DALEJ").
std::string_view WordCharacters();
bool IsWordCharacter(char ch);

// Rough number of commands of a program text: (spaces of the trimmed text + 1) / 5, where
// characters below 33 count as white space for the trimming and only byte 32 is counted.
int CommandEstimate(std::string_view text);
