#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/TolmoObject.h"
#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoObjectProgram.h"
#include "model/TolmoParams.h"

// Block kinds.
enum : uint8_t
{
    bkProgram = 0,
    bkProcedure = 1,
    bkConditionTrue = 2,
    bkConditionFalse = 3,
    bkLoop = 4,
    bkFunctions = 5,
};

// Command kinds.
enum : uint8_t
{
    ckCommand = 0,
    ckIf = 1,
    ckRepeat = 2,
};

// Expression kinds.
enum : uint8_t
{
    ekConstant = 0,
    ekVariable = 1,
    ekOperation = 2,
    ekFunctionResult = 3,
    ekList = 4,
};

// Error kinds of the program builder.
enum : uint8_t
{
    erLexical = 1,
    erSyntax = 2,
    erInternal = 4,
    erComment = 5,
};

// The serial counter of the programs built on the calling thread numbers blocks, commands and
// expressions for debug display and the runs' caches: adds one and returns the new value.
int NextSerialNo();
// Sets the calling thread's counter back to 0 (done by TTolmoProgram::Clear).
void ResetSerialNo();

// "Program", "Procedura", "Warunek (prawda)", "Warunek (fałsz)", "Pętla", "Funkcje"; "" otherwise.
std::string BlockKindLabel(uint8_t kind);

class TTolmoBlock;
class TTolmoCommand;
class TTolmoExpresion;

// An ordered list of expressions that it owns.
class TTolmoExpresionList
{
public:
    TTolmoExpresionList();
    TTolmoExpresionList(const TTolmoExpresionList&) = delete;
    TTolmoExpresionList& operator=(const TTolmoExpresionList&) = delete;
    ~TTolmoExpresionList();

    // Creates an expression, appends it and returns it.
    TTolmoExpresion* Add();
    int Count() const { return static_cast<int>(FItems.size()); }
    // Positions outside the list throw EListError.
    TTolmoExpresion* Items(int index) const
    {
        if (index < 0 || index >= Count())
            IndexError(index);
        return FItems[static_cast<size_t>(index)].get();
    }
    // Stores expression at index and hands the expression that stood there back to the caller.
    std::unique_ptr<TTolmoExpresion> Put(int index, std::unique_ptr<TTolmoExpresion> expression);
    // Reverses the order of items 1 to Count - 1; item 0 stays in place.
    void ReverseTail();
    void Clear();
    void ReleaseOwned(std::vector<TTolmoObject*>& owned);

private:
    [[noreturn]] static void IndexError(int index);

    std::vector<std::unique_ptr<TTolmoExpresion>> FItems;
};

// An ordered list of the commands of one block, which it owns.
class TTolmoCommandList
{
public:
    TTolmoCommandList();
    TTolmoCommandList(const TTolmoCommandList&) = delete;
    TTolmoCommandList& operator=(const TTolmoCommandList&) = delete;
    ~TTolmoCommandList();

    // The block the list belongs to.
    TTolmoBlock* Block = nullptr;

    // Creates a command with Index = the current count and OwnerBlock = Block, appends and returns it.
    TTolmoCommand* Add();
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    // Positions outside the list throw EListError.
    TTolmoCommand* Items(int index) const
    {
        if (index < 0 || index >= Count())
            IndexError(index);
        return FItems[static_cast<size_t>(index)].get();
    }
    void ReleaseOwned(std::vector<TTolmoObject*>& owned);

private:
    [[noreturn]] static void IndexError(int index);

    std::vector<std::unique_ptr<TTolmoCommand>> FItems;
};

// A block: the main program, a procedure, a branch, a loop body or a command's pre-block.
class TTolmoBlock : public TTolmoObjectProgram
{
public:
    TTolmoBlock();
    ~TTolmoBlock() override;

    int SerialNo = 0;
    std::string Name;
    uint8_t Kind = bkProgram;
    // The declared parameters in declaration order, named with their colon, each holding a
    // TTolmoObjectGlobalNull placeholder.
    TTolmoParamsList Params;
    TTolmoCommandList Commands;
    // The block in which this one stands (not owned); nil for the main block.
    TTolmoBlock* Parent = nullptr;

    // Takes the next serial number and empties name, parameters and commands.
    void Clear();

    // "[Blok \"Name\"]"
    std::string AsText() const override;
    // "Podprogram"
    std::string TypeName() const override;
    // Throws std::runtime_error "Do not clone TolmoBlock!".
    std::unique_ptr<TTolmoObject> Clone() const override;
    void ReleaseOwned(std::vector<TTolmoObject*>& owned) override;
};

