/*
 * Tokenises and parses a text against loaded grammar tables. LoadTables fills Tables_ through
 * TGrammarReader, and Reset then derives the end and error symbols and the case mode from those
 * tables. SetSource places a start token on the parse stack. Each Parse call reads tokens by
 * longest match through the DFA into the input stack, drops whitespace and comments using
 * CommentLevel_, and drives the LALR actions in ParseToken and Reduce until it has something to
 * report. The calls must run in the order LoadTables, SetSource, then Parse.
 */
#include "language/engine/GOLDParser.h"

#include <istream>
#include <iterator>

namespace
{
// CharSet returns a reference, so an out-of-range index needs an empty string that lives for the
// whole program.
const std::string kNoText;
}

TGOLDParser::TGOLDParser() = default;

TGOLDParser::~TGOLDParser() = default;

bool TGOLDParser::LoadTables(std::istream& stream)
{
    // Reads every byte up to the end of the stream into memory, because the loader works on one
    // contiguous buffer.
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad())
        bytes.clear(); // an unreadable stream loads like an empty one: refused
    return LoadTables(std::string_view(bytes));
}

bool TGOLDParser::LoadTables(std::string_view bytes)
{
    // Tokens refer to the old tables, so they go first.
    Reset();
    TGrammarReader reader;
    const bool loaded = reader.Load(bytes, Tables_);
    // This second Reset rebuilds the derived state from the new tables. After a failed load the
    // tables are empty, so the end and error symbols stay null and Loaded() is false.
    Reset();
    return loaded;
}

void TGOLDParser::SetSource(std::string text)
{
    Reset();
    Source_.SetText(std::move(text));
    // The start token stays at the bottom of the parse stack. Reduce reads its State when a
    // reduction reaches all the way down, and TakeRootToken leaves it in place.
    auto start = std::make_unique<TToken>();
    start->State = Tables_.InitialLALRState;
    start->Symbol = StartSymbol();
    ParseStack_.Push(std::move(start));
}

void TGOLDParser::Reset()
{
    // Both pointers take the first symbol of their kind. A successful load guarantees that one of
    // each exists; with empty tables both stay null.
    EndSymbol_ = nullptr;
    ErrorSymbol_ = nullptr;
    for (const auto& symbol : Tables_.Symbols) {
        if (!EndSymbol_ && symbol->Kind == skEnd)
            EndSymbol_ = symbol.get();
        if (!ErrorSymbol_ && symbol->Kind == skError)
            ErrorSymbol_ = symbol.get();
    }
    std::string caseSensitive;
    // The loader stores this parameter as "True" or "False". Any value other than "True",
    // including none, makes matching ignore case.
    Tables_.Parameters.GetValue("Case Sensitive", caseSensitive);
    IgnoreCase_ = caseSensitive != "True";
    CurrentState_ = Tables_.InitialLALRState;
    LineNumber_ = 1;
    CommentLevel_ = 0;
    HaveReduction_ = false;
    Accepted_ = false;
    ParseStack_.Clear();
    ExpectedStack_.Clear();
    InputStack_.Clear();
}

TReduction* TGOLDParser::CurrentReduction() const
{
    // HaveReduction_ is set by a normal reduction or by accept, and cleared when the next token is
    // handled. Without it, a trimmed or shifted token on top would be mistaken for a new
    // reduction.
    if (!HaveReduction_)
        return nullptr;
    const TToken* top = ParseStack_.Top();
    return top ? top->Reduction.get() : nullptr;
}

std::unique_ptr<TToken> TGOLDParser::TakeRootToken()
{
    // The start token at the bottom of the stack is not part of the tree.
    if (!Accepted_ || ParseStack_.Count() < 2)
        return nullptr;
    // Clearing the flag makes a second call return null, so the tree is handed over only once.
    Accepted_ = false;
    HaveReduction_ = false;
    return ParseStack_.Pop();
}

const TSymbol* TGOLDParser::Symbol(int i) const
{
    // An index out of range gives null instead of reading past the vector.
    return i >= 0 && i < SymbolCount() ? Tables_.Symbols[i].get() : nullptr;
}

const TRule* TGOLDParser::Rule(int i) const
{
    return i >= 0 && i < RuleCount() ? Tables_.Rules[i].get() : nullptr;
}

const std::string& TGOLDParser::CharSet(int i) const
{
    return i >= 0 && i < CharSetCount() ? Tables_.CharSets[i] : kNoText;
}

const TFAState* TGOLDParser::DFAState(int i) const
{
    return i >= 0 && i < DFAStateCount() ? Tables_.DFAStates[i].get() : nullptr;
}

const TLRActionTable* TGOLDParser::LALRState(int i) const
{
    return i >= 0 && i < LALRStateCount() ? Tables_.LALRStates[i].get() : nullptr;
}

