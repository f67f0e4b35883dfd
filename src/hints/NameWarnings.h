#pragma once

#include <functional>
#include <string>
#include <vector>

class TTextureCatalogue;
class TTolmoCommand;
class TTolmoProgram;

// A word of a built program that the run will skip without a word: an unknown command or a
// procedure called above its definition. Texts are code page 1250; the place is that of the
// command's name in the prepared text (see SourcePlace).
struct TNameWarning
{
    int Line = 0;
    int StartPos = -1;
    int EndPos = -1;
    std::string Word;
    std::string Text;
    // The command of the program that will be skipped.
    const TTolmoCommand* Command = nullptr;
};

// Names the program may use without defining them.
struct TKnownNames
{
    // Procedures the console has learned (their header text or just their names).
    std::vector<std::string> LearnedProcedures;
    // Whether a word names a material of the catalogue; none when unset.
    std::function<bool(const std::string&)> IsMaterial;
    // The catalogue's material names, offered for a misspelt material.
    std::vector<std::string> MaterialNames;
};

// The materials of a catalogue as names a program may use (none for nil): a copy, which any
// thread may use however the catalogue changes afterwards.
TKnownNames CatalogueNames(const TTextureCatalogue* catalogue);

// The warnings of a built program, in the order of its text. With the text the program was built
// from, words are quoted as written there (the program holds them with Polish letters folded).
std::vector<TNameWarning> FindNameWarnings(const TTolmoProgram& program, const TKnownNames& known = {},
                                           const std::string& builderText = std::string());

// The nearest names to an unknown command word typed in the console ("Czy chodziło o: NP?"), or "".
std::string UnknownCommandSuggestion(const std::string& name, const TKnownNames& known = {});

// The text of a warning as a line of `tolmo`: "linia N: uwaga: TEXT".
std::string WarningLine(int line, const std::string& text);
