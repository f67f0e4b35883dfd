#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "InterpreterTestSupport.h"
#include "model/TolmoObjectAtomValue.h"

namespace
{

// An integer as program text; negative ones as a subtraction, since a literal has no sign.
std::string IntegerText(int32_t value)
{
    if (value >= 0)
        return std::to_string(value);
    if (value == INT32_MIN)
        return "(0 - 2147483647 - 1)";
    return "(0 - " + std::to_string(-static_cast<int64_t>(value)) + ")";
}

// What the value objects themselves compute, or "error" when they refuse.
std::string ObjectResult(uint8_t op, int32_t a, int32_t b)
{
    try
    {
        const TTolmoObjectInteger left(a);
        const TTolmoObjectInteger right(b);
        return left.ApplyOp(op, &right)->AsText();
    }
    catch (...)
    {
        return "error";
    }
}

// A running program computes two integers under every operator as the value objects do:
// the quick paths for the loop counters must not change a single result, overflow and
// division included.
TEST(IntegerArithmetic, RunningProgramsAgreeWithTheValueObjects)
{
    const std::vector<int32_t> values = {0, 1, 7, -7, 3, -1, -2, INT32_MAX, INT32_MIN};
    // Each operator as a pupil writes it.
    const std::vector<std::pair<uint8_t, std::string>> operators = {
        {opAdd, "+"},  {opSub, "-"}, {opMul, "*"}, {opDiv, "/"},   {opIntDiv, "DZIEL"},
        {opMod, "reszta"}, {opOr, "LUB"}, {opAnd, "i"}, {opEq, "="}, {opGt, ">"},
        {opLt, "<"},   {opGe, ">="}, {opLe, "<="}, {opNe, "<>"},   {opNe, "!="}};
    std::string text;
    std::vector<std::string> expected;
    std::vector<std::string> failing;
    for (const auto& [op, spelling] : operators)
    {
        for (const int32_t a : values)
        {
            for (const int32_t b : values)
            {
                const std::string line = "PISZ " + IntegerText(a) + " " + spelling + " " + IntegerText(b);
                const std::string result = ObjectResult(op, a, b);
                if (result == "error")
                {
                    failing.push_back(line);
                    continue;
                }
                text += line + "\r\n";
                expected.push_back(result);
            }
        }
    }
    TTestRun run;
    run.Run(text);
    EXPECT_TRUE(run.Errors.empty()) << (run.Errors.empty() ? "" : run.Errors[0].second);
    ASSERT_EQ(run.Output.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(run.Output[i], expected[i]) << "case " << i;

    // Whatever the value objects refuse stops a run with an error.
    ASSERT_FALSE(failing.empty());
    for (const std::string& line : failing)
    {
        TTestRun refused;
        refused.Run(line + "\r\n");
        EXPECT_EQ(refused.Errors.size(), 1u) << line;
        EXPECT_TRUE(refused.Output.empty()) << line;
    }
}

} // namespace
