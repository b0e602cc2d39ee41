// The statement nodes of the interpreter, assignments, and the entry points that run a compiled unit or
// call a script. Statements return a completion code; an error is recorded once where it happens and
// travels outwards as kFailed.
#include "core/Run_Error.h"
#include "script/Code_Node.h"
#include "script/Code_Operator.h"
#include "script/Script_Instances.h"
#include "script/Script_Texts.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

bool Node_Truth(const XNode& c, XFrame& f, const char* message, bool& truth) {
    double d;
    if (Node_FastNum(c, f, d)) {
        truth = d >= 0.5;
        return true;
    }
    RValue v;
    if (!c.val(c, f, v)) return false;
    if (v.IsString()) return Node_Fail(c, f, message);
    truth = v.val >= 0.5;
    return true;
}

int32_t Node_RunInto(const XNode& n, XFrame& f, RValue& scratch) {
    RValue* result = f.result;
    f.result = &scratch;
    int32_t code = n.run(n, f);
    f.result = result;
    return code;
}

namespace {

// A loop body's completion: true to go on with the next pass.
inline bool NextPass(int32_t& code) {
    if (code == kDone || code == kContinue) return true;
    if (code == kBreak) code = kDone;
    return false;
}

// A compound assignment on two reals; false leaves the case (division by zero) to the general operator.
inline bool RealCompound(int32_t assign, double a, double b, double& d) {
    switch (assign) {
#define ZV_CASE(Assign, Op)                                                                                  \
    case Assign:                                                                                             \
        return Node_Apply<Op>(a, b, d);
        ZV_COMPOUND_ASSIGNMENTS(ZV_CASE)
#undef ZV_CASE
    default:
        return Node_RealOp(Node_CompoundOperator(assign), a, b, d);
    }
}

// The value of a compound assignment, cur combined with v, into the result slot; false after recording
// an operator error at the assignment.
bool Combine(const XNode& n, XFrame& f, const RValue& cur, const RValue& v) {
    const int32_t op = Node_CompoundOperator(n.op);
    double d;
    if (!cur.str && !v.str && Node_RealOp(op, cur.val, v.val, d)) {
        f.result->SetReal(d);
        return true;
    }
    RValue r;
    if (const char* error = Op_Binary(op, cur, v, r)) {
        Code_RecordError(f.code, n.position2, error);
        return false;
    }
    *f.result = std::move(r);
    return true;
}

// The value of an assignment: as a real when the expression is plain arithmetic, else in v.
inline bool Value(const XNode& e, XFrame& f, bool& isNum, double& x, RValue& v) {
    isNum = Node_FastNum(e, f, x);
    return isNum || e.val(e, f, v);
}

// Assigns to a value in place (a local, an argument slot or a variable found in its list). cur must stay
// where it is while the expression runs: the caller makes sure of it.
int32_t AssignValue(const XNode& n, XFrame& f, RValue& cur, bool isNum, double x, RValue& v) {
    if (n.op == kTokAssign) {
        if (isNum) {
            cur.SetReal(x);
            f.result->SetReal(x);
        } else {
            cur = v;
            *f.result = std::move(v);
        }
        return kDone;
    }
    if (isNum && !cur.str) {
        double d;
        if (RealCompound(n.op, cur.val, x, d)) {
            cur.val = d;
            f.result->SetReal(d);
            return kDone;
        }
    }
    if (isNum) v.SetReal(x);
    if (!Combine(n, f, cur, v)) return kFailed;
    cur = *f.result;
    return kDone;
}

int32_t WithOne(CInstance* inst, const XNode& body, XFrame& f) {
    CInstance* oldSelf = f.self;
    CInstance* oldOther = f.other;
    CVariableList* oldVars = f.selfVars;
    f.other = f.self;
    f.self = inst;
    f.selfVars = &Instance_Variables(*inst);
    int32_t code = body.run(body, f);
    f.self = oldSelf;
    f.other = oldOther;
    f.selfVars = oldVars;
    return code;
}

} // namespace

// --- statements ---------------------------------------------------------------------------------------

int32_t Node_RunBlock(const XNode& n, XFrame& f) {
    for (int32_t i = 0; i < n.count; ++i) {
        const XNode& c = *n.kids[i];
        if (int32_t code = c.run(c, f)) return code;
    }
    return kDone;
}

