#include "hints/OriginalPositions.h"

#include "text/PolishText.h"

#include <algorithm>

TOriginalPositions::TOriginalPositions(const std::string& original)
{
    int prepared = 1;
    bool quoted = false;
    for (size_t i = 0; i < original.size(); ++i)
    {
        const char ch = original[i];
        if (ch == '\'')
            quoted = !quoted;
        const int width = quoted ? std::max(1, static_cast<int>(PolishLetterCode(ch).size())) : 1;
        if (width > 1)
            FWide.push_back({prepared, static_cast<int>(i) + 1, width});
        prepared += width;
    }
}

int TOriginalPositions::operator()(int preparedPos) const
{
    const auto after = std::upper_bound(FWide.begin(), FWide.end(), preparedPos,
                                        [](int pos, const TWide& wide) { return pos < wide.Prepared; });
    if (after == FWide.begin())
        return std::max(1, preparedPos);
    const TWide& wide = *std::prev(after);
    if (preparedPos < wide.Prepared + wide.Width)
        return wide.Original;
    return wide.Original + (preparedPos - wide.Prepared - wide.Width) + 1;
}

int OriginalPosition(const std::string& original, int preparedPos)
{
    return TOriginalPositions(original)(preparedPos);
}
