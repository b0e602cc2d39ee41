// The expression nodes of the interpreter. Each pure node has two routines: one that works out its value
// as a real without building a value (and gives up on anything that is not plain arithmetic on reals),
// and the general one, which handles every kind and records every error with its text position.
#include "script/Code_Node.h"
#include "script/Code_Operator.h"
#include "world/Instance_Class.h"

#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr double kEps = 1e-13;

// The whole element store of a variable: (row, col) with (0, 0) being the plain value.
inline const RValue* ElementAt(const RVariable& v, int32_t row, int32_t col) {
    if ((row | col) == 0) return &v.simplevalue;
    if (size_t(row) >= v.value.size()) return nullptr;
    const auto& r = v.value[size_t(row)];
    return size_t(col) < r.size() ? &r[size_t(col)] : nullptr;
}

// A pure index at hand as an integer in range; false leaves it to the general path and its errors.
inline bool NumIndex(const XNode& x, XFrame& f, int32_t& out) {
    double d;
    if (!Node_FastNum(x, f, d) || !(d > -0.5 && d < kArrayDim - 0.5)) return false;
    out = int32_t(Value_Round(d));
    return true;
}

// Row and column of an element reference (b: first index, c: second), through the general path.
inline bool RowCol(const XNode& n, XFrame& f, int32_t& row, int32_t& col) {
    if (!n.c) {
        row = 0;
        return Node_Index(*n.b, f, col);
    }
    return Node_Index(*n.b, f, row) && Node_Index(*n.c, f, col);
}

inline bool NumRowCol(const XNode& n, XFrame& f, int32_t& row, int32_t& col) {
    if (!n.c) {
        row = 0;
        return NumIndex(*n.b, f, col);
    }
    return NumIndex(*n.b, f, row) && NumIndex(*n.c, f, col);
}

template <int32_t K> inline bool Operand(const XNode& x, XFrame& f, double& d) {
    if constexpr (K == kShapeConst) {
        d = x.k;
        return true;
    } else if constexpr (K == kShapeLocal) {
        const RValue& v = f.locals[x.slot].simplevalue;
        d = v.val;
        return !v.str;
    } else if constexpr (K == kShapeArg) {
        const RValue& v = f.args[x.slot];
        d = v.val;
        return !v.str;
    } else {
        return x.num(x, f, d);
    }
}

template <int32_t Op> inline bool Apply(double a, double b, double& d) {
    if constexpr (Op == kOpAdd) {
        d = a + b;
    } else if constexpr (Op == kOpSub) {
        d = a - b;
    } else if constexpr (Op == kOpMul) {
        d = a * b;
    } else if constexpr (Op == kOpLess) {
        d = a - b < -kEps ? 1 : 0;
    } else if constexpr (Op == kOpLessEqual) {
        d = a - b <= kEps ? 1 : 0;
    } else if constexpr (Op == kOpGreater) {
        d = a - b > kEps ? 1 : 0;
    } else if constexpr (Op == kOpGreaterEqual) {
        d = a - b >= -kEps ? 1 : 0;
    } else if constexpr (Op == kOpEqual) {
        d = std::fabs(a - b) < kEps ? 1 : 0;
    } else if constexpr (Op == kOpNotEqual) {
        d = a - b < -kEps || a - b > kEps ? 1 : 0;
    } else if constexpr (Op == kOpAnd) {
        d = a >= 0.5 && b >= 0.5 ? 1 : 0;
    } else if constexpr (Op == kOpOr) {
        d = a >= 0.5 || b >= 0.5 ? 1 : 0;
    } else if constexpr (Op == kOpDiv) {
        if (b == 0) return false;
        d = a / b;
    } else if constexpr (Op == kOpIntDiv) {
        if (b == 0) return false;
        d = Op_Trunc(a / b);
    } else if constexpr (Op == kOpMod) {
        if (b == 0) return false;
        d = a - Op_Trunc(a / b) * b;
    } else {
        return Node_RealOp(Op, a, b, d);
    }
    return true;
}

template <int32_t Op, int32_t L, int32_t R> bool NumBinary(const XNode& n, XFrame& f, double& d) {
    double a, b;
    return Operand<L>(*n.a, f, a) && Operand<R>(*n.b, f, b) && Apply<Op>(a, b, d);
}

bool NumBinaryAny(const XNode& n, XFrame& f, double& d) {
    double a, b;
    return n.a->num(*n.a, f, a) && n.b->num(*n.b, f, b) && Node_RealOp(n.op, a, b, d);
}

} // namespace

