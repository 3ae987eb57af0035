// The compiler's check of humour expressions: the tokens the game's scanner
// accepts and a run of the stack machine on sample values of the variables.
#include "tools/mwdlib/humor.h"

#include <cctype>
#include <cstring>

namespace mwt {

// Indexed by variable number, and other code relies on this order. Indexes 0 to 19 are vara to
// pvarj, 20 is random, 37 is difficulty, and 38 to 48 are the options. HumorSampleValue and the
// assignment warning test these indexes.
const char *const kHumorVariableNames[kHumorVariables] = {
    "vara", "varb", "varc", "vard", "vare", "varf", "varg", "varh", "vari", "varj",
    "pvara", "pvarb", "pvarc", "pvard", "pvare", "pvarf", "pvarg", "pvarh", "pvari", "pvarj",
    "random", "correct", "curcorrect", "seqcorrect", "prevcorrect", "missed", "curmissed", "seqmissed",
    "hints", "curhint", "seqhints", "bonuses", "curbonus", "seqbonuses", "timeouts", "curtimeout",
    "seqtimeouts", "difficulty", "oppointselect", "optimedplay", "opsound", "oprandomize", "opshowanswer",
    "ophumor", "ophints", "ophintpenalty", "oprepeatwrong", "opiconbonus", "opiconpenalty",
};

namespace {

// The scan below starts at kOperators + 1, because '@' starts a variable rather than being an
// operator.
const char kOperators[] = "@!&|^+-=><:?()%";

// Returns the first variable whose name matches the text at `at` ignoring case, or -1 when none
// does. The text may go on past the name, so "@varax" matches vara; CheckHumorExpression warns
// about such cases.
int FindVariable(const std::string &text, size_t at)
{
    for (int v = 0; v < kHumorVariables; v++) {
        size_t n = strlen(kHumorVariableNames[v]);
        if (at + n > text.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < n && same; k++)
            same = tolower(static_cast<unsigned char>(text[at + k])) == kHumorVariableNames[v][k];
        if (same)
            return v;
    }
    return -1;
}

}  // namespace

// In sample 2, counters and game variables (v < 37) get (v * 7) % 23 + 1, in the range 1 to 23: v
// = 3 gives 21 % 23 + 1 = 22. Difficulty and the options get v % 2. Sample 3 gives 99 to the
// counters, 2 to difficulty and 1 to each option.
int16_t HumorSampleValue(int sample, int v)
{
    switch (sample) {
    case 0: return 0;
    case 1: return 1;
    case 2: return static_cast<int16_t>(v < 37 ? (v * 7) % 23 + 1 : v % 2);
    default: return static_cast<int16_t>(v < 37 ? 99 : (v == 37 ? 2 : 1));
    }
}

bool ScanHumorTokens(const std::string &expr, std::vector<HumorToken> &tokens, std::string &error)
{
    tokens.clear();
    size_t i = 0;
    while (i < expr.size()) {
        unsigned char c = static_cast<unsigned char>(expr[i]);
        if (isspace(c)) {
            i++;
            continue;
        }
        HumorToken t;
        if (isdigit(c)) {
            // The number accumulates in 16 unsigned bits and is then read as signed, so it wraps:
            // 40000 becomes -25536.
            uint16_t v = 0;
            while (i < expr.size() && isdigit(static_cast<unsigned char>(expr[i])))
                v = static_cast<uint16_t>(v * 10 + (expr[i++] - '0'));
            t.value = static_cast<int16_t>(v);
        } else if (c == '@') {
            int v = FindVariable(expr, i + 1);
            if (v < 0) {
                error = "FindHumorVar: Unrecognized variable in " + expr.substr(i + 1);
                return false;
            }
            t.var = v;
            // Only '@' and the matched name are consumed. Digits right after the name then scan as
            // a separate number, and letters fail as an unrecognized character.
            i += 1 + strlen(kHumorVariableNames[v]);
        } else if (c != 0 && strchr(kOperators + 1, c)) {
            t.op = static_cast<char>(c);
            i++;
        } else {
            error = "ScanHumorExpr: Unrecognized character";
            return false;
        }
        tokens.push_back(t);
        // A 64th token fails, so at most kMaxHumorTokens tokens are accepted.
        if (tokens.size() >= kMaxHumorTokens + 1) {
            error = "ScanHumorExpr: Expression too long";
            return false;
        }
    }
    // A blank or whitespace-only expression gets here with no tokens.
    if (tokens.empty()) {
        error = "ScanHumorExpr: Empty expression";
        return false;
    }
    return true;
}

// Runs the tokens as a postfix stack machine. Values are pushed, and each operator pops its
// operands and, except for ':', pushes one result.
bool EvaluateHumor(const std::vector<HumorToken> &tokens, int16_t vars[kHumorVariables], int16_t &result,
                   std::string &error, bool *divByZero)
{
    struct Entry {
        int16_t value;
        int var;
    };
    std::vector<Entry> stack;
    // A variable entry is re-read when popped, so an assignment made earlier in the rule changes a
    // variable that was pushed before it.
    auto pop = [&](Entry &e) {
        if (stack.empty()) {
            error = "PopEval: Empty evaluation stack";
            return false;
        }
        e = stack.back();
        stack.pop_back();
        if (e.var >= 0)
            e.value = vars[e.var];  // a variable gives its value at the moment it is popped
        return true;
    };
    auto push = [&](int16_t v, int var) {
        if (stack.size() >= kHumorStackSize) {
            error = "PushEval: Evaluation stack overflow";
            return false;
        }
        stack.push_back({v, var});
        return true;
    };
    for (const HumorToken &t : tokens) {
        if (t.op == 0) {
            if (!push(t.var >= 0 ? vars[t.var] : t.value, t.var))
                return false;
            continue;
        }
        Entry a{}, b{}, c{};
        int r = 0;
        switch (t.op) {
        // Parentheses have no effect on the evaluation.
        case '(':
        case ')':
            continue;
        case '!':
            if (!pop(a))
                return false;
            r = a.value == 0;
            break;
        // The target is on top and the value under it, so "5 @vara :" sets vara to 5. Nothing is
        // pushed, so an assignment consumes two entries.
        case ':':
            if (!pop(a))
                return false;
            if (a.var < 0) {
                error = "ParseHumorExpr: Can't assign to a non-variable";
                return false;
            }
            if (!pop(b))
                return false;
            vars[a.var] = b.value;
            continue;
        // The condition is on top, then the "true" value, then the "false" value. "1 2 0 ?" pops c
        // = 0, a = 2 and b = 1, and gives 1.
        case '?':
            if (!pop(c) || !pop(a) || !pop(b))
                return false;
            r = c.value ? a.value : b.value;
            break;
        default:
            // `a` is the later-pushed operand, so "3 5 -" gives 5 - 3 = 2, and "3 5 >" gives 1.
            if (!pop(a) || !pop(b))
                return false;
            switch (t.op) {
            case '&': r = a.value && b.value; break;
            case '|': r = a.value || b.value; break;
            case '^': r = (a.value != 0) != (b.value != 0); break;
            case '+': r = a.value + b.value; break;
            case '-': r = a.value - b.value; break;
            case '=': r = a.value == b.value; break;
            case '>': r = a.value > b.value; break;
            case '<': r = a.value < b.value; break;
            case '%':
                if (b.value == 0) {
                    if (divByZero)
                        *divByZero = true;
                    r = 0;
                } else {
                    r = a.value % b.value;
                }
                break;
            }
        }
        // The int result is narrowed to 16 bits, so 32767 + 1 becomes -32768.
        if (!push(static_cast<int16_t>(r), -1))
            return false;
    }
    Entry last{};
    if (!pop(last))
        return false;
    // Exactly one value must remain after the final pop.
    if (!stack.empty()) {
        error = "the rule leaves " + std::to_string(stack.size()) +
                " more value(s) on the game's evaluation stack, which is shared by all rules and overflows";
        return false;
    }
    result = last.value;
    return true;
}

// Errors come only from the game's own code. Warnings then come from this file's scanner and
// evaluator, which look for slips the game accepts. The result is false only when the game would
// stop.
bool CheckHumorExpression(const std::string &expr, const Place &at, Diagnostics &diag, const std::string &indicator)
{
    std::string error;
    if (!GameCheckRule(indicator + " " + expr, error)) {
        diag.error(at, "the rule's expression would stop the game: \"" + error + "\"");
        return false;
    }
    std::vector<HumorToken> tokens;
    if (!ScanHumorTokens(expr, tokens, error))
        return true;  // the game's scanner is the judge; nothing more to say
    // What the game accepts but is easily a slip.
    for (size_t i = 0; i < expr.size(); i++) {
        if (expr[i] != '@')
            continue;
        int v = FindVariable(expr, i + 1);
        size_t end = i + 1 + (v >= 0 ? strlen(kHumorVariableNames[v]) : 0);
        // A name followed directly by a letter or digit is likely a typo: "@varab" is read as
        // @vara followed by 'b'.
        if (v >= 0 && end < expr.size() && isalnum(static_cast<unsigned char>(expr[end])))
            diag.warn(at, "'@" + expr.substr(i + 1, end - i) + "...' is read as @" + kHumorVariableNames[v] +
                              " followed by '" + expr.substr(end, 1) + "'");
    }
    for (size_t i = 0; i < expr.size();) {
        if (!isdigit(static_cast<unsigned char>(expr[i]))) {
            i++;
            continue;
        }
        size_t j = i;
        long v = 0;
        while (j < expr.size() && isdigit(static_cast<unsigned char>(expr[j])))
            v = std::min(v * 10 + (expr[j++] - '0'), 1000000L);
        if (v > 32767)
            diag.warn(at, "the number " + expr.substr(i, j - i) + " is beyond 32767 and wraps around in the game");
        i = j;
    }
    for (size_t k = 0; k + 1 < tokens.size(); k++) {
        // When a ':' follows a variable token, that variable is the assignment's target, because
        // ':' pops its target first. Indexes 20 and above are random, the counters and the
        // options.
        if (tokens[k + 1].op == ':' && tokens[k].var >= 20)
            diag.warn(at, std::string("an assignment to @") + kHumorVariableNames[tokens[k].var] +
                              " lasts only until the rules have been tried; only vara-varj and pvara-pvarj keep values");
    }
    // A '%' by zero does not stop the game (it gives 0), but is hardly meant.
    bool divZero = false;
    // Failed runs are ignored here. Only a division by zero in a run that finishes is reported.
    for (int s = 0; s < 4; s++) {
        int16_t vars[kHumorVariables];
        for (int v = 0; v < kHumorVariables; v++)
            vars[v] = HumorSampleValue(s, v);
        int16_t result = 0;
        bool dz = false;
        if (EvaluateHumor(tokens, vars, result, error, &dz))
            divZero |= dz;
    }
    if (divZero)
        diag.warn(at, "a '%' in the rule may divide by zero (it does with sample values of the variables), which gives 0");
    return true;
}

}  // namespace mwt
