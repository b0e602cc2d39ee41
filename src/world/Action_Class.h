// One step of an event or time line moment: a function call, a piece of code or a control element.
// This is the data side; compiling the code and arguments and performing actions come later.
#pragma once

#include "script/Code_Function.h"
#include "script/Variable_Value.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CStream;
class CCode;

// Values of act_kind.
enum : int32_t {
    ACT_NORMAL = 0,
    ACT_BEGIN = 1,
    ACT_END = 2,
    ACT_ELSE = 3,
    ACT_EXIT = 4,
    ACT_REPEAT = 5,
    ACT_VARIABLE = 6,
    ACT_CODE = 7,
};

// Values of act_exetype.
enum : int32_t {
    EXE_NOTHING = 0,
    EXE_FUNCTION = 1,
    EXE_CODE = 2,
};

constexpr int kActionMaxArgs = 8;
constexpr int32_t kActionVersion = 440;

class CAction {
  public:
    CAction() { Clear(); }
    explicit CAction(int32_t kind) : CAction() { act_kind = kind; }
    // A code action holding the code as its first argument text.
    static CAction CreateCode(const std::string& code);

    void Clear();
    void Assign(const CAction& src) { *this = src; }
    // False when the version is not ours; the action is then left cleared and only the version
    // has been consumed.
    bool LoadFromStream(CStream& s);
    void SaveToStream(CStream& s) const;

    int32_t act_libid;
    int32_t act_id;
    int32_t act_kind;
    bool act_userelative;
    bool act_isquestion;
    bool act_useapplyto;
    int32_t act_exetype;
    // The function name as stored; resolving it to act_functionid needs the function registry,
    // which runs when the game's actions are prepared.
    std::string act_functionname;
    int32_t act_functionid;
    std::string act_codestring;
    int32_t act_argumentcount;
    std::array<int32_t, kActionMaxArgs> act_argtype;
    int32_t act_who;
    bool act_relative;
    std::array<std::string, kActionMaxArgs> act_argstring;
    bool act_isnot;

    // The compiled forms, made by Compile. Shared, since a copied action runs the same code.
    bool act_compiled = false;
    std::shared_ptr<const CCode> act_codecode;
    std::array<RValue, kActionMaxArgs> act_argvalue;
    std::array<std::shared_ptr<const CCode>, kActionMaxArgs> act_argcode;
    // The built-in routine itself when the function is a built-in one taking exactly the action's
    // arguments, for the executor's fast path; null otherwise.
    FunctionRoutine act_routine = nullptr;
    // More for the fast path: per argument, the variable it only names (-1 when it is more than a
    // name); for a variable action whose target is a name and whose value is a constant, the target
    // (-1 otherwise) and the value.
    std::array<int32_t, kActionMaxArgs> act_argvar;
    int32_t act_varid = -1;
    RValue act_varvalue;

    // Resolves the function, turns variable and code actions into code, compiles the code and the
    // arguments. A failure is reported as fatal in the running context and gives false.
    bool Compile();
};

class CInstance;
// Performing one action for (self, other); the answer of a question (inverted by its NOT option).
void PerformAction(CInstance* self, CInstance* other, const CAction& a);
bool PerformQuestion(CInstance* self, CInstance* other, const CAction& a);

// The same for an executor that looked up the relative flag once (Function_ArgumentRelativeFlag) and
// calls built-in routines straight. The result of the action.
RValue Action_PerformFast(CInstance* self, CInstance* other, const CAction& a, bool& relative);
