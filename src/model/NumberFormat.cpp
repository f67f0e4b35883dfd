/*
 * Converts between doubles and text with a configurable decimal separator, and rounds doubles to
 * 32-bit integers. The separator sits in an atomic that starts at zero; DecimalSeparator fills it
 * lazily from the user's locale unless SetDecimalSeparator stored one first. FloatToText and
 * TryTextToFloat read it on every call. FloatToText rebuilds fixed or exponent notation from the
 * scientific output of to_chars; TryTextToFloat rewrites the input into a '.'-separated text for
 * from_chars. The throwing variants wrap the Try functions.
 */
#include "model/NumberFormat.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <clocale>
#include <langinfo.h>
#include <locale.h>
#include <cmath>
#include <limits>
#include <system_error>

#include "model/TolmoExceptions.h"

namespace
{

// 0 until the separator is first needed or set.
std::atomic<char> CurrentSeparator{0};

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

} // namespace

char LocaleDecimalSeparator()
{
    // Asked of a locale object of its own: switching the process's numeric locale, even for a
    // moment, would change how runs on other threads (pupils graded side by side) read and write numbers.
    char result = ',';
    // The locale is built from the environment; if newlocale returns null, the ',' default stays.
    if (const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr)))
    {
        const char* point = nl_langinfo_l(RADIXCHAR, user);
        // Only a one-character decimal point is taken; an empty or longer one keeps ','.
        if (point && point[0] != '\0' && point[1] == '\0')
            result = point[0];
        freelocale(user);
    }
    return result;
}

void SetDecimalSeparator(char separator)
{
    CurrentSeparator.store(separator);
}

char DecimalSeparator()
{
    char separator = CurrentSeparator.load();
    if (separator == 0)
    {
        char expected = 0;
        // Stores only if the value is still zero, so a separator set meanwhile by another thread
        // or by SetDecimalSeparator wins, and the reload returns whichever value is in place.
        CurrentSeparator.compare_exchange_strong(expected, LocaleDecimalSeparator());
        separator = CurrentSeparator.load();
    }
    return separator;
}

std::string FloatToText(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Catches -0.0 as well, so it prints "0" with no sign.
    if (value == 0)
        return "0";

    // Fifteen significant digits, rounded correctly: "d.dddddddddddddde+XX".
    char buffer[64];
    // Fourteen digits after the point plus the leading one give fifteen significant digits.
    const auto converted = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string scientific(buffer, converted.ptr);

    size_t pos = 0;
    const bool negative = scientific[pos] == '-';
    if (negative)
        ++pos;
    std::string digits;
    // Collects the mantissa digits without the point and stops at the 'e'.
    for (; pos < scientific.size() && scientific[pos] != 'e'; ++pos)
    {
        if (IsDigit(scientific[pos]))
            digits += scientific[pos];
    }
    int exponent = 0;
    // Skips the 'e' and any '+', leaving a '-' for from_chars; "1.50000000000000e-07" gives -7.
    std::from_chars(scientific.data() + pos + (scientific[pos + 1] == '+' ? 2 : 1),
                    scientific.data() + scientific.size(), exponent);
    // Trailing zeros go, keeping one digit: "150000000000000" becomes "15".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const char separator = DecimalSeparator();
    std::string text = negative ? "-" : "";
    // With a ',' separator, 1e20 gives digits "1" and "1E20", and 1.5e-7 gives "1,5E-7".
    if (exponent >= 15 || exponent < -5)
    {
        text += digits[0];
        if (digits.size() > 1)
        {
            text += separator;
            text.append(digits, 1, std::string::npos);
        }
        text += 'E';
        text += std::to_string(exponent);
    }
    else if (exponent >= 0)
    {
        // 123.45 has exponent 2, so three integer digits of "12345" give "123,45"; 1200 gives
        // digits "12" padded with two zeros to "1200".
        const size_t integerDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= integerDigits)
        {
            text += digits;
            text.append(integerDigits - digits.size(), '0');
        }
        else
        {
            text.append(digits, 0, integerDigits);
            text += separator;
            text.append(digits, integerDigits, std::string::npos);
        }
    }
    else
    {
        // 0.0015 has exponent -3: "0," plus two zeros plus "15" gives "0,0015".
        text += '0';
        text += separator;
        text.append(static_cast<size_t>(-exponent - 1), '0');
        text += digits;
    }
    return text;
}

