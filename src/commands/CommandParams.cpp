#include "commands/CommandParams.h"

#include "text/Encoding.h"
#include "model/TolmoExceptions.h"
#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoProgram.h"

#include <exception>
#include <typeinfo>

namespace {

const std::string& ParamErrorBegin()
{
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

const TTolmoObjectValue* ScalarAt(const TTolmoParamsList& params, int index)
{
    const TTolmoObject* object = params.ValueAt(index);
    // Numbers are by far the most common parameters; an exact type match is much cheaper than
    // the general cast, which matters in tight loops of built-in commands.
    if (object && (typeid(*object) == typeid(TTolmoObjectInteger) || typeid(*object) == typeid(TTolmoObjectFloat)))
        return static_cast<const TTolmoObjectValue*>(object);
    return dynamic_cast<const TTolmoObjectValue*>(object);
}

} // namespace

void RaiseParamError(const TTolmoCommand& command, int index, std::string_view ending)
{
    std::string text = ParamErrorBegin();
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
        try
        {
            return value->Data.ToNumber();
        }
        catch (const std::exception&)
        {
        }
    }
    RaiseParamError(command, index, NumberEnding());
}

int32_t GetIntParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index)
{
    if (const TTolmoObjectValue* value = ScalarAt(params, index))
    {
        try
        {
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
    if (const TTolmoObjectValue* value = ScalarAt(params, index))
        return value->AsText();
    RaiseParamError(command, index, TextOrNumberEnding());
}

std::string GetTextParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index)
{
    const TTolmoObject* object = params.ValueAt(index);
    if (const auto* word = dynamic_cast<const TTolmoCommand*>(object))
        return word->Name;
    if (const auto* value = dynamic_cast<const TTolmoObjectValue*>(object); value && value->Data.Kind() == vkInteger)
        return std::to_string(value->Data.Integer());
    RaiseParamError(command, index, TextEnding());
}

std::string GetVariableNameParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index)
{
    if (const auto* word = dynamic_cast<const TTolmoObjectVariable*>(params.ValueAt(index)))
        return word->Name;
    RaiseParamError(command, index, VariableNameEnding());
}

TTolmoObject* GetAnyParam(const TTolmoCommand& command, const TTolmoParamsList& params, int index)
{
    if (TTolmoObject* object = params.ValueAt(index))
        return object;
    RaiseParamError(command, index, AnyEnding());
}
