/*
 * Builds programs from editor text through the BuilderTest fixture and checks the tree the builder
 * makes from the parse. It covers commands in blocks, expression shapes, links from calls to
 * procedures, pre-blocks that hold function calls, source lines and positions, and the object
 * lookup list that ObjectAt searches. Every Build starts from an empty program. Main, MainCommand,
 * MainCount and the Dump helpers look only at the main block's commands between its start and end
 * commands. Positions are 1-based character offsets into the prepared text, and EndPos is
 * inclusive.
 */
#include "BuilderTestSupport.h"

#include <string>
#include <vector>

namespace
{

struct TShapeCase
{
    const char* Text;     // the editor text (UTF-8)
    const char* Expected; // the main block's commands, start and end left out (UTF-8)
};

// Combines the fixture with a parameter interface so that the table-driven test can call Build.
class ShapeTest : public BuilderTest, public ::testing::WithParamInterface<TShapeCase>
{
};

// The dump writes operators in prefix form, (op left right), with () for parentheses and u- for
// unary minus. A minus after a space still subtracts ("10 -5"), while "(-5)" is unary. Polish
// letters of command names become ASCII, JEZELI and POWTORZ are upper-cased while other names keep
// their case, and PRZECIWNIE leaves only its block. A semicolon comments out the rest of its line,
// an apostrophe included.
TEST_P(ShapeTest, BuildsTheCommandsAndExpressions)
{
    const TShapeCase& c = GetParam();
    // On a failed build the parser's errors are printed.
    ASSERT_TRUE(Build(c.Text)) << ErrorText();
    EXPECT_EQ(Main(), Cp(c.Expected)) << c.Text;
}

// Arguments and list items keep their source order; operators keep their precedence.
INSTANTIATE_TEST_SUITE_P(
    Walk, ShapeTest,
    ::testing::Values(
        TShapeCase{"NAPRZÓD 100", "NAPRZOD 100"},
        TShapeCase{"NAPRZOD 10 PRAWO 90", "NAPRZOD 10; PRAWO 90"},
        TShapeCase{"CS", "CS"},
        TShapeCase{"PISZ 1 2 3 4", "PISZ 1 2 3 4"},
        TShapeCase{"PISZ 1 + 2 * 3", "PISZ (+ 1 (* 2 3))"},
        TShapeCase{"PISZ (1 + 2) * 3", "PISZ (* (() (+ 1 2)) 3)"},
        TShapeCase{"PISZ 1 - 2 - 3", "PISZ (- (- 1 2) 3)"},
        TShapeCase{"PISZ 10 -5", "PISZ (- 10 5)"},
        TShapeCase{"PISZ 10 (-5) +6", "PISZ 10 (+ (() (u- 5)) 6)"},
        TShapeCase{"pisz 5 lub 3", "pisz (lub 5 3)"},
        TShapeCase{"PISZ 5 LUB 3 i 1", "PISZ (lub 5 (i 3 1))"},
        TShapeCase{"PISZ 7 DZIEL 2 reszta 3 / 4", "PISZ (/ (reszta (dziel 7 2) 3) 4)"},
        TShapeCase{"PISZ nie 1 = -2", "PISZ (= (nie 1) (u- 2))"},
        TShapeCase{"PISZ 1 <> 2 1 != 2 1 >= 2 1 <= 2 1 > 2 1 < 2",
                   "PISZ (<> 1 2) (<> 1 2) (>= 1 2) (<= 1 2) (> 1 2) (< 1 2)"},
        TShapeCase{"PISZ 1 + 2 = 3 * 1", "PISZ (= (+ 1 2) (* 3 1))"},
        TShapeCase{"PISZ :x \"y :wynik.funkcji", "PISZ :x \"y :wynik.funkcji"},
        TShapeCase{"PISZ 'Zażółć' 'it''s' ''", "PISZ 'Zażółć' 'it's' ''"},
        TShapeCase{"PISZ [1 2 3]", "PISZ [1 2 3]"},
        TShapeCase{"PISZ []", "PISZ []"},
        TShapeCase{"PISZ [:a]", "PISZ [:a]"},
        TShapeCase{"PISZ [7]", "PISZ [7]"},
        TShapeCase{"PISZ [[1 2] [] 3 + 4 [5] :b] 6", "PISZ [[1 2] [] (+ 3 4) [5] :b] 6"},
        TShapeCase{"PISZ [1 2] + [3]", "PISZ (+ [1 2] [3])"},
        TShapeCase{"JEZELI 1 = 1 [PISZ 1] [PISZ 2]", "JEZELI (= 1 1) [PISZ 1] [PISZ 2]"},
        TShapeCase{"JEŻELI 1 = 1 [PISZ 1] PRZECIWNIE [PISZ 2]", "JEZELI (= 1 1) [PISZ 1] [PISZ 2]"},
        TShapeCase{"jezeli :a [PISZ 1 NAPRZOD 2]", "JEZELI :a [PISZ 1; NAPRZOD 2]"},
        TShapeCase{"POWTÓRZ 4 [NAPRZOD 10 PRAWO 90]", "POWTORZ 4 [NAPRZOD 10; PRAWO 90]"},
        TShapeCase{"POWTORZ 2 [POWTORZ :n + 1 [JEZELI 1 [A] [B 1 2]] C]",
                   "POWTORZ 2 [POWTORZ (+ :n 1) [JEZELI 1 [A] [B 1 2]]; C]"},
        TShapeCase{"NAPRZOD 1 ; PRAWO 'ala\r\nPRAWO 2", "NAPRZOD 1; PRAWO 2"}));

TEST_F(BuilderTest, CommandWithoutProcedureIsLeftToTheCommandHandler)
{
    // No OTO defines NAPRZÓD, so the command stays a plain ckCommand with no Body, for the command
    // handler.
    ASSERT_TRUE(Build("NAPRZÓD 100"));
    const TTolmoBlock* main = Program.MainBlock.get();
    // The main block wraps the one pupil command between the start and end commands, so it holds
    // three.
    ASSERT_EQ(main->Commands.Count(), 3);
    EXPECT_EQ(main->Commands.Items(0)->Name, "Start programu");
    EXPECT_EQ(main->Commands.Items(2)->Name, "Koniec programu");
    // The end command takes the line after the text's last one: 2 for this one-line text.
    EXPECT_EQ(main->Commands.Items(2)->Line, 2);

    const TTolmoCommand* c = MainCommand(0);
    EXPECT_EQ(c->Name, "NAPRZOD");
    EXPECT_EQ(c->Kind, ckCommand);
    EXPECT_EQ(c->Body(), nullptr);
    EXPECT_EQ(c->PreBlock, nullptr);
    EXPECT_EQ(c->OwnerBlock, main);
    // Index 1, because the start command holds index 0.
    EXPECT_EQ(c->Index, 1);
    ASSERT_EQ(c->Arguments.Count(), 1);
    const TTolmoExpresion* arg = c->Arguments.Items(0);
    // The literal becomes a constant expression that points back to its command and holds an
    // Integer object.
    EXPECT_EQ(arg->ExprKind, ekConstant);
    EXPECT_EQ(arg->OwnerCommand, c);
    ASSERT_NE(dynamic_cast<const TTolmoObjectInteger*>(arg->Value.get()), nullptr);
    EXPECT_EQ(arg->AsInteger(), 100);
}

TEST_F(BuilderTest, ObjectsCarryLinesAndPositionsOfTheirFirstToken)
{
    // Positions are in the prepared text: the ż inside apostrophes became six characters.
    ASSERT_TRUE(Build("; uwaga\r\nPISZ 'ż' 12\r\nPOWTORZ 2 [\r\n  NAPRZOD :a\r\n]"));
    const TTolmoCommand* pisz = MainCommand(0);
    EXPECT_EQ(pisz->Line, 2);
    // "; uwaga\r\n" takes positions 1 to 9, so PISZ spans 10 to 13.
    EXPECT_EQ(pisz->StartPos, 10);
    EXPECT_EQ(pisz->EndPos, 13);
    // Arguments keep source order, so item 1 is the 12.
    const TTolmoExpresion* twelve = pisz->Arguments.Items(1);
    EXPECT_EQ(twelve->StartPos, 24); // "PISZ '{#380}' 12" from 10
    EXPECT_EQ(twelve->EndPos, 25);
    EXPECT_EQ(twelve->Line, 2);

    const TTolmoCommand* loop = MainCommand(1);
    EXPECT_EQ(loop->Line, 3);
    // The loop body block takes the line and start position of its POWTORZ command, not those of
    // the bracket.
    EXPECT_EQ(loop->Body()->Line, 3);
    EXPECT_EQ(loop->Body()->StartPos, loop->StartPos);
    const TTolmoCommand* inner = loop->Body()->Commands.Items(0);
    EXPECT_EQ(inner->Line, 4);
    EXPECT_EQ(inner->Arguments.Items(0)->Line, 4);
    EXPECT_EQ(Program.MainBlock->Commands.Items(MainCount() + 1)->Line, 6); // after the last CR LF
}

TEST_F(BuilderTest, ConditionAndLoopMakeTheirBlocks)
{
    ASSERT_TRUE(Build("JEZELI 1 = 1 [PISZ 1] PRZECIWNIE [PISZ 2]\r\nPOWTORZ 4 [NAPRZOD 10 PRAWO 90]"));
    const TTolmoBlock* main = Program.MainBlock.get();

    const TTolmoCommand* jezeli = MainCommand(0);
    EXPECT_EQ(jezeli->Kind, ckIf);
    // A condition command carries no name; Kind alone marks it.
    EXPECT_EQ(jezeli->Name, "");
    ASSERT_EQ(jezeli->Arguments.Count(), 1);
    // The whole condition is one argument, with the equality as its top operator.
    EXPECT_EQ(jezeli->Arguments.Items(0)->Operator, opEq);
    EXPECT_EQ(jezeli->Arguments.Items(0)->Left->OwnerCommand, jezeli);
    const TTolmoBlock* yes = jezeli->Body();
    const TTolmoBlock* no = jezeli->ElseBlock.get();
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(yes->Kind, bkConditionTrue);
    EXPECT_EQ(no->Kind, bkConditionFalse);
    // Both branch blocks hang from the block holding the condition, not from the command.
    EXPECT_EQ(yes->Parent, main);
    EXPECT_EQ(no->Parent, main);
    // The true block starts where JEZELI starts, at position 1. The false block starts at
    // PRZECIWNIE, position 23, right after "JEZELI 1 = 1 [PISZ 1] ".
    EXPECT_EQ(yes->StartPos, 1);
    EXPECT_EQ(no->StartPos, 23); // PRZECIWNIE
    EXPECT_EQ(yes->Commands.Items(0)->OwnerBlock, yes);
    EXPECT_EQ(no->Commands.Items(0)->OwnerBlock, no);

    const TTolmoCommand* powtorz = MainCommand(1);
    EXPECT_EQ(powtorz->Kind, ckRepeat);
    EXPECT_EQ(powtorz->Body()->Kind, bkLoop);
    EXPECT_EQ(powtorz->Body()->Parent, main);
    EXPECT_EQ(powtorz->Body()->Commands.Count(), 2);
    EXPECT_EQ(powtorz->Arguments.Items(0)->AsInteger(), 4);

    // The loop block stands twice in the lookup list; every other block once.
    int loops = 0, branches = 0;
    // Objects is compared by identity, so each count shows how many entries hold that very block.
    for (int i = 0; i < Program.Objects.Count(); ++i)
    {
        loops += Program.Objects.Items(i) == powtorz->Body();
        branches += Program.Objects.Items(i) == yes || Program.Objects.Items(i) == no;
    }
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(branches, 2);
}

TEST_F(BuilderTest, ProcedureCallsLinkOnlyToEarlierDefinitions)
{
    // The first KWADRAT 50 comes before the OTO, so only the second call links to the procedure.
    ASSERT_TRUE(Build("KWADRAT 50\r\n"
                      "OTO kwadrat :bok\r\n"
                      "  POWTORZ 4 [NAPRZOD :bok PRAWO 90]\r\n"
                      "JUŻ\r\n"
                      "KWADRAT 50"));
    ASSERT_EQ(Program.Procedures.Count(), 1);
    TTolmoBlock* kwadrat = Program.Procedures.Items(0);
    // The procedure keeps the letter case of its OTO line.
    EXPECT_EQ(kwadrat->Name, "kwadrat");
    EXPECT_EQ(kwadrat->Kind, bkProcedure);
    EXPECT_EQ(kwadrat->Parent, Program.MainBlock.get());
    EXPECT_EQ(kwadrat->Line, 2);
    // "KWADRAT 50\r\n" takes 12 characters, so OTO sits at 13 and "OTO kwadrat" ends at 23.
    EXPECT_EQ(kwadrat->StartPos, 13); // OTO
    EXPECT_EQ(kwadrat->EndPos, 23);   // end of the name
    ASSERT_EQ(kwadrat->Params.Count(), 1);
    EXPECT_EQ(kwadrat->Params.NameAt(0), ":bok");
    // After the build, a declared parameter holds a TTolmoObjectGlobalNull object.
    EXPECT_NE(dynamic_cast<TTolmoObjectGlobalNull*>(kwadrat->Params.ValueAt(0)), nullptr);
    EXPECT_EQ(DumpBlock(kwadrat), "POWTORZ 4 [NAPRZOD :bok; PRAWO 90]");

    // The definition adds no command to the main block.
    ASSERT_EQ(MainCount(), 2);
    EXPECT_EQ(MainCommand(0)->Body(), nullptr);
    EXPECT_EQ(MainCommand(1)->Body(), kwadrat);
}

TEST_F(BuilderTest, ACallFindsTheFirstProcedureOfItsNameInAnyLetterCase)
{
    // The two definitions differ only in letter case, and the two calls use yet other mixes of
    // case.
    ASSERT_TRUE(Build("OTO żółw :a PISZ :a JUŻ\r\nOTO ŻÓŁW :b PISZ :b JUŻ\r\nZolw 1 PISZ {zOLW 2}"));
    ASSERT_EQ(Program.Procedures.Count(), 2);
    // The first definition's name is stored as zolw, in plain lower-case letters.
    EXPECT_EQ(Program.Procedures.Items(0)->Name, "zolw");
    // Both calls, the plain one and the braced one, go to the first definition; the second stays
    // in Procedures but is not chosen.
    EXPECT_EQ(MainCommand(0)->Body(), Program.Procedures.Items(0));
    // The braced call sits in the pre-block of the PISZ command.
    EXPECT_EQ(MainCommand(1)->PreBlock->Commands.Items(0)->Body(), Program.Procedures.Items(0));
}

TEST_F(BuilderTest, ParametersStayInOrderAroundANestedProcedure)
{
    ASSERT_TRUE(Build("OTO F :a :b :c\r\n"
                      "  OTO G :x :a :x PISZ :x JUZ\r\n"
                      "  G :a\r\n"
                      "JUZ\r\n"
                      "G 1 F 1 2 3"));
    // Procedures are listed in the order their OTO lines appear, so the outer F comes before the
    // nested G.
    ASSERT_EQ(Program.Procedures.Count(), 2);
    TTolmoBlock* f = Program.Procedures.Items(0);
    TTolmoBlock* g = Program.Procedures.Items(1);
    ASSERT_EQ(f->Params.Count(), 3);
    EXPECT_EQ(f->Params.NameAt(0), ":a");
    EXPECT_EQ(f->Params.NameAt(1), ":b");
    EXPECT_EQ(f->Params.NameAt(2), ":c");
    // A repeated parameter keeps its first place.
    ASSERT_EQ(g->Params.Count(), 2);
    EXPECT_EQ(g->Params.NameAt(0), ":x");
    EXPECT_EQ(g->Params.NameAt(1), ":a");
    // G is nested in F's body, so its parent is F. The nested OTO adds no command to F, leaving
    // only the call G :a.
    EXPECT_EQ(g->Parent, f);
    EXPECT_EQ(f->Commands.Count(), 1);
    EXPECT_EQ(f->Commands.Items(0)->Body(), g);
    // The main block can still call G by name, since G's definition comes earlier in the text.
    EXPECT_EQ(MainCommand(0)->Body(), g);
    EXPECT_EQ(MainCommand(1)->Body(), f);
}

TEST_F(BuilderTest, RecursionLinksToItselfAndMutualRecursionOnlyBackwards)
{
    ASSERT_TRUE(Build("OTO SPIRALA :n JEZELI :n > 0 [NAPRZOD :n SPIRALA :n - 1] JUZ\r\n"
                      "OTO A :n B :n JUZ\r\n"
                      "OTO B :n A :n JUZ"));
    TTolmoBlock* spirala = Program.Procedures.Items(0);
    TTolmoBlock* a = Program.Procedures.Items(1);
    TTolmoBlock* b = Program.Procedures.Items(2);
    // The path leads from SPIRALA's first command, the JEZELI, into its true block, which holds
    // NAPRZOD and then the recursive call.
    const TTolmoCommand* inner = spirala->Commands.Items(0)->Body()->Commands.Items(1);
    EXPECT_EQ(inner->Name, "SPIRALA");
    // A procedure is already known inside its own body, so the recursive call links to it.
    EXPECT_EQ(inner->Body(), spirala);
    // A calls B before B is defined, so that call stays unlinked, while B's call to A links.
    EXPECT_EQ(a->Commands.Items(0)->Body(), nullptr);
    EXPECT_EQ(b->Commands.Items(0)->Body(), a);
}

TEST_F(BuilderTest, FunctionCallsGoIntoThePreBlockOfTheirCommand)
{
    ASSERT_TRUE(Build("OTO F :a :b WYNIK :a + :b JUZ\r\n"
                      "PISZ {F 1 2} + {F {F 3 4} 5} 6"))
        << ErrorText();
    TTolmoBlock* f = Program.Procedures.Items(0);
    const TTolmoCommand* pisz = MainCommand(0);
    // Function calls keep their braces in the dump, while the sum around them is an ordinary
    // operator expression.
    EXPECT_EQ(DumpCommand(pisz), "PISZ (+ {F 1 2} {F {F 3 4} 5}) 6");
    const TTolmoExpresion* sum = pisz->Arguments.Items(0);
    // Each braced call becomes an ekFunctionResult expression, and the call itself becomes a
    // command of the pre-block.
    ASSERT_EQ(sum->Left->ExprKind, ekFunctionResult);
    ASSERT_EQ(sum->Right->ExprKind, ekFunctionResult);

    const TTolmoBlock* pre = pisz->PreBlock.get();
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->Kind, bkFunctions);
    EXPECT_EQ(pre->Line, 2);
    // The pre-block has no text of its own, so both positions are -1, while its line is that of
    // the command.
    EXPECT_EQ(pre->StartPos, -1);
    EXPECT_EQ(pre->EndPos, -1);
    EXPECT_EQ(pre->Parent, Program.MainBlock.get());
    ASSERT_EQ(pre->Commands.Count(), 2); // in order of appearance