bool Node_RealOp(int32_t op, double a, double b, double& d) {
    switch (op) {
    case kOpAdd:
        return Apply<kOpAdd>(a, b, d);
    case kOpSub:
        return Apply<kOpSub>(a, b, d);
    case kOpMul:
        return Apply<kOpMul>(a, b, d);
    case kOpDiv:
        return Apply<kOpDiv>(a, b, d);
    case kOpIntDiv:
        return Apply<kOpIntDiv>(a, b, d);
    case kOpMod:
        return Apply<kOpMod>(a, b, d);
    case kOpLess:
        return Apply<kOpLess>(a, b, d);
    case kOpLessEqual:
        return Apply<kOpLessEqual>(a, b, d);
    case kOpGreater:
        return Apply<kOpGreater>(a, b, d);
    case kOpGreaterEqual:
        return Apply<kOpGreaterEqual>(a, b, d);
    case kOpEqual:
        return Apply<kOpEqual>(a, b, d);
    case kOpNotEqual:
        return Apply<kOpNotEqual>(a, b, d);
    case kOpAnd:
        return Apply<kOpAnd>(a, b, d);
    case kOpOr:
        return Apply<kOpOr>(a, b, d);
    case kOpXor:
        d = (a >= 0.5) != (b >= 0.5) ? 1 : 0;
        return true;
    case kOpBitOr:
    case kOpBitAnd:
    case kOpBitXor:
    case kOpShl:
    case kOpShr: {
        // Integer operators on reals cannot fail; the operator module holds their rules.
        RValue x(a), y(b), r;
        if (Op_Binary(op, x, y, r)) return false;
        d = r.val;
        return true;
    }
    default:
        return false;
    }
}

XNumFn Node_BinaryNum(int32_t op, int32_t l, int32_t r) {
#define ZV_ROW(Op, L) {&NumBinary<Op, L, 0>, &NumBinary<Op, L, 1>, &NumBinary<Op, L, 2>, &NumBinary<Op, L, 3>}
#define ZV_OP(Op)                                                                                            \
    case Op: {                                                                                               \
        static constexpr XNumFn table[4][4] = {ZV_ROW(Op, 0), ZV_ROW(Op, 1), ZV_ROW(Op, 2), ZV_ROW(Op, 3)};  \
        return table[l & 3][r & 3];                                                                          \
    }
    switch (op) {
        ZV_OP(kOpAdd)
        ZV_OP(kOpSub)
        ZV_OP(kOpMul)
        ZV_OP(kOpDiv)
        ZV_OP(kOpIntDiv)
        ZV_OP(kOpMod)
        ZV_OP(kOpLess)
        ZV_OP(kOpLessEqual)
        ZV_OP(kOpGreater)
        ZV_OP(kOpGreaterEqual)
        ZV_OP(kOpEqual)
        ZV_OP(kOpNotEqual)
        ZV_OP(kOpAnd)
        ZV_OP(kOpOr)
    default:
        return &NumBinaryAny;
    }
#undef ZV_OP
#undef ZV_ROW
}

// --- shared pieces ------------------------------------------------------------------------------------

bool Node_Fail(const XNode& n, XFrame& f, const std::string& message) {
    Code_RecordError(f.code, n.position, message);
    return false;
}

#ifdef ZV_FUZZ
bool Node_Step(const XNode& n, XFrame& f) {
    if (f.st.stepBudget > 0 && ++f.st.steps > f.st.stepBudget) {
        Node_Fail(n, f, "Step budget exhausted.");
        f.st.errorFatal = true;
        return false;
    }
    return true;
}
#endif

CVariableList* Node_List(const XNode& n, XFrame& f) {
    if (n.owner == kOwnerGlobal) return &f.st.globals;
    if (n.owner == kOwnerUnqualified) {
        size_t pos = size_t(n.id - kUserVarBase);
        if (pos < f.st.globalFlags.size() && f.st.globalFlags[pos]) return &f.st.globals;
    }
    return f.self ? &f.self->i_vars : nullptr;
}

RVariable* Node_FindCached(CVariableList& list, const XNode& n) {
    auto& vars = list.v_vars;
    const int32_t id = n.id;
    size_t slot = size_t(n.cache);
    if (slot < vars.size() && vars[slot].ind == id) return &vars[slot];
    for (size_t i = vars.size(); i-- > 0;)
        if (vars[i].ind == id) {
            n.cache = int32_t(i);
            return &vars[i];
        }
    return nullptr;
}

const RValue* Node_LocalElement(const RVariable& var, int32_t index) {
    return Local_IsUnset(var.simplevalue) ? nullptr : Variable_Element(var, index);
}

