/*
 * Keeps owned breakpoint items in a vector and calls OnChange after each add, delete or clear;
 * out-of-range indexes are ignored.
 */
#include "interpreter/TolmoBreakpoints.h"

TTolmoBreakpointsItem* TTolmoBreakpoints::Add(std::unique_ptr<TTolmoBreakpointsItem> item)
{
    if (!item)
        return nullptr;
    FItems.push_back(std::move(item));
    TTolmoBreakpointsItem* added = FItems.back().get();
    Changed();
    return added;
}

void TTolmoBreakpoints::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TTolmoBreakpoints::Clear()
{
    FItems.clear();
    Changed();
}

void TTolmoBreakpoints::Changed()
{
    if (OnChange)
        OnChange(this);
}

TTolmoBreakpointsItem* TTolmoBreakpoints::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

bool TTolmoBreakpoints::HasLine(int line) const
{
    for (const auto& item : FItems)
    {
        // The line is asked of the mark on every test, so breakpoints follow edits; items without
        // a mark never match.
        if (item->Mark && item->Mark->Line() == line)
            return true;
    }
    return false;
}
