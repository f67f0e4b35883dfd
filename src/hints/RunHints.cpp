/*
 * Turns a run-time error's info into one extra line of advice for the pupil, with texts passed
 * through Cp1250. ExplainRunError picks a helper by the error's cause. Each helper inspects the
 * failing command, its argument trees, the enclosing procedure blocks or the program's object list
 * to name the value, variable, procedure or divisor at fault. A helper returns "" when it finds
 * nothing worth adding. Only the example table inside ExampleOf is static; no state is kept
 * between calls.
 */
#include "hints/RunHints.h"

#include "graphics/NamedColours.h"
#include "hints/HintTexts.h"
#include "hints/NameSuggestions.h"
#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoProgram.h"

#include <cstdlib>
#include <vector>

namespace
{

using TCause = TTolmoExecutor::TErrorCause;

// The procedure a command belongs to, or nil at the top level.
const TTolmoBlock* EnclosingProcedure(const TTolmoCommand* command)
{
    // Climbs from the command's owner block through Parent links; a null command starts from
    // nullptr, so the loop never runs and the result is nullptr.
    for (const TTolmoBlock* block = command ? command->OwnerBlock : nullptr; block; block = block->Parent)
    {
        if (block->Kind == bkProcedure)
            return block;
    }
    return nullptr;
}

// How an argument is written, for quoting it back: constants and variables as themselves.
std::string ArgumentText(const TTolmoExpresion* argument)
{
    if (!argument)
        return std::string();
    // String constants come back in apostrophes, so a text value reads differently from a bare
    // word (a string czerwony is shown as 'czerwony'). Lists are shown as […], not their contents.
    // Any other kind, such as an operation, gives "", and ExplainValueType then gives no hint.
    if (argument->ExprKind == ekConstant && argument->Value)
    {
        if (argument->Value->ObjectKind() == okValue
            && static_cast<const TTolmoObjectValue*>(argument->Value.get())->Data.Kind() == vkString)
            return "'" + argument->Value->AsText() + "'";
        return argument->Value->AsText();
    }
    if (argument->ExprKind == ekVariable && argument->Value)
        return argument->Value->AsText();
    if (argument->ExprKind == ekList)
        return Cp1250("[…]");
    return std::string();
}

// The same string-constant test that ArgumentText makes inline, used by ExplainValueType to spot
// quoted colour names.
bool IsStringConstant(const TTolmoExpresion* argument)
{
    return argument && argument->ExprKind == ekConstant && argument->Value
           && argument->Value->ObjectKind() == okValue
           && static_cast<const TTolmoObjectValue*>(argument->Value.get())->Data.Kind() == vkString;
}

// An example of a correct use for the commands pupils use most.
std::string ExampleOf(const std::string& comparable)
{
    struct TExample
    {
        const char* Name;
        const char* Example;
    };
    // Keys are compared with == against the caller's ComparableName result, so they are written
    // without Polish letters (IDZ, GORA). The example texts keep those letters and pass through
    // Cp1250. A name not in the table gives "", and callers then leave the example part out.
    static const TExample examples[] = {
        {"NP", "NP 100"},         {"IDZ", "IDŹ 100"},        {"PW", "PW 90"},         {"PRAWO", "PRAWO 90"},
        {"LW", "LW 90"},          {"LEWO", "LEWO 90"},       {"GR", "GR 90"},         {"GORA", "GÓRA 90"},
        {"DL", "DL 90"},          {"DOL", "DÓŁ 90"},         {"CZEKAJ", "CZEKAJ 500"}, {"KOL", "KOL czerwony"},
        {"KOLOR", "KOLOR czerwony"}, {"TLO", "TŁO czarny"}, {"PRZYPISZ", "PRZYPISZ \"x 5"}, {"PRZYP", "PRZYP \"x 5"},
        {"NAZWIJ", "NAZWIJ 5 \"x"}, {"MAT", "MAT cegła"},    {"POWTORZ", "POWTÓRZ 4 [NP 50 PW 90]"},
    };
    for (const TExample& example : examples)
    {
        if (comparable == example.Name)
            return Cp1250(example.Example);
    }
    return std::string();
}

// The number after "numer " in a parameter reader's message; 0 when absent.
int ParameterNumber(const std::string& message)
{
    // Only the first "numer " counts; the +6 skips those six characters. atoi reads the digits
    // that follow, so "… numer 2 …" gives 2, and a non-digit after the space gives 0.
    const size_t at = message.find("numer ");
    return at == std::string::npos ? 0 : std::atoi(message.c_str() + at + 6);
}

// Needs a command with a positive Line and a parameter number above 0, else returns "". The cases
// are tried in order: PRZYPISZ's first parameter, a quoted colour, a missing value, then any other
// value that can be quoted back.
std::string ExplainValueType(const TTolmoExecutor::TErrorInfo& error)
{
    const TTolmoCommand* command = error.Command;
    if (!command || command->Line <= 0)
        return std::string();
    const int number = ParameterNumber(error.Subject);
    if (number <= 0)
        return std::string();
    const std::string comparable = ComparableName(command->Name);
    const std::string example = ExampleOf(comparable);
    const bool assign = comparable == "PRZYPISZ" || comparable == "PRZYP";
    // The parameter number is 1-based, so parameter 2 reads Items(1). A number past the argument
    // count leaves argument null, which means the value was not written at all.
    const TTolmoExpresion* argument =
        number <= command->Arguments.Count() ? command->Arguments.Items(number - 1) : nullptr;
    if (assign && number == 1)
    {
        // A variable argument here means the name was written with a colon; anything else gets the
        // general advice on how PRZYPISZ is written.
        if (argument && argument->ExprKind == ekVariable)
            return Cp1250("Nazwę zmiennej pisz po PRZYPISZ z cudzysłowem, nie z dwukropkiem: ") + example + ".";
        return Cp1250("Po PRZYPISZ napisz nazwę zmiennej z cudzysłowem, a potem wartość: ") + example + ".";
    }
    if ((comparable == "KOL" || comparable == "KOLOR" || comparable == "TLO") && IsStringConstant(argument))
    {
        // The quoted text is checked against the colour names. A real colour is shown back without
        // apostrophes; other text gets NotAColourText first.
        const std::string name = argument->Value->AsText();
        if (IsColourName(name))
            return Cp1250("Nazwę koloru pisz bez apostrofów: ") + command->Name + " " + name + ".";
        return NotAColourText(name) + Cp1250(" Nazwę koloru pisz bez apostrofów.");
    }
    if (!argument)
    {
        // Parameter 1 asks for "a value", a later one for "more values"; the example is appended
        // only when ExampleOf knows the command.
        std::string text = Cp1250("Polecenie ") + command->Name + Cp1250(" potrzebuje ")
                           + (number == 1 ? Cp1250("wartości") : Cp1250("więcej wartości"))
                           + Cp1250(" — dopisz ją po nazwie polecenia");
        return text + (example.empty() ? std::string(".") : Cp1250(", np. ") + example + ".");
    }
    const std::string written = ArgumentText(argument);
    // An argument that ArgumentText cannot write, such as an operation, gives no hint.
    if (written.empty())
        return std::string();
    std::string text = Cp1250("Wartość ") + written + Cp1250(" nie pasuje do polecenia ") + command->Name;
    return text + (example.empty() ? std::string(".") : Cp1250(" — przykład: ") + example + ".");
}

std::string ExplainVariable(const TTolmoExecutor::TErrorInfo& error)
{
    const std::string& name = error.Subject;
    // Drops the first character (the sigil) for the PRZYPISZ examples, so ":x" becomes "x". A
    // one-character name is kept whole.
    const std::string bare = name.size() > 1 ? name.substr(1) : name;
    const TTolmoCommand* command = error.Command;
    if (command && command->Kind == ckCommand)
    {
        const std::string comparable = ComparableName(command->Name);
        // Catches PRZYPISZ :x …, where the very variable being assigned was read as a value; the
        // advice shows the quoted form instead.
        if ((comparable == "PRZYPISZ" || comparable == "PRZYP") && command->Arguments.Count() > 0
            && command->Arguments.Items(0)->ExprKind == ekVariable && command->Arguments.Items(0)->Value
            && command->Arguments.Items(0)->Value->AsText() == name)
            return Cp1250("Po PRZYPISZ nazwę zmiennej piszesz z cudzysłowem: PRZYPISZ \"") + bare
                   + Cp1250(" 5. Dwukropek (") + name + Cp1250(") oznacza wartość, której jeszcze nie ma.");
    }
    if (const TTolmoBlock* procedure = EnclosingProcedure(command))
    {
        std::vector<std::string> parameters;
        for (int i = 0; i < procedure->Params.Count(); ++i)
        {
            // An exact parameter match means the name exists but the call gave it no value.
            // Otherwise the parameter names are collected for a nearest-name suggestion; if none
            // is near, the search goes on program-wide.
            if (procedure->Params.NameAt(i) == name)
                return Cp1250("Procedura ") + procedure->Name + Cp1250(" ma parametr ") + name
                       + Cp1250(", ale wywołano ją bez wartości dla niego — napisz np. ") + procedure->Name
                       + " 50.";
            parameters.push_back(procedure->Params.NameAt(i));
        }
        const std::string suggestion = SuggestionText(NearestNames(name, parameters));
        if (!suggestion.empty())
            return Cp1250("Procedura ") + procedure->Name + Cp1250(" nie ma parametru ") + name + ". "
                   + suggestion;
    }
    if (error.Program)
    {
        // The variables the program names anywhere, to find the one the pupil meant.
        std::vector<std::string> names;
        const TTolmoObjectList& objects = error.Program->Objects;
        for (int i = 0; i < objects.Count(); ++i)
        {
            const TTolmoObject* object = objects.Items(i);
            if (!object || object->ObjectKind() != okExpression)
                continue;
            const auto* expression = static_cast<const TTolmoExpresion*>(object);
            if (expression->ExprKind != ekVariable || !expression->Value)
                continue;
            std::string other = expression->Value->AsText();
            // A leading '"' is turned into ':', so "x and :x compare as the same variable. An
            // entry equal to the unknown name is skipped.
            if (other.size() > 1 && (other[0] == '"' || other[0] == ':'))
                other[0] = ':';
            if (other == name)
                continue;
            // Names that differ yet have equal ComparableName forms are taken as a case slip. The
            // first such variable in object order is returned at once.
            if (ComparableName(other) == ComparableName(name))
                return Cp1250("Czy chodziło o: ") + other
                       + Cp1250("? Wielkość liter w nazwie zmiennej ma znaczenie: ") + name + Cp1250(" i ") + other
                       + Cp1250(" to dwie różne zmienne.");
            names.push_back(other);
        }
        const std::string suggestion = SuggestionText(NearestNames(name, names));
        if (!suggestion.empty())
            return Cp1250("Zmienna ") + name + Cp1250(" nie dostała wartości. ") + suggestion;
    }
    // Used when no procedure parameter or program variable is near enough.
    return Cp1250("Zanim użyjesz ") + name + Cp1250(", nadaj zmiennej wartość, np. PRZYPISZ \"") + bare
           + Cp1250(" 10.");
}

std::string ExplainRecursion(const TTolmoExecutor::TErrorInfo& error)
{
    const TTolmoCommand* command = error.Command;
    // A command whose Body is a procedure is the call that recursed, so that procedure is named.
    // Otherwise the procedure around the command is used; with neither, a general text is
    // returned.
    const TTolmoBlock* procedure = command && command->Body() && command->Body()->Kind == bkProcedure
                                       ? command->Body()
                                       : EnclosingProcedure(command);
    if (!procedure)
        return Cp1250("Procedury wywołują się bez końca — dodaj warunek JEŻELI … [STOP].");
    return Cp1250("Procedura ") + procedure->Name
           + Cp1250(" wywołuje samą siebie bez końca — dodaj warunek JEŻELI … [STOP].");
}

std::string ExplainIntegerDivision(const TTolmoExecutor::TErrorInfo& error)
{
    std::string divisor;
    if (const TTolmoCommand* command = error.Command)
    {
        // The first whole-number division of the command names its divisor.
        std::vector<const TTolmoExpresion*> pending;
        for (int i = 0; i < command->Arguments.Count(); ++i)
            pending.push_back(command->Arguments.Items(i));
        while (!pending.empty() && divisor.empty())
        {
            const TTolmoExpresion* node = pending.back();
            pending.pop_back();
            if (!node)
                continue;
            if (node->ExprKind == ekOperation && (node->Operator == opIntDiv || node->Operator == opMod))
                divisor = ArgumentText(node->Right.get());
            pending.push_back(node->Left.get());
            pending.push_back(node->Right.get());
        }
    }
    std::string text = Cp1250("Dzielisz przez zero: DZIEL i RESZTA nie mogą dzielić przez 0");
    // The extra clause is added only for a divisor written as something other than the literal 0,
    // such as a variable, since a literal 0 needs no telling that it is 0.
    if (!divisor.empty() && divisor != "0")
        text += Cp1250(", a dzielnik ") + divisor + Cp1250(" ma tu wartość 0");
    return text + ".";
}

} // namespace

// Causes not listed return "", so no extra line is shown under their message.
std::string ExplainRunError(const TTolmoExecutor::TErrorInfo& error)
{
    switch (error.Cause)
    {
    case TCause::StackOverflow:
        return ExplainRecursion(error);
    case TCause::VariableNotFound:
        return ExplainVariable(error);
    case TCause::ValueType:
        return ExplainValueType(error);
    case TCause::CommandLimit:
        return Cp1250("Program wykonał już 5 000 000 poleceń — to najwięcej, ile Tolmo może wykonać w jednym "
                      "uruchomieniu. Czy pętla ma warunek końca?");
    case TCause::DivisionByZero:
        return ExplainIntegerDivision(error);
    default:
        return std::string();
    }
}

// Unlike ExplainRunError, this takes no error info: the text is the same for every division that
// yields INF or NAN.
std::string DivisionByZeroWarning()
{
    return Cp1250("dzielenie przez zero — wynik to nieskończoność (INF) albo NAN, a nie liczba. Sprawdź dzielnik.");
}
