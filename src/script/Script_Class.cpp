// Scripts: their section of the game data, their compilation at start, and the functions that run
// code or reach variables by name.
#include "core/Run_Error.h"
#include "core/Run_Hooks.h"
#include "core/Runner_Sections.h"
#include "platform/Platform_Terminal.h"
#include "script/Function_Args.h"
#include "script/Script_Class.h"
#include "script/Script_State.h"
#include "script/Script_Instances.h"
#include "script/Script_Texts.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

// Each script record carries its own 800 marker, and the reader rejects a record that lacks it.
// The name index is rebuilt even when loading fails, so lookups match whatever was loaded.
bool Script_LoadSection(CStream& s) {
    auto& st = ScriptState();
    bool ok = Resource_LoadSection(s, 800, st.scripts, [](CStream& r, CScript& script) {
        if (r.ReadInteger() != 800) return false;
        script.s_text = r.ReadString();
        return true;
    });
    st.RebuildScriptIndex();
    return ok;
}

// Mirrors Script_LoadSection: the section marker, then each record with its own marker and text.
void Script_SaveSection(CStream& s) {
    Resource_SaveSection(s, 800, ScriptState().scripts, [](CStream& w, const CScript& script) {
        w.WriteInteger(800);
        w.WriteString(script.s_text);
    });
}

// The index is rebuilt after adding, so Script_Find sees the new name at once.
int32_t Script_Add(const std::string& name, const std::string& text) {
    auto& st = ScriptState();
    auto script = std::make_unique<CScript>();
    script->s_text = text;
    int32_t index = st.scripts.Add(std::move(script), name);
    st.RebuildScriptIndex();
    return index;
}

// Scripts that already have code, and empty slots, are skipped, so a second call compiles only
// what was added since. The loop stops at the first failure; scripts before it keep their code.
bool Script_CompileScripts(std::string& message) {
    auto& st = ScriptState();
    for (int32_t i = 0; i < st.scripts.Count(); ++i) {
        CScript* script = st.scripts.Get(i);
        if (!script || script->s_code) continue;
        auto code = std::make_unique<CCode>(script->s_text, false);
        if (!code->Compile()) {
            // The message is the heading, the script's name and then the compiler error on the
            // next line after a CR.
            std::string text = ScriptText::ScriptCompile + st.scripts.names[i] + "\r" + Code_ErrorText();
            // The error is cleared so later code does not see it as its own.
            Code_ClearError();
            message = text;
            return false;
        }
        script->s_code = std::move(code);
    }
    return true;
}

bool Script_CompileAll() {
    // The settings are applied before any script is compiled.
    Script_FollowSettings();
    std::string message;
    if (Script_CompileScripts(message)) return true;
    ShowError(message, true);
    return false;
}

// Returns false only when compiling fails; errors while running are reported by ExecuteAndReport
// and still give true. A temporary instance serves as both self and other.
bool Code_RunLibraryInit(const std::string& code, std::string& compileError) {
    CCode unit(code, false);
    if (!unit.Compile()) {
        compileError = Code_ErrorText();
        Code_ClearError();
        return false;
    }
    CTempInstance temp;
    RValue result;
    unit.ExecuteAndReport(temp.Get(), temp.Get(), result);
    return true;
}

int32_t Script_Find(std::string_view name) {
    auto& st = ScriptState();
    auto it = st.scriptIndex.find(std::string(name));
    // -1 for a name that has no script.
    return it == st.scriptIndex.end() ? -1 : it->second;
}

namespace {

// Runs text as a program with the extra arguments in fresh slots; the argument count stays the caller's.
void RunText(CInstance* self, CInstance* other, RValue& result, const std::string& text, const CArgs& a,
             const char* heading) {
    // Argument 0 is the text itself, so execute_string("x", 5, 6) puts 5 in slot 0 and 6 in slot
    // 1.
    RValue slots[kMaxArgs];
    for (int32_t i = 1; i < a.n; ++i) slots[i - 1] = a.Value(i);
    // The frame makes these slots the arguments the code sees while it runs.
    CArgFrame frame(slots);
    CCode code(text, false);
    if (!code.Compile()) {
        std::string message = std::string(heading) + "\r" + Code_ErrorText();
        Code_ClearError();
        // A compile error is shown as non-fatal, and the result is left as it was.
        ShowError(message, false);
        return;
    }
    code.ExecuteAndReport(self, other, result);
}

ZV_FUNCTION(f_execute_string) {
    // With no arguments the result is left untouched.
    if (argc == 0) return;
    CArgs a{args, argc};
    RunText(self, other, result, a.StdStr(0), a, ScriptText::StringCompile);
}

ZV_FUNCTION(f_execute_file) {
    if (argc == 0) return;
    CArgs a{args, argc};
    std::ifstream in(a.StdStr(0), std::ios::binary);
    if (!in) {
        ShowErrorInContext(ScriptText::NoFileToExecute, false);
        return;
    }
    std::string text, line;
    // Each line ends in a single CR, with a trailing CR of a CR LF pair dropped first, so "a\r\nb"
    // becomes "a\rb\r".
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line;
        text += '\r';
    }
    RunText(self, other, result, text, a, ScriptText::FileCompile);
}

