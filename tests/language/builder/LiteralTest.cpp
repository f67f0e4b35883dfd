/*
 * Checks that TTolmoParser::MakeLiteral turns a literal's text, read through the grammar symbol
 * that matched it, into a value object of the expected class and data kind. It also checks that a
 * literal inside a built program reaches its command the same way. One parameterized test runs the
 * table of cases, and two further tests cover symbols that make nothing and literals in a whole
 * program.
 */
#include "BuilderTestSupport.h"

#include <string>

namespace
{

// The dynamic class the made object must have. It is kept apart from TValueKind because a Float
// object can hold integer data, as the overflow rows show.
enum class TClass
{
    Integer,
    Float,
    String,
};

// One row of the table. Only Number or only String is compared, and Kind chooses which.
struct TLiteralCase
{
    const char* Text;
    // The grammar symbol name that picks how Text is read, such as DecLiteral or HexLiteral.
    const char* Symbol;
    TClass Class;       // the object's class
    TValueKind Kind;    // the kind of its Data
    double Number;      // the value of numbers
    const char* String; // the value of strings (UTF-8)
};

class MakeLiteralTest : public ::testing::TestWithParam<TLiteralCase>
{
};

TEST_P(MakeLiteralTest, MakesTheValueObject)
{
    const TLiteralCase& c = GetParam();
    // The text passes through Cp first, the same conversion the expected strings get below.
    const std::unique_ptr<TTolmoObject> object = TTolmoParser::MakeLiteral(Cp(c.Text), c.Symbol);
    ASSERT_NE(object, nullptr);
    switch (c.Class)
    {
    case TClass::Integer:
        EXPECT_NE(dynamic_cast<TTolmoObjectInteger*>(object.get()), nullptr) << c.Text;
        break;
    case TClass::Float:
        EXPECT_NE(dynamic_cast<TTolmoObjectFloat*>(object.get()), nullptr) << c.Text;
        break;
    case TClass::String:
        EXPECT_NE(dynamic_cast<TTolmoObjectString*>(object.get()), nullptr) << c.Text;
        break;
    }
    // A freshly made literal is not a temporary.
    EXPECT_EQ(object->Temporary, 0);
    // The cast to a reference throws if the object is no TTolmoObjectValue, which fails the test
    // instead of dereferencing null.
    const TTolmoData& data = dynamic_cast<TTolmoObjectValue&>(*object).Data;
    ASSERT_EQ(data.Kind(), c.Kind) << c.Text;
    // Number is a double for every kind. Integers are compared after a cast to int32_t, so the -1
    // of $FFFFFFFF matches the 32-bit value.
    if (c.Kind == vkInteger)
        EXPECT_EQ(data.Integer(), static_cast<int32_t>(c.Number)) << c.Text;
    else if (c.Kind == vkFloat)
        EXPECT_DOUBLE_EQ(data.Float(), c.Number) << c.Text;
    else
        EXPECT_EQ(data.String(), Cp(c.String)) << c.Text;
}

// A one followed by 400 zeros is larger than the largest double (about 1.8e308), so its conversion
// fails.
const std::string kHugeDecimal = "1" + std::string(400, '0');

// The rows show that a comma and a dot both mark decimals, $ and # both start hex, and a doubled
// apostrophe stands for one. 1e-400 underflows to a Float 0, while 1e400 gives integer data 0. A
// {#nnn} code becomes a letter, while {#999} stays in the string as written.
INSTANTIATE_TEST_SUITE_P(
    Literals, MakeLiteralTest,
    ::testing::Values(
        TLiteralCase{"1", "DecLiteral", TClass::Integer, vkInteger, 1, ""},
        TLiteralCase{"007", "DecLiteral", TClass::Integer, vkInteger, 7, ""},
        TLiteralCase{"2147483647", "DecLiteral", TClass::Integer, vkInteger, 2147483647.0, ""},
        // Too large for 32 bits: a Float with the literal's value, not the integer 0.
        TLiteralCase{"2147483648", "DecLiteral", TClass::Float, vkFloat, 2147483648.0, ""},
        TLiteralCase{"99999999999", "DecLiteral", TClass::Float, vkFloat, 99999999999.0, ""},
        // Beyond a double: a Float object holding the integer 0, like any unconvertible number.
        TLiteralCase{kHugeDecimal.c_str(), "DecLiteral", TClass::Float, vkInteger, 0, ""},
        TLiteralCase{"1,5", "FloatLiteral", TClass::Float, vkFloat, 1.5, ""},
        TLiteralCase{"1.5", "FloatLiteral", TClass::Float, vkFloat, 1.5, ""},
        TLiteralCase{"0,001", "FloatLiteral", TClass::Float, vkFloat, 0.001, ""},
        TLiteralCase{"1e5", "RealLiteral", TClass::Float, vkFloat, 1e5, ""},
        TLiteralCase{"1,e5", "RealLiteral", TClass::Float, vkFloat, 1e5, ""},
        TLiteralCase{"1.5E-3", "RealLiteral", TClass::Float, vkFloat, 1.5e-3, ""},
        TLiteralCase{"2,5e+2", "RealLiteral", TClass::Float, vkFloat, 250, ""},
        TLiteralCase{"1e400", "RealLiteral", TClass::Float, vkInteger, 0, ""},
        TLiteralCase{"1e-400", "RealLiteral", TClass::Float, vkFloat, 0, ""},
        TLiteralCase{"$FF", "HexLiteral", TClass::Integer, vkInteger, 255, ""},
        TLiteralCase{"#ff", "HexLiteral", TClass::Integer, vkInteger, 255, ""},
        TLiteralCase{"$FFFFFFFF", "HexLiteral", TClass::Integer, vkInteger, -1, ""},
        TLiteralCase{"'abc'", "StringLiteral", TClass::String, vkString, 0, "abc"},
        TLiteralCase{"''", "StringLiteral", TClass::String, vkString, 0, ""},
        TLiteralCase{"''''", "StringLiteral", TClass::String, vkString, 0, "'"},
        TLiteralCase{"'it''s'''", "StringLiteral", TClass::String, vkString, 0, "it's'"},
        TLiteralCase{"'{#321}{#243}d{#378} {#999}'", "StringLiteral", TClass::String, vkString, 0, "Łódź {#999}"},
        TLiteralCase{"' 1,5 ; x '", "StringLiteral", TClass::String, vkString, 0, " 1,5 ; x "}));

// Only literal symbols produce objects; an identifier or an empty symbol name gives null.
TEST(MakeLiteral, OtherSymbolsMakeNothing)
{
    EXPECT_EQ(TTolmoParser::MakeLiteral("abc", "Identifier"), nullptr);
    EXPECT_EQ(TTolmoParser::MakeLiteral("1", ""), nullptr);
}

// The literal reaches the program the same way, Polish letters of strings restored.
TEST_F(BuilderTest, LiteralsInAProgram)
{
    ASSERT_TRUE(Build("PISZ 99999999999 1,5 $FF 'Zażółć gęślą jaźń'"));
    const TTolmoCommand* pisz = MainCommand(0);
    ASSERT_EQ(pisz->Arguments.Count(), 4);
    // In the dump, floats carry an f suffix, so the eleven-digit decimal shows as 1e+11f and 1,5
    // as 1.5f, while $FF prints as the integer 255.
    EXPECT_EQ(DumpCommand(pisz), Cp("PISZ 1e+11f 1.5f 255 'Zażółć gęślą jaźń'"));
    // The first argument stays a Float object even though its text was a decimal integer.
    EXPECT_NE(dynamic_cast<TTolmoObjectFloat*>(pisz->Arguments.Items(0)->Value.get()), nullptr);
}

} // namespace
