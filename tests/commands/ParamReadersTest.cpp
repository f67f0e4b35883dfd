/*
 * Tests the command parameter readers against every kind of value a parameter can hold. A table of
 * value makers and a table of readers, each reader holding one expected text per value, are
 * crossed in one test. An expectation starting with "!" is instead the tail of the error message
 * the reader must throw. Two further tests check the parameter number named for a missing first
 * parameter, and that text parameters parse with the decimal separator set at the moment of
 * reading.
 */
#include "CommandsTestSupport.h"

#include "commands/CommandParams.h"

#include <functional>

namespace {

using TMaker = std::function<std::unique_ptr<TTolmoObject>()>;

struct TValueCase
{
    // Used in the trace text and to pick out the "colour command" case, which has no maker.
    const char* Label;
    TMaker Make; // nil: the parameter is missing
};

// What a reader gives for a value, or the ending of its error ("!" marks an error).
struct TReaderCase
{
    const char* Reader;
    // Adapts one reader to a common shape: command, parameter list and index in, the result as
    // UTF-8 text out.
    std::function<std::string(const TTolmoCommand&, const TTolmoParamsList&, int)> Read;
    std::vector<std::string> Expected; // one per value of Values(), in order
};

// One static command word shared by every call; its name is set again on each call.
TTolmoCommand& Colour()
{
    static TTolmoCommand command;
    command.Name = "czerwony";
    return command;
}

const std::vector<TValueCase>& Values()
{
    // The order here is the order of every Expected vector: twelve entries. For example,
    // GetIntParam gives "2" for 2.5 and "4" for 3.5, and refuses 3e10, which GetFloatParam still
    // reads.
    static const std::vector<TValueCase> values = {
        {"integer 255", [] { return std::make_unique<TTolmoObjectInteger>(255); }},
        {"float 2.5", [] { return std::make_unique<TTolmoObjectFloat>(2.5); }},
        {"float 3.5", [] { return std::make_unique<TTolmoObjectFloat>(3.5); }},
        {"string '12'", [] { return std::make_unique<TTolmoObjectString>("12"); }},
        {"string 'abc'", [] { return std::make_unique<TTolmoObjectString>("abc"); }},
        {"truth value", [] { return std::make_unique<TTolmoObjectBoolean>(true); }},
        {"empty value", [] { return std::make_unique<TTolmoObjectGlobalNull>(); }},
        {"word \"x", [] { return std::make_unique<TTolmoObjectVariable>("\"x"); }},
        {"list [1]", [] {
             auto list = std::make_unique<TTolmoObjectList>();
             list->Add(std::make_unique<TTolmoObjectInteger>(1));
             return list;
         }},
        {"float beyond 32 bits", [] { return std::make_unique<TTolmoObjectFloat>(3e10); }},
        {"colour command", nullptr},
        {"missing", nullptr},
    };
    return values;
}

// Each ending after the "!" is appended to the message prefix checked in AcceptAndRefuseByKind.
const std::string kNumber = "!. Oczekiwano obiektu typu \"Liczba\".";
const std::string kInteger = "!. Oczekiwano obiektu typu \"Liczba całkowita\".";
const std::string kTextOrNumber = "!. Oczekiwano obiektu typu \"Tekst lub Liczba\".";
const std::string kText = "!. Oczekiwano obiektu typu \"Tekst\".";
const std::string kName = "!. Oczekiwano nazwy zmiennej.";
const std::string kAny = "!. Oczekiwano obiektu.";

// Read numbers are shown with a decimal comma; each reader's expectations are written out.
std::string FloatText(double value)
{
    // Converted to UTF-8 so it compares with the UTF-8 literals of the expectations.
    return Utf8(FloatToText(value));
}

std::vector<TReaderCase> Readers()
{
    return {
        {"GetFloatParam",
         [](const TTolmoCommand& c, const TTolmoParamsList& p, int i) { return FloatText(GetFloatParam(c, p, i)); },
         {"255", "2,5", "3,5", "12", kNumber, "-1", "0", kNumber, kNumber, "30000000000", kNumber, kNumber}},
        {"GetIntParam",
         [](const TTolmoCommand& c, const TTolmoParamsList& p, int i) { return std::to_string(GetIntParam(c, p, i)); },
         {"255", "2", "4", "12", kInteger, "-1", "0", kInteger, kInteger, kInteger, kInteger, kInteger}},
        {"GetTextOrNumberParam",
         [](const TTolmoCommand& c, const TTolmoParamsList& p, int i) { return Utf8(GetTextOrNumberParam(c, p, i)); },
         {"255", "2,5", "3,5", "12", "abc", "Prawda", "?", kTextOrNumber, kTextOrNumber, "30000000000",
          kTextOrNumber, kTextOrNumber}},
        {"GetTextParam",
         [](const TTolmoCommand& c, const TTolmoParamsList& p, int i) { return Utf8(GetTextParam(c, p, i)); },
         {"255", kText, kText, kText, kText, kText, kText, kText, kText, kText, "czerwony", kText}},
        {"GetVariableNameParam",
         [](const TTolmoCommand& c, const TTolmoParamsList& p, int i) { return Utf8(GetVariableNameParam(c, p, i)); },
         {kName, kName, kName, kName, kName, kName, kName, "\"x", kName, kName, kName, kName}},
        {"GetAnyParam",
         [](const TTolmoCommand& c, const TTolmoParamsList& p, int i) { return Utf8(GetAnyParam(c, p, i)->AsText()); },
         {"255", "2,5", "3,5", "12", "abc", "Prawda", "?", "\"x", "[1]", "30000000000",
          "[Polecenie \"czerwony\"]", kAny}},
    };
}

} // namespace

