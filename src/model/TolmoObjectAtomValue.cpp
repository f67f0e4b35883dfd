/*
 * Scalar arithmetic and comparison for Tolmo values, plus the value object classes built on them.
 * ApplyOperator dispatches unary codes to Unary. For binary codes it picks a common kind with
 * CommonKind, then routes to Compare, IntegerOperation, FloatOperation, text joining or the
 * truth-value branch. TTolmoObjectValue::ApplyOp turns the resulting TTolmoData into an object of
 * the matching class through NewValueObject and marks it Temporary. StoreDataInto skips that
 * allocation by overwriting an existing object, but only when its scalar class is the one
 * NewValueObject would choose; ScalarClassOf keeps the two in step.
 */
#include "model/TolmoObjectAtomValue.h"

#include <limits>

#include "text/PolishText.h"
#include "model/NumberFormat.h"
#include "model/TolmoExceptions.h"

namespace
{

// These words are the output of truth values and of the texts "True" and "False", and
// TextToBoolean also accepts them as input.
const char* const TrueText = "Prawda";
const char* const FalseText = "Fa\xB3sz";

// Common kind by the kinds of both operands, in the order vkNull .. vkBoolean.
const TValueKind CommonKindTable[5][5] = {
    //              N          I          F        S          B
    /* N */ {vkNull, vkInteger, vkFloat, vkString, vkBoolean},
    /* I */ {vkInteger, vkInteger, vkFloat, vkFloat, vkInteger},
    /* F */ {vkFloat, vkFloat, vkFloat, vkFloat, vkFloat},
    /* S */ {vkString, vkFloat, vkFloat, vkString, vkBoolean},
    /* B */ {vkBoolean, vkInteger, vkFloat, vkBoolean, vkBoolean},
};

// A text as a truth value: the words for true and false in either language, or a number.
bool TextToBoolean(const std::string& text)
{
    if (SameTextCp1250(text, "True") || SameTextCp1250(text, TrueText))
        return true;
    if (SameTextCp1250(text, "False") || SameTextCp1250(text, FalseText))
        return false;
    // A text that is not one of the four words is read as a number and is true when nonzero: "0.0"
    // gives false and "2" gives true. Any other text throws EConvertError.
    double number = 0;
    if (TryTextToFloat(text, number))
        return number != 0;
    throw EConvertError("'" + text + "' is not a valid boolean value");
}

// Unary's opNot uses this to negate a truth word logically, while a numeric text is complemented
// bitwise.
bool IsTruthWord(const std::string& text)
{
    return SameTextCp1250(text, "True") || SameTextCp1250(text, TrueText) || SameTextCp1250(text, "False")
        || SameTextCp1250(text, FalseText);
}

bool ToBoolean(const TTolmoData& data)
{
    switch (data.Kind())
    {
    case vkNull:
        return false;
    case vkInteger:
        return data.Integer() != 0;
    case vkFloat:
        return data.Float() != 0;
    case vkString:
        // A text operand may throw EConvertError here, so comparing or combining it as a truth
        // value can fail.
        return TextToBoolean(data.String());
    case vkBoolean:
        return data.Boolean();
    }
    return false;
}

// An operand of the integer kind: nothing, an integer or a truth value.
int32_t ToInt32(const TTolmoData& data)
{
    switch (data.Kind())
    {
    case vkInteger:
        return data.Integer();
    case vkBoolean:
        // True maps to -1, with all bits set, so bitwise And/Or treat it as all ones: true & 5
        // gives -1 & 5 = 5.
        return data.Boolean() ? -1 : 0;
    default:
        // Nothing reaches here and rounds to 0; floats and texts are read as numbers and rounded.
        return data.ToRoundedInteger();
    }
}

// Texts are returned raw, so a "True" operand joins or compares as "True", not as the word ToText
// would print.
std::string ToPlainText(const TTolmoData& data)
{
    return data.Kind() == vkString ? data.String() : data.ToText();
}

// value is the exact 64-bit result and again is the same operation done in double. Outside the
// 32-bit range the double wins: 2147483647 + 1 gives the Float 2147483648.0.
TTolmoData FromWide(long long value, double again)
{
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return TTolmoData::FromFloat(again);
    return TTolmoData::FromInteger(static_cast<int32_t>(value));
}

TTolmoData IntegerOperation(uint8_t op, int32_t a, int32_t b)
{
    // Widening to 64 bits means a sum, difference or product of two 32-bit values cannot overflow
    // before FromWide checks the range; a product is at most 2^62.
    const long long x = a;
    const long long y = b;
    switch (op)
    {
    case opAdd:
        return FromWide(x + y, static_cast<double>(a) + static_cast<double>(b));
    case opSub:
        return FromWide(x - y, static_cast<double>(a) - static_cast<double>(b));
    case opMul:
        return FromWide(x * y, static_cast<double>(a) * static_cast<double>(b));
    case opDiv:
        // Division always yields a Float, so 7 / 2 gives 3.5. The divisor is not checked here, and
        // zero follows double division.
        return TTolmoData::FromFloat(static_cast<double>(a) / static_cast<double>(b));
    case opIntDiv:
        if (b == 0)
            throw EDivByZero();
        // The one quotient beyond 32 bits (minimum / -1) becomes a Float like the other overflows.
        return FromWide(x / y, static_cast<double>(x / y));
    case opMod:
        if (b == 0)
            throw EDivByZero();
        // The remainder takes the dividend's sign, as C++ defines it: -7 mod 2 gives -1.
        return TTolmoData::FromInteger(static_cast<int32_t>(x % y));
    case opAnd:
        return TTolmoData::FromInteger(a & b);
    case opOr:
        return TTolmoData::FromInteger(a | b);
    }
    return TTolmoData();
}

// This handles only the four operators IsFloatOperator accepts. Callers send the rest to
// IntegerOperation with rounded operands.
TTolmoData FloatOperation(uint8_t op, double a, double b)
{
    switch (op)
    {
    case opAdd:
        return TTolmoData::FromFloat(a + b);
    case opSub:
        return TTolmoData::FromFloat(a - b);
    case opMul:
        return TTolmoData::FromFloat(a * b);
    case opDiv:
        return TTolmoData::FromFloat(a / b);
    }
    return TTolmoData();
}

bool IsFloatOperator(uint8_t op)
{
    return op == opAdd || op == opSub || op == opMul || op == opDiv;
}

TTolmoData Compare(uint8_t op, TValueKind kind, const TTolmoData& l, const TTolmoData& r)
{
    switch (kind)
    {
    case vkNull:
        // Two nothings are equal, so only =, >= and <= hold.
        return TTolmoData::FromBoolean(op == opEq || op == opGe || op == opLe);
    case vkInteger:
        return TTolmoData::FromBoolean(CompareValues(op, ToInt32(l), ToInt32(r)));
    case vkFloat:
        // A text compared in the float kind is read as a number, so a non-numeric text throws
        // EConvertError.
        return TTolmoData::FromBoolean(CompareValues(op, l.ToNumber(), r.ToNumber()));
    case vkString:
        // std::string compares bytes as unsigned characters, case-sensitive.
        return TTolmoData::FromBoolean(CompareValues(op, ToPlainText(l), ToPlainText(r)));
    case vkBoolean:
        // false orders below true.
        return TTolmoData::FromBoolean(CompareValues(op, ToBoolean(l), ToBoolean(r)));
    }
    return TTolmoData();
}

TTolmoData Unary(uint8_t op, const TTolmoData& l)
{
    // Parentheses and unary plus return the operand unchanged, whatever its kind.
    if (op == opParen || op == opPlus)
        return l;
    const TValueKind kind = l.Kind();
    if (op == opNeg)
    {
        switch (kind)
        {
        case vkNull:
            return TTolmoData::FromInteger(0);
        case vkInteger:
            // Two's complement: the most negative integer stays as it is.
            return TTolmoData::FromInteger(static_cast<int32_t>(0u - static_cast<uint32_t>(l.Integer())));
        case vkFloat:
            return TTolmoData::FromFloat(-l.Float());
        case vkString:
            return TTolmoData::FromFloat(-l.ToNumber());
        case vkBoolean:
            // Negating a truth value gives the integer 1 for true and 0 for false, the negation of
            // its -1/0 integer form.
            return TTolmoData::FromInteger(l.Boolean() ? 1 : 0);
        }
    }
    // opNot
    switch (kind)
    {
    case vkNull:
        // Not of nothing is ~0, which is -1.
        return TTolmoData::FromInteger(-1);
    case vkInteger:
        return TTolmoData::FromInteger(~l.Integer());
    case vkFloat:
        // The float is rounded first, so 2.6 becomes 3 and ~3 gives -4.
        return TTolmoData::FromInteger(~l.ToRoundedInteger());
    case vkString:
        // A truth word is negated logically. Any other text is read as a number, rounded and
        // complemented: "5" gives -6.
        if (IsTruthWord(l.String()))
            return TTolmoData::FromBoolean(!TextToBoolean(l.String()));
        return TTolmoData::FromInteger(~l.ToRoundedInteger());
    case vkBoolean:
        return TTolmoData::FromBoolean(!l.Boolean());
    }
    return TTolmoData();
}

} // namespace

