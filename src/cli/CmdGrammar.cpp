/*
 * Either saves the embedded parser table byte for byte to the file named by --save, or loads it
 * into the engine and prints its symbol, character set, rule and state counts with its size in
 * bytes.
 */
#include "cli/CliCommon.h"
#include "cli/CliUsage.h"

#include "language/engine/EmbeddedData.h"
#include "language/engine/GOLDParser.h"

#include <cstdio>
#include <fstream>

int RunGrammarCommand(const std::vector<std::string>& args)
{
    TCliArguments cli;
    if (!ParseCliArguments(args, {"--save"}, {}, cli) || !cli.Positional.empty())
        return WrongUse();
    const std::string_view table = FindEmbeddedData("TOLMOCGT");
    if (const std::string* path = cli.Value("--save")) {
        std::ofstream out(*path, std::ios::binary | std::ios::trunc);
        out.write(table.data(), static_cast<std::streamsize>(table.size()));
        out.close();
        // Checked after close, so a failing final write is also reported as an error.
        if (!out) {
            std::fprintf(stderr, "Nie udało się zapisać pliku %s.\n", path->c_str());
            return kExitProgramError;
        }
        return kExitOk;
    }
    TGOLDParser engine;
    // A table the engine cannot load gives the program-error status with nothing written to
    // standard output.
    if (!engine.LoadTables(table)) {
        std::fprintf(stderr, "Brak definicji słownika. Słownik nie został poprawnie odczytany\n");
        return kExitProgramError;
    }
    std::printf("symbols %d\n", engine.SymbolCount());
    std::printf("character sets %d\n", engine.CharSetCount());
    std::printf("rules %d\n", engine.RuleCount());
    std::printf("DFA states %d\n", engine.DFAStateCount());
    std::printf("LALR states %d\n", engine.LALRStateCount());
    std::printf("bytes %zu\n", table.size());
    return kExitOk;
}