// The combined index of the array variants; false (after the report) when an index is 32000 or more.
bool ArrayIndex(const CArgs& arg, int first, int count, int32_t& index) {
    // Held to 32 bits, so the combined index below cannot overflow.
    int64_t i = arg.Int32(first);
    int64_t j = count > 1 ? arg.Int32(first + 1) : 0;
    // Only the upper bound is checked; negative indices pass on to the callers.
    if (i >= kArrayDim || j >= kArrayDim) {
        ShowErrorInContext(ScriptText::ArrayIndexTooLarge, false);
        return false;
    }
    // With kArrayDim at 32000 as the error text states, i = 3 and j = 5 give 3 * 32000 + 5 =
    // 96005.
    int64_t combined = count > 1 ? i * kArrayDim + j : i;
    // A negative i can take the combined value below the 32-bit range, and the clamp holds it at
    // INT32_MIN.
    index = int32_t(std::clamp<int64_t>(combined, INT32_MIN, INT32_MAX));
    return true;
}

void GlobalGet(const CArgs& arg, int dims, RValue& result) {
    int32_t index = 0;
    if (dims > 0 && !ArrayIndex(arg, 1, dims, index)) return;
    int32_t id = Variable_Find(arg.Str(0));
    // A variable that is unknown or not set reads as 0.
    if (!Variable_Globals().GetVar(id, index, result)) result.SetReal(0);
}

void GlobalSet(const CArgs& arg, int dims) {
    int32_t index = 0;
    if (dims > 0 && !ArrayIndex(arg, 1, dims, index)) return;
    if (index < 0) return; // nothing lies before the first element
    // The value follows the name and the indices; for example, in variable_global_array2_set(name,
    // i, j, v) the value v is argument 3.
    Variable_Globals().SetVar(Variable_Find(arg.Str(0)), index, arg.Value(1 + dims));
}

void LocalGet(CInstance* self, const CArgs& arg, int dims, RValue& result) {
    int32_t index = 0;
    if (dims > 0 && !ArrayIndex(arg, 1, dims, index)) return;
    int32_t id = Variable_Find(arg.Str(0));
    // With no instance, or a variable that cannot be read, the result is 0.
    if (!self || !Variable_ReadInstance(self, id, index, result)) result.SetReal(0);
}

void LocalSet(CInstance* self, const CArgs& arg, int dims) {
    int32_t index = 0;
    if (dims > 0 && !ArrayIndex(arg, 1, dims, index)) return;
    // Without an instance, or with an index before the first element, nothing is written.
    if (index < 0 || !self) return;
    Variable_WriteInstance(self, Variable_Find(arg.Str(0)), index, arg.Value(1 + dims));
}

// A variable counts as existing when its element 0 can be read.
ZV_FUNCTION(f_variable_global_exists) {
    RValue v;
    result.SetReal(Variable_Globals().GetVar(Variable_Find(CArgs{args, argc}.Str(0)), 0, v) ? 1 : 0);
}
ZV_FUNCTION(f_variable_local_exists) {
    CArgs a{args, argc};
    RValue v;
    result.SetReal(self && Variable_ReadInstance(self, Variable_Find(a.Str(0)), 0, v) ? 1 : 0);
}
ZV_FUNCTION(f_variable_global_get) {
    GlobalGet({args, argc}, 0, result);
}
ZV_FUNCTION(f_variable_global_array_get) {
    GlobalGet({args, argc}, 1, result);
}
ZV_FUNCTION(f_variable_global_array2_get) {
    GlobalGet({args, argc}, 2, result);
}
ZV_FUNCTION(f_variable_local_get) {
    LocalGet(self, {args, argc}, 0, result);
}
ZV_FUNCTION(f_variable_local_array_get) {
    LocalGet(self, {args, argc}, 1, result);
}
ZV_FUNCTION(f_variable_local_array2_get) {
    LocalGet(self, {args, argc}, 2, result);
}
ZV_FUNCTION(f_variable_global_set) {
    GlobalSet({args, argc}, 0);
}
ZV_FUNCTION(f_variable_global_array_set) {
    GlobalSet({args, argc}, 1);
}
ZV_FUNCTION(f_variable_global_array2_set) {
    GlobalSet({args, argc}, 2);
}
ZV_FUNCTION(f_variable_local_set) {
    LocalSet(self, {args, argc}, 0);
}
ZV_FUNCTION(f_variable_local_array_set) {
    LocalSet(self, {args, argc}, 1);
}
ZV_FUNCTION(f_variable_local_array2_set) {
    LocalSet(self, {args, argc}, 2);
}

