#include "watch/ProgramPositions.h"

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

int EditorOffsetOf(std::u16string_view text, int position)
{
    int at = 1;
    size_t i = 0;
    while (i < text.size() && at < position)
    {
        const int ending = EndingLength(text, i);
        if (ending == 0)
        {
            ++at;
            ++i;
            continue;
        }
        if (at + 2 > position)
            return static_cast<int>(i) + (ending == 2 ? position - at : 0);
        at += 2;
        i += static_cast<size_t>(ending);
    }
    return static_cast<int>(i) + (position - at);
}