// Every reader against every kind of parameter; the parameter stands at position 1 behind a
// filler, so the message must say "numer 2", and the command name keeps its spelling.
TEST(ParamReaders, AcceptAndRefuseByKind)
{
    // The comma separator is what makes the float readers show "2,5" rather than "2.5".
    TDecimalSeparatorGuard comma(',');
    TTolmoCommand command;
    command.Name = "np";
    for (const TReaderCase& reader : Readers())
    {
        // Guards the indexing below: a reader with too few or too many expectations fails here,
        // not by reading out of range.
        ASSERT_EQ(reader.Expected.size(), Values().size()) << reader.Reader;
        for (size_t v = 0; v < Values().size(); ++v)
        {
            const TValueCase& value = Values()[v];
            SCOPED_TRACE(std::string(reader.Reader) + " with " + value.Label);
            TTolmoParamsList params;
            // The filler at position 0 puts the tested value at index 1, which messages count from
            // one as "numer 2".
            params.Add("0", new TTolmoObjectInteger(0));
            // The "missing" case adds nothing, so index 1 lies past the end of the list.
            if (value.Make)
                params.Add("1", value.Make().release());
            else if (std::string(value.Label) == "colour command")
                params.Add("2", &Colour());
            const std::string& expected = reader.Expected[v];
            if (expected.front() != '!')
            {
                EXPECT_EQ(reader.Read(command, params, 1), expected);
                continue;
            }
            try
            {
                reader.Read(command, params, 1);
                ADD_FAILURE() << "no error";
            }
            catch (const ETolmoValueTypeIncorrect& e)
            {
                // e.what() holds code-page text, so it is converted before comparing; substr(1)
                // drops the "!" marker.
                EXPECT_EQ(Utf8(e.what()), "Nieprawidłowy parametr numer 2 w poleceniu \"np\"" + expected.substr(1));
            }
        }
    }
}

TEST(ParamReaders, MissingFirstParameterNamesNumberOne)
{
    TTolmoCommand command;
    command.Name = Cp("IDŹ");
    TTolmoParamsList params;
    try
    {
        // An empty list at index 0 must report "numer 1" and keep the Polish letter of the command
        // name.
        GetFloatParam(command, params, 0);
        FAIL() << "no error";
    }
    catch (const ETolmoValueTypeIncorrect& e)
    {
        EXPECT_EQ(Utf8(e.what()), "Nieprawidłowy parametr numer 1 w poleceniu \"IDŹ\". Oczekiwano obiektu typu \"Liczba\".");
    }
}

// A decimal separator of the user's settings decides what a text parameter reads as.
TEST(ParamReaders, TextsReadWithTheCurrentDecimalSeparator)
{
    // The separator is process-wide state, so it is saved here and restored at the end for the
    // tests that follow.
    const char saved = DecimalSeparator();
    TTolmoCommand command;
    command.Name = "CZEKAJ";
    TTolmoParamsList params;
    params.Add("0", new TTolmoObjectString("2,5"));
    SetDecimalSeparator(',');
    EXPECT_EQ(GetFloatParam(command, params, 0), 2.5);
    // The same "2,5" read as an integer gives 2.
    EXPECT_EQ(GetIntParam(command, params, 0), 2);
    SetDecimalSeparator('.');
    // With '.' as the separator, "2,5" is no longer a number and is refused.
    EXPECT_THROW(GetFloatParam(command, params, 0), ETolmoValueTypeIncorrect);
    SetDecimalSeparator(saved);
}