namespace {

// Blocks of two to four statements, the loop unrolled: the statements run in order until one completes
// with anything but kDone. The table's entry 0 is the general block, of any length.
template <int32_t N> int32_t RunBlockN(const XNode& n, XFrame& f) {
    int32_t code = kDone;
    [&]<size_t... I>(std::index_sequence<I...>) {
        (void)(((code = n.kids[I]->run(*n.kids[I], f)) == kDone) && ...);
    }
    (std::make_index_sequence<size_t(N)>());
    return code;
}
template <int32_t N> struct BlockPick { static constexpr XRunFn fn = &RunBlockN<N>; };
template <> struct BlockPick<0> { static constexpr XRunFn fn = &Node_RunBlock; };

} // namespace

XRunFn Node_BlockRoutine(int32_t count) {
    return XTable<BlockPick, XValues<0, 2, 3, 4>>::For(count);
}

int32_t Node_RunIf(const XNode& n, XFrame& f) {
    bool truth = false;
    if (!Node_Truth(*n.a, f, ScriptText::ExpressionExpected, truth)) return kFailed;
    if (truth) return n.b->run(*n.b, f);
    return n.c ? n.c->run(*n.c, f) : kDone;
}

int32_t Node_RunWhile(const XNode& n, XFrame& f) {
    for (;;) {
        bool truth = false;
        if (!Node_Truth(*n.a, f, ScriptText::BooleanExpected, truth)) return kFailed;
        if (!truth) return kDone;
        if (!Node_Step(n, f)) return kFailed;
        int32_t code = n.b->run(*n.b, f);
        if (!NextPass(code)) return code;
    }
}

int32_t Node_RunDo(const XNode& n, XFrame& f) {
    for (;;) {
        if (!Node_Step(n, f)) return kFailed;
        int32_t code = n.a->run(*n.a, f);
        if (!NextPass(code)) return code;
        bool truth = false;
        if (!Node_Truth(*n.b, f, ScriptText::BooleanExpected, truth)) return kFailed;
        if (truth) return kDone;
    }
}

int32_t Node_RunFor(const XNode& n, XFrame& f) {
    RValue scratch;
    int32_t code = Node_RunInto(*n.a, f, scratch);
    while (code == kDone) {
        bool truth = false;
        if (!Node_Truth(*n.b, f, ScriptText::ExpressionExpected, truth)) return kFailed;
        if (!truth) return kDone;
        if (!Node_Step(n, f)) return kFailed;
        code = n.d->run(*n.d, f);
        if (!NextPass(code)) return code;
        code = Node_RunInto(*n.c, f, scratch);
    }
    return code;
}

int32_t Node_RunRepeat(const XNode& n, XFrame& f) {
    RValue v;
    if (!n.a->val(*n.a, f, v)) return kFailed;
    if (v.IsString()) return Node_Fail(*n.a, f, ScriptText::RepeatCountNumber), kFailed;
    for (int64_t i = 0, count = Value_Round(v.val); i < count; ++i) {
        if (!Node_Step(n, f)) return kFailed;
        int32_t code = n.b->run(*n.b, f);
        if (!NextPass(code)) return code;
    }
    return kDone;
}

int32_t Node_RunExit(const XNode&, XFrame&) {
    return kLeave;
}
int32_t Node_RunReturn(const XNode& n, XFrame& f) {
    return n.a->val(*n.a, f, *f.result) ? kLeave : kFailed;
}
int32_t Node_RunBreak(const XNode&, XFrame&) {
    return kBreak;
}
int32_t Node_RunContinue(const XNode&, XFrame&) {
    return kContinue;
}
int32_t Node_RunNothing(const XNode&, XFrame&) {
    return kDone;
}
int32_t Node_RunGlobalVar(const XNode& n, XFrame&) {
    for (int32_t i = 0; i < n.count; ++i) Variable_DeclareGlobal(n.kids[i]->id);
    return kDone;
}
int32_t Node_RunCall(const XNode& n, XFrame& f) {
    return n.val(n, f, *f.result) ? kDone : kFailed;
}

int32_t Node_RunBad(const XNode& n, XFrame& f) {
    const char* message = n.kind == kNodeCase      ? ScriptText::CaseOutsideSwitch
                          : n.kind == kNodeDefault ? ScriptText::DefaultOutsideSwitch
                                                   : ScriptText::StatementExpected;
    Node_Fail(n, f, message);
    return kFailed;
}

