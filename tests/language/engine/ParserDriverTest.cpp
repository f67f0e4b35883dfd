/*
 * Drives the parse engine one Parse call at a time over small hand-built tables and checks what
 * each call reports. The ExpressionParser fixture reloads the tables and the source on every Run.
 * It then calls Parse until the result is something other than prTokenRead or prReduction,
 * recording the rule of each reduction. Tests then inspect the tree through CurrentReduction,
 * ParseStack and TakeRootToken. Later tests cover tables that contradict themselves, very deep
 * nesting, rules with empty bodies, and the TTokenStack and TSourceFeeder helpers on their own.
 */
#include "TestTables.h"

#include "language/engine/GOLDParser.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
class ExpressionParser : public ::testing::Test
{
protected:
    // Parses `text` to the end; the rules of the reductions reported go to Reductions.
    TParseResult Run(const std::string& text, bool trim, const TTestGrammar& grammar = ExpressionGrammar())
    {
        // Cleared first so that a second Run in one test reports only its own reductions.
        Reductions.clear();
        // The tables are reloaded on every call, so a test can pass a modified grammar; a failed
        // load is recorded as a failure but the run still goes on.
        EXPECT_TRUE(Parser.LoadTables(grammar.Bytes()));
        Parser.SetSource(text);
        Parser.SetTrimReductions(trim);
        // The guard turns a driver that never ends into a test failure instead of a hang; ten
        // million is far above the roughly 800000 steps of the deepest test below.
        for (int guard = 0; guard < 10000000; ++guard) {
            const TParseResult r = Parser.Parse();
            if (r == prReduction) {
                EXPECT_TRUE(Parser.HaveReduction());
                // The rule index is copied at once, because later calls of Parse change what
                // CurrentReduction points to.
                Reductions.push_back(Parser.CurrentReduction()->Rule->TableIndex);
            } else if (r != prTokenRead) {
                // Accept and every error end the run; the caller reads the final state from
                // Parser.
                return r;
            }
        }
        ADD_FAILURE() << "the parse does not end";
        return prNone;
    }

    std::vector<std::string> ExpectedNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < Parser.ExpectedTokenCount(); ++i) {
            EXPECT_TRUE(Parser.ExpectedToken(i)->Text.empty());
            names.push_back(Parser.ExpectedToken(i)->Symbol->Name);
        }
        return names;
    }

    TGOLDParser Parser;
    std::vector<int> Reductions;
};

TEST_F(ExpressionParser, ReducesEveryRuleWithoutTrimming)
{
    // Without trimming every rule is reduced. For 1 + (2) the order is T ::= Num and E ::= T, then
    // T ::= Num and E ::= T inside the brackets, then T ::= '(' E ')', E ::= E '+' T and finally S
    // ::= E.
    ASSERT_EQ(Run("1 + (2)", false), prAccept);
    EXPECT_EQ(Reductions, (std::vector<int>{4, 2, 4, 2, 3, 1, 0}));

    TReduction* root = Parser.CurrentReduction();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Rule->TableIndex, 0);
    ASSERT_EQ(root->Tokens.size(), 1u);
    const TReduction* sum = root->Tokens[0]->Reduction.get();
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->Rule->TableIndex, 1);
    ASSERT_EQ(sum->Tokens.size(), 3u);
    EXPECT_EQ(sum->Tokens[0]->Symbol->Name, "E");
    EXPECT_EQ(sum->Tokens[1]->Text, "+");
    // StartPos counts from 1: in "1 + (2)" the '+' is the third character.
    EXPECT_EQ(sum->Tokens[1]->StartPos, 3);
    EXPECT_EQ(sum->Tokens[2]->Symbol->Name, "T");
    EXPECT_EQ(sum->Tokens[2]->Reduction->Rule->TableIndex, 3);
}

TEST_F(ExpressionParser, TrimmingSkipsSingleNonterminalRules)
{
    ASSERT_EQ(Run("1 + (2)", true), prAccept);
    // Rules 2 and 0, whose bodies are a single nonterminal, no longer appear; T ::= Num stays
    // because its one symbol is a terminal.
    EXPECT_EQ(Reductions, (std::vector<int>{4, 4, 3, 1}));

    // The root is the sum: S ::= E was trimmed, and its child took the head symbol.
    TReduction* root = Parser.CurrentReduction();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Rule->TableIndex, 1);
    // The trimmed S ::= E leaves no reduction of its own, so the sum's token on top of the stack
    // carries the name S instead.
    EXPECT_EQ(Parser.ParseStack().Top()->Symbol->Name, "S");
    ASSERT_EQ(root->Tokens.size(), 3u);
    // E ::= T was trimmed too: the left operand is the token of T ::= Num, renamed E.
    const TToken* left = root->Tokens[0].get();
    EXPECT_EQ(left->Symbol->Name, "E");
    ASSERT_NE(left->Reduction, nullptr);
    EXPECT_EQ(left->Reduction->Rule->TableIndex, 4);
    EXPECT_EQ(left->Reduction->Tokens[0]->Text, "1");
    const TReduction* paren = root->Tokens[2]->Reduction.get();
    ASSERT_EQ(paren->Rule->TableIndex, 3);
    EXPECT_EQ(paren->Tokens[1]->Symbol->Name, "E");
    EXPECT_EQ(paren->Tokens[1]->Reduction->Rule->TableIndex, 4);
}

