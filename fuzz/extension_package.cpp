// Extension packages over arbitrary bytes. The first byte picks: a package record as the game data
// holds it, whose loaded form must write out and read back the same and then be prepared (constants
// defined, script sections compiled; no library is loaded, as there is no temporary folder); or a
// script file for the splitter, whose sections must never hold a line that starts another.
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "core/Run_Secure.h"
#include "core/Run_State.h"
#include "core/Support_Stream.h"
#include "script/Code_Function.h"
#include "script/Extension_Class.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void SplitScript(const std::vector<uint8_t>& bytes) {
    for (const RScriptSection& s : Extension_SplitScript(bytes)) {
        if (s.name.find_first_of("\r\n") != std::string::npos) __builtin_trap();
        if (!s.name.empty() && (uint8_t(s.name.front()) <= ' ' || uint8_t(s.name.back()) <= ' '))
            __builtin_trap();
        // Lines are joined with CR LF and nothing else: every LF of the file was dropped.
        for (size_t i = 0; i < s.body.size(); ++i)
            if (s.body[i] == '\n' && (i == 0 || s.body[i - 1] != '\r')) __builtin_trap();
        if (s.body.rfind("#define", 0) == 0 || s.body.find("\r\n#define") != std::string::npos)
            __builtin_trap();
    }
}

void LoadPackage(const std::vector<uint8_t>& bytes) {
    CStream in(bytes);
    CExtensionPackage p;
    try {
        if (!p.LoadFromExeStream(in)) return;
    } catch (const EStreamError&) {
        return;
    }
    CStream first;
    p.SaveToExeStream(first);
    first.SetPosition(0);
    CExtensionPackage q;
    if (!q.LoadFromExeStream(first) || !(q == p)) __builtin_trap();

    Run_Global().Settings.DisplayErrors = false;
    Code_SetStepBudget(20000);
    // Constant values are code: secure mode keeps them from defining and calling native functions.
    Secure_SetMode(true);
    Extension_Packages().push_back(std::move(p));
    Extension_PrepareAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    CRunStateScope scope;
    std::vector<uint8_t> rest(data + 1, data + size);
    if (data[0] & 1)
        LoadPackage(rest);
    else
        SplitScript(rest);
    return 0;
}
