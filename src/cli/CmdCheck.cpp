/*
 * Builds the program file named by the single positional argument. On a build error it prints the
 * first error and a hint. Otherwise it prints a success line, then warnings checked against the
 * material names found beside the executable, and returns one of the exit statuses for wrong use,
 * a bad separator option, an unreadable file, a build error or success.
 */
#include "cli/CliCommon.h"
#include "cli/CliHints.h"
#include "cli/CliHost.h"
#include "cli/CliUsage.h"

#include "language/builder/TolmoParser.h"

#include <cstdio>

// The "Sprawdź" of the environment: builds the program and tells whether it is correct.
int RunCheckCommand(const std::vector<std::string>& args)
{
    TCliArguments cli;
    if (!ParseCliArguments(args, {"--decimal-separator"}, {}, cli) || cli.Positional.size() != 1)
        return WrongUse();
    if (!ApplyDecimalSeparatorOption(cli))
        return kExitUsage;
    std::string text;
    if (!ReadProgramForBuilder(cli.Positional.front(), text))
        return kExitNoInput;

    TTolmoParser parser;
    TTolmoProgram program;
    parser.Parse(text, program, StandardPredefinedFunctions());
    // Only the first error is printed, however many the parser collected.
    if (parser.Errors.Count() > 0) {
        PrintErrorLine(parser.Errors.Items(0)->Line, parser.Errors.Items(0)->Text);
        PrintBuildHint(parser);
        return kExitProgramError;
    }
    std::printf("Program ma poprawną składnię.\n");
    std::fflush(stdout);
    TTextureCatalogue catalogue;
    // With no executable folder the catalogue is never loaded before its names are handed to the
    // warnings.
    if (const std::string folder = ExecutableFolder(); !folder.empty())
        catalogue.LoadCatalogue(folder + "/Materiały");
    PrintWarnings(program, text, CatalogueNames(&catalogue));
    return kExitOk;
}
