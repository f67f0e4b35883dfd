#pragma once

#include "console/DirectCommandRun.h"

#include <chrono>
#include <string>
#include <vector>

// A procedure the console knows: learned from typed lines or found in the program text.
struct TOtoProgram
{
    // The header's text after "OTO", trimmed: the procedure's name and parameters.
    std::string Name;
    // The lines from the header to the closing line, each ending with CR LF.
    std::string Text;
    // When it was learned; the epoch for procedures found in a file.
    std::chrono::system_clock::time_point LearnTime{};
};

// The procedures of a program text's OTO ... JUŻ blocks, in text order. A header is a line
// beginning with "OTO " (any case); a closing line holds nothing but "JUZ" or "JUŻ".
std::vector<TOtoProgram> FindProcedureBlocks(const std::vector<std::string>& programLines);

// What the console needs from its code window. Texts are code page 1250.
class ITolmoConsoleHost
{
public:
    virtual ~ITolmoConsoleHost() = default;
    // Appends lines (each ending with CR LF) at the end of the program editor's text, as an
    // edit of the program (it stops the file's run and marks the file modified).
    virtual void AppendToProgram(const std::string& text) = 0;
    // A balloon next to the console's last line with the information icon; it replaces the
    // balloon shown before. The title may be empty.
    virtual void ShowDirectBalloon(const std::string& text, const std::string& title, int milliseconds) = 0;
    // "Tolmo Wiki" shows the names of LearnedProcedures again.
    virtual void RefillProcedureList() = 0;
    // The handler, stack, breakpoints and memory a typed command runs with.
    virtual TDirectRunTarget DirectRunTarget() = 0;
    // After a typed command ran: redraw the view, update the info bar and the run actions.
    virtual void DirectRunFinished() = 0;
};

// The direct-command console of a code window ("Polecenia"): takes typed lines, records
// procedures written between OTO and JUŻ, learns the correct ones and runs every other line,
// preceded by the text of every learned procedure, as a program of its own.
class TTolmoDirectConsole
{
public:
    // functionNames: the built-in commands that return a value, handed to the builder.
    explicit TTolmoDirectConsole(std::vector<std::string> functionNames = {});

    // Runs or records one typed line (the console's last line, prompt included).
    void ExecuteDirectCommand(const std::string& line, bool appendToProgram, ITolmoConsoleHost& host);

    // The command a typed line stands for: trimmed, without the prompt at its start, ended by
    // CR LF. Prompt characters elsewhere belong to the command (a comparison with ">").
    static std::string TypedCommandText(const std::string& line);

    // Whether the text builds without an error.
    bool CheckSyntaxOnly(const std::string& text) const;
    // The text of every learned procedure, the most recently learned first, followed by text.
    std::string ProgramTextFor(const std::string& text) const;

    // Replaces the known procedures by those of the program text (on opening a file).
    void ScanProcedures(const std::vector<std::string>& programLines);
    // The texts of all known procedures, each followed by an empty line ("Pokaż wszystkie").
    std::string AllProceduresText() const;

    // The prompt for the next line: ">" while a procedure is being recorded, "?" otherwise.
    char Prompt() const;

    const std::vector<TOtoProgram>& LearnedProcedures() const { return FLearnedProcedures; }
    bool RecordingProcedure() const { return FRecordingProcedure; }
    const std::string& RecordedName() const { return FRecordedName; }
    const std::string& RecordedText() const { return FRecordedText; }
    const std::vector<std::string>& FunctionNames() const { return FFunctionNames; }

private:
    // Step of a recording; answers the text to append and run ("" when nothing was learned).
    std::string FinishRecording(ITolmoConsoleHost& host);

    std::vector<std::string> FFunctionNames;
    std::vector<TOtoProgram> FLearnedProcedures;
    bool FRecordingProcedure = false;
    std::string FRecordedName;
    std::string FRecordedText;
};
