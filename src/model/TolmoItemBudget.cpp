#include "model/TolmoItemBudget.h"

#include "model/TolmoObject.h"

// Out of line, so that the checks on every list operation stay small.
void TTolmoItemBudget::Exceeded()
{
    throw ETolmoMemoryLimit();
}
