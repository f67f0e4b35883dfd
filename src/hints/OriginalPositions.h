#pragma once

#include <string>
#include <vector>

// Positions of the prepared text (from 1), which is longer after every Polish letter inside
// apostrophes, as positions in the text as written (from 1). Made in one pass over the text, so
// that the places of all the commands of a long program are found in time proportional to it.
class TOriginalPositions
{
public:
    explicit TOriginalPositions(const std::string& original);

    int operator()(int preparedPos) const;

private:
    // A letter written as a longer code in the prepared text.
    struct TWide
    {
        int Prepared; // where its code starts
        int Original; // where it stands as written
        int Width;    // how long its code is
    };
    std::vector<TWide> FWide;
};

// The same for one position; for many positions of one text make a TOriginalPositions once.
int OriginalPosition(const std::string& original, int preparedPos);
