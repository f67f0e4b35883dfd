#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoParams.h"

class TTolmoCommand;

// Readers of built-in command parameters, by 0-based position. A missing parameter or one of the
// wrong kind throws ETolmoValueTypeIncorrect with the text
//   Nieprawidłowy parametr numer <index + 1> w poleceniu "<command name as written>"<ending>
// which the executor shows unchanged and which stops the run.

// Any scalar value whose content reads as a number (nothing is 0, true is -1).
double GetFloatParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index);
// A scalar value whose content reads as a number, rounded half to even, within 32 bits.
int32_t GetIntParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index);
// Any scalar value, as text.
std::string GetTextOrNumberParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index);
// A command word taken from the following commands (its name), or an integer (in decimal).
std::string GetTextParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index);
// Throws the readers' error for the parameter at index with the given ending.
[[noreturn]] void RaiseParamError(const TTolmoCommand& command, int index, std::string_view ending);
// The errors of the two readers below, kept out of line.
[[noreturn]] void RaiseVariableNameError(const TTolmoCommand& command, int index);
[[noreturn]] void RaiseAnyParamError(const TTolmoCommand& command, int index);

// A word value ("name): its text with the leading double quote, held by the parameter list.
// Inline: every assignment reads one.
inline const std::string& GetVariableNameParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index)
{
    const TTolmoObject* object = params.ValueAt(index);
    if (object && object->ObjectKind() == okVariable)
        return static_cast<const TTolmoObjectVariable*>(object)->Name;
    RaiseVariableNameError(command, index);
}

// Any object; the list keeps owning it.
inline TTolmoObject* GetAnyParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index)
{
    if (TTolmoObject* object = params.ValueAt(index))
        return object;
    RaiseAnyParamError(command, index);
}
