/*
 * Decides which editor commands the direct-command console carries out, keeping the prompt safe
 * from Backspace, and builds the text that makes an appended command start a line of its own.
 */
#include "console/ConsoleEditing.h"

bool ConsoleAllowsEdit(TConsoleEdit edit, int caretColumn)
{
    switch (edit)
    {
    case TConsoleEdit::CaretLeft:
    case TConsoleEdit::CaretRight:
    case TConsoleEdit::TypeCharacter:
    case TConsoleEdit::Focus:
    case TConsoleEdit::LineBreak:
        return true;
    case TConsoleEdit::DeleteBefore:
        // Column 3 is the first column where Backspace removes a typed character instead of the
        // prompt.
        return caretColumn > 2;
    case TConsoleEdit::Other:
        break;
    }
    return false;
}

std::string ProgramAppendix(std::string_view programText, const std::string& addition)
{
    if (programText.empty() || programText.back() == '\n' || programText.back() == '\r')
        return addition;
    return "\r\n" + addition;
}
