/*
 * Checks the scalar value model: ApplyOperator on raw TTolmoData values of the five kinds,
 * CommonKind's choice of kind for a pair of kinds, and the value object classes whose ApplyOp
 * wraps a result in a new temporary object. A table of operator cases drives the main test. Each
 * case names a left operand, an operator code and a right operand, then either an expected value
 * or the exception class it must throw. Tests that parse or print decimals hold a TSeparatorGuard
 * for their whole body, because the expected texts and parsed strings depend on the decimal
 * separator.
 */
#include "model/TolmoObjectAtomValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "ModelTestSupport.h"
#include "model/TolmoExceptions.h"

namespace
{

// These are the 32-bit bounds where an Integer result stops fitting, so the table expects a Float
// instead, e.g. IntMax + 1 gives 2147483648.0.
const int32_t IntMin = std::numeric_limits<int32_t>::min();
const int32_t IntMax = std::numeric_limits<int32_t>::max();
const double Inf = std::numeric_limits<double>::infinity();

// The one-letter builders keep the table rows short. N() is the default value, which the table
// uses as the empty operand and which Describe labels with the first kind letter.
TTolmoData N()
{
    return TTolmoData();
}
TTolmoData I(int32_t v)
{
    return TTolmoData::FromInteger(v);
}
TTolmoData F(double v)
{
    return TTolmoData::FromFloat(v);
}
TTolmoData S(const std::string& v)
{
    return TTolmoData::FromString(v);
}
TTolmoData B(bool v)
{
    return TTolmoData::FromBoolean(v);
}

// This is the outcome a case expects. No means compare with Expected. Each other member selects
// the exception the table loop expects: EDivByZero, EZeroDivide, EConvertError or EIntOverflow.
enum class TFails
{
    No,
    DivByZero,
    ZeroDivide,
    Convert,
    IntOverflow,
};

struct TOperatorCase
{
    TTolmoData Left;
    // This is the operator code as ApplyOperator takes it. The last rows use 19 and 255 to check
    // codes that name no operator; both give the empty value.
    uint8_t Op;
    TTolmoData Right;
    TTolmoData Expected; // ignored when the case fails; a NaN float matches a NaN result
    // Defaults to No, so rows that expect a value give only four fields.
    TFails Fails = TFails::No;
};

// Kinds x operators: every common kind with its arithmetic, bitwise, logical and comparison
// rules, the overflow-to-Float cases and every error case. The separator is ','.
const TOperatorCase OperatorCases[] = {
    // Integer kind
    {I(7), opAdd, I(2), I(9)},
    {I(7), opSub, I(2), I(5)},
    {I(7), opMul, I(2), I(14)},
    {I(7), opDiv, I(2), F(3.5)},
    {I(6), opDiv, I(3), F(2)},
    {I(7), opIntDiv, I(2), I(3)},
    {I(-7), opIntDiv, I(2), I(-3)},
    {I(-7), opMod, I(2), I(-1)},
    {I(7), opMod, I(-2), I(1)},
    {I(6), opAnd, I(3), I(2)},
    {I(6), opOr, I(3), I(7)},
    {I(IntMax), opAdd, I(1), F(2147483648.0)},
    {I(IntMin), opSub, I(1), F(-2147483649.0)},
    {I(100000), opMul, I(100000), F(1e10)},
    {I(IntMin), opIntDiv, I(-1), F(2147483648.0)},
    {I(IntMin), opMod, I(-1), I(0)},
    {I(IntMax), opAdd, I(IntMin), I(-1)},
    {I(1), opIntDiv, I(0), {}, TFails::DivByZero},
    {I(1), opMod, I(0), {}, TFails::DivByZero},
    {I(1), opDiv, I(0), F(Inf)},
    {I(-1), opDiv, I(0), F(-Inf)},
    {I(0), opDiv, I(0), F(std::numeric_limits<double>::quiet_NaN())},
    {I(5), opAdd, N(), I(5)},
    {N(), opMul, I(3), I(0)},
    {I(5), opAdd, B(true), I(4)},
    {B(true), opMul, I(3), I(-3)},
    {I(5), opAnd, B(true), I(5)},
    // Float kind
    {F(1.5), opAdd, I(1), F(2.5)},
    {F(2.5), opMul, I(2), F(5)},
    {F(1), opDiv, F(0), F(Inf)},
    {F(7.5), opIntDiv, I(2), I(4)},
    {F(2.5), opIntDiv, I(1), I(2)},
    {F(7.5), opMod, I(3), I(2)},
    {F(5.5), opAnd, I(3), I(2)},
    {F(4.5), opOr, I(1), I(5)},
    {F(1e10), opIntDiv, I(2), {}, TFails::IntOverflow},
    {F(3), opIntDiv, F(0.4), {}, TFails::DivByZero},
    {F(1.5), opAdd, B(true), F(0.5)},
    {N(), opAdd, F(1.5), F(1.5)},
    {S("2"), opAdd, I(3), F(5)},
    {S("2,5"), opMul, I(2), F(5)},
    {I(10), opSub, S(" 4 "), F(6)},
    {S("x"), opAdd, I(1), {}, TFails::Convert},
    {S("7,5"), opIntDiv, I(2), I(4)},
    {S("x"), opMod, F(2), {}, TFails::Convert},
    // String kind
    {S("ab"), opAdd, S("cd"), S("abcd")},
    {S("ab"), opAdd, N(), S("ab")},
    {N(), opAdd, S("ab"), S("ab")},
    {S("6"), opSub, S("2"), F(4)},
    {S("6"), opMul, S("2"), F(12)},
    {S("6"), opDiv, S("0"), F(Inf)},
    {S("7"), opIntDiv, S("2"), I(3)},
    {S("7"), opMod, S("2"), I(1)},
    {S("6"), opAnd, S("3"), I(2)},
    {S("6"), opOr, S("3"), I(7)},
    {S("a"), opSub, S("b"), {}, TFails::Convert},
    {S("7"), opIntDiv, S("0"), {}, TFails::DivByZero},
    {S("1e10"), opOr, S("1"), {}, TFails::IntOverflow},
    // Boolean kind
    {B(true), opAnd, B(true), B(true)},
    {B(true), opAnd, B(false), B(false)},
    {B(false), opOr, B(true), B(true)},
    {B(false), opOr, B(false), B(false)},
    {B(true), opAdd, B(true), F(-2)},
    {B(true), opSub, B(false), F(-1)},
    {B(true), opDiv, B(false), F(-Inf)},
    {B(true), opIntDiv, B(true), I(1)},
    {B(true), opMod, B(false), {}, TFails::DivByZero},
    {S("True"), opAnd, B(true), B(true)},
    {S(Cp("prawda")), opAnd, B(true), B(true)},
    {S(Cp("FAŁSZ")), opOr, B(false), B(false)},
    {S("1"), opAnd, B(true), B(true)},
    {S("abc"), opAnd, B(true), {}, TFails::Convert},
    {N(), opAnd, B(true), B(false)},
    {N(), opOr, B(true), B(true)},
    // Both empty
    {N(), opAdd, N(), N()},
    {N(), opSub, N(), N()},
    {N(), opMul, N(), N()},
    {N(), opAnd, N(), N()},
    {N(), opOr, N(), N()},
    {N(), opDiv, N(), {}, TFails::ZeroDivide},
    {N(), opIntDiv, N(), {}, TFails::DivByZero},
    {N(), opMod, N(), {}, TFails::DivByZero},
    // Comparisons in the common kind
    {I(1), opEq, F(1.0), B(true)},
    {I(1), opLt, I(2), B(true)},
    {I(2), opLe, I(2), B(true)},
    {I(3), opGe, I(4), B(false)},
    {I(3), opGt, I(2), B(true)},
    {I(3), opNe, I(3), B(false)},
    {F(0.5), opGt, I(0), B(true)},
    {S("a"), opLt, S("b"), B(true)},
    {S("B"), opLt, S("a"), B(true)},
    {S("ab"), opEq, S("ab"), B(true)},
    {S("ab"), opNe, S("aB"), B(true)},
    {S(Cp("ż")), opGt, S("z"), B(true)}, // bytes compare unsigned
    {S("10"), opGt, I(9), B(true)},
    {S("x"), opEq, I(1), {}, TFails::Convert},
    {B(true), opGt, B(false), B(true)},
    {B(false), opLt, B(true), B(true)},
    {B(true), opEq, S("True"), B(true)},
    {B(true), opEq, I(-1), B(true)},
    {N(), opEq, N(), B(true)},
    {N(), opNe, N(), B(false)},
    {N(), opLt, N(), B(false)},
    {N(), opGe, N(), B(true)},
    {N(), opEq, I(0), B(true)},
    {N(), opEq, S(""), B(true)},
    {F(std::numeric_limits<double>::quiet_NaN()), opEq, F(1), B(false)},
    // Unary operators ignore the right operand
    {I(5), opParen, {}, I(5)},
    {S("x"), opPlus, {}, S("x")},
    {B(true), opParen, {}, B(true)},
    {I(5), opNeg, {}, I(-5)},
    {I(IntMin), opNeg, {}, I(IntMin)},
    {F(2.5), opNeg, {}, F(-2.5)},
    {S("3"), opNeg, {}, F(-3)},
    {S("x"), opNeg, {}, {}, TFails::Convert},
    {N(), opNeg, {}, I(0)},
    {B(true), opNeg, {}, I(1)},
    {I(0), opNot, {}, I(-1)},
    {I(5), opNot, {}, I(-6)},
    {B(true), opNot, {}, B(false)},
    {F(2.5), opNot, {}, I(-3)},
    {F(1e10), opNot, {}, {}, TFails::IntOverflow},
    {N(), opNot, {}, I(-1)},
    {S("True"), opNot, {}, B(false)},
    {S("5"), opNot, {}, I(-6)},
    {I(5), opNeg, I(100), I(-5)},
    // No operation
    {I(5), opNone, I(2), N()},
    {I(5), 19, I(2), N()},
    {I(5), 255, I(2), N()},
};

// NaN never compares equal to itself, so an expected NaN Float is matched by any NaN Float result,
// as the 0 / 0 row needs. Every other expectation goes through TTolmoData's operator==.
bool SameData(const TTolmoData& actual, const TTolmoData& expected)
{
    if (expected.Kind() == vkFloat && std::isnan(expected.Float()))
        return actual.Kind() == vkFloat && std::isnan(actual.Float());
    return actual == expected;
}

// Labels a value for failure messages as the letter of its kind followed by its ToText in
// parentheses.
std::string Describe(const TTolmoData& d)
{
    // Kind() indexes this array, so it needs one letter per kind value, in the order of the kinds'
    // numeric values.
    static const char* const kinds[] = {"N", "I", "F", "S", "B"};
    return std::string(kinds[d.Kind()]) + "(" + d.ToText() + ")";
}

TEST(ApplyOperator, TableOfKindsAndOperators)
{
    // Rows with ',' decimals, such as "2,5" * 2 giving 5, only parse as numbers while ',' is the
    // separator.
    TSeparatorGuard guard(',');
    for (const TOperatorCase& c : OperatorCases)
    {
        // Built before the switch so that every failing expectation names both operands and the
        // numeric operator code.
        const std::string what = Describe(c.Left) + " op " + std::to_string(c.Op) + " " + Describe(c.Right);
        switch (c.Fails)
        {
        case TFails::No: {
            // Right is passed by address for binary and unary operators alike. Unary rows leave it
            // default, and the table expects it to be ignored, as the opNeg row with I(100) shows.
            const TTolmoData result = ApplyOperator(c.Op, c.Left, &c.Right);
            EXPECT_TRUE(SameData(result, c.Expected)) << what << " gave " << Describe(result) << ", expected "
                                                      << Describe(c.Expected);
            break;
        }
        // Integer division and modulo by zero expect EDivByZero, while true division by zero gives
        // ±Inf or NaN. In this table EZeroDivide is expected only for empty / empty.
        case TFails::DivByZero:
            EXPECT_THROW(ApplyOperator(c.Op, c.Left, &c.Right), EDivByZero) << what;
            break;
        case TFails::ZeroDivide:
            EXPECT_THROW(ApplyOperator(c.Op, c.Left, &c.Right), EZeroDivide) << what;
            break;
        // Expected when a String cannot be read as the kind the pair needs, e.g. "x" + 1 or "abc"
        // And true.
        case TFails::Convert:
            EXPECT_THROW(ApplyOperator(c.Op, c.Left, &c.Right), EConvertError) << what;
            break;
        // Expected when a Float rounded for an integer-only operator does not fit in 32 bits, e.g.
        // 1e10 div 2 or Not 1e10.
        case TFails::IntOverflow:
            EXPECT_THROW(ApplyOperator(c.Op, c.Left, &c.Right), EIntOverflow) << what;
            break;
        }
    }
}

// With '.' as the separator, "2.5" reads as 2.5 and the sum is 3.5, while "2,5" is no longer a
// number and throws. This mirrors the table's ',' rows.
TEST(ApplyOperator, NumbersInTextFollowTheSeparator)
{
    TSeparatorGuard guard('.');
    const TTolmoData one = I(1);
    EXPECT_EQ(ApplyOperator(opAdd, S("2.5"), &one), F(3.5));
    EXPECT_THROW(ApplyOperator(opAdd, S("2,5"), &one), EConvertError);
}

// Every ordered pair of the five kinds, walked from vkNull to vkBoolean, must give the same common
// kind both ways. Three pairs are then pinned: String with Integer widens to Float, Boolean with
// Integer stays Integer, and String with Boolean becomes Boolean.
TEST(CommonKind, IsSymmetric)
{
    for (int a = vkNull; a <= vkBoolean; ++a)
    {
        for (int b = vkNull; b <= vkBoolean; ++b)
            EXPECT_EQ(CommonKind(TValueKind(a), TValueKind(b)), CommonKind(TValueKind(b), TValueKind(a)));
    }
    EXPECT_EQ(CommonKind(vkString, vkInteger), vkFloat);
    EXPECT_EQ(CommonKind(vkBoolean, vkInteger), vkInteger);
    EXPECT_EQ(CommonKind(vkString, vkBoolean), vkBoolean);
}

// ApplyOp returns a new object with Temporary = 1 whose class follows the result's kind. Integer 7
// / Integer 2 gives a Float printed "3,5" under the ',' guard. String "2" + String "2"
// concatenates to "22". String "2" + Integer 7 gives Float 9. An unknown operator gives the empty
// object printed "?".
TEST(ValueObjects, ApplyOpMakesATemporaryObjectOfTheResultKind)
{
    TSeparatorGuard guard(',');
    const TTolmoObjectInteger seven(7);
    const TTolmoObjectInteger two(2);
    const TTolmoObjectString text("2");
    const TTolmoObjectBoolean yes(true);
    const TTolmoObjectGlobalNull empty;

    const struct
    {
        std::unique_ptr<TTolmoObject> Result;
        std::string TypeName;
        std::string Text;
    } cases[] = {
        {seven.ApplyOp(opAdd, &two), Cp("Liczba całkowita"), "9"},
        {seven.ApplyOp(opDiv, &two), "Liczba rzeczywista", "3,5"},
        {text.ApplyOp(opAdd, &text), Cp("Ciąg znaków"), "22"},
        {text.ApplyOp(opAdd, &seven), "Liczba rzeczywista", "9"},
        {seven.ApplyOp(opLt, &two), Cp("Wartość logiczna"), Cp("Fałsz")},
        {yes.ApplyOp(opAnd, &yes), Cp("Wartość logiczna"), "Prawda"},
        {empty.ApplyOp(opAdd, &empty), "Pusty obiekt", "?"},
        {seven.ApplyOp(opNone, &two), "Pusty obiekt", "?"},
        {seven.ApplyOp(opNeg, nullptr), Cp("Liczba całkowita"), "-7"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.Result->Temporary, 1);
        EXPECT_EQ(c.Result->TypeName(), c.TypeName);
        EXPECT_EQ(c.Result->AsText(), c.Text);
    }
    // The operands are const and must come out unchanged. Only results are marked temporary, so
    // seven keeps Temporary 0.
    EXPECT_EQ(seven.Data, I(7));
    EXPECT_EQ(two.Data, I(2));
    EXPECT_EQ(seven.Temporary, 0);
}

// The ApplyOp results are chained. Two comparisons give Boolean objects, and And of them is again
// a TTolmoObjectBoolean. Parentheses then Not over an equality give the false text. The unique_ptr
// from opParen is a temporary destroyed at the end of the full expression.
TEST(ValueObjects, BooleanResultsPrintInPolish)
{
    const TTolmoObjectInteger one(1), two(2), three(3);
    const auto a = one.ApplyOp(opLt, &two);
    const auto b = two.ApplyOp(opLt, &three);
    const auto both = a->ApplyOp(opAnd, b.get());
    EXPECT_NE(dynamic_cast<TTolmoObjectBoolean*>(both.get()), nullptr);
    EXPECT_EQ(both->AsText(), "Prawda");

    const auto equal = one.ApplyOp(opEq, &one);
    const auto negated = equal->ApplyOp(opParen, nullptr)->ApplyOp(opNot, nullptr);
    EXPECT_EQ(negated->AsText(), Cp("Fałsz"));
}

// ApplyOp takes only value objects as the right operand: a list or a variable throws EInvalidCast.
// So does a list given to the unary opNeg, whose result does not use it.
TEST(ValueObjects, RightOperandMustBeAScalar)
{
    const TTolmoObjectInteger one(1);
    TTolmoObjectList list;
    list.Add(std::make_unique<TTolmoObjectInteger>(2));
    const TTolmoObjectVariable variable("\"x");
    EXPECT_THROW(one.ApplyOp(opAdd, &list), EInvalidCast);
    EXPECT_THROW(one.ApplyOp(opAdd, &variable), EInvalidCast);
    EXPECT_THROW(one.ApplyOp(opNeg, &list), EInvalidCast);
}

// A variable object holds a name, not a value. Arithmetic and AsInteger throw EAbstractError,
// while AsText returns the name exactly as given.
TEST(ValueObjects, VariableHasNoArithmetic)
{
    const TTolmoObjectVariable variable(":x");
    const TTolmoObjectInteger one(1);
    EXPECT_THROW(variable.ApplyOp(opAdd, &one), EAbstractError);
    EXPECT_THROW(variable.AsInteger(), EAbstractError);
    EXPECT_EQ(variable.AsText(), ":x");
    EXPECT_EQ(variable.TypeName(), "Zmienna");
}

// NameWithColon replaces a leading '"' with ':', keeps a leading ':', and leaves an empty name
// empty. For example, '"' alone becomes ':'.
TEST(ValueObjects, NameWithColon)
{
    EXPECT_EQ(TTolmoObjectVariable("\"abc").NameWithColon(), ":abc");
    EXPECT_EQ(TTolmoObjectVariable(":abc").NameWithColon(), ":abc");
    EXPECT_EQ(TTolmoObjectVariable("\"").NameWithColon(), ":");
    EXPECT_EQ(TTolmoObjectVariable("").NameWithColon(), "");
}

// Texts follow the ',' guard. Booleans print as the Polish words, and so do Strings spelled
// exactly "True" or "False". Lower-case "true" stays as it is, and a Float built from I(0) prints
// "0".
TEST(ValueObjects, TextsAndTypeNames)
{
    TSeparatorGuard guard(',');
    const struct
    {
        std::unique_ptr<TTolmoObject> Object;
        std::string Text;
        std::string TypeName;
    } cases[] = {
        {std::make_unique<TTolmoObjectInteger>(-42), "-42", Cp("Liczba całkowita")},
        {std::make_unique<TTolmoObjectFloat>(1.5), "1,5", "Liczba rzeczywista"},
        {std::make_unique<TTolmoObjectFloat>(I(0)), "0", "Liczba rzeczywista"},
        {std::make_unique<TTolmoObjectBoolean>(true), "Prawda", Cp("Wartość logiczna")},
        {std::make_unique<TTolmoObjectBoolean>(false), Cp("Fałsz"), Cp("Wartość logiczna")},
        {std::make_unique<TTolmoObjectString>(Cp("Zażółć")), Cp("Zażółć"), Cp("Ciąg znaków")},
        {std::make_unique<TTolmoObjectString>("True"), "Prawda", Cp("Ciąg znaków")},
        {std::make_unique<TTolmoObjectString>("False"), Cp("Fałsz"), Cp("Ciąg znaków")},
        {std::make_unique<TTolmoObjectString>("true"), "true", Cp("Ciąg znaków")},
        {std::make_unique<TTolmoObjectString>(""), "", Cp("Ciąg znaków")},
        {std::make_unique<TTolmoObjectGlobalNull>(), "?", "Pusty obiekt"},
        {std::make_unique<TTolmoObjectVariable>("\"slowo"), "\"slowo", "Zmienna"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.Object->AsText(), c.Text);
        EXPECT_EQ(c.Object->TypeName(), c.TypeName);
    }
}

// AsInteger gives a String's length, not its number, and a Boolean as -1 or 0. A Float is rounded
// half to even: 2.5 to 2, 3.5 to 4, -2.5 to -2, and -2.6 to the nearest integer, -3.
TEST(ValueObjects, AsIntegerOfEveryKind)
{
    const struct
    {
        std::unique_ptr<TTolmoObject> Object;
        int32_t Expected;
    } cases[] = {
        {std::make_unique<TTolmoObjectString>("abc"), 3},
        {std::make_unique<TTolmoObjectString>(""), 0},
        {std::make_unique<TTolmoObjectString>("12345"), 5}, // the length, not the number
        {std::make_unique<TTolmoObjectFloat>(2.5), 2},
        {std::make_unique<TTolmoObjectFloat>(3.5), 4},
        {std::make_unique<TTolmoObjectFloat>(-2.5), -2},
        {std::make_unique<TTolmoObjectFloat>(-2.6), -3},
        {std::make_unique<TTolmoObjectBoolean>(true), -1},
        {std::make_unique<TTolmoObjectBoolean>(false), 0},
        {std::make_unique<TTolmoObjectInteger>(7), 7},
        {std::make_unique<TTolmoObjectGlobalNull>(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Object->AsInteger(), c.Expected) << c.Object->AsText();
    // 3e9 lies above IntMax, 2147483647, and NaN has no integer value, so both throw EIntOverflow.
    EXPECT_THROW(TTolmoObjectFloat(3e9).AsInteger(), EIntOverflow);
    EXPECT_THROW(TTolmoObjectFloat(std::numeric_limits<double>::quiet_NaN()).AsInteger(), EIntOverflow);
}

// Clone gives a new object of the same dynamic class with equal Data and Temporary reset to 0. The
// later edit of text shows that the copy keeps its own string.
TEST(ValueObjects, CloneKeepsClassAndDataAndIsNotTemporary)
{
    std::unique_ptr<TTolmoObject> originals[] = {
        std::make_unique<TTolmoObjectInteger>(5),
        std::make_unique<TTolmoObjectFloat>(I(0)), // a Float made of an unconvertible literal
        std::make_unique<TTolmoObjectBoolean>(true),
        std::make_unique<TTolmoObjectString>("abc"),
        std::make_unique<TTolmoObjectGlobalNull>(),
    };
    for (auto& original : originals)
    {
        // The original is marked temporary first so the check below shows that Clone does not copy
        // the flag.
        original->Temporary = 1;
        const auto copy = original->Clone();
        EXPECT_NE(copy.get(), original.get());
        EXPECT_EQ(typeid(*copy), typeid(*original));
        EXPECT_EQ(copy->Temporary, 0);
        // Every original here is a value object, which makes the static_cast to TTolmoObjectValue
        // valid.
        EXPECT_EQ(static_cast<TTolmoObjectValue&>(*copy).Data, static_cast<TTolmoObjectValue&>(*original).Data);
    }
    TTolmoObjectString text("abc");
    const auto copy = text.Clone();
    text.Data = S("changed");
    EXPECT_EQ(copy->AsText(), "abc");

    // Variables clone too and keep their name.
    const TTolmoObjectVariable variable(":x");
    const auto variableCopy = variable.Clone();
    EXPECT_EQ(static_cast<TTolmoObjectVariable&>(*variableCopy).Name, ":x");
}

// NewValueObject maps each kind to its class, and the empty kind becomes the global null object.
TEST(ValueObjects, NewValueObjectPicksTheClassByKind)
{
    EXPECT_NE(dynamic_cast<TTolmoObjectGlobalNull*>(NewValueObject(N()).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTolmoObjectInteger*>(NewValueObject(I(1)).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTolmoObjectFloat*>(NewValueObject(F(1)).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTolmoObjectString*>(NewValueObject(S("")).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTolmoObjectBoolean*>(NewValueObject(B(false)).get()), nullptr);
}

} // namespace
