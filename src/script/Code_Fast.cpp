// Statement routines fitted to the shapes of what they work on: assignments to a local of a pure value,
// an if on a comparison, a for loop over a local. Operands whose shape is known are read in place and
// the operator is fixed ahead, so plain arithmetic on reals takes no further calls; whatever is not plain
// reals goes to the general routine, which evaluates the pure parts again and reports what is wrong.
#include "script/Code_Node.h"

#include <array>
#include <utility>

namespace {

// The comparison operators in token order, kOpLess .. kOpGreater.
constexpr int32_t kCompareCount = kOpGreater - kOpLess + 1;

// Puts the real x into a value by an assignment (=, +=, -=, *=), and into the result slot; false when
// the value holds a text and the general routine must decide.
template <int32_t Assign> [[gnu::always_inline]] inline bool AssignReal(RValue& cur, double x, XFrame& f) {
    if constexpr (Assign == kTokAssign) {
        cur.SetReal(x);
    } else {
        if (cur.str) return false;
        if constexpr (Assign == kTokAddAssign)
            cur.val += x;
        else if constexpr (Assign == kTokSubAssign)
            cur.val -= x;
        else
            cur.val *= x;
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
constexpr int32_t kSplit = 100; // apart from every operand shape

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

// Row and column of an element reference whose one or two indices have known shapes (K2 < 0: one).
template <int32_t K1, int32_t K2> [[gnu::always_inline]] inline bool RowCol(const XNode& n, XFrame& f, int32_t& row, int32_t& col) {
    if constexpr (K1 == kSplit) {
        return SplitIndex(n, f, row, col);
    } else if constexpr (K2 < 0) {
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
template <int32_t Cmp> [[gnu::always_inline]] inline bool CompareConst(const XNode& c, XFrame& f, bool& truth) {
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
constexpr XRunFn kReturnNum[4] = {&ReturnNum<kShapeAny>, &ReturnNum<kShapeConst>, &ReturnNum<kShapeLocal>,
                                  &ReturnNum<kShapeArg>};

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
        else if (!Node_Truth(cond, f, "Expression expected", truth))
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

// Tables of instantiations, indexed by operator and shapes.
template <int32_t Assign> constexpr XRunFn kAssignLocal[4] = {&AssignLocal<Assign, kShapeAny>, &AssignLocal<Assign, kShapeConst>,
                                                              &AssignLocal<Assign, kShapeLocal>, &AssignLocal<Assign, kShapeArg>};

// Tables [comparison][shape][shape] of the instantiations of a routine, named through a picker.
template <int32_t Op, int32_t A, int32_t B> struct IfPick {
    static constexpr XRunFn fn = &IfCompare<Op, A, B>;
};
template <int32_t Op, int32_t A, int32_t B> struct ForPick {
    static constexpr XRunFn fn = &ForLocal<Op, A, B>;
};
using ShapeTable = std::array<std::array<XRunFn, 4>, 4>;
template <template <int32_t, int32_t, int32_t> class P, int32_t Op, int32_t A, size_t... B>
constexpr std::array<XRunFn, 4> ShapeRow(std::index_sequence<B...>) {
    return {P<Op, A, int32_t(B)>::fn...};
}
template <template <int32_t, int32_t, int32_t> class P, int32_t Op, size_t... A>
constexpr ShapeTable Shapes(std::index_sequence<A...>) {
    return {ShapeRow<P, Op, int32_t(A)>(std::make_index_sequence<4>())...};
}
template <template <int32_t, int32_t, int32_t> class P, size_t... Op>
constexpr std::array<ShapeTable, kCompareCount> CompareTables(std::index_sequence<Op...>) {
    return {Shapes<P, kOpLess + int32_t(Op)>(std::make_index_sequence<4>())...};
}
constexpr auto kIf = CompareTables<IfPick>(std::make_index_sequence<kCompareCount>());
constexpr auto kFor = CompareTables<ForPick>(std::make_index_sequence<kCompareCount>());

// An element of a list variable read as a real, for one or two indices of known shapes (K2 < 0: one).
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

// Reads are fitted to every operand shape of their indices (a[i + 1] too): position t of a table stands
// for shape t, the last two for the offset shapes.
constexpr size_t kIndexShapes = 6;
constexpr int32_t ShapeAt(size_t t) {
    return t < 4 ? int32_t(t) : t == 4 ? kShapeLocalOffset : kShapeArgOffset;
}
constexpr size_t TableAt(int32_t shape) {
    return shape == kShapeLocalOffset ? 4 : shape == kShapeArgOffset ? 5 : size_t(shape & 3);
}
template <int32_t K1, size_t... K2> constexpr auto ElemRow(std::index_sequence<K2...>) {
    return std::array<XNumFn, kIndexShapes>{&ListElem<K1, ShapeAt(K2)>...};
}
template <size_t... K1> constexpr auto ElemTable(std::index_sequence<K1...>) {
    return std::array<std::array<XNumFn, kIndexShapes>, kIndexShapes>{
        ElemRow<ShapeAt(K1)>(std::make_index_sequence<kIndexShapes>())...};
}
template <size_t... K1> constexpr auto ElemColumn(std::index_sequence<K1...>) {
    return std::array<XNumFn, kIndexShapes>{&ListElem<ShapeAt(K1), -1>...};
}
constexpr auto kListElem2 = ElemTable(std::make_index_sequence<kIndexShapes>());
constexpr auto kListElem1 = ElemColumn(std::make_index_sequence<kIndexShapes>());

// [local][first index shape, or 4 for the split form][0: no second index, else its shape + 1] for each
// assignment operator (the split form has one routine whatever the second index).
template <int32_t Assign, bool Local, size_t K1, size_t... K2> constexpr auto AssignElemRow(std::index_sequence<K2...>) {
    if constexpr (K1 == 4)
        return std::array<XRunFn, 5>{((void)K2, XRunFn(&AssignElem<Assign, Local, kSplit, 0>))...};
    else
        return std::array<XRunFn, 5>{&AssignElem<Assign, Local, int32_t(K1), int32_t(K2) - 1>...};
}
template <int32_t Assign, bool Local, size_t... K1> constexpr auto AssignElemShapes(std::index_sequence<K1...>) {
    return std::array<std::array<XRunFn, 5>, 5>{AssignElemRow<Assign, Local, K1>(std::make_index_sequence<5>())...};
}
template <int32_t Assign>
constexpr std::array<std::array<std::array<XRunFn, 5>, 5>, 2> kAssignElem = {
    AssignElemShapes<Assign, false>(std::make_index_sequence<5>()),
    AssignElemShapes<Assign, true>(std::make_index_sequence<5>())};

// [first comparison][second comparison] in token order, for || and &&.
template <int32_t Op, int32_t CmpA, size_t... CmpB> constexpr auto LogicRow(std::index_sequence<CmpB...>) {
    return std::array<XRunFn, kCompareCount>{&IfLogicConst<Op, CmpA, kOpLess + int32_t(CmpB)>...};
}
template <int32_t Op, size_t... CmpA> constexpr auto LogicTable(std::index_sequence<CmpA...>) {
    return std::array<std::array<XRunFn, kCompareCount>, kCompareCount>{
        LogicRow<Op, kOpLess + int32_t(CmpA)>(std::make_index_sequence<kCompareCount>())...};
}
template <int32_t Op> constexpr auto kIfLogicConst = LogicTable<Op>(std::make_index_sequence<kCompareCount>());

} // namespace

XRunFn Node_FastAssignLocal(const XNode& n) {
    if (!n.d->num) return n.op == kTokAssign ? &AssignLocalValue : nullptr;
    const int32_t shape = n.d->shape & 3;
    switch (n.op) {
    case kTokAssign:
        return kAssignLocal<kTokAssign>[shape];
    case kTokAddAssign:
        return kAssignLocal<kTokAddAssign>[shape];
    case kTokSubAssign:
        return kAssignLocal<kTokSubAssign>[shape];
    case kTokMulAssign:
        return kAssignLocal<kTokMulAssign>[shape];
    default:
        return nullptr;
    }
}

XRunFn Node_FastAssignElem(const XNode& n) {
    if ((n.b && !n.b->num) || (n.c && !n.c->num) || !n.d->num) return nullptr;
    const size_t local = n.ref == kRefLocalElem ? 1 : 0;
    const size_t k1 = SplitsOneIndex(n) ? 4 : size_t(n.b->shape & 3), k2 = n.c ? size_t(n.c->shape & 3) + 1 : 0;
    switch (n.op) {
    case kTokAssign:
        return kAssignElem<kTokAssign>[local][k1][k2];
    case kTokAddAssign:
        return kAssignElem<kTokAddAssign>[local][k1][k2];
    case kTokSubAssign:
        return kAssignElem<kTokSubAssign>[local][k1][k2];
    case kTokMulAssign:
        return kAssignElem<kTokMulAssign>[local][k1][k2];
    default:
        return nullptr;
    }
}

XNumFn Node_FastListElem(const XNode& n) {
    if (!n.b->num || (n.c && !n.c->num)) return nullptr;
    if (!n.c) return kListElem1[TableAt(n.b->shape)];
    if (SplitsOneIndex(n)) return &ListElem<kSplit, 0>;
    return kListElem2[TableAt(n.b->shape)][TableAt(n.c->shape)];
}

XRunFn Node_FastReturn(const XNode& n) {
    return n.a->num ? kReturnNum[n.a->shape & 3] : nullptr;
}

XRunFn Node_FastIf(const XNode& n) {
    const XNode& c = *n.a;
    if (c.kind == kNodeBinary && (c.op == kOpOr || c.op == kOpAnd) && c.a->num && c.b->num) {
        auto comparesConst = [](const XNode& x) { return Node_IsCompare(x) && x.a->num && x.b->shape == kShapeConst; };
        if (comparesConst(*c.a) && comparesConst(*c.b)) {
            const size_t a = size_t(c.a->op - kOpLess), b = size_t(c.b->op - kOpLess);
            return c.op == kOpOr ? kIfLogicConst<kOpOr>[a][b] : kIfLogicConst<kOpAnd>[a][b];
        }
        return c.op == kOpOr ? &IfLogic<kOpOr> : &IfLogic<kOpAnd>;
    }
    if (!Node_IsCompare(c) || !c.a->num || !c.b->num) return nullptr;
    return kIf[size_t(c.op - kOpLess)][size_t(c.a->shape & 3)][size_t(c.b->shape & 3)];
}

XRunFn Node_FastForLocal(const XNode& n) {
    const XNode& cond = *n.b;
    return kFor[size_t(cond.op - kOpLess)][size_t(cond.b->shape & 3)][size_t(n.c->d->shape & 3)];
}