int32_t Node_RunWith(const XNode& n, XFrame& f) {
    RValue v;
    if (!n.a->val(*n.a, f, v)) return kFailed;
    if (v.IsString()) return Node_Fail(*n.a, f, ScriptText::ObjectIdExpected), kFailed;
    const int32_t target = Value_RoundInt(v.val);
    const XNode& body = *n.b;
    auto single = [&](CInstance* inst) {
        int32_t code = WithOne(inst, body, f);
        return code == kContinue ? kDone : code;
    };
    switch (target) {
    case kOwnerLocal:
        return Node_Fail(n, f, ScriptText::WithLocal), kFailed;
    case kOwnerGlobal:
        return Node_Fail(n, f, ScriptText::WithGlobal), kFailed;
    case kOwnerNoone:
        return kDone;
    case kOwnerAll: {
        const int32_t count = Instance_Count();
        for (int32_t p = 0; p < count; ++p) {
            CInstance* inst = Instance_At(p);
            if (!inst || !Instance_IsLive(*inst)) continue;
            if (!Node_Step(n, f)) return kFailed;
            int32_t code = WithOne(inst, body, f);
            if (!NextPass(code)) return code;
        }
        return kDone;
    }
    case kOwnerOther:
        return f.other ? single(f.other) : kDone;
    case kOwnerSelf:
    case kOwnerUnqualified:
        return f.self ? single(f.self) : kDone;
    default:
        break;
    }
    if (target >= kInstanceIdBase) {
        CInstance* inst = Instance_Find(target);
        return inst && Instance_IsLive(*inst) ? single(inst) : kDone;
    }
    if (target >= 0) {
        std::vector<CInstance*> list;
        Instance_OfObject(target, list);
        for (CInstance* inst : list) {
            if (!Instance_IsLive(*inst)) continue;
            if (!Node_Step(n, f)) return kFailed;
            int32_t code = WithOne(inst, body, f);
            if (!NextPass(code)) return code;
        }
    }
    return kDone;
}

int32_t Node_RunSwitch(const XNode& n, XFrame& f) {
    RValue v, label;
    if (!n.a->val(*n.a, f, v)) return kFailed;
    int32_t start = -1;
    for (int32_t i = 0; i < n.count && start < 0; ++i) {
        const XNode& c = *n.kids[i];
        if (c.kind == kNodeDefault) {
            start = i;
        } else if (c.kind == kNodeCase) {
            if (!c.a->val(*c.a, f, label)) return kFailed;
            if (Op_SameValue(v, label)) start = i;
        }
    }
    if (start < 0) return kDone;
    for (int32_t i = start + 1; i < n.count; ++i) {
        const XNode& c = *n.kids[i];
        if (c.kind == kNodeCase || c.kind == kNodeDefault) continue;
        int32_t code = c.run(c, f);
        if (code == kBreak) return kDone;
        if (code != kDone) return code;
    }
    return kDone;
}

// --- assignments --------------------------------------------------------------------------------------

int32_t Node_RunAssignLocal(const XNode& n, XFrame& f) {
    RValue& cur = f.locals[n.slot].simplevalue;
    bool isNum;
    double x = 0;
    RValue v;
    if (!Value(*n.d, f, isNum, x, v)) return kFailed;
    if (n.op != kTokAssign && Local_IsUnset(cur)) {
        if (f.st.treatUninitAsZero) {
            f.result->SetReal(0);
            return kDone;
        }
        return Node_UnknownVariable(n, f, 0, v) ? kDone : kFailed;
    }
    return AssignValue(n, f, cur, isNum, x, v);
}

int32_t Node_RunAssignArg(const XNode& n, XFrame& f) {
    bool isNum;
    double x = 0;
    RValue v;
    if (!Value(*n.d, f, isNum, x, v)) return kFailed;
    f.st.call.high = std::max(f.st.call.high, n.slot + 1);
    return AssignValue(n, f, f.args[n.slot], isNum, x, v);
}

