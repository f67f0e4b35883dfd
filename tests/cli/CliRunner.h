#pragma once
// Runs the tolmo program as a pupil's terminal would and captures what it writes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct TCliResult
{
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A scratch folder per test process.
inline std::filesystem::path CliScratchDir()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("tolmo-cli-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline std::string ShellQuote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// shellPrefix runs in the same shell first (e.g. "ulimit -v 100000; ").
inline TCliResult RunTolmo(const std::string& arguments, const std::string& shellPrefix = std::string())
{
    const auto dir = CliScratchDir();
    const auto out = dir / "stdout.txt";
    const auto err = dir / "stderr.txt";
    const std::string command = shellPrefix + ShellQuote(std::string(TOLMO_BIN_DIR) + "/tolmo") + " " + arguments + " >" +
                                ShellQuote(out.string()) + " 2>" + ShellQuote(err.string()) + " </dev/null";
    const int status = std::system(command.c_str());
    TCliResult result;
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = ReadWholeFile(out);
    result.Err = ReadWholeFile(err);
    return result;
}

// Writes a program (UTF-8 bytes) to the scratch folder and returns its quoted path.
inline std::string ScratchProgram(const std::string& name, const std::string& bytes)
{
    const auto path = CliScratchDir() / name;
    WriteWholeFile(path, bytes);
    return ShellQuote(path.string());
}
