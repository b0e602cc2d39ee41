// The interpreter: walks the tree of a compiled unit. Statements return a completion code, expressions
// write into a value; every error is recorded once with its text position and travels outwards as -1.
#include "runner/Run_Error.h"
#include "script/Code_Operator.h"
#include "script/Script_State.h"
#include "world/Instance_Class.h"

#include <cmath>
#include <new>

namespace {

// A script call whose slots from argc on already hold zeros.
bool Script_CallSlots(CScriptState& st, int32_t index, CInstance* self, CInstance* other, RValue& result,
                      bool checkCount, RValue* args, int32_t argc);

// Completion codes of statements.
enum : int32_t { kDone = 0, kFailed = -1, kLeave = -2, kBreak = -3, kContinue = -4 };

const char* const kStepBudget = "Step budget exhausted.";

class CExec {
  public:
    CExec(CScriptState& st, const CCode& code, CInstance* self, CInstance* other)
        : st(st), m_code(code), m_self(self), m_other(other) {}

    bool Eval(const RToken& n, RValue& out);
    int32_t Exec(const RToken& n, RValue& result);

  private:
    CScriptState& st;
    const CCode& m_code;
    CInstance* m_self;
    CInstance* m_other;
    CLocalScope m_locals;

    bool Fail(const RToken& n, const std::string& message) {
        Code_RecordError(m_code, n.position, message);
        return false;
    }
    int32_t FailCode(const RToken& n, const std::string& message) {
        Code_RecordError(m_code, n.position, message);
        return kFailed;
    }
    RVarContext Ctx() { return RVarContext{m_self, m_other, &m_locals}; }

    // Counts a loop pass or call against the budget of fuzzing runs.
    bool Step(const RToken& n) {
#ifdef ZV_FUZZ
        if (st.stepBudget > 0 && ++st.steps > st.stepBudget) {
            Fail(n, kStepBudget);
            st.errorFatal = true;
            return false;
        }
#endif
        return true;
    }

    // The list that holds user variable id for a fixed owner, or null when another path must decide.
    CVariableList* ListFor(int32_t owner, int32_t id, bool forWrite, bool& known) {
        known = true;
        switch (owner) {
        case kOwnerUnqualified: {
            size_t pos = size_t(id - kUserVarBase);
            if (pos < st.globalFlags.size() && st.globalFlags[pos]) return &st.globals;
            return m_self ? &m_self->i_vars : nullptr;
        }
        case kOwnerLocal:
            if (!m_locals.list && forWrite) m_locals.list = new CVariableList();
            return m_locals.list;
        case kOwnerGlobal:
            return &st.globals;
        case kOwnerSelf:
            return m_self ? &m_self->i_vars : nullptr;
        default:
            known = false;
            return nullptr;
        }
    }

    static RVariable* FindCached(CVariableList& list, int32_t id, const RToken& n) {
        auto& vars = list.v_vars;
        size_t slot = size_t(n.cacheSlot);
        if (slot < vars.size() && vars[slot].ind == id) return &vars[slot];
        for (size_t i = vars.size(); i-- > 0;)
            if (vars[i].ind == id) {
                n.cacheSlot = int32_t(i);
                return &vars[i];
            }
        return nullptr;
    }

    // A read without any report; with TreatUninitAsZero the lists give 0 for what they lack.
    bool ReadRaw(const RToken& n, int32_t owner, int32_t id, int32_t index, RValue& out) {
        // The argument slots are the same whoever the owner is; self and unqualified are the usual ways.
        if (uint32_t(id - st.argFirstId) < uint32_t(kMaxArgs) &&
            (owner == kOwnerUnqualified || owner == kOwnerSelf)) {
            out = st.argSlots[id - st.argFirstId];
            return true;
        }
        if (id >= kUserVarBase) {
            bool known;
            CVariableList* list = ListFor(owner, id, false, known);
            if (known) {
                if (list) {
                    if (RVariable* v = FindCached(*list, id, n))
                        if (const RValue* e = index == 0 ? &v->simplevalue : Variable_Element(*v, index)) {
                            out = *e;
                            return true;
                        }
                    if (st.treatUninitAsZero) {
                        out.SetReal(0);
                        return true;
                    }
                }
                return false;
            }
        }
        return Variable_Read(Ctx(), owner, id, index, out);
    }

