/*
 * Builds a TTolmoProgram from source text. ParseText drives the GOLD engine token by token,
 * records the first error with its site, and on acceptance hands the reduction tree to Walk. Walk
 * runs an explicit task stack (FTasks) in place of recursion. WalkReduction picks a Walk* method
 * by the rule's head name; each method creates blocks, commands and expressions, registers them in
 * FProgram->Objects, and passes the block, command, list and expression to fill down through its
 * tasks. Parse must come first: it sets FProgram, clears the program and declares wrapper
 * procedures for the predefined functions before the user's text, so calls find them through
 * FProcedureIndex. Argument and item lists are built out of order and are put right by reversal
 * tasks queued before their children.
 */
#include "language/builder/TolmoParser.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "language/engine/EmbeddedData.h"
#include "language/engine/GOLDParser.h"
#include "text/PolishText.h"

// One step of the tree walk. Tasks run last in, first out: a case pushes what has to happen
// after its children first, then the children in reverse, which gives the order of a
// recursive walk without using the native stack.
struct TTolmoParser::TWalkTask
{
    enum TKind : uint8_t
    {
        WalkTree,         // walk Reduction with the other fields as arguments
        ReverseArguments, // put Command's arguments back into source order
        ReverseItems,     // put List's items back into source order
        ElseBranch,       // make the ElseBlock of the condition Command and walk its tokens
    };

    // Only WalkTree tasks use every field. ReverseArguments reads only Command and ReverseItems
    // only List. ElseBranch reads Reduction, Command, List and Expr, while WalkElse fixes its own
    // mode.
    TKind Kind = WalkTree;
    // Decides what WalkVariable and WalkExpressions do with the reduction: declare a parameter,
    // fill an argument, fill an expression, or fill list items.
    TWalkMode Mode = wmDeclare;
    const TReduction* Reduction = nullptr;
    TTolmoBlock* Block = nullptr;
    TTolmoCommand* Command = nullptr;
    TTolmoObjectList* List = nullptr;
    TTolmoExpresion* Expr = nullptr;
};