TEST_F(ExpressionParser, ReportsEachStepInOrder)
{
    ASSERT_TRUE(Parser.LoadTables(ExpressionGrammar().Bytes()));
    Parser.SetSource("7");
    Parser.SetTrimReductions(true);
    // The first call only reads the Num token; nothing has been reduced yet.
    EXPECT_EQ(Parser.Parse(), prTokenRead);
    EXPECT_EQ(Parser.CurrentToken()->Text, "7");
    EXPECT_EQ(Parser.CurrentReduction(), nullptr);
    EXPECT_EQ(Parser.Parse(), prTokenRead); // 7 shifted, end of input read
    EXPECT_EQ(Parser.CurrentToken()->Symbol->Kind, skEnd);
    EXPECT_EQ(Parser.Parse(), prReduction); // T ::= Num
    EXPECT_EQ(Parser.CurrentReduction()->Tokens[0]->Text, "7");
    EXPECT_EQ(Parser.Parse(), prAccept);    // E ::= T and S ::= E trimmed on the way
    EXPECT_EQ(Parser.CurrentReduction()->Rule->TableIndex, 4);
    // State 1 is "S ." in the hand-worked table, reached after both trimmed steps.
    EXPECT_EQ(Parser.CurrentState(), 1);
}

TEST_F(ExpressionParser, SyntaxErrorsListTheExpectedTokensAndAreFinal)
{
    struct TErrorCase
    {
        std::string Text;
        std::string Offending;
        std::vector<std::string> Expected;
    };
    // Expected names follow the action order of the state where the error occurs. "(" and Num come
    // from state 0, and ")" then "+" from state 7. EOF, "+" and ")" come from state 5, where Num
    // reduces only on T's follow set, so a second Num fails before any reduction.
    const TErrorCase cases[] = {
        {"", "EOF", {"(", "Num"}},
        {"  ; nic\r\n", "EOF", {"(", "Num"}},
        {"1 +", "EOF", {"(", "Num"}},
        {"(1", "EOF", {")", "+"}},
        {"1 2", "Num", {"EOF", "+", ")"}},
        {")", ")", {"(", "Num"}},
    };
    // The whitespace and comment line of the second case are skipped, so it fails at EOF just like
    // the empty text.
    for (const TErrorCase& c : cases) {
        SCOPED_TRACE(c.Text);
        ASSERT_EQ(Run(c.Text, true), prSyntaxError);
        EXPECT_EQ(Parser.CurrentToken()->Symbol->Name, c.Offending);
        EXPECT_EQ(ExpectedNames(), c.Expected);
        // Errors are final: each further call repeats the same result, token and expected list
        // without reading on.
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(Parser.Parse(), prSyntaxError);
            EXPECT_EQ(Parser.CurrentToken()->Symbol->Name, c.Offending);
            EXPECT_EQ(ExpectedNames(), c.Expected);
        }
    }
}

TEST_F(ExpressionParser, UnloadedEngineReportsNotLoaded)
{
    // Without LoadTables every call reports prNotLoaded, even after SetSource, and there is no
    // token, reduction or root.
    EXPECT_EQ(Parser.Parse(), prNotLoaded);
    Parser.SetSource("1");
    EXPECT_EQ(Parser.Parse(), prNotLoaded);
    EXPECT_EQ(Parser.CurrentToken(), nullptr);
    EXPECT_EQ(Parser.CurrentReduction(), nullptr);
    EXPECT_EQ(Parser.TakeRootToken(), nullptr);
}

TEST_F(ExpressionParser, ParsesASecondTextFromTheStart)
{
    ASSERT_EQ(Run("1 +\r\n", true), prSyntaxError);
    EXPECT_EQ(Parser.LineNumber(), 2);
    // SetSource resets the line count and the expected list but keeps the loaded tables and the
    // trimming that Run set. The second text therefore parses without a reload, and its root is
    // the trimmed T ::= '(' E ')'.
    Parser.SetSource("(2)");
    EXPECT_EQ(Parser.LineNumber(), 1);
    EXPECT_EQ(Parser.ExpectedTokenCount(), 0);
    TParseResult r = prNone;
    do
        r = Parser.Parse();
    while (r == prTokenRead || r == prReduction);
    EXPECT_EQ(r, prAccept);
    EXPECT_EQ(Parser.CurrentReduction()->Rule->TableIndex, 3);
}