    bool Read(const RToken& n, int32_t owner, int32_t id, int32_t index, RValue& out) {
        return ReadRaw(n, owner, id, index, out) || ReadFailed(n, id, index, out);
    }

    bool ReadFailed(const RToken& n, int32_t id, int32_t index, RValue& out) {
        if (st.treatUninitAsZero) {
            out.SetReal(0);
            return true;
        }
        return Fail(n, "Unknown variable " + Variable_Name(id) +
                           (index != 0 ? " or array index out of bounds" : ""));
    }

    bool Write(const RToken& n, int32_t owner, int32_t id, int32_t index, const RValue& v) {
        if (uint32_t(id - st.argFirstId) < uint32_t(kMaxArgs) &&
            (owner == kOwnerUnqualified || owner == kOwnerSelf)) {
            st.argSlots[id - st.argFirstId] = v;
            return true;
        }
        if (id >= kUserVarBase) {
            bool known;
            CVariableList* list = ListFor(owner, id, true, known);
            if (known && list) {
                RVariable* var = FindCached(*list, id, n);
                if (!var) var = &list->FindOrAdd(id);
                Variable_ElementForWrite(*var, index) = v;
                return true;
            }
        }
        if (Variable_Write(Ctx(), owner, id, index, v)) return true;
        return Fail(n, "Cannot assign to the variable");
    }

    bool Index(const RToken& n, int32_t& out) {
        RValue v;
        if (!EvalNum(n, v.val) && !Eval(n, v)) return false;
        if (v.IsString()) return Fail(n, "Wrong type of array index");
        int64_t i = Value_Round(v.val);
        if (i < 0) return Fail(n, "Negative array index");
        if (i >= kArrayDim) return Fail(n, "Array index >= 32000");
        out = int32_t(i);
        return true;
    }

    // Owner, id and combined index of a variable reference.
    bool Target(const RToken& n, int32_t& owner, int32_t& index) {
        index = 0;
        if (n.kind == kNodeSimpleVariable) {
            owner = n.ind2;
            return true;
        }
        const RToken& o = n.items[0];
        if (o.kind == kNodeConstant && o.value.IsReal()) {
            owner = Value_RoundInt(o.value.val);
        } else {
            RValue v;
            if (!Eval(o, v)) return false;
            if (v.IsString()) return Fail(o, "Wrong type of variable index");
            owner = Value_RoundInt(v.val);
        }
        if (n.itemnumb() > 1) {
            int32_t first;
            if (!Index(n.items[1], first)) return false;
            index = first;
            if (n.itemnumb() > 2) {
                int32_t second;
                if (!Index(n.items[2], second)) return false;
                index = first * kArrayDim + second;
            }
        }
        return true;
    }

    // An operator of the language on two reals where that is plain arithmetic; false leaves the case
    // (other operators, division by zero) to the general operator and its errors.
    static bool RealNum(int32_t op, double a, double b, double& out) {
        switch (op) {
        case kOpAdd:
            out = a + b;
            return true;
        case kOpSub:
            out = a - b;
            return true;
        case kOpMul:
            out = a * b;
            return true;
        case kOpLess:
            out = a - b < -1e-13 ? 1 : 0;
            return true;
        case kOpGreater:
            out = a - b > 1e-13 ? 1 : 0;
            return true;
        case kOpLessEqual:
            out = a - b <= 1e-13 ? 1 : 0;
            return true;
        case kOpGreaterEqual:
            out = a - b >= -1e-13 ? 1 : 0;
            return true;
        case kOpEqual:
            out = std::fabs(a - b) < 1e-13 ? 1 : 0;
            return true;
        case kOpNotEqual:
            out = a - b < -1e-13 || a - b > 1e-13 ? 1 : 0;
            return true;
        case kOpDiv:
            if (b == 0) return false;
            out = a / b;
            return true;
        case kOpIntDiv: {
            if (b == 0) return false;
            double q = a / b;
            out = Op_Trunc(q);
            return true;
        }
        case kOpAnd:
            out = a >= 0.5 && b >= 0.5 ? 1 : 0;
            return true;
        case kOpOr:
            out = a >= 0.5 || b >= 0.5 ? 1 : 0;
            return true;
        case kOpXor:
            out = (a >= 0.5) != (b >= 0.5) ? 1 : 0;
            return true;
        case kOpMod:
            if (b == 0) return false;
            out = a - Op_Trunc(a / b) * b;
            return true;
        default:
            return false;
        }
    }

