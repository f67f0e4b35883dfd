/*
 * Checks two console helpers: which edits the console allows at a caret column, and how a typed
 * command is joined to the program text.
 */
#include <gtest/gtest.h>

#include "console/ConsoleEditing.h"

namespace {

TEST(ConsoleEditing, OnlyTheListedCommandsRunAndBackspaceSparesThePrompt)
{
    struct Case
    {
        TConsoleEdit Edit;
        int Column;
        bool Allowed;
    };
    // Backspace is refused at columns 1 and 2 and Other at any column.
    const Case cases[] = {
        {TConsoleEdit::DeleteBefore, 1, false}, {TConsoleEdit::DeleteBefore, 2, false},
        {TConsoleEdit::DeleteBefore, 3, true},  {TConsoleEdit::TypeCharacter, 2, true},
        {TConsoleEdit::CaretLeft, 2, true},     {TConsoleEdit::CaretRight, 9, true},
        {TConsoleEdit::LineBreak, 2, true},     {TConsoleEdit::Focus, 1, true},
        {TConsoleEdit::Other, 9, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsoleAllowsEdit(c.Edit, c.Column), c.Allowed) << static_cast<int>(c.Edit) << " at " << c.Column;
}

TEST(ConsoleEditing, AnAppendedCommandStartsALineOfItsOwn)
{
    EXPECT_EQ(ProgramAppendix("", "NP 5\r\n"), "NP 5\r\n");
    EXPECT_EQ(ProgramAppendix("PW 90\r\n", "NP 5\r\n"), "NP 5\r\n");
    EXPECT_EQ(ProgramAppendix("PW 90\n", "NP 5\r\n"), "NP 5\r\n");
    // A CRLF is put first only when the program does not already end with a line break.
    EXPECT_EQ(ProgramAppendix("PW 90", "NP 5\r\n"), "\r\nNP 5\r\n");
}

} // namespace
