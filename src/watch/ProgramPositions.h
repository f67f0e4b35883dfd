#pragma once

#include <string_view>
#include <vector>

// The builder reads the editor's text with every line ending made CR LF, so its positions (from
// 1) and the editor's character offsets (from 0) part by one for each line that ends in a lone
// LF or CR before them. These convert between the two.

// The builder position of the character at offset in text.
int ProgramPositionOf(std::u16string_view text, int offset);
// The editor offset of the character at a builder position; a position inside a CR LF that the
// editor does not have gives the line's end. For many positions of one text, TEditorOffsets.
int EditorOffsetOf(std::u16string_view text, int position);

// EditorOffsetOf for many positions of one text: made in one pass, each answer found by a binary
// search over the lines that end in a lone LF or CR.
class TEditorOffsets
{
public:
    explicit TEditorOffsets(std::u16string_view text);

    int operator()(int position) const;

private:
    // The builder position of the CR that each lone ending becomes, in text order.
    std::vector<int> FLoneEndings;
};
