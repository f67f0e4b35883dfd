#include "interpreter/TolmoMemoryManager.h"

TTolmoMemoryManager::TTolmoMemoryManager()
{
    FVariables.OnChange = [this](TTolmoParamsList*) { Changed(); };
}

void TTolmoMemoryManager::Clear()
{
    // The list announces its clearing itself, which reaches OnChange through the observer.
    FVariables.Clear();
}

void TTolmoMemoryManager::Changed()
{
    if (OnChange)
        OnChange(this);
}
