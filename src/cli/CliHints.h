#pragma once

#include "hints/NameWarnings.h"

#include <string>
#include <vector>

class TTextureCatalogue;
class TTolmoParser;
class TTolmoProgram;

// The explanations `check` and `run` add to what they print: a hint right under an error line,
// warnings after everything else. All on standard error; texts are code page 1250.

// "  wskazówka: TEXT" when the text is not empty.
void PrintHint(const std::string& textCp1250);

// The explanation of the builder's first error, under its error line.
void PrintBuildHint(const TTolmoParser& parser);

// A warning per skipped name of the program, then the given run warnings, in that order.
struct TRunWarning
{
    int Line = 0;
    std::string Text;
};
void PrintWarnings(const TTolmoProgram& program, const std::string& builderText, const TKnownNames& known,
                   const std::vector<TRunWarning>& runWarnings = {});
