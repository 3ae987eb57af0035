// The humour rule language: scanning, evaluation and every error.
#include "game/game.h"
#include "system/lb.h"
#include "tests/game_support.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

// Scans and evaluates one expression: "true", "false" or the fatal message.
std::string Eval(const std::string &text)
{
    std::string result;
    // A fatal message wins over `result`, which stays empty when the body ended early.
    std::string fatal = FatalMessage([&] {
        // New expressions are appended to the list, so stepping `before` links from the head
        // reaches the one just scanned; with two already there, e ends at humorExprs->next->next.
        int before = humorExprCount;
        ScanHumorExpr(text.c_str());
        const HumorExpr *e = humorExprs;
        for (int i = before; i > 0; i--)
            e = e->next;
        result = ParseHumorExpr(e) ? "true" : "false";
    });
    return fatal.empty() ? result : fatal;
}

std::string Repeat(const char *token, int n)
{
    // The indicator comes first and then n space-separated copies of the token. Repeat("1", 63) is
    // the longest expression accepted and 64 is rejected.
    std::string s = "AB12";
    for (int i = 0; i < n; i++)
        s += std::string(" ") + token;
    return s;
}

using HumorExprs = PowerOnTest;

}  // namespace

TEST_F(HumorExprs, ExamplesAndErrors)
{
    struct Case {
        std::string text, result;
    } cases[] = {
        {"AB12 1", "true"},
        {"AB12 1   \n\t", "true"},
        {"AB12", "ScanHumorExpr: Empty expression"},
        {"ABC 1", "ScanHumorExpr: Malformed humor indicator"},
        {"ABCDE 1", "ScanHumorExpr: Malformed humor indicator"},
        {" AB12 1", "ScanHumorExpr: Malformed humor indicator"},
        {"AB12 1 $", "ScanHumorExpr: Unrecognized character"},
        {"AB12 @CORRECT 3 =", "true"},
        {"AB12 @correct 5 >", "true"},  // 5 > correct
        {"AB12 @correct 2 >", "false"},
        {"AB12 @nosuch", "FindHumorVar: Unrecognized variable in nosuch"},
        {"AB12 5 3 -", "true"},  // 3 - 5 = -2
        {"AB12 5 3 - 2 0 - =", "true"},
        {"AB12 3 3 -", "false"},
        {"AB12 7 2 % 2 =", "true"},  // 2 mod 7
        {"AB12 2 7 % 1 =", "true"},  // 7 mod 2
        {"AB12 0 5 %", "false"},     // by 0 gives 0
        {"AB12 1 2 :", "ParseHumorExpr: Can't assign to a non-variable"},
        {"AB12 +", "PopEval: Empty evaluation stack"},
        {"AB12 ( 1 )", "true"},
        {"AB12 (1)", "true"},
        {"AB12 7 9 1 ? 9 =", "true"},  // B A C ?: A when C holds
        {"AB12 7 9 0 ? 7 =", "true"},
        {"AB12 0 !", "true"},
        {"AB12 1 0 &", "false"},
        {"AB12 1 0 |", "true"},
        {"AB12 1 1 ^", "false"},
        {"AB12 1 0 ^", "true"},
        {"AB12 65535 1 +", "false"},           // numbers and sums wrap at 16 bits
        {"AB12 32768 32767 1 + =", "true"},
        {Repeat("1", 63), "true"},
        {Repeat("1", 64), "ScanHumorExpr: Expression too long"},
    };
    for (const Case &c : cases) {
        // Expressions and the evaluation stack persist between Eval calls, so each case starts
        // from a reset. CORRECT is set to 3 so that the @correct cases have a known value.
        ResetHumor();
        humorVars[HV_CORRECT].value = 3;
        EXPECT_EQ(Eval(c.text), c.result) << c.text;
    }
}

TEST_F(HumorExprs, AssignmentAndVariablesReadWhenPopped)
{
    EXPECT_EQ(Eval("AB12 1 @vara : @vara"), "true");
    EXPECT_EQ(humorVars[HV_VARA].value, 1);
    // vara is pushed before the assignment and read after it.
    EXPECT_EQ(Eval("AB12 @vara 5 @vara : 5 ="), "true");
    EXPECT_EQ(humorVars[HV_VARA].value, 5);
    // The assertion shows @pvarj stored at HV_PVARA + 9. The sum makes it 0 + 1 = 1, and the last
    // comparison is 1 against 2 - 1, with the operands reversed as in "5 3 -".
    EXPECT_EQ(Eval("AB12 @pvarj 1 + @pvarj : @pvarj @pvarj 2 - ="), "true");
    EXPECT_EQ(humorVars[HV_PVARA + 9].value, 1);
}

TEST_F(HumorExprs, OneStackForEveryExpression)
{
    // Only the top value, 2, is taken as the result; the 1 below it stays on the shared stack.
    EXPECT_EQ(Eval("AB12 1 2"), "true");  // leaves the 1 behind
    EXPECT_EQ(EvalStackDepth(), 1);
    EXPECT_EQ(Eval("AB12 5"), "true");
    // With nothing else pushed, ! pops the 1 that was left behind and gives 0, so the result is
    // false.
    EXPECT_EQ(Eval("AB12 !"), "false");   // takes the 1 left behind
    EXPECT_EQ(EvalStackDepth(), 0);

    // Empties the leftovers before filling the stack close to its limit.
    ResetHumor();
    // 63 values are pushed and one is taken as the result, so 62 remain. Three more pushes then
    // exceed the stack's room.
    EXPECT_EQ(Eval(Repeat("1", 63)), "true");  // 62 values stay
    EXPECT_EQ(Eval("AB12 1 1 1"), "PushEval: Evaluation stack overflow");
}

TEST_F(HumorExprs, ExpressionsKeepTheirOrderAndCanBeCheckedWithoutEnding)
{
    ScanHumorExpr("FRST 1");
    ScanHumorExpr("SCND 0");
    ASSERT_EQ(humorExprCount, 2);
    EXPECT_STREQ(humorExprs->indicator, "FRST");
    EXPECT_STREQ(humorExprs->next->indicator, "SCND");

    // A rule checker takes the errors itself instead of the program ending.
    SetHumorErrorHandler([](const char *message) { throw std::runtime_error(message); });
    try {
        ScanHumorExpr("AB12 @nosuch 1");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "FindHumorVar: Unrecognized variable in nosuch 1");
    }
    EXPECT_FALSE(LB_Quitting);
    EXPECT_EQ(humorExprCount, 2);
    // Clears both the list and its count.
    ResetHumor();
    EXPECT_EQ(humorExprCount, 0);
    EXPECT_EQ(humorExprs, nullptr);
}
