// Native functions defined by games, called through the platform's dynamic calls, and the built-in
// functions that reach them from game code.
#include "script/Support_DLL.h"

#include "core/Run_Error.h"
#include "core/Run_Secure.h"
#include "core/Run_State.h"
#include "platform/Platform_Native.h"
#include "script/Extension_Texts.h"
#include "script/Function_Args.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

namespace {

// The table of defined functions belongs to the running game's state, so every entry point below
// reaches it through this accessor rather than through a global.
DllState& S() {
    return g_Run->Get<DllState>();
}

// Compares byte by byte after std::tolower, so "Game.DLL" matches "game.dll". The lengths must
// match, and paths are not normalised, so "./game.dll" and "game.dll" count as two different
// libraries.
bool SamePath(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The handle of a library already loaded for an earlier definition from the same path.
void* LoadedHandle(const DllState& st, const std::string& path) {
    // Entries whose handle DLL_Free cleared are skipped, so after a free the next definition from
    // that path opens the library again.
    for (const RDllFunction& f : st.functions)
        if (f.dll_handle && SamePath(f.dll_name, path)) return f.dll_handle;
    return nullptr;
}

} // namespace

// Several entries can share one handle. The freed list makes sure each handle is closed only once,
// and entries cleared by DLL_Free are skipped because their library is already closed.
DllState::~DllState() {
    // Each library once, however many functions were defined from it.
    std::vector<void*> freed;
    for (const RDllFunction& f : functions) {
        if (!f.dll_handle || std::find(freed.begin(), freed.end(), f.dll_handle) != freed.end()) continue;
        freed.push_back(f.dll_handle);
        Platform_LibraryClose(f.dll_handle);
    }
}

int32_t DLL_Define(const std::string& path, const std::string& name, int32_t calltype, int32_t argc,
                   const int32_t* argtypes, int32_t resulttype) {
    // Checked before the loop, because argc indexes the fixed argtype array: a negative count or
    // one above kDllMaxArgs returns -1 without touching any library.
    if (argc < 0 || argc > kDllMaxArgs) return -1;
    RDllFunction f;
    f.argnumb = argc;
    for (int32_t i = 0; i < argc; ++i)
        f.argtype[size_t(i)] = argtypes[i] == kDllTypeString ? kDllTypeString : kDllTypeReal;
    // Texts are allowed only when there are at most kDllMaxMixedArgs arguments. Above that limit,
    // every argument must be a real.
    if (argc > kDllMaxMixedArgs &&
        std::any_of(f.argtype.begin(), f.argtype.end(), [](int32_t t) { return t == kDllTypeString; }))
        return -1;

    DllState& st = S();
    std::string why;
    void* handle = LoadedHandle(st, path);
    // Records whether this call opened the library itself. Only such a handle may be closed when
    // the symbol lookup fails; a shared handle stays open for the functions defined from it
    // earlier.
    const bool fresh = !handle;
    if (fresh) handle = Platform_LibraryOpen(path, why);
    if (!handle) {
        Trace(ExtText::LoadFailed(path, why));
        return -1;
    }
    void* addr = Platform_LibrarySymbol(handle, name, why);
    if (!addr) {
        Trace(ExtText::SymbolFailed(name, path, why));
        if (fresh) Platform_LibraryClose(handle);
        return -1;
    }
    f.dll_name = path;
    f.dll_handle = handle;
    f.function_name = name;
    f.function_addr = addr;
    // Any call type other than kDllStdcall becomes cdecl, and any result type other than text
    // becomes real, so the call step only ever sees these two choices.
    f.calltype = calltype == kDllStdcall ? kDllStdcall : kDllCdecl;
    f.resulttype = resulttype == kDllTypeString ? kDllTypeString : kDllTypeReal;
    // The table grows a few entries at a time, as games define their functions one by one.
    if (st.functions.size() == st.functions.capacity()) st.functions.reserve(st.functions.size() + 5);
    st.functions.push_back(std::move(f));
    // The id is the entry's index, starting at 0. Entries are never removed, and DLL_Free only
    // clears their handle, so an id stays valid for the whole run.
    return int32_t(st.functions.size()) - 1;
}

bool DLL_Call(int32_t id, const RValue* args, int32_t argc, RValue& result, std::string& error) {
    // Set first, so every failure path leaves the result at real 0.
    result.SetReal(0);
    DllState& st = S();
    if (id < 0 || size_t(id) >= st.functions.size()) {
        error = ExtText::NoFunction(id);
        return false;
    }
    const RDllFunction& f = st.functions[size_t(id)];
    // The count must match the definition exactly; there are no optional arguments.
    if (argc != f.argnumb) {
        error = ExtText::WrongCallArgs;
        return false;
    }
    // The entry still exists after DLL_Free, but its library is gone. Defining the function again
    // makes a new id; it does not revive this one.
    if (!f.dll_handle) {
        error = ExtText::Unloaded;
        return false;
    }
    // The texts live until the call returns; a real given for a text is the empty text, a text given
    // for a real its real member, as every built-in reads its arguments.
    std::string texts[kDllMaxArgs];
    std::vector<PlatformNativeArg> native(static_cast<size_t>(argc));
    CArgs a{const_cast<RValue*>(args), argc};
    for (int32_t i = 0; i < argc; ++i) {
        PlatformNativeArg& n = native[size_t(i)];
        if (f.argtype[size_t(i)] == kDllTypeString) {
            texts[i] = a.IsString(i) ? a.StdStr(i) : std::string();
            n.isText = true;
            n.text = texts[i].c_str();
        } else {
            n.real = a.Real(i);
        }
    }
    double real = 0;
    std::string text;
    const bool textResult = f.resulttype == kDllTypeString;
    // A failure of the platform call is reported with the same text as an unknown id.
    if (!Platform_NativeCall(f.function_addr, native, textResult, real, text)) {
        error = ExtText::NoFunction(id);
        return false;
    }
    if (textResult)
        result.SetString(text);
    else
        result.SetReal(real);
    return true;
}

// Closes the library once and clears every entry that used it. Later calls on those ids fail as
// unloaded, and the destructor skips them. A path that was never loaded does nothing.
void DLL_Free(const std::string& path) {
    DllState& st = S();
    void* handle = LoadedHandle(st, path);
    if (!handle) return;
    Platform_LibraryClose(handle);
    for (RDllFunction& f : st.functions)
        if (f.dll_handle == handle) f.dll_handle = nullptr;
}

namespace {

bool RefusedInSecureMode() {
    return Secure_RefusesAlways(ExtText::SecureDlls);
}

// Defines and reports a failed definition, as every define function does.
void Define(RValue& result, const CArgs& a, int32_t calltype, int32_t n, const int32_t* types,
            int32_t resulttype) {
    // Argument 0 is the library path and argument 1 the function name. A failed definition is
    // reported, but its -1 is still returned to the game as the result.
    const int32_t id = DLL_Define(a.StdStr(0), a.StdStr(1), calltype, n, types, resulttype);
    if (id < 0) ShowErrorInContext(ExtText::DefineFailed, false);
    result.SetReal(id);
}

ZV_FUNCTION(f_external_define) {
    if (RefusedInSecureMode()) return;
    CArgs a{args, argc};
    // The arguments are path, name, call type, result type, count, then one type per argument. For
    // example, external_define(path, name, ct, rt, 2, t0, t1) has argc 7 = 2 + 5. Because argc is
    // at least 5, this check also rules out a negative count.
    if (argc < 5 || argc != a.Int(4) + 5) return ShowErrorInContext(ExtText::WrongDefineArgs, false);
    const int32_t n = a.Int32(4);
    if (n > kDllMaxArgs) return ShowErrorInContext(ExtText::TooManyArgs, false);
    int32_t types[kDllMaxArgs] = {};
    for (int32_t i = 0; i < n; ++i) {
        types[i] = a.Int32(5 + i) == kDllTypeString ? kDllTypeString : kDllTypeReal;
        if (n > kDllMaxMixedArgs && types[i] == kDllTypeString)
            return ShowErrorInContext(ExtText::StringArgs, false);
    }
    // The types were already reduced to text or real above; DLL_Define reduces them the same way
    // again.
    Define(result, a, a.Int32(2), n, types, a.Int32(3));
}

// external_define0 .. external_define4: the argument types, then the result type; cdecl.
template <int32_t N> ZV_FUNCTION(f_external_define_mixed) {
    if (RefusedInSecureMode()) return;
    CArgs a{args, argc};
    int32_t types[kDllMaxArgs] = {};
    // For external_defineN, arguments 2 to N+1 are the argument types and argument N+2 is the
    // result type. For example, external_define2(path, name, t0, t1, rt) takes 5 arguments, as in
    // the table below.
    for (int32_t i = 0; i < N; ++i) types[i] = a.Int32(2 + i);
    Define(result, a, kDllCdecl, N, types, a.Int32(2 + N));
}

// external_define5 .. external_define8: reals only, the result type alone; cdecl.
template <int32_t N> ZV_FUNCTION(f_external_define_real) {
    if (RefusedInSecureMode()) return;
    CArgs a{args, argc};
    const int32_t types[kDllMaxArgs] = {};
    Define(result, a, kDllCdecl, N, types, a.Int32(2));
}

ZV_FUNCTION(f_external_call) {
    // Argument 0 is the id and the rest are passed on. For example, external_call3(id, a, b, c)
    // gives DLL_Call three arguments.
    if (RefusedInSecureMode() || argc < 1) return;
    std::string error;
    if (!DLL_Call(CArgs{args, argc}.Int32(0), args + 1, argc - 1, result, error))
        ShowErrorInContext(error, false);
}

ZV_FUNCTION(f_external_free) {
    if (RefusedInSecureMode()) return;
    DLL_Free(CArgs{args, argc}.StdStr(0));
}

// The routine's address tells a library where to call back; only built-in names are answered.
ZV_FUNCTION(f_get_function_address) {
    // Only a built-in function's routine is found; for any other name the result is -1. The
    // address is returned as a real.
    FunctionRoutine fn = Function_Builtin(CArgs{args, argc}.Str(0));
    result.SetReal(fn ? double(reinterpret_cast<uintptr_t>(fn)) : -1);
}

// In general, external_defineN for N up to 4 takes N + 3 arguments, external_define5 to
// external_define8 take 3, and external_callN takes N + 1. The two entries with -1 check their
// counts in their own routines.
const RFunctionEntry kExternalFunctions[] = {
    {"external_define", -1, f_external_define},
    {"external_call", -1, f_external_call},
    {"external_free", 1, f_external_free},
    {"external_define0", 3, f_external_define_mixed<0>},
    {"external_define1", 4, f_external_define_mixed<1>},
    {"external_define2", 5, f_external_define_mixed<2>},
    {"external_define3", 6, f_external_define_mixed<3>},
    {"external_define4", 7, f_external_define_mixed<4>},
    {"external_define5", 3, f_external_define_real<5>},
    {"external_define6", 3, f_external_define_real<6>},
    {"external_define7", 3, f_external_define_real<7>},
    {"external_define8", 3, f_external_define_real<8>},
    {"external_call0", 1, f_external_call},
    {"external_call1", 2, f_external_call},
    {"external_call2", 3, f_external_call},
    {"external_call3", 4, f_external_call},
    {"external_call4", 5, f_external_call},
    {"external_call5", 6, f_external_call},
    {"external_call6", 7, f_external_call},
    {"external_call7", 8, f_external_call},
    {"external_call8", 9, f_external_call},
    {"get_function_address", 1, f_get_function_address},
};

} // namespace

ZV_FUNCTION_FAMILY(ExternalCalls, kExternalFunctions);