TEST_F(ExpressionParser, RootTokenCanBeTakenOutOfTheEngine)
{
    EXPECT_EQ(Parser.TakeRootToken(), nullptr);
    ASSERT_EQ(Run("1+2", true), prAccept);
    std::unique_ptr<TToken> root = Parser.TakeRootToken();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Reduction->Rule->TableIndex, 1);
    // Taking the root moves it out of the engine, so CurrentReduction no longer sees it.
    EXPECT_EQ(Parser.CurrentReduction(), nullptr);
    EXPECT_EQ(Parser.TakeRootToken(), nullptr); // the start token stays behind
}

// Tables that load but contradict themselves: the driver reports prInternalError, again on
// every further call, and never hangs or touches anything out of range.
TEST_F(ExpressionParser, InconsistentTablesGiveInternalErrors)
{
    // Each case mutates a fresh copy of ExpressionGrammar. The indices refer to state 0's action
    // list: 0 is the '(' shift, 1 the Num shift, 2 the S goto, 3 the E goto and 4 the T goto.
    struct TBrokenCase
    {
        const char* Name;
        std::function<void(TTestGrammar&)> Break;
        bool Trim;
    };
    // With the source 1, every case goes wrong at the first Num or the first goto. The missing
    // goto is the one needed after T ::= Num. The deep reduce applies E ::= E '+' T, which takes
    // three tokens, in state 0 before anything has been shifted.
    const TBrokenCase cases[] = {
        {"missing goto", [](TTestGrammar& g) { g.LALRStates[0].pop_back(); }, false},
        {"goto that is a shift", [](TTestGrammar& g) { g.LALRStates[0][4] = {xT, 1, 3}; }, false},
        {"goto on a token read", [](TTestGrammar& g) { g.LALRStates[0][1] = {xNum, 3, 5}; }, false},
        {"reduce deeper than the stack", [](TTestGrammar& g) { g.LALRStates[0][1] = {xNum, 2, 1}; }, false},
        {"cycle of trimmed reductions",
         [](TTestGrammar& g) {
             g.Rules.push_back({xT, {xE}}); // T ::= E, so E ::= T and T ::= E chase each other
             // On EOF after E in state 2, the table now reduces T ::= E. With trimming, E ::= T
             // and T ::= E only rename the top token, so no reduction is ever reported and the
             // driver has to stop on its own.
             g.LALRStates[2][0] = {xEOF, 2, 5};
         },
         true},
    };
    for (const TBrokenCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestGrammar g = ExpressionGrammar();
        c.Break(g);
        ASSERT_EQ(Run("1", c.Trim, g), prInternalError);
        // The depth at the error is kept so the repeated call can be shown to leave the stack
        // unchanged.
        const int depth = Parser.ParseStack().Count();
        EXPECT_EQ(Parser.Parse(), prInternalError);
        EXPECT_EQ(Parser.ParseStack().Count(), depth);
    }
}

