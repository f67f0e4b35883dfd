/*
 * Lists the tokens of one program file, one per line, as line number, symbol name and token text
 * separated by tabs. It stops after the end token or the first error token.
 */
#include "cli/CliCommon.h"
#include "cli/CliUsage.h"

#include "language/engine/EmbeddedData.h"
#include "language/engine/GOLDParser.h"
#include "text/PolishText.h"

#include <cstdio>

// Prints every token the engine reads from a program, as the builder would hand it the text.
int RunTokensCommand(const std::vector<std::string>& args)
{
    TCliArguments cli;
    if (!ParseCliArguments(args, {}, {}, cli) || cli.Positional.size() != 1)
        return WrongUse();
    std::string text;
    if (!ReadProgramForBuilder(cli.Positional.front(), text))
        return kExitNoInput;

    TGOLDParser engine;
    if (!engine.LoadTables(FindEmbeddedData("TOLMOCGT"))) {
        std::fprintf(stderr, "Brak definicji słownika. Słownik nie został poprawnie odczytany\n");
        return kExitProgramError;
    }
    engine.SetSource(PrepareSourceText(text));
    for (;;) {
        const std::unique_ptr<TToken> token = engine.ReadToken();
        const TSymbol& symbol = *token->Symbol;
        // Whitespace tokens are dropped, and a line-comment token makes the engine skip the rest
        // of its line, so no comment text is listed.
        if (symbol.Kind == skWhitespace)
            continue;
        if (symbol.Kind == skCommentLine) {
            engine.SkipRestOfLine();
            continue;
        }
        std::printf("%d\t", engine.LineNumber());
        WriteCp1250(stdout, symbol.Name);
        std::fputc('\t', stdout);
        WriteCp1250(stdout, token->Text);
        std::fputc('\n', stdout);
        // The error token is printed before the program-error status is returned, so the text that
        // could not be read is shown.
        if (symbol.Kind == skError)
            return kExitProgramError;
        if (symbol.Kind == skEnd)
            return kExitOk;
    }
}
