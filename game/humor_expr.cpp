// The humour rule language: scanning an expression into tokens, the variable
// table and the postfix evaluator with its one evaluation stack.
#include "game/humor.h"

#include "game/chars.h"
#include "system/lb.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

// The order of this table is the variable index: vara to varj are 0 to 9, pvara to pvarj 10 to 19,
// random 20, correct 21, difficulty 37 and the options from 38. It has to stay in step with the
// HV_ constants in humor.h.
HumorVar humorVars[HUMOR_VARS] = {
    {"vara", 0}, {"varb", 0}, {"varc", 0}, {"vard", 0}, {"vare", 0},
    {"varf", 0}, {"varg", 0}, {"varh", 0}, {"vari", 0}, {"varj", 0},
    {"pvara", 0}, {"pvarb", 0}, {"pvarc", 0}, {"pvard", 0}, {"pvare", 0},
    {"pvarf", 0}, {"pvarg", 0}, {"pvarh", 0}, {"pvari", 0}, {"pvarj", 0},
    {"random", 0},
    {"correct", 0}, {"curcorrect", 0}, {"seqcorrect", 0}, {"prevcorrect", 0},
    {"missed", 0}, {"curmissed", 0}, {"seqmissed", 0},
    {"hints", 0}, {"curhint", 0}, {"seqhints", 0},
    {"bonuses", 0}, {"curbonus", 0}, {"seqbonuses", 0},
    {"timeouts", 0}, {"curtimeout", 0}, {"seqtimeouts", 0},
    {"difficulty", 0},
    {"oppointselect", 0}, {"optimedplay", 0}, {"opsound", 0}, {"oprandomize", 0},
    {"opshowanswer", 0}, {"ophumor", 0}, {"ophints", 0}, {"ophintpenalty", 0},
    {"oprepeatwrong", 0}, {"opiconbonus", 0}, {"opiconpenalty", 0},
};

HumorExpr *humorExprs = nullptr;
int humorExprCount = 0;

