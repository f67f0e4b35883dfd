#include "CommandsTestSupport.h"

#include <optional>

// The executor computes arithmetic on numbers and truth values without objects; whatever it
// computes must be what the operator table gives, errors included.

namespace {

struct TOperand
{
    const char* Source; // how the program writes it
    TTolmoData Data;
};

struct TOperatorText
{
    const char* Source;
    uint8_t Op;
};

const std::vector<TOperand>& Operands()
{
    static const std::vector<TOperand> operands = {
        {"0", TTolmoData::FromInteger(0)},
        {"7", TTolmoData::FromInteger(7)},
        {"(-3)", TTolmoData::FromInteger(-3)},
        {"2147483647", TTolmoData::FromInteger(2147483647)},
        {"(-2147483647 - 1)", TTolmoData::FromInteger(-2147483647 - 1)},
        {"2,5", TTolmoData::FromFloat(2.5)},
        {"(-0,5)", TTolmoData::FromFloat(-0.5)},
        {"(1 < 2)", TTolmoData::FromBoolean(true)},
        {"(1 > 2)", TTolmoData::FromBoolean(false)},
    };
    return operands;
}

const std::vector<TOperatorText>& Operators()
{
    static const std::vector<TOperatorText> operators = {
        {"+", opAdd},     {"-", opSub},    {"*", opMul},  {"/", opDiv}, {"DZIEL", opIntDiv},
        {"RESZTA", opMod}, {"I", opAnd},    {"LUB", opOr}, {"=", opEq},  {">", opGt},
        {"<", opLt},      {">=", opGe},    {"<=", opLe},  {"<>", opNe},
    };
    return operators;
}

// What PISZ prints for the table's result, or nullopt when the table throws.
std::optional<std::string> TableText(uint8_t op, const TTolmoData& left, const TTolmoData* right)
{
    try
    {
        return Utf8(ApplyOperator(op, left, right).ToText()) + " ";
    }
    catch (...)
    {
        return std::nullopt;
    }
}

void ExpectSameAsTable(const std::vector<std::string>& lines, const std::optional<std::string>& expected)
{
    TCommandRun run;
    run.Run(lines);
    if (expected)
    {
        EXPECT_EQ(run.Error(), "");
        EXPECT_EQ(run.Host.Output, std::vector<std::string>{*expected});
    }
    else
    {
        EXPECT_NE(run.Error(), "") << "the table throws, the run printed "
                                   << (run.Host.Output.empty() ? "nothing" : run.Host.Output.front());
    }
}

} // namespace

TEST(Arithmetic, EveryOperatorOnNumbersAndTruthValuesGivesWhatTheTableGives)
{
    TDecimalSeparatorGuard comma(',');
    for (const TOperand& a : Operands())
    {
        for (const TOperand& b : Operands())
        {
            for (const TOperatorText& op : Operators())
            {
                SCOPED_TRACE(std::string(a.Source) + " " + op.Source + " " + b.Source);
                // Through variables, as a loop computes, and nested one level deeper.
                ExpectSameAsTable({"PRZYPISZ \"a " + std::string(a.Source), "PRZYPISZ \"b " + std::string(b.Source),
                                   "PISZ (:a " + std::string(op.Source) + " :b)"},
                                  TableText(op.Op, a.Data, &b.Data));
            }
        }
        SCOPED_TRACE(std::string("-") + a.Source);
        ExpectSameAsTable({"PRZYPISZ \"a " + std::string(a.Source), "PISZ -:a"}, TableText(opNeg, a.Data, nullptr));
    }
}

TEST(Arithmetic, ResultsOfKnownCases)
{
    TDecimalSeparatorGuard comma(',');
    struct TCase
    {
        const char* Expression;
        const char* Printed;
    };
    const TCase cases[] = {
        {"2147483647 + 1", "2147483648 "},
        {"(-2147483647 - 1) - 1", "-2147483649 "},
        {"65536 * 65536", "4294967296 "},
        {"-(-2147483647 - 1)", "-2147483648 "},
        {"(:i + 1) * 2 RESZTA 7", "6 "},
        {"7 / 2", "3,5 "},
        {"1 + 0,5 * 2", "2 "},
        {"(1 < 2) + 1", "0 "},
        {"((((((((1 + 1) + 1) + 1) + 1) + 1) + 1) + 1) + 1)", "9 "},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Expression);
        TCommandRun run;
        run.Run({"PRZYPISZ \"i 2", std::string("PISZ ") + c.Expression});
        EXPECT_EQ(run.Error(), "");
        EXPECT_EQ(run.Host.Output, std::vector<std::string>{c.Printed});
    }
}

// Function results are used once and freed; an expression that turns out not to be all numbers
// after its first function result must still see that result.
TEST(Arithmetic, FunctionResultsInsideMixedExpressions)
{
    for (const auto& [lines, printed] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"OTO F :x WYNIK :x * 2 JUŻ", "PISZ {F 2} + {F 3} * 2"}, "16 "},
             {{"OTO F :x WYNIK :x * 2 JUŻ", "PISZ ({F 1} + 1) + '5'"}, "8 "},
             {{"OTO F :x WYNIK :x * 2 JUŻ", "POWTÓRZ 3 [PISZ {F 1} + 1]"}, "3 "},
         })
    {
        SCOPED_TRACE(lines.back());
        TCommandRun run;
        run.Run(lines);
        EXPECT_EQ(run.Error(), "");
        ASSERT_FALSE(run.Host.Output.empty());
        EXPECT_EQ(run.Host.Output.front(), printed);
    }
}

// Argument slots reuse their objects from command to command, swapping in one of the right class
// when the kind changes: what is printed and stored must be what a new object would give.
TEST(Arithmetic, ArgumentsOfChangingKindsKeepTheirClasses)
{
    TDecimalSeparatorGuard comma(',');
    TCommandRun run;
    run.Run({"POWTÓRZ 2 [PISZ 1 PISZ 2,5 PISZ (1 < 2) PISZ 'a' PISZ 3 + 0,5 PISZ 4 PISZ (2 > 1) PISZ \"w]",
             "PRZYPISZ \"b (1 < 2)", "PRZYPISZ \"f 2 * 0,25", "PRZYPISZ \"n 7", "PRZYPISZ \"w \"slowo"});
    EXPECT_EQ(run.Error(), "");
    const std::vector<std::string> once = {"1 ", "2,5 ", "Prawda ", "a ", "3,5 ", "4 ", "Prawda ", "\"w "};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(run.Host.Output, twice);
    const TTolmoParamsList& globals = run.Memory.Variables();
    const std::pair<const char*, const char*> expected[] = {
        {":b", "Wartość logiczna"}, {":f", "Liczba rzeczywista"}, {":n", "Liczba całkowita"}, {":w", "Zmienna"}};
    for (const auto& [name, type] : expected)
    {
        SCOPED_TRACE(name);
        const TTolmoObject* value = globals.Find(name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(Utf8(value->TypeName()), type);
    }
}
