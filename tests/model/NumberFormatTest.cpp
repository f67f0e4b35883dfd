/*
 * Tests the core's conversions between numbers and text. FloatToText writes up to 15 significant
 * digits, or an exponent form for large and tiny values. TryTextToFloat and TextToFloat read a
 * number using the separator set by SetDecimalSeparator. RoundToInteger rounds halves to the even
 * neighbour and fails outside the int32 range. TSeparatorGuard puts the previous separator back at
 * the end of each scope, so a case that changes it does not affect later tests.
 */
#include "model/NumberFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "ModelTestSupport.h"
#include "model/TolmoExceptions.h"

namespace
{

struct TFloatTextCase
{
    double Value;
    // Expected text written with ',' as the separator; the test swaps in the other separator
    // itself.
    const char* Comma; // with ',' as the separator
};

// The form switches between 15 and 16 digits before the point: 123456789012345.0 stays plain while
// 1e15 becomes "1E15". Tiny values switch below 0.00001: 0.000015 stays plain and 0.000001 becomes
// "1E-6". Both signs of zero print as "0".
const TFloatTextCase FloatTextCases[] = {
    {0.1, "0,1"},
    {1.0 / 3.0, "0,333333333333333"},
    {2.0 / 3.0, "0,666666666666667"},
    {0.1 + 0.2, "0,3"},
    {2, "2"},
    {-2.5, "-2,5"},
    {123.456, "123,456"},
    {1e10, "10000000000"},
    {2147483648.0, "2147483648"},
    {1e14, "100000000000000"},
    {123456789012345.0, "123456789012345"},
    {1e15, "1E15"},
    {999999999999999.9, "1E15"}, // rounds up to 16 digits before the point
    {1234567890123456.0, "1,23456789012346E15"},
    {1e20, "1E20"},
    {-1e20, "-1E20"},
    {1.23456789012345678, "1,23456789012346"},
    {0.0001, "0,0001"},
    {0.00001, "0,00001"},
    {0.000015, "0,000015"},
    {-0.00001, "-0,00001"},
    {0.000001, "1E-6"},
    {0.0000099999999999999999, "0,00001"}, // rounding to 15 digits decides the form
    {1.5e-7, "1,5E-7"},
    {-1.5e-7, "-1,5E-7"},
    {1e308, "1E308"},
    {5e-324, "4,94065645841247E-324"},
    {0.0, "0"},
    {-0.0, "0"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN"},
};

TEST(FloatToText, GeneralFormatWithCommaAndDot)
{
    for (const char separator : {',', '.'})
    {
        TSeparatorGuard guard(separator);
        for (const TFloatTextCase& c : FloatTextCases)
        {
            // One table serves both separators: with '.', "1,23456789012346E15" becomes
            // "1.23456789012346E15".
            std::string expected = c.Comma;
            for (char& ch : expected)
            {
                if (ch == ',')
                    ch = separator;
            }
            EXPECT_EQ(FloatToText(c.Value), expected) << "value " << c.Value << " separator " << separator;
        }
    }
}

TEST(FloatToText, DoesNotFollowTheGlobalLocale)
{
    TSeparatorGuard guard(',');
    // The previous locale is copied into a std::string because the pointer setlocale returns may
    // be overwritten by the next setlocale call.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A locale with ',' may be missing on the machine; the C locale must then not leak in either.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // The result depends only on SetDecimalSeparator. The C locale's separator must not show
    // through, whether or not the requested locale was set.
    EXPECT_EQ(FloatToText(1.5), "1,5");
    SetDecimalSeparator('.');
    EXPECT_EQ(FloatToText(1.5), "1.5");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

struct TTextFloatCase
{
    const char* Text;
    char Separator;
    bool Ok;
    double Value;
};

// A text using the other separator fails. Blanks are allowed around the number but not inside it.
// An underflowing "1e-400" reads as 0, while an overflowing "1e400" fails.
const TTextFloatCase TextFloatCases[] = {
    {"1,5", ',', true, 1.5},
    {"1.5", '.', true, 1.5},
    {"1.5", ',', false, 0},
    {"1,5", '.', false, 0},
    {"  -2,5  ", ',', true, -2.5},
    {"+3", ',', true, 3},
    {"42", ',', true, 42},
    {"1E3", ',', true, 1000},
    {"1,5e-2", ',', true, 0.015},
    {"2E+2", ',', true, 200},
    {",5", ',', true, 0.5},
    {"5,", ',', true, 5},
    {"1e-400", ',', true, 0},
    {"", ',', false, 0},
    {"   ", ',', false, 0},
    {",", ',', false, 0},
    {"abc", ',', false, 0},
    {"x1", ',', false, 0},
    {"1x", ',', false, 0},
    {"1 2", ',', false, 0},
    {"--1", ',', false, 0},
    {"1E", ',', false, 0},
    {"E5", ',', false, 0},
    {"1e400", ',', false, 0},
    {"1,2,3", ',', false, 0},
};

TEST(TextToFloat, ReadsNumbersWithTheCurrentSeparator)
{
    for (const TTextFloatCase& c : TextFloatCases)
    {
        TSeparatorGuard guard(c.Separator);
        double value = -99;
        EXPECT_EQ(TryTextToFloat(c.Text, value), c.Ok) << "'" << c.Text << "' with " << c.Separator;
        if (c.Ok)
        {
            EXPECT_DOUBLE_EQ(value, c.Value) << c.Text;
            // The throwing form must agree with TryTextToFloat: the same value on success and
            // EConvertError on failure.
            EXPECT_DOUBLE_EQ(TextToFloat(c.Text), c.Value);
        }
        else
        {
            EXPECT_THROW(TextToFloat(c.Text), EConvertError) << c.Text;
        }
    }
}

TEST(TextToFloat, ReadsBackWhatFloatToTextWrote)
{
    for (const char separator : {',', '.'})
    {
        TSeparatorGuard guard(separator);
        // The values cover both the plain and the exponent forms, in both separators.
        // EXPECT_DOUBLE_EQ allows a few units in the last place, which covers the 15-digit
        // rounding.
        for (const double value : {0.1, -2.5, 123456789012345.0, 1e20, 1.5e-7, 0.00001})
            EXPECT_DOUBLE_EQ(TextToFloat(FloatToText(value)), value);
    }
}

TEST(RoundToInteger, HalvesGoToTheEvenNeighbour)
{
    // 2.5 goes to 2 and 3.5 to 4. -2147483648.5 lies midway between -2147483648 and -2147483649,
    // so it goes to the even -2147483648, which still fits. The minimum is written as -2147483647
    // - 1 because 2147483648 does not fit an int literal.
    const struct
    {
        double Value;
        int32_t Expected;
    } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {-3.5, -4},
        {2.4999999, 2}, {2.5000001, 3}, {-2.6, -3}, {7.5, 8}, {0, 0},
        {2147483647.0, 2147483647}, {2147483647.4, 2147483647},
        {-2147483648.0, -2147483647 - 1}, {-2147483648.5, -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInteger(c.Value), c.Expected) << c.Value;
}

TEST(RoundToInteger, FailsOutsideTheIntegerRange)
{
    // 2147483647.5 fails because its even neighbour is 2147483648, one past the maximum. NaN and
    // the infinities fail as well.
    for (const double value : {2147483647.5, 2147483648.0, -2147483649.0, 1e10, -1e300,
                               std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    {
        int32_t result = 0;
        EXPECT_FALSE(TryRoundToInteger(value, result)) << value;
        EXPECT_THROW(RoundToInteger(value), EIntOverflow) << value;
    }
}

TEST(DecimalSeparator, LocaleDefaultLeavesTheProcessLocaleAlone)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // The separator itself depends on the machine's locale, so only its two possible values are
    // checked.
    const char separator = LocaleDecimalSeparator();
    EXPECT_TRUE(separator == ',' || separator == '.') << separator;
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), before);
}

} // namespace
