#include "watch/ProgramPositions.h"

#include <algorithm>

namespace
{

// How many characters the line ending that starts at i takes in the editor's text and in the
// builder's (0 when text[i] ends no line).
int EndingLength(std::u16string_view text, size_t i)
{
    if (text[i] == u'\r')
        return i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    return text[i] == u'\n' ? 1 : 0;
}

} // namespace

int ProgramPositionOf(std::u16string_view text, int offset)
{
    int position = 1;
    size_t i = 0;
    while (i < text.size() && static_cast<int>(i) < offset)
    {
        const int ending = EndingLength(text, i);
        if (ending == 0)
        {
            ++position;
            ++i;
            continue;
        }
        // Inside the builder every ending is CR LF.
        if (static_cast<int>(i) + ending > offset)
            return position + (offset - static_cast<int>(i));
        position += 2;
        i += static_cast<size_t>(ending);
    }
    return position + (offset - static_cast<int>(i));
}

TEditorOffsets::TEditorOffsets(std::u16string_view text)
{
    int at = 1;
    size_t i = 0;
    while (i < text.size())
    {
        const int ending = EndingLength(text, i);
        if (ending == 1)
            FLoneEndings.push_back(at);
        at += ending == 0 ? 1 : 2;
        i += static_cast<size_t>(std::max(ending, 1));
    }
}

int TEditorOffsets::operator()(int position) const
{
    // Each lone ending wholly before the position takes one character off; the LF added to one
    // stands where the ending itself does.
    const auto before = std::lower_bound(FLoneEndings.begin(), FLoneEndings.end(), position - 1);
    const int shift = static_cast<int>(before - FLoneEndings.begin());
    if (before != FLoneEndings.end() && *before == position - 1)
        return position - 2 - shift;
    return position - 1 - shift;
}

int EditorOffsetOf(std::u16string_view text, int position)
{
    return TEditorOffsets(text)(position);
}
