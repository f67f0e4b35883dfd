#pragma once

#include <cstdint>
#include <string>

// The decimal separator of the core, used both to write floats as text and to read texts as
// numbers. By default it is the user's LC_NUMERIC decimal point (',' when that is unknown).
void SetDecimalSeparator(char separator);
char DecimalSeparator();

// The decimal point of the user's LC_NUMERIC locale (',' when it cannot be told). Leaves the
// process's own numeric locale as it was.
char LocaleDecimalSeparator();

// A float in general format with at most 15 significant digits: fixed notation while the
// decimal exponent is between -5 and 14, otherwise "1E20", "1,5E-7". Infinities and the
// undefined value read "INF", "-INF" and "NAN".
std::string FloatToText(double value);

// Reads blanks, an optional sign, digits with the current decimal separator, an optional
// exponent ("E-7") and blanks. Anything else, or a value beyond the range of a double, fails.
bool TryTextToFloat(const std::string& text, double& value);

// As TryTextToFloat; throws EConvertError when the text is not a number.
double TextToFloat(const std::string& text);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4); fails
// for values outside the 32-bit range and for infinities and NaN.
bool TryRoundToInteger(double value, int32_t& result);

// As TryRoundToInteger; throws EIntOverflow when the value does not fit.
int32_t RoundToInteger(double value);
