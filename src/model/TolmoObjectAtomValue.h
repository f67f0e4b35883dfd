#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "model/TolmoObject.h"
#include "text/PolishText.h"

// Kind of a scalar value; the order is that of the variant inside TTolmoData.
enum TValueKind : uint8_t
{
    vkNull = 0,
    vkInteger = 1,
    vkFloat = 2,
    vkString = 3,
    vkBoolean = 4,
};

// A tagged scalar: nothing, a 32-bit integer, a double, a code page 1250 text or a truth value.
class TTolmoData
{
public:
    TTolmoData() = default; // vkNull

    static TTolmoData FromInteger(int32_t value);
    static TTolmoData FromFloat(double value);
    static TTolmoData FromString(std::string value);
    static TTolmoData FromBoolean(bool value);

    TValueKind Kind() const { return static_cast<TValueKind>(FValue.index()); }

    // In place, for the evaluator's results stored into reused objects: a value of the same
    // kind is overwritten without the variant's generic machinery.
    void SetInteger(int32_t value)
    {
        if (int32_t* held = std::get_if<int32_t>(&FValue))
            *held = value;
        else
            FValue.emplace<int32_t>(value);
    }
    void SetFloat(double value)
    {
        if (double* held = std::get_if<double>(&FValue))
            *held = value;
        else
            FValue.emplace<double>(value);
    }
    void SetBoolean(bool value)
    {
        if (bool* held = std::get_if<bool>(&FValue))
            *held = value;
        else
            FValue.emplace<bool>(value);
    }
    // As assignment, with numbers and truth values copied the same way.
    void Assign(const TTolmoData& other)
    {
        switch (other.Kind())
        {
        case vkInteger:
            SetInteger(*std::get_if<int32_t>(&other.FValue));
            break;
        case vkFloat:
            SetFloat(*std::get_if<double>(&other.FValue));
            break;
        case vkBoolean:
            SetBoolean(*std::get_if<bool>(&other.FValue));
            break;
        default:
            FValue = other.FValue;
            break;
        }
    }

    // The held value; std::bad_variant_access when Kind differs.
    int32_t Integer() const { return std::get<int32_t>(FValue); }
    double Float() const { return std::get<double>(FValue); }
    const std::string& String() const { return std::get<std::string>(FValue); }
    bool Boolean() const { return std::get<bool>(FValue); }

    // The text for output: integers in decimal, floats by FloatToText, truth values and the
    // texts "True" and "False" as "Prawda" and "Fałsz", nothing as "".
    std::string ToText() const;
    // The value for conditions and counts: nothing 0, a text its length, a float rounded
    // (half to even; EIntOverflow beyond 32 bits), true -1.
    int32_t ToInteger() const;
    // The value as a number: nothing 0, true -1, a text read as a number (EConvertError).
    double ToNumber() const;
    // The value as a number rounded to an integer (half to even; EIntOverflow beyond 32 bits).
    int32_t ToRoundedInteger() const;

    bool operator==(const TTolmoData& other) const = default;

private:
    std::variant<std::monostate, int32_t, double, std::string, bool> FValue;
};

// Longest text a value may hold. A text that doubles itself reaches any memory in a few dozen
// commands, long before the command limit; joining beyond this throws ETolmoMemoryLimit.
constexpr size_t MaxTextLength = size_t{1} << 26;

// The kind in which two operands are combined or compared (symmetric).
TValueKind CommonKind(TValueKind left, TValueKind right);

// a op b for the comparison operators (opEq .. opNe); false for any other operator.
template <typename T>
bool CompareValues(uint8_t op, const T& a, const T& b)
{
    switch (op)
    {
    case opEq:
        return a == b;
    case opGt:
        return a > b;
    case opLt:
        return a < b;
    case opGe:
        return a >= b;
    case opLe:
        return a <= b;
    case opNe:
        return a != b;
    }
    return false;
}

// left op right (op left for unary operators, which ignore right; right may be nil).
// Throws EDivByZero, EZeroDivide, EConvertError or EIntOverflow as the operators define.
TTolmoData ApplyOperator(uint8_t op, const TTolmoData& left, const TTolmoData* right);

class TTolmoObjectValue;

// A new value object of the class that matches the data's kind (vkNull gives the empty value).
std::unique_ptr<TTolmoObjectValue> NewValueObject(TTolmoData data);

