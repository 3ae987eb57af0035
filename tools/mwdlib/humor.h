// Checks of the humour rules' expressions: the syntax the game's scanner
// accepts, and the stack effect the game's evaluator needs (every rule must
// leave exactly one value, never pop an empty stack and assign only to
// variables), tried on sample values of the variables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mwdlib/diag.h"

namespace mwt {

constexpr int kHumorVariables = 49;
extern const char *const kHumorVariableNames[kHumorVariables];
constexpr int kMaxHumorTokens = 63;
constexpr int kHumorStackSize = 64;
constexpr int kMaxHumorRules = 100;
constexpr int kMaxCommentLength = 127;

struct HumorToken {
    char op = 0;        // 0 for a value, else one of "!&|^+-=><:?()%"
    int16_t value = 0;  // numbers
    int var = -1;       // variable index, -1 when the value is not a variable
};

// Reads the tokens of an expression (the text after the indicator) the way
// the game's scanner does. False with `error` set to the game's message.
bool ScanHumorTokens(const std::string &expr, std::vector<HumorToken> &tokens, std::string &error);

// Full check of one rule's expression, reporting at `at`: errors from the
// game's own code (GameCheckRule, on the rule `indicator` + " " + `expr`),
// warnings about slips it accepts.
bool CheckHumorExpression(const std::string &expr, const Place &at, Diagnostics &diag,
                          const std::string &indicator = "TEST");

// Evaluates tokens on an empty stack with the given variable values; false
// with `error` set when the game would stop. `divByZero` is set when a '%'
// divides by zero.
bool EvaluateHumor(const std::vector<HumorToken> &tokens, int16_t vars[kHumorVariables], int16_t &result,
                   std::string &error, bool *divByZero = nullptr);

// Checks a whole rule (indicator, space, expression) with the game's own
// humour code: scanned, then evaluated on an empty stack with each set of
// sample values; false with the game's message when the game would stop on
// it or the rule leaves values on the stack.
bool GameCheckRule(const std::string &rule, std::string &message);

// Sample value `sample` (0 to 3) of variable `v`: all 0, all 1, a game in
// progress, large values.
int16_t HumorSampleValue(int sample, int v);

}  // namespace mwt
