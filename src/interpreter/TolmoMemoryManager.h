#pragma once

#include <functional>

#include "model/TolmoParams.h"

// The global variables of a project, shared by the runs of all its files.
class TTolmoMemoryManager
{
public:
    TTolmoMemoryManager();
    TTolmoMemoryManager(const TTolmoMemoryManager&) = delete;
    TTolmoMemoryManager& operator=(const TTolmoMemoryManager&) = delete;

    // Fired after every addition, replacement or clearing of a global variable; one subscriber.
    std::function<void(TTolmoMemoryManager*)> OnChange;

    // Empties the variables (freeing their values) and notifies.
    void Clear();
    // Notifies without a change.
    void Changed();

    TTolmoParamsList& Variables() { return FVariables; }
    const TTolmoParamsList& Variables() const { return FVariables; }

private:
    TTolmoParamsList FVariables;
};