namespace
{

// Messages in code page 1250, split where a hex escape would swallow the next letter.
const char* const kLexicalError = "B\xB3\xB9" "d leksykalny. Nie mo\xBF" "na rozpozna\xE6 polecenia ";
const char* const kSyntaxError = "B\xB3\xB9" "d sk\xB3" "adni, linia ";
const char* const kNotLoaded = "Brak definicji s\xB3ownika. S\xB3ownik nie zosta\xB3 poprawnie odczytany";
const char* const kCommentError = "B\xB3\xEA" "dny komentarz lub koniec pliku. Linia ";
const char* const kInternalError = "B\xB3\xB9" "d wewn\xEAtrzny. Linia ";
const char* const kBuildError = "B\xB3\xB9" "d wewn\xEAtrzny kompilacji programu. Linia ";
const char* const kUnknownFunction = "B\xB3\xEA" "dna nazwa procedury!";

// Other is the fallback: the reduction's children are walked with the unchanged context, so a rule
// of no interest is passed through.
enum class TRuleCase : uint8_t
{
    Other,
    Block,
    Command,
    If,
    Repeat,
    Factor,
    Expression,
    Term,
    SimpleExpression,
    Expressions,
    Value,
    Variable,
    BlockExecutor,
    List,
};

// The case is chosen by the rule name "<" + head + ">", so the head's name decides.
TRuleCase CaseOf(const TReduction& reduction)
{
    struct TEntry
    {
        std::string_view Head;
        TRuleCase Case;
    };
    // A linear search for an exact match of the head name; a head that is not listed gives Other.
    static constexpr TEntry kCases[] = {
        {"Expressions", TRuleCase::Expressions},
        {"Expression", TRuleCase::Expression},
        {"SimpleExpression", TRuleCase::SimpleExpression},
        {"Term", TRuleCase::Term},
        {"Factor", TRuleCase::Factor},
        {"Value", TRuleCase::Value},
        {"Variable", TRuleCase::Variable},
        {"Command", TRuleCase::Command},
        {"BlockExecutor", TRuleCase::BlockExecutor},
        {"List", TRuleCase::List},
        {"If", TRuleCase::If},
        {"Repeat", TRuleCase::Repeat},
        {"Block", TRuleCase::Block},
    };
    // A reduction without a rule or head is treated as Other, so its children are still walked.
    if (!reduction.Rule || !reduction.Rule->Head)
        return TRuleCase::Other;
    const std::string& head = reduction.Rule->Head->Name;
    for (const TEntry& entry : kCases)
    {
        if (head == entry.Head)
            return entry.Case;
    }
    return TRuleCase::Other;
}

// Tells a nested left-recursive sequence from a single expression when the items of a list or
// arguments are walked.
bool IsExpressionsRule(const TReduction* reduction)
{
    return reduction && CaseOf(*reduction) == TRuleCase::Expressions;
}

// The k-th token of a reduction; a tree without it was not made by this grammar.
const TToken& TokenAt(const TReduction& reduction, size_t k)
{
    // The thrown logic_error ends the walk. ParseText reports it as a build error, and
    // DefinePredefinedFunctions discards it.
    if (k >= reduction.Tokens.size() || !reduction.Tokens[k])
        throw std::logic_error("Unexpected parse tree shape");
    return *reduction.Tokens[k];
}

bool IsNonTerminal(const TToken& token)
{
    return token.Symbol && token.Symbol->Kind == skNonTerminal;
}

void CopyPositions(TTolmoObjectProgram& object, const TToken& token)
{
    object.Line = token.Line;
    object.StartPos = token.StartPos;
    object.EndPos = token.EndPos;
}

template <typename T>
T* Required(T* pointer)
{
    // Like TokenAt, this throws instead of dereferencing null; the walk of the current text stops
    // there.
    if (!pointer)
        throw std::logic_error("Parse tree walked without its context");
    return pointer;
}

// Reads the first token of a Factor: "(" marks a parenthesised operand, and any text not listed
// gives opNone.
uint8_t UnaryOperator(const std::string& text)
{
    if (text == "(")
        return opParen;
    if (text == "+")
        return opPlus;
    if (text == "-")
        return opNeg;
    if (SameTextCp1250(text, "NIE"))
        return opNot;
    return opNone;
}

// The same text maps differently by rule level. "+" is opAdd under SimpleExpression but opNone
// under Term, and UnaryOperator turns it into opPlus. Both "<>" and "!=" give opNe.
uint8_t BinaryOperator(TRuleCase ruleCase, const std::string& text)
{
    switch (ruleCase)
    {
    case TRuleCase::Expression:
        if (text == "=")
            return opEq;
        if (text == ">")
            return opGt;
        if (text == "<")
            return opLt;
        if (text == ">=")
            return opGe;
        if (text == "<=")
            return opLe;
        if (text == "<>" || text == "!=")
            return opNe;
        break;
    case TRuleCase::Term:
        if (text == "*")
            return opMul;
        if (text == "/")
            return opDiv;
        if (SameTextCp1250(text, "DZIEL"))
            return opIntDiv;
        if (SameTextCp1250(text, "RESZTA"))
            return opMod;
        if (SameTextCp1250(text, "I"))
            return opAnd;
        break;
    case TRuleCase::SimpleExpression:
        if (text == "+")
            return opAdd;
        if (text == "-")
            return opSub;
        if (SameTextCp1250(text, "LUB"))
            return opOr;
        break;
    default:
        break;
    }
    return opNone;
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// The decimal exponent of the leading digit of a number text that a double cannot hold, to
// tell an underflow (negative) from an overflow.
long long DecimalMagnitude(std::string_view text)
{
    // The magnitude counts positions relative to the first nonzero digit. Each zero after the
    // point and before that digit lowers it, and each digit before the point after the first
    // raises it. For "0.00012" this gives -4, as in 1.2e-4; for "12345" it gives 4.
    size_t i = 0;
    long long magnitude = 0;
    bool seenDigit = false;
    bool afterPoint = false;
    for (; i < text.size() && (IsDigit(text[i]) || text[i] == '.'); ++i)
    {
        if (text[i] == '.')
        {
            afterPoint = true;
            continue;
        }
        if (!seenDigit && text[i] == '0')
        {
            if (afterPoint)
                --magnitude;
            continue;
        }
        if (!seenDigit)
        {
            seenDigit = true;
            if (afterPoint)
                --magnitude;
            continue;
        }
        if (!afterPoint)
            ++magnitude;
    }
    // The written exponent is added to the digit magnitude. For "0.00012e-300" the result is -4 +
    // -300 = -304, which is negative, so the value is an underflow.
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        // The cap keeps exponent * 10 + digit inside long long. Once the cap is reached, further
        // digits are ignored, which still leaves the sign of the sum correct for any realistic
        // digit count.
        constexpr long long kCap = std::numeric_limits<long long>::max() / 20;
        for (; i < text.size() && IsDigit(text[i]); ++i)
        {
            if (exponent < kCap)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    return magnitude + exponent;
}

// A float literal's value with ',' or '.' as its point, independent of the user's locale. A
// value too small for a double reads as 0; false when the text is no number or too large.
bool ReadLiteralFloat(const std::string& text, double& value)
{
    // Both ',' and '.' act as the point. std::from_chars only accepts '.' and does not depend on
    // the locale, so the copy is normalised first.
    std::string s = text;
    for (char& ch : s)
    {
        if (ch == ',')
            ch = '.';
    }
    const char* const end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value, std::chars_format::general);
    // If from_chars stops early, trailing characters remain and the text is rejected. This holds
    // both for "1.5x" and for text that is not a number at all.
    if (ptr != end || s.empty())
        return false;
    if (ec == std::errc())
        return true;
    // Out of range is split by magnitude. "1e-999" has magnitude -999 and reads as 0.0, while
    // "1e999" has 999 and fails.
    if (ec == std::errc::result_out_of_range && DecimalMagnitude(s) < 0)
    {
        value = 0.0;
        return true;
    }
    return false;
}

// A number literal that cannot be converted holds the integer 0 in a Float object.
std::unique_ptr<TTolmoObject> UnconvertedFloat()
{
    // The object is a Float whose data is the integer 0, so the caller still gets a Float-class
    // object for an unreadable float literal.
    return std::make_unique<TTolmoObjectFloat>(TTolmoData::FromInteger(0));
}

std::unique_ptr<TTolmoObject> DecimalLiteral(const std::string& text)
{
    // Only a full match counts. "2147483647" becomes an Integer, and "2147483648" overflows int32
    // and goes down the Float path below.
    int32_t integer = 0;
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, integer);
    if (ec == std::errc() && ptr == end)
        return std::make_unique<TTolmoObjectInteger>(integer);
    if (ec == std::errc::result_out_of_range && ptr == end)
    {
        // Too large for 32 bits: keep its value as a Float rather than losing it.
        double value = 0;
        if (ReadLiteralFloat(text, value))
            return std::make_unique<TTolmoObjectFloat>(value);
        return UnconvertedFloat();
    }
    // Text with trailing characters, or that from_chars cannot read at all, gives Integer 0 rather
    // than an error.
    return std::make_unique<TTolmoObjectInteger>(0);
}

std::unique_ptr<TTolmoObject> FloatLiteral(const std::string& text)
{
    double value = 0;
    if (ReadLiteralFloat(text, value))
        return std::make_unique<TTolmoObjectFloat>(value);
    return UnconvertedFloat();
}

std::string StringLiteralText(const std::string& text)
{
    // Drops the first and last character, the quotes. Text shorter than two characters gives an
    // empty string before decoding.
    std::string inner = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    std::string value;
    value.reserve(inner.size());
    // A doubled quote inside the text collapses to one: 'it''s' yields it's. The first quote is
    // kept and the second is skipped.
    for (size_t i = 0; i < inner.size(); ++i)
    {
        value += inner[i];
        if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'')
            ++i;
    }
    return DecodePolishLetters(value);
}