    const TTolmoCommand* first = pre->Commands.Items(0);
    EXPECT_EQ(first->Name, "F");
    EXPECT_EQ(first->Kind, ckCommand);
    EXPECT_EQ(first->Body(), f);
    EXPECT_EQ(first->OwnerBlock, pre);
    // ResultSlot and CallCommand link the call command and its placeholder expression in both
    // directions.
    EXPECT_EQ(first->ResultSlot, sum->Left.get());
    EXPECT_EQ(sum->Left->CallCommand, first);
    EXPECT_EQ(first->Arguments.Items(0)->OwnerCommand, first);
    // The first call has only plain arguments, so it needs no pre-block of its own.
    EXPECT_EQ(first->PreBlock, nullptr);

    // The nested call goes into the pre-block of the call holding it.
    const TTolmoCommand* second = pre->Commands.Items(1);
    EXPECT_EQ(second->ResultSlot, sum->Right.get());
    ASSERT_NE(second->PreBlock, nullptr);
    ASSERT_EQ(second->PreBlock->Commands.Count(), 1);
    const TTolmoCommand* nested = second->PreBlock->Commands.Items(0);
    EXPECT_EQ(DumpCommand(nested), "F 3 4");
    EXPECT_EQ(nested->ResultSlot, second->Arguments.Items(0));
    // ExpressionText shows each call's arguments under the parameter names of F's definition.
    EXPECT_EQ(ExpressionText(sum), "{F :a= 1:b= 2}+{F :a= {F :a= 3:b= 4}:b= 5}");
}

