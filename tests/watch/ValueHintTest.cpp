/*
 * Drives TValueHint against a real test run. Each test builds a program, often steps it to a
 * chosen command, passes BuildHint the object under the mouse, and then checks the pieces of the
 * resulting picture. The picture is a label, the name, an equals sign and the value, laid out with
 * TFakeMeasure's fixed widths so that pixel positions can be checked. The tests cover procedure
 * variables and parameters, a variable not yet assigned, shortened list literals, objects that
 * give no hint, and a height that follows the line height.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "watch/ValueHint.h"
#include "WatchTestSupport.h"

namespace
{

// Converts each piece's text from code page 1250 to UTF-8, in picture order, so expectations can
// be written as UTF-8 literals.
std::vector<std::string> PieceTexts(const TValueHint& hint)
{
    std::vector<std::string> texts;
    for (const THintPiece& piece : hint.Picture().Pieces)
        texts.push_back(Cp1250ToUtf8(piece.Text));
    return texts;
}

// Position (1-based, as ObjectAt takes it) of the first occurrence of what in the text.
int PositionOf(const std::string& text, const std::string& what)
{
    // For "OTO P :bok :kat", ":bok" starts at offset 6, so this returns position 7.
    return static_cast<int>(text.find(what)) + 1;
}

class ValueHint : public ::testing::Test
{
protected:
    TFakeMeasure Measure;
    // Hint is declared after Measure, and members are built in declaration order, so the reference
    // it takes is to an object already constructed.
    TValueHint Hint{Measure};
    TTestRun Run;
};

TEST_F(ValueHint, VariableInsideAProcedure)
{
    Run.Build(Lines({"OTO P :x", "  NP :x", "JUŻ", "P 5"}));
    Run.Start();
    StepUntil(Run, Named("NP"));
    ASSERT_FALSE(HasFatalFailure());
    const TTolmoExpresion* x = Run.Executor.CurrentCommand()->Arguments.Items(0);

    ASSERT_TRUE(Hint.BuildHint(&Run.Program, &Run.CallStack, x));
    EXPECT_EQ(PieceTexts(Hint), (std::vector<std::string>{"Zmienna ", ":x", "=", "5"}));
    const auto& p = Hint.Picture().Pieces;
    EXPECT_EQ(p[0].Colour, 0xFF7F7F7Fu);
    EXPECT_FALSE(p[0].Bold);
    EXPECT_EQ(p[1].Colour, 0xFF000000u);
    EXPECT_TRUE(p[1].Bold);
    EXPECT_FALSE(p[2].Bold);
    EXPECT_EQ(p[3].Colour, 0xFF0000FFu);
    EXPECT_TRUE(p[3].Bold);
    // label at 4 (8 x 6), name bold (2 x 7), "=" 3 further, value 3 further; 10 to spare.
    EXPECT_EQ(p[0].Left, 4);
    EXPECT_EQ(p[1].Left, 52);
    EXPECT_EQ(p[2].Left, 69);
    EXPECT_EQ(p[3].Left, 78);
    // The value "5" is bold, so it is 7 pixels wide and ends at 85; with the 10 to spare, the
    // width is 95.
    EXPECT_EQ(Hint.HintWidth(), 95);
    // With 13-pixel lines the height stays at the 22-pixel minimum, as the height test below
    // shows.
    EXPECT_EQ(Hint.HintHeight(), 22);
}

TEST_F(ValueHint, VariableNotYetMadeAndTheCacheOfTheLastObject)
{
    Run.Build(Lines({"PRZYPISZ \"y 3", "NP :y"}));
    Run.Start();
    // Items counts from 1, so Items(2) is NP :y and its argument 0 is :y.
    const TTolmoExpresion* y = Run.Program.MainBlock->Commands.Items(2)->Arguments.Items(0);
    ASSERT_TRUE(Hint.BuildHint(&Run.Program, &Run.CallStack, y));
    // No step has run yet, so PRZYPISZ has not given :y a value and the hint shows "?".
    EXPECT_EQ(PieceTexts(Hint)[3], "?");

    StepUntil(Run, Named("NP"));
    // Resting on the same variable keeps the picture made for it.
    ASSERT_TRUE(Hint.BuildHint(&Run.Program, &Run.CallStack, y));
    EXPECT_EQ(PieceTexts(Hint)[3], "?");
    // Forget drops the kept picture, so the next call rebuilds it and sees the 3 that PRZYPISZ
    // assigned.
    Hint.Forget();
    ASSERT_TRUE(Hint.BuildHint(&Run.Program, &Run.CallStack, y));
    EXPECT_EQ(PieceTexts(Hint)[3], "3");
}

TEST_F(ValueHint, ParametersInTheHeaderAreToldApart)
{
    const std::string text = Lines({"OTO P :bok :kat", "  NP :bok", "JUŻ", "P 5 90"});
    // Without the predefined functions, whose text would come first, positions are the text's.
    ASSERT_TRUE(Run.Parser.Parse(text, Run.Program, {}));
    Run.Start();
    StepUntil(Run, Named("NP"));
    ASSERT_FALSE(HasFatalFailure());

    // One past the start lands on the b, inside the name.
    TTolmoObjectProgram* bok = Run.Program.ObjectAt(PositionOf(text, ":bok") + 1);
    ASSERT_NE(bok, nullptr);
    ASSERT_TRUE(Hint.BuildHint(&Run.Program, &Run.CallStack, bok));
    EXPECT_EQ(PieceTexts(Hint), (std::vector<std::string>{"Parametr ", ":bok", "=", "5"}));

    // The program answers every parameter with one reused object.
    TTolmoObjectProgram* kat = Run.Program.ObjectAt(PositionOf(text, ":kat") + 1);
    ASSERT_EQ(kat, bok);
    ASSERT_TRUE(Hint.BuildHint(&Run.Program, &Run.CallStack, kat));
    // Even though the pointer equals bok, the picture must name :kat with its value 90, not reuse
    // the one kept for :bok.
    EXPECT_EQ(PieceTexts(Hint), (std::vector<std::string>{"Parametr ", ":kat", "=", "90"}));
}

TEST_F(ValueHint, ListLiterals)
{
    std::string longList = "PISZ [";
    for (int i = 0; i < 40; ++i)
        longList += " 1234";
    longList += "]";
    // The long list is appended as its own line, which makes it command 2.
    Run.Build(Lines({"PISZ [1 2 3]"}) + longList + "\r\n");
    const TTolmoExpresion* shortList = Run.Program.MainBlock->Commands.Items(1)->Arguments.Items(0);
    const TTolmoExpresion* list = Run.Program.MainBlock->Commands.Items(2)->Arguments.Items(0);

    ASSERT_TRUE(Hint.BuildHint(&Run.Program, &Run.CallStack, shortList));
    // A literal has no name, so the second piece is empty and the label carries the element count
    // instead.
    EXPECT_EQ(PieceTexts(Hint), (std::vector<std::string>{"Lista 3 elem. ", "", "=", "[1, 2, 3]"}));

    ASSERT_TRUE(Hint.BuildHint(&Run.Program, &Run.CallStack, list));
    const std::string value = PieceTexts(Hint)[3];
    EXPECT_EQ(PieceTexts(Hint)[0], "Lista 40 elem. ");
    // Written out, forty 4-digit items with ", " between them and two brackets take 1 + 160 + 78 +
    // 1 = 240 characters; the hint keeps the first 120 and adds "...", 123 in all.
    EXPECT_EQ(value.size(), 123u);
    EXPECT_EQ(value.substr(0, 13), "[1234, 1234, ");
    EXPECT_EQ(value.substr(120), "...");
}

TEST_F(ValueHint, NothingToShow)
{
    Run.Build(Lines({"NP :a", "PW 10"}));
    const TTolmoExpresion* variable = Run.Program.MainBlock->Commands.Items(1)->Arguments.Items(0);
    const TTolmoCommand* command = Run.Program.MainBlock->Commands.Items(2);
    TTolmoExpresion result;
    result.ExprKind = ekVariable;
    result.Value = std::make_unique<TTolmoObjectVariable>("\"wynik.funkcji");

    // The function-result variable, a constant, a command, a block and nothing hide the hint.
    const TTolmoObjectProgram* objects[] = {&result, command->Arguments.Items(0), command,
                                            Run.Program.MainBlock.get(), nullptr};
    for (const TTolmoObjectProgram* object : objects)
    {
        // Each round first succeeds on a real variable, so the LastObject check proves the failing
        // call cleared the kept object, not that none was ever set.
        ASSERT_TRUE(Hint.BuildHint(&Run.Program, &Run.CallStack, variable));
        EXPECT_FALSE(Hint.BuildHint(&Run.Program, &Run.CallStack, object));
        EXPECT_EQ(Hint.LastObject(), nullptr);
    }
}

// Items of a list literal belong to no command, so no frame can be told: the value is unknown.
TEST_F(ValueHint, VariableWithoutACommand)
{
    Run.Build(Lines({"NP 10"}));
    Run.Start();
    TTolmoExpresion item;
    item.ExprKind = ekVariable;
    item.Value = std::make_unique<TTolmoObjectVariable>(":a");
    ASSERT_TRUE(Hint.BuildHint(&Run.Program, &Run.CallStack, &item));
    EXPECT_EQ(PieceTexts(Hint), (std::vector<std::string>{"Zmienna ", ":a", "=", "?"}));
}

TEST(HintVariableName, QuoteBecomesColon)
{
    EXPECT_EQ(HintVariableName("\"x"), ":x");
    EXPECT_EQ(HintVariableName(":x"), ":x");
    EXPECT_EQ(HintVariableName(""), "");
}

// Big print (a projector) makes lines taller: the hint grows to hold them, and never shrinks
// below its usual height for small ones.
TEST(ValueHintHeight, FollowsTheLineHeight)
{
    struct TTallMeasure : TFakeMeasure
    {
        int Height = 13;
        int TextHeight(const std::string&, const TTextFont&) const override { return Height; }
    };
    const struct
    {
        int LineHeight;
        int HintHeight;
    } cases[] = {{5, 22}, {13, 22}, {16, 22}, {17, 23}, {30, 36}};
    for (const auto& c : cases)
    {
        TTallMeasure measure;
        measure.Height = c.LineHeight;
        TValueHint hint{measure};
        TTestRun run;
        run.Build(Lines({"PRZYPISZ \"y 3", "NP :y"}));
        run.Start();
        const TTolmoExpresion* y = run.Program.MainBlock->Commands.Items(2)->Arguments.Items(0);
        ASSERT_TRUE(hint.BuildHint(&run.Program, &run.CallStack, y));
        EXPECT_EQ(hint.HintHeight(), c.HintHeight) << "line height " << c.LineHeight;
    }
}

} // namespace
