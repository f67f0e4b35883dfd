#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterpreterTestSupport.h"

namespace
{

// What one PISZ line gives: its output, its error and how many divisions by zero it told.
struct TOutcome
{
    std::vector<std::string> Output;
    std::vector<std::pair<int, std::string>> Errors;
    int DivisionWarnings = 0;
};

TOutcome RunLine(const std::string& setup, const std::string& line)
{
    TTestRun run;
    TOutcome outcome;
    run.Executor.OnDivisionByZero = [&](int) { ++outcome.DivisionWarnings; };
    run.Run(setup + Cp(line) + "\r\n");
    outcome.Output = run.Output;
    outcome.Errors = run.Errors;
    return outcome;
}

} // namespace

// Numbers written in the program are read once and an operation takes a constant right operand
// directly. A list item is computed by the general evaluator, so each expression is printed
// both ways: values, errors and division warnings must be the same.
TEST(ConstantOperands, AgreeWithTheGeneralEvaluator)
{
    const std::string setup = Lines({"PRZYPISZ \"a 7", "PRZYPISZ \"b 0 - 3", "PRZYPISZ \"f 2,5",
                                     "PRZYPISZ \"t 1 < 2"});
    const std::vector<std::string> lefts = {":a", ":b", ":f", ":t", "(:a + 1)", "4"};
    const std::vector<std::string> operators = {"+", "-", "*", "/", "DZIEL", "RESZTA", "=", "<",
                                                ">", "<=", ">=", "<>", "I", "LUB"};
    const std::vector<std::string> constants = {"0", "3", "2,5", "2147483647"};
    // The operation alone, below another operation, and with the constant on the left.
    const std::vector<std::string> shapes = {"%", "(%) * 2", "1 - (%)"};
    int compared = 0;
    for (const std::string& left : lefts)
    {
        for (const std::string& op : operators)
        {
            for (const std::string& constant : constants)
            {
                for (const std::string& shape : shapes)
                {
                    std::string expression = shape;
                    expression.replace(expression.find('%'), 1, left + " " + op + " " + constant);
                    SCOPED_TRACE(expression);
                    const TOutcome quick = RunLine(setup, "PISZ " + expression);
                    const TOutcome general = RunLine(setup, "PISZ [" + expression + "]");
                    EXPECT_EQ(quick.Errors, general.Errors);
                    EXPECT_EQ(quick.DivisionWarnings, general.DivisionWarnings);
                    ASSERT_EQ(quick.Output.size(), general.Output.size());
                    if (!quick.Output.empty())
                    {
                        EXPECT_EQ("[" + quick.Output[0] + "]", general.Output[0]);
                        ++compared;
                    }
                }
            }
        }
    }
    // Most of the table computes values; a table of nothing but errors would prove little.
    EXPECT_GT(compared, 500);
}
