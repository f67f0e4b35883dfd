#pragma once
#include "language/engine/Token.h"

#include <memory>
#include <vector>

// A stack of tokens it owns.
class TTokenStack
{
public:
    int Count() const { return static_cast<int>(Items_.size()); }
    void Push(std::unique_ptr<TToken> token) { Items_.push_back(std::move(token)); }
    // Removes and hands over the top token; null when empty.
    std::unique_ptr<TToken> Pop();
    TToken* Top() const { return Items_.empty() ? nullptr : Items_.back().get(); }
    // Index 0 is the bottom; null out of range.
    TToken* Item(int index) const;
    void Clear();

private:
    std::vector<std::unique_ptr<TToken>> Items_;
};