    static bool RealOp(int32_t op, double a, double b, RValue& out) {
        double r;
        if (!RealNum(op, a, b, r)) return false;
        out.SetReal(r);
        return true;
    }

    // The value of a constant, or of a local or own variable found at once, without copying it; null
    // when the node needs the general path.
    const RValue* Peek(const RToken& n) {
        if (n.kind == kNodeConstant) return &n.value;
        if (n.kind != kNodeSimpleVariable) return nullptr;
        if (uint32_t(n.ind - st.argFirstId) < uint32_t(kMaxArgs) &&
            (n.ind2 == kOwnerUnqualified || n.ind2 == kOwnerSelf))
            return &st.argSlots[n.ind - st.argFirstId];
        if (n.ind < kUserVarBase) return nullptr;
        CVariableList* list = nullptr;
        if (n.ind2 == kOwnerLocal) {
            list = m_locals.list;
        } else if (n.ind2 == kOwnerUnqualified) {
            size_t pos = size_t(n.ind - kUserVarBase);
            list = pos < st.globalFlags.size() && st.globalFlags[pos] ? &st.globals : &m_self->i_vars;
        }
        if (!list) return nullptr;
        RVariable* v = FindCached(*list, n.ind, n);
        return v ? &v->simplevalue : nullptr;
    }

    // An element of an array of a fixed owner at hand, its indices plain arithmetic; null when the
    // general path must decide (other owners, missing variables or elements, bad indices).
    const RValue* PeekElement(const RToken& n) {
        if (n.ind < kUserVarBase) return nullptr;
        const RToken& o = n.items[0];
        if (o.kind != kNodeConstant || !o.value.IsReal()) return nullptr;
        int32_t index = 0;
        if (n.itemnumb() > 1) {
            double x;
            if (!EvalNum(n.items[1], x) || !(x > -0.5 && x < kArrayDim - 0.5)) return nullptr;
            index = int32_t(Value_Round(x));
            if (n.itemnumb() > 2) {
                if (!EvalNum(n.items[2], x) || !(x > -0.5 && x < kArrayDim - 0.5)) return nullptr;
                index = index * kArrayDim + int32_t(Value_Round(x));
            }
        }
        bool known;
        CVariableList* list = ListFor(Value_RoundInt(o.value.val), n.ind, false, known);
        if (!list) return nullptr;
        RVariable* v = FindCached(*list, n.ind, n);
        return v ? Variable_Element(*v, index) : nullptr;
    }

    // The value of n when it is plain arithmetic on reals at hand: constants, variables and elements
    // that exist and hold reals, and the operators that are arithmetic on them. None of that has any
    // effect, so false (anything else, including what ends in an error) leaves n to the general path.
    bool EvalNum(const RToken& n, double& d) {
        switch (n.kind) {
        case kNodeConstant:
            d = n.value.val;
            return n.value.kind == 0;
        case kNodeSimpleVariable: {
            const RValue* p = Peek(n);
            if (!p || p->kind != 0) return false;
            d = p->val;
            return true;
        }
        case kNodeVariable: {
            const RValue* p = PeekElement(n);
            if (!p || p->kind != 0) return false;
            d = p->val;
            return true;
        }
        case kNodeBinary: {
            double a, b;
            return EvalNum(n.items[0], a) && EvalNum(n.items[1], b) && RealNum(n.ind, a, b, d);
        }
        case kNodeUnary:
            if (n.ind != kOpSub && n.ind != kOpNot) return false;
            if (!EvalNum(n.items[0], d)) return false;
            d = n.ind == kOpSub ? -d : d < 0.5 ? 1 : 0;
            return true;
        default:
            return false;
        }
    }