// Copies a token's symbol, text and span into an error record. It repairs missing end positions
// and moves a nonterminal to its first terminal.
TParseErrorSite::TTokenInfo InfoOf(const TToken& token)
{
    TParseErrorSite::TTokenInfo info;
    info.Symbol = token.Symbol ? token.Symbol->Name : std::string();
    info.Text = token.Text;
    info.Line = token.Line;
    info.StartPos = token.StartPos;
    info.EndPos = token.EndPos;
    // An error token is never given its end.
    if (info.EndPos < info.StartPos && !token.Text.empty())
        info.EndPos = info.StartPos + static_cast<int>(token.Text.size()) - 1;
    // A nonterminal stands where its first terminal stands.
    const TToken* first = &token;
    // The loop follows first children down to a token without a reduction. Only a terminal reached
    // this way lends its position; a chain cut short by an empty or null child keeps the token's
    // own span.
    while (first->Reduction && !first->Reduction->Tokens.empty() && first->Reduction->Tokens[0])
        first = first->Reduction->Tokens[0].get();
    if (first != &token && !first->Reduction)
    {
        info.Line = first->Line;
        info.StartPos = first->StartPos;
        info.EndPos = first->EndPos;
    }
    return info;
}

TParseErrorSite SiteOf(const TGOLDParser& engine, bool lexical)
{
    TParseErrorSite site;
    site.Present = true;
    site.Lexical = lexical;
    if (const TToken* found = engine.CurrentToken())
        site.Found = InfoOf(*found);
    // Falls back to the engine's current line when there is no current token or its line was never
    // set.
    if (site.Found.Line <= 0)
        site.Found.Line = engine.LineNumber();
    for (int i = 0; i < engine.ExpectedTokenCount(); ++i)
    {
        const TToken* expected = engine.ExpectedToken(i);
        if (expected && expected->Symbol)
            site.Expected.push_back(expected->Symbol->Name);
    }
    // The parse stack is copied in index order, so the site shows what the engine had reduced when
    // it stopped.
    const TTokenStack& stack = engine.ParseStack();
    for (int i = 0; i < stack.Count(); ++i)
    {
        if (const TToken* token = stack.Item(i))
            site.Stack.push_back(InfoOf(*token));
    }
    return site;
}

// The last line of the text that holds anything but white space (1 for none): an error found
// only when the text has ended is reported there, not on the line after the text.
int LastWrittenLine(const std::string& text)
{
    // Characters up to ' ' (space, tab, CR) count as blank. Bytes of 0x80 and above count as
    // written because of the unsigned cast. For "a\n\n" the result is 1.
    int line = 1;
    int last = 1;
    for (const char ch : text)
    {
        if (ch == '\n')
            ++line;
        else if (static_cast<unsigned char>(ch) > ' ')
            last = line;
    }
    return last;
}

} // namespace

const std::vector<std::string>& StandardPredefinedFunctions()
{
    // The names passed to Parse by default; each gets a wrapper procedure of the same name in
    // DefinePredefinedFunctions.
    static const std::vector<std::string> names = {"LISTA.DLUGOSC", "LISTA.ELEMENT", "LISTA.POLACZ"};
    return names;
}

// The grammar table is looked up once, here, and loaded into a fresh engine for each text parsed.
TTolmoParser::TTolmoParser()
    : FGrammarTable(FindEmbeddedData("TOLMOCGT"))
{
}

TTolmoParser::~TTolmoParser() = default;

bool TTolmoParser::Parse(const std::string& text, TTolmoProgram& program,
                         const std::vector<std::string>& predefinedFunctions)
{
    // FProgram must be set before Clear and DefinePredefinedFunctions, because the wrapper walk
    // writes into the program. The function list is only borrowed for this call and is dropped
    // afterwards.
    FPredefinedFunctions = &predefinedFunctions;
    FProgram = &program;
    program.Clear();
    DefinePredefinedFunctions();
    // Errors and the site are reset after the wrappers are declared, so only the user's text
    // decides the result.
    Errors.Clear();
    ErrorSite = TParseErrorSite();
    ParseText(text);
    FPredefinedFunctions = nullptr;
    return Errors.Count() == 0;
}

void TTolmoParser::DefinePredefinedFunctions()
{
    // With no names there are no wrappers, and the program holds only what the user's text builds.
    if (FPredefinedFunctions->empty())
        return;
    std::string text;
    // All wrappers are written in the procedure form OTO name ... JUZ, one per line, and parsed as
    // a single text. Their procedures are then registered before the user's text is walked.
    for (const std::string& name : *FPredefinedFunctions)
        text += "oto " + name + " PREDEF." + name + " wynik :wynik.funkcji juz \r\n";
    // A name the grammar cannot take spoils only the wrappers, never the pupil's program.
    try
    {
        TGOLDParser engine;
        // A table that fails to load is left silent here; ParseText reports it.
        if (!engine.LoadTables(FGrammarTable))
            return;
        engine.SetSource(std::move(text));
        engine.SetTrimReductions(true);
        for (;;)
        {
            const TParseResult result = engine.Parse();
            if (result == prAccept)
            {
                Walk(engine.CurrentReduction(), FProgram->MainBlock.get(), nullptr, wmDeclare, nullptr, nullptr);
                break;
            }
            // Any result ordered after prAccept ends the loop without a walk. Token reads and
            // reductions keep the loop going.
            if (result > prAccept)
                break;
        }
    }
    catch (...)
    {
    }
}