TEST_F(BuilderTest, ConditionsAndCountsCanCallFunctions)
{
    ASSERT_TRUE(Build("OTO F :a WYNIK :a JUZ\r\n"
                      "JEZELI {F 1} = 1 [PISZ 1]\r\n"
                      "POWTORZ {F 3} [PISZ {F 2}]"))
        << ErrorText();
    const TTolmoCommand* jezeli = MainCommand(0);
    // A condition and a repeat count get a pre-block too, attached to the command that holds the
    // call.
    ASSERT_NE(jezeli->PreBlock, nullptr);
    EXPECT_EQ(DumpBlock(jezeli->PreBlock.get()), "F 1");
    const TTolmoCommand* powtorz = MainCommand(1);
    ASSERT_NE(powtorz->PreBlock, nullptr);
    EXPECT_EQ(DumpBlock(powtorz->PreBlock.get()), "F 3");
    const TTolmoCommand* pisz = powtorz->Body()->Commands.Items(0);
    ASSERT_NE(pisz->PreBlock, nullptr);
    // A call inside a loop body gives its pre-block the loop block as parent, not the main block.
    EXPECT_EQ(pisz->PreBlock->Parent, powtorz->Body());
}

TEST_F(BuilderTest, ListItemsHaveNoOwnerCommand)
{
    ASSERT_TRUE(Build("PISZ [1 + 2 [:a]]"));
    const TTolmoExpresion* list = MainCommand(0)->Arguments.Items(0);
    ASSERT_EQ(list->ExprKind, ekList);
    // A list expression carries no value object; its contents live in Items.
    EXPECT_EQ(list->Value, nullptr);
    EXPECT_EQ(list->OwnerCommand, MainCommand(0));
    ASSERT_EQ(list->Items->Count(), 2);
    // References of the item list starts at 0.
    EXPECT_EQ(list->Items->References, 0);
    const auto* sum = dynamic_cast<const TTolmoExpresion*>(list->Items->Items(0));
    ASSERT_NE(sum, nullptr);
    // Only the list itself has an owner command; its items and their subexpressions have none, at
    // any depth.
    EXPECT_EQ(sum->OwnerCommand, nullptr);
    EXPECT_EQ(sum->Left->OwnerCommand, nullptr);
    // An emptied list leaves nothing behind in the lookup list.
    ASSERT_TRUE(Build("PISZ [] []"));
    for (int i = 0; i < Program.Objects.Count(); ++i)
    {
        const auto* e = dynamic_cast<const TTolmoExpresion*>(Program.Objects.Items(i));
        // Here an expression with no owner command can only be a list item, so any such entry is
        // left over.
        if (e && e->OwnerCommand == nullptr)
            ADD_FAILURE() << "an item of an empty list stayed in Objects";
    }
}

