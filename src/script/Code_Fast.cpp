// Statement routines fitted to the shapes of what they work on: assignments to a local of a pure value,
// an if on a comparison, a for loop over a local. Operands whose shape is known are read in place and
// the operator is fixed ahead, so plain arithmetic on reals takes no further calls; whatever is not plain
// reals goes to the general routine, which evaluates the pure parts again and reports what is wrong.
#include "script/Code_Node.h"
#include "script/Script_Texts.h"

namespace {

// Puts the real x into a value by an assignment (=, +=, -=, *=), and into the result slot; false when
// the value holds a text and the general routine must decide.
template <int32_t Assign> [[gnu::always_inline]] inline bool AssignReal(RValue& cur, double x, XFrame& f) {
    if constexpr (Assign == kTokAssign) {
        cur.SetReal(x);
    } else {
        static_assert(Assign == kTokAddAssign || Assign == kTokSubAssign || Assign == kTokMulAssign);
        if (cur.str) return false;
        Node_Apply<Node_CompoundOperator(Assign)>(cur.val, x, cur.val);
    }
    f.result->SetReal(cur.val);
    return true;
}

template <int32_t Assign, int32_t K> int32_t AssignLocal(const XNode& n, XFrame& f) {
    double x;
    if (Node_Operand<K>(*n.d, f, x) && AssignReal<Assign>(f.locals[n.slot].simplevalue, x, f)) return kDone;
    return Node_RunAssignLocal(n, f);
}

// local = an expression that is not pure (a call, say): its value goes straight into the local.
int32_t AssignLocalValue(const XNode& n, XFrame& f) {
    RValue v;
    if (!n.d->val(*n.d, f, v)) return kFailed;
    RValue& cur = f.locals[n.slot].simplevalue;
    if (!v.str) {
        cur.SetReal(v.val);
        f.result->SetReal(v.val);
        return kDone;
    }
    cur = v;
    *f.result = std::move(v);
    return kDone;
}

// An index of a known shape, rounded as every index is; false leaves it to the general path.
template <int32_t K> [[gnu::always_inline]] inline bool IndexOf(const XNode& x, XFrame& f, int32_t& out) {
    double d;
    return Node_Operand<K>(x, f, d) && Node_IndexOf(d, out);
}

// Indices of the form [x div c, x mod c], x a local and c a whole constant: the way to address more
// elements than one index reaches. Both come from one multiplication when x is a whole number from 0 to
// 2^32 - 1 (exactly what the two operators give); anything else takes the general path.
bool SplitsOneIndex(const XNode& n) {
    const XNode* div = n.b;
    const XNode* mod = n.c;
    return div && mod && div->kind == kNodeBinary && div->op == kOpIntDiv && mod->kind == kNodeBinary &&
           mod->op == kOpMod && div->a->shape == kShapeLocal && mod->a->shape == kShapeLocal &&
           div->a->slot == mod->a->slot && div->b->shape == kShapeConst && mod->b->shape == kShapeConst &&
           div->b->k == mod->b->k && div->b->magic != 0;
}

[[gnu::always_inline]] inline bool SplitIndex(const XNode& n, XFrame& f, int32_t& row, int32_t& col) {
    const XNode& div = *n.b;
    const RValue& v = f.locals[div.a->slot].simplevalue;
    const double x = v.val;
    if (v.str || !(x >= 0 && x < 4294967296.0)) return false;
    const uint32_t u = uint32_t(int64_t(x));
    if (double(u) != x) return false;
    const uint64_t m = div.b->magic;
    const uint64_t q = uint64_t((static_cast<unsigned __int128>(m) * u) >> 64);
    const uint64_t r = uint64_t((static_cast<unsigned __int128>(m * u) * div.b->whole) >> 64);
    if (q >= uint64_t(kArrayDim) || r >= uint64_t(kArrayDim)) return false;
    row = int32_t(q);
    col = int32_t(r);
    return true;
}

// Row and column of an element reference whose indices have known shapes (K2 kShapeNone: one index).
template <int32_t K1, int32_t K2>
[[gnu::always_inline]] inline bool RowCol(const XNode& n, XFrame& f, int32_t& row, int32_t& col) {
    if constexpr (K1 == kShapeSplit) {
        return SplitIndex(n, f, row, col);
    } else if constexpr (K2 == kShapeNone) {
        row = 0;
        return IndexOf<K1>(*n.b, f, col);
    } else {
        return IndexOf<K1>(*n.b, f, row) && IndexOf<K2>(*n.c, f, col);
    }
}

// An element of a list variable or a local, its indices and value pure: the element is changed in place
// when it exists and holds a real (or is simply replaced by a real).
template <int32_t Assign, bool Local, int32_t K1, int32_t K2> int32_t AssignElem(const XNode& n, XFrame& f) {
    int32_t row, col;
    double x;
    if (RowCol<K1, K2>(n, f, row, col) && Node_FastNum(*n.d, f, x)) {
        RVariable* var = nullptr;
        if constexpr (Local) {
            var = &f.locals[n.slot];
            if (Local_IsUnset(var->simplevalue)) {
                if (Assign != kTokAssign) return Node_RunAssignElem(n, f);
                var->simplevalue.SetReal(0);
            }
        } else if (CVariableList* list = Node_List(n, f)) {
            var = Node_FindCached(*list, n);
            if (!var && Assign == kTokAssign) var = &list->FindOrAdd(n.id);
        }
        RValue* e = var ? const_cast<RValue*>(Variable_ElementAt(*var, row, col)) : nullptr;
        if (!e && var && Assign == kTokAssign) e = &Variable_MakeElement(*var, row, col);
        if (e && AssignReal<Assign>(*e, x, f)) return kDone;
    }
    return Node_RunAssignElem(n, f);
}

template <int32_t Op, int32_t L, int32_t R> int32_t IfCompare(const XNode& n, XFrame& f) {
    const XNode& c = *n.a;
    double a, b;
    if (!Node_Operand<L>(*c.a, f, a) || !Node_Operand<R>(*c.b, f, b)) return Node_RunIf(n, f);
    if (Node_Compare<Op>(a, b)) return n.b->run(*n.b, f);
    return n.c ? n.c->run(*n.c, f) : kDone;
}

// if (a || b) and if (a && b) over pure operands: both are worked out as reals (both always count).
template <int32_t Op> int32_t IfLogic(const XNode& n, XFrame& f) {
    const XNode& c = *n.a;
    const XNum a = c.a->num(*c.a, f);
    if (!a.ok) return Node_RunIf(n, f);
    const XNum b = c.b->num(*c.b, f);
    if (!b.ok) return Node_RunIf(n, f);
    const bool truth = Op == kOpOr ? a.v >= 0.5 || b.v >= 0.5 : a.v >= 0.5 && b.v >= 0.5;
    if (truth) return n.b->run(*n.b, f);
    return n.c ? n.c->run(*n.c, f) : kDone;
}

// if (x < c || y > d) and the like: both sides compare a pure operand with a constant, and each
// comparison is made here rather than through the operator's routine.
template <int32_t Cmp>
[[gnu::always_inline]] inline bool CompareConst(const XNode& c, XFrame& f, bool& truth) {
    const XNum a = c.a->num(*c.a, f);
    truth = Node_Compare<Cmp>(a.v, c.b->k);
    return a.ok;
}
template <int32_t Op, int32_t CmpA, int32_t CmpB> int32_t IfLogicConst(const XNode& n, XFrame& f) {
    const XNode& c = *n.a;
    bool a, b;
    if (!CompareConst<CmpA>(*c.a, f, a) || !CompareConst<CmpB>(*c.b, f, b)) return Node_RunIf(n, f);
    if (Op == kOpOr ? a || b : a && b) return n.b->run(*n.b, f);
    return n.c ? n.c->run(*n.c, f) : kDone;
}

template <int32_t K> int32_t ReturnNum(const XNode& n, XFrame& f) {
    double d;
    if (!Node_Operand<K>(*n.a, f, d)) return Node_RunReturn(n, f);
    f.result->SetReal(d);
    return kLeave;
}

template <int32_t Op, int32_t LK, int32_t SK> int32_t ForLocal(const XNode& n, XFrame& f) {
    RValue scratch;
    int32_t code = Node_RunInto(*n.a, f, scratch);
    const XNode& cond = *n.b;
    const XNode& limit = *cond.b;
    const XNode& step = *n.c->d;
    RValue& v = f.locals[n.slot].simplevalue;
    while (code == kDone) {
        double lim;
        bool truth = false;
        if (!v.str && Node_Operand<LK>(limit, f, lim))
            truth = Node_Compare<Op>(v.val, lim);
        else if (!Node_Truth(cond, f, ScriptText::ExpressionExpected, truth))
            return kFailed;
        if (!truth) return kDone;
        if (!Node_Step(n, f)) return kFailed;
        code = n.d->run(*n.d, f);
        if (code == kBreak) return kDone;
        if (code != kDone && code != kContinue) return code;
        double k;
        if (!v.str && Node_Operand<SK>(step, f, k)) {
            v.val += n.k * k;
            code = kDone;
        } else {
            code = Node_RunInto(*n.c, f, scratch);
        }
    }
    return code;
}

// An element of a list variable read as a real, for indices of known shapes.
template <int32_t K1, int32_t K2> XNum ListElem(const XNode& n, XFrame& f) {
    XNum r{0, false};
    int32_t row, col;
    if (!RowCol<K1, K2>(n, f, row, col)) return r;
    CVariableList* list = Node_List(n, f);
    const RVariable* v = list ? Node_FindCached(*list, n) : nullptr;
    const RValue* e = v ? Variable_ElementAt(*v, row, col) : nullptr;
    if (!e || e->str) return r;
    r.v = e->val;
    r.ok = true;
    return r;
}

// The tables of the routines above, through their pickers. The split pair is both indices: whatever the
// table says of a second one, one routine serves (copies the compiler would fold would cost a jump).
constexpr int32_t SecondIndex(int32_t k1, int32_t k2) {
    return k1 == kShapeSplit ? kShapeNone : k2;
}
template <int32_t Assign, int32_t K> struct AssignLocalPick {
    static constexpr XRunFn fn = &AssignLocal<Assign, K>;
};
template <int32_t Assign, int32_t Local, int32_t K1, int32_t K2> struct AssignElemPick {
    static constexpr XRunFn fn = &AssignElem<Assign, Local != 0, K1, SecondIndex(K1, K2)>;
};
template <int32_t K1, int32_t K2> struct ListElemPick { static constexpr XNumFn fn = &ListElem<K1, K2>; };
template <int32_t Op, int32_t L, int32_t R> struct IfComparePick {
    static constexpr XRunFn fn = &IfCompare<Op, L, R>;
};
template <int32_t Op> struct IfLogicPick { static constexpr XRunFn fn = &IfLogic<Op>; };
template <int32_t Op, int32_t CmpA, int32_t CmpB> struct IfLogicConstPick {
    static constexpr XRunFn fn = &IfLogicConst<Op, CmpA, CmpB>;
};
template <int32_t K> struct ReturnNumPick { static constexpr XRunFn fn = &ReturnNum<K>; };
template <int32_t Op, int32_t LK, int32_t SK> struct ForLocalPick {
    static constexpr XRunFn fn = &ForLocal<Op, LK, SK>;
};

// The shapes of an element reference's indices as the tables take them.
void IndexShapes(const XNode& n, int32_t& k1, int32_t& k2) {
    if (SplitsOneIndex(n)) {
        k1 = kShapeSplit;
        k2 = kShapeNone;
    } else {
        k1 = n.b->shape;
        k2 = n.c ? n.c->shape : kShapeNone;
    }
}

} // namespace