int32_t Node_RunAssignListVar(const XNode& n, XFrame& f) {
    bool isNum;
    double x = 0;
    RValue v;
    if (!Value(*n.d, f, isNum, x, v)) return kFailed;
    // The variable is looked up after the expression ran, which may have added to the same list.
    CVariableList* list = Node_List(n, f);
    if (!list) return Node_Fail(n, f, ScriptText::CannotAssign), kFailed;
    RVariable* var = Node_FindCached(*list, n);
    if (!var) {
        if (n.op != kTokAssign && !f.st.treatUninitAsZero)
            return Node_UnknownVariable(n, f, 0, v) ? kDone : kFailed;
        var = &list->FindOrAdd(n.id);
    }
    return AssignValue(n, f, var->simplevalue, isNum, x, v);
}

int32_t Node_RunAssignElem(const XNode& n, XFrame& f) {
    int32_t row, col;
    if (!n.c) {
        row = 0;
        if (!Node_Index(*n.b, f, col)) return kFailed;
    } else if (!Node_Index(*n.b, f, row) || !Node_Index(*n.c, f, col)) {
        return kFailed;
    }
    bool isNum;
    double x = 0;
    RValue v;
    if (!Value(*n.d, f, isNum, x, v)) return kFailed;
    const int32_t index = row * kArrayDim + col;
    RVariable* var;
    if (n.owner == kOwnerLocal) {
        var = &f.locals[n.slot];
        if (Local_IsUnset(var->simplevalue)) {
            if (n.op != kTokAssign) {
                if (f.st.treatUninitAsZero) {
                    f.result->SetReal(0);
                    return kDone;
                }
                return Node_UnknownVariable(n, f, index, v) ? kDone : kFailed;
            }
            var->simplevalue.SetReal(0);
        }
    } else {
        CVariableList* list = Node_List(n, f);
        if (!list) return Node_Fail(n, f, ScriptText::CannotAssign), kFailed;
        var = Node_FindCached(*list, n);
        if (!var) {
            if (n.op != kTokAssign && !f.st.treatUninitAsZero)
                return Node_UnknownVariable(n, f, index, v) ? kDone : kFailed;
            var = &list->FindOrAdd(n.id);
        }
    }
    RValue* e = const_cast<RValue*>(Variable_ElementAt(*var, row, col));
    if (e) return AssignValue(n, f, *e, isNum, x, v);
    if (n.op == kTokAssign) return AssignValue(n, f, Variable_ElementAtForWrite(*var, row, col), isNum, x, v);
    if (!f.st.treatUninitAsZero) return Node_UnknownVariable(n, f, index, v) ? kDone : kFailed;
    // A missing element reads as 0; it is only made when the operator succeeds.
    if (isNum) v.SetReal(x);
    if (!Combine(n, f, RValue(), v)) return kFailed;
    Variable_ElementAtForWrite(*var, row, col) = *f.result;
    return kDone;
}

int32_t Node_RunAssign(const XNode& n, XFrame& f) {
    int32_t owner, index;
    if (!Node_Target(n, f, owner, index)) return kFailed;
    bool isNum;
    double x = 0;
    RValue v;
    if (!Value(*n.d, f, isNum, x, v)) return kFailed;
    if (isNum) v.SetReal(x);
    const RVarContext ctx{f.self, f.other, f.scope};
    if (n.op == kTokAssign) {
        *f.result = std::move(v);
    } else {
        RValue cur;
        if (!Variable_Read(ctx, owner, n.id, index, cur)) {
            if (f.st.treatUninitAsZero) {
                f.result->SetReal(0);
                return kDone;
            }
            return Node_UnknownVariable(n, f, index, cur, Variable_MissingOwner(ctx, owner)) ? kDone
                                                                                             : kFailed;
        }
        if (!Combine(n, f, cur, v)) return kFailed;
    }
    if (Variable_Write(ctx, owner, n.id, index, *f.result)) return kDone;
    return Node_Fail(n, f, ScriptText::CannotAssign), kFailed;
}

int32_t Node_RunAssignBuiltinSelf(const XNode& n, XFrame& f) {
    bool isNum;
    double x = 0;
    RValue v;
    if (!Value(*n.d, f, isNum, x, v)) return kFailed;
    if (isNum) v.SetReal(x);
    const RBuiltinVariable& b = f.st.builtins[size_t(n.id)];
    if (n.op == kTokAssign) {
        *f.result = std::move(v);
    } else {
        RValue cur;
        if (!b.get || !f.self || !b.get(f.self, 0, cur)) {
            if (f.st.treatUninitAsZero) {
                f.result->SetReal(0);
                return kDone;
            }
            return Node_UnknownVariable(n, f, 0, cur) ? kDone : kFailed;
        }
        if (!Combine(n, f, cur, v)) return kFailed;
    }
    if (b.settable && b.set && f.self && b.set(f.self, 0, *f.result)) return kDone;
    return Node_Fail(n, f, ScriptText::CannotAssign), kFailed;
}

