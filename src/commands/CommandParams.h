#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TTolmoCommand;
class TTolmoObject;
class TTolmoParamsList;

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
// A word value ("name): its text with the leading double quote, held by the parameter list.
const std::string& GetVariableNameParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index);
// Any object; the list keeps owning it.
TTolmoObject* GetAnyParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index);

// Throws the readers' error for the parameter at index with the given ending.
[[noreturn]] void RaiseParamError(const TTolmoCommand& command, int index, std::string_view ending);