TEST_F(BuilderTest, PredefinedFunctionsBecomeWrapperProcedures)
{
    // The second argument of Build is the list of predefined names that get wrapper procedures.
    ASSERT_TRUE(Build("PISZ {LISTA.DŁUGOŚĆ [1 2 3]}\r\nLISTA.POŁĄCZ [1] [2]", StandardPredefinedFunctions()))
        << ErrorText();
    const std::vector<std::string>& names = StandardPredefinedFunctions();
    // Three names give three wrapper procedures, in the order of the list.
    ASSERT_EQ(Program.Procedures.Count(), 3);
    int position = 1;
    for (int i = 0; i < 3; ++i)
    {
        const TTolmoBlock* p = Program.Procedures.Items(i);
        EXPECT_EQ(p->Name, names[i]);
        // The wrappers come from generated text, so their Line is 0 throughout.
        EXPECT_EQ(p->Line, 0);
        EXPECT_EQ(p->Params.Count(), 0);
        EXPECT_EQ(p->Parent, Program.MainBlock.get());
        EXPECT_EQ(DumpBlock(p), "PREDEF." + names[i] + "; wynik :wynik.funkcji");
        EXPECT_EQ(p->Commands.Items(0)->Line, 0);
        EXPECT_EQ(p->Commands.Items(1)->Arguments.Items(0)->Line, 0);
        // Positions are those of the generated text, one line per name.
        EXPECT_EQ(p->StartPos, position);
        // EndPos marks the end of the name. "oto " is four characters, so a name of length n whose
        // line starts at position p ends at p + 3 + n.
        EXPECT_EQ(p->EndPos, position + 3 + static_cast<int>(names[i].size()));
        // Each generated line moves the start of the next wrapper by its own length, CR LF
        // included.
        position += static_cast<int>(("oto " + names[i] + " PREDEF." + names[i] + " wynik :wynik.funkcji juz \r\n").size());
    }
    EXPECT_EQ(MainCommand(0)->PreBlock->Commands.Items(0)->Body(), Program.Procedures.Items(0));
    // The pupil's calls link to the wrappers of their names, and the wrappers add no commands to
    // the main block.
    EXPECT_EQ(MainCommand(1)->Body(), Program.Procedures.Items(2));
    EXPECT_EQ(MainCount(), 2);
}

