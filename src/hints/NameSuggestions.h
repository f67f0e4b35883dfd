#pragma once

#include <string>
#include <string_view>
#include <vector>

// Nearest names for a word a pupil mistyped. All texts are code page 1250.

// The form in which two names compare as a pupil means them: upper case, Polish letters folded.
std::string ComparableName(std::string_view name);

// Edit distance (insertions, deletions, substitutions and swaps of neighbours) of two names.
int NameDistance(std::string_view a, std::string_view b);

// How far a word may be from a name to be offered: one edit for short words, two otherwise, so
// that a two-letter word is not close to every other two-letter command.
int MaxSuggestionDistance(std::string_view word);

// At most three of the candidates (as written there) near the word, nearest first; candidates
// that compare equal are offered once, in their first spelling.
std::vector<std::string> NearestNames(std::string_view word, const std::vector<std::string>& candidates);

// "Czy chodziło o: A, B?" or "" when there is nothing to offer.
std::string SuggestionText(const std::vector<std::string>& names);

// Every command and keyword a pupil may write, as written in the help (with Polish letters).
const std::vector<std::string>& BuiltInSpellings();

// Whether the word names a built-in command (any case, any spelling).
bool IsBuiltInCommand(std::string_view word);

// "'word' nie jest nazwą koloru — czy chodziło o: czerwony?" (or of a material, among
// materialNames), ending with a full stop when nothing is near.
std::string NotAColourText(const std::string& word);
std::string NotAMaterialText(const std::string& word, const std::vector<std::string>& materialNames);