void TTolmoParser::ParseText(const std::string& text)
{
    TGOLDParser engine;
    std::string prepared;
    try
    {
        // The text is prepared inside the try block, so a throw from PrepareSourceText also
        // becomes a build error.
        prepared = PrepareSourceText(text);
        if (!engine.LoadTables(FGrammarTable))
        {
            // Without a table nothing can be checked; say so instead of reporting an empty program.
            AddError(erInternal, -1, kNotLoaded);
        }
        else
        {
            engine.SetSource(prepared);
            engine.SetTrimReductions(true);
            bool done = false;
            while (!done)
            {
                const TParseResult result = engine.Parse();
                const auto line = [&engine] { return std::to_string(engine.LineNumber()); };
                switch (result)
                {
                case prTokenRead:
                    // Each token read is stamped with the engine's current line. CopyPositions
                    // later copies that line into the commands and expressions built from it.
                    if (TToken* token = engine.CurrentToken())
                        token->Line = engine.LineNumber();
                    break;
                case prNone:
                case prReduction:
                    break;
                case prAccept:
                    Walk(engine.CurrentReduction(), FProgram->MainBlock.get(), nullptr, wmDeclare, nullptr, nullptr);
                    done = true;
                    break;
                case prLexicalError: {
                    const TToken* token = engine.CurrentToken();
                    ErrorSite = SiteOf(engine, true);
                    AddError(erLexical, engine.LineNumber(),
                             kLexicalError + (token ? token->Text : std::string()) + " linia " + line() + ".");
                    done = true;
                    break;
                }
                case prSyntaxError: {
                    ErrorSite = SiteOf(engine, false);
                    int at = engine.LineNumber();
                    // A syntax error found at EOF is moved back to the last written line. For
                    // "a\nb\n\n\n", an engine line of 4 is reported as 2.
                    if (ErrorSite.Found.Symbol == "EOF")
                        ErrorSite.Found.Line = at = std::min(at, LastWrittenLine(prepared));
                    AddError(erSyntax, at, kSyntaxError + std::to_string(at) + ".");
                    done = true;
                    break;
                }
                case prNotLoaded:
                    AddError(erInternal, -1, kNotLoaded);
                    done = true;
                    break;
                case prCommentError: {
                    // An unclosed comment is found only at the end of the text.
                    const int at = std::min(engine.LineNumber(), LastWrittenLine(prepared));
                    AddError(erComment, at, kCommentError + std::to_string(at) + ".");
                    done = true;
                    break;
                }
                case prInternalError:
                    AddError(erInternal, engine.LineNumber(), kInternalError + line() + ".");
                    done = true;
                    break;
                }
            }
        }
    }
    catch (...)
    {
        // Whatever was thrown during preparation or the walk, the message is kBuildError with the
        // line. It is added only when no error was recorded before the throw.
        if (Errors.Count() == 0)
        {
            // The walk fails only after the whole text was read.
            const int at = std::min(engine.LineNumber(), LastWrittenLine(prepared));
            AddError(erInternal, at, kBuildError + std::to_string(at) + ".");
        }
    }
    // Runs after errors too, so every parsed program gets its end command at the engine's final
    // line.
    FProgram->AddEndCommand(engine.LineNumber());
}

void TTolmoParser::AddError(uint8_t kind, int line, std::string text)
{
    TTolmoError* error = Errors.Add();
    error->Kind = kind;
    error->Line = line;
    error->Text = std::move(text);
}

std::unique_ptr<TTolmoObject> TTolmoParser::MakeLiteral(const std::string& text, const std::string& symbolName)
{
    if (symbolName.empty())
        return nullptr;
    // The kind is chosen by the first letter of the terminal's symbol name. D is read as decimal,
    // F or R as float, H as hex with its first character dropped, and S as string. Any other name
    // gives no value.
    switch (symbolName[0])
    {
    case 'D':
        return DecimalLiteral(text);
    case 'F':
    case 'R':
        return FloatLiteral(text);
    case 'H':
        return std::make_unique<TTolmoObjectInteger>(HexToInt(text.empty() ? text : text.substr(1)));
    case 'S':
        return std::make_unique<TTolmoObjectString>(StringLiteralText(text));
    default:
        return nullptr;
    }
}

void TTolmoParser::Walk(const TReduction* reduction, TTolmoBlock* block, TTolmoCommand* command, TWalkMode mode,
                        TTolmoObjectList* list, TTolmoExpresion* expr)
{
    if (!reduction)
        return;
    // A walk needs a program; without one this throws before any task exists.
    Required(FProgram);
    // The index is rebuilt from every procedure already in the program. This is how the user's
    // walk finds the wrappers declared by the earlier walk.
    IndexProcedures();
    FTasks.clear();
    PushWalk(reduction, block, command, mode, list, expr);
    try
    {
        while (!FTasks.empty())
        {
            // The task is copied before it is popped, because RunTask pushes new tasks and growing
            // FTasks would invalidate a reference into it.
            const TWalkTask task = FTasks.back();
            FTasks.pop_back();
            RunTask(task);
        }
    }
    catch (...)
    {
        // No task of a failed walk may survive into the next Walk call.
        FTasks.clear();
        throw;
    }
}

