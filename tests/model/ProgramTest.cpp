/*
 * Tests the program model: blocks, commands and expressions, the lists that hold them, which
 * object owns which, serial numbering, the text written for expressions and call arguments, and
 * the position lookup ObjectAt. The helpers build expression trees by hand in the same shapes the
 * tests expect the builder to produce. Ownership is checked by counting the counted values freed.
 * Deep trees and chains of blocks run to DeepNesting levels, so printing and freeing must not
 * depend on native recursion.
 */
#include "model/TolmoProgram.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "model/TolmoExceptions.h"

namespace
{

// Far deeper than any native recursion over expression or block trees would survive.
const int DeepNesting = 200000;

using TExpr = std::unique_ptr<TTolmoExpresion>;

// A constant node owns the value it is given; it has no operands.
TExpr Const(std::unique_ptr<TTolmoObject> value)
{
    auto e = std::make_unique<TTolmoExpresion>();
    e->ExprKind = ekConstant;
    e->Value = std::move(value);
    return e;
}

TExpr Int(int32_t value)
{
    return Const(std::make_unique<TTolmoObjectInteger>(value));
}

TExpr Str(const std::string& value)
{
    return Const(std::make_unique<TTolmoObjectString>(value));
}

// A variable node carries the name in its Value, wrapped in a TTolmoObjectVariable.
TExpr Var(const std::string& name)
{
    auto e = std::make_unique<TTolmoExpresion>();
    e->ExprKind = ekVariable;
    e->Value = std::make_unique<TTolmoObjectVariable>(name);
    return e;
}

// A unary operator leaves Right null.
TExpr Op(uint8_t op, TExpr left, TExpr right = nullptr)
{
    auto e = std::make_unique<TTolmoExpresion>();
    e->ExprKind = ekOperation;
    e->Operator = op;
    e->Left = std::move(left);
    e->Right = std::move(right);
    return e;
}

TExpr ListLiteral(std::vector<TExpr> items)
{
    auto e = std::make_unique<TTolmoExpresion>();
    e->ExprKind = ekList;
    e->Items = std::make_unique<TTolmoObjectList>();
    for (TExpr& item : items)
        e->Items->Add(std::move(item));
    return e;
}

// Links in both directions: the expression points at the call and the call's ResultSlot points
// back. The call itself stays in the block that created it, so it must outlive the expression.
TExpr FunctionResult(TTolmoCommand* call)
{
    auto e = std::make_unique<TTolmoExpresion>();
    e->ExprKind = ekFunctionResult;
    e->CallCommand = call;
    call->ResultSlot = e.get();
    return e;
}

// Add makes an empty slot at the end, then Put replaces it with the expression; Put hands back the
// placeholder and dropping it frees it. The returned raw pointer stays valid only while the
// command holds the argument.
TTolmoExpresion* AddArgument(TTolmoCommand& command, TExpr expression)
{
    TTolmoExpresion* raw = expression.get();
    command.Arguments.Add()->OwnerCommand = &command;
    expression->OwnerCommand = &command;
    command.Arguments.Put(command.Arguments.Count() - 1, std::move(expression));
    return raw;
}

void AddParams(TTolmoBlock& block, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        block.Params.Add(name, new TTolmoObjectGlobalNull());
}

// Clear has to rebuild the same starting state on each round: the main block has serial 1, the
// start command serial 2, and Objects holds only the start command, with one reference.
TEST(Program, ClearLeavesTheStartCommand)
{
    TTolmoProgram program;
    // A second round checks that Clear also removes the parameters, procedures and commands added
    // at the end of the first round.
    for (int round = 0; round < 2; ++round)
    {
        program.Clear();
        ASSERT_EQ(program.MainBlock->Commands.Count(), 1);
        const TTolmoCommand* start = program.MainBlock->Commands.Items(0);
        EXPECT_EQ(start->Name, "Start programu");
        EXPECT_EQ(start->Index, 0);
        EXPECT_EQ(start->Line, 1);
        EXPECT_EQ(start->Kind, ckCommand);
        EXPECT_EQ(start->Body(), nullptr);
        EXPECT_EQ(start->OwnerBlock, program.MainBlock.get());
        EXPECT_EQ(start->SerialNo, 2);
        EXPECT_EQ(program.MainBlock->SerialNo, 1);
        EXPECT_EQ(program.Objects.Count(), 1);
        EXPECT_EQ(program.Objects.Items(0), start);
        EXPECT_EQ(program.Objects.References, 1);
        EXPECT_EQ(program.Procedures.Count(), 0);

        // Something for the next round's Clear to remove.
        program.MainBlock->Name = "x";
        AddParams(*program.MainBlock, {":a"});
        program.Procedures.Add()->Kind = bkProcedure;
        program.Objects.Add(program.MainBlock->Commands.Add());
    }
    EXPECT_EQ(program.MainBlock->Name, "x");
    program.Clear();
    EXPECT_EQ(program.MainBlock->Name, "");
    EXPECT_EQ(program.MainBlock->Params.Count(), 0);
}

TEST(Program, AddEndCommandAppendsTheLastCommand)
{
    TTolmoProgram program;
    program.Clear();
    // The end command takes the line it is given, the next index and the next serial number (3),
    // and is registered in Objects after the start command.
    program.AddEndCommand(7);
    ASSERT_EQ(program.MainBlock->Commands.Count(), 2);
    const TTolmoCommand* end = program.MainBlock->Commands.Items(1);
    EXPECT_EQ(end->Name, "Koniec programu");
    EXPECT_EQ(end->Line, 7);
    EXPECT_EQ(end->Index, 1);
    EXPECT_EQ(end->Kind, ckCommand);
    EXPECT_EQ(end->SerialNo, 3);
    EXPECT_EQ(program.Objects.Items(1), end);
}

TEST(Program, NewObjectsAndSerialNumbers)
{
    // After the reset, serials are given out in order of construction: block 0, command 1,
    // expression 2, and then NextSerialNo returns 3.
    ResetSerialNo();
    const TTolmoBlock block;
    EXPECT_EQ(block.Line, -1);
    EXPECT_EQ(block.Kind, bkProgram);
    EXPECT_EQ(block.SerialNo, 0);
    EXPECT_EQ(block.Parent, nullptr);

    const TTolmoCommand command;
    EXPECT_EQ(command.SerialNo, 1);
    EXPECT_EQ(command.Line, -1);
    EXPECT_EQ(command.ElseBlock, nullptr);
    EXPECT_EQ(command.PreBlock, nullptr);
    EXPECT_EQ(command.ResultSlot, nullptr);

    const TTolmoExpresion expression;
    EXPECT_EQ(expression.SerialNo, 2);
    EXPECT_EQ(expression.ExprKind, ekConstant);
    EXPECT_EQ(expression.Operator, opNone);
    EXPECT_EQ(expression.Value, nullptr);
    EXPECT_EQ(expression.Items, nullptr);
    EXPECT_EQ(NextSerialNo(), 3);

    TTolmoBlock list;
    // Commands.Add sets each command's Index to its position and OwnerBlock to the block; reading
    // past the end throws EListError.
    TTolmoCommand* first = list.Commands.Add();
    TTolmoCommand* second = list.Commands.Add();
    EXPECT_EQ(first->Index, 0);
    EXPECT_EQ(second->Index, 1);
    EXPECT_EQ(second->OwnerBlock, &list);
    EXPECT_EQ(list.Commands.Block, &list);
    EXPECT_THROW(list.Commands.Items(2), EListError);
}

TEST(Program, FindByNameIgnoresLetterCase)
{
    TTolmoBlockList procedures;
    TTolmoBlock* square = procedures.Add();
    square->Name = "KWADRAT";
    TTolmoBlock* turtle = procedures.Add();
    turtle->Name = Cp("ŻÓŁW");
    TTolmoBlock* again = procedures.Add();
    again->Name = "kwadrat";

    // Lookup ignores letter case, also for the accented name, but the name must match in full and
    // in its exact letters. When two names differ only in case, the first one added is found.
    EXPECT_EQ(procedures.FindByName("kwadrat"), square);
    EXPECT_EQ(procedures.FindByName("KwAdRaT"), square);
    EXPECT_EQ(procedures.FindByName(Cp("żółw")), turtle);
    EXPECT_EQ(procedures.FindByName("zolw"), nullptr);
    EXPECT_EQ(procedures.FindByName("kwadra"), nullptr);
    EXPECT_EQ(procedures.Count(), 3);
    EXPECT_EQ(procedures.Items(2), again);
    procedures.Clear();
    EXPECT_EQ(procedures.Count(), 0);
}

TEST(Program, TextForms)
{
    TTolmoBlock block;
    block.Name = "KWADRAT";
    TTolmoCommand call, condition, loop;
    call.Name = "NAPRZOD";
    condition.Kind = ckIf;
    loop.Kind = ckRepeat;
    TTolmoExpresion expression;
    expression.Value = std::make_unique<TTolmoObjectInteger>(42);
    TTolmoExpresion operation;
    operation.ExprKind = ekOperation;
    TTolmoBlockParam param;
    param.Name = ":bok";
    const TTolmoParamsList params;

    const struct
    {
        const TTolmoObject& Object;
        std::string Text;
        std::string TypeName;
    } cases[] = {
        {block, "[Blok \"KWADRAT\"]", "Podprogram"},
        {call, "[Polecenie \"NAPRZOD\"]", "Polecenie"},
        {condition, Cp("[Jeżeli \"\"]"), "Polecenie"},
        {loop, Cp("[Pętla \"\"]"), "Polecenie"},
        {expression, "42", Cp("Wyrażenie arytmetyczne")},
        {operation, "", Cp("Wyrażenie arytmetyczne")},
        {param, "[Parametr bloku \":bok\"]", "Parametr procedury"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.Object.AsText(), c.Text);
        EXPECT_EQ(c.Object.TypeName(), c.TypeName);
    }
    EXPECT_EQ(params.TypeName(), Cp("[Lista parametrów]"));
    // An expression's integer value comes from its Value; an operation with no value writes "" and
    // gives 0. A block has no integer form and the parameter list has no text form, so both throw
    // EAbstractError.
    EXPECT_EQ(expression.AsInteger(), 42);
    EXPECT_EQ(operation.AsInteger(), 0);
    EXPECT_THROW(block.AsInteger(), EAbstractError);
    EXPECT_THROW(params.AsText(), EAbstractError);
}

TEST(Program, BlockKindLabels)
{
    const char* const labels[] = {"Program", "Procedura", "Warunek (prawda)", "Warunek (fałsz)", "Pętla", "Funkcje"};
    for (uint8_t kind = 0; kind < 6; ++kind)
        EXPECT_EQ(BlockKindLabel(kind), Cp(labels[kind]));
    // The labels cover kinds 0 to 5 only; any other kind gives an empty string.
    EXPECT_EQ(BlockKindLabel(6), "");
    EXPECT_EQ(BlockKindLabel(255), "");
}

TEST(Program, ProgramObjectsRefuseToBeCloned)
{
    const TTolmoBlock block;
    const TTolmoCommand command;
    const TTolmoExpresion expression;
    const struct
    {
        const TTolmoObject& Object;
        const char* Message;
    } cases[] = {
        {block, "Do not clone TolmoBlock!"},
        {command, "Do not clone TolmoCommand!"},
        {expression, "Do not clone TolmoExpression!"},
    };
    for (const auto& c : cases)
    {
        // The ETolmoException handler comes first, so a Tolmo exception is reported as a failure
        // even if it is also a std::runtime_error.
        try
        {
            c.Object.Clone();
            ADD_FAILURE() << c.Message;
        }
        catch (const ETolmoException&)
        {
            ADD_FAILURE() << "not the standard exception: " << c.Message;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }

    TTolmoBlockParam param;
    param.Name = ":bok";
    param.Block = const_cast<TTolmoBlock*>(&block);
    param.Line = 3;
    param.StartPos = 10;
    param.EndPos = 13;
    // A block parameter, unlike the other program objects, can be cloned: every field is copied
    // and Temporary is 0.
    const auto copy = param.Clone();
    const auto& copied = dynamic_cast<const TTolmoBlockParam&>(*copy);
    EXPECT_EQ(copied.Name, ":bok");
    EXPECT_EQ(copied.Block, &block);
    EXPECT_EQ(copied.Line, 3);
    EXPECT_EQ(copied.StartPos, 10);
    EXPECT_EQ(copied.EndPos, 13);
    EXPECT_EQ(copied.Temporary, 0);
}

TEST(Program, CommandsOwnTheirBlocksButNotProcedures)
{
    int destroyed = 0;
    TTolmoBlock procedure;
    procedure.Kind = bkProcedure;
    procedure.Params.Add(":p", new TCounted(destroyed));
    {
        TTolmoCommand call;
        call.LinkProcedure(&procedure);
        EXPECT_EQ(call.Body(), &procedure);
        auto pre = std::make_unique<TTolmoBlock>();
        pre->Kind = bkFunctions;
        pre->Params.Add(":pre", new TCounted(destroyed));
        call.PreBlock = std::move(pre);
    }
    // The procedure is only linked, so leaving the scope frees the pre-block's value and leaves
    // the procedure's value alone.
    EXPECT_EQ(destroyed, 1); // the pre-block, not the procedure

    {
        TTolmoCommand condition;
        condition.Kind = ckIf;
        auto yes = std::make_unique<TTolmoBlock>();
        yes->Params.Add(":t", new TCounted(destroyed));
        TTolmoBlock* yesBlock = yes.get();
        condition.SetBody(std::move(yes));
        yesBlock->Kind = bkConditionTrue;
        EXPECT_EQ(condition.Body(), yesBlock);
        auto no = std::make_unique<TTolmoBlock>();
        no->Params.Add(":f", new TCounted(destroyed));
        condition.ElseBlock = std::move(no);

        // Relinking to a procedure frees the branch the command owned.
        condition.LinkProcedure(&procedure);
        // LinkProcedure frees the body the command owned (the true branch), bringing the count to
        // 2; the else branch is freed with the command, bringing it to 3.
        EXPECT_EQ(destroyed, 2);
    }
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(procedure.Params.Count(), 1);

    {
        TTolmoExpresion e;
        e.Left = std::make_unique<TTolmoExpresion>();
        e.Left->Value.reset(new TCounted(destroyed));
        e.Right = std::make_unique<TTolmoExpresion>();
        e.Value.reset(new TCounted(destroyed));
        e.Items = std::make_unique<TTolmoObjectList>();
        e.Items->Add(new TCounted(destroyed));
    }
    // The values of Left, of the node itself and of the Items entry are freed, three in all; Right
    // holds nothing, so the total becomes 6.
    EXPECT_EQ(destroyed, 6);
}

// Procedures calling themselves and each other, defined inside one another: every object is
// freed exactly once, whatever the order of freeing. Each command carries a counted value.
TEST(Program, ProceduresReferredToFromAnywhereAreFreedOnce)
{
    int destroyed = 0;
    auto counted = [&destroyed](TTolmoCommand* command) {
        auto argument = std::make_unique<TTolmoExpresion>();
        argument->Value.reset(new TCounted(destroyed));
        AddArgument(*command, std::move(argument));
        return command;
    };
    // Six commands per round carry counted arguments: two in A, one in B, two in the main block
    // and one in the loop body. The end command carries none.
    const int perRound = 6;
    auto program = std::make_unique<TTolmoProgram>();
    for (int round = 0; round < 2; ++round)
    {
        program->Clear();
        // Each Clear frees exactly the previous round's six values, no more, although A and B are
        // reached from several commands.
        EXPECT_EQ(destroyed, round * perRound);
        EXPECT_EQ(program->MainBlock->Commands.Count(), 1);
        EXPECT_EQ(program->Procedures.Count(), 0);
        TTolmoBlock* outer = program->Procedures.Add();
        outer->Kind = bkProcedure;
        outer->Name = "A";
        outer->Parent = program->MainBlock.get();
        TTolmoBlock* inner = program->Procedures.Add();
        inner->Kind = bkProcedure;
        inner->Name = "B";
        inner->Parent = outer;

        counted(outer->Commands.Add())->LinkProcedure(outer);
        counted(outer->Commands.Add())->LinkProcedure(inner);
        counted(inner->Commands.Add())->LinkProcedure(outer);
        TTolmoCommand* main = counted(program->MainBlock->Commands.Add());
        main->LinkProcedure(inner);
        TTolmoCommand* loop = counted(program->MainBlock->Commands.Add());
        loop->Kind = ckRepeat;
        loop->SetBody(std::make_unique<TTolmoBlock>());
        loop->Body()->Kind = bkLoop;
        counted(loop->Body()->Commands.Add())->LinkProcedure(outer);
        program->AddEndCommand(5);
    }
    EXPECT_EQ(destroyed, perRound);
    program.reset();
    EXPECT_EQ(destroyed, 2 * perRound);
}

TEST(Program, ObjectAtFindsParametersAndObjects)
{
    TTolmoProgram program;
    program.Clear();
    TTolmoBlock* procedure = program.Procedures.Add();
    procedure->Kind = bkProcedure;
    procedure->Name = "KWADRAT";
    procedure->StartPos = 1;
    procedure->EndPos = 3;
    procedure->Params.Add(":bok", new TTolmoObjectGlobalNull(), 13, 16);
    procedure->Params.Add(":kat", new TTolmoObjectGlobalNull(), 18, 21);
    program.Objects.Add(procedure);
    TTolmoCommand* command = procedure->Commands.Add();
    command->StartPos = 23;
    command->EndPos = 29;
    program.Objects.Add(command);
    TTolmoExpresion* argument = AddArgument(*command, Var(":bok"));
    argument->StartPos = 31;
    argument->EndPos = 34;
    program.Objects.Add(argument);
    // A second entry covering the same position comes later and loses.
    TTolmoCommand* shadow = program.MainBlock->Commands.Add();
    shadow->StartPos = 20;
    shadow->EndPos = 30;
    program.Objects.Add(shadow);

    // Parameter ranges include both ends, so 13 through 16 all find ":bok". ObjectAt answers with
    // HintParam, filled with the parameter's name and block.
    for (const int position : {13, 15, 16})
    {
        TTolmoObjectProgram* found = program.ObjectAt(position);
        ASSERT_EQ(found, program.HintParam.get()) << position;
        EXPECT_EQ(program.HintParam->Name, ":bok");
        EXPECT_EQ(program.HintParam->Block, procedure);
    }
    // Position 20 lies in ":kat" (18–21) and in the shadow command (20–30); the parameter is
    // preferred.
    EXPECT_EQ(program.ObjectAt(20), program.HintParam.get());
    EXPECT_EQ(program.HintParam->Name, ":kat");
    EXPECT_EQ(program.ObjectAt(2), procedure);
    // Positions 23 to 29 are covered by both the command and the shadow; the command, added first,
    // is returned. Only 30 reaches the shadow.
    EXPECT_EQ(program.ObjectAt(23), command);
    EXPECT_EQ(program.ObjectAt(29), command);
    EXPECT_EQ(program.ObjectAt(30), shadow);
    EXPECT_EQ(program.ObjectAt(32), argument);
    EXPECT_EQ(program.ObjectAt(12), nullptr);
    EXPECT_EQ(program.ObjectAt(17), nullptr);
    EXPECT_EQ(program.ObjectAt(0), nullptr);
    EXPECT_EQ(program.ObjectAt(-1), nullptr); // objects without a token of their own never match
    EXPECT_EQ(program.ObjectAt(100), nullptr);

    program.Clear();
    // Clear empties HintParam's block and removes the procedure, so its parameter positions no
    // longer match.
    EXPECT_EQ(program.HintParam->Block, nullptr);
    EXPECT_EQ(program.ObjectAt(15), nullptr);
}

// A procedure KW :x and a call of it, as the arguments' pre-block would hold it.
struct TCallFixture
{
    TTolmoBlock Procedure;
    TTolmoBlock PreBlock;
    TTolmoCommand* Call;

    explicit TCallFixture(TExpr argument = Int(5))
    {
        Procedure.Kind = bkProcedure;
        Procedure.Name = "KW";
        AddParams(Procedure, {":x"});
        PreBlock.Kind = bkFunctions;
        // The call is owned by PreBlock's command list, and only linked to the procedure.
        Call = PreBlock.Commands.Add();
        Call->Name = "KW";
        Call->LinkProcedure(&Procedure);
        // A null argument builds a call with no arguments.
        if (argument)
            AddArgument(*Call, std::move(argument));
    }
};

TEST(ExpressionText, PrintsTreesAsSource)
{
    TSeparatorGuard guard(',');
    TCallFixture call;
    auto withResult = FunctionResult(call.Call);
    withResult->Value = std::make_unique<TTolmoObjectInteger>(25); // the result is not printed
    auto resultWithoutCall = std::make_unique<TTolmoExpresion>();
    resultWithoutCall->ExprKind = ekFunctionResult;
    resultWithoutCall->Value = std::make_unique<TTolmoObjectInteger>(25);

    std::vector<TExpr> twoItems;
    twoItems.push_back(Int(1));
    twoItems.push_back(Int(2));

    const struct
    {
        TExpr Expression;
        std::string Expected;
    } cases[] = {
        {Int(5), "5"},
        {Str("abc"), "abc"},
        {Const(std::make_unique<TTolmoObjectFloat>(1.5)), "1,5"},
        {Var(":x"), ":x"},
        {Op(opAdd, Int(1), Int(2)), "1+2"},
        {Op(opMul, Op(opParen, Op(opAdd, Int(1), Int(2))), Int(3)), "(1+2)*3"},
        {Op(opSub, Int(1), Op(opSub, Int(2), Int(3))), "1-2-3"},
        {Op(opNeg, Var(":x")), "-:x"},
        {Op(opPlus, Int(4)), "+4"},
        {Op(opNot, Op(opEq, Int(1), Int(1))), " nie 1=1"},
        {Op(opOr, Int(5), Int(3)), "5 lub 3"},
        {Op(opAnd, Int(5), Int(3)), "5 i 3"},
        {Op(opIntDiv, Int(7), Int(2)), "7 dziel 2"},
        {Op(opMod, Int(7), Int(2)), "7 reszta 2"},
        {Op(opDiv, Int(7), Int(2)), "7/2"},
        {Op(opGe, Int(1), Int(2)), "1=>2"},
        {Op(opLe, Int(1), Int(2)), "1=<2"},
        {Op(opNe, Int(1), Int(2)), "1<>2"},
        {Op(opGt, Int(1), Int(2)), "1>2"},
        {Op(opLt, Int(1), Int(2)), "1<2"},
        {ListLiteral(std::move(twoItems)), ""},
        {Op(opAdd, ListLiteral({}), Int(1)), "+1"},
        {Op(opNone, nullptr), ""},
        {std::move(withResult), "{KW :x= 5}"},
        {std::move(resultWithoutCall), "25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpressionText(c.Expression.get()), c.Expected);
    EXPECT_EQ(ExpressionText(nullptr), "");

    TCallFixture inner;
    auto sum = Op(opAdd, Int(1), FunctionResult(inner.Call));
    EXPECT_EQ(ExpressionText(sum.get()), "1+{KW :x= 5}");
}

TEST(GetArgumentsText, NamesPiecesByTheCalledProcedure)
{
    TSeparatorGuard guard(',');
    TTolmoBlock square;
    square.Kind = bkProcedure;
    AddParams(square, {":bok", ":kat"});

    TTolmoCommand call;
    call.Name = "KWADRAT";
    call.LinkProcedure(&square);
    AddArgument(call, Int(100));
    AddArgument(call, Int(90));
    // In the named form each piece is "param= text" and the pieces are joined with no separator;
    // the plain form joins the texts with a blank.
    EXPECT_EQ(GetArgumentsText(&call, true), ":bok= 100:kat= 90");
    EXPECT_EQ(GetArgumentsText(&call, false), "100 90");

    TTolmoCommand builtin;
    builtin.Name = "NAPRZOD";
    // A command with no linked procedure has no names, so even the named form writes its arguments
    // plain.
    EXPECT_EQ(GetArgumentsText(&builtin, true), "");
    AddArgument(builtin, Int(100));
    EXPECT_EQ(GetArgumentsText(&builtin, true), "100");
    EXPECT_EQ(GetArgumentsText(&builtin, false), "100");

    TTolmoBlock one;
    AddParams(one, {":a"});
    TTolmoCommand extra;
    extra.LinkProcedure(&one);
    AddArgument(extra, Int(1));
    AddArgument(extra, Op(opAdd, Int(2), Int(3)));
    // An argument beyond the procedure's parameters is written plain after a blank.
    EXPECT_EQ(GetArgumentsText(&extra, true), ":a= 1 2+3");

    // A list literal prints nothing: its piece is the name alone, or nothing.
    TTolmoCommand emptyFirst;
    emptyFirst.LinkProcedure(&square);
    AddArgument(emptyFirst, ListLiteral({}));
    AddArgument(emptyFirst, Int(5));
    // An empty piece writes ":bok=" with no blank after the sign; the plain form leaves the empty
    // piece out altogether.
    EXPECT_EQ(GetArgumentsText(&emptyFirst, true), ":bok=:kat= 5");
    EXPECT_EQ(GetArgumentsText(&emptyFirst, false), "5");

    // Blanks around a piece's text are removed; blanks inside stay.
    TTolmoCommand blanks;
    blanks.LinkProcedure(&square);
    AddArgument(blanks, Str("  a b  "));
    AddArgument(blanks, Op(opNot, Int(0)));
    EXPECT_EQ(GetArgumentsText(&blanks, true), ":bok= a b:kat= nie 0");
    EXPECT_EQ(GetArgumentsText(&blanks, false), "a b nie 0");

    TTolmoCommand condition;
    condition.Kind = ckIf;
    AddArgument(condition, Op(opEq, Var(":a"), Int(1)));
    EXPECT_EQ(GetArgumentsText(&condition, false), ":a=1");
    TTolmoCommand notCondition;
    notCondition.Kind = ckIf;
    AddArgument(notCondition, Op(opNot, Int(1)));
    EXPECT_EQ(GetArgumentsText(&notCondition, true), "nie 1");
    TTolmoCommand loop;
    loop.Kind = ckRepeat;
    AddArgument(loop, Int(4));
    EXPECT_EQ(GetArgumentsText(&loop, false), "4");
    TTolmoCommand unknown;
    unknown.Kind = 7;
    AddArgument(unknown, Int(4));
    // Kind 7 is neither a call, a condition nor a loop, so its arguments give no text; a null
    // command gives "" as well.
    EXPECT_EQ(GetArgumentsText(&unknown, false), "");
    EXPECT_EQ(GetArgumentsText(nullptr, false), "");

    TCallFixture function;
    TTolmoCommand print;
    print.Name = "PISZ";
    AddArgument(print, FunctionResult(function.Call));
    AddArgument(print, Str("x"));
    EXPECT_EQ(GetArgumentsText(&print, false), "{KW :x= 5} x");
}

TEST(ExpressionText, DeepTreesPrintAndFreeWithoutRecursion)
{
    // 1+1+...+1 as the builder makes it: the left operand holds the rest of the chain.
    TExpr chain = Int(1);
    for (int i = 1; i < DeepNesting; ++i)
        chain = Op(opAdd, std::move(chain), Int(1));
    const std::string chainText = ExpressionText(chain.get());
    // N ones joined by N-1 plus signs give 2N-1 characters.
    EXPECT_EQ(chainText.size(), static_cast<size_t>(2 * DeepNesting - 1));
    EXPECT_EQ(chainText.substr(0, 5), "1+1+1");
    // Freeing the chain also goes down DeepNesting levels and must not overflow the stack.
    chain.reset();

    TExpr parens = Int(5);
    for (int i = 0; i < DeepNesting; ++i)
        parens = Op(opParen, Op(opNeg, std::move(parens)));
    const std::string parensText = ExpressionText(parens.get());
    // Each level adds "(-" and ")", and the innermost 5 adds one more character: 3N+1. "(-(-5))"
    // starts at 2N-4, because the 2N opening characters come before the 5.
    EXPECT_EQ(parensText.size(), static_cast<size_t>(3 * DeepNesting + 1));
    EXPECT_EQ(parensText.substr(DeepNesting * 2 - 4, 7), "(-(-5))");
    parens.reset();

    TExpr right = Int(1);
    for (int i = 0; i < DeepNesting; ++i)
        right = Op(opSub, Int(2), std::move(right));
    // N twos, N minus signs and the final 1 give 2N+1 characters.
    EXPECT_EQ(ExpressionText(right.get()).size(), static_cast<size_t>(2 * DeepNesting + 1));
    right.reset();

    // [[[ ... ]]] as a list literal: each level's item list holds the next level.
    TExpr lists = ListLiteral({});
    for (int i = 0; i < DeepNesting; ++i)
    {
        std::vector<TExpr> items;
        items.push_back(std::move(lists));
        lists = ListLiteral(std::move(items));
    }
    EXPECT_EQ(ExpressionText(lists.get()), "");
    lists.reset();
}

TEST(ExpressionText, DeeplyNestedFunctionCalls)
{
    // {KW {KW {KW ... 1}}}: each call's argument is the result of the next call.
    const int depth = 20000;
    // The fixtures are kept alive in the vector, because each result expression only points at its
    // call.
    std::vector<std::unique_ptr<TCallFixture>> calls;
    TExpr argument = Int(1);
    for (int i = 0; i < depth; ++i)
    {
        calls.push_back(std::make_unique<TCallFixture>(std::move(argument)));
        argument = FunctionResult(calls.back()->Call);
    }
    const std::string text = ExpressionText(argument.get());
    // Each level writes "{KW :x= " (8 characters) and a closing brace, 9 in all, plus the
    // innermost "1": depth*9+1.
    EXPECT_EQ(text.size(), static_cast<size_t>(depth * 9 + 1));
    EXPECT_EQ(text.substr(0, 20), "{KW :x= {KW :x= {KW ");
    EXPECT_EQ(text.substr(text.size() - depth - 5), ":x= 1" + std::string(depth, '}'));
}

TEST(Program, DeepBlockNestingFrees)
{
    // POWTORZ 1 [POWTORZ 1 [ ... ]] with a condition's else branch at every level.
    auto outer = std::make_unique<TTolmoBlock>();
    int destroyed = 0;
    TTolmoBlock* current = outer.get();
    for (int i = 0; i < DeepNesting; ++i)
    {
        TTolmoCommand* command = current->Commands.Add();
        // Loops and conditions alternate; each condition also gets an else block, so both branches
        // are freed at every level.
        command->Kind = (i % 2 == 0) ? ckRepeat : ckIf;
        auto argument = std::make_unique<TTolmoExpresion>();
        argument->Value.reset(new TCounted(destroyed));
        AddArgument(*command, std::move(argument));
        command->SetBody(std::make_unique<TTolmoBlock>());
        if (command->Kind == ckIf)
            command->ElseBlock = std::make_unique<TTolmoBlock>();
        current = command->Body();
    }
    outer.reset();
    // Freeing the outer block frees all DeepNesting argument values.
    EXPECT_EQ(destroyed, DeepNesting);

    TTolmoProgram program;
    program.Clear();
    current = program.MainBlock.get();
    for (int i = 0; i < DeepNesting; ++i)
    {
        TTolmoCommand* command = current->Commands.Add();
        auto argument = std::make_unique<TTolmoExpresion>();
        argument->Value.reset(new TCounted(destroyed));
        AddArgument(*command, std::move(argument));
        command->PreBlock = std::make_unique<TTolmoBlock>();
        current = command->PreBlock.get();
    }
    // Clear frees a chain of pre-blocks DeepNesting levels deep and leaves just the start command.
    program.Clear();
    EXPECT_EQ(destroyed, 2 * DeepNesting);
    EXPECT_EQ(program.MainBlock->Commands.Count(), 1);
}

TEST(ExpresionList, PutReverseTailAndItems)
{
    TTolmoExpresionList list;
    for (int i = 0; i < 4; ++i)
        list.Add()->Operator = static_cast<uint8_t>(i);
    // The first item stays and the rest are reversed: 0,1,2,3 becomes 0,3,2,1.
    list.ReverseTail();
    std::string order;
    for (int i = 0; i < list.Count(); ++i)
        order += std::to_string(list.Items(i)->Operator);
    EXPECT_EQ(order, "0321");

    TTolmoExpresion* second = list.Items(1);
    // Put hands back the replaced item as an owned pointer; it is the same object that Items(1)
    // returned.
    auto old = list.Put(1, Int(9));
    EXPECT_EQ(old.get(), second);
    EXPECT_EQ(list.Items(1)->AsText(), "9");
    EXPECT_THROW(list.Items(4), EListError);
    EXPECT_THROW(list.Put(4, Int(1)), EListError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(ErrorList, AddClearItems)
{
    TTolmoErrorList errors;
    TTolmoError* error = errors.Add();
    EXPECT_EQ(error->Line, 0);
    EXPECT_EQ(error->Kind, 0);
    EXPECT_EQ(error->Text, "");
    error->Kind = erSyntax;
    errors.Add()->Kind = erComment;
    EXPECT_EQ(errors.Count(), 2);
    EXPECT_EQ(errors.Items(0), error);
    EXPECT_EQ(errors.Items(1)->Kind, erComment);
    EXPECT_THROW(errors.Items(2), EListError);
    errors.Clear();
    EXPECT_EQ(errors.Count(), 0);
    // The error kinds have fixed numbers, which the test checks.
    EXPECT_EQ(erLexical, 1);
    EXPECT_EQ(erInternal, 4);
}

} // namespace
