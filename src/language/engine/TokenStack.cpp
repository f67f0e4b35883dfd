/*
 * Removal, indexed access and clearing of the owned token stack; an empty stack or an out-of-range
 * index yields null instead of failing.
 */
#include "language/engine/TokenStack.h"

std::unique_ptr<TToken> TTokenStack::Pop()
{
    if (Items_.empty())
        return nullptr;
    std::unique_ptr<TToken> token = std::move(Items_.back());
    Items_.pop_back();
    return token;
}

TToken* TTokenStack::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return Items_[index].get();
}

void TTokenStack::Clear()
{
    Items_.clear();
}
