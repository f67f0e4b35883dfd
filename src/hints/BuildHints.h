#pragma once

#include <string>

class TTolmoParser;

// The explanation of a build error under the builder's own message, and the token the editor
// marks: the one found at the error, or the bracket or OTO that was never closed when the text
// ended too early. Positions are those of the prepared text (see TOriginalPositions).
struct TBuildHint
{
    std::string Text; // code page 1250; empty when there is nothing to add
    bool Specific = false; // false for the general "what may stand here"
    int Line = 0;
    int StartPos = -1;
    int EndPos = -1;
};

// Explains the first error of the builder's latest Parse.
TBuildHint ExplainBuildError(const TTolmoParser& parser);
