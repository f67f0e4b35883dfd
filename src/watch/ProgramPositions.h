#pragma once

#include <string_view>

// The builder reads the editor's text with every line ending made CR LF, so its positions (from
// 1) and the editor's character offsets (from 0) part by one for each line that ends in a lone
// LF or CR before them. These convert between the two.

// The builder position of the character at offset in text.
int ProgramPositionOf(std::u16string_view text, int offset);
// The editor offset of the character at a builder position; a position inside a CR LF that the
// editor does not have gives the line's end.
int EditorOffsetOf(std::u16string_view text, int position);
