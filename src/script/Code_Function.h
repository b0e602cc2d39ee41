// The function registry: built-in functions in families, scripts and extension functions in one id
// space, the sixteen argument slots of script calls, and the constant table with its families.
#pragma once

#include "script/Variable_Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CInstance;

constexpr int32_t kScriptIdBase = 100000;
constexpr int32_t kExtensionIdBase = 500000;
constexpr int32_t kMaxArgs = 16;

// Every built-in routine: (self, other, argument count, result, arguments). The result starts as real 0.
using FunctionRoutine = void (*)(CInstance* self, CInstance* other, int32_t argc, RValue& result,
                                 RValue* args);

struct RFunctionEntry {
    const char* name;
    int32_t argc; // -1 accepts 0 .. 16
    FunctionRoutine fn;
};

// One family's table, registered as a whole in its fixed place among the families.
struct RFunctionFamily {
    const char* name;
    const RFunctionEntry* entries;
    size_t count;
};

// Defines a family from a static table: ZV_FUNCTION_FAMILY(Math, kMathFunctions).
#define ZV_FUNCTION_FAMILY(Name, table)                                                                      \
    extern const RFunctionFamily g_Functions_##Name;                                                         \
    const RFunctionFamily g_Functions_##Name = {#Name, table, sizeof(table) / sizeof(table[0])}

// A built-in constant: every one is a real.
struct RConstantEntry {
    const char* name;
    double value;
};

// One family's constants, registered as a whole in its fixed place among the families; each family
// lists the constants of what it owns, beside the enum or routine that reads them.
struct RConstantFamily {
    const char* name;
    const RConstantEntry* entries;
    size_t count;
};

// Defines a family of constants from a static table: ZV_CONSTANT_FAMILY(Keyboard, kKeyConstants).
#define ZV_CONSTANT_FAMILY(Name, table)                                                                      \
    extern const RConstantFamily g_Constants_##Name;                                                         \
    const RConstantFamily g_Constants_##Name = {#Name, table, sizeof(table) / sizeof(table[0])}

struct RBuiltinAccessorFamily;
// The families of built-in names a program registers, in their fixed order. The script engine names no
// family of another subsystem: the program installs its one list before a run state starts (the driver
// installs the whole runner's; a test may install just the families it links).
struct RBuiltinFamilies {
    const RFunctionFamily* const* functions = nullptr;
    size_t functionCount = 0;
    const RBuiltinAccessorFamily* const* variables = nullptr;
    size_t variableCount = 0;
    const RConstantFamily* const* constants = nullptr;
    size_t constantCount = 0;
};
void Script_SetBuiltinFamilies(const RBuiltinFamilies& families);
const RBuiltinFamilies& Script_BuiltinFamilies();

// Hooks of the extension packages: they fill the ids from 500000.
struct RExtensionHooks {
    int32_t (*find)(std::string_view name) = nullptr; // extension index or -1
    int32_t (*argCount)(int32_t index) = nullptr;     // -1 any
    bool (*call)(int32_t index, CInstance* self, CInstance* other, RValue& result, RValue* args,
                 int32_t argc) = nullptr; // false after recording an error
};
void Function_SetExtensionHooks(const RExtensionHooks& hooks);

// Resource names as constants (objects, sprites, sounds, ... in the compiler's order). The world and
// the resource owners install one lookup; without it only script names are known.
void Code_SetResourceLookup(bool (*lookup)(std::string_view name, double& index));

// What went wrong while the built-in names were registered (a name registered twice), one line each;
// empty when every name was registered once. Start-up stops when it is not empty.
const std::string& Function_RegistryErrors();

int32_t Function_Count();
const std::string& Function_Name(int32_t id);
// Scripts first, then extension functions, then built-ins; -1 when unknown.
int32_t Function_Find(std::string_view name);
// The routine of the built-in function of that name, whatever scripts are called; null when none.
FunctionRoutine Function_Builtin(std::string_view name);
// The routine of built-in function id; null for scripts, extension functions and unknown ids.
FunctionRoutine Function_Routine(int32_t id);
// Fixed count of a built-in or extension function; -1 for any count (scripts).
int32_t Function_ArgCount(int32_t id);
// Calls by id; false when a script or extension function failed (its error is recorded).
bool Function_Call(int32_t id, CInstance* self, CInstance* other, RValue& result, RValue* args, int32_t argc);

// Calls script index with its own argument slots. Fails silently for a missing script.
bool Script_Call(int32_t index, CInstance* self, CInstance* other, RValue& result, bool checkCount,
                 RValue* args, int32_t argc);

// The argument slots of the running call.
RValue* Function_ArgSlots();
int32_t Function_ArgCountCurrent();
const std::string& Function_CurrentScriptName();
// Swaps in a fresh frame of slots for the lifetime of the guard; the count and name are kept unless set.
// What the running call reads its arguments from: the slots, how many were passed, one past the
// highest slot written by the call, and the script's name. A call saves and puts back the whole record.
struct CCallState {
    RValue* slots = nullptr;
    int32_t count = 0;
    int32_t high = 0;
    const std::string* name = nullptr;
};

class CArgFrame {
  public:
    CArgFrame(RValue* slots);
    ~CArgFrame();
    void SetCall(int32_t count, const std::string* scriptName);

  private:
    CCallState m_prev;
};

// Constants: built-in ones at start, then the game's own.
bool Constant_Find(std::string_view name, RValue& out);
void Constant_Add(std::string_view name, const RValue& value);
int32_t Constant_Count();
// The game's constants as loaded, in order.
void Constant_SetUser(const std::vector<std::pair<std::string, std::string>>& nameValues);
const std::vector<std::pair<std::string, std::string>>& Constant_User();
// Defines the game's constants in order; false with the message the loader shows in its message box.
bool Constant_DefineUser(std::string& message);
// Defines one constant as the game's are defined (the name trimmed, the value text evaluated); false
// with the message when the name or the value is bad.
bool Constant_DefineOne(const std::string& name, const std::string& value, std::string& message);

// Takes TreatUninitAsZero and StrictArguments from the game settings (start-up and game start).
void Script_FollowSettings();
// The game setting that makes script calls check their argument counts.
void Function_SetStrictArguments(bool on);
bool Function_StrictArguments();
// Set while an action with its relative flag runs.
void Function_SetArgumentRelative(bool on);
// The flag itself, for the action executor, which sets it around every action it performs; it lives
// as long as the script state.
bool& Function_ArgumentRelativeFlag();

// Limits that turn runaway code into an orderly error.
constexpr int32_t kMaxCallDepth = 2000;
constexpr int32_t kMaxParseDepth = 200;
constexpr int32_t kMaxTreeDepth = 1000;
// Stack a chain of calls may use before it ends with an error instead of overflowing.
constexpr size_t kMaxStackUse = size_t(3) << 20;
// Fuzzing and builds defining ZV_STEP_BUDGET only: ends a run after this many loop passes and calls
// (0 = no budget).
void Code_SetStepBudget(int64_t steps);
// Code compiled from now on runs through the general routines only, none fitted to its operands
// (ZV_SCRIPT_GENERAL=1 in the environment sets it when the script state starts).
void Code_SetGeneralOnly(bool on);