// --- running a unit -----------------------------------------------------------------------------------

namespace {

// Keeps the depth of nested executions and where the outermost one began on the stack.
struct CExecDepth {
    CScriptState& st;
    explicit CExecDepth(CScriptState& s, const char* here) : st(s) {
        if (st.execDepth++ == 0) st.stackBase = here;
    }
    ~CExecDepth() { --st.execDepth; }
};

// The local slots of one execution, on the stack when there are few.
class CLocalSlots {
  public:
    explicit CLocalSlots(int32_t count) : m_count(count) {
        m_slots = count <= kInline
                      ? reinterpret_cast<RVariable*>(m_inline)
                      : static_cast<RVariable*>(::operator new(sizeof(RVariable) * size_t(count)));
        for (int32_t i = 0; i < count; ++i) {
            RVariable* v = new (&m_slots[i]) RVariable();
            ++g_UnsetLocal.refs;
            v->simplevalue.str = &g_UnsetLocal;
        }
    }
    ~CLocalSlots() {
        for (int32_t i = 0; i < m_count; ++i) m_slots[i].~RVariable();
        if (m_count > kInline) ::operator delete(m_slots);
    }
    CLocalSlots(const CLocalSlots&) = delete;
    CLocalSlots& operator=(const CLocalSlots&) = delete;
    RVariable* Get() { return m_slots; }

  private:
    static constexpr int32_t kInline = 6;
    alignas(RVariable) unsigned char m_inline[kInline * sizeof(RVariable)];
    RVariable* m_slots;
    int32_t m_count;
};

// Runs a compiled program or expression unit whose checks are done.
__attribute__((always_inline)) inline bool RunProgram(CScriptState& st, const CCode& code, CInstance* self,
                                                      CInstance* other, RValue& result) {
    const XProgram& program = *code.i_program;
    const XNode& root = *program.root;
    CLocalScope scope;
    CVariableList* selfVars = self ? &Instance_Variables(*self) : nullptr;
    XFrame f{st, code, self, other, selfVars, nullptr, st.call.slots, &result, &scope};
    if (program.localCount == 0) {
        if (code.i_kind == kCodeExpression) return root.val(root, f, result);
        return root.run(root, f) != kFailed;
    }
    CLocalSlots slots(program.localCount);
    scope.slots = slots.Get();
    scope.ids = program.localIds.data();
    scope.count = program.localCount;
    f.locals = slots.Get();
    if (code.i_kind == kCodeExpression) return root.val(root, f, result);
    return root.run(root, f) != kFailed;
}

bool ExecuteIn(CScriptState& st, const CCode& code, CInstance* self, CInstance* other, RValue& result) {
    st.errorFlag = false;
    st.errorFatal = false;
    if (!code.i_compiled) {
        Code_RecordErrorText(ScriptText::NotCompiled);
        return false;
    }
    if (!self || !other) {
        Code_RecordErrorText(ScriptText::NilInstance);
        return false;
    }
    if (code.i_kind == kCodeConstant) {
        result = code.i_value;
        return true;
    }
    if (code.i_kind != kCodeExpression) {
        if (code.i_token.kind == kNodeEmptyProgram) return true;
        if (code.i_token.kind != kNodeBlock) {
            Code_RecordError(code, code.i_token.position, ScriptText::NotAProgram);
            return false;
        }
    }
    char here;
    CExecDepth depth(st, &here);
    return RunProgram(st, code, self, other, result);
}

} // namespace

bool CCode::Execute(CInstance* self, CInstance* other, RValue& result) const {
    return ExecuteIn(ScriptState(), *this, self, other, result);
}

bool CCode::ExecuteAndReport(CInstance* self, CInstance* other, RValue& result) const {
    if (Execute(self, other, result)) return true;
    auto& st = ScriptState();
    std::string message = st.errorText;
    bool fatal = st.errorFatal;
    Code_ClearError();
    ShowErrorInContext(message, fatal);
    return false;
}

bool CCode::ExecuteOrError(CInstance* self, CInstance* other, RValue& result) const {
    if (Execute(self, other, result)) return true;
    result.SetString(ScriptText::FailedValue);
    return false;
}