void TTolmoParser::IndexProcedures()
{
    FProcedureIndex.clear();
    for (int i = 0; i < FProgram->Procedures.Count(); ++i)
        IndexProcedure(FProgram->Procedures.Items(i));
}

void TTolmoParser::IndexProcedure(TTolmoBlock* procedure)
{
    // emplace keeps an existing key, so a second procedure whose upper-cased name matches an
    // earlier one is not indexed, and calls keep linking to the first.
    FProcedureIndex.emplace(UpperCaseCp1250(procedure->Name), procedure);
}

TTolmoBlock* TTolmoParser::FindProcedure(const std::string& name) const
{
    const auto found = FProcedureIndex.find(UpperCaseCp1250(name));
    // Returns nullptr for an unknown name; callers decide whether that is an error.
    return found == FProcedureIndex.end() ? nullptr : found->second;
}

void TTolmoParser::PushWalk(const TReduction* reduction, TTolmoBlock* block, TTolmoCommand* command,
                            TWalkMode mode, TTolmoObjectList* list, TTolmoExpresion* expr)
{
    // Terminals and absent children carry no reduction and push nothing.
    if (!reduction)
        return;
    TWalkTask task;
    task.Kind = TWalkTask::WalkTree;
    task.Mode = mode;
    task.Reduction = reduction;
    task.Block = block;
    task.Command = command;
    task.List = list;
    task.Expr = expr;
    FTasks.push_back(task);
}

void TTolmoParser::PushChildren(const TReduction& reduction, size_t first, size_t last, TTolmoBlock* block,
                                TTolmoCommand* command, TWalkMode mode, TTolmoObjectList* list,
                                TTolmoExpresion* expr)
{
    if (reduction.Tokens.empty() || first >= reduction.Tokens.size())
        return;
    if (last >= reduction.Tokens.size())
        last = reduction.Tokens.size() - 1;
    // Children are pushed from last to first, so the first child's task is popped and run first.
    // For tokens 0..4 the pushes are 4, 3, 2, 1, 0.
    for (size_t i = last + 1; i-- > first;)
    {
        const TToken* token = reduction.Tokens[i].get();
        if (token && IsNonTerminal(*token))
            PushWalk(token->Reduction.get(), block, command, mode, list, expr);
    }
}

void TTolmoParser::PushAllChildren(const TReduction& reduction, TTolmoBlock* block, TTolmoCommand* command,
                                   TWalkMode mode, TTolmoObjectList* list, TTolmoExpresion* expr)
{
    // Passing the size as the last index relies on the clamp in PushChildren to reach the final
    // token.
    PushChildren(reduction, 0, reduction.Tokens.size(), block, command, mode, list, expr);
}

void TTolmoParser::RunTask(const TWalkTask& task)
{
    switch (task.Kind)
    {
    case TWalkTask::WalkTree:
        WalkReduction(task);
        break;
    case TWalkTask::ReverseArguments:
        // For arguments a b c, the list before this step is a, c, b, as built by WalkExpressions;
        // afterwards it is in source order.
        task.Command->Arguments.ReverseTail();
        break;
    case TWalkTask::ReverseItems:
        task.List->ReverseTail();
        break;
    case TWalkTask::ElseBranch:
        WalkElse(task);
        break;
    }
}

void TTolmoParser::WalkReduction(const TWalkTask& task)
{
    const TRuleCase ruleCase = CaseOf(*task.Reduction);
    switch (ruleCase)
    {
    case TRuleCase::Block:
        WalkBlock(task);
        break;
    case TRuleCase::Command:
        WalkCommand(task);
        break;
    case TRuleCase::If:
        WalkIf(task);
        break;
    case TRuleCase::Repeat:
        WalkRepeat(task);
        break;
    case TRuleCase::Factor:
        WalkFactor(task);
        break;
    case TRuleCase::Expression:
    case TRuleCase::Term:
    case TRuleCase::SimpleExpression:
        WalkBinary(task);
        break;
    case TRuleCase::Expressions:
        WalkExpressions(task);
        break;
    case TRuleCase::Value:
        WalkValue(task);
        break;
    case TRuleCase::Variable:
        WalkVariable(task);
        break;
    case TRuleCase::BlockExecutor:
        WalkBlockExecutor(task);
        break;
    case TRuleCase::List:
        WalkList(task);
        break;
    case TRuleCase::Other:
        PushAllChildren(*task.Reduction, task.Block, task.Command, task.Mode, task.List, task.Expr);
        break;
    }
}

// OTO name parameters body JUZ: the procedure is registered before its body is built, so
// calls inside the body (recursion) find it.
void TTolmoParser::WalkBlock(const TWalkTask& task)
{
    const TReduction& reduction = *task.Reduction;
    const TToken& oto = TokenAt(reduction, 0);
    const TToken& name = TokenAt(reduction, 1);
    // The procedure is stored and indexed before any task for its body exists. Its span runs from
    // OTO to the end of the name, and its Parent is the block in which it is declared.
    TTolmoBlock* procedure = FProgram->Procedures.Add();
    procedure->Kind = bkProcedure;
    procedure->Line = oto.Line;
    procedure->StartPos = oto.StartPos;
    procedure->EndPos = name.EndPos;
    procedure->Parent = task.Block;
    procedure->Name = name.Text;
    IndexProcedure(procedure);
    FProgram->Objects.Add(procedure);
    // The children are walked in wmDeclare with the procedure as their block, so Variable
    // reductions in the parameter part become its Params.
    PushAllChildren(reduction, procedure, task.Command, wmDeclare, task.List, task.Expr);
}

