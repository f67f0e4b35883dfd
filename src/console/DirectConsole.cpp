/*
 * Turns typed console lines into programs. A line beginning with OTO starts a recording that
 * gathers the following lines until one beginning with JUZ or JUŻ. The recording is then built on
 * its own: it joins the learned procedures when it builds, and its error is explained in a balloon
 * when it does not. Any other line is built after the text of all learned procedures and run by
 * RunDirectProgram; a build error is shown, but the run still goes on with what was built.
 * ScanProcedures replaces the learned list with the blocks that FindProcedureBlocks finds in a
 * file's lines.
 */
#include "console/DirectConsole.h"

#include "console/ConsoleTexts.h"
#include "hints/BuildHints.h"
#include "language/builder/TolmoParser.h"
#include "model/TolmoProgram.h"
#include "text/Encoding.h"
#include "text/PolishText.h"

#include <memory>

namespace {

bool IsBlank(char ch)
{
    // Every byte up to the space is blank, control bytes included. The unsigned cast keeps code
    // page 1250 letters from 128 up from counting as blank.
    return static_cast<unsigned char>(ch) <= ' ';
}

std::string Trimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string LeftTrimmed(const std::string& text)
{
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    return text.substr(first);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares unequal, so no length check is needed.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool OnlyBlanks(const std::string& text)
{
    for (char ch : text)
        if (!IsBlank(ch))
            return false;
    return true;
}

const std::string& ClosingWord()
{
    static const std::string word = "JUZ";
    return word;
}

const std::string& ClosingWordPolish()
{
    static const std::string word = Utf8ToCp1250("JUŻ");
    return word;
}

std::string Cp(const char* utf8)
{
    return Utf8ToCp1250(utf8);
}

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

} // namespace

std::vector<TOtoProgram> FindProcedureBlocks(const std::vector<std::string>& programLines)
{
    std::vector<TOtoProgram> found;
    std::string block;
    std::string name;
    for (const std::string& line : programLines)
    {
        block += line + "\r\n";
        const std::string upper = UpperCaseCp1250(line);
        if (StartsWith(upper, "OTO "))
        {
            // The name comes from the original line and keeps its case: "oto Ab :x" gives "Ab :x".
            name = Trimmed(line.substr(3));
            // A header restarts the block, dropping the lines gathered since the last closing line
            // and any unclosed earlier header: OTO A, x, OTO B, y, JUZ gives one block, named B.
            block = line + "\r\n";
        }
        const std::string closing = Trimmed(upper);
        // A closing line with no open header is skipped. A header with only blanks after OTO
        // leaves the name empty, so its block is never stored.
        if ((closing == ClosingWord() || closing == ClosingWordPolish()) && !name.empty())
        {
            found.push_back({name, block, {}});
            name.clear();
            block.clear();
        }
    }
    return found;
}

TTolmoDirectConsole::TTolmoDirectConsole(std::vector<std::string> functionNames)
    : FFunctionNames(std::move(functionNames))
{
}

std::string TTolmoDirectConsole::TypedCommandText(const std::string& line)
{
    std::string text = Trimmed(line);
    // Only one prompt at the very front is removed: "? abc" gives " abc" plus CR LF, and the
    // callers trim the remaining blank later.
    if (!text.empty() && (text.front() == CommandPrompt || text.front() == RecordingPrompt))
        text.erase(0, 1);
    return text + "\r\n";
}

bool TTolmoDirectConsole::CheckSyntaxOnly(const std::string& text) const
{
    TTolmoParser parser;
    TTolmoProgram program;
    return parser.Parse(text, program, FFunctionNames);
}

std::string TTolmoDirectConsole::ProgramTextFor(const std::string& text) const
{
    std::string program;
    for (auto it = FLearnedProcedures.rbegin(); it != FLearnedProcedures.rend(); ++it)
        program += it->Text;
    return program + text;
}

void TTolmoDirectConsole::ScanProcedures(const std::vector<std::string>& programLines)
{
    FLearnedProcedures = FindProcedureBlocks(programLines);
}

std::string TTolmoDirectConsole::AllProceduresText() const
{
    std::string text;
    for (const TOtoProgram& procedure : FLearnedProcedures)
        text += procedure.Text + "\r\n";
    return text;
}

char TTolmoDirectConsole::Prompt() const
{
    return FRecordingProcedure ? RecordingPrompt : CommandPrompt;
}

std::string TTolmoDirectConsole::FinishRecording(ITolmoConsoleHost& host)
{
    std::string text;
    if (CheckSyntaxOnly(FRecordedText))
    {
        FLearnedProcedures.push_back({FRecordedName, FRecordedText, std::chrono::system_clock::now()});
        text = FRecordedText;
        host.ShowDirectBalloon(Cp(LearnedText) + " " + Quoted(FRecordedName), Cp(LearnedTitle),
                               DirectBalloonMilliseconds);
    }
    else
    {
        TTolmoParser parser;
        TTolmoProgram program;
        // CheckSyntaxOnly discards its parser, so the text is built again to give
        // ExplainBuildError a parser that holds the error.
        parser.Parse(FRecordedText, program, FFunctionNames);
        std::string explanation = ExplainBuildError(parser).Text;
        if (!explanation.empty())
            explanation = "\r" + explanation;
        host.ShowDirectBalloon(Cp(NotLearnedTextBefore) + " " + Quoted(FRecordedName) + " " + Cp(NotLearnedTextAfter)
                                   + explanation,
                               Cp(NotLearnedTitle), DirectBalloonMilliseconds);
    }
    // The recording ends whether or not the procedure was learned.
    FRecordingProcedure = false;
    host.RefillProcedureList();
    return text;
}

void TTolmoDirectConsole::ExecuteDirectCommand(const std::string& line, bool appendToProgram, ITolmoConsoleHost& host)
{
    std::string text = TypedCommandText(line);
    if (OnlyBlanks(text))
        return;
    // Blanks after the prompt do not hide the words that start and end a procedure.
    const std::string head = UpperCaseCp1250(LeftTrimmed(text));
    // An OTO line typed during a recording starts nothing new; it falls to the branch below and is
    // recorded as an ordinary line.
    if (!FRecordingProcedure && StartsWith(head, "OTO "))
    {
        FRecordedName = Trimmed(LeftTrimmed(text).substr(3));
        FRecordingProcedure = true;
        FRecordedText = text;
        return;
    }
    if (FRecordingProcedure)
    {
        FRecordedText += text;
        // Here the closing word only has to begin the line, while FindProcedureBlocks needs it
        // alone on its line.
        if (!StartsWith(head, ClosingWord()) && !StartsWith(head, ClosingWordPolish()))
            return;
        text = FinishRecording(host);
    }

    // The text is appended before building, so a line that does not build is appended too. A
    // refused procedure returns empty text and is not appended.
    if (appendToProgram && !text.empty())
        host.AppendToProgram(text);

    const std::string programText = ProgramTextFor(text);
    // A refused procedure with nothing learned before leaves nothing to build, which is no error.
    if (OnlyBlanks(programText))
    {
        host.DirectRunFinished();
        return;
    }
    TTolmoParser parser;
    auto program = std::make_unique<TTolmoProgram>();
    if (!parser.Parse(programText, *program, FFunctionNames))
        host.ShowDirectBalloon(Cp(NotUnderstoodText) + programText + ExplainBuildError(parser).Text,
                               Cp(NotUnderstoodTitle), DirectBalloonMilliseconds);

    // The run goes on with what was built; a line that does not build adds nothing to it.
    if (!RunDirectProgram(*program, host.DirectRunTarget()))
        host.ShowDirectBalloon(Cp(TooManyCommandsText), std::string(), DirectBalloonMilliseconds);
    // Reached after a failed run as well, so the host refreshes after every command that reached
    // the run.
    host.DirectRunFinished();
}
