// The expression nodes of the interpreter. Each pure node has two routines: one that works out its value
// as a real without building a value (and gives up on anything that is not plain arithmetic on reals),
// and the general one, which handles every kind and records every error with its text position.
#include "script/Code_Node.h"
#include "script/Code_Operator.h"
#include "script/Script_Instances.h"
#include "script/Script_Texts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

namespace {

// Row and column of an element reference (b: first index, c: second), through the general path.
inline bool RowCol(const XNode& n, XFrame& f, int32_t& row, int32_t& col) {
    if (!n.c) {
        row = 0;
        return Node_Index(*n.b, f, col);
    }
    return Node_Index(*n.b, f, row) && Node_Index(*n.c, f, col);
}

// div and mod of a whole number by a constant whole divisor, by a multiplication and one correction
// instead of a division. For whole numbers below 2^51 in size the quotient the general rule truncates
// is exact, so the results are the same to the bit (the sign of a zero quotient included).
inline bool DivModConst(int32_t op, double a, const XNode& divisor, double& d) {
    // Whole numbers from 0 to 2^32 - 1 (the usual case: counters and indices) take one multiplication by
    // the divisor's 64-bit reciprocal, which gives quotient and remainder exactly for every such number.
    if (a >= 0 && a < 4294967296.0 && divisor.magic) {
        const uint32_t n = uint32_t(int64_t(a));
        if (double(n) == a) {
            const uint64_t m = divisor.magic;
            if (op == kOpMod) {
                d = double(uint64_t((static_cast<unsigned __int128>(m * n) * divisor.whole) >> 64));
            } else {
                const uint64_t q = uint64_t((static_cast<unsigned __int128>(m) * n) >> 64);
                d = q == 0 ? std::copysign(0.0, a) : double(q);
            }
            return true;
        }
    }
    if (divisor.inv == 0 || !(std::fabs(a) < 2251799813685248.0)) return false;
    const int64_t ia = int64_t(a);
    if (double(ia) != a) return false;
    const int64_t b = int64_t(divisor.k);
    int64_t q = int64_t(a * divisor.inv);
    int64_t r = ia - q * b;
    if (ia >= 0) {
        if (r < 0)
            --q, r += b;
        else if (r >= b)
            ++q, r -= b;
    } else {
        if (r > 0)
            ++q, r -= b;
        else if (r <= -b)
            --q, r += b;
    }
    if (op == kOpMod)
        d = double(r);
    else
        d = q == 0 ? std::copysign(0.0, a) : double(q);
    return true;
}

template <int32_t Op, int32_t L, int32_t R> XNum NumBinary(const XNode& n, XFrame& f) {
    double a, b;
    XNum r;
    if constexpr ((Op == kOpMod || Op == kOpIntDiv) && R == kShapeConst) {
        if (Node_Operand<L>(*n.a, f, a) && DivModConst(Op, a, *n.b, r.v)) {
            r.ok = true;
            return r;
        }
    }
    r.ok = Node_Operand<L>(*n.a, f, a) && Node_Operand<R>(*n.b, f, b) && Node_Apply<Op>(a, b, r.v);
    return r;
}

XNum NumBinaryAny(const XNode& n, XFrame& f) {
    double a, b;
    XNum r;
    r.ok = Node_Operand<kShapeAny>(*n.a, f, a) && Node_Operand<kShapeAny>(*n.b, f, b) &&
           Node_RealOp(n.op, a, b, r.v);
    return r;
}

// Inlined where a value's kinds are only known at run time (the general binary node).
__attribute__((always_inline)) inline bool RealOp(int32_t op, double a, double b, double& d) {
    switch (op) {
#define ZV_CASE(Op)                                                                                          \
    case Op:                                                                                                 \
        return Node_Apply<Op>(a, b, d);
        ZV_NODE_OPERATORS(ZV_CASE)
#undef ZV_CASE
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

} // namespace

bool Node_RealOp(int32_t op, double a, double b, double& d) {
    return RealOp(op, a, b, d);
}

namespace {
template <int32_t Op, int32_t L, int32_t R> struct NumBinaryPick {
    static constexpr XNumFn fn = &NumBinary<Op, L, R>;
};
} // namespace

XNumFn Node_BinaryNum(int32_t op, int32_t l, int32_t r) {
    if (!XOperators::Has(op)) return &NumBinaryAny;
    return XTable<NumBinaryPick, XOperators, XPlainShapes, XPlainShapes>::For(op, l, r);
}

// --- shared pieces ------------------------------------------------------------------------------------

bool Node_Fail(const XNode& n, XFrame& f, const std::string& message) {
    Code_RecordError(f.code, n.position, message);
    return false;
}

#if defined(ZV_FUZZ) || defined(ZV_STEP_BUDGET)
bool Node_Step(const XNode& n, XFrame& f) {
    if (f.st.stepBudget > 0 && ++f.st.steps > f.st.stepBudget) {
        Node_Fail(n, f, ScriptText::StepBudget);
        f.st.errorFatal = true;
        return false;
    }
    return true;
}
#endif

bool Node_Index(const XNode& x, XFrame& f, int32_t& out) {
    if (Node_NumIndex(x, f, out)) return true;
    RValue v;
    if (!x.val(x, f, v)) return false;
    if (v.IsString()) return Node_Fail(x, f, ScriptText::WrongIndexType);
    int64_t i = Value_Round(v.val);
    if (i < 0) return Node_Fail(x, f, ScriptText::NegativeIndex);
    if (i >= kArrayDim) return Node_Fail(x, f, ScriptText::ArrayIndexTooLarge);
    out = int32_t(i);
    return true;
}

bool Node_Target(const XNode& n, XFrame& f, int32_t& owner, int32_t& index) {
    owner = n.owner;
    index = 0;
    if (const XNode* o = n.a) {
        RValue v;
        if (!o->val(*o, f, v)) return false;
        if (v.IsString()) return Node_Fail(*o, f, ScriptText::WrongVariableIndexType);
        owner = Value_RoundInt(v.val);
    }
    if (!n.b) return true;
    int32_t row, col;
    if (!RowCol(n, f, row, col)) return false;
    index = row * kArrayDim + col;
    return true;
}

bool Node_UnknownVariable(const XNode& n, XFrame& f, int32_t index, RValue& out, std::string_view why) {
    if (f.st.treatUninitAsZero) {
        out.SetReal(0);
        return true;
    }
    return Node_Fail(n, f, ScriptText::UnknownVariable(Variable_Name(n.id), index != 0).append(why));
}

// --- constants and variables --------------------------------------------------------------------------

XNum Node_NumConst(const XNode& n, XFrame&) {
    return {n.k, true};
}
XNum Node_NumNever(const XNode&, XFrame&) {
    return {0, false};
}
bool Node_ValConst(const XNode& n, XFrame&, RValue& out) {
    out = n.value;
    return true;
}

XNum Node_NumLocal(const XNode& n, XFrame& f) {
    XNum r;
    r.ok = Node_Operand<kShapeLocal>(n, f, r.v);
    return r;
}
bool Node_ValLocal(const XNode& n, XFrame& f, RValue& out) {
    const RValue& v = f.locals[n.slot].simplevalue;
    if (Local_IsUnset(v)) return Node_UnknownVariable(n, f, 0, out);
    out = v;
    return true;
}

XNum Node_NumArg(const XNode& n, XFrame& f) {
    XNum r;
    r.ok = Node_Operand<kShapeArg>(n, f, r.v);
    return r;
}
bool Node_ValArg(const XNode& n, XFrame& f, RValue& out) {
    out = f.args[n.slot];
    return true;
}

XNum Node_NumListVar(const XNode& n, XFrame& f) {
    CVariableList* list = Node_List(n, f);
    const RVariable* v = list ? Node_FindCached(*list, n) : nullptr;
    if (!v || v->simplevalue.str) return {0, false};
    return {v->simplevalue.val, true};
}
bool Node_ValListVar(const XNode& n, XFrame& f, RValue& out) {
    if (CVariableList* list = Node_List(n, f))
        if (const RVariable* v = Node_FindCached(*list, n)) {
            out = v->simplevalue;
            return true;
        }
    return Node_UnknownVariable(n, f, 0, out);
}

bool Node_ValListElem(const XNode& n, XFrame& f, RValue& out) {
    int32_t row, col;
    if (!RowCol(n, f, row, col)) return false;
    if (CVariableList* list = Node_List(n, f))
        if (const RVariable* v = Node_FindCached(*list, n))
            if (const RValue* e = Variable_ElementAt(*v, row, col)) {
                out = *e;
                return true;
            }
    return Node_UnknownVariable(n, f, row * kArrayDim + col, out);
}

XNum Node_NumLocalElem(const XNode& n, XFrame& f) {
    int32_t row, col;
    if (!Node_NumRowCol(n, f, row, col)) return {0, false};
    const RValue* e = Node_LocalElementAt(f.locals[n.slot], row, col);
    if (!e || e->str) return {0, false};
    return {e->val, true};
}
bool Node_ValLocalElem(const XNode& n, XFrame& f, RValue& out) {
    int32_t row, col;
    if (!RowCol(n, f, row, col)) return false;
    if (const RValue* e = Node_LocalElementAt(f.locals[n.slot], row, col)) {
        out = *e;
        return true;
    }
    return Node_UnknownVariable(n, f, row * kArrayDim + col, out);
}

bool Node_ValVariable(const XNode& n, XFrame& f, RValue& out) {
    int32_t owner, index;
    if (!Node_Target(n, f, owner, index)) return false;
    const RVarContext ctx{f.self, f.other, f.scope};
    if (Variable_Read(ctx, owner, n.id, index, out)) return true;
    return Node_UnknownVariable(n, f, index, out, Variable_MissingOwner(ctx, owner));
}

bool Node_ValBuiltinSelf(const XNode& n, XFrame& f, RValue& out) {
    const RBuiltinVariable& b = f.st.builtins[size_t(n.id)];
    if (b.get && f.self && b.get(f.self, 0, out)) return true;
    return Node_UnknownVariable(n, f, 0, out);
}

bool Node_GlobalFlag(const XNode& n, XFrame& f) {
    const bool global = f.st.IsGlobalVar(n.id);
    n.globalSeen = global ? f.st.globalKey : f.st.globalKey - 1;
    return global;
}

RVariable* Node_FindAndCache(CVariableList& list, const XNode& n) {
    RVariable* v = list.Find(n.id);
    if (v) n.cache = int32_t(v - list.v_vars.data());
    return v;
}

// --- operators ----------------------------------------------------------------------------------------

inline bool Node_NumUnaryImpl(const XNode& n, XFrame& f, double& d) {
    if (!Node_FastNum(*n.a, f, d)) return false;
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
XNum Node_NumUnary(const XNode& n, XFrame& f) {
    XNum r;
    r.ok = Node_NumUnaryImpl(n, f, r.v);
    return r;
}

bool Node_ValUnary(const XNode& n, XFrame& f, RValue& out) {
    double d;
    if (n.num && Node_NumUnaryImpl(n, f, d)) {
        out.SetReal(d);
        return true;
    }
    RValue v;
    if (!n.a->val(*n.a, f, v)) return false;
    if (const char* error = Op_Unary(n.op, v, out)) return Node_Fail(n, f, error);
    return true;
}

bool Node_ValBinaryPure(const XNode& n, XFrame& f, RValue& out) {
    const XNum r = n.num(n, f);
    if (r.ok) {
        out.SetReal(r.v);
        return true;
    }
    return Node_ValBinary(n, f, out);
}

bool Node_ValBinary(const XNode& n, XFrame& f, RValue& out) {
    RValue l, r;
    if (!n.a->val(*n.a, f, l)) return false;
    double d;
    // A pure right operand after the left one: its real read in place where it is one.
    if (!l.str && (n.op == kOpMod || n.op == kOpIntDiv) && DivModConst(n.op, l.val, *n.b, d)) {
        out.SetReal(d);
        return true;
    }
    if (!l.str && Node_FastNum(*n.b, f, r.val) && RealOp(n.op, l.val, r.val, d)) {
        out.SetReal(d);
        return true;
    }
    if (!n.b->val(*n.b, f, r)) return false;
    if (!l.str && !r.str && RealOp(n.op, l.val, r.val, d)) {
        out.SetReal(d);
        return true;
    }
    if (const char* error = Op_Binary(n.op, l, r, out)) return Node_Fail(n, f, error);
    return true;
}

namespace {

[[gnu::noinline]] bool BinaryValues(const XNode& n, XFrame& f, const RValue& l, const RValue& r,
                                    RValue& out) {
    double d;
    if (!l.str && !r.str && RealOp(n.op, l.val, r.val, d)) {
        out.SetReal(d);
        return true;
    }
    if (const char* error = Op_Binary(n.op, l, r, out)) return Node_Fail(n, f, error);
    return true;
}

// A binary operator fixed ahead whose operands are not both pure (a call on either side, say): the same
// steps as the general routine without choosing the operator at run time.
template <int32_t Op> bool ValBinaryOp(const XNode& n, XFrame& f, RValue& out) {
    RValue l;
    if (!n.a->val(*n.a, f, l)) return false;
    double d;
    if (!l.str) {
        if constexpr (Op == kOpMod || Op == kOpIntDiv) {
            if (DivModConst(Op, l.val, *n.b, d)) {
                out.SetReal(d);
                return true;
            }
        }
        double b;
        if (Node_FastNum(*n.b, f, b) && Node_Apply<Op>(l.val, b, d)) {
            out.SetReal(d);
            return true;
        }
    }
    RValue r;
    if (!n.b->val(*n.b, f, r)) return false;
    if (!l.str && !r.str && Node_Apply<Op>(l.val, r.val, d)) {
        out.SetReal(d);
        return true;
    }
    return BinaryValues(n, f, l, r, out);
}

} // namespace

namespace {
template <int32_t Op> struct ValBinaryPick { static constexpr XValFn fn = &ValBinaryOp<Op>; };
} // namespace

XValFn Node_BinaryVal(int32_t op) {
    return XOperators::Has(op) ? XTable<ValBinaryPick, XOperators>::For(op) : &Node_ValBinary;
}

bool Node_ValBad(const XNode& n, XFrame& f, RValue&) {
    return Node_Fail(n, f, "(Sub-)expression expected.");
}

// --- calls --------------------------------------------------------------------------------------------

namespace {

// The argument slots of a call, real 0 before the arguments go in: all sixteen for scripts and built-ins
// that take any number (either may look past the arguments given), only the given ones for built-ins
// of a fixed count. Sixteen are cleared with plain stores: a block fill's start-up costs more than
// sixteen values take.
class CArgSlots {
  public:
    explicit CArgSlots(int32_t used) : m_used(used) {
        if (used == kMaxArgs)
            Zero(std::make_index_sequence<kMaxArgs>());
        else
            for (int32_t i = 0; i < used; ++i) new (m_raw + size_t(i) * sizeof(RValue)) RValue();
    }
    ~CArgSlots() {
        for (int32_t i = 0; i < m_used; ++i) Get()[i].~RValue();
    }
    CArgSlots(const CArgSlots&) = delete;
    CArgSlots& operator=(const CArgSlots&) = delete;
    RValue* Get() { return reinterpret_cast<RValue*>(m_raw); }

  private:
    alignas(RValue) unsigned char m_raw[sizeof(RValue) * kMaxArgs];
    int32_t m_used;
    template <size_t... I> void Zero(std::index_sequence<I...>) {
        (new (m_raw + I * sizeof(RValue)) RValue(), ...);
    }
};

// A built-in function with used slots set up (all sixteen when it takes any number of arguments).
inline bool CallBuiltin(const XNode& n, XFrame& f, RValue& out, int32_t used) {
    CArgSlots slots(used);
    RValue* args = slots.Get();
    if (!Node_Arguments(n, f, args)) return false;
    CScriptState& st = f.st;
    out.SetReal(0);
    st.functions[size_t(n.id)].f_routine(f.self, f.other, n.count, out, args);
    // Only an error that must end everything (runaway recursion) passes through a built-in.
    return !(st.errorFlag && st.errorFatal);
}

} // namespace

bool Node_ValCall(const XNode& n, XFrame& f, RValue& out) {
    return CallBuiltin(n, f, out, kMaxArgs);
}

bool Node_ValCallFixed(const XNode& n, XFrame& f, RValue& out) {
    return CallBuiltin(n, f, out, n.count);
}

bool Node_ValCallScriptGeneral(const XNode& n, XFrame& f, RValue& out) {
    CArgSlots slots(kMaxArgs);
    RValue* args = slots.Get();
    if (!Node_Arguments(n, f, args)) return false;
    return Node_CallScript(f.st, n.id - kScriptIdBase, f.self, f.other, out, true, args, n.count);
}

bool Node_ValCallExtension(const XNode& n, XFrame& f, RValue& out) {
    CArgSlots slots(kMaxArgs);
    RValue* args = slots.Get();
    if (!Node_Arguments(n, f, args)) return false;
    CScriptState& st = f.st;
    if (!st.extensions.call) return false;
    return st.extensions.call(n.id - kExtensionIdBase, f.self, f.other, out, args, n.count);
}
