#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

// The list items one run may hold at once. Every run (a program's start, a line typed in the
// console, a replay that steps back, each pupil's program in a grading) has a budget of its own,
// so that runs on parallel threads never share a limit or a counter. The value lists a run makes
// count in its budget and hold it, so it lives as long as the last of them, wherever they end up.
// Not thread-safe, and needs not be: a run and its values are used by one thread at a time.
class TTolmoItemBudget
{
public:
    // A list that doubles itself reaches any memory in a few dozen commands, long before the
    // command limit; this many items (a few hundred megabytes) is far beyond what a pupil's
    // program needs and keeps the machine from swapping or killing the program.
    static constexpr int64_t MaxItems = 4'000'000;

    TTolmoItemBudget(const TTolmoItemBudget&) = delete;
    TTolmoItemBudget& operator=(const TTolmoItemBudget&) = delete;

    // A new budget, held once by the caller.
    static TTolmoItemBudget* Create() { return new TTolmoItemBudget(); }
    void Hold() { ++FHolders; }
    // Frees the budget when its last holder lets go.
    void Release()
    {
        if (--FHolders == 0)
            delete this;
    }

    // Items counted now.
    int64_t Items() const { return FItems; }
    // Throws ETolmoMemoryLimit unless `more` items fit within MaxItems.
    void Reserve(size_t more) const
    {
        if (FItems + static_cast<int64_t>(more) > MaxItems)
            Exceeded();
    }
    void Add(int64_t count) { FItems += count; }

private:
    TTolmoItemBudget() = default;
    ~TTolmoItemBudget() = default;
    [[noreturn]] static void Exceeded();

    int64_t FItems = 0;
    int64_t FHolders = 1;
};

// Holds a budget for its owner: a run, or a test.
class TTolmoItemBudgetRef
{
public:
    // A new, empty budget.
    TTolmoItemBudgetRef() : FBudget(TTolmoItemBudget::Create()) {}
    TTolmoItemBudgetRef(const TTolmoItemBudgetRef&) = delete;
    TTolmoItemBudgetRef& operator=(const TTolmoItemBudgetRef&) = delete;
    // Lets go of the budget held before and holds a new, empty one.
    void Renew()
    {
        TTolmoItemBudget* fresh = TTolmoItemBudget::Create();
        std::swap(FBudget, fresh);
        fresh->Release();
    }
    ~TTolmoItemBudgetRef() { FBudget->Release(); }

    TTolmoItemBudget& operator*() const { return *FBudget; }
    TTolmoItemBudget* operator->() const { return FBudget; }

private:
    TTolmoItemBudget* FBudget;
};
