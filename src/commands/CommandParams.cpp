/*
 * Reads built-in command parameters by position and turns a missing or wrongly kinded one into a
 * thrown ETolmoValueTypeIncorrect. Each message is the shared beginning, the 1-based position, the
 * command's name in double quotes and an ending that names the expected kind. The fixed texts are
 * converted from UTF-8 to CP1250 once, on first use, and kept in function-local statics. ScalarAt
 * lets the number and text readers accept only value objects. A conversion that throws inside them
 * is swallowed, so it ends in the same parameter error.
 */
#include "commands/CommandParams.h"

#include "text/Encoding.h"
#include "model/TolmoExceptions.h"
#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoProgram.h"

#include <exception>

namespace {

const std::string& ParamErrorBegin()
{
    // Built on the first call and kept, so the conversion runs once per text whatever the order in
    // which other statics are initialised.
    static const std::string text = Utf8ToCp1250("Nieprawidłowy parametr numer ");
    return text;
}

const std::string& NumberEnding()
{
    static const std::string text = Utf8ToCp1250(". Oczekiwano obiektu typu \"Liczba\".");
    return text;
}

const std::string& IntegerEnding()
{
    static const std::string text = Utf8ToCp1250(". Oczekiwano obiektu typu \"Liczba całkowita\".");
    return text;
}

const std::string& TextOrNumberEnding()
{
    static const std::string text = Utf8ToCp1250(". Oczekiwano obiektu typu \"Tekst lub Liczba\".");
    return text;
}

const std::string& TextEnding()
{
    static const std::string text = Utf8ToCp1250(". Oczekiwano obiektu typu \"Tekst\".");
    return text;
}

const std::string& VariableNameEnding()
{
    static const std::string text = Utf8ToCp1250(". Oczekiwano nazwy zmiennej.");
    return text;
}

const std::string& AnyEnding()
{
    static const std::string text = Utf8ToCp1250(". Oczekiwano obiektu.");
    return text;
}

// Null both when ValueAt yields no object and when the object is not of kind okValue, so callers
// raise one error for both cases.
const TTolmoObjectValue* ScalarAt(const TTolmoParamsList& params, int index)
{
    const TTolmoObject* object = params.ValueAt(index);
    return object && object->ObjectKind() == okValue ? static_cast<const TTolmoObjectValue*>(object) : nullptr;
}

} // namespace

void RaiseParamError(const TTolmoCommand& command, int index, std::string_view ending)
{
    std::string text = ParamErrorBegin();
    // Widened before adding 1 so an index of INT_MAX cannot overflow; index 0 is reported as
    // parameter 1.
    text += std::to_string(static_cast<long long>(index) + 1);
    text += " w poleceniu \"";
    text += command.Name;
    text += '"';
    text += ending;
    throw ETolmoValueTypeIncorrect(text);
}

double GetFloatParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index)
{
    if (const TTolmoObjectValue* value = ScalarAt(params, index))
    {
        // A failure inside ToNumber is caught and dropped so control falls through to the
        // parameter error; a text that does not read as a number thus reports the number ending,
        // not the conversion's own message.
        try
        {
            return value->Data.ToNumber();
        }
        catch (const std::exception&)
        {
        }
    }
    // Reached for a missing or non-scalar parameter and for a failed conversion; RaiseParamError
    // never returns, so no value is needed here.
    RaiseParamError(command, index, NumberEnding());
}

int32_t GetIntParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index)
{
    if (const TTolmoObjectValue* value = ScalarAt(params, index))
    {
        try
        {
            // Exceptions from ToRoundedInteger are swallowed as in GetFloatParam, so every failure
            // reports the integer ending.
            return value->Data.ToRoundedInteger();
        }
        catch (const std::exception&)
        {
        }
    }
    RaiseParamError(command, index, IntegerEnding());
}

std::string GetTextOrNumberParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index)
{
    // No conversion can fail here: any value object is accepted and rendered with AsText.
    if (const TTolmoObjectValue* value = ScalarAt(params, index))
        return value->AsText();
    RaiseParamError(command, index, TextOrNumberEnding());
}

std::string GetTextParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index)
{
    // Takes the object directly instead of through ScalarAt because a command word is accepted
    // too.
    const TTolmoObject* object = params.ValueAt(index);
    if (object && object->ObjectKind() == okCommand)
        return static_cast<const TTolmoCommand*>(object)->Name;
    if (object && object->ObjectKind() == okValue)
    {
        const auto* value = static_cast<const TTolmoObjectValue*>(object);
        // Only integer values pass, e.g. 7 gives "7" while 7.5 or a text value falls through to
        // the error.
        if (value->Data.Kind() == vkInteger)
            return std::to_string(value->Data.Integer());
    }
    RaiseParamError(command, index, TextEnding());
}

void RaiseVariableNameError(const TTolmoCommand& command, int index)
{
    // Out of line so the inline GetVariableNameParam in the header keeps only its check and one
    // call.
    RaiseParamError(command, index, VariableNameEnding());
}

void RaiseAnyParamError(const TTolmoCommand& command, int index)
{
    RaiseParamError(command, index, AnyEnding());
}
