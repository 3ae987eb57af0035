// Rules checked with the game's own humour code: its scanner, then its
// evaluator on a fresh stack with several sets of sample values.
#include <string>

#include "game/humor.h"
#include "tools/mwdlib/humor.h"

namespace mwt {

namespace {

struct HumorFailure {
    std::string message;
};

[[noreturn]] void Throw(const char *message) { throw HumorFailure{message}; }

}  // namespace

bool GameCheckRule(const std::string &rule, std::string &message)
{
    SetHumorErrorHandler(Throw);
    ResetHumor();
    bool ok = true;
    try {
        ScanHumorExpr(rule.c_str());
        for (int sample = 0; sample < 4 && ok; sample++) {
            for (int v = 0; v < HUMOR_VARS; v++)
                humorVars[v].value = HumorSampleValue(sample, v);
            ParseHumorExpr(humorExprs);
            if (EvalStackDepth() != 0) {
                message = "the rule leaves " + std::to_string(EvalStackDepth()) +
                          " more value(s) on the game's evaluation stack, which is shared by all rules and overflows";
                ok = false;
            }
        }
    } catch (const HumorFailure &f) {
        message = f.message;
        ok = false;
    }
    ResetHumor();
    SetHumorErrorHandler(nullptr);
    return ok;
}

}  // namespace mwt
