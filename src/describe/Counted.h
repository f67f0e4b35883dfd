#pragma once

#include <string>

// Polish numbers agree with their noun: 1 takes the first form, 2-4 (but not 12-14) and 22-24
// and so on the second, every other number the third. Works in any encoding.
const char* CountedForm(long n, const char* one, const char* few, const char* many);

// The number and its noun in the agreeing form: "1 krok", "3 kroki", "12 kroków".
std::string Counted(long n, const char* one, const char* few, const char* many);
