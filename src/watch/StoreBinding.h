#pragma once

#include <functional>

// Binds a debug panel to one store (a call stack, a global memory or a breakpoint list) through
// the store's single OnChange subscription. Binding another store, or nil, first clears the
// subscription of the store bound so far, so that a store never calls a panel that has moved on;
// the binding clears it also when it goes away. The panel must be bound to nil before the store
// it shows is freed.
template <typename TStore>
class TStoreBinding
{
public:
    TStoreBinding() = default;
    TStoreBinding(const TStoreBinding&) = delete;
    TStoreBinding& operator=(const TStoreBinding&) = delete;
    ~TStoreBinding() { Unsubscribe(); }

    // Binds store (nil allowed): changes call onChange from now on. Then refresh runs once, so
    // the panel shows the new store (or empties itself for nil) at once.
    void Attach(TStore* store, std::function<void()> onChange, const std::function<void()>& refresh)
    {
        Unsubscribe();
        FStore = store;
        if (FStore)
        {
            FStore->OnChange = [handler = std::move(onChange)](TStore*) {
                if (handler)
                    handler();
            };
        }
        if (refresh)
            refresh();
    }

    TStore* Store() const { return FStore; }

private:
    void Unsubscribe()
    {
        if (FStore)
            FStore->OnChange = nullptr;
        FStore = nullptr;
    }

    TStore* FStore = nullptr;
};
