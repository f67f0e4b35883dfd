// Programs driven through the table's LALR actions, with single-nonterminal reductions
// trimmed as the program builder asks: the parse trees show the rule shapes and how the
// shift-preferred conflicts split arguments, lists and signs.

#include "TableReader.h"

#include <gtest/gtest.h>

using namespace grammar_test;

namespace {

const Table& Loaded()
{
    // The function-local static loads the table once, on the first call, and every later `Parse`
    // shares it.
    static const Table table = LoadTable();
    return table;
}

// The parse tree as "Head(child child ...)", operator terminals quoted, or the error.
std::string Parse(std::string_view text)
{
    const Table& t = Loaded();
    std::vector<Lexeme> tokens;
    for (Lexeme& token : Tokenize(t, text)) {
        const int kind = t.Symbols.at(static_cast<std::size_t>(token.Symbol)).Kind;
        // Kind 7 (Error) stops with a lexical error naming its text; kind 6 (Comment Line) is
        // dropped and every other token is kept.
        if (kind == 7)
            return "lexical error at " + token.Text;
        if (kind != 6)
            tokens.push_back(std::move(token));
    }
    // An EOF token with empty text is appended so the table can reach its accept action; a syntax
    // error on it is reported as "EOF".
    tokens.push_back({t.SymbolIndex("EOF"), ""});

    // Linear search of a state's action list; nullptr means the table has no action for that
    // symbol there.
    auto find = [&](int state, int symbol) -> const Action* {
        for (const Action& a : t.Lalr.at(static_cast<std::size_t>(state))) {
            if (a.Symbol == symbol)
                return &a;
        }
        return nullptr;
    };
    // Each stack entry pairs an LALR state with the text of the subtree built for it; state 0 with
    // empty text is the start.
    std::vector<std::pair<int, std::string>> stack = {{0, ""}};
    std::size_t next = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        const Lexeme& token = tokens[next];
        const Action* action = find(stack.back().first, token.Symbol);
        if (!action)
            return "syntax error at " + (token.Text.empty() ? std::string("EOF") : token.Text);
        switch (action->Kind) {
        case 1: {
            // Symbols 4 to 20 are the punctuation terminals, "-" through ">=", in the table's
            // symbol order; they are quoted so "'-'" stands apart from names and literals.
            const bool op = token.Symbol >= 4 && token.Symbol <= 20;
            stack.emplace_back(action->Target, op ? "'" + token.Text + "'" : token.Text);
            ++next;
            break;
        }
        case 2: {
            const Rule& rule = t.Rules.at(static_cast<std::size_t>(action->Target));
            std::string node;
            const std::size_t n = rule.Body.size();
            // A rule whose whole body is one nonterminal passes its child's text up unchanged: in
            // "NAPRZOD 10", Factor, Term, SimpleExpression, Expression and Expressions each wrap
            // Value(10), so the tree shows just Value(10).
            if (n == 1 && t.Symbols.at(static_cast<std::size_t>(rule.Body[0])).Kind == 0) {
                node = stack.back().second;
            } else {
                // Otherwise the top n entries become "Head(a b ...)"; an empty body (n = 0) gives
                // "Expressions()".
                node = t.Symbols.at(static_cast<std::size_t>(rule.Head)).Name + "(";
                for (std::size_t i = stack.size() - n; i < stack.size(); ++i)
                    node += (i == stack.size() - n ? "" : " ") + stack[i].second;
                node += ")";
            }
            // Pop the body, then take the goto (kind 3) from the state now on top for the rule's
            // head.
            stack.resize(stack.size() - n);
            const Action* go = find(stack.back().first, rule.Head);
            if (!go || go->Kind != 3)
                return "no goto";
            stack.emplace_back(go->Target, node);
            break;
        }
        case 4:
            // On accept the top entry is the whole program, since Program ::= Directives is
            // trimmed away.
            return stack.back().second;
        default:
            return "bad action";
        }
    }
    // Reached only if 100000 actions pass without accept or error.
    return "no end";
}