TTolmoData TTolmoData::FromInteger(int32_t value)
{
    TTolmoData data;
    data.FValue = value;
    return data;
}

TTolmoData TTolmoData::FromFloat(double value)
{
    TTolmoData data;
    data.FValue = value;
    return data;
}

TTolmoData TTolmoData::FromString(std::string value)
{
    TTolmoData data;
    data.FValue = std::move(value);
    return data;
}

TTolmoData TTolmoData::FromBoolean(bool value)
{
    TTolmoData data;
    data.FValue = value;
    return data;
}

std::string TTolmoData::ToText() const
{
    switch (Kind())
    {
    case vkNull:
        return std::string();
    case vkInteger:
        return std::to_string(Integer());
    case vkFloat:
        return FloatToText(Float());
    case vkString:
        // Only the exact, case-sensitive texts "True" and "False" are replaced; every other text
        // prints as stored.
        if (String() == "True")
            return TrueText;
        if (String() == "False")
            return FalseText;
        return String();
    case vkBoolean:
        return Boolean() ? TrueText : FalseText;
    }
    return std::string();
}

int32_t TTolmoData::ToInteger() const
{
    switch (Kind())
    {
    case vkNull:
        return 0;
    case vkInteger:
        return Integer();
    case vkFloat:
        return RoundToInteger(Float());
    case vkString:
        // For a text this is its length, capped at the 32-bit maximum, not its numeric value: "12"
        // gives 2.
        return static_cast<int32_t>(std::min<size_t>(String().size(), std::numeric_limits<int32_t>::max()));
    case vkBoolean:
        return Boolean() ? -1 : 0;
    }
    return 0;
}

