#pragma once

#include "model/TolmoObject.h"

// Base of the objects a built program consists of. Positions are 1-based character positions
// of the object's first token in the prepared source text; -1 where it has no token of its own.
class TTolmoObjectProgram : public TTolmoObject
{
public:
    TTolmoObjectProgram() : TTolmoObject(okProgram) {}

    int Line = -1;
    int StartPos = -1;
    int EndPos = -1;

protected:
    explicit TTolmoObjectProgram(TTolmoObjectKind kind) : TTolmoObject(kind) {}
};
