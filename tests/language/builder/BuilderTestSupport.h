/*
 * Helpers for builder tests: a UTF-8 to code page 1250 conversion and a compact text form of built
 * trees. In that form commands show their arguments, operators print in prefix form, and if and
 * repeat bodies print in brackets, so a whole program shape is compared as one string. The
 * BuilderTest fixture parses text with CR LF appended. It reaches the pupil's commands by skipping
 * the start command at the front of the main block and the end command at its back.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "language/builder/TolmoParser.h"
#include "text/Encoding.h"

// Test texts are written in UTF-8; the core works in code page 1250.
inline std::string Cp(std::string_view utf8)
{
    return Utf8ToCp1250(utf8);
}

// A short readable form of built trees, for comparing whole shapes at once. Only used on the
// small programs of the tests, so plain recursion is fine here.
inline std::string DumpOperator(uint8_t op)
{
    // Names are indexed by operator code. A code past the 19 entries, such as 19, prints as
    // "op19".
    static const char* const names[] = {"?", "+", "-", "lub", "*", "/", "dziel", "reszta", "i", "()",
                                        "u+", "u-", "nie", "=", ">", "<", ">=", "<=", "<>"};
    return op < std::size(names) ? names[op] : "op" + std::to_string(op);
}

inline std::string DumpValue(const TTolmoObject* value)
{
    if (!value)
        return "nil";
    // Variables print by name. An object that is neither a variable nor a scalar prints "?".
    if (const auto* variable = dynamic_cast<const TTolmoObjectVariable*>(value))
        return variable->Name;
    const auto* scalar = dynamic_cast<const TTolmoObjectValue*>(value);
    if (!scalar)
        return "?";
    switch (scalar->Data.Kind())
    {
    case vkInteger:
        return std::to_string(scalar->Data.Integer());
    case vkFloat: {
        char text[64];
        // The trailing f tells floats from integers, so 2.5 prints "2.5f" while 2 stays "2".
        std::snprintf(text, sizeof text, "%gf", scalar->Data.Float());
        return text;
    }
    case vkString:
        return "'" + scalar->Data.String() + "'";
    case vkBoolean:
        return scalar->Data.Boolean() ? "true" : "false";
    case vkNull:
        break;
    }
    return "null";
}

// Declared ahead because DumpBlock and DumpExpression call it, and it calls both of them back.
inline std::string DumpCommand(const TTolmoCommand* command);

inline std::string DumpBlock(const TTolmoBlock* block, bool skipStartEnd = false)
{
    if (!block)
        return "nil";
    std::string text;
    const int count = block->Commands.Count();
    for (int i = 0; i < count; ++i)
    {
        // With skipStartEnd the first and last commands are dropped, so a block of one command
        // prints empty.
        if (skipStartEnd && (i == 0 || i == count - 1))
            continue;
        if (!text.empty())
            text += "; ";
        text += DumpCommand(block->Commands.Items(i));
    }
    return text;
}

inline std::string DumpExpression(const TTolmoExpresion* e)
{
    if (!e)
        return "nil";
    switch (e->ExprKind)
    {
    case ekConstant:
    case ekVariable:
        return DumpValue(e->Value.get());
    case ekOperation:
        // An operation with no operator and no operands prints "empty". With a right operand it
        // prints as "(+ 1 2)", and otherwise as a unary "(u- 1)".
        if (e->Operator == opNone && !e->Left && !e->Right)
            return "empty";
        if (e->Right)
            return "(" + DumpOperator(e->Operator) + " " + DumpExpression(e->Left.get()) + " " +
                   DumpExpression(e->Right.get()) + ")";
        return "(" + DumpOperator(e->Operator) + " " + DumpExpression(e->Left.get()) + ")";
    case ekFunctionResult:
        // A function result prints the call command that fills it, in braces.
        return e->CallCommand ? "{" + DumpCommand(e->CallCommand) + "}" : "{nil}";
    case ekList: {
        std::string text = "[";
        for (int i = 0; e->Items && i < e->Items->Count(); ++i)
        {
            if (i > 0)
                text += " ";
            // A list item that is not an expression prints as nil.
            text += DumpExpression(dynamic_cast<const TTolmoExpresion*>(e->Items->Items(i)));
        }
        return text + "]";
    }
    }
    return "kind" + std::to_string(e->ExprKind);
}

inline std::string DumpCommand(const TTolmoCommand* command)
{
    std::string text;
    switch (command->Kind)
    {
    case ckCommand:
        text = command->Name;
        break;
    case ckIf:
        text = "JEZELI";
        break;
    case ckRepeat:
        text = "POWTORZ";
        break;
    }
    for (int i = 0; i < command->Arguments.Count(); ++i)
        text += " " + DumpExpression(command->Arguments.Items(i));
    // If and repeat commands append their body and any else block, as in "POWTORZ 4 [NAPRZOD 10]".
    if (command->Kind != ckCommand)
    {
        text += " [" + DumpBlock(command->Body()) + "]";
        if (command->ElseBlock)
            text += " [" + DumpBlock(command->ElseBlock.get()) + "]";
    }
    return text;
}

// A builder and a program, with a build the way the code window asks for one: the editor text
// with CR LF appended.
class BuilderTest : public ::testing::Test
{
protected:
    // CR LF is appended as the code window does. The functions are handed to the parser as
    // predefined names.
    bool Build(const std::string& utf8, const std::vector<std::string>& functions = {})
    {
        return Parser.Parse(Cp(utf8) + "\r\n", Program, functions);
    }

    // The pupil's commands of the main block, without the start and end commands.
    std::string Main() const { return DumpBlock(Program.MainBlock.get(), true); }

    // Index i + 1 skips the start command, and MainCount leaves out both the start and the end
    // command.
    TTolmoCommand* MainCommand(int i) const { return Program.MainBlock->Commands.Items(i + 1); }
    int MainCount() const { return Program.MainBlock->Commands.Count() - 2; }

    std::string ErrorText() const { return Parser.Errors.Count() > 0 ? Parser.Errors.Items(0)->Text : ""; }

    TTolmoParser Parser;
    TTolmoProgram Program;
};
