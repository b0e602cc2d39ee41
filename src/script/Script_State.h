// The state of the script subsystem for one running game, in one record of the run state.
#pragma once

#include "core/Resource_Table.h"
#include "core/Run_State.h"
#include "script/Code_Class.h"
#include "script/Code_Function.h"
#include "script/Variable_BuiltIn.h"
#include "script/Variable_Class.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct CScript {
    std::string s_text;
    std::unique_ptr<CCode> s_code;
};

struct RFunction {
    std::string f_name;
    FunctionRoutine f_routine;
    int32_t f_argnumb;
};

// Where a built-in name was registered: its kind and the family that registered it.
struct RNamePlace {
    const char* kind;
    const char* family;
};

constexpr int32_t kArgFrames = kMaxCallDepth + 256;

struct CScriptState {
    // Fills the built-in variables, functions and constants; the tables exist before any code compiles.
    void Init();
    bool ready = false;
    uint64_t serial = 0; // tells states apart: no two states of a process share one

    // Variable names.
    std::vector<RBuiltinVariable> builtins;
    std::unordered_map<std::string, int32_t> builtinIndex;
    std::vector<std::string> userNames;
    std::unordered_map<std::string, int32_t> userIndex;

    // Globals.
    CVariableList globals;
    std::vector<uint8_t> globalFlags; // bytes, not bits: every unqualified variable access tests one
    bool anyGlobalVar = false;        // some flag is set: until then no access needs to test one
    // Changes with every change of the flags, to a value no other state of the process has had: a
    // node remembers what it found for the key it found it under (key: the variable is global, key - 1:
    // it is not).
    uint64_t globalKey = 0;
    bool IsGlobalVar(int32_t id) const {
        const size_t pos = size_t(id - kUserVarBase);
        return id >= kUserVarBase && pos < globalFlags.size() && globalFlags[pos];
    }
    // After the flags were replaced as a whole (start, reset, load): what is derived from them follows.
    void GlobalFlagsReplaced();
    bool treatUninitAsZero = false;
    bool strictArguments = false;

    // Every built-in name (function, variable, constant) with where it was registered; a second
    // registration of a name is written into registryErrors and stops start-up. Only a function and a
    // variable may share a name: a call reaches the one, every other use the other.
    std::unordered_map<std::string, std::vector<RNamePlace>> builtinPlaces;
    std::string registryErrors;

    // Functions and constants.
    std::vector<RFunction> functions;
    std::unordered_map<std::string, int32_t> functionIndex;
    std::vector<std::string> constNames;
    std::vector<RValue> constValues;
    std::unordered_map<std::string, int32_t> constIndex; // last entry of each name
    std::vector<std::pair<std::string, std::string>> userConstants;
    RExtensionHooks extensions;
    bool (*resourceLookup)(std::string_view, double&) = nullptr;

    // Scripts.
    CResourceTable<CScript> scripts;
    std::unordered_map<std::string, int32_t> scriptIndex; // first existing script of each name

    // Argument slots of the running call.
    RValue topSlots[kMaxArgs];
    CCallState call{topSlots, 0, 0, nullptr};
    // Argument frames of script calls made by code: kArgFrames frames of kMaxArgs slots, every slot of
    // an unused frame real 0, so a call only fills the arguments it passes and clears what was used.
    std::unique_ptr<RValue[]> argStack;
    int32_t argTop = 0;
    bool argumentRelative = false;

    // Errors of compilation and execution.
    bool errorFlag = false;
    bool errorFatal = false; // runaway recursion: the caller reports it as fatal
    std::string errorText;

    // Bookkeeping while a unit compiles.
    int32_t compileArgs = 0;
    bool compileArgArray = false;
    bool compiling = false;

    int32_t argFirstId = -1000; // id of argument0; argument1 .. argument15 follow it
    int32_t callDepth = 0;
    int32_t execDepth = 0;
    const char* stackBase = nullptr; // where the outermost execution began
    int64_t stepBudget = 0;
    int64_t steps = 0;
    // Code lowers to the general routines only, none fitted to its shapes (ZV_SCRIPT_GENERAL=1 at start):
    // the fitted ones are held to the same results by running tests both ways.
    bool generalOnly = false;

    void RebuildScriptIndex();
    // Takes a built-in name for one registration; false (and the error recorded) when it is taken.
    bool ClaimName(std::string_view name, const char* kind, const char* family);
};

// Script_Call with the state at hand (the interpreter's own calls).
bool Script_CallIn(CScriptState& st, int32_t index, CInstance* self, CInstance* other, RValue& result,
                   bool checkCount, RValue* args, int32_t argc);

inline CScriptState& ScriptState() {
    CScriptState& st = g_Run->Get<CScriptState>();
    if (!st.ready) st.Init();
    return st;
}