bool TryTextToFloat(const std::string& text, double& value)
{
    const char separator = DecimalSeparator();
    size_t pos = 0;
    const size_t end = text.size();
    while (pos < end && IsBlank(text[pos]))
        ++pos;

    std::string normal;
    if (pos < end && (text[pos] == '+' || text[pos] == '-'))
    {
        if (text[pos] == '-')
            normal += '-';
        ++pos;
    }
    // The magnitude's decimal exponent, estimated from the digits, tells overflow from underflow.
    int magnitude = 0;
    bool seenNonZero = false;
    size_t mantissaDigits = 0;
    // The magnitude counts integer digits after the first non-zero one: "0120" ends with magnitude
    // 2, as 120 is 1.2e2.
    for (; pos < end && IsDigit(text[pos]); ++pos, ++mantissaDigits)
    {
        normal += text[pos];
        if (seenNonZero)
            ++magnitude;
        else if (text[pos] != '0')
            seenNonZero = true;
    }
    // A missing integer part, as in ",5", becomes "0", so the normal text reads "0.5".
    if (mantissaDigits == 0)
        normal += '0';
    // Only the current separator is taken; a '.' when the separator is ',' is left over and fails
    // below.
    if (pos < end && text[pos] == separator)
    {
        normal += '.';
        ++pos;
        const size_t integerDigits = mantissaDigits;
        for (; pos < end && IsDigit(text[pos]); ++pos, ++mantissaDigits)
        {
            normal += text[pos];
            // Leading fractional zeros lower the magnitude: ",005" ends at -3, as 0.005 is 5e-3.
            if (!seenNonZero)
            {
                --magnitude;
                if (text[pos] != '0')
                    seenNonZero = true;
            }
        }
        // "5," gains a trailing '0' and reads "5.0".
        if (mantissaDigits == integerDigits)
            normal += '0';
    }
    // Fails when there are no digits at all, as in "", "-" or ",".
    if (mantissaDigits == 0)
        return false;
    if (pos < end && (text[pos] == 'E' || text[pos] == 'e'))
    {
        ++pos;
        std::string exponent;
        if (pos < end && (text[pos] == '+' || text[pos] == '-'))
        {
            if (text[pos] == '-')
                exponent += '-';
            ++pos;
        }
        const size_t firstDigit = pos;
        for (; pos < end && IsDigit(text[pos]); ++pos)
            exponent += text[pos];
        // An exponent mark with no digits ("1E", "1E+") fails.
        if (pos == firstDigit)
            return false;
        normal += 'e';
        normal += exponent;
        long long shift = 0;
        const auto parsed = std::from_chars(exponent.data(), exponent.data() + exponent.size(), shift);
        // Exponents too long for long long are clamped to a signed 100000, so the sign still tells
        // overflow from underflow.
        if (parsed.ec == std::errc::result_out_of_range)
            shift = exponent[0] == '-' ? -100000 : 100000;
        // Clamping the sum keeps the int conversion in range.
        magnitude = static_cast<int>(std::max(-100000LL, std::min(100000LL, shift + magnitude)));
    }
    while (pos < end && IsBlank(text[pos]))
        ++pos;
    // Anything but blanks after the number fails.
    if (pos != end)
        return false;

    double result = 0;
    const auto parsed = std::from_chars(normal.data(), normal.data() + normal.size(), result);
    // from_chars reports too large and too small alike as out of range; all-zero digits or a
    // negative magnitude mean underflow and give a signed zero, anything else is overflow and
    // fails.
    if (parsed.ec == std::errc::result_out_of_range)
    {
        if (!seenNonZero || magnitude < 0)
        {
            // Too small for a double: it reads as zero.
            value = normal[0] == '-' ? -0.0 : 0.0;
            return true;
        }
        return false;
    }
    if (parsed.ec != std::errc() || parsed.ptr != normal.data() + normal.size())
        return false;
    value = result;
    return true;
}

double TextToFloat(const std::string& text)
{
    double value = 0;
    if (!TryTextToFloat(text, value))
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return value;
}

bool TryRoundToInteger(double value, int32_t& result)
{
    if (!std::isfinite(value))
        return false;
    // Ties go to even: 2.5 stays 2, 3.5 becomes 4, and -2.5 (floor -3, odd) becomes -2.
    double rounded = std::floor(value);
    const double fraction = value - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0))
        rounded += 1;
    // The check comes after rounding: 2147483647.4 fits, but 2147483647.5 rounds up to 2147483648
    // and fails.
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return false;
    result = static_cast<int32_t>(rounded);
    return true;
}

int32_t RoundToInteger(double value)
{
    int32_t result = 0;
    if (!TryRoundToInteger(value, result))
        throw EIntOverflow("Float value " + FloatToText(value) + " out of integer range");
    return result;
}