bool Node_Index(const XNode& x, XFrame& f, int32_t& out) {
    if (NumIndex(x, f, out)) return true;
    RValue v;
    if (!x.val(x, f, v)) return false;
    if (v.IsString()) return Node_Fail(x, f, "Wrong type of array index");
    int64_t i = Value_Round(v.val);
    if (i < 0) return Node_Fail(x, f, "Negative array index");
    if (i >= kArrayDim) return Node_Fail(x, f, "Array index >= 32000");
    out = int32_t(i);
    return true;
}

bool Node_Target(const XNode& n, XFrame& f, int32_t& owner, int32_t& index) {
    owner = n.owner;
    index = 0;
    if (const XNode* o = n.a) {
        RValue v;
        if (!o->val(*o, f, v)) return false;
        if (v.IsString()) return Node_Fail(*o, f, "Wrong type of variable index");
        owner = Value_RoundInt(v.val);
    }
    if (!n.b) return true;
    int32_t row, col;
    if (!RowCol(n, f, row, col)) return false;
    index = row * kArrayDim + col;
    return true;
}

bool Node_UnknownVariable(const XNode& n, XFrame& f, int32_t index, RValue& out) {
    if (f.st.treatUninitAsZero) {
        out.SetReal(0);
        return true;
    }
    return Node_Fail(n, f, "Unknown variable " + Variable_Name(n.id) +
                               (index != 0 ? " or array index out of bounds" : ""));
}

// --- constants and variables --------------------------------------------------------------------------

bool Node_NumConst(const XNode& n, XFrame&, double& d) {
    d = n.k;
    return true;
}
bool Node_NumNever(const XNode&, XFrame&, double&) {
    return false;
}
bool Node_ValConst(const XNode& n, XFrame&, RValue& out) {
    out = n.value;
    return true;
}

bool Node_NumLocal(const XNode& n, XFrame& f, double& d) {
    return Operand<kShapeLocal>(n, f, d);
}
bool Node_ValLocal(const XNode& n, XFrame& f, RValue& out) {
    const RValue& v = f.locals[n.slot].simplevalue;
    if (Local_IsUnset(v)) return Node_UnknownVariable(n, f, 0, out);
    out = v;
    return true;
}

bool Node_NumArg(const XNode& n, XFrame& f, double& d) {
    return Operand<kShapeArg>(n, f, d);
}
bool Node_ValArg(const XNode& n, XFrame& f, RValue& out) {
    out = f.args[n.slot];
    return true;
}

bool Node_NumListVar(const XNode& n, XFrame& f, double& d) {
    CVariableList* list = Node_List(n, f);
    if (!list) return false;
    const RVariable* v = Node_FindCached(*list, n);
    if (!v || v->simplevalue.str) return false;
    d = v->simplevalue.val;
    return true;
}
bool Node_ValListVar(const XNode& n, XFrame& f, RValue& out) {
    if (CVariableList* list = Node_List(n, f))
        if (const RVariable* v = Node_FindCached(*list, n)) {
            out = v->simplevalue;
            return true;
        }
    return Node_UnknownVariable(n, f, 0, out);
}

bool Node_NumListElem(const XNode& n, XFrame& f, double& d) {
    int32_t row, col;
    if (!NumRowCol(n, f, row, col)) return false;
    CVariableList* list = Node_List(n, f);
    if (!list) return false;
    const RVariable* v = Node_FindCached(*list, n);
    const RValue* e = v ? ElementAt(*v, row, col) : nullptr;
    if (!e || e->str) return false;
    d = e->val;
    return true;
}
bool Node_ValListElem(const XNode& n, XFrame& f, RValue& out) {
    int32_t row, col;
    if (!RowCol(n, f, row, col)) return false;
    if (CVariableList* list = Node_List(n, f))
        if (const RVariable* v = Node_FindCached(*list, n))
            if (const RValue* e = ElementAt(*v, row, col)) {
                out = *e;
                return true;
            }
    return Node_UnknownVariable(n, f, row * kArrayDim + col, out);
}

bool Node_NumLocalElem(const XNode& n, XFrame& f, double& d) {
    int32_t row, col;
    if (!NumRowCol(n, f, row, col)) return false;
    const RVariable& v = f.locals[n.slot];
    const RValue* e = Local_IsUnset(v.simplevalue) ? nullptr : ElementAt(v, row, col);
    if (!e || e->str) return false;
    d = e->val;
    return true;
}
bool Node_ValLocalElem(const XNode& n, XFrame& f, RValue& out) {
    int32_t row, col;
    if (!RowCol(n, f, row, col)) return false;
    const RVariable& v = f.locals[n.slot];
    if (const RValue* e = Local_IsUnset(v.simplevalue) ? nullptr : ElementAt(v, row, col)) {
        out = *e;
        return true;
    }
    return Node_UnknownVariable(n, f, row * kArrayDim + col, out);
}

