#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/TolmoProgram.h"

struct TReduction;
struct TToken;

// What a walked part of the parse tree stands for.
enum TWalkMode : uint8_t
{
    wmCommand = 0,    // the argument list of a command
    wmDeclare = 1,    // the top level and a procedure's header and body: variables are parameters
    wmExpression = 2, // inside one expression, condition or count
    wmList = 3,       // the item sequence of a list literal
};

// The names of the built-in functions that are written as wrapper procedures, Polish letters folded.
const std::vector<std::string>& StandardPredefinedFunctions();

// Where the latest Parse stopped at a lexical or syntax error: the token found there, the
// terminals the parser would have taken instead and what was still open on the parse stack.
// Positions are those of the prepared text.
struct TParseErrorSite
{
    struct TTokenInfo
    {
        std::string Symbol; // the grammar symbol's name
        std::string Text;   // empty for nonterminals and the end of the text
        int Line = 0;
        int StartPos = -1;
        int EndPos = -1;
    };

    bool Present = false;
    bool Lexical = false;
    TTokenInfo Found;
    std::vector<std::string> Expected;
    // Bottom first; a nonterminal carries the place of its first terminal.
    std::vector<TTokenInfo> Stack;
};

// The program builder: turns a program text into a TTolmoProgram or into one error record.
// One builder serves any number of Parse calls; each call clears the program and the errors.
class TTolmoParser
{
public:
    TTolmoParser();
    TTolmoParser(const TTolmoParser&) = delete;
    TTolmoParser& operator=(const TTolmoParser&) = delete;
    ~TTolmoParser();

    // Builds program from text (code page 1250). Every name of predefinedFunctions becomes a
    // wrapper procedure of the program first. Afterwards Errors holds nothing (success, the
    // result is true) or exactly one error. The program stays the caller's.
    bool Parse(const std::string& text, TTolmoProgram& program,
               const std::vector<std::string>& predefinedFunctions = {});

    // A value object for a literal token, chosen by the symbol name's first letter (DecLiteral,
    // FloatLiteral, RealLiteral, HexLiteral, StringLiteral); nil for any other symbol.
    static std::unique_ptr<TTolmoObject> MakeLiteral(const std::string& text, const std::string& symbolName);

    // Walks the parse tree below reduction into Program: block receives commands, command is the
    // command whose arguments are built, list the item list of the list literal being built and
    // expr the expression being filled. Works with an explicit stack, so any nesting depth is
    // fine. Throws on trees it cannot build (Parse turns that into the internal build error).
    void Walk(const TReduction* reduction, TTolmoBlock* block, TTolmoCommand* command, TWalkMode mode,
              TTolmoObjectList* list, TTolmoExpresion* expr);

    // The grammar table the builder loads (by default the embedded TOLMOCGT). The bytes must
    // outlive the builder; tools and tests use this to try other tables.
    void SetGrammarTable(std::string_view table) { FGrammarTable = table; }
    std::string_view GrammarTable() const { return FGrammarTable; }

    // The program of the latest Parse (not owned) and the names it was given (not owned; valid
    // only during Parse).
    TTolmoProgram* Program() const { return FProgram; }
    const std::vector<std::string>* PredefinedFunctions() const { return FPredefinedFunctions; }

    TTolmoErrorList Errors;
    // Filled when Errors holds a lexical or syntax error.
    TParseErrorSite ErrorSite;

private:
    struct TWalkTask;

    void DefinePredefinedFunctions();
    void ParseText(const std::string& text);
    void AddError(uint8_t kind, int line, std::string text);

    // Program->Procedures.FindByName through an index, so long programs do not scan every
    // procedure for every command.
    void IndexProcedures();
    void IndexProcedure(TTolmoBlock* procedure);
    TTolmoBlock* FindProcedure(const std::string& name) const;

    void RunTask(const TWalkTask& task);
    void WalkReduction(const TWalkTask& task);
    void PushWalk(const TReduction* reduction, TTolmoBlock* block, TTolmoCommand* command, TWalkMode mode,
                  TTolmoObjectList* list, TTolmoExpresion* expr);
    // Pushes the nonterminal tokens first..last of reduction so that they are walked in order.
    void PushChildren(const TReduction& reduction, size_t first, size_t last, TTolmoBlock* block,
                      TTolmoCommand* command, TWalkMode mode, TTolmoObjectList* list, TTolmoExpresion* expr);
    TTolmoCommand* AddCommand(TTolmoBlock* block, const TToken& token, uint8_t kind);
    void InitBranchBlock(TTolmoBlock& block, uint8_t kind, const TToken& token, const TTolmoCommand& command);
    void PushArguments(TTolmoCommand* command, const TToken& arguments, TTolmoBlock* block, TTolmoObjectList* list);
    void PushAllChildren(const TReduction& reduction, TTolmoBlock* block, TTolmoCommand* command, TWalkMode mode,
                         TTolmoObjectList* list, TTolmoExpresion* expr);

    void WalkBlock(const TWalkTask& task);
    void WalkCommand(const TWalkTask& task);
    void WalkIf(const TWalkTask& task);
    void WalkElse(const TWalkTask& task);
    void WalkRepeat(const TWalkTask& task);
    void WalkFactor(const TWalkTask& task);
    void WalkBinary(const TWalkTask& task);
    void WalkExpressions(const TWalkTask& task);
    void WalkValue(const TWalkTask& task);
    void WalkVariable(const TWalkTask& task);
    void WalkBlockExecutor(const TWalkTask& task);
    void WalkList(const TWalkTask& task);

    TTolmoProgram* FProgram = nullptr;
    const std::vector<std::string>* FPredefinedFunctions = nullptr;
    std::string_view FGrammarTable;
    std::vector<TWalkTask> FTasks;
    // Upper-cased name -> the first procedure of that name.
    std::unordered_map<std::string, TTolmoBlock*> FProcedureIndex;
};