// name arguments
void TTolmoParser::WalkCommand(const TWalkTask& task)
{
    const TReduction& reduction = *task.Reduction;
    TTolmoBlock* block = Required(task.Block);
    const TToken& name = TokenAt(reduction, 0);
    TTolmoCommand* command = AddCommand(block, name, ckCommand);
    // Only procedures already registered are linked here: wrappers, and those whose OTO was walked
    // earlier. Any other name leaves the command unlinked.
    if (TTolmoBlock* procedure = FindProcedure(command->Name))
        command->LinkProcedure(procedure);

    // Token 1 holds the arguments; they are filled in wmCommand, with the command as the owner of
    // every expression made.
    PushArguments(command, TokenAt(reduction, 1), block, task.List);
}

// A command of block with positions from token; a call takes its name from the token too.
TTolmoCommand* TTolmoParser::AddCommand(TTolmoBlock* block, const TToken& token, uint8_t kind)
{
    TTolmoCommand* command = block->Commands.Add();
    command->OwnerBlock = block;
    CopyPositions(*command, token);
    command->Kind = kind;
    if (kind == ckCommand)
        command->Name = token.Text;
    FProgram->Objects.Add(command);
    return command;
}

// A branch or loop body of command, standing in the command's own block.
void TTolmoParser::InitBranchBlock(TTolmoBlock& block, uint8_t kind, const TToken& token, const TTolmoCommand& command)
{
    block.Kind = kind;
    CopyPositions(block, token);
    // The branch's parent is the block that holds the command, not the command itself.
    block.Parent = command.OwnerBlock;
    FProgram->Objects.Add(&block);
}

// The argument list of a call: its first expression is made before the walk, and the list is put
// back in source order once the walk of the arguments is done (the reversal runs last).
void TTolmoParser::PushArguments(TTolmoCommand* command, const TToken& arguments, TTolmoBlock* block,
                                 TTolmoObjectList* list)
{
    // The reversal is pushed before the argument walk, so it is popped only after every argument
    // task has run.
    TWalkTask reverse;
    reverse.Kind = TWalkTask::ReverseArguments;
    reverse.Command = command;
    FTasks.push_back(reverse);

    if (arguments.Reduction && !arguments.Reduction->Tokens.empty())
    {
        // The first argument slot exists before its walk. WalkExpressions fills it with the
        // earliest expression and appends the others after it.
        TTolmoExpresion* first = command->Arguments.Add();
        first->ExprKind = ekOperation;
        first->OwnerCommand = command;
        FProgram->Objects.Add(first);
        PushWalk(arguments.Reduction.get(), block, command, wmCommand, list, first);
    }
}

// JEZELI condition [ ... ] with an optional second block, with or without PRZECIWNIE.
void TTolmoParser::WalkIf(const TWalkTask& task)
{
    const TReduction& reduction = *task.Reduction;
    TTolmoBlock* block = Required(task.Block);
    const TToken& keyword = TokenAt(reduction, 0);
    TTolmoCommand* command = AddCommand(block, keyword, ckIf);

    // The condition is Arguments[0], made before its reduction is walked. Every expression child
    // of tokens 0..4 fills it.
    TTolmoExpresion* condition = command->Arguments.Add();
    condition->ExprKind = ekOperation;
    condition->OwnerCommand = command;
    FProgram->Objects.Add(condition);

    command->SetBody(std::make_unique<TTolmoBlock>());
    TTolmoBlock* whenTrue = command->Body();
    InitBranchBlock(*whenTrue, bkConditionTrue, keyword, *command);

    // The false branch is made only after the condition and the true branch are built.
    if (reduction.Tokens.size() >= 8)
    {
        TWalkTask otherwise;
        otherwise.Kind = TWalkTask::ElseBranch;
        otherwise.Reduction = task.Reduction;
        otherwise.Command = command;
        otherwise.List = task.List;
        otherwise.Expr = condition;
        FTasks.push_back(otherwise);
    }
    // Nonterminals in tokens 0..4 are walked with whenTrue as their block. Commands among them
    // land in the true branch, and expressions land in the condition.
    PushChildren(reduction, 0, 4, whenTrue, command, wmExpression, task.List, condition);
}

void TTolmoParser::WalkElse(const TWalkTask& task)
{
    const TReduction& reduction = *task.Reduction;
    TTolmoCommand* command = task.Command;
    // Token 5 starts the false part; its position becomes that of the ElseBlock, and tokens 5
    // onward are walked into it.
    const TToken& start = TokenAt(reduction, 5);
    command->ElseBlock = std::make_unique<TTolmoBlock>();
    TTolmoBlock* whenFalse = command->ElseBlock.get();
    InitBranchBlock(*whenFalse, bkConditionFalse, start, *command);
    PushChildren(reduction, 5, reduction.Tokens.size(), whenFalse, command, wmExpression, task.List, task.Expr);
}

// POWTORZ count [ ... ]
void TTolmoParser::WalkRepeat(const TWalkTask& task)
{
    const TReduction& reduction = *task.Reduction;
    TTolmoBlock* block = Required(task.Block);
    const TToken& keyword = TokenAt(reduction, 0);
    TTolmoCommand* command = AddCommand(block, keyword, ckRepeat);

    command->SetBody(std::make_unique<TTolmoBlock>());
    TTolmoBlock* loop = command->Body();
    InitBranchBlock(*loop, bkLoop, keyword, *command);

    // The count is Arguments[0]. All children are walked with the loop body as their block, so the
    // count expression and the body's commands separate by reduction kind.
    TTolmoExpresion* count = command->Arguments.Add();
    count->ExprKind = ekOperation;
    count->OwnerCommand = command;
    FProgram->Objects.Add(count);
    FProgram->Objects.Add(loop);

    PushAllChildren(reduction, loop, command, wmExpression, task.List, count);
}

