// Extension packages at run time: their files put in place, constants defined, native functions
// defined, script sections compiled, the ids of their functions in the id space of calls, and the
// initialisation and finalisation functions at game start and end.
#include "core/Run_Error.h"
#include "core/Run_Hooks.h"
#include "core/Run_Secure.h"
#include "platform/Platform_Files.h"
#include "script/Code_Function.h"
#include "script/Extension_State.h"
#include "script/Extension_Texts.h"
#include "script/Script_State.h"
#include "script/Script_Texts.h"
#include "script/Script_Instances.h"
#include "script/Support_DLL.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

ExtensionState& S() {
    return g_Run->Get<ExtensionState>();
}

constexpr std::string_view kDefine = "#define";

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

// A name from the game data used as one file or folder name: only its last part, and never one that
// leads out of the folder it is meant for.
std::string PlainName(const std::string& name) {
    const size_t cut = name.find_last_of("/\\");
    std::string plain = cut == std::string::npos ? name : name.substr(cut + 1);
    return plain == "." || plain == ".." ? std::string() : plain;
}

// Writes the package's files of kind 1 and 4 into its folder under the temporary directory and splits
// its script files; the folder's path, or "" when there is none.
std::string PutInPlace(CExtensionPackage& p) {
    const std::string& temp = Platform_TempDir();
    const std::string folder = PlainName(p.s_folder);
    std::error_code ec;
    std::string dir;
    if (!temp.empty() && !folder.empty()) {
        dir = temp + "/" + folder;
        fs::create_directories(dir, ec);
    }
    for (CExtensionFile& f : p.s_includes) {
        if (f.s_kind == kExtFileScript) Extension_AssignScripts(f);
        if ((f.s_kind != kExtFileLibrary && f.s_kind != kExtFileOther) || dir.empty()) continue;
        const std::string name = PlainName(f.s_filename);
        if (name.empty()) continue;
        std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(f.s_data.data()), std::streamsize(f.s_data.size()));
    }
    return dir;
}

bool ValidId(int32_t id) {
    return id >= 0 && id < int32_t(S().byId.size());
}

// The extension functions by name, as the id space of calls sees them: scripts come first, built-ins last.
int32_t Find(std::string_view name) {
    return Extension_Find(name);
}

bool Call(int32_t id, CInstance* self, CInstance* other, RValue& result, RValue* args, int32_t argc) {
    ExtensionState& st = S();
    result.SetReal(0);
    if (!ValidId(id)) return false;
    if (Secure_Mode()) {
        Code_RecordErrorText(ExtText::SecurePackages);
        return false;
    }
    const size_t at = size_t(id);
    if (st.isNative[at]) {
        std::string error;
        if (DLL_Call(st.nativeId[at], args, argc, result, error)) return true;
        Code_RecordErrorText(error);
        return false;
    }
    const CCode* code = st.code[at].get();
    // A function of a file of other kinds, or a script function without a section, does nothing.
    if (!st.isScript[at] || !code) return true;
    // As a script is called: fresh slots holding the arguments and 0 above them, the count and the name
    // of the running call, all put back afterwards.
    const std::string& name = st.byId[at]->s_name;
    // Counted with the script calls, so a function that calls itself without end stops with an error
    // instead of running out of stack.
    CScriptState& ss = ScriptState();
    char here;
    if (ss.callDepth >= kMaxCallDepth ||
        (ss.execDepth > 0 && ss.stackBase - &here > std::ptrdiff_t(kMaxStackUse))) {
        Code_RecordErrorText(ScriptText::CallsTooDeep(name));
        ss.errorFatal = true;
        return false;
    }
    RValue slots[kMaxArgs];
    argc = std::clamp(argc, 0, kMaxArgs);
    for (int32_t i = 0; i < argc; ++i) slots[i] = args[i];
    CArgFrame frame(slots);
    frame.SetCall(argc, &name);
    ++ss.callDepth;
    const bool ok = code->ExecuteOrError(self, other, result);
    --ss.callDepth;
    if (ok) return true;
    if (!ss.errorFatal) Code_PrefixError(ExtText::InFunction(name));
    return false;
}

// Runs the initialisation or finalisation function each file names, in package and file order.
bool RunEach(std::string CExtensionFile::*which, std::string (*notFound)(const std::string&)) {
    for (const CExtensionPackage& p : S().packages)
        for (const CExtensionFile& f : p.s_includes) {
            const std::string& name = f.*which;
            if (name.empty()) continue;
            if (Secure_Mode()) {
                ShowError(ExtText::SecurePackages, true);
                return false;
            }
            const CExtensionFunction* fn = nullptr;
            for (const CExtensionFunction& c : f.s_functions)
                if (c.s_name == name) {
                    fn = &c;
                    break;
                }
            if (!fn) {
                ShowError(notFound(name), true);
                return false;
            }
            CTempInstance temp;
            RValue result;
            RValue none[kMaxArgs];
            if (!Call(fn->s_id, temp.Get(), temp.Get(), result, none, 0)) {
                std::string text = Code_ErrorText();
                Code_ClearError();
                ShowError(text, true);
                return false;
            }
        }
    return true;
}

} // namespace

