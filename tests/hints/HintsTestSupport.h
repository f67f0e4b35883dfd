#pragma once
// Building small programs for the hint tests: texts are written in UTF-8 with LF and handed to
// the builder as the environment does (code page 1250, CR LF, one more line end).
#include "language/builder/TolmoParser.h"
#include "model/TolmoProgram.h"
#include "text/Encoding.h"

#include <memory>
#include <string>

inline std::string BuilderText(const std::string& utf8)
{
    std::string text;
    for (char ch : Utf8ToCp1250(utf8))
    {
        if (ch == '\n')
            text += "\r\n";
        else
            text += ch;
    }
    return text + "\r\n";
}

struct TBuilt
{
    TTolmoParser Parser;
    TTolmoProgram Program;
    std::string Text;

    explicit TBuilt(const std::string& utf8) : Text(BuilderText(utf8))
    {
        Parser.Parse(Text, Program, StandardPredefinedFunctions());
    }
    bool Ok() const { return Parser.Errors.Count() == 0; }
};
