#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TTolmoBlock;
class TTolmoCommand;
class TTolmoExecutor;
class TTolmoExpresion;
class TTolmoObject;
class TTolmoParamsList;

// One frame of a run: a block being executed with the variables it uses.
class TTolmoCallStackItem
{
public:
    // The block executed in this frame (not owned).
    TTolmoBlock* Block = nullptr;
    // The variables that look-ups and assignments of this frame use first.
    TTolmoParamsList* Locals = nullptr;
    // The command that entered the block (procedure call, JEZELI, POWTORZ, owner of a pre-block);
    // nil for the main block. Not owned.
    TTolmoCommand* Caller = nullptr;
    // Passes of Block still to run, the current one included; 1 outside loops.
    int32_t RepeatCount = 1;
    // Whether the frame owns Locals (a procedure frame). Decided when the frame is pushed, so that
    // clearing the stack never has to look at blocks of a program that may already be gone.
    bool OwnsLocals = false;
    // How many function results of the activation below this frame are put aside until it is
    // popped (see SaveResult); they are the newest entries of the stack's store.
    int SavedResults = 0;
};

// The frames of a run, bottom (index 0) to top. Announces every change through OnChange.
class TTolmoCallStack
{
public:
    TTolmoCallStack();
    TTolmoCallStack(const TTolmoCallStack&) = delete;
    TTolmoCallStack& operator=(const TTolmoCallStack&) = delete;
    // Releases the frames and the Locals that procedure frames own.
    ~TTolmoCallStack();

    // Fired after every change; one subscriber.
    std::function<void(TTolmoCallStack*)> OnChange;

    // Appends a frame. A frame whose block is a procedure block owns locals from now on: Clear
    // releases them, Pop does not (the executor does when it leaves the frame).
    void Push(TTolmoBlock* block, TTolmoCommand* caller, int32_t repeatCount, TTolmoParamsList* locals);
    // Removes the top frame (not its Locals), first putting the results it saved back into their
    // slots; nothing happens on an empty stack.
    void Pop();
    // Removes every frame and releases the Locals of procedure frames and the saved results,
    // without touching their slots (the program may be gone); notifies once.
    void Clear();

    // Moves the value of a function-result slot (nil and empty slots are skipped) into the top
    // frame, which gives it back when it is popped: a call running before that result is used
    // may run the same commands again and overwrite the slot. Does nothing on an empty stack.
    void SaveResult(TTolmoExpresion* slot);

    int Count() const { return static_cast<int>(FItems.size()); }
    // The frame at index (0 = bottom); nil outside the stack.
    TTolmoCallStackItem* Items(int index)
    {
        return index < 0 || index >= Count() ? nullptr : &FItems[static_cast<size_t>(index)];
    }
    const TTolmoCallStackItem* Items(int index) const
    {
        return index < 0 || index >= Count() ? nullptr : &FItems[static_cast<size_t>(index)];
    }

    // The top frame's fields; nil or 0 on an empty stack.
    TTolmoBlock* TopBlock() const { return FItems.empty() ? nullptr : FItems.back().Block; }
    TTolmoCommand* TopCaller() const { return FItems.empty() ? nullptr : FItems.back().Caller; }
    TTolmoParamsList* TopLocals() const { return FItems.empty() ? nullptr : FItems.back().Locals; }
    int32_t TopRepeatCount() const { return FItems.empty() ? 0 : FItems.back().RepeatCount; }
    // Stores value as the top frame's repeat count and notifies, unless the stack is empty or the
    // count is already value.
    void SetTopRepeatCount(int32_t value);

    // Notifies without a change (after a variable of a frame was assigned).
    void NotifyChange();

    // Stays valid exactly as long as the stack: an executor outliving it can tell it is gone.
    std::weak_ptr<void> Lifetime() const { return FLifetime; }
    // The executor whose run stands on this stack (not owned); it unregisters itself.
    TTolmoExecutor* Runner = nullptr;

private:
    struct TSavedResult
    {
        TTolmoExpresion* Slot = nullptr;
        std::unique_ptr<TTolmoObject> Value;
    };

    void ReleaseFrames();

    // A deque keeps frame addresses stable while frames are pushed on top.
    std::deque<TTolmoCallStackItem> FItems;
    // The results saved by all frames, bottom frame's first; one store so that calls do not
    // allocate once it has grown.
    std::vector<TSavedResult> FSavedResults;
    std::shared_ptr<int> FLifetime;
};