// Nesting as deep as a pupil can type: building and freeing the tree must not use the
// native stack in proportion to the depth.
TEST_F(ExpressionParser, DeepTreesAreFreedWithoutRecursion)
{
    // 200000 brackets on each side; every level adds tokens and reductions to the tree.
    const int depth = 200000;
    const std::string text = std::string(depth, '(') + "1" + std::string(depth, ')');
    for (const bool trim : {true, false}) {
        SCOPED_TRACE(trim);
        ASSERT_EQ(Run(text, trim), prAccept);
        // Trimmed, there is one T ::= Num plus one T ::= '(' E ')' per level, giving 200001.
        // Untrimmed adds E ::= T for each of the depth + 1 T's and one S ::= E: 1 + 1 + 2 * 200000
        // + 1 = 400003.
        EXPECT_EQ(Reductions.size(), static_cast<std::size_t>(trim ? depth + 1 : 2 * depth + 3));
        Parser.SetSource("1"); // frees the deep tree held on the parse stack
    }

    // Run again with trimming so the tree can be walked. Each bracket level is a three-token
    // reduction whose middle token holds the next level, down to the one-token T ::= Num.
    ASSERT_EQ(Run(text, true), prAccept);
    std::unique_ptr<TToken> root = Parser.TakeRootToken();
    ASSERT_NE(root, nullptr);
    const TReduction* node = root->Reduction.get();
    int levels = 0;
    while (node->Tokens.size() == 3) {
        node = node->Tokens[1]->Reduction.get();
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    // The taken root, with its whole chain, is freed here, outside the engine.
    root.reset();

    // A tree left in the engine goes with the engine.
    auto engine = std::make_unique<TGOLDParser>();
    ASSERT_TRUE(engine->LoadTables(ExpressionGrammar().Bytes()));
    engine->SetSource(text);
    // Run is not used here, so the tree stays inside the engine and goes away only when the engine
    // is destroyed below.
    TParseResult r = prNone;
    do
        r = engine->Parse();
    while (r == prTokenRead || r == prReduction);
    ASSERT_EQ(r, prAccept);
    engine.reset();
}

// L ::= (empty) (rule 0), L ::= L x (rule 1): every list starts with a reduction of no tokens.
TEST(EmptyRules, MakeReductionsWithoutTokens)
{
    TTestGrammar g;
    // Symbols 0 to 3 mirror those of ExpressionGrammar, x is the only terminal and L is the start
    // symbol. DFA state 1 accepts x, and state 2 accepts whitespace and repeats on spaces.
    g.StartSymbol = 5;
    g.Symbols = {{"EOF", 3}, {"Error", 7}, {"Whitespace", 2}, {"Comment Line", 6}, {"x", 1}, {"L", 0}};
    g.CharSets = {u"x", u" "};
    g.Rules = {{5, {}}, {5, {5, 4}}};
    g.DFAStates = {{-1, {{0, 1}, {1, 2}}}, {4, {}}, {2, {{1, 2}}}};
    // State 0 reduces the empty rule on either lookahead before anything is shifted. State 1
    // shifts x or accepts at EOF. State 2 reduces L ::= L x.
    g.LALRStates = {
        {{0, 2, 0}, {4, 2, 0}, {5, 3, 1}},
        {{0, 4, 0}, {4, 1, 2}},
        {{0, 2, 1}, {4, 2, 1}},
    };
    for (const bool trim : {false, true}) {
        SCOPED_TRACE(trim);
        TGOLDParser parser;
        ASSERT_TRUE(parser.LoadTables(g.Bytes()));
        parser.SetSource("x x");
        parser.SetTrimReductions(trim);
        std::vector<int> reductions;
        TParseResult r = prNone;
        while ((r = parser.Parse()) == prTokenRead || r == prReduction) {
            if (r == prReduction)
                reductions.push_back(parser.CurrentReduction()->Rule->TableIndex);
        }
        ASSERT_EQ(r, prAccept);
        // The sequence is the same with and without trimming, since neither rule's body is exactly
        // one nonterminal.
        EXPECT_EQ(reductions, (std::vector<int>{0, 1, 1}));
        const TReduction* node = parser.CurrentReduction();
        // The tree is left-recursive: two L ::= L x levels, each with its x as token 1, above the
        // empty rule 0.
        for (int level = 0; level < 2; ++level) {
            ASSERT_EQ(node->Rule->TableIndex, 1);
            EXPECT_EQ(node->Tokens[1]->Text, "x");
            node = node->Tokens[0]->Reduction.get();
        }
        EXPECT_EQ(node->Rule->TableIndex, 0);
        EXPECT_TRUE(node->Tokens.empty());
    }
}

TEST(TokenStack, PushPopTopAndItem)
{
    TTokenStack stack;
    // An empty stack answers Pop and Top with null rather than failing.
    EXPECT_EQ(stack.Pop(), nullptr);
    EXPECT_EQ(stack.Top(), nullptr);
    for (const char* text : {"a", "b", "c"}) {
        auto token = std::make_unique<TToken>();
        token->Text = text;
        stack.Push(std::move(token));
    }
    EXPECT_EQ(stack.Count(), 3);
    EXPECT_EQ(stack.Top()->Text, "c");
    // Item counts from the bottom, 0 being the first token pushed, and gives null outside 0 to
    // Count - 1.
    EXPECT_EQ(stack.Item(0)->Text, "a");
    EXPECT_EQ(stack.Item(3), nullptr);
    EXPECT_EQ(stack.Item(-1), nullptr);
    EXPECT_EQ(stack.Pop()->Text, "c");
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0);
}

TEST(SourceFeeder, ReadsAndPeeksByPosition)
{
    TSourceFeeder feeder("abc");
    // Positions count from 1. LookAhead(n) returns the n-th character ahead without moving, and is
    // empty past the end.
    EXPECT_EQ(feeder.Position(), 1);
    EXPECT_EQ(feeder.LookAhead(1), "a");
    EXPECT_EQ(feeder.LookAhead(3), "c");
    EXPECT_EQ(feeder.LookAhead(4), "");
    EXPECT_EQ(feeder.Read(2), "ab");
    EXPECT_EQ(feeder.Position(), 3);
    // Read returns fewer characters than asked at the end of the text, and nothing after that.
    EXPECT_EQ(feeder.Read(5), "c");
    EXPECT_TRUE(feeder.Done());
    EXPECT_EQ(feeder.Read(1), "");
    EXPECT_EQ(feeder.LookAhead(1), "");
}
} // namespace
