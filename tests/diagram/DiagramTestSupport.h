#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "diagram/TextMeasure.h"
#include "language/builder/TolmoParser.h"
#include "model/TolmoProgram.h"
#include "text/Encoding.h"

// A font with fixed metrics: every character 6 pixels wide (7 in bold), every line 13 high.
class TFakeMeasure : public ITextMeasure
{
public:
    static constexpr int CharWidth = 6;
    static constexpr int LineHeight = 13;

    int TextWidth(const std::string& text, const TTextFont& font) const override
    {
        return static_cast<int>(text.size()) * (font.Bold ? CharWidth + 1 : CharWidth);
    }
    int TextHeight(const std::string&, const TTextFont&) const override { return LineHeight; }
};

// Program lines (UTF-8) joined with CR LF in code page 1250, as the code window hands them over.
inline std::string ProgramText(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (const std::string_view line : lines)
        text += Utf8ToCp1250(line) + "\r\n";
    return text;
}

inline void BuildProgram(TTolmoProgram& program, const std::string& text)
{
    TTolmoParser parser;
    const bool ok = parser.Parse(text, program, StandardPredefinedFunctions());
    ASSERT_TRUE(ok) << (parser.Errors.Count() ? Cp1250ToUtf8(parser.Errors.Items(0)->Text) : std::string());
}