std::unique_ptr<TToken> TGOLDParser::RetrieveToken()
{
    auto token = std::make_unique<TToken>();
    // Source positions are 1-based, which is why the scan below starts at Position() - 1.
    token->StartPos = Source_.Position();
    // With no tables loaded the token has a null Symbol; Parse itself never gets here, because it
    // returns prNotLoaded first.
    if (!Loaded())
        return token;
    if (Source_.Done()) {
        // At the end of the text the token carries the end symbol and empty text, and nothing is
        // consumed.
        token->Symbol = EndSymbol_;
        return token;
    }

    const std::string& text = Source_.Text();
    const std::size_t start = static_cast<std::size_t>(Source_.Position() - 1);
    const std::size_t available = text.size() - start;
    // Selects the membership rows by case mode: row 1 treats an ASCII letter as matching either of
    // its cases.
    const auto& members = Tables_.CharSetMembers[IgnoreCase_ ? 1 : 0];
    int state = Tables_.InitialDFAState;
    std::size_t acceptLength = 0;
    int acceptState = -1;
    // Longest match: the DFA advances one byte at a time, and the first edge whose set contains
    // the byte wins. The scan remembers the last accepting state and its length, and stops when no
    // edge fits or the text runs out. Example: for "ab+", with accepting states after "a" and "ab"
    // and no edge for '+', acceptLength ends as 2.
    for (std::size_t length = 1; length <= available; ++length) {
        const auto c = static_cast<unsigned char>(text[start + length - 1]);
        const TFAState& current = *Tables_.DFAStates[state];
        int target = -1;
        for (const TFAEdge& edge : current.Edges) {
            if (members[edge.CharSet][c]) {
                target = edge.Target;
                break;
            }
        }
        if (target < 0)
            break;
        state = target;
        if (Tables_.DFAStates[state]->AcceptSymbol >= 0) {
            acceptLength = length;
            acceptState = state;
        }
    }

    // When no state accepted, exactly one byte is consumed as an error token, so Parse reports a
    // lexical error with that byte as CurrentToken. EndPos is left unset in this case.
    if (acceptState < 0) {
        token->Symbol = ErrorSymbol_;
        token->Text = Source_.Read(1);
    } else {
        token->Symbol = Tables_.Symbols[Tables_.DFAStates[acceptState]->AcceptSymbol].get();
        token->Text = Source_.Read(static_cast<int>(acceptLength));
        token->EndPos = token->StartPos + static_cast<int>(acceptLength) - 1;
    }
    // Only carriage returns inside the token's text advance the line count.
    for (const char c : token->Text) {
        if (c == '\r')
            ++LineNumber_;
    }
    return token;
}

void TGOLDParser::DiscardRestOfLine()
{
    auto isBreak = [](std::string_view c) { return c == "\r" || c == "\n"; };
    // Consumes everything up to, but not including, the line break.
    while (!Source_.Done() && !isBreak(Source_.LookAhead(1)))
        Source_.Read(1);
    // Takes the break plus one more break character directly after it, so a CR LF pair is treated
    // as one line end.
    if (isBreak(Source_.LookAhead(1))) {
        Source_.Read(1);
        if (isBreak(Source_.LookAhead(1)))
            Source_.Read(1);
    }
    // Counts the skipped line even when the text ended without a break.
    ++LineNumber_;
}

TParseTokenResult TGOLDParser::ParseToken(TToken& token)
{
    const TLRActionTable& actions = *Tables_.LALRStates[CurrentState_];
    // A negative index means this state has no action for the token's symbol.
    const int index = actions.IndexOfSymbol(token.Symbol->TableIndex);
    if (index < 0) {
        ExpectedStack_.Clear();
        // Only terminal and end actions are listed as expected tokens; gotos on nonterminals are
        // left out.
        for (const TLRAction& action : actions.Actions) {
            if (action.Symbol->Kind == skTerminal || action.Symbol->Kind == skEnd) {
                auto expected = std::make_unique<TToken>();
                expected->Symbol = action.Symbol;
                ExpectedStack_.Push(std::move(expected));
            }
        }
        return ptSyntaxError;
    }

    // Clears the previous reduction, so CurrentReduction no longer reports it once the parse has
    // moved on.
    HaveReduction_ = false;
    ExpectedStack_.Clear();
    const TLRAction& action = actions.Actions[index];
    switch (action.Action) {
    case laShift:
        // The token is not moved here: Parse moves it from the input stack to the parse stack. Its
        // State is used later when a reduction uncovers it.
        CurrentState_ = action.Value;
        token.State = action.Value;
        return ptShift;
    case laAccept:
        // On accept the root reduction is on top of the parse stack, and this flag lets
        // CurrentReduction return it.
        HaveReduction_ = true;
        return ptAccept;
    case laReduce:
        // A reduce does not consume the token; Parse offers the same lookahead again on the next
        // step.
        return Reduce(*Tables_.Rules[action.Value]);
    case laGoto:
        break;
    }
    return ptInternalError; // a goto on a token read from the text
}

