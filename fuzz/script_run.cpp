// Compiles arbitrary text as a program and as an expression and runs what compiles, with a budget of
// loop passes and calls so endless loops end.
#include "core/Run_Global.h"
#include "core/Run_State.h"
#include "script/Code_Class.h"
#include "script/Code_Function.h"
#include "script/Script_Class.h"
#include "script/Variable_Class.h"
#include "world/Instance_Class.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CRunStateScope scope;
    Run_Global().Settings.DisplayErrors = false;
    Variable_ResetGlobals();
    Code_SetStepBudget(20000);
    std::string text(reinterpret_cast<const char*>(data), size);
    // A script of the same text lets the input call itself.
    Script_Add("s", text);
    std::string message;
    Script_CompileScripts(message);
    CInstance self(100001, 0);
    for (bool expression : {false, true}) {
        CCode code(text, expression);
        if (!code.Compile()) {
            Code_ClearError();
            continue;
        }
        RValue result;
        code.Execute(&self, &self, result);
        Code_ClearError();
    }
    return 0;
}
