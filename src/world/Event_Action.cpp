// Preparing and performing one action: function calls with their arguments, and code.
#include "runner/Run_Error.h"
#include "runner/Runner_Form.h"
#include "script/Code_Class.h"
#include "script/Code_Function.h"
#include "script/Script_State.h"
#include "world/Action_Class.h"
#include "world/Object_Class.h"
#include "world/World_Run.h"
#include "world/World_State.h"
#include "world/World_Texts.h"

#include <algorithm>

namespace {

bool CompileFailed(const std::string& what) {
    std::string message = what + "\r" + Code_ErrorText();
    Code_ClearError();
    ShowErrorInContext(message, true);
    return false;
}

// Evaluates argument i for (self, other); a failing expression is reported and gives the error text.
void Argument(const CAction& a, int i, CInstance* self, CInstance* other, RValue& out) {
    if (const CCode* code = a.act_argcode[size_t(i)].get()) {
        if (!code->ExecuteAndReport(self, other, out)) out.SetString(WorldText::ActionFailed);
    } else {
        out = a.act_argvalue[size_t(i)];
    }
}

RValue Run(CInstance* self, CInstance* other, const CAction& a) {
    RValue result;
    if (a.act_exetype == EXE_NOTHING) return result;
    bool prevRelative = ScriptState().argumentRelative;
    Function_SetArgumentRelative(a.act_userelative && a.act_relative);
    int32_t n = std::min(a.act_argumentcount, int32_t(kActionMaxArgs));
    if (n < 0) n = 0;
    if (a.act_exetype == EXE_FUNCTION) {
        RValue args[kMaxArgs];
        for (int32_t i = 0; i < n; ++i) Argument(a, i, self, other, args[i]);
        if (a.act_functionid >= 0 && !Function_Call(a.act_functionid, self, other, result, args, n) &&
            Code_ErrorFlag()) {
            std::string message = Code_ErrorText();
            Code_ClearError();
            ShowErrorInContext(message, false);
        }
    } else if (a.act_exetype == EXE_CODE && a.act_codecode) {
        if (n > 0) {
            RValue slots[kMaxArgs];
            for (int32_t i = 0; i < n; ++i) Argument(a, i, self, other, slots[i]);
            CArgFrame frame(slots);
            a.act_codecode->ExecuteAndReport(self, other, result);
        } else {
            a.act_codecode->ExecuteAndReport(self, other, result);
        }
    }
    Function_SetArgumentRelative(prevRelative);
    return result;
}

} // namespace

bool CAction::Compile() {
    if (act_compiled) return true;
    if (act_exetype == EXE_FUNCTION) {
        act_functionid = Function_Find(act_functionname);
        if (act_functionid < 0) RunnerForm_Message(WorldText::NoActionFunction + act_functionname);
    }
    if (act_kind == ACT_VARIABLE) {
        act_codestring = act_argstring[0] + (act_relative ? " += " : " = ") + act_argstring[1];
        act_kind = ACT_NORMAL;
        act_argumentcount = 0;
    } else if (act_kind == ACT_CODE) {
        act_codestring = act_argstring[0];
        act_kind = ACT_NORMAL;
        act_argumentcount = 0;
    }
    if (act_exetype == EXE_CODE) {
        auto code = std::make_shared<CCode>(act_codestring, false);
        if (!code->Compile()) return CompileFailed(WorldText::CodeActionCompile);
        act_codecode = std::move(code);
    }
    int32_t n = std::clamp(act_argumentcount, 0, int32_t(kActionMaxArgs));
    for (int32_t i = 0; i < n; ++i) {
        int32_t& kind = act_argtype[size_t(i)];
        const std::string& text = act_argstring[size_t(i)];
        if (kind == 2) kind = !text.empty() && (text[0] == '\'' || text[0] == '"') ? 0 : 1;
        if (kind == 1 || kind == 15) {
            act_argvalue[size_t(i)] = RValue(text);
            kind = -1;
            continue;
        }
        auto code = std::make_shared<CCode>(text, true);
        if (!code->Compile()) return CompileFailed(WorldText::ArgumentCompile + std::to_string(i));
        if (code->i_kind == kCodeConstant) {
            act_argvalue[size_t(i)] = code->i_value;
            kind = -1;
        } else {
            act_argcode[size_t(i)] = std::move(code);
            kind = 0;
        }
    }
    act_compiled = true;
    return true;
}

void PerformAction(CInstance* self, CInstance* other, const CAction& a) {
    Run(self, other, a);
}

bool PerformQuestion(CInstance* self, CInstance* other, const CAction& a) {
    RValue r = Run(self, other, a);
    bool yes = r.val >= 0.5;
    return a.act_isnot ? !yes : yes;
}

bool Object_Compile(int32_t index) {
    CObject* obj = Object_Table().Get(index);
    if (!obj) return true;
    WorldRun& w = World_Run();
    REventState saved = w.current;
    Event_InstallErrorContext();
    bool ok = true;
    for (int32_t k = 0; k < kEventKinds && ok; ++k)
        for (auto& [number, ev] : obj->o_events[size_t(k)]) {
            w.current = {k, number, index, 0};
            for (int i = 0; i < ev->Count() && ok; ++i) {
                w.current.action = i;
                ok = ev->e_actions[size_t(i)]->Compile();
            }
            if (!ok) break;
        }
    w.current = saved;
    return ok;
}

bool Object_CompileAll() {
    for (int32_t i = 0; i < Object_Table().Count(); ++i)
        if (!Object_Compile(i)) return false;
    return true;
}