double TTolmoData::ToNumber() const
{
    switch (Kind())
    {
    case vkNull:
        return 0;
    case vkInteger:
        return Integer();
    case vkFloat:
        return Float();
    case vkString:
        return TextToFloat(String());
    case vkBoolean:
        return Boolean() ? -1.0 : 0.0;
    }
    return 0;
}

// Unlike ToInteger, a text is read as a number and rounded here, so "12" gives 12.
int32_t TTolmoData::ToRoundedInteger() const
{
    switch (Kind())
    {
    case vkInteger:
        return Integer();
    case vkBoolean:
        return Boolean() ? -1 : 0;
    default:
        return RoundToInteger(ToNumber());
    }
}

TValueKind CommonKind(TValueKind left, TValueKind right)
{
    // A kind outside the table counts as nothing.
    if (left > vkBoolean || right > vkBoolean)
        return vkNull;
    // The table is symmetric, and a nothing operand yields the other kind. Integer with String
    // gives vkFloat, so 1 + "2" adds 1.0 and 2.0 to give 3.0; String with Boolean gives vkBoolean.
    return CommonKindTable[left][right];
}

TTolmoData ApplyOperator(uint8_t op, const TTolmoData& left, const TTolmoData* right)
{
    // Code 0 and codes above opNe give nothing without reading the operands.
    if (op == opNone || op > opNe)
        return TTolmoData();
    // Codes opParen to opNot are unary and ignore right.
    if (op >= opParen && op <= opNot)
        return Unary(op, left);

    const TTolmoData nothing;
    // A nil right acts as nothing, so the common kind is the left operand's own kind.
    const TTolmoData& r = right ? *right : nothing;
    const TValueKind kind = CommonKind(left.Kind(), r.Kind());
    // Codes opEq to opNe compare in the common kind and always yield a truth value.
    if (op >= opEq)
        return Compare(op, kind, left, r);

    switch (kind)
    {
    // Only two nothings reach this kind. The division operators throw here, and the other
    // operators give nothing.
    case vkNull:
        if (op == opDiv)
            throw EZeroDivide();
        if (op == opIntDiv || op == opMod)
            throw EDivByZero();
        return TTolmoData();
    case vkInteger:
        // The integer kind also covers Integer with Boolean or nothing: 5 + true gives 5 + -1 = 4.
        return IntegerOperation(op, ToInt32(left), ToInt32(r));
    case vkFloat:
        if (IsFloatOperator(op))
            return FloatOperation(op, left.ToNumber(), r.ToNumber());
        // In the float kind, div, mod, And and Or first round both operands half to even: 7.6 div
        // 2 becomes 8 div 2 = 4.
        return IntegerOperation(op, left.ToRoundedInteger(), r.ToRoundedInteger());
    case vkString:
        if (op == opAdd)
        {
            std::string l = ToPlainText(left);
            const std::string rt = ToPlainText(r);
            // The length check runs before joining, so no text grows past MaxTextLength. Only text
            // with text or with nothing reaches this kind, and nothing joins as "".
            if (l.size() + rt.size() > MaxTextLength)
                throw ETolmoMemoryLimit();
            l += rt;
            return TTolmoData::FromString(std::move(l));
        }
        if (IsFloatOperator(op))
            return FloatOperation(op, left.ToNumber(), r.ToNumber());
        // Other text operators read both texts as numbers: "7" - "2" gives 5.0, and non-numeric
        // text throws EConvertError.
        return IntegerOperation(op, left.ToRoundedInteger(), r.ToRoundedInteger());
    case vkBoolean: {
        // Each operand becomes a truth value first, so a text such as "abc" throws EConvertError
        // even for And.
        const bool a = ToBoolean(left);
        const bool b = ToBoolean(r);
        if (op == opAnd)
            return TTolmoData::FromBoolean(a && b);
        if (op == opOr)
            return TTolmoData::FromBoolean(a || b);
        // Arithmetic on truth values uses -1 and 0: true - false gives -1.0, and any mod by false
        // throws EDivByZero.
        if (IsFloatOperator(op))
            return FloatOperation(op, a ? -1.0 : 0.0, b ? -1.0 : 0.0);
        return IntegerOperation(op, a ? -1 : 0, b ? -1 : 0);
    }
    }
    return TTolmoData();
}

