// A compiled unit of game code: the text, the tree the compiler built from it, and how to run it.
#pragma once

#include "script/Variable_Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CInstance;
struct XProgram;

// Token codes of the lexer and node kinds of the tree.
enum : int32_t {
    kTokEnd = -2,
    kTokUnknown = -1,
    kTokIdent = 0,
    kTokNumber = 1,
    kTokString = 2,
    kTokValue = 5,
    kTokFunction = 6,
    kTokVariable = 7,
    kTokBegin = 11,
    kTokEndBlock = 12,
    kTokIf = 13,
    kTokThen = 14,
    kTokElse = 15,
    kTokWhile = 16,
    kTokDo = 17,
    kTokFor = 18,
    kTokUntil = 19,
    kTokRepeat = 20,
    kTokExit = 21,
    kTokBreak = 22,
    kTokContinue = 23,
    kTokWith = 24,
    kTokReturn = 25,
    kTokSwitch = 26,
    kTokCase = 27,
    kTokDefault = 28,
    kTokVar = 29,
    kTokGlobalVar = 30,
    kTokAssign = 101, // = or :=
    kTokAddAssign = 102,
    kTokSubAssign = 103,
    kTokMulAssign = 104,
    kTokDivAssign = 105,
    kTokOpen = 106,
    kTokClose = 107,
    kTokSemicolon = 108,
    kTokComma = 109,
    kTokOpenBracket = 110,
    kTokCloseBracket = 111,
    kTokDot = 112,
    kTokColon = 113,
    kTokOrAssign = 114,
    kTokAndAssign = 115,
    kTokXorAssign = 116,
    kOpAnd = 201,
    kOpOr = 202,
    kOpNot = 203,
    kOpLess = 204,
    kOpLessEqual = 205,
    kOpEqual = 206,
    kOpNotEqual = 207,
    kOpGreaterEqual = 208,
    kOpGreater = 209,
    kOpAdd = 210,
    kOpSub = 211,
    kOpMul = 212,
    kOpDiv = 213,
    kOpIntDiv = 214,
    kOpMod = 215,
    kOpXor = 216,
    kOpBitOr = 217,
    kOpBitAnd = 218,
    kOpBitXor = 219,
    kOpBitNot = 220,
    kOpShl = 221,
    kOpShr = 222,
};

enum : int32_t {
    kNodeEmptyProgram = -2,
    kNodeConstant = 5,
    kNodeCall = 6,
    kNodeVariable = 7,
    kNodeSimpleVariable = 8,
    kNodeIf = 13,
    kNodeWhile = 16,
    kNodeDo = 17,
    kNodeFor = 18,
    kNodeRepeat = 20,
    kNodeExit = 21,
    kNodeBreak = 22,
    kNodeContinue = 23,
    kNodeWith = 24,
    kNodeReturn = 25,
    kNodeSwitch = 26,
    kNodeCase = 27,
    kNodeDefault = 28,
    kNodeVar = 29,
    kNodeGlobalVar = 30,
    kNodeAssign = 101,
    kNodeBlock = 1000,
    kNodeUnary = 1010,
    kNodeBinary = 1011,
};

struct RToken1 {
    int32_t symbol = 0;
    std::string str;
    int32_t position = 0; // 1-based
};

struct RToken2 {
    int32_t symbol = 0;
    int32_t ind = 0;
    RValue val;
    int32_t position = 0;
};

struct RToken {
    int32_t kind = 0;
    int32_t ind = 0;
    int32_t ind2 = 0;
    int32_t position = 0;
    RValue value;
    std::vector<RToken> items;
    // Where this reference last found its variable in a list; only a hint, checked on every use.
    mutable int32_t cacheSlot = 0;

    int32_t itemnumb() const { return int32_t(items.size()); }
};

// What a compiled unit is: statements, an expression, or an expression that was a constant (its
// value is kept and it runs nothing).
enum : int32_t { kCodeProgram = 1, kCodeExpression = 2, kCodeConstant = 3 };

class CCode {
  public:
    CCode() = default;
    CCode(const std::string& text, bool isExpression) { Create(text, isExpression); }

    int32_t i_kind = kCodeProgram;
    bool i_compiled = false;
    std::string i_str;
    RToken i_token;
    RValue i_value;
    int32_t i_Args = 0;
    bool i_ArgArray = false;
    std::shared_ptr<const XProgram> i_program; // the runnable form, made when the unit compiles
    bool i_runnable = false;                   // a compiled program with statements to run

    void Create(const std::string& text, bool isExpression);
    // Runs the four phases; on failure the message is left in the last-error text.
    bool Compile();
    const std::string& GetText() const { return i_str; }

    bool Execute(CInstance* self, CInstance* other, RValue& result) const;
    // Runs and reports a failure in the context of the running action.
    bool ExecuteAndReport(CInstance* self, CInstance* other, RValue& result) const;
    // Runs; a failure leaves the text "ERROR" as the result.
    bool ExecuteOrError(CInstance* self, CInstance* other, RValue& result) const;
};

// Phases of the compiler; each returns false after recording its error.
bool Code_Phase1(const CCode& code, std::vector<RToken1>& out);
bool Code_Phase2(CCode& code, const std::vector<RToken1>& in, std::vector<RToken2>& out);
bool Code_Phase3(CCode& code, const std::vector<RToken2>& in, RToken& root);
bool Code_Phase4(CCode& code, RToken& root);

// The error state of compilation and execution: the first error wins until the flag is cleared.
bool Code_ErrorFlag();
const std::string& Code_ErrorText();
void Code_ClearError();
// Records message at a text position of code, in the layout of compile and run-time errors.
void Code_RecordError(const CCode& code, int32_t position, const std::string& message);
// Records a text as it stands (messages that are not tied to a position).
void Code_RecordErrorText(const std::string& text);
// Puts a line in front of the recorded text (the "In script" chain).
void Code_PrefixError(const std::string& prefix);
std::string Code_FormatError(const CCode& code, int32_t position, const std::string& message);
