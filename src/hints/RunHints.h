#pragma once

#include "interpreter/TolmoExecutor.h"

#include <string>

class TTolmoProgram;

// One more line under a run-time error's message that says what went wrong in the pupil's
// words, or "" when the message says it all. Code page 1250.
std::string ExplainRunError(const TTolmoExecutor::TErrorInfo& error);

// The warning for a division by zero that the run lets through as INF or NAN.
std::string DivisionByZeroWarning();
