#pragma once

#include <string>
#include <string_view>

// The editor commands of the console; everything else (caret up and down, Home, End, Delete,
// paste, undo, selecting) is ignored there.
enum class TConsoleEdit
{
    CaretLeft,
    CaretRight,
    TypeCharacter,
    Focus, // gained or lost
    LineBreak,
    DeleteBefore, // Backspace
    Other,
};

// Whether the console carries the command out. caretColumn is 1-based on the last line, so
// Backspace right after the prompt (column 2) cannot delete it.
bool ConsoleAllowsEdit(TConsoleEdit edit, int caretColumn);

// The text to add at the end of the program editor's text so that an appended command starts a
// line of its own: addition, preceded by CR LF when the program is not empty and does not end
// with a line break.
std::string ProgramAppendix(std::string_view programText, const std::string& addition);
