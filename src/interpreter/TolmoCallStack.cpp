#include "interpreter/TolmoCallStack.h"

#include "model/TolmoProgram.h"

// The shared int serves only as a lifetime token: the weak pointers that Lifetime hands out expire
// once the stack is destroyed.
TTolmoCallStack::TTolmoCallStack()
    : FLifetime(std::make_shared<int>(0))
{
}

TTolmoCallStack::~TTolmoCallStack()
{
    ReleaseFrames();
}

void TTolmoCallStack::Push(TTolmoBlock* block, TTolmoCommand* caller, int32_t repeatCount, TTolmoParamsList* locals)
{
    TTolmoCallStackItem& item = FItems.emplace_back();
    item.Block = block;
    item.Locals = locals;
    item.Caller = caller;
    item.RepeatCount = repeatCount;
    item.OwnsLocals = block && block->Kind == bkProcedure && locals;
    if (OnChange)
        OnChange(this);
}

void TTolmoCallStack::Pop()
{
    if (FItems.empty())
        return;
    // Saved results sit at the end of one vector, newest last, and each frame counts its own.
    // Taking that many from the end gives each value back to the slot it came from.
    for (int i = FItems.back().SavedResults; i > 0; --i)
    {
        TSavedResult& saved = FSavedResults.back();
        saved.Slot->Value = std::move(saved.Value);
        FSavedResults.pop_back();
    }
    FItems.pop_back();
    if (OnChange)
        OnChange(this);
}

void TTolmoCallStack::ReleaseFrames()
{
    // Top first, so that every list is released while nothing below refers to it.
    while (!FItems.empty())
    {
        // Copied out so that OwnsLocals and Locals can still be read after pop_back.
        TTolmoCallStackItem item = FItems.back();
        FItems.pop_back();
        if (item.OwnsLocals)
            delete item.Locals;
    }
    FSavedResults.clear();
}

void TTolmoCallStack::Clear()
{
    ReleaseFrames();
    if (OnChange)
        OnChange(this);
}

void TTolmoCallStack::SetTopRepeatCount(int32_t value)
{
    if (FItems.empty() || FItems.back().RepeatCount == value)
        return;
    FItems.back().RepeatCount = value;
    if (OnChange)
        OnChange(this);
}

void TTolmoCallStack::SaveResult(TTolmoExpresion* slot)
{
    if (FItems.empty() || !slot || !slot->Value)
        return;
    FSavedResults.push_back(TSavedResult{slot, std::move(slot->Value)});
    ++FItems.back().SavedResults;
}

void TTolmoCallStack::NotifyChange()
{
    if (OnChange)
        OnChange(this);
}
