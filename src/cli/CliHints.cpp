/*
 * Prints on standard error the build hints and warnings that check and run add, converting code
 * page 1250 texts to UTF-8.
 */
#include "cli/CliHints.h"

#include "cli/CliCommon.h"
#include "hints/BuildHints.h"
#include "language/builder/TolmoParser.h"

void PrintHint(const std::string& textCp1250)
{
    if (textCp1250.empty())
        return;
    // The label is written as it stands, without conversion; only the hint text goes through
    // WriteCp1250.
    std::fputs("  wskaz\xC3\xB3wka: ", stderr);
    WriteCp1250(stderr, textCp1250);
    std::fputc('\n', stderr);
}

void PrintBuildHint(const TTolmoParser& parser)
{
    PrintHint(ExplainBuildError(parser).Text);
}

void PrintWarnings(const TTolmoProgram& program, const std::string& builderText, const TKnownNames& known,
                   const std::vector<TRunWarning>& runWarnings)
{
    // Name warnings come before run warnings, one line each.
    for (const TNameWarning& warning : FindNameWarnings(program, known, builderText))
    {
        WriteCp1250(stderr, WarningLine(warning.Line, warning.Text));
        std::fputc('\n', stderr);
    }
    for (const TRunWarning& warning : runWarnings)
    {
        WriteCp1250(stderr, WarningLine(warning.Line, warning.Text));
        std::fputc('\n', stderr);
    }
}
