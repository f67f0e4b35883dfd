#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Exit statuses of the tolmo program.
constexpr int kExitOk = 0;
constexpr int kExitProgramError = 1; // build error, or an error token for `tokens`
constexpr int kExitRunError = 2;     // run-time error
constexpr int kExitImageError = 3;   // the picture could not be written
constexpr int kExitUsage = 64;
constexpr int kExitNoInput = 66;

// Writes code page 1250 text to a stream as UTF-8.
void WriteCp1250(std::FILE* stream, std::string_view textCp1250);

// Reads a program file and forms the text the program builder takes (CR LF line ends and one
// more CR LF, code page 1250). On failure prints the reason and returns false.
bool ReadProgramForBuilder(const std::string& path, std::string& builderText);

// Command-line options after the command word: positional arguments and "--name value" pairs.
struct TCliArguments
{
    std::vector<std::string> Positional;
    std::vector<std::pair<std::string, std::string>> Options; // value empty for flags

    bool Has(std::string_view name) const;
    const std::string* Value(std::string_view name) const;
};

// Splits the arguments; names listed in valueOptions take the next argument as their value.
// Returns false (after printing why) for an unknown option or a missing value.
bool ParseCliArguments(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
                       const std::vector<std::string>& flagOptions, TCliArguments& out);

// Applies "--decimal-separator C" (C is '.' or ','); false, after printing why, for another C.
bool ApplyDecimalSeparatorOption(const TCliArguments& cli);

// Writes an error as "linia N: TEXT" to standard error (TEXT in code page 1250).
void PrintErrorLine(int line, std::string_view textCp1250);

int RunGrammarCommand(const std::vector<std::string>& args);
int RunCheckCommand(const std::vector<std::string>& args);
int RunRunCommand(const std::vector<std::string>& args);
int RunTokensCommand(const std::vector<std::string>& args);