// ( expression ), unary + and -, NIE
void TTolmoParser::WalkFactor(const TWalkTask& task)
{
    const TReduction& reduction = *task.Reduction;
    TTolmoExpresion* expr = Required(task.Expr);
    const TToken& first = TokenAt(reduction, 0);
    // The factor's slot becomes an operation with only a Left operand. For "-x" the operator is
    // opNeg and x is walked into Left; for "( a )" it is opParen.
    expr->ExprKind = ekOperation;
    expr->Left = std::make_unique<TTolmoExpresion>();
    TTolmoExpresion* operand = expr->Left.get();
    operand->OwnerCommand = task.Command;
    CopyPositions(*expr, first);
    FProgram->Objects.Add(operand);
    expr->Operator = UnaryOperator(first.Text);
    PushAllChildren(reduction, task.Block, task.Command, task.Mode, task.List, operand);
}

void TTolmoParser::WalkBinary(const TWalkTask& task)
{
    const TReduction& reduction = *task.Reduction;
    TTolmoExpresion* expr = Required(task.Expr);
    const TToken& left = TokenAt(reduction, 0);
    const TToken& op = TokenAt(reduction, 1);
    const TToken& right = TokenAt(reduction, 2);
    expr->ExprKind = ekOperation;
    expr->Left = std::make_unique<TTolmoExpresion>();
    expr->Right = std::make_unique<TTolmoExpresion>();
    TTolmoExpresion* x = expr->Left.get();
    TTolmoExpresion* y = expr->Right.get();
    x->OwnerCommand = task.Command;
    y->OwnerCommand = task.Command;
    // The node takes the operator token's position. Its kind comes from the rule level, as
    // BinaryOperator does.
    CopyPositions(*expr, op);
    FProgram->Objects.Add(x);
    FProgram->Objects.Add(y);
    expr->Operator = BinaryOperator(CaseOf(reduction), op.Text);
    // The right side is pushed first, so the left side is popped and built first, keeping the walk
    // in source order.
    PushWalk(right.Reduction.get(), task.Block, task.Command, task.Mode, task.List, y);
    PushWalk(left.Reduction.get(), task.Block, task.Command, task.Mode, task.List, x);
}

// The left-recursive sequence of expressions: each level makes the expression for its last
// element before walking the earlier ones, so the list is first, last, ..., second until
// ReverseTail puts it right.
void TTolmoParser::WalkExpressions(const TWalkTask& task)
{
    const TReduction& reduction = *task.Reduction;
    const size_t count = reduction.Tokens.size();
    // An Expressions reduction is only handled in wmCommand and wmList; in any other mode it is
    // not walked.
    if (task.Mode == wmCommand)
    {
        TTolmoCommand* command = Required(task.Command);
        if (count >= 2)
        {
            // Each level appends the slot for its last element now. For a b c this gives first, c,
            // b, and PushArguments' reversal restores a, b, c.
            TTolmoExpresion* last = command->Arguments.Add();
            last->ExprKind = ekOperation;
            last->OwnerCommand = command;
            FProgram->Objects.Add(last);
            PushWalk(TokenAt(reduction, 1).Reduction.get(), task.Block, command, wmCommand, task.List, last);
            // The earlier elements go into task.Expr, the slot of the level above, which is pushed
            // last so that it runs first.
            PushWalk(TokenAt(reduction, 0).Reduction.get(), task.Block, command, wmCommand, task.List, task.Expr);
        }
        else if (count == 1)
        {
            PushWalk(TokenAt(reduction, 0).Reduction.get(), task.Block, command, wmCommand, task.List, task.Expr);
        }
    }
    else if (task.Mode == wmList)
    {
        TTolmoObjectList* list = Required(task.List);
        if (count >= 2)
        {
            const TToken& lastToken = TokenAt(reduction, 1);
            auto item = std::make_unique<TTolmoExpresion>();
            TTolmoExpresion* last = item.get();
            last->ExprKind = ekOperation;
            CopyPositions(*last, lastToken);
            list->Add(std::move(item));
            const TReduction* earlier = TokenAt(reduction, 0).Reduction.get();
            // A remaining sequence keeps list mode. A single expression is walked as an ordinary
            // expression into the pre-made first item, with no list.
            if (IsExpressionsRule(earlier))
                PushWalk(earlier, task.Block, task.Command, wmList, list, task.Expr);
            else
                PushWalk(earlier, task.Block, task.Command, wmExpression, nullptr, task.Expr);
            // The last element is walked with the list passed on, so a list literal inside it can
            // still reach its own items through WalkList.
            PushWalk(lastToken.Reduction.get(), task.Block, task.Command, wmExpression, list, last);
        }
        else if (count == 1)
        {
            PushWalk(TokenAt(reduction, 0).Reduction.get(), task.Block, task.Command, wmExpression, nullptr,
                     task.Expr);
        }
        else
        {
            // An empty list literal: drop the item its <List> made in advance.
            if (list->Count() == 0)
                throw std::logic_error("Empty list literal without its first item");
            TTolmoObject* first = list->Items(0);
            list->Delete(0);
            TTolmoObjectList& objects = FProgram->Objects;
            // The item was added to Objects recently, so the search runs from the end. The item is
            // removed from both lists before it is freed so that neither keeps a dangling pointer.
            for (int i = objects.Count() - 1; i >= 0; --i)
            {
                if (objects.Items(i) == first)
                {
                    objects.Delete(i);
                    break;
                }
            }
            FreeTolmoObject(first);
        }
    }
}

