/*
 * Picks the Polish noun form that agrees with a count and puts the count in front of it.
 */
#include "describe/Counted.h"

const char* CountedForm(long n, const char* one, const char* few, const char* many)
{
    const long last = n % 10;
    const long lastTwo = n % 100;
    // For example, 22 ends in 2 and its last two digits fall outside 12 to 14, so it takes the few
    // form.
    return n == 1 ? one : (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ? few : many;
}

std::string Counted(long n, const char* one, const char* few, const char* many)
{
    return std::to_string(n) + " " + CountedForm(n, one, few, many);
}