    bool Call(const RToken& n, RValue& out);
    int32_t Assign(const RToken& n, RValue& result);
    int32_t With(const RToken& n, RValue& result);
    int32_t Switch(const RToken& n, RValue& result);
    int32_t WithOne(CInstance* inst, const RToken& body, RValue& result) {
        CInstance* oldSelf = m_self;
        CInstance* oldOther = m_other;
        m_other = m_self;
        m_self = inst;
        int32_t code = Exec(body, result);
        m_self = oldSelf;
        m_other = oldOther;
        return code;
    }
    // The completion of a body run for several instances in turn: true to go on with the next one.
    static bool NextInstance(int32_t& code) {
        if (code == kDone || code == kContinue) return true;
        if (code == kBreak) code = kDone;
        return false;
    }
    bool Condition(const RToken& n, const char* message, bool& truth) {
        RValue v;
        if (!EvalNum(n, v.val) && !Eval(n, v)) return false;
        if (v.IsString()) return Fail(n, message);
        truth = v.val >= 0.5;
        return true;
    }
};

bool CExec::Eval(const RToken& n, RValue& out) {
    switch (n.kind) {
    case kNodeConstant:
        out = n.value;
        return true;
    case kNodeSimpleVariable: {
        // Locals and the running instance's own variables, without the general owner dispatch.
        const int32_t id = n.ind;
        if (id >= kUserVarBase) {
            CVariableList* list = nullptr;
            if (n.ind2 == kOwnerLocal) {
                list = m_locals.list;
            } else if (n.ind2 == kOwnerUnqualified) {
                size_t pos = size_t(id - kUserVarBase);
                list = pos < st.globalFlags.size() && st.globalFlags[pos] ? &st.globals : &m_self->i_vars;
            }
            if (list)
                if (RVariable* v = FindCached(*list, id, n)) {
                    out = v->simplevalue;
                    return true;
                }
        }
        return Read(n, n.ind2, id, 0, out);
    }
    case kNodeVariable: {
        if (const RValue* p = PeekElement(n)) {
            out = *p;
            return true;
        }
        int32_t owner, index;
        if (!Target(n, owner, index)) return false;
        return Read(n, owner, n.ind, index, out);
    }
    case kNodeBinary: {
        // Arithmetic on reals at hand is worked out without building values.
        if (double d; EvalNum(n, d)) {
            out.SetReal(d);
            return true;
        }
        // The left operand goes straight into out: nothing an expression runs can see out.
        RValue& l = out;
        RValue r;
        if (!Eval(n.items[0], l) || !Eval(n.items[1], r)) return false;
        if (l.kind == 0 && r.kind == 0 && RealOp(n.ind, l.val, r.val, out)) return true;
        if (const char* error = Op_Binary(n.ind, l, r, out)) return Fail(n, error);
        return true;
    }
    case kNodeUnary: {
        RValue v;
        if (!Eval(n.items[0], v)) return false;
        if (const char* error = Op_Unary(n.ind, v, out)) return Fail(n, error);
        return true;
    }
    case kNodeCall:
        return Call(n, out);
    default:
        return Fail(n, "(Sub-)expression expected.");
    }
}

// The argument slots of one call. Slots are built as they are needed: the values given, then zeros
// for the rest, each written once (building sixteen values and clearing the unused ones again was a
// large part of the cost of a call).
struct CArgFrame {
    union {
        RValue v[kMaxArgs];
    };
    int32_t built = 0;
    CArgFrame() {}
    ~CArgFrame() {
        for (int32_t i = 0; i < built; ++i) v[i].~RValue();
    }
    RValue& Next() { return *new (&v[built++]) RValue(); }
    void Fill() {
        while (built < kMaxArgs) Next();
    }
};

bool CExec::Call(const RToken& n, RValue& out) {
    CArgFrame frame;
    const int32_t argc = n.itemnumb();
    for (int32_t i = 0; i < argc; ++i)
        if (!Eval(n.items[i], frame.Next())) return false;
    frame.Fill();
    RValue* args = frame.v;
    if (!Step(n)) return false;
    const int32_t id = n.ind;
    if (id < kScriptIdBase) {
        out.SetReal(0);
        st.functions[id].f_routine(m_self, m_other, argc, out, args);
        // Only an error that must end everything (runaway recursion) passes through a built-in.
        return !(st.errorFlag && st.errorFatal);
    }
    if (id < kExtensionIdBase)
        return Script_CallSlots(st, id - kScriptIdBase, m_self, m_other, out, true, args, argc);
    if (!st.extensions.call) return false;
    return st.extensions.call(id - kExtensionIdBase, m_self, m_other, out, args, argc);
}

int32_t CExec::Assign(const RToken& n, RValue& result) {
    const RToken& t = n.items[0];
    int32_t owner, index;
    if (!Target(t, owner, index)) return kFailed;
    RValue value;
    if (!Eval(n.items[1], value)) return kFailed;
    if (t.kind == kNodeSimpleVariable && t.ind >= kUserVarBase) {
        // A plain variable of a list at hand: read, combine and write it in place. The variable is
        // looked up after the expression ran, which may have added variables to the same list.
        bool known;
        if (CVariableList* list = ListFor(owner, t.ind, n.ind == kTokAssign, known)) {
            RVariable* var = FindCached(*list, t.ind, t);
            if (n.ind == kTokAssign) {
                if (!var) var = &list->FindOrAdd(t.ind);
                var->simplevalue = value;
                result = std::move(value);
                return kDone;
            }
            if (var && n.ind == kTokAddAssign && var->simplevalue.kind == 0 && value.kind == 0) {
                var->simplevalue.val += value.val;
                result.SetReal(var->simplevalue.val);
                return kDone;
            }
        }
    }
    if (n.ind == kTokAssign) {
        result = std::move(value);
    } else {
        if (!ReadRaw(t, owner, t.ind, index, result)) {
            if (st.treatUninitAsZero) {
                result.SetReal(0);
                return kDone;
            }
            return FailCode(t, "Unknown variable " + Variable_Name(t.ind) +
                                   (index != 0 ? " or array index out of bounds" : ""));
        }
        int32_t op;
        switch (n.ind) {
        case kTokAddAssign:
            op = kOpAdd;
            break;
        case kTokSubAssign:
            op = kOpSub;
            break;
        case kTokMulAssign:
            op = kOpMul;
            break;
        case kTokDivAssign:
            op = kOpDiv;
            break;
        case kTokOrAssign:
            op = kOpBitOr;
            break;
        case kTokAndAssign:
            op = kOpBitAnd;
            break;
        default:
            op = kOpBitXor;
            break;
        }
        if (op == kOpAdd && result.kind == 0 && value.kind == 0) {
            result.val += value.val;
        } else if (const char* error = Op_Binary(op, result, value, result)) {
            return FailCode(n, error);
        }
    }
    return Write(t, owner, t.ind, index, result) ? kDone : kFailed;
}

int32_t CExec::With(const RToken& n, RValue& result) {
    RValue v;
    if (!Eval(n.items[0], v)) return kFailed;
    if (v.IsString()) return FailCode(n.items[0], "Object id expected");
    const int32_t target = Value_RoundInt(v.val);
    const RToken& body = n.items[1];
    auto single = [&](CInstance* inst) {
        int32_t code = WithOne(inst, body, result);
        return code == kContinue ? kDone : code;
    };
    switch (target) {
    case kOwnerLocal:
        return FailCode(n, "Cannot use local in with statement.");
    case kOwnerGlobal:
        return FailCode(n, "Cannot use global in with statement.");
    case kOwnerNoone:
        return kDone;
    case kOwnerAll: {
        const int32_t count = Instance_Count();
        for (int32_t p = 0; p < count; ++p) {
            CInstance* inst = Instance_At(p);
            if (!inst || !inst->IsLive()) continue;
            if (!Step(n)) return kFailed;
            int32_t code = WithOne(inst, body, result);
            if (!NextInstance(code)) return code;
        }
        return kDone;
    }
    case kOwnerOther:
        return m_other ? single(m_other) : kDone;
    case kOwnerSelf:
    case kOwnerUnqualified:
        return m_self ? single(m_self) : kDone;
    default:
        break;
    }
    if (target >= kUserVarBase) {
        CInstance* inst = Instance_Find(target);
        return inst && inst->IsLive() ? single(inst) : kDone;
    }
    if (target >= 0) {
        std::vector<CInstance*> list;
        Instance_OfObject(target, list);
        for (CInstance* inst : list) {
            if (!inst->IsLive()) continue;
            if (!Step(n)) return kFailed;
            int32_t code = WithOne(inst, body, result);
            if (!NextInstance(code)) return code;
        }
    }
    return kDone;
}

int32_t CExec::Switch(const RToken& n, RValue& result) {
    RValue v, label;
    if (!Eval(n.items[0], v)) return kFailed;
    const int32_t count = n.itemnumb();
    int32_t start = -1;
    for (int32_t i = 1; i < count && start < 0; ++i) {
        const RToken& c = n.items[i];
        if (c.kind == kNodeDefault) {
            start = i;
        } else if (c.kind == kNodeCase) {
            if (!Eval(c.items[0], label)) return kFailed;
            if (Op_SameValue(v, label)) start = i;
        }
    }
    if (start < 0) return kDone;
    for (int32_t i = start + 1; i < count; ++i) {
        const RToken& c = n.items[i];
        if (c.kind == kNodeCase || c.kind == kNodeDefault) continue;
        int32_t code = Exec(c, result);
        if (code == kBreak) return kDone;
        if (code != kDone) return code;
    }
    return kDone;
}

int32_t CExec::Exec(const RToken& n, RValue& result) {
    switch (n.kind) {
    case kNodeBlock:
        for (const RToken& c : n.items)
            if (int32_t code = Exec(c, result)) return code;
        return kDone;
    case kNodeAssign:
        return Assign(n, result);
    case kNodeCall:
        return Call(n, result) ? kDone : kFailed;
    case kNodeIf: {
        bool truth;
        if (!Condition(n.items[0], "Expression expected", truth)) return kFailed;
        if (truth) return Exec(n.items[1], result);
        return n.itemnumb() > 2 ? Exec(n.items[2], result) : kDone;
    }
    case kNodeWhile:
        for (;;) {
            bool truth;
            if (!Condition(n.items[0], "Boolean expression expected", truth)) return kFailed;
            if (!truth) return kDone;
            if (!Step(n)) return kFailed;
            int32_t code = Exec(n.items[1], result);
            if (code == kBreak) return kDone;
            if (code != kDone && code != kContinue) return code;
        }
    case kNodeDo:
        for (;;) {
            if (!Step(n)) return kFailed;
            int32_t code = Exec(n.items[0], result);
            if (code == kBreak) return kDone;
            if (code != kDone && code != kContinue) return code;
            bool truth;
            if (!Condition(n.items[1], "Boolean expression expected", truth)) return kFailed;
            if (truth) return kDone;
        }
    case kNodeFor: {
        RValue scratch;
        int32_t code = Exec(n.items[0], scratch);
        while (code == kDone) {
            bool truth;
            if (!Condition(n.items[1], "Expression expected", truth)) return kFailed;
            if (!truth) return kDone;
            if (!Step(n)) return kFailed;
            code = Exec(n.items[3], result);
            if (code == kBreak) return kDone;
            if (code != kDone && code != kContinue) return code;
            code = Exec(n.items[2], scratch);
        }
        return code;
    }
    case kNodeRepeat: {
        RValue v;
        if (!Eval(n.items[0], v)) return kFailed;
        if (v.IsString()) return FailCode(n.items[0], "Repeat count must be a number");
        for (int64_t i = 0, count = Value_Round(v.val); i < count; ++i) {
            if (!Step(n)) return kFailed;
            int32_t code = Exec(n.items[1], result);
            if (code == kBreak) return kDone;
            if (code != kDone && code != kContinue) return code;
        }
        return kDone;
    }
    case kNodeExit:
        return kLeave;
    case kNodeReturn:
        return Eval(n.items[0], result) ? kLeave : kFailed;
    case kNodeBreak:
        return kBreak;
    case kNodeContinue:
        return kContinue;
    case kNodeVar:
        return kDone;
    case kNodeGlobalVar:
        for (const RToken& v : n.items) Variable_DeclareGlobal(v.ind);
        return kDone;
    case kNodeWith:
        return With(n, result);
    case kNodeSwitch:
        return Switch(n, result);
    case kNodeCase:
        return FailCode(n, "Case statement only allowed inside switch statement.");
    case kNodeDefault:
        return FailCode(n, "Default statement only allowed inside switch statement.");
    default:
        return FailCode(n, "Statement expected.");
    }
}

// Keeps the depth of nested executions and where the outermost one began on the stack.
struct CExecDepth {
    CScriptState& st;
    explicit CExecDepth(CScriptState& s, const char* here) : st(s) {
        if (st.execDepth++ == 0) st.stackBase = here;
    }
    ~CExecDepth() { --st.execDepth; }
};

bool ExecuteIn(CScriptState& st, const CCode& code, CInstance* self, CInstance* other, RValue& result);

} // namespace

