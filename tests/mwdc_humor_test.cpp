// Humour rules: the expression language as the game evaluates it, and the
// resources the compiler makes of the rules and their comments.
#include <gtest/gtest.h>

#include "tests/mwdc_helpers.h"
#include "tests/support/question_sets.h"
#include "tools/mwdlib/humor.h"

namespace {

// Each case is scanned and then evaluated, so a case fails at whichever of the two steps rejects
// it, and the message names the expression.
TEST(MwdcHumor, EvaluatesAsTheGameDoes)
{
    // The cases show that a binary operator takes the value pushed last as its left operand: "5 3
    // -" gives 3 − 5 = −2, and "7 2 %" gives 2 % 7 = 2. "@CORRECT" shows that variable names match
    // without regard to case.
    const std::pair<const char *, int> cases[] = {
        {"5 3 -", -2},       {"3 3 -", 0},          {"7 2 %", 2},         {"2 7 %", 1},
        {"( 1 )", 1},        {"10 20 1 ?", 20},     {"10 20 0 ?", 10},    {"@correct 5 >", 1},
        {"@CORRECT 3 =", 1}, {"@vara 7 @vara :", 7}, {"32767 1 +", -32768}, {"1 !", 0},
        {"0 1 ^", 1},        {"1 1 ^", 0},          {"1 0 |", 1},         {"1 0 &", 0},
    };
    for (const auto &[expr, value] : cases) {
        std::vector<mwt::HumorToken> tokens;
        std::string error;
        ASSERT_TRUE(mwt::ScanHumorTokens(expr, tokens, error)) << expr << ": " << error;
        // Every variable starts at zero and only slot 21 is set, so @correct is the only variable
        // that starts non-zero in these cases.
        int16_t vars[mwt::kHumorVariables] = {};
        vars[21] = 3;  // correct
        int16_t result = 0;
        // The result is a 16-bit value, so "32767 1 +" wraps to −32768 instead of failing.
        ASSERT_TRUE(mwt::EvaluateHumor(tokens, vars, result, error)) << expr << ": " << error;
        EXPECT_EQ(result, value) << expr;
    }
}

TEST(MwdcHumor, RulesAndCommentsBecomeNamedResources)
{
    mwtest::Compiled c = mwtest::CompileYaml(InfoBoxesYaml() +
                                             "subjects:\n  - name: S\n    questions: [{question: Q, answer: A}]\n"
                                             "humor:\n"
                                             "  - when: \"@seqcorrect 5 =\"\n    say: Five in a row!\n"
                                             "  - when: \"@seqmissed 3 =\"\n    say-one-of: [One., Two., {id: TRE, text: Three.}]\n"
                                             "  - when: \"@vara 1 + @vara :  0\"\n"
                                             "  - when: \"1\"\n    id: NAME\n    say: Shared.\n"
                                             "  - when: \"2\"\n    id: NAME\n    say: Shared.\n"
                                             "  - when: \"3\"\n    id: XTRA\n"
                                             "  - {when: \"4\", id: LIST, say-one-of: [{id: L1, text: a}, {id: L2, text: b}]}\n"
                                             "  - {when: \"5\", id: LIST, say-one-of: [{id: L1, text: a}, {id: L2, text: b}]}\n"
                                             "resources:\n  C000: taken\n  XTRA: Given apart.\n");
    ASSERT_TRUE(c.ok) << c.all();
    auto res = [&](const char *name) {
        const std::string *r = c.image.Resource(name);
        return r ? *r : std::string("<missing>");
    };
    // Rules become HQ00, HQ01 and so on, in the order given. Each holds the id of what is said, a
    // space, and the expression as written. Generated text ids run from C001, skipping C000
    // because the resources section already takes it.
    EXPECT_EQ(res("HQ00"), "C001 @seqcorrect 5 =");
    EXPECT_EQ(res("C001"), "Five in a row!");
    EXPECT_EQ(res("HQ01"), "C002 @seqmissed 3 =");
    // A say-one-of list becomes "*" followed by the ids of its texts, whether generated or given
    // with the text.
    EXPECT_EQ(res("C002"), "*C003 C004 TRE");
    EXPECT_EQ(res("C003"), "One.");
    EXPECT_EQ(res("TRE"), "Three.");
    // A rule that says nothing names VOID, and the double space in its expression is kept.
    EXPECT_EQ(res("HQ02"), "VOID @vara 1 + @vara :  0");
    EXPECT_EQ(res("HQ03"), "NAME 1");
    EXPECT_EQ(res("HQ04"), "NAME 2");
    // Two rules with the same id and the same text share the one resource NAME.
    EXPECT_EQ(res("NAME"), "Shared.");
    EXPECT_EQ(res("HQ05"), "XTRA 3");
    // A rule that has an id but no text of its own takes its text from the resources section.
    EXPECT_EQ(res("XTRA"), "Given apart.");
    EXPECT_EQ(res("C000"), "taken");
    EXPECT_EQ(res("HQ06"), "LIST 4");
    EXPECT_EQ(res("HQ07"), "LIST 5");
    EXPECT_EQ(res("LIST"), "*L1 L2");
    // Eight rules fill HQ00 to HQ07, so no ninth rule resource exists.
    EXPECT_EQ(res("HQ08"), "<missing>");
}

TEST(MwdcHumor, WarnsAboutSlipsTheGameAccepts)
{
    const std::pair<const char *, const char *> cases[] = {
        {"@vara1 =", "'@vara1...' is read as @vara followed by '1'"},
        {"40000 @vara =", "the number 40000 is beyond 32767"},
        {"1 @correct : 1", "an assignment to @correct lasts only until the rules have been tried"},
        {"@vara @varb %", "a '%' in the rule may divide by zero"},
    };
    for (const auto &[expr, warning] : cases) {
        mwt::Diagnostics diag;
        // Each slip is only warned about, so the expression is still accepted, and the message
        // begins with the file and line passed in.
        EXPECT_TRUE(mwt::CheckHumorExpression(expr, {"h.yaml", 3}, diag)) << expr;
        EXPECT_TRUE(diag.has(std::string("h.yaml:3: ") + warning)) << expr;
    }
}

}  // namespace