std::unique_ptr<TTolmoObjectValue> NewValueObject(TTolmoData data)
{
    switch (data.Kind())
    {
    case vkInteger:
        return std::make_unique<TTolmoObjectInteger>(std::move(data));
    case vkFloat:
        return std::make_unique<TTolmoObjectFloat>(std::move(data));
    case vkString:
        return std::make_unique<TTolmoObjectString>(std::move(data));
    case vkBoolean:
        return std::make_unique<TTolmoObjectBoolean>(std::move(data));
    case vkNull:
        break;
    }
    // Nothing gives a new empty-value object on every call.
    return std::make_unique<TTolmoObjectGlobalNull>();
}

namespace
{

// The class NewValueObject makes for a kind.
uint8_t ScalarClassOf(TValueKind kind)
{
    // This mirrors the class NewValueObject picks for each kind, so StoreDataInto can check a
    // target without making an object.
    switch (kind)
    {
    case vkInteger:
        return scInteger;
    case vkFloat:
        return scFloat;
    case vkString:
        return scString;
    case vkBoolean:
        return scBoolean;
    case vkNull:
        break;
    }
    return scNull;
}

} // namespace

bool StoreDataInto(TTolmoObject& target, TTolmoData&& data)
{
    // A class mismatch, such as an Integer target receiving Float data, returns false and leaves
    // target untouched.
    if (target.ScalarClass() != ScalarClassOf(data.Kind()))
        return false;
    // ScalarClassOf never yields scVariable, so a matching target is one of the TTolmoObjectValue
    // classes and the cast holds.
    static_cast<TTolmoObjectValue&>(target).Data = std::move(data);
    // The stored object is reset to Temporary = 0, the state Clone and NewValueObject give.
    target.Temporary = 0;
    return true;
}

TTolmoObjectValue::TTolmoObjectValue(uint8_t scalarClass, TTolmoData data)
    : TTolmoObject(okValue, scalarClass), Data(std::move(data))
{
}

std::unique_ptr<TTolmoObject> TTolmoObjectValue::ApplyOp(uint8_t op, const TTolmoObject* right) const
{
    const TTolmoData* rightData = nullptr;
    // rightData stays nil for unary calls, and ApplyOperator treats nil as nothing.
    if (right)
    {
        // A list, variable or program object as right operand throws EInvalidCast.
        if (right->ObjectKind() != okValue)
            throw EInvalidCast();
        rightData = &static_cast<const TTolmoObjectValue*>(right)->Data;
    }
    std::unique_ptr<TTolmoObject> result = NewValueObject(ApplyOperator(op, Data, rightData));
    result->Temporary = 1;
    return result;
}