TEST_F(BuilderTest, APredefinedNameTheGrammarRefusesSpoilsOnlyTheWrappers)
{
    // One name the grammar cannot read makes the whole wrapper text fail. Not even the valid name
    // gets a wrapper, yet the pupil's program still builds.
    ASSERT_TRUE(Build("NAPRZOD 1", {"ZLE?", "LISTA.ELEMENT"})) << ErrorText();
    EXPECT_EQ(Program.Procedures.Count(), 0);
    EXPECT_EQ(Main(), "NAPRZOD 1");
}

TEST_F(BuilderTest, ObjectAtFindsParametersCommandsAndArguments)
{
    const std::string text = "OTO KWADRAT :bok\r\nNAPRZOD :bok\r\nJUZ";
    ASSERT_TRUE(Build(text));
    const TTolmoBlock* kwadrat = Program.Procedures.Items(0);

    // find gives a 0-based offset while positions are 1-based, hence the +1.
    const int param = static_cast<int>(text.find(":bok")) + 1;
    // Both the first and the last character of :bok find the parameter hint.
    for (int position : {param, param + 3})
    {
        auto* hint = dynamic_cast<TTolmoBlockParam*>(Program.ObjectAt(position));
        ASSERT_NE(hint, nullptr) << position;
        EXPECT_EQ(hint->Name, ":bok");
        EXPECT_EQ(hint->Block, kwadrat);
    }
    // One past the token is the CR, where nothing is found.
    EXPECT_EQ(Program.ObjectAt(param + 4), nullptr);

    const int command = static_cast<int>(text.find("NAPRZOD")) + 1;
    EXPECT_EQ(Program.ObjectAt(command + 2), kwadrat->Commands.Items(0));
    const int argument = static_cast<int>(text.find(":bok", command)) + 1;
    EXPECT_EQ(Program.ObjectAt(argument), kwadrat->Commands.Items(0)->Arguments.Items(0));
    // Position 1 is the OTO, which belongs to the procedure block.
    EXPECT_EQ(Program.ObjectAt(1), kwadrat); // OTO
}