namespace {

// A character's position here is its token kind, so this string and the HT_ enum must keep the
// same order. For example, '%' at position 14 is HT_MOD and ':' at position 10 is HT_ASSIGN.
const char kOperators[] = "@!&|^+-=><:?()%";

// Tail of the expression list, so that each scan appends in constant time; ResetHumor clears it
// together with humorExprs.
HumorExpr *lastExpr = nullptr;
// One stack shared by every evaluation. ParseHumorExpr pops only its final value, so anything else
// an expression leaves behind stays for the next one; EvalStackDepth lets a caller check for that.
HumorToken evalStack[EVAL_STACK_SIZE];
int evalDepth = 0;
HumorErrorHandler errorHandler = nullptr;

[[noreturn]] void Fail(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The message is cut to 255 characters. The handler runs first, and LB_Quit follows only if the
// handler returns.
void Fail(const char *format, ...)
{
    char message[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (errorHandler)
        errorHandler(message);
    LB_Quit("%s", message);
}

}  // namespace

void SetHumorErrorHandler(HumorErrorHandler handler)
{
    errorHandler = handler;
}

void ResetHumor()
{
    // The next pointer is read before the record is freed, because it cannot be read afterwards.
    for (HumorExpr *e = humorExprs; e;) {
        HumorExpr *next = e->next;
        LB_Free(e->tokens);
        LB_Free(e);
        e = next;
    }
    humorExprs = lastExpr = nullptr;
    humorExprCount = 0;
    evalDepth = 0;
    for (HumorVar &v : humorVars)
        v.value = 0;
}

// Compares only as many characters as the variable's name has, ignoring case, so the text may go
// on past the name. For example, "CurCorrect 1 =" finds curcorrect, index 22. The first table
// entry that matches wins.
int FindHumorVar(const char *text)
{
    for (int i = 0; i < HUMOR_VARS; i++)
        if (strncasecmp(text, humorVars[i].name, std::strlen(humorVars[i].name)) == 0)
            return i;
    Fail("FindHumorVar: Unrecognized variable in %s", text);
}

void ScanHumorExpr(const char *text)
{
    // The indicator must be exactly four letters or digits, such as "HQ07". "HQ7" or "HQ007" fails
    // here, and tokens start right after it.
    int run = 0;
    while (IsAlnum(text[run]))
        run++;
    if (run != 4)
        Fail("ScanHumorExpr: Malformed humor indicator");

    HumorToken tokens[HUMOR_MAX_TOKENS + 1];
    int count = 0;
    const char *p = text + 4;
    for (;;) {
        while (IsSpace(*p))
            p++;
        if (!*p)
            break;
        HumorToken t{HT_VALUE, 0, -1};
        if (*p >= '0' && *p <= '9') {
            // Digits build up in 16 unsigned bits, so a long number wraps: 70000 becomes 4464.
            uint16_t value = 0;
            while (*p >= '0' && *p <= '9')
                value = static_cast<uint16_t>(value * 10 + (*p++ - '0'));
            t.value = static_cast<int16_t>(value);
        } else {
            const char *op = std::strchr(kOperators, *p);
            if (!op)
                Fail("ScanHumorExpr: Unrecognized character");
            p++;
            // A variable token keeps its table index and a snapshot of the value, and PopEval
            // reads the value again later. Scanning then skips exactly the variable's name.
            if (*op == '@') {
                t.var = static_cast<int16_t>(FindHumorVar(p));
                t.value = humorVars[t.var].value;
                p += std::strlen(humorVars[t.var].name);
            } else {
                t.kind = static_cast<int16_t>(op - kOperators);
            }
        }
        tokens[count++] = t;
        // The array has one spare slot, so a 64th token is stored before this check fails; an
        // expression holds at most 63 tokens.
        if (count == HUMOR_MAX_TOKENS + 1)
            Fail("ScanHumorExpr: Expression too long");
    }
    if (count == 0)
        Fail("ScanHumorExpr: Empty expression");

    auto *expr = static_cast<HumorExpr *>(LB_CallocRecords(1, sizeof(HumorExpr), HUMOR_EXPR_SIZE));
    auto *copy = static_cast<HumorToken *>(LB_Alloc(sizeof(HumorToken) * count));
    // If either allocation fails, both are released before the error.
    if (!expr || !copy) {
        LB_Free(expr);
        LB_Free(copy);
        Fail("ScanHumorExpr: Out of memory");
    }
    std::memcpy(expr->indicator, text, 4);
    expr->indicator[4] = '\0';
    expr->count = static_cast<int16_t>(count);
    std::memcpy(copy, tokens, sizeof(HumorToken) * count);
    expr->tokens = copy;
    // Appending keeps humorExprs in the order the expressions were scanned.
    if (lastExpr)
        lastExpr->next = expr;
    else
        humorExprs = expr;
    lastExpr = expr;
    humorExprCount++;
}

int EvalStackDepth()
{
    return evalDepth;
}

void PushEval(const HumorToken &token)
{
    if (evalDepth == EVAL_STACK_SIZE)
        Fail("PushEval: Evaluation stack overflow");
    evalStack[evalDepth++] = token;
}

HumorToken PopEval()
{
    if (evalDepth == 0)
        Fail("PopEval: Empty evaluation stack");
    HumorToken t = evalStack[--evalDepth];
    // A variable gives its value as it is now, after any assignment made
    // since it was pushed.
    if (t.kind == HT_VALUE && t.var >= 0 && t.var < HUMOR_VARS)
        t.value = humorVars[t.var].value;
    return t;
}

int16_t PopEvalValue()
{
    HumorToken t = PopEval();
    if (t.kind != HT_VALUE)
        Fail("PopEvalValue: Not a value");
    return t.value;
}

// Evaluates the tokens in postfix order. For a binary operator, the top value is t and the one
// below it is n, so "10 3 -" gives 3 - 10 = -7 and "7 3 >" gives 3 > 7 = 0.
bool ParseHumorExpr(const HumorExpr *expr)
{
    for (int i = 0; i < expr->count; i++) {
        const HumorToken &tok = expr->tokens[i];
        if (tok.kind == HT_VALUE) {
            PushEval(tok);
            continue;
        }
        int result = 0;
        switch (tok.kind) {
        case HT_NOT:
            result = PopEvalValue() == 0;
            break;
        case HT_AND: case HT_OR: case HT_XOR: case HT_ADD: case HT_SUB:
        case HT_EQ: case HT_GT: case HT_LT: case HT_MOD: {
            int t = PopEvalValue();
            int n = PopEvalValue();
            switch (tok.kind) {
            case HT_AND: result = t && n; break;
            case HT_OR: result = t || n; break;
            case HT_XOR: result = (t != 0) != (n != 0); break;
            case HT_ADD: result = t + n; break;
            case HT_SUB: result = t - n; break;
            case HT_EQ: result = t == n; break;
            case HT_GT: result = t > n; break;
            case HT_LT: result = t < n; break;
            default: result = n != 0 ? t % n : 0; break;  // by 0: 0
            }
            break;
        }
        // The top must be a variable token and the value below it is what gets stored. Nothing is
        // pushed back, so "1 5 @vara :" sets vara to 5 and leaves 1, which makes the rule true.
        case HT_ASSIGN: {
            HumorToken target = PopEval();
            if (target.var < 0 || target.var >= HUMOR_VARS)
                Fail("ParseHumorExpr: Can't assign to a non-variable");
            humorVars[target.var].value = PopEvalValue();
            continue;
        }
        // Pops c, then a, then b: "20 10 1 ?" gives 10, and "20 10 0 ?" gives 20.
        case HT_SELECT: {
            int c = PopEvalValue();
            int a = PopEvalValue();
            int b = PopEvalValue();
            result = c ? a : b;
            break;
        }
        // Parentheses are accepted but do nothing, because postfix order already fixes the
        // evaluation.
        case HT_OPEN:
        case HT_CLOSE:
            continue;
        default:
            Fail("ParseHumorExpr: Unimplemented operator");
        }
        // The result is cut to 16 bits when it is pushed back as a plain value.
        PushEval(HumorToken{HT_VALUE, static_cast<int16_t>(result), -1});
    }
    // The rule holds when the last value on the stack is nonzero; a variable on top gives its
    // current value.
    return PopEvalValue() != 0;
}