int32_t TTolmoObjectValue::AsInteger() const
{
    // This follows TTolmoData::ToInteger, so a text value counts as its length.
    return Data.ToInteger();
}

std::string TTolmoObjectValue::AsText() const
{
    return Data.ToText();
}

TTolmoObjectInteger::TTolmoObjectInteger(int32_t value)
    : TTolmoObjectValue(scInteger, TTolmoData::FromInteger(value))
{
}

TTolmoObjectInteger::TTolmoObjectInteger(TTolmoData data)
    : TTolmoObjectValue(scInteger, std::move(data))
{
}

std::string TTolmoObjectInteger::TypeName() const
{
    return "Liczba ca\xB3kowita";
}

std::unique_ptr<TTolmoObject> TTolmoObjectInteger::Clone() const
{
    // Each scalar Clone copies only Data into a fresh object with Temporary = 0.
    return std::make_unique<TTolmoObjectInteger>(Data);
}

TTolmoObjectFloat::TTolmoObjectFloat(double value)
    : TTolmoObjectValue(scFloat, TTolmoData::FromFloat(value))
{
}

TTolmoObjectFloat::TTolmoObjectFloat(TTolmoData data)
    : TTolmoObjectValue(scFloat, std::move(data))
{
}

std::string TTolmoObjectFloat::TypeName() const
{
    return "Liczba rzeczywista";
}

std::unique_ptr<TTolmoObject> TTolmoObjectFloat::Clone() const
{
    return std::make_unique<TTolmoObjectFloat>(Data);
}

TTolmoObjectBoolean::TTolmoObjectBoolean(bool value)
    : TTolmoObjectValue(scBoolean, TTolmoData::FromBoolean(value))
{
}

TTolmoObjectBoolean::TTolmoObjectBoolean(TTolmoData data)
    : TTolmoObjectValue(scBoolean, std::move(data))
{
}

std::string TTolmoObjectBoolean::AsText() const
{
    // If Data is not a truth value, FalseText is printed; the Data is not converted.
    return Data.Kind() == vkBoolean && Data.Boolean() ? TrueText : FalseText;
}

std::string TTolmoObjectBoolean::TypeName() const
{
    return "Warto\x9C\xE6 logiczna";
}

std::unique_ptr<TTolmoObject> TTolmoObjectBoolean::Clone() const
{
    return std::make_unique<TTolmoObjectBoolean>(Data);
}

TTolmoObjectString::TTolmoObjectString(std::string value)
    : TTolmoObjectValue(scString, TTolmoData::FromString(std::move(value)))
{
}

TTolmoObjectString::TTolmoObjectString(TTolmoData data)
    : TTolmoObjectValue(scString, std::move(data))
{
}

std::string TTolmoObjectString::TypeName() const
{
    return "Ci\xB9g znak\xF3w";
}

std::unique_ptr<TTolmoObject> TTolmoObjectString::Clone() const
{
    return std::make_unique<TTolmoObjectString>(Data);
}

TTolmoObjectGlobalNull::TTolmoObjectGlobalNull() : TTolmoObjectValue(scNull) {}

std::string TTolmoObjectGlobalNull::AsText() const
{
    // This prints "?", where Data.ToText of nothing would give "".
    return "?";
}

std::string TTolmoObjectGlobalNull::TypeName() const
{
    return "Pusty obiekt";
}

std::unique_ptr<TTolmoObject> TTolmoObjectGlobalNull::Clone() const
{
    return std::make_unique<TTolmoObjectGlobalNull>();
}

TTolmoObjectVariable::TTolmoObjectVariable(std::string name)
    : TTolmoObject(okVariable, scVariable), Name(std::move(name))
{
}

std::string TTolmoObjectVariable::NameWithColon() const
{
    if (Name.empty())
        return Name;
    // Only the first character is replaced: a Name of "\"abc" gives ":abc".
    return ":" + Name.substr(1);
}

std::string TTolmoObjectVariable::AsText() const
{
    return Name;
}

std::string TTolmoObjectVariable::TypeName() const
{
    return "Zmienna";
}

std::unique_ptr<TTolmoObject> TTolmoObjectVariable::Clone() const
{
    // The copy carries only Name.
    return std::make_unique<TTolmoObjectVariable>(Name);
}