// The list functions' wrappers are built from a text of their own: their positions must not
// shadow the pupil's objects near the start of the program.
TEST_F(BuilderTest, ObjectAtNearTheStartFindsThePupilsObjectsNotTheListWrappers)
{
    const std::string text = "OTO BOK :dlugosc :kat\r\n  NAPRZOD :dlugosc\r\n  PRAWO :kat\r\nJUZ\r\nBOK 30 90\r\n";
    ASSERT_TRUE(Build(text, StandardPredefinedFunctions()));
    // The wrappers are listed first, so the pupil's BOK is the last procedure.
    const TTolmoBlock* bok = Program.Procedures.Items(Program.Procedures.Count() - 1);
    ASSERT_EQ(bok->Name, "BOK");
    const TTolmoCommand* prawo = bok->Commands.Items(1);
    // Every position of the pupil's text is tried. No hit may be a wrapper's :wynik.funkcji
    // argument, and the only block allowed is BOK itself.
    for (size_t offset = 0; offset < text.size(); ++offset)
    {
        TTolmoObjectProgram* found = Program.ObjectAt(static_cast<int>(offset) + 1);
        const auto* expression = dynamic_cast<const TTolmoExpresion*>(found);
        EXPECT_FALSE(expression && expression->Value && expression->Value->AsText() == ":wynik.funkcji") << offset;
        if (const auto* block = dynamic_cast<const TTolmoBlock*>(found))
            EXPECT_EQ(block, bok) << offset;
    }
    // The search starts after PRAWO so that it finds the :kat argument, not the parameter.
    const int kat = static_cast<int>(text.find(":kat", text.find("PRAWO"))) + 1;
    EXPECT_EQ(Program.ObjectAt(kat + 1), prawo->Arguments.Items(0));
}