bool CCode::Execute(CInstance* self, CInstance* other, RValue& result) const {
    return ExecuteIn(ScriptState(), *this, self, other, result);
}

namespace {

bool ExecuteIn(CScriptState& st, const CCode& code, CInstance* self, CInstance* other, RValue& result) {
    st.errorFlag = false;
    st.errorFatal = false;
    const int32_t i_kind = code.i_kind;
    const RToken& i_token = code.i_token;
    if (!code.i_compiled) {
        Code_RecordErrorText("Internal Error: Executing non-compiled code.");
        return false;
    }
    if (!self || !other) {
        Code_RecordErrorText("Internal Error: Executing code for nil instance.");
        return false;
    }
    char here;
    CExecDepth depth(st, &here);
    switch (i_kind) {
    case 3:
        result = code.i_value;
        return true;
    case 2: {
        CExec exec(st, code, self, other);
        return exec.Eval(i_token, result);
    }
    default:
        if (i_token.kind == kNodeEmptyProgram) return true;
        if (i_token.kind != kNodeBlock) {
            Code_RecordError(code, i_token.position, "This is not a program.");
            return false;
        }
        CExec exec(st, code, self, other);
        return exec.Exec(i_token, result) != kFailed;
    }
}

} // namespace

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
    result.SetString("ERROR");
    return false;
}