// Reuse of objects that would otherwise be freed and made again (a variable assigned in a loop,
// a command's argument slots): both give exactly what Clone or NewValueObject would, with
// Temporary = 0, and return false, changing nothing, when target has another class.
// target := a copy of source, for sources of the scalar classes and word values.
// Inline (below the classes): assignments and argument slots copy this way at every command.
inline bool CopyScalarInto(TTolmoObject& target, const TTolmoObject& source);
// target := the object NewValueObject(data) would make.
bool StoreDataInto(TTolmoObject& target, TTolmoData&& data);

// A scalar value; the class says what it was made as, Data decides how it computes.
class TTolmoObjectValue : public TTolmoObject
{
public:
    TTolmoData Data;

    // Right must be nil or a scalar value (EInvalidCast otherwise).
    std::unique_ptr<TTolmoObject> ApplyOp(uint8_t op, const TTolmoObject* right) const override;
    int32_t AsInteger() const override;
    std::string AsText() const override;

protected:
    explicit TTolmoObjectValue(uint8_t scalarClass) : TTolmoObject(okValue, scalarClass) {}
    TTolmoObjectValue(uint8_t scalarClass, TTolmoData data);
};

class TTolmoObjectInteger final : public TTolmoObjectValue
{
public:
    explicit TTolmoObjectInteger(int32_t value = 0);
    explicit TTolmoObjectInteger(TTolmoData data);
    std::string TypeName() const override;
    std::unique_ptr<TTolmoObject> Clone() const override;
};

class TTolmoObjectFloat final : public TTolmoObjectValue
{
public:
    explicit TTolmoObjectFloat(double value = 0);
    // A literal that cannot be converted is a Float holding the integer 0.
    explicit TTolmoObjectFloat(TTolmoData data);
    std::string TypeName() const override;
    std::unique_ptr<TTolmoObject> Clone() const override;
};

class TTolmoObjectBoolean final : public TTolmoObjectValue
{
public:
    explicit TTolmoObjectBoolean(bool value = false);
    explicit TTolmoObjectBoolean(TTolmoData data);
    // "Prawda" when Data is true, otherwise "Fałsz".
    std::string AsText() const override;
    std::string TypeName() const override;
    std::unique_ptr<TTolmoObject> Clone() const override;
};

class TTolmoObjectString final : public TTolmoObjectValue
{
public:
    explicit TTolmoObjectString(std::string value = std::string());
    explicit TTolmoObjectString(TTolmoData data);
    std::string TypeName() const override;
    std::unique_ptr<TTolmoObject> Clone() const override;
};

// The empty value: placeholder of declared parameters and result of operations that yield nothing.
class TTolmoObjectGlobalNull final : public TTolmoObjectValue
{
public:
    TTolmoObjectGlobalNull();
    // "?"
    std::string AsText() const override;
    std::string TypeName() const override;
    std::unique_ptr<TTolmoObject> Clone() const override;
};

// A variable name as written, with its leading colon or double-quote character. It has no
// ApplyOp and no AsInteger (both throw EAbstractError).
class TTolmoObjectVariable final : public TTolmoObject
{
public:
    explicit TTolmoObjectVariable(std::string name = std::string());

    std::string Name;

    // Name with its first character replaced by ':' ("" stays "").
    std::string NameWithColon() const;

    std::string AsText() const override;
    std::string TypeName() const override;
    std::unique_ptr<TTolmoObject> Clone() const override;
};

inline bool CopyScalarInto(TTolmoObject& target, const TTolmoObject& source)
{
    // Only the exact classes whose Clone copies nothing but Data (or Name).
    const uint8_t scalarClass = source.ScalarClass();
    if (scalarClass == scNone || target.ScalarClass() != scalarClass)
        return false;
    if (scalarClass == scVariable)
    {
        // The same word again (a command's name argument in a loop) is left as it is.
        std::string& name = static_cast<TTolmoObjectVariable&>(target).Name;
        const std::string& given = static_cast<const TTolmoObjectVariable&>(source).Name;
        if (!SameShortText(name, given))
            CopyShortText(name, given);
    }
    else
    {
        static_cast<TTolmoObjectValue&>(target).Data.Assign(static_cast<const TTolmoObjectValue&>(source).Data);
    }
    target.Temporary = 0;
    return true;
}