XRunFn Node_FastAssignLocal(const XNode& n) {
    if (!n.d->num) return n.op == kTokAssign ? &AssignLocalValue : nullptr;
    if (!XAssignments::Has(n.op)) return nullptr;
    return XTable<AssignLocalPick, XAssignments, XPlainShapes>::For(n.op, n.d->shape);
}

XRunFn Node_FastAssignElem(const XNode& n) {
    if ((n.b && !n.b->num) || (n.c && !n.c->num) || !n.d->num || !XAssignments::Has(n.op)) return nullptr;
    int32_t k1, k2;
    IndexShapes(n, k1, k2);
    using Local = XValues<0, 1>;
    return XTable<AssignElemPick, XAssignments, Local, XFirstIndexShapes, XSecondIndexShapes>::For(
        n.op, n.ref == kRefLocalElem, k1, k2);
}

XNumFn Node_FastListElem(const XNode& n) {
    if (!n.b->num || (n.c && !n.c->num)) return nullptr;
    int32_t k1, k2;
    IndexShapes(n, k1, k2);
    return XTable<ListElemPick, XFirstIndexShapes, XSecondIndexShapes>::For(k1, k2);
}

XRunFn Node_FastReturn(const XNode& n) {
    return n.a->num ? XTable<ReturnNumPick, XPlainShapes>::For(n.a->shape) : nullptr;
}

XRunFn Node_FastIf(const XNode& n) {
    const XNode& c = *n.a;
    if (c.kind == kNodeBinary && XLogics::Has(c.op) && c.a->num && c.b->num) {
        auto comparesConst = [](const XNode& x) {
            return Node_IsCompare(x) && x.a->num && x.b->shape == kShapeConst;
        };
        if (comparesConst(*c.a) && comparesConst(*c.b))
            return XTable<IfLogicConstPick, XLogics, XCompares, XCompares>::For(c.op, c.a->op, c.b->op);
        return XTable<IfLogicPick, XLogics>::For(c.op);
    }
    if (!Node_IsCompare(c) || !c.a->num || !c.b->num) return nullptr;
    return XTable<IfComparePick, XCompares, XPlainShapes, XPlainShapes>::For(c.op, c.a->shape, c.b->shape);
}

XRunFn Node_FastForLocal(const XNode& n) {
    const XNode& cond = *n.b;
    return XTable<ForLocalPick, XCompares, XPlainShapes, XPlainShapes>::For(cond.op, cond.b->shape,
                                                                            n.c->d->shape);
}