std::vector<RScriptSection> Extension_SplitScript(const std::vector<uint8_t>& bytes) {
    std::vector<RScriptSection> sections;
    std::vector<std::string> body;
    auto close = [&] {
        if (sections.empty()) return;
        std::string& text = sections.back().body;
        for (size_t i = 0; i < body.size(); ++i) text.append(i ? "\r\n" : "").append(body[i]);
        body.clear();
    };
    auto take = [&](const std::string& line) {
        if (line.compare(0, kDefine.size(), kDefine) == 0) {
            close();
            sections.push_back({Trim(line.size() > 8 ? std::string_view(line).substr(8) : ""), {}});
        } else if (!sections.empty()) {
            body.push_back(line);
        }
    };
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\n') continue;
        if (b == '\r') {
            take(line);
            line.clear();
        } else {
            line.push_back(char(b));
        }
    }
    if (!line.empty()) take(line);
    close();
    return sections;
}

void Extension_AssignScripts(CExtensionFile& file) {
    for (const RScriptSection& s : Extension_SplitScript(file.s_data))
        for (CExtensionFunction& f : file.s_functions)
            if (f.s_extname == s.name) f.s_script = s.body;
}

int32_t Extension_Find(std::string_view name) {
    for (const CExtensionPackage& p : S().packages)
        for (const CExtensionFile& f : p.s_includes)
            for (const CExtensionFunction& fn : f.s_functions)
                if (fn.s_name == name) return ValidId(fn.s_id) ? fn.s_id : -1;
    return -1;
}

int32_t Extension_ArgCount(int32_t id) {
    return ValidId(id) && S().byId[size_t(id)] ? S().byId[size_t(id)]->s_argcount : -1;
}

const std::string& Extension_Name(int32_t id) {
    static const std::string none;
    return ValidId(id) && S().byId[size_t(id)] ? S().byId[size_t(id)]->s_name : none;
}

void Extension_Declare() {
    ExtensionState& st = S();
    Function_SetExtensionHooks(RExtensionHooks{Find, Extension_ArgCount, Call});

    // Constants first: a bad one is told and skipped, the others still count.
    for (const CExtensionPackage& p : st.packages)
        for (const CExtensionFile& f : p.s_includes)
            for (const CExtensionConstant& c : f.s_constants) {
                std::string message;
                if (!Constant_DefineOne(c.s_name, c.s_value, message)) ShowMessage(message);
            }

    int32_t highest = -1;
    for (const CExtensionPackage& p : st.packages)
        for (const CExtensionFile& f : p.s_includes)
            for (const CExtensionFunction& fn : f.s_functions)
                if (fn.s_id < kExtensionMaxId) highest = std::max(highest, fn.s_id);
    const size_t size = size_t(highest + 1);
    st.byId.assign(size, nullptr);
    st.nativeId.assign(size, -1);
    st.isNative.assign(size, false);
    st.isScript.assign(size, false);
    st.code.clear();
    st.code.resize(size);
    for (const CExtensionPackage& p : st.packages)
        for (const CExtensionFile& f : p.s_includes)
            for (const CExtensionFunction& fn : f.s_functions)
                if (fn.s_id >= 0 && fn.s_id < kExtensionMaxId && !st.byId[size_t(fn.s_id)])
                    st.byId[size_t(fn.s_id)] = &fn;
}

bool Extension_PrepareAll() {
    ExtensionState& st = S();
    Extension_Declare();
    for (CExtensionPackage& p : st.packages) {
        const std::string dir = PutInPlace(p);
        for (const CExtensionFile& f : p.s_includes)
            for (const CExtensionFunction& fn : f.s_functions) {
                if (fn.s_id < 0 || fn.s_id >= kExtensionMaxId) continue;
                const size_t at = size_t(fn.s_id);
                // In secure mode no library is even loaded: its own start-up code would already run.
                st.isNative[at] = f.s_kind == kExtFileLibrary;
                if (f.s_kind == kExtFileLibrary && !dir.empty() && !Secure_Mode()) {
                    int32_t types[kDllMaxArgs] = {};
                    const int32_t n = std::clamp(fn.s_argcount, 0, kDllMaxArgs);
                    for (int32_t i = 0; i < n; ++i)
                        types[i] = fn.s_argtype[size_t(i)] == kExtTypeString ? kDllTypeString : kDllTypeReal;
                    st.nativeId[at] =
                        DLL_Define(dir + "/" + PlainName(f.s_filename), fn.s_extname,
                                   fn.s_kind == kExtCallCdecl ? kDllCdecl : kDllStdcall, fn.s_argcount, types,
                                   fn.s_returntype == kExtTypeString ? kDllTypeString : kDllTypeReal);
                }
                if (f.s_kind == kExtFileScript && !fn.s_script.empty()) {
                    st.isScript[at] = true;
                    auto code = std::make_unique<CCode>(fn.s_script, false);
                    if (!code->Compile()) {
                        std::string error = Code_ErrorText();
                        Code_ClearError();
                        ShowError(ExtText::CompileFailed(p.s_name, error), true);
                        return false;
                    }
                    st.code[at] = std::move(code);
                }
            }
    }
    return true;
}

bool Extension_InitAll() {
    return RunEach(&CExtensionFile::s_init, ExtText::NoInit);
}

bool Extension_FinalizeAll() {
    return RunEach(&CExtensionFile::s_final, ExtText::NoFinal);
}
