#pragma once
#include "language/engine/Rule.h"
#include "language/engine/Symbol.h"

#include <memory>
#include <string>
#include <vector>

struct TReduction;

// A token read from the text or made by a reduction. It owns its reduction, and a reduction
// owns its tokens, so a whole parse tree hangs from its root token. Symbol and rule pointers
// refer to the engine's tables and are valid while the engine lives.
struct TToken
{
    TToken();
    ~TToken();
    TToken(const TToken&) = delete;
    TToken& operator=(const TToken&) = delete;

    int State = 0; // LALR state recorded when the token was pushed
    std::string Text;
    std::unique_ptr<TReduction> Reduction;
    const TSymbol* Symbol = nullptr;
    int Line = 0;
    int StartPos = -1; // 1-based position of the first character in the source
    int EndPos = -1;   // 1-based position of the last character in the source
};

struct TReduction
{
    TReduction();
    // Frees the subtree without native recursion: trees can be as deep as pupils nest them.
    ~TReduction();
    TReduction(const TReduction&) = delete;
    TReduction& operator=(const TReduction&) = delete;

    const TRule* Rule = nullptr;
    std::vector<std::unique_ptr<TToken>> Tokens; // one per body symbol, in body order
};