TParseTokenResult TGOLDParser::Reduce(const TRule& rule)
{
    const bool trim = TrimReductions_ && rule.IsSingleNonTerminal();
    // A trimmed reduction takes only the single child token off the stack; a normal one takes one
    // token per body symbol, which is zero for an empty body.
    const int taken = trim ? 1 : static_cast<int>(rule.Symbols.size());
    // The goto is looked up before anything moves, so an inconsistent table leaves the stack intact.
    const TToken* uncovered = ParseStack_.Item(ParseStack_.Count() - 1 - taken);
    // A null item means the stack holds too few tokens for this rule.
    if (!uncovered)
        return ptInternalError;
    const TLRActionTable& gotoActions = *Tables_.LALRStates[uncovered->State];
    const int gotoIndex = gotoActions.IndexOfSymbol(rule.Head->TableIndex);
    if (gotoIndex < 0 || gotoActions.Actions[gotoIndex].Action != laGoto)
        return ptInternalError;
    const int target = gotoActions.Actions[gotoIndex].Value;

    std::unique_ptr<TToken> head;
    if (trim) {
        // When trimming, the child token itself becomes the head and keeps its own text or
        // reduction. HaveReduction_ stays false, so Parse keeps going instead of reporting the
        // step.
        head = ParseStack_.Pop();
    } else {
        HaveReduction_ = true;
        auto reduction = std::make_unique<TReduction>();
        reduction->Rule = &rule;
        reduction->Tokens.resize(static_cast<std::size_t>(taken));
        // Pops from the top and fills the slots from the back, so Tokens keeps the left-to-right
        // order of the rule body.
        for (int i = taken - 1; i >= 0; --i)
            reduction->Tokens[static_cast<std::size_t>(i)] = ParseStack_.Pop();
        head = std::make_unique<TToken>();
        head->Reduction = std::move(reduction);
    }
    head->Symbol = rule.Head;
    // The goto target is stored on the head so that a later reduction uncovering this token can
    // look up its goto.
    head->State = target;
    CurrentState_ = target;
    ParseStack_.Push(std::move(head));
    return trim ? ptReduceTrimmed : ptReduceNormal;
}

TParseResult TGOLDParser::Parse()
{
    // An empty DFA or LALR table means nothing was loaded.
    if (Tables_.DFAStates.empty() || Tables_.LALRStates.empty())
        return prNotLoaded;

    // A consistent table makes fewer trimmed reductions in a row than it has symbols; more
    // means a cycle in a damaged table, which must not hang the caller.
    const int trimmedLimit = SymbolCount() + RuleCount();
    // The counter covers only this call; every return ends the run of trimmed reductions it
    // guards.
    int trimmed = 0;
    for (;;) {
        if (InputStack_.Count() == 0) {
            std::unique_ptr<TToken> token = RetrieveToken();
            const TSymbolKind kind = token->Symbol->Kind;
            // Whitespace is dropped before it ever reaches the input stack.
            if (kind == skWhitespace)
                continue;
            InputStack_.Push(std::move(token));
            // Comment tokens, and every token read inside a block comment, are pushed without
            // returning; the next pass of the loop consumes them.
            if (CommentLevel_ == 0 && kind != skCommentLine && kind != skCommentStart)
                return prTokenRead;
        } else if (CommentLevel_ == 0) {
            // The lookahead stays on the input stack until it is shifted, so after a reduction it
            // is still there for the next call.
            TToken& top = *InputStack_.Top();
            switch (top.Symbol->Kind) {
            case skCommentStart:
                ++CommentLevel_;
                InputStack_.Pop();
                break;
            case skCommentLine:
                InputStack_.Pop();
                DiscardRestOfLine();
                break;
            // The error token remains on the input stack, so CurrentToken shows the offending
            // byte.
            case skError:
                return prLexicalError;
            default:
                switch (ParseToken(top)) {
                case ptAccept:
                    Accepted_ = true;
                    return prAccept;
                case ptShift:
                    ParseStack_.Push(InputStack_.Pop());
                    break;
                case ptReduceNormal:
                    // The lookahead stays queued; the caller may inspect CurrentReduction and then
                    // call Parse again.
                    return prReduction;
                case ptReduceTrimmed:
                    if (++trimmed > trimmedLimit)
                        return prInternalError;
                    break;
                case ptSyntaxError:
                    // The token stays on the input stack, and ExpectedStack_ lists what would have
                    // been accepted.
                    return prSyntaxError;
                case ptInternalError:
                    return prInternalError;
                }
                break;
            }
        } else {
            // Inside a block comment each token is popped and dropped. Nested starts raise the
            // level, each end lowers it, and reaching zero resumes normal parsing.
            const std::unique_ptr<TToken> token = InputStack_.Pop();
            switch (token->Symbol->Kind) {
            case skEnd:
                // The text ended while a block comment was still open.
                return prCommentError;
            case skCommentStart:
                ++CommentLevel_;
                break;
            case skCommentEnd:
                --CommentLevel_;
                break;
            default:
                break;
            }
        }
    }
}
