#pragma once
#include "language/engine/FAState.h"
#include "language/engine/GrammarReader.h"
#include "language/engine/LRAction.h"
#include "language/engine/Rule.h"
#include "language/engine/SourceFeeder.h"
#include "language/engine/Symbol.h"
#include "language/engine/Token.h"
#include "language/engine/TokenStack.h"
#include "language/engine/Variables.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

enum TParseResult : int
{
    prNone = 0,
    prTokenRead = 1,
    prReduction = 2,
    prAccept = 3,
    prNotLoaded = 4,
    prLexicalError = 5,
    prSyntaxError = 6,
    prCommentError = 7,
    prInternalError = 8,
};

enum TParseTokenResult : int
{
    ptAccept = 1,
    ptShift = 2,
    ptReduceNormal = 3,
    ptReduceTrimmed = 4,
    ptSyntaxError = 5,
    ptInternalError = 6,
};

// Table-driven tokeniser and LALR(1) parser. All it knows of the language comes from the
// loaded grammar table. Use: LoadTables, SetSource, optionally SetTrimReductions(true), then
// call Parse until it returns prAccept or an error code.
class TGOLDParser
{
public:
    TGOLDParser();
    ~TGOLDParser();
    TGOLDParser(const TGOLDParser&) = delete;
    TGOLDParser& operator=(const TGOLDParser&) = delete;

    // False when the stream cannot be read or the table is damaged; the engine is then unloaded.
    bool LoadTables(std::istream& stream);
    bool LoadTables(std::string_view bytes);
    bool Loaded() const { return !Tables_.DFAStates.empty() && !Tables_.LALRStates.empty(); }

    // Starts reading a new text (code page 1250 bytes) from its beginning.
    void SetSource(std::string text);

    // Single-nonterminal reductions are then not made: the child token takes the head's place.
    void SetTrimReductions(bool trim) { TrimReductions_ = trim; }
    bool TrimReductions() const { return TrimReductions_; }

    TParseResult Parse();

    // The top of the input stack: the token just read, or the offending one after an error.
    TToken* CurrentToken() const { return InputStack_.Top(); }
    // The reduction just made; after prAccept the root of the parse tree.
    TReduction* CurrentReduction() const;
    // After prAccept hands over the root token with the whole tree (null otherwise). Its
    // symbol and rule pointers stay valid only while this engine lives.
    std::unique_ptr<TToken> TakeRootToken();

    int LineNumber() const { return LineNumber_; }

    // After prSyntaxError: the tokens the parser would have accepted (empty Text).
    int ExpectedTokenCount() const { return ExpectedStack_.Count(); }
    TToken* ExpectedToken(int i) const { return ExpectedStack_.Item(i); }

    const TVariableList& Parameters() const { return Tables_.Parameters; }
    int SymbolCount() const { return static_cast<int>(Tables_.Symbols.size()); }
    const TSymbol* Symbol(int i) const;
    int RuleCount() const { return static_cast<int>(Tables_.Rules.size()); }
    const TRule* Rule(int i) const;
    int CharSetCount() const { return static_cast<int>(Tables_.CharSets.size()); }
    const std::string& CharSet(int i) const;
    int DFAStateCount() const { return static_cast<int>(Tables_.DFAStates.size()); }
    const TFAState* DFAState(int i) const;
    int LALRStateCount() const { return static_cast<int>(Tables_.LALRStates.size()); }
    const TLRActionTable* LALRState(int i) const;
    int InitialDFAState() const { return Tables_.InitialDFAState; }
    int InitialLALRState() const { return Tables_.InitialLALRState; }
    const TSymbol* StartSymbol() const { return Symbol(Tables_.StartSymbol); }
    const TSymbol* EndSymbol() const { return EndSymbol_; }
    const TSymbol* ErrorSymbol() const { return ErrorSymbol_; }

    bool IgnoreCase() const { return IgnoreCase_; }
    int CurrentState() const { return CurrentState_; }
    int CommentLevel() const { return CommentLevel_; }
    bool HaveReduction() const { return HaveReduction_; }
    const TTokenStack& ParseStack() const { return ParseStack_; }
    const TTokenStack& InputStack() const { return InputStack_; }
    const TSourceFeeder& Source() const { return Source_; }

    // The tokeniser alone, for tools that list tokens without parsing. ReadToken reads the
    // next token by longest match (whitespace and comment tokens included); its Symbol is
    // null when no table is loaded. SkipRestOfLine skips what follows a comment-line token.
    std::unique_ptr<TToken> ReadToken() { return RetrieveToken(); }
    void SkipRestOfLine() { DiscardRestOfLine(); }

private:
    void Reset();
    std::unique_ptr<TToken> RetrieveToken();
    void DiscardRestOfLine();
    TParseTokenResult ParseToken(TToken& token);
    TParseTokenResult Reduce(const TRule& rule);

    TGrammarTables Tables_;
    bool TrimReductions_ = false;
    const TSymbol* ErrorSymbol_ = nullptr;
    const TSymbol* EndSymbol_ = nullptr;
    bool IgnoreCase_ = true;
    int CurrentState_ = 0;
    int LineNumber_ = 1;
    int CommentLevel_ = 0;
    bool HaveReduction_ = false;
    bool Accepted_ = false;
    TTokenStack ParseStack_;
    TTokenStack ExpectedStack_;
    TTokenStack InputStack_;
    TSourceFeeder Source_;
};