struct ParseCase
{
    const char* Text;
    const char* Tree;
};

const ParseCase kCases[] = {
    {"NAPRZOD 10", "Command(NAPRZOD Value(10))"},
    {"NAPRZOD 100 PRAWO 90\r\n", "Directives(Command(NAPRZOD Value(100)) Command(PRAWO Value(90)))"},
    {"PISZ 'a' 1,5 $ff 1e3",
     "Command(PISZ Expressions(Expressions(Expressions(Value('a') Value(1,5)) Value($ff)) Value(1e3)))"},
    // A sign after an operand is a binary operator; in parentheses it starts a new argument.
    {"PISZ 10 -5", "Command(PISZ SimpleExpression(Value(10) '-' Value(5)))"},
    {"PISZ 10 (-5)", "Command(PISZ Expressions(Value(10) Factor('(' Factor('-' Value(5)) ')')))"},
    {"PISZ 1 = 2 +3", "Command(PISZ Expression(Value(1) '=' SimpleExpression(Value(2) '+' Value(3))))"},
    // Precedence and associativity.
    {"PISZ 1 + 2 * 3 = 7",
     "Command(PISZ Expression(SimpleExpression(Value(1) '+' Term(Value(2) '*' Value(3))) '=' Value(7)))"},
    {"PISZ 7 DZIEL 2 RESZTA 1 I 1 LUB 0",
     "Command(PISZ SimpleExpression(Term(Term(Term(Value(7) DZIEL Value(2)) RESZTA Value(1)) I Value(1)) LUB "
     "Value(0)))"},
    {"PISZ 1 < 2 < 3", "syntax error at <"},
    // A list holds one item however many expressions it has; an empty list an empty one.
    {"PISZ [1 2 [3]] []",
     "Command(PISZ Expressions(List('[' Expressions(Expressions(Value(1) Value(2)) List('[' Value(3) ']')) ']') "
     "List('[' Expressions() ']')))"},
    {"PISZ {SUMA 1 2}", "Command(PISZ Value('{' BlockExecutor(SUMA Expressions(Value(1) Value(2))) '}'))"},
    // Directives.
    {"POWTORZ 4 [NA 10 PR 90]",
     "Repeat(POWTORZ Value(4) '[' Directives(Command(NA Value(10)) Command(PR Value(90))) ']')"},
    {"JEZELI :a = 1 [PISZ 1] PRZECIWNIE [PISZ 2]",
     "If(JEZELI Expression(Variable(:a) '=' Value(1)) '[' Command(PISZ Value(1)) ']' PRZECIWNIE '[' "
     "Command(PISZ Value(2)) ']')"},
    {"JEZELI NIE 1 [A] [B]", "If(JEZELI Factor(NIE Value(1)) '[' Command(A Expressions()) ']' '[' "
                             "Command(B Expressions()) ']')"},
    {"JEZELI 1 [A]", "If(JEZELI Value(1) '[' Command(A Expressions()) ']')"},
    {"OTO KW :a :b NAPRZOD :a JUZ",
     "Block(OTO KW Variables(Variable(:a) Variable(:b)) Command(NAPRZOD Variable(:a)) JUZ)"},
    {"OTO KW NA 1 JUZ", "Block(OTO KW BlockParameter() Command(NA Value(1)) JUZ)"},
    // Errors.
    {"OTO KWADRAT JUZ", "syntax error at JUZ"},
    {"", "syntax error at EOF"},
    {" ; tylko uwaga\r\n", "syntax error at EOF"},
    {"1 2", "syntax error at 1"},
    {"PISZ 'abc", "lexical error at '"},
};

} // namespace

TEST(ParseTable, ProgramsParseToTheirTrees)
{
    ASSERT_EQ(Loaded().Error, "");
    ASSERT_FALSE(Loaded().Lalr.empty());
    for (const ParseCase& c : kCases)
        EXPECT_EQ(Parse(c.Text), c.Tree) << "program: " << c.Text;
}