bool Node_ValVariable(const XNode& n, XFrame& f, RValue& out) {
    int32_t owner, index;
    if (!Node_Target(n, f, owner, index)) return false;
    if (Variable_Read(RVarContext{f.self, f.other, f.scope}, owner, n.id, index, out)) return true;
    return Node_UnknownVariable(n, f, index, out);
}

// --- operators ----------------------------------------------------------------------------------------

bool Node_NumUnary(const XNode& n, XFrame& f, double& d) {
    if (!n.a->num(*n.a, f, d)) return false;
    switch (n.op) {
    case kOpSub:
        d = -d;
        return true;
    case kOpNot:
        d = d < 0.5 ? 1 : 0;
        return true;
    case kOpAdd:
        return true;
    case kOpBitNot:
        d = double(~Value_Round(d));
        return true;
    default:
        return false;
    }
}

bool Node_ValUnary(const XNode& n, XFrame& f, RValue& out) {
    double d;
    if (n.num && n.num(n, f, d)) {
        out.SetReal(d);
        return true;
    }
    RValue v;
    if (!n.a->val(*n.a, f, v)) return false;
    if (const char* error = Op_Unary(n.op, v, out)) return Node_Fail(n, f, error);
    return true;
}

bool Node_ValBinaryPure(const XNode& n, XFrame& f, RValue& out) {
    double d;
    if (n.num(n, f, d)) {
        out.SetReal(d);
        return true;
    }
    return Node_ValBinary(n, f, out);
}

bool Node_ValBinary(const XNode& n, XFrame& f, RValue& out) {
    RValue l, r;
    if (!n.a->val(*n.a, f, l) || !n.b->val(*n.b, f, r)) return false;
    double d;
    if (!l.str && !r.str && Node_RealOp(n.op, l.val, r.val, d)) {
        out.SetReal(d);
        return true;
    }
    if (const char* error = Op_Binary(n.op, l, r, out)) return Node_Fail(n, f, error);
    return true;
}

bool Node_ValBad(const XNode& n, XFrame& f, RValue&) {
    return Node_Fail(n, f, "(Sub-)expression expected.");
}

// --- calls --------------------------------------------------------------------------------------------

namespace {

// The sixteen argument slots of a call, all real 0 before the arguments go in. They are cleared with
// plain stores: a block fill's start-up costs more than sixteen values take.
class CArgSlots {
  public:
    CArgSlots() { Zero(std::make_index_sequence<kMaxArgs>()); }
    ~CArgSlots() {
        for (int32_t i = 0; i < kMaxArgs; ++i) Get()[i].~RValue();
    }
    CArgSlots(const CArgSlots&) = delete;
    CArgSlots& operator=(const CArgSlots&) = delete;
    RValue* Get() { return reinterpret_cast<RValue*>(m_raw); }

  private:
    alignas(RValue) unsigned char m_raw[sizeof(RValue) * kMaxArgs];
    template <size_t... I> void Zero(std::index_sequence<I...>) { (new (m_raw + I * sizeof(RValue)) RValue(), ...); }
};

} // namespace

// Evaluates the arguments of call n into slots; false after an error.
inline bool Arguments(const XNode& n, XFrame& f, RValue* args) {
    for (int32_t i = 0; i < n.count; ++i) {
        const XNode& x = *n.kids[i];
        if (Node_FastNum(x, f, args[i].val)) continue;
        if (!x.val(x, f, args[i])) return false;
    }
    return Node_Step(n, f);
}

bool Node_ValCall(const XNode& n, XFrame& f, RValue& out) {
    CArgSlots slots;
    RValue* args = slots.Get();
    if (!Arguments(n, f, args)) return false;
    CScriptState& st = f.st;
    out.SetReal(0);
    st.functions[size_t(n.id)].f_routine(f.self, f.other, n.count, out, args);
    // Only an error that must end everything (runaway recursion) passes through a built-in.
    return !(st.errorFlag && st.errorFatal);
}

bool Node_ValCallScript(const XNode& n, XFrame& f, RValue& out) {
    CArgSlots slots;
    RValue* args = slots.Get();
    if (!Arguments(n, f, args)) return false;
    return Node_CallScript(f.st, n.id - kScriptIdBase, f.self, f.other, out, true, args, n.count);
}

bool Node_ValCallExtension(const XNode& n, XFrame& f, RValue& out) {
    CArgSlots slots;
    RValue* args = slots.Get();
    if (!Arguments(n, f, args)) return false;
    CScriptState& st = f.st;
    if (!st.extensions.call) return false;
    return st.extensions.call(n.id - kExtensionIdBase, f.self, f.other, out, args, n.count);
}
