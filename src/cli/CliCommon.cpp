/*
 * Helpers shared by the command-line commands: UTF-8 output of code page 1250 text, reading a
 * program into builder text, splitting arguments, the decimal-separator option and error lines.
 * ParseCliArguments fills a TCliArguments, which Has and Value then search by option name.
 */
#include "cli/CliCommon.h"

#include "text/Encoding.h"
#include "text/ProgramFile.h"
#include "model/NumberFormat.h"

#include <algorithm>
#include <cstdio>

void WriteCp1250(std::FILE* stream, std::string_view textCp1250)
{
    // The whole text is converted before writing, and no line end is added.
    const std::string utf8 = Cp1250ToUtf8(textCp1250);
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

bool ReadProgramForBuilder(const std::string& path, std::string& builderText)
{
    TProgramFileText file;
    std::string error;
    // On failure builderText is left as it was.
    if (!ReadProgramFile(path, file, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    builderText = ProgramTextForBuilder(file.Lines);
    return true;
}

bool TCliArguments::Has(std::string_view name) const
{
    // Flags are stored with an empty value, so this is true for a flag and for a value option
    // alike.
    return Value(name) != nullptr;
}

const std::string* TCliArguments::Value(std::string_view name) const
{
    // A linear search that returns the first match, so with "--frames 10 --frames 20" the value is
    // "10".
    for (const auto& [key, value] : Options) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

bool ParseCliArguments(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
                       const std::vector<std::string>& flagOptions, TCliArguments& out)
{
    auto listed = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Anything not starting with "--" is positional, including "-x" and "-".
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            out.Positional.push_back(arg);
            continue;
        }
        // Flags are tested first, so a name found in both lists takes no value.
        if (listed(flagOptions, arg)) {
            out.Options.emplace_back(arg, std::string());
        } else if (listed(valueOptions, arg)) {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "Brak wartości opcji %s.\n", arg.c_str());
                return false;
            }
            // The next argument is consumed even when it starts with "--": in "--size --scene" the
            // value of --size is "--scene".
            out.Options.emplace_back(arg, args[++i]);
        } else {
            std::fprintf(stderr, "Nieznana opcja %s.\n", arg.c_str());
            return false;
        }
    }
    return true;
}

bool ApplyDecimalSeparatorOption(const TCliArguments& cli)
{
    const std::string* separator = cli.Value("--decimal-separator");
    // When the option is absent, the separator stays as it is and the call succeeds.
    if (!separator)
        return true;
    if (*separator != "." && *separator != ",") {
        std::fprintf(stderr, "Separator dziesiętny musi być kropką lub przecinkiem.\n");
        return false;
    }
    SetDecimalSeparator(separator->front());
    return true;
}

void PrintErrorLine(int line, std::string_view textCp1250)
{
    std::fprintf(stderr, "linia %d: ", line);
    WriteCp1250(stderr, textCp1250);
    std::fputc('\n', stderr);
}