// A call of a command or procedure, a condition or a loop.
class TTolmoCommand : public TTolmoObjectProgram
{
public:
    // Line -1, the next serial number.
    TTolmoCommand();
    ~TTolmoCommand() override;

    int SerialNo = 0;
    // Position in its block's Commands.
    int Index = 0;
    uint8_t Kind = ckCommand;
    // The command or procedure name as written (Polish letters folded); "" for ckIf and ckRepeat.
    std::string Name;
    // One expression per argument; for ckIf and ckRepeat the condition or count.
    TTolmoExpresionList Arguments;
    // The block the command stands in (not owned).
    TTolmoBlock* OwnerBlock = nullptr;
    // The bkConditionFalse block of a ckIf, or nil.
    std::unique_ptr<TTolmoBlock> ElseBlock;
    // The bkFunctions block with the calls of functions the arguments use, or nil.
    std::unique_ptr<TTolmoBlock> PreBlock;
    // For a function call inside a pre-block: the ekFunctionResult expression receiving its result.
    TTolmoExpresion* ResultSlot = nullptr;

    // ckCommand: the called procedure, or nil for a built-in command; ckIf: the
    // bkConditionTrue block; ckRepeat: the bkLoop block.
    TTolmoBlock* Body() const { return FBody; }
    // Makes block (a branch or loop body) the Body; the command owns it.
    void SetBody(std::unique_ptr<TTolmoBlock> block);
    // Makes a procedure the Body; procedures belong to the program's Procedures.
    void LinkProcedure(TTolmoBlock* procedure);

    // "[Polecenie ", "[Jeżeli " or "[Pętla " by Kind, then "\"Name\"]".
    std::string AsText() const override;
    // "Polecenie"
    std::string TypeName() const override;
    // Throws std::runtime_error "Do not clone TolmoCommand!".
    std::unique_ptr<TTolmoObject> Clone() const override;
    void ReleaseOwned(std::vector<TTolmoObject*>& owned) override;

private:
    TTolmoBlock* FBody = nullptr;
    std::unique_ptr<TTolmoBlock> FOwnedBody;
};

// A constant, a variable, an operation, a function result or a list literal.
class TTolmoExpresion : public TTolmoObjectProgram
{
public:
    // The next serial number; every other field zero or nil.
    TTolmoExpresion();
    ~TTolmoExpresion() override;

    int SerialNo = 0;
    uint8_t ExprKind = ekConstant;
    uint8_t Operator = opNone;
    std::unique_ptr<TTolmoExpresion> Left;
    std::unique_ptr<TTolmoExpresion> Right;
    // The command in whose arguments the expression stands (not owned); nil inside list literals.
    TTolmoCommand* OwnerCommand = nullptr;
    // For ekFunctionResult: the call command in the pre-block (not owned).
    TTolmoCommand* CallCommand = nullptr;
    // ekConstant: the literal; ekVariable: a TTolmoObjectVariable; ekFunctionResult: the latest result.
    std::unique_ptr<TTolmoObject> Value;
    // ekList: the item expressions, owned (References = 0).
    std::unique_ptr<TTolmoObjectList> Items;

    // ekVariable: where the executor last found the variable, trusted only while the word and
    // both variable lists (with their NamesVersion) are the same, so look-ups skip the names.
    struct TVariableMemo
    {
        const TTolmoObject* Word = nullptr;
        const TTolmoParamsList* Locals = nullptr;
        uint64_t LocalsVersion = 0;
        const TTolmoParamsList* Globals = nullptr;
        uint64_t GlobalsVersion = 0;
        TTolmoParamItem* Item = nullptr;
        // Where in the frame's variables it was found, -1 for a global: a new frame of the same
        // procedure holds its parameters at the same places.
        int LocalIndex = -1;
        // Word is a quoted word ("x), its own value.
        bool Quoted = false;
    };
    TVariableMemo VariableMemo;

    // The executor's flat form of an operation tree rooted here: its nodes in the order they are
    // computed (operands before their operation), made at the first evaluation. Trees do not
    // change once built, so it stays valid as long as the expression.
    // A number or truth value as computing handles it, without an object. No initial values:
    // computing keeps a stack of these, which must cost nothing to set up.
    struct TFlatNumber
    {
        TValueKind Kind;
        int32_t Integer;
        double Float;
        bool Boolean;
    };
    // What a flat step does, decided when the steps are made.
    enum TFlatCode : uint8_t
    {
        fcLeafConstant, // pushes Number, while Constant is still the leaf's value
        fcLeafVariable, // pushes a variable's value
        fcLeafOther,    // pushes any other leaf's value
        fcPass,         // brackets or a unary plus: the operand stays as it is
        fcUnary,        // an operation on the top of the stack
        fcBinary,       // an operation on the two topmost
        fcConstantRight // an operation on the top and Number, while Constant is the right leaf's value
    };
    struct TFlatStep
    {
        TTolmoExpresion* Node = nullptr;
        uint8_t Operator = opNone;
        uint8_t Code = fcLeafOther;
        // A number or truth value written in the program, copied when the steps are made so that
        // computing skips its object; Constant is that object, checked at every use.
        const TTolmoObject* Constant = nullptr;
        TFlatNumber Number{vkNull, 0, 0, false};
    };
    std::vector<TFlatStep> FlatSteps;
    // 0 not flattened yet, 1 flattened, 2 not computable that way (lists or deep nesting).
    uint8_t FlatState = 0;

