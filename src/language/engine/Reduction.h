#pragma once
// Tokens and reductions own each other in turn, so they are declared together.
#include "language/engine/Token.h"