bool Script_Call(int32_t index, CInstance* self, CInstance* other, RValue& result, bool checkCount,
                 RValue* args, int32_t argc) {
    return Script_CallIn(ScriptState(), index, self, other, result, checkCount, args, argc);
}

bool Script_CallIn(CScriptState& st, int32_t index, CInstance* self, CInstance* other, RValue& result,
                   bool checkCount, RValue* args, int32_t argc) {
    for (int32_t i = argc; i < kMaxArgs; ++i) args[i].SetReal(0);
    return Node_CallScript(st, index, self, other, result, checkCount, args, argc);
}

namespace {

// The rare ends of a script call, kept out of its hot path.
[[gnu::noinline, gnu::cold]] bool NestedTooDeeply(CScriptState& st, int32_t index) {
    Code_RecordErrorText(ScriptText::CallsTooDeep(st.scripts.names[index]));
    st.errorFatal = true;
    return false;
}

[[gnu::noinline, gnu::cold]] void PrefixScript(CScriptState& st, int32_t index) {
    Code_PrefixError(ScriptText::InScript(st.scripts.names[index]));
}

[[gnu::noinline, gnu::cold]] bool BadArgumentCount(CScriptState& st, int32_t index, const CCode& code,
                                                   int32_t argc, RValue& result) {
    st.errorFlag = true;
    st.errorText = ScriptText::BadArgumentCount(st.scripts.names[index], code.i_ArgArray, code.i_Args, argc);
    result.SetString(ScriptText::FailedValue);
    return false;
}

[[gnu::noinline, gnu::cold]] bool ScriptFailed(CScriptState& st, int32_t index, RValue& out) {
    out.SetString(ScriptText::FailedValue);
    if (!st.errorFatal) PrefixScript(st, index);
    return false;
}

// Script calls nested past the depth allowed, or using more of the stack than allowed.
inline bool TooDeep(const CScriptState& st, const char* here) {
    return st.callDepth >= kMaxCallDepth || st.stackBase - here > std::ptrdiff_t(kMaxStackUse);
}

inline bool WrongArgumentCount(const CCode& code, int32_t argc) {
    return code.i_ArgArray ? argc < code.i_Args : argc != code.i_Args;
}

// The steps of every script call around its program, the general call's and the call's from code: the
// depth test, the running call's record put in and taken back, the count of nesting, the failure ending
// and the argument count test. Known: the code is a compiled program and self and other exist (the call
// from code has made sure). release(high) gives the argument slots back once the call is over, before
// any error is reported; high is one past the highest slot the call wrote (0 when it never ran). self and
// other are read where they are used: copies taken on entry would have to live across the calls before.
template <bool Known, class Release>
[[gnu::always_inline]] inline bool CallProtocol(CScriptState& st, int32_t index, const CCode& code,
                                                CInstance* const& self, CInstance* const& other,
                                                RValue& result, bool checkCount, RValue* args, int32_t argc,
                                                Release release) {
    char here;
    if (TooDeep(st, &here)) {
        release(0);
        return NestedTooDeeply(st, index);
    }
    const CCallState prev = st.call;
    st.call = CCallState{args, argc, 0, &st.scripts.names[size_t(index)]};
    ++st.callDepth;
    result.SetReal(0);
    bool ok;
    if (Known || (code.i_runnable && self && other)) {
        // A compiled program: what Execute checks is known to hold, and the depth is counted here.
        st.errorFlag = false;
        st.errorFatal = false;
        ok = RunProgram(st, code, self, other, result);
    } else {
        ok = ExecuteIn(st, code, self, other, result);
    }
    --st.callDepth;
    const int32_t high = st.call.high;
    st.call = prev;
    release(high);
    if (!ok) return ScriptFailed(st, index, result);
    if (checkCount && st.strictArguments && WrongArgumentCount(code, argc))
        return BadArgumentCount(st, index, code, argc, result);
    return true;
}

// The general script call: the script looked up, and the depth of executions counted around it.
template <class Release>
inline bool CallScript(CScriptState& st, int32_t index, CInstance* self, CInstance* other, RValue& result,
                       bool checkCount, RValue* args, int32_t argc, Release release) {
    CScript* script = st.scripts.Get(index);
    if (!script || !script->s_code) {
        release(0);
        return false;
    }
    char here;
    CExecDepth depth(st, &here);
    return CallProtocol<false>(st, index, *script->s_code, self, other, result, checkCount, args, argc,
                               release);
}

} // namespace