    // Value's text; "" when Value is nil.
    std::string AsText() const override;
    // "Wyrażenie arytmetyczne"
    std::string TypeName() const override;
    // Value's AsInteger; 0 when Value is nil.
    int32_t AsInteger() const override;
    // Throws std::runtime_error "Do not clone TolmoExpression!".
    std::unique_ptr<TTolmoObject> Clone() const override;
    void ReleaseOwned(std::vector<TTolmoObject*>& owned) override;
};

// A procedure parameter as the answer of a position lookup.
class TTolmoBlockParam : public TTolmoObjectProgram
{
public:
    std::string Name;
    // The procedure declaring it (not owned).
    TTolmoBlock* Block = nullptr;

    // "[Parametr bloku \"Name\"]"
    std::string AsText() const override;
    // "Parametr procedury"
    std::string TypeName() const override;
    // A new parameter with Name, Block, Line, StartPos and EndPos copied.
    std::unique_ptr<TTolmoObject> Clone() const override;
};

// An ordered list of blocks that it owns.
class TTolmoBlockList
{
public:
    TTolmoBlockList();
    TTolmoBlockList(const TTolmoBlockList&) = delete;
    TTolmoBlockList& operator=(const TTolmoBlockList&) = delete;
    ~TTolmoBlockList();

    // Creates a block, appends it and returns it.
    TTolmoBlock* Add();
    void Clear();
    int Count() const;
    // Positions outside the list throw EListError.
    TTolmoBlock* Items(int index) const;
    // The first block whose Name equals name without regard to letter case; nil when none.
    TTolmoBlock* FindByName(const std::string& name) const;

private:
    std::vector<std::unique_ptr<TTolmoBlock>> FItems;
};

// One error of the program builder.
struct TTolmoError
{
    int Line = 0;
    uint8_t Kind = 0;
    // The message shown to the user.
    std::string Text;
};

// An ordered list of errors that it owns.
class TTolmoErrorList
{
public:
    // Creates an error (Line 0, Kind 0, empty Text), appends and returns it.
    TTolmoError* Add();
    void Clear();
    int Count() const;
    // Positions outside the list throw EListError.
    TTolmoError* Items(int index) const;

private:
    std::vector<std::unique_ptr<TTolmoError>> FItems;
};

// A built program: its main block, its procedures and a lookup list of its objects.
class TTolmoProgram
{
public:
    TTolmoProgram();
    TTolmoProgram(const TTolmoProgram&) = delete;
    TTolmoProgram& operator=(const TTolmoProgram&) = delete;
    ~TTolmoProgram();

    // Every bkProcedure block, in definition order.
    TTolmoBlockList Procedures;
    std::unique_ptr<TTolmoBlock> MainBlock;
    // Reused by ObjectAt for answers inside a procedure's parameter names.
    std::unique_ptr<TTolmoBlockParam> HintParam;
    // The blocks, commands and expressions made by the builder, in creation order (References = 1).
    TTolmoObjectList Objects;

    // Resets the serial counter, empties the program and adds the command "Start programu"
    // (line 1) as the main block's first command.
    void Clear();
    // Adds the command "Koniec programu" with the given line to the main block.
    void AddEndCommand(int line);
    // The object whose first token covers position: HintParam for a parameter name of a block
    // in Objects, otherwise the first entry of Objects whose StartPos..EndPos holds it; nil if
    // none or when position is below 1. Entries of line 0 (the list functions' wrappers, built
    // from a text of their own) never answer.
    TTolmoObjectProgram* ObjectAt(int position);
};

// Source-like text of an expression tree: a leaf prints its value, a binary operation left,
// operator, right, a function result "{name arguments}"; a list literal prints nothing.
std::string ExpressionText(const TTolmoExpresion* expression);

// Text of a command's arguments, e.g. "100" or, with names, ":bok= 100:kat= 90".
std::string GetArgumentsText(const TTolmoCommand* command, bool withNames);
