// Preparing and performing one action: function calls with their arguments, and code.
#include "core/Run_Error.h"
#include "script/Code_Class.h"
#include "script/Code_Function.h"
#include "script/Script_State.h"
#include "script/Variable_Class.h"
#include "world/Action_Class.h"
#include "world/Action_Library.h"
#include "world/Object_Class.h"
#include "world/World_Run.h"
#include "world/World_State.h"
#include "world/World_Texts.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace {

// Builds the report as the given heading, a "\r", then the script engine's pending error text. It
// clears that error so the next compile starts clean, and returns false so Compile can fail with a
// single return statement.
bool CompileFailed(const std::string& what) {
    std::string message = what + "\r" + Code_ErrorText();
    Code_ClearError();
    ShowErrorInContext(message, true);
    return false;
}

// Evaluates argument i for (self, other); a failing expression is reported and gives the error text.
void Argument(const CAction& a, int i, CInstance* self, CInstance* other, RValue& out) {
    // Compile stores compiled code only for arguments that are not constants; every other argument
    // is copied from the value Compile cached in act_argvalue. When evaluation fails, out holds
    // the WorldText::ActionFailed text rather than a partial value.
    if (const CCode* code = a.act_argcode[size_t(i)].get()) {
        if (!code->ExecuteAndReport(self, other, out)) out.SetString(WorldText::ActionFailed);
    } else {
        out = a.act_argvalue[size_t(i)];
    }
}

