// tolmo_grammar_gen: reads the readable grammar definition and writes the grammar table,
// as bytes and as a C++ source that embeds them. Any error in the definition, a reduce/reduce
// conflict or a count other than the expected one fails the run, and with it the build.

#include "GrammarDefinition.h"
#include "Lalr.h"
#include "RegexDfa.h"
#include "TableWriter.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kProgram = "tolmo_grammar_gen";

struct Options
{
    std::string Definition;
    std::string BinPath;
    std::string CppPath;
    // Set only when given on the command line; an unset count is not checked.
    std::optional<long> ExpectLalrStates;
    std::optional<long> ExpectConflicts;
};

void PrintUsage()
{
    std::cerr << "usage: " << kProgram
              << " DEFINITION [--bin FILE] [--cpp FILE] [--expect-lalr-states N] [--expect-conflicts N]\n";
}

bool ParseCount(const std::string& text, long& value)
{
    // At most nine digits keeps the value below a billion, so it fits a long with no overflow
    // check. Signs, spaces and an empty text are refused.
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // These four take the next argument as their value, even one that starts with a dash.
        if (arg == "--bin" || arg == "--cpp" || arg == "--expect-lalr-states" || arg == "--expect-conflicts") {
            if (i + 1 >= argc) {
                std::cerr << kProgram << ": " << arg << " needs a value\n";
                return false;
            }
            const std::string value = argv[++i];
            if (arg == "--bin") {
                options.BinPath = value;
            } else if (arg == "--cpp") {
                options.CppPath = value;
            } else {
                long count = 0;
                if (!ParseCount(value, count)) {
                    std::cerr << kProgram << ": " << arg << " needs a number, not '" << value << "'\n";
                    return false;
                }
                (arg == "--expect-lalr-states" ? options.ExpectLalrStates : options.ExpectConflicts) = count;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            // Any other argument that starts with a dash, a lone dash included, is refused.
            std::cerr << kProgram << ": unknown option " << arg << "\n";
            return false;
        } else if (options.Definition.empty()) {
            // The first plain argument is the definition; a second one is an error.
            options.Definition = arg;
        } else {
            std::cerr << kProgram << ": more than one definition file given\n";
            return false;
        }
    }
    // Options alone, with no definition, fail here.
    if (options.Definition.empty()) {
        std::cerr << kProgram << ": no definition file given\n";
        return false;
    }
    return true;
}

std::string TokenName(const GrammarDefinition& grammar, int symbol)
{
    return "'" + grammar.Symbols[static_cast<std::size_t>(symbol)].Name + "'";
}

// Writes beside the target and renames, so that a failed write never leaves half a table.
bool WriteFile(const std::string& path, const void* data, std::size_t size)
{
    // The temporary sits in the same directory as the target, and an old .tmp there is
    // overwritten.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // close flushes, so a write error shows here and the partial temporary is removed.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    // rename replaces an existing target, so the old table stays in place until the new one is
    // complete.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

// Each stage runs only after the one before it succeeded. The first failure ends the run with
// status 1 and its message; the builders' messages are prefixed with the definition path.
int Run(const Options& options)
{
    std::string error;
    GrammarDefinition grammar;
    if (!ReadGrammarDefinition(options.Definition, grammar, error)) {
        std::cerr << kProgram << ": " << error << "\n";
        return 1;
    }
    DfaTable dfa;
    if (!BuildDfa(grammar, dfa, error)) {
        std::cerr << kProgram << ": " << options.Definition << ": " << error << "\n";
        return 1;
    }
    LalrTable lalr;
    if (!BuildLalr(grammar, lalr, error)) {
        std::cerr << kProgram << ": " << options.Definition << ": " << error << "\n";
        return 1;
    }
    std::vector<unsigned char> bytes;
    // The table is built in memory before anything is reported, so the counts and byte size
    // printed below describe the finished table.
    if (!WriteGrammarTable(grammar, dfa, lalr, bytes, error)) {
        std::cerr << kProgram << ": " << error << "\n";
        return 1;
    }

    // Shift/reduce conflicts and rules that are never reduced go to standard output and do not
    // fail the run.
    for (const LalrConflict& conflict : lalr.Conflicts) {
        std::cout << "shift/reduce conflict: state " << conflict.State << ", token "
                  << TokenName(grammar, conflict.Symbol) << ": shift, not";
        for (std::size_t i = 0; i < conflict.Rules.size(); ++i) {
            const GrammarRule& rule = grammar.Rules[static_cast<std::size_t>(conflict.Rules[i])];
            std::cout << (i ? "; " : " ") << "reduce " << rule.Index << " " << DescribeRule(grammar, rule);
        }
        std::cout << "\n";
    }
    for (int rule : lalr.UnreducedRules) {
        std::cout << "warning: rule " << rule << " "
                  << DescribeRule(grammar, grammar.Rules[static_cast<std::size_t>(rule)]) << " is never reduced\n";
    }
    std::cout << kProgram << ": " << grammar.Name << " " << grammar.Version << "\n"
              << "  symbols:        " << grammar.Symbols.size() << "\n"
              << "  character sets: " << dfa.CharSets.size() << "\n"
              << "  rules:          " << grammar.Rules.size() << "\n"
              << "  DFA states:     " << dfa.States.size() << "\n"
              << "  LALR states:    " << lalr.States.size() << "\n"
              << "  conflicts:      " << lalr.Conflicts.size() << " shift/reduce, each resolved as shift\n"
              << "  table bytes:    " << bytes.size() << "\n";

    // Both expected counts are checked and reported before the run fails, and a mismatch fails
    // before any file is written.
    bool countsMatch = true;
    if (options.ExpectLalrStates && *options.ExpectLalrStates != static_cast<long>(lalr.States.size())) {
        std::cerr << kProgram << ": expected " << *options.ExpectLalrStates << " LALR states, got "
                  << lalr.States.size() << "\n";
        countsMatch = false;
    }
    if (options.ExpectConflicts && *options.ExpectConflicts != static_cast<long>(lalr.Conflicts.size())) {
        std::cerr << kProgram << ": expected " << *options.ExpectConflicts << " shift/reduce conflicts, got "
                  << lalr.Conflicts.size() << "\n";
        countsMatch = false;
    }
    if (!countsMatch)
        return 1;

    // An empty path means that output is not wanted. The binary is written before the C++ source,
    // so a failed source write can leave a new binary behind.
    if (!options.BinPath.empty() && !WriteFile(options.BinPath, bytes.data(), bytes.size())) {
        std::cerr << kProgram << ": cannot write " << options.BinPath << "\n";
        return 1;
    }
    if (!options.CppPath.empty()) {
        const std::string source = FormatTableAsCpp(bytes);
        if (!WriteFile(options.CppPath, source.data(), source.size())) {
            std::cerr << kProgram << ": cannot write " << options.CppPath << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    // Usage errors exit with 2, unlike the 1 of a failed run.
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage();
        return 2;
    }
    return Run(options);
}