TEST_F(BuilderTest, EachParseStartsFromAnEmptyProgramAndNoErrors)
{
    ASSERT_TRUE(Build("OTO A PISZ 1 JUZ A", StandardPredefinedFunctions()));
    // Three wrappers plus A.
    EXPECT_EQ(Program.Procedures.Count(), 4);

    // The ? is a lexical error, and the earlier program, wrappers included, is gone.
    EXPECT_FALSE(Build("PISZ 1 ?"));
    EXPECT_EQ(Parser.Errors.Count(), 1);
    EXPECT_EQ(Program.Procedures.Count(), 0);
    EXPECT_EQ(MainCount(), 0); // nothing is walked after a lexical error

    // With no wrappers passed and no OTO of its own, A is now a plain command.
    ASSERT_TRUE(Build("A"));
    EXPECT_EQ(Parser.Errors.Count(), 0);
    EXPECT_EQ(Program.Procedures.Count(), 0);
    EXPECT_EQ(Main(), "A");
    EXPECT_EQ(MainCommand(0)->Body(), nullptr);
    // Numbering does not continue from earlier builds: the start command has serial number 2.
    EXPECT_EQ(Program.MainBlock->Commands.Items(0)->SerialNo, 2);
    EXPECT_EQ(Program.Objects.Count(), 3); // start, A, end
}

} // namespace
