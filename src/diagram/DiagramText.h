#pragma once

#include <string>
#include <vector>

// The builder folds the Polish letters of names before it parses ("KAMIEŃ" becomes "KAMIEN"),
// and the diagram's texts come from what it built. This gives the texts back the letters the
// pupil wrote, from the source text the program was built from (code page 1250). The builder's
// positions count in that text as prepared for parsing (see PrepareSourceText).
class TSourceSpelling
{
public:
    explicit TSourceSpelling(std::string source = {});

    // The position (from 1) in the source of the character that the prepared source holds at
    // preparedPosition; every position inside a quoted letter's code gives that letter.
    int SourcePositionOf(int preparedPosition) const;

    // The source's text at the prepared positions startPos..endPos when it folds to folded (it
    // is the pupil's spelling of that name); folded itself otherwise.
    std::string Name(int startPos, int endPos, const std::string& folded) const;

    // The text with every word that is, letters folded, a word of the source's line (from 1)
    // written as it is written there.
    std::string Words(int line, const std::string& text) const;

private:
    std::string FSource;
    // Whether the source holds any Polish letter at all; without one every text stays.
    bool FHasLetters = false;
    // Source index (from 0) of every prepared character, and where each source line starts.
    std::vector<int> FSourceIndex;
    std::vector<size_t> FLineStarts;
};