bool Script_Call(int32_t index, CInstance* self, CInstance* other, RValue& result, bool checkCount,
                 RValue* args, int32_t argc) {
    return Script_CallIn(ScriptState(), index, self, other, result, checkCount, args, argc);
}

bool Script_CallIn(CScriptState& st, int32_t index, CInstance* self, CInstance* other, RValue& result,
                   bool checkCount, RValue* args, int32_t argc) {
    for (int32_t i = argc; i < kMaxArgs; ++i) args[i].SetReal(0);
    return Script_CallSlots(st, index, self, other, result, checkCount, args, argc);
}

namespace {

bool Script_CallSlots(CScriptState& st, int32_t index, CInstance* self, CInstance* other, RValue& result,
                      bool checkCount, RValue* args, int32_t argc) {
    CScript* script = st.scripts.Get(index);
    if (!script || !script->s_code) return false;
    char here;
    CExecDepth depth(st, &here);
    if (st.callDepth >= kMaxCallDepth || st.stackBase - &here > std::ptrdiff_t(kMaxStackUse)) {
        Code_RecordErrorText("Script calls are nested too deeply in script \"" + st.scripts.names[index] +
                             "\".");
        st.errorFatal = true;
        return false;
    }
    RValue* prevSlots = st.argSlots;
    int32_t prevCount = st.argCount;
    const std::string* prevName = st.scriptName;
    st.argSlots = args;
    st.argCount = argc;
    st.scriptName = &st.scripts.names[index];
    ++st.callDepth;
    result.SetReal(0);
    const CCode& code = *script->s_code;
    bool ok = ExecuteIn(st, code, self, other, result);
    if (!ok) result.SetString("ERROR");
    --st.callDepth;
    st.argSlots = prevSlots;
    st.argCount = prevCount;
    st.scriptName = prevName;
    if (!ok && !st.errorFatal) Code_PrefixError("In script " + st.scripts.names[index] + ":\r");
    if (ok && checkCount && st.strictArguments) {
        int32_t required = code.i_Args;
        bool bad = code.i_ArgArray ? argc < required : argc != required;
        if (bad) {
            st.errorFlag = true;
            st.errorText = "Illegal argument count calling script \"" + st.scripts.names[index] +
                           "\".\rScript requires " + std::string(code.i_ArgArray ? "at least " : "") +
                           std::to_string(required) + " arguments, " + std::to_string(argc) +
                           " have been supplied.";
            result.SetString("ERROR");
            ok = false;
        }
    }
    return ok;
}

} // namespace