// A literal, or '{' BlockExecutor '}'.
void TTolmoParser::WalkValue(const TWalkTask& task)
{
    const TReduction& reduction = *task.Reduction;
    TTolmoExpresion* expr = Required(task.Expr);
    // A Value with any nonterminal child is a braced call. Otherwise token 0 is its literal, and
    // MakeLiteral may leave the constant without a value for an unknown symbol.
    bool literal = true;
    for (const auto& token : reduction.Tokens)
    {
        if (token && IsNonTerminal(*token))
            literal = false;
    }
    if (literal)
    {
        const TToken& token = TokenAt(reduction, 0);
        expr->ExprKind = ekConstant;
        CopyPositions(*expr, token);
        expr->Value = MakeLiteral(token.Text, token.Symbol ? token.Symbol->Name : std::string());
        FProgram->Objects.Add(expr);
    }
    else
    {
        // The slot is walked as an operation. The BlockExecutor child then turns it into
        // ekFunctionResult.
        expr->ExprKind = ekOperation;
        PushAllChildren(reduction, task.Block, task.Command, task.Mode, task.List, expr);
    }
}

void TTolmoParser::WalkVariable(const TWalkTask& task)
{
    const TToken& name = TokenAt(*task.Reduction, 0);
    switch (task.Mode)
    {
    case wmCommand:
    case wmExpression: {
        TTolmoExpresion* expr = Required(task.Expr);
        expr->ExprKind = ekVariable;
        CopyPositions(*expr, name);
        // The expression holds a Variable object named by the token; no lookup happens here.
        expr->Value = std::make_unique<TTolmoObjectVariable>(name.Text);
        break;
    }
    case wmDeclare: {
        // A repeated parameter name keeps its first declaration.
        std::unique_ptr<TTolmoObject> placeholder = std::make_unique<TTolmoObjectGlobalNull>();
        Required(task.Block)->Params.Add(name.Text, placeholder, name.StartPos, name.EndPos);
        break;
    }
    // Variables walked in list mode are ignored; list items reach WalkVariable in wmExpression
    // instead.
    case wmList:
        break;
    }
}

// { name arguments }: the call becomes a command of the pre-block of the command whose
// arguments hold it, and the expression receives its result.
void TTolmoParser::WalkBlockExecutor(const TWalkTask& task)
{
    const TReduction& reduction = *task.Reduction;
    TTolmoExpresion* expr = Required(task.Expr);
    const TToken& name = TokenAt(reduction, 0);
    expr->ExprKind = ekFunctionResult;
    // Inside a list literal there is no command to run the call before.
    TTolmoCommand* owner = task.Command;
    if (!owner)
        throw std::runtime_error("Function call without a command");
    // One pre-block is made per owning command and collects all of its calls. It has no source
    // span of its own, so its positions are -1, and its parent is the walked block.
    if (!owner->PreBlock)
    {
        owner->PreBlock = std::make_unique<TTolmoBlock>();
        TTolmoBlock* preBlock = owner->PreBlock.get();
        preBlock->Kind = bkFunctions;
        preBlock->Line = name.Line;
        preBlock->Parent = task.Block;
        preBlock->StartPos = -1;
        preBlock->EndPos = -1;
        FProgram->Objects.Add(preBlock);
    }
    TTolmoBlock* preBlock = owner->PreBlock.get();
    TTolmoCommand* call = preBlock->Commands.Add();
    // The call and the expression point at each other: the call's result goes to ResultSlot, and
    // the expression finds its call through CallCommand.
    expr->CallCommand = call;
    call->ResultSlot = expr;
    call->OwnerBlock = preBlock;
    CopyPositions(*call, name);
    call->Kind = ckCommand;
    call->Name = name.Text;
    FProgram->Objects.Add(call);

    TTolmoBlock* procedure = FindProcedure(call->Name);
    // Unlike a plain command, a call to an unknown procedure stops the walk. ParseText reports
    // this as a build error.
    if (!procedure)
        throw std::runtime_error(kUnknownFunction);
    call->LinkProcedure(procedure);

    // The call's own arguments are walked with the call as their command. A call nested in them
    // therefore goes into the call's pre-block, not into the outer command's.
    PushArguments(call, TokenAt(reduction, 1), task.Block, task.List);
}

// [ items ]: the first item is made in advance; the items have no command and no block.
void TTolmoParser::WalkList(const TWalkTask& task)
{
    const TReduction& reduction = *task.Reduction;
    TTolmoExpresion* expr = Required(task.Expr);
    const TToken& open = TokenAt(reduction, 0);
    expr->ExprKind = ekList;
    // A list holds its items in Items, not in Value, so any earlier value is dropped.
    expr->Value.reset();
    expr->Items = std::make_unique<TTolmoObjectList>(0);
    TTolmoObjectList* list = expr->Items.get();
    CopyPositions(*expr, open);

    // The first item exists before its walk. WalkExpressions fills it with the earliest element,
    // appends the rest, and deletes it again for an empty list.
    auto item = std::make_unique<TTolmoExpresion>();
    TTolmoExpresion* first = item.get();
    first->ExprKind = ekOperation;
    list->Add(std::move(item));
    FProgram->Objects.Add(first);

    // Pushed before the children, so the items are reordered only after every item has been built.
    TWalkTask reverse;
    reverse.Kind = TWalkTask::ReverseItems;
    reverse.List = list;
    FTasks.push_back(reverse);

    for (size_t i = reduction.Tokens.size(); i-- > 0;)
    {
        const TToken* token = reduction.Tokens[i].get();
        if (!token || !IsNonTerminal(*token))
            continue;
        const TReduction* child = token->Reduction.get();
        // Children get no block and no command, and a sequence child walks in wmList. A braced
        // call among the items therefore throws in WalkBlockExecutor.
        PushWalk(child, nullptr, nullptr, IsExpressionsRule(child) ? wmList : wmExpression, list, first);
    }
}
