/*
 * Checks that the builder copes with nesting 100000 levels deep, and with megabyte lines, in every
 * construct that nests. The constructs covered are parentheses, unary chains, lists, function
 * calls, repeat and if blocks, procedures and long sequences. Each test walks the built tree with
 * a loop rather than recursion, counting its depth and checking the innermost value.
 */
#include "BuilderTestSupport.h"

#include <string>

namespace
{

// Far deeper than a native recursion over the parse tree or the program would survive.
const int kDeep = 100000;

std::string Repeat(const std::string& text, int count)
{
    std::string out;
    // The reserve keeps a megabyte text from reallocating as it grows.
    out.reserve(text.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// The only argument of the only pupil's command.
const TTolmoExpresion* OnlyArgument(const TTolmoProgram& program)
{
    // Item 0 is the start command, so item 1 is the pupil's.
    const TTolmoCommand* command = program.MainBlock->Commands.Items(1);
    EXPECT_EQ(command->Arguments.Count(), 1);
    return command->Arguments.Items(0);
}

TEST_F(BuilderTest, DeepParenthesesBuildAndPrint)
{
    const std::string inner = Repeat("(", kDeep) + "1" + Repeat(")", kDeep);
    ASSERT_TRUE(Build("PISZ " + inner)) << ErrorText();
    const TTolmoExpresion* e = OnlyArgument(Program);
    int depth = 0;
    for (; e->Operator == opParen; e = e->Left.get())
        ++depth;
    EXPECT_EQ(depth, kDeep);
    EXPECT_EQ(e->AsInteger(), 1);
    // Printing the expression back must give exactly the source text, every parenthesis included.
    EXPECT_EQ(ExpressionText(OnlyArgument(Program)), inner);
}

TEST_F(BuilderTest, DeepUnaryChainsBuild)
{
    // "-NIE " gives two operators per repeat, negation outermost, so the chain alternates for 2 *
    // kDeep levels.
    ASSERT_TRUE(Build("PISZ " + Repeat("-NIE ", kDeep) + "1")) << ErrorText();
    const TTolmoExpresion* e = OnlyArgument(Program);
    int depth = 0;
    for (; e->Operator == opNeg || e->Operator == opNot; e = e->Left.get())
        EXPECT_EQ(e->Operator, depth++ % 2 == 0 ? opNeg : opNot);
    EXPECT_EQ(depth, 2 * kDeep);
    EXPECT_EQ(e->AsInteger(), 1);
}

TEST_F(BuilderTest, DeepListsBuild)
{
    ASSERT_TRUE(Build("PISZ " + Repeat("[", kDeep) + "7" + Repeat("]", kDeep))) << ErrorText();
    const TTolmoExpresion* e = OnlyArgument(Program);
    int depth = 0;
    for (; e->ExprKind == ekList; ++depth)
    {
        ASSERT_EQ(e->Items->Count(), 1);
        e = dynamic_cast<const TTolmoExpresion*>(e->Items->Items(0));
        ASSERT_NE(e, nullptr);
    }
    EXPECT_EQ(depth, kDeep);
    EXPECT_EQ(e->AsInteger(), 7);

    // Deeply nested empty lists must build too.
    ASSERT_TRUE(Build("PISZ " + Repeat("[", kDeep) + Repeat("]", kDeep))) << ErrorText();
}

TEST_F(BuilderTest, DeepFunctionCallsNestTheirPreBlocks)
{
    const int deep = kDeep / 2;
    // Each {F ...} becomes a call in the pre-block of the command that uses its result. The call's
    // ResultSlot is that command's argument, and the innermost call takes 1.
    ASSERT_TRUE(Build("OTO F :a WYNIK :a JUZ\r\nPISZ " + Repeat("{F ", deep) + "1" + Repeat("}", deep)))
        << ErrorText();
    const TTolmoCommand* command = Program.MainBlock->Commands.Items(1);
    int depth = 0;
    while (command->PreBlock)
    {
        ASSERT_EQ(command->PreBlock->Commands.Count(), 1);
        const TTolmoCommand* call = command->PreBlock->Commands.Items(0);
        EXPECT_EQ(call->ResultSlot, command->Arguments.Items(0));
        command = call;
        ++depth;
    }
    EXPECT_EQ(depth, deep);
    EXPECT_EQ(command->Arguments.Items(0)->AsInteger(), 1);
}

TEST_F(BuilderTest, DeepBlocksBuild)
{
    const int deep = kDeep / 2;
    // Each level is a repeat whose body starts with an if that has an else block. The if body's
    // Parent is the repeat body.
    ASSERT_TRUE(Build(Repeat("POWTORZ 2 [JEZELI 1 [", deep) + "NAPRZOD 1" + Repeat("] [PRAWO 1]]", deep)))
        << ErrorText();
    const TTolmoBlock* block = Program.MainBlock.get();
    const TTolmoCommand* command = block->Commands.Items(1);
    int depth = 0;
    while (command->Kind == ckRepeat)
    {
        const TTolmoCommand* condition = command->Body()->Commands.Items(0);
        ASSERT_EQ(condition->Kind, ckIf);
        ASSERT_NE(condition->ElseBlock, nullptr);
        EXPECT_EQ(condition->Body()->Parent, command->Body());
        command = condition->Body()->Commands.Items(0);
        ++depth;
    }
    EXPECT_EQ(depth, deep);
    EXPECT_EQ(command->Name, "NAPRZOD");
}

TEST_F(BuilderTest, DeepNestedProceduresBuild)
{
    const int deep = kDeep / 5;
    std::string text;
    for (int i = 0; i < deep; ++i)
        text += "OTO P" + std::to_string(i) + " :a ";
    // The text reads "OTO P0 :a OTO P1 :a ... NAPRZOD :a JUZ ... P0 1". Each procedure is declared
    // inside the one before it, and main's call to P0 gets procedure 0 as its body.
    text += "NAPRZOD :a" + Repeat(" JUZ", deep) + " P0 1";
    ASSERT_TRUE(Build(text)) << ErrorText();
    ASSERT_EQ(Program.Procedures.Count(), deep);
    for (int i = 1; i < deep; ++i)
        ASSERT_EQ(Program.Procedures.Items(i)->Parent, Program.Procedures.Items(i - 1));
    EXPECT_EQ(Program.MainBlock->Commands.Items(1)->Body(), Program.Procedures.Items(0));
}

// Left-recursive sequences make the tree as deep as they are long.
TEST_F(BuilderTest, LongSequencesKeepTheirOrder)
{
    std::string text = "PISZ";
    for (int i = 0; i < kDeep; ++i)
        text += " " + std::to_string(i);
    text += " [";
    for (int i = 0; i < kDeep; ++i)
        text += " " + std::to_string(i);
    text += "]";
    for (int i = 0; i < kDeep / 5; ++i)
        text += "\r\nNAPRZOD " + std::to_string(i);
    ASSERT_TRUE(Build(text)) << ErrorText();

    const TTolmoCommand* pisz = MainCommand(0);
    ASSERT_EQ(pisz->Arguments.Count(), kDeep + 1);
    for (int i = 0; i < kDeep; ++i)
        ASSERT_EQ(pisz->Arguments.Items(i)->AsInteger(), i);
    const TTolmoObjectList* items = pisz->Arguments.Items(kDeep)->Items.get();
    ASSERT_EQ(items->Count(), kDeep);
    for (int i = 0; i < kDeep; ++i)
        ASSERT_EQ(items->Items(i)->AsInteger(), i);

    ASSERT_EQ(MainCount(), 1 + kDeep / 5);
    for (int i = 0; i < kDeep / 5; ++i)
    {
        ASSERT_EQ(MainCommand(1 + i)->Line, 2 + i);
        ASSERT_EQ(MainCommand(1 + i)->Arguments.Items(0)->AsInteger(), i);
    }
}

// A megabyte on one line builds like any other program.
TEST_F(BuilderTest, OneMegabyteOnOneLine)
{
    // With half = 2^19 the four texts are a parenthesis nest, 104857 commands, lists nested half /
    // 2 deep, and a chain of half additions. Each text is at least 10^6 bytes.
    const int half = 1 << 19;
    for (const std::string& text : {"PISZ " + Repeat("(", half) + "1" + Repeat(")", half),
                                    Repeat("NAPRZOD 1 ", (1 << 20) / 10),
                                    "PISZ " + Repeat("[1 ", half / 2) + Repeat("]", half / 2),
                                    "PISZ " + Repeat("1+", half) + "1"})
    {
        ASSERT_GE(text.size(), 1000000u);
        EXPECT_TRUE(Build(text)) << ErrorText();
        EXPECT_EQ(Parser.Errors.Count(), 0);
        // The pupil's one command stands between the start and the end command.
        EXPECT_GE(Program.MainBlock->Commands.Count(), 3);
    }
}

} // namespace
