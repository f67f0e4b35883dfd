#include "language/engine/Token.h"

#include <utility>

namespace
{
// Moves the reductions hanging below these tokens onto the work list.
void DetachChildren(std::vector<std::unique_ptr<TToken>>& tokens,
                    std::vector<std::unique_ptr<TReduction>>& pending)
{
    for (auto& token : tokens) {
        if (token && token->Reduction)
            pending.push_back(std::move(token->Reduction));
    }
}
} // namespace

TToken::TToken() = default;

// The reduction's own destructor does the iterative work.
TToken::~TToken() = default;

TReduction::TReduction() = default;

TReduction::~TReduction()
{
    std::vector<std::unique_ptr<TReduction>> pending;
    DetachChildren(Tokens, pending);
    while (!pending.empty()) {
        std::unique_ptr<TReduction> reduction = std::move(pending.back());
        pending.pop_back();
        DetachChildren(reduction->Tokens, pending);
        // `reduction` now has only leaf tokens, so freeing it recurses no further.
    }
}