// Null until Script_SetDebugMessageSink sets it; when set, every debug message is passed on to it.
void (*g_DebugMessageSink)(std::string_view text) = nullptr;

// Standard output too, where tests and authors read the lines.
ZV_FUNCTION(f_show_debug_message) {
    // Any argument is accepted; a real is written as `string` would write it.
    std::string text = CArgs{args, argc}.Text(0);
    Platform_WriteLine(stdout, text);
    if (g_DebugMessageSink) g_DebugMessageSink(text);
}

ZV_FUNCTION(f_script_exists) {
    result.SetReal(ScriptState().scripts.Exists(CArgs{args, argc}.Int32(0)) ? 1 : 0);
}

ZV_FUNCTION(f_script_get_name) {
    auto& st = ScriptState();
    int32_t i = CArgs{args, argc}.Int32(0);
    // An index with no script gives "<undefined>".
    result.SetString(st.scripts.Exists(i) ? st.scripts.names[i] : "<undefined>");
}

ZV_FUNCTION(f_script_get_text) {
    CScript* script = ScriptState().scripts.Get(CArgs{args, argc}.Int32(0));
    // An index with no script gives "".
    result.SetString(script ? script->s_text : "");
}

ZV_FUNCTION(f_script_execute) {
    auto& st = ScriptState();
    CArgs a{args, argc};
    int32_t index = a.Int32(0);
    if (!st.scripts.Exists(index)) {
        ShowErrorInContext(ScriptText::NoScriptToExecute, false);
        return;
    }
    RValue slots[kMaxArgs];
    // Argument 0 is the script index, and the rest become the script's arguments.
    int32_t n = std::max(argc - 1, 0);
    for (int32_t i = 0; i < n; ++i) slots[i] = a.Value(i + 1);
    // Only a flagged, non-fatal error is shown here and cleared; a fatal error is left for the
    // caller to handle.
    if (!Script_Call(index, self, other, result, true, slots, n) && st.errorFlag && !st.errorFatal) {
        std::string message = st.errorText;
        Code_ClearError();
        ShowErrorInContext(message, false);
    }
}

// Each entry gives the routine's name, its argument count and the routine; the entries with -1 are
// the ones that check argc themselves.
const RFunctionEntry kMiscFunctions[] = {
    {"execute_string", -1, f_execute_string},
    {"execute_file", -1, f_execute_file},
    {"variable_global_exists", 1, f_variable_global_exists},
    {"variable_local_exists", 1, f_variable_local_exists},
    {"variable_global_get", 1, f_variable_global_get},
    {"variable_global_array_get", 2, f_variable_global_array_get},
    {"variable_global_array2_get", 3, f_variable_global_array2_get},
    {"variable_local_get", 1, f_variable_local_get},
    {"variable_local_array_get", 2, f_variable_local_array_get},
    {"variable_local_array2_get", 3, f_variable_local_array2_get},
    {"variable_global_set", 2, f_variable_global_set},
    {"variable_global_array_set", 3, f_variable_global_array_set},
    {"variable_global_array2_set", 4, f_variable_global_array2_set},
    {"variable_local_set", 2, f_variable_local_set},
    {"variable_local_array_set", 3, f_variable_local_array_set},
    {"variable_local_array2_set", 4, f_variable_local_array2_set},
    {"show_debug_message", 1, f_show_debug_message},
};

// script_name and script_get_name share one routine.
const RFunctionEntry kResourceFunctions[] = {
    {"script_exists", 1, f_script_exists},    {"script_get_name", 1, f_script_get_name},
    {"script_name", 1, f_script_get_name},    {"script_get_text", 1, f_script_get_text},
    {"script_execute", -1, f_script_execute},
};

} // namespace

ZV_FUNCTION_FAMILY(ScriptMisc, kMiscFunctions);
ZV_FUNCTION_FAMILY(ScriptResources, kResourceFunctions);

// Passing nullptr stops messages from being passed on.
void Script_SetDebugMessageSink(void (*sink)(std::string_view text)) {
    g_DebugMessageSink = sink;
}