bool Node_CallScript(CScriptState& st, int32_t index, CInstance* self, CInstance* other, RValue& result,
                     bool checkCount, RValue* args, int32_t argc) {
    // The slots are the caller's to give back.
    return CallScript(st, index, self, other, result, checkCount, args, argc, [](int32_t) {});
}

namespace {

// A frame of the argument stack for one script call: its slots are real 0 when taken, and whatever was
// written in them is cleared when it is given back. Writes to a frame's slots beyond the arguments
// passed are counted in call.high while the frame is the running call's.
inline void ClearSlots(RValue* slots, int32_t used) {
    for (int32_t i = 0; i < used; ++i) slots[i].SetReal(0);
}

// A call whose frame is taken, for what the direct path below does not cover (code that is not a plain
// compiled program, or a first call before the stack of frames exists).
[[gnu::noinline]] bool CallInFrame(CScriptState& st, int32_t index, const XFrame& f, RValue& out,
                                   RValue* args, int32_t argc) {
    return CallScript(st, index, f.self, f.other, out, true, args, argc,
                      [&](int32_t high) { ClearSlots(args, std::max(argc, high)); });
}

// The arguments of a call into its frame; N >= 0 is their count known ahead (the loop unrolled), N < 0
// takes it from the node.
template <int32_t N>
[[gnu::always_inline]] inline bool CallArguments(const XNode& n, XFrame& f, RValue* args) {
    if constexpr (N < 0) {
        return Node_Arguments(n, f, args);
    } else {
        const XNode* const* kids = n.kids;
        bool ok = true;
        [&]<size_t... I>(std::index_sequence<I...>) {
            ((ok = ok && Node_Argument(*kids[I], f, args[I])), ...);
        }
        (std::make_index_sequence<size_t(N)>());
        return ok && Node_Step(n, f);
    }
}

template <int32_t N> bool ValCallScript(const XNode& n, XFrame& f, RValue& out) {
    CScriptState& st = f.st;
    const int32_t top = st.argTop;
    // Deeper than the stack of frames: the call gets slots of its own (it fails for its depth soon).
    if (top >= kArgFrames) return Node_ValCallScriptGeneral(n, f, out);
    if (!st.argStack) st.argStack = std::make_unique<RValue[]>(size_t(kArgFrames) * kMaxArgs);
    RValue* args = st.argStack.get() + size_t(top) * kMaxArgs;
    st.argTop = top + 1;
    const int32_t argc = N < 0 ? n.count : N;
    if (!CallArguments<N>(n, f, args)) {
        ClearSlots(args, argc);
        st.argTop = top;
        return false;
    }
    const int32_t index = n.id - kScriptIdBase;
    const CScript* script = n.serial == st.serial && n.script ? n.script : st.scripts.Get(index);
    const CCode* code = script ? script->s_code.get() : nullptr;
    if (!code || !code->i_runnable || !f.self || !f.other) {
        bool ok = false;
        if (code)
            ok = CallInFrame(st, index, f, out, args, argc);
        else
            ClearSlots(args, argc);
        st.argTop = top;
        return ok;
    }
    // A compiled program called from running code: the execution around it has set the stack base.
    return CallProtocol<true>(st, index, *code, f.self, f.other, out, true, args, argc,
                              [&st, args, argc, top](int32_t high) {
                                  if constexpr (N > 0) {
                                      (void)argc; // the count is fixed here
                                      // Usually the call wrote no slot past its arguments: those are cleared
                                      // unrolled.
                                      if (high <= N) [&]<size_t... I>(std::index_sequence<I...>) {
                                              (args[I].SetReal(0), ...);
                                          }
                                      (std::make_index_sequence<size_t(N)>());
                                      else ClearSlots(args, high);
                                  } else {
                                      ClearSlots(args, std::max(argc, high));
                                  }
                                  st.argTop = top;
                              });
}

template <int32_t N> struct CallScriptPick { static constexpr XValFn fn = &ValCallScript<N>; };

} // namespace

XValFn Node_CallScriptRoutine(int32_t count) {
    // -1 first: the routine for any count, taken by counts not in the list.
    return XTable<CallScriptPick, XValues<-1, 0, 1, 2, 3, 4>>::For(count);
}
