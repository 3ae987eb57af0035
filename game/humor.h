// Humour: the rule language (postfix expressions over the players'
// statistics, options and a few variables of their own) and the choice of a
// comment after an answer.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int HUMOR_VARS = 49;
constexpr int HUMOR_MAX_TOKENS = 63;   // per expression
constexpr int EVAL_STACK_SIZE = 64;
constexpr int HUMOR_MAX_RULES = 100;   // HQ00 to HQ99
constexpr int COMMENT_BUFFER = 128;

// Token kinds: 0 a value, 1 to 14 the operators of "@!&|^+-=><:?()%" by
// position (the @ at position 0 introduces a variable, which is a value).
enum : int16_t {
    HT_VALUE = 0, HT_NOT, HT_AND, HT_OR, HT_XOR, HT_ADD, HT_SUB, HT_EQ, HT_GT, HT_LT,
    HT_ASSIGN, HT_SELECT, HT_OPEN, HT_CLOSE, HT_MOD,
};

struct HumorToken {
    int16_t kind;
    int16_t value;
    int16_t var;  // index into the variable table, -1 for a plain value
};

struct HumorExpr {
    char indicator[5];
    int16_t count;
    HumorToken *tokens;
    HumorExpr *next;
};
// What an expression takes on the machine the game was made for (4-byte far
// pointers): the game's memory is charged this size for one.
constexpr size_t HUMOR_EXPR_SIZE = 5 + 2 + 4 + 4;

struct HumorVar {
    const char *name;
    int16_t value;
};

// Variable indexes that the game loads.
constexpr int HV_VARA = 0;
constexpr int HV_PVARA = 10;
constexpr int HV_RANDOM = 20;
constexpr int HV_CORRECT = 21;
constexpr int HV_DIFFICULTY = 37;
constexpr int HV_FIRST_OPTION = 38;

extern HumorVar humorVars[HUMOR_VARS];
extern HumorExpr *humorExprs;  // in the order scanned
extern int humorExprCount;

void ScanHumorExpr(const char *text);
int FindHumorVar(const char *text);
void PushEval(const HumorToken &token);
HumorToken PopEval();
int16_t PopEvalValue();
bool ParseHumorExpr(const HumorExpr *expr);
int EvalStackDepth();

// Errors of the language end the program with their message. A program that
// only checks rules (the database compiler) may take them instead: the
// handler gets the message and must not return (it throws, for example).
using HumorErrorHandler = void (*)(const char *message);
void SetHumorErrorHandler(HumorErrorHandler handler);
// Forgets every scanned expression, empties the evaluation stack and sets
// every variable to 0.
void ResetHumor();

void ReadHumorExprs();
const char *CheckHumor(int player);
const char *MaybeHumorComment(int player);
void LoadHumorVars(int player);
void StoreHumorVars(int player);
// Copies one name of a list of names separated by single white-space
// characters, chosen at random, into `name` (cut to `size` - 1 characters).
void PickRandomWord(const char *list, char *name, size_t size);