// The general path, which runs an action's arguments and body through the script engine.
// EXE_NOTHING gives an empty RValue. The argument-relative flag is set for this action and put
// back before returning, so it does not carry over to the caller's later actions.
RValue Run(CInstance* self, CInstance* other, const CAction& a) {
    RValue result;
    if (a.act_exetype == EXE_NOTHING) return result;
    bool prevRelative = ScriptState().argumentRelative;
    Function_SetArgumentRelative(a.act_userelative && a.act_relative);
    // The stored count is clamped to 0..kActionMaxArgs, so a negative count runs no arguments.
    int32_t n = std::min(a.act_argumentcount, int32_t(kActionMaxArgs));
    if (n < 0) n = 0;
    if (a.act_exetype == EXE_FUNCTION) {
        RValue args[kMaxArgs];
        for (int32_t i = 0; i < n; ++i) Argument(a, i, self, other, args[i]);
        // A negative id means Compile did not find the function, and the call is skipped. A failed
        // call is reported only when the engine's error flag is set.
        if (a.act_functionid >= 0 && !Function_Call(a.act_functionid, self, other, result, args, n) &&
            Code_ErrorFlag()) {
            std::string message = Code_ErrorText();
            Code_ClearError();
            ShowErrorInContext(message, false);
        }
    } else if (a.act_exetype == EXE_CODE && a.act_codecode) {
        // Compile resets the count to 0 for variable and code actions, so only other code actions
        // reach this branch. The CArgFrame hands the evaluated slots to the code for as long as
        // the frame lives, which is until the end of this block.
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

// The text as a plain variable name (no owner, no index), or empty.
std::string_view PlainName(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    // Only identifiers are accepted: a letter or underscore first, then letters, digits or
    // underscores. For example, " speed " gives "speed", while "a.b", "x[1]" and "2x" give an
    // empty result. The view points into t's storage.
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (t.empty() || !letter(t[0])) return {};
    for (char c : t)
        if (!letter(c) && !(c >= '0' && c <= '9')) return {};
    return t;
}

// Argument i on the fast path: a plain name is read as the language reads it; anything else, and a
// read that fails (the general path reports why), goes the general way.
void ArgumentFast(const CAction& a, int i, CInstance* self, CInstance* other, RValue& out) {
    // Compile sets act_argvar to a variable id only when the argument text is a plain name, and to
    // -1 otherwise. The variable is read with an unqualified owner at index 0.
    int32_t id = a.act_argvar[size_t(i)];
    if (id >= 0 && Variable_Read(RVarContext{self, other, nullptr}, kOwnerUnqualified, id, 0, out)) return;
    Argument(a, i, self, other, out);
}

// A variable action "name = constant" or "name += constant" done as the language does it; false
// (nothing changed) where the general path must run the action's code: a global variable, a missing
// value, kinds that do not add up as two reals, a variable that cannot be written.
bool AssignFast(CInstance* self, const CAction& a) {
    const int32_t id = a.act_varid;
    // A null self or a global id always goes to the general path.
    if (!self || Variable_IsGlobalVar(id)) return false;
    // An absolute assignment writes the constant directly. A failed write returns false, and the
    // caller then runs the code instead.
    if (!a.act_relative) return Variable_WriteInstance(self, id, 0, a.act_varvalue);
    RValue v;
    // A relative assignment is done here only when both the constant and the current value are
    // reals. For example, x = 3 with "x += 2" writes 5. Any other pair of kinds is left to the
    // code.
    if (!a.act_varvalue.IsReal() || !Variable_ReadInstance(self, id, 0, v) || !v.IsReal()) return false;
    v.val += a.act_varvalue.val;
    return Variable_WriteInstance(self, id, 0, v);
}

} // namespace

// The caller's relative flag is used in place of Function_SetArgumentRelative. The general Run is
// taken unless the action has a bound routine, or it is a compiled code action with no arguments.
// The flag is restored before returning.
RValue Action_PerformFast(CInstance* self, CInstance* other, const CAction& a, bool& relative) {
    if (!a.act_routine && (a.act_exetype != EXE_CODE || a.act_argumentcount > 0 || !a.act_codecode))
        return Run(self, other, a);
    RValue result;
    const bool prevRelative = relative;
    relative = a.act_userelative && a.act_relative;
    if (a.act_routine) {
        // The routine takes exactly these arguments (Compile made sure): only they are made, since
        // clearing a whole row of slots costs more than most actions do.
        alignas(RValue) unsigned char raw[sizeof(RValue) * kActionMaxArgs];
        // The slots are raw storage. Each of the n slots is constructed in place, passed to the
        // routine, and then destroyed. n never exceeds kActionMaxArgs, because Compile binds a
        // routine only when the stored count was not clamped.
        RValue* args = reinterpret_cast<RValue*>(raw);
        const int32_t n = a.act_argumentcount;
        for (int32_t i = 0; i < n; ++i) ArgumentFast(a, i, self, other, *new (&args[i]) RValue());
        a.act_routine(self, other, n, result, args);
        for (int32_t i = 0; i < n; ++i) args[i].~RValue();
    } else if (a.act_varid < 0 || !AssignFast(self, a)) {
        a.act_codecode->ExecuteAndReport(self, other, result);
    }
    relative = prevRelative;
    return result;
}

bool CAction::Compile() {
    // Compile runs once per action. A failed compile leaves act_compiled false, so the next call
    // tries again.
    if (act_compiled) return true;
    if (act_exetype == EXE_FUNCTION) {
        act_functionid = Function_Find(act_functionname);
        // A missing function is only reported. Compiling goes on with act_functionid negative, and
        // Run then skips the call.
        if (act_functionid < 0) ShowMessage(WorldText::NoActionFunction + act_functionname);
    }
    act_varid = -1;
    if (act_kind == ACT_VARIABLE) {
        // For example, argstring[0] = "score" and argstring[1] = "10" with act_relative set give
        // "score += 10".
        act_codestring = act_argstring[0] + (act_relative ? " += " : " = ") + act_argstring[1];
        std::string_view name = PlainName(act_argstring[0]);
        // The value is compiled separately only to see whether it is a constant. Its errors are
        // cleared below, because a non-constant value just means no fast path.
        CCode value(act_argstring[1], true);
        if (!name.empty() && value.Compile() && value.i_kind == kCodeConstant) {
            act_varid = Variable_Find(name);
            act_varvalue = value.i_value;
        }
        Code_ClearError();
        // From here on, variable and code actions are plain actions with no arguments, whose body
        // is act_codestring.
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
        // Kind 2 is resolved by the text itself. Text starting with a quote becomes an expression
        // (0); any other text becomes a literal string (1). For example, "hello" is stored as the
        // string hello.
        if (kind == 2) kind = !text.empty() && (text[0] == '\'' || text[0] == '"') ? 0 : 1;
        // Literal kinds are stored as strings without compiling. Kind -1 marks an argument whose
        // value is in act_argvalue.
        if (kind == 1 || kind == 15) {
            act_argvalue[size_t(i)] = RValue(text);
            kind = -1;
            continue;
        }
        auto code = std::make_shared<CCode>(text, true);
        if (!code->Compile()) return CompileFailed(WorldText::ArgumentCompile + std::to_string(i));
        // A constant expression is folded into act_argvalue. Anything else keeps its code (kind
        // 0), plus a variable id when the text is a plain name, for ArgumentFast.
        if (code->i_kind == kCodeConstant) {
            act_argvalue[size_t(i)] = code->i_value;
            kind = -1;
        } else {
            std::string_view name = PlainName(text);
            act_argvar[size_t(i)] = name.empty() ? -1 : Variable_Find(name);
            act_argcode[size_t(i)] = std::move(code);
            kind = 0;
        }
    }
    act_routine = nullptr;
    // A routine is bound only for ids below kScriptIdBase whose stored argument count was not
    // clamped. The function's own count must equal that count or be negative.
    if (act_exetype == EXE_FUNCTION && act_functionid >= 0 && act_functionid < kScriptIdBase &&
        act_argumentcount == n) {
        int32_t count = Function_ArgCount(act_functionid);
        if (count == n || count < 0) act_routine = Function_Routine(act_functionid);
    }
    act_compiled = true;
    return true;
}

void PerformAction(CInstance* self, CInstance* other, const CAction& a) {
    Run(self, other, a);
}

bool PerformQuestion(CInstance* self, CInstance* other, const CAction& a) {
    RValue r = Run(self, other, a);
    // A real result of 0.5 or more answers yes. For example, 0.4 answers no, and then act_isnot
    // turns that into yes.
    bool yes = r.val >= 0.5;
    return a.act_isnot ? !yes : yes;
}

// A missing object compiles as success. w.current is set for each action, and FillContext is
// installed, so a compile error names the object, event and action. Compiling stops at the first
// failure, and w.current is restored afterwards.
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
    std::string missing;
    // Built-in actions are bound before any object is compiled. On failure, the names that could
    // not be bound are shown and nothing is compiled.
    if (!Action_BindBuiltins(missing)) {
        ShowError(missing, true);
        return false;
    }
    for (int32_t i = 0; i < Object_Table().Count(); ++i)
        if (!Object_Compile(i)) return false;
    return true;
}
