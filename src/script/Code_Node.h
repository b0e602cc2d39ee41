// The form a compiled unit runs in: the tree of the compiler lowered to nodes that carry their own
// routines, with locals and argument slots resolved to positions and arithmetic on reals chosen ahead
// of time. Only the interpreter's files include this.
#pragma once

#include "script/Code_Operator.h"
#include "script/Code_Table.h"
#include "script/Script_State.h"
#include "script/Script_Instances.h"

#include <cmath>
#include <deque>
#include <string_view>
#include <vector>

struct XNode;
struct XFrame;

// A pure expression's value as a real; not ok when it is not plainly one (a string, a missing variable,
// a division by zero). Pure expressions have no effects, so the caller may then evaluate them again
// through the general routine, which reports what went wrong. The pair comes back in registers.
struct XNum {
    double v;
    bool ok;
};
using XNumFn = XNum (*)(const XNode& n, XFrame& f);
// Any expression's value; false after recording an error.
using XValFn = bool (*)(const XNode& n, XFrame& f, RValue& out);
// A statement; returns its completion code.
using XRunFn = int32_t (*)(const XNode& n, XFrame& f);

// Completion codes of statements.
enum : int32_t { kDone = 0, kFailed = -1, kLeave = -2, kBreak = -3, kContinue = -4 };

struct XNode {
    // What the routines read most comes first, within one cache line.
    XNumFn num = nullptr; // set exactly on pure expressions
    XValFn val = nullptr;
    XRunFn run = nullptr;
    const XNode* a = nullptr; // operands, indices, condition, body ... by node
    const XNode* b = nullptr;
    int32_t shape = 0; // kShape... of an operand
    int32_t slot = 0;  // local or argument slot
    int32_t op = 0;    // operator or assignment kind
    int32_t id = 0;    // variable or function id
    double k = 0;      // a real constant, or a loop step
    const XNode* c = nullptr;
    const XNode* d = nullptr;
    const XNode* const* kids = nullptr; // blocks, call arguments, switch bodies
    int32_t count = 0;
    int32_t owner = 0;               // fixed owner of a variable
    mutable int32_t cache = 0;       // where a list lookup last found the variable: a hint, checked on use
    mutable uint64_t globalSeen = 0; // the globalvar flag of an unqualified variable, as the state's key
    int32_t kind = 0;                // the compiler's node kind
    int32_t ref = 0;                 // what a variable reference or assignment target resolved to (kRef...)
    int32_t position = 0;            // of the node, or of an assignment's target
    int32_t position2 = 0;           // of an assignment itself (its operator errors)
    double inv = 0;                  // 1 / k for a constant whole divisor from 1 to 2^31, else 0
    uint64_t magic = 0;              // 2^64 / k rounded up for such a divisor from 2 on, else 0
    uint64_t whole = 0;              // k itself as an integer, for such a divisor
    RValue value;                    // a constant
    const CScript* script = nullptr; // the script a call names, found when the call was lowered
    uint64_t serial = 0;             // of the state it was found in
};

struct XProgram {
    std::deque<XNode> nodes;
    std::deque<std::vector<const XNode*>> lists;
    std::vector<int32_t> localIds; // variable id of each local slot
    int32_t localCount = 0;
    const XNode* root = nullptr;
};

// The state of one execution.
struct XFrame {
    CScriptState& st;
    const CCode& code;
    CInstance* self;
    CInstance* other;
    CVariableList* selfVars; // self's own variables, set with self; null without a self
    RVariable* locals;
    RValue* args;
    RValue* result;
    CLocalScope* scope;
};

// Builds the runnable form of a compiled unit.
std::shared_ptr<const XProgram> Code_Lower(const CCode& code);

// What a variable reference resolves to.
enum : int32_t { kRefGeneral, kRefArg, kRefLocal, kRefList, kRefLocalElem, kRefListElem, kRefBuiltinSelf };

// The operand shapes routines are fitted to. A local or argument plus or minus a constant (i + 1,
// argument0 - 1) is a shape of its own where a pure value is read in place (its slot and the signed
// constant in the node's slot and k). The last two only describe indices of an element: none (no second
// index) and the split pair [x div c, x mod c]. A table fitted to fewer shapes takes any other as
// kShapeAny, the general one.
enum : int32_t {
    kShapeAny,
    kShapeConst,
    kShapeLocal,
    kShapeArg,
    kShapeLocalOffset,
    kShapeArgOffset,
    kShapeNone,
    kShapeSplit
};

// The operators whose routines are fitted ahead, each named once: the comparisons, && and ||, and the
// arithmetic. X(operator) for each.
// clang-format off
#define ZV_COMPARE_OPERATORS(X) \
    X(kOpLess) X(kOpLessEqual) X(kOpEqual) X(kOpNotEqual) X(kOpGreaterEqual) X(kOpGreater)
#define ZV_LOGIC_OPERATORS(X) \
    X(kOpAnd) X(kOpOr)
#define ZV_NODE_OPERATORS(X) \
    X(kOpAdd) X(kOpSub) X(kOpMul) X(kOpDiv) X(kOpIntDiv) X(kOpMod) ZV_COMPARE_OPERATORS(X) ZV_LOGIC_OPERATORS(X)
// The compound assignments, each with the operator it combines with: X(assignment, operator).
#define ZV_COMPOUND_ASSIGNMENTS(X) \
    X(kTokAddAssign, kOpAdd) X(kTokSubAssign, kOpSub) X(kTokMulAssign, kOpMul) X(kTokDivAssign, kOpDiv) \
    X(kTokOrAssign, kOpBitOr) X(kTokAndAssign, kOpBitAnd) X(kTokXorAssign, kOpBitXor)
// The assignments with fitted routines.
#define ZV_FITTED_ASSIGNMENTS(X) \
    X(kTokAssign) X(kTokAddAssign) X(kTokSubAssign) X(kTokMulAssign)
// clang-format on

#define ZV_LIST_VALUE(v) v,
inline constexpr int32_t kNodeOperators[] = {ZV_NODE_OPERATORS(ZV_LIST_VALUE)};
inline constexpr int32_t kCompareOperators[] = {ZV_COMPARE_OPERATORS(ZV_LIST_VALUE)};
inline constexpr int32_t kLogicOperators[] = {ZV_LOGIC_OPERATORS(ZV_LIST_VALUE)};
inline constexpr int32_t kFittedAssignments[] = {ZV_FITTED_ASSIGNMENTS(ZV_LIST_VALUE)};
#undef ZV_LIST_VALUE
using XOperators = XValuesOf<kNodeOperators>::type;
using XCompares = XValuesOf<kCompareOperators>::type;
using XLogics = XValuesOf<kLogicOperators>::type;
using XAssignments = XValuesOf<kFittedAssignments>::type;
// The shapes of operands the arithmetic, conditions, loops and returns are fitted to (an offset operand
// goes through its routine there); indices of elements are fitted to the offset shapes too.
using XPlainShapes = XValues<kShapeAny, kShapeConst, kShapeLocal, kShapeArg>;
// The first index of an element may also be the split pair; a second index may be missing.
using XFirstIndexShapes =
    XValues<kShapeAny, kShapeConst, kShapeLocal, kShapeArg, kShapeLocalOffset, kShapeArgOffset, kShapeSplit>;
using XSecondIndexShapes =
    XValues<kShapeAny, kShapeConst, kShapeLocal, kShapeArg, kShapeLocalOffset, kShapeArgOffset, kShapeNone>;

// Routines of the expression nodes (Code_Exec.cpp).
XNumFn Node_BinaryNum(int32_t op, int32_t leftShape, int32_t rightShape);
XNum Node_NumConst(const XNode&, XFrame&);
XNum Node_NumNever(const XNode&, XFrame&);
bool Node_ValConst(const XNode&, XFrame&, RValue&);
XNum Node_NumLocal(const XNode&, XFrame&);
bool Node_ValLocal(const XNode&, XFrame&, RValue&);
XNum Node_NumArg(const XNode&, XFrame&);
bool Node_ValArg(const XNode&, XFrame&, RValue&);
XNum Node_NumListVar(const XNode&, XFrame&);
bool Node_ValListVar(const XNode&, XFrame&, RValue&);
bool Node_ValListElem(const XNode&, XFrame&, RValue&);
XNum Node_NumLocalElem(const XNode&, XFrame&);
bool Node_ValLocalElem(const XNode&, XFrame&, RValue&);
bool Node_ValVariable(const XNode&, XFrame&, RValue&);
bool Node_ValBuiltinSelf(const XNode&, XFrame&, RValue&); // a built-in variable of the running instance
XNum Node_NumUnary(const XNode&, XFrame&);
bool Node_ValUnary(const XNode&, XFrame&, RValue&);
bool Node_ValBinaryPure(const XNode&, XFrame&, RValue&);
bool Node_ValBinary(const XNode&, XFrame&, RValue&);
// The general routine of a binary operator fixed ahead (one of its operands not pure).
XValFn Node_BinaryVal(int32_t op);
bool Node_ValCall(const XNode&, XFrame&, RValue&);      // a built-in function of any count
bool Node_ValCallFixed(const XNode&, XFrame&, RValue&); // a built-in function of a fixed count
// The routine of a script call with this many arguments.
XValFn Node_CallScriptRoutine(int32_t count);
bool Node_ValCallExtension(const XNode&, XFrame&, RValue&);
// The general script call, with slots of its own (also taken when the stack of argument frames is
// used up).
bool Node_ValCallScriptGeneral(const XNode&, XFrame&, RValue&);
bool Node_ValBad(const XNode&, XFrame&, RValue&);

// Routines of the statement nodes (Code_Run.cpp).
int32_t Node_RunBlock(const XNode&, XFrame&);
// The routine of a block of this many statements.
XRunFn Node_BlockRoutine(int32_t count);
int32_t Node_RunIf(const XNode&, XFrame&);
int32_t Node_RunWhile(const XNode&, XFrame&);
int32_t Node_RunDo(const XNode&, XFrame&);
int32_t Node_RunFor(const XNode&, XFrame&);
int32_t Node_RunRepeat(const XNode&, XFrame&);
int32_t Node_RunExit(const XNode&, XFrame&);
int32_t Node_RunReturn(const XNode&, XFrame&);
int32_t Node_RunBreak(const XNode&, XFrame&);
int32_t Node_RunContinue(const XNode&, XFrame&);
int32_t Node_RunNothing(const XNode&, XFrame&);
int32_t Node_RunGlobalVar(const XNode&, XFrame&);
int32_t Node_RunWith(const XNode&, XFrame&);
int32_t Node_RunSwitch(const XNode&, XFrame&);
int32_t Node_RunCall(const XNode&, XFrame&);
int32_t Node_RunBad(const XNode&, XFrame&);
int32_t Node_RunAssignLocal(const XNode&, XFrame&);
int32_t Node_RunAssignArg(const XNode&, XFrame&);
int32_t Node_RunAssignListVar(const XNode&, XFrame&);
int32_t Node_RunAssignElem(const XNode&, XFrame&);
int32_t Node_RunAssign(const XNode&, XFrame&);
int32_t Node_RunAssignBuiltinSelf(const XNode&, XFrame&);

// A script call whose slots from argc on already hold zeros.
bool Node_CallScript(CScriptState& st, int32_t index, CInstance* self, CInstance* other, RValue& result,
                     bool checkCount, RValue* args, int32_t argc);

// Shared pieces of the node routines.
// A condition's truth; false after an error (a text gives message).
bool Node_Truth(const XNode& c, XFrame& f, const char* message, bool& truth);
// Runs a statement whose value goes to a scratch slot (the first and step statements of for).
int32_t Node_RunInto(const XNode& n, XFrame& f, RValue& scratch);
bool Node_Fail(const XNode& n, XFrame& f, const std::string& message);
// An array index: a real, rounded, in 0 .. 31999.
bool Node_Index(const XNode& n, XFrame& f, int32_t& out);
// Owner and combined index of a general variable reference (a: owner, b and c: indices).
bool Node_Target(const XNode& n, XFrame& f, int32_t& owner, int32_t& index);
// Reports an unknown variable (or gives 0 when unset variables read as 0); `why` follows the text when
// the instance it was read through is missing.
bool Node_UnknownVariable(const XNode& n, XFrame& f, int32_t index, RValue& out, std::string_view why = {});
// A plain operator on two reals; false for a division by zero.
bool Node_RealOp(int32_t op, double a, double b, double& out);

// An element of a local, or null when it or the local (declared, never written) is missing.
inline const RValue* Node_LocalElementAt(const RVariable& v, int32_t row, int32_t col) {
    return Local_IsUnset(v.simplevalue) ? nullptr : Variable_ElementAt(v, row, col);
}

// The comparisons of reals, with the language's tolerance.
template <int32_t Op> inline bool Node_Compare(double a, double b) {
    constexpr double eps = 1e-13;
    if constexpr (Op == kOpLess) {
        return a - b < -eps;
    } else if constexpr (Op == kOpLessEqual) {
        return a - b <= eps;
    } else if constexpr (Op == kOpGreater) {
        return a - b > eps;
    } else if constexpr (Op == kOpGreaterEqual) {
        return a - b >= -eps;
    } else if constexpr (Op == kOpEqual) {
        return std::fabs(a - b) < eps;
    } else {
        static_assert(Op == kOpNotEqual);
        return a - b < -eps || a - b > eps;
    }
}

// An operator on two reals, fixed ahead; false for a division by zero.
template <int32_t Op> [[gnu::always_inline]] inline bool Node_Apply(double a, double b, double& d) {
    if constexpr (Op == kOpAdd) {
        d = a + b;
    } else if constexpr (Op == kOpSub) {
        d = a - b;
    } else if constexpr (Op == kOpMul) {
        d = a * b;
    } else if constexpr (XCompares::Has(Op)) {
        d = Node_Compare<Op>(a, b) ? 1 : 0;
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

// The operator a compound assignment combines with.
constexpr int32_t Node_CompoundOperator(int32_t assign) {
    switch (assign) {
#define ZV_CASE(Assign, Op)                                                                                  \
    case Assign:                                                                                             \
        return Op;
        ZV_COMPOUND_ASSIGNMENTS(ZV_CASE)
#undef ZV_CASE
    default:
        return kOpBitXor;
    }
}

inline bool Node_IsCompare(const XNode& c) {
    return c.kind == kNodeBinary && XCompares::Has(c.op);
}

// Counts a loop pass or call against the budget of fuzzing runs and of the test that runs programs
// both ways (builds that define ZV_STEP_BUDGET).
#if defined(ZV_FUZZ) || defined(ZV_STEP_BUDGET)
bool Node_Step(const XNode& n, XFrame& f);
#else
inline bool Node_Step(const XNode&, XFrame&) {
    return true;
}
#endif

// An operand of a shape known ahead: read in place, or through its routine.
template <int32_t K> [[gnu::always_inline]] inline bool Node_Operand(const XNode& x, XFrame& f, double& d) {
    if constexpr (K == kShapeConst) {
        d = x.k;
        return true;
    } else if constexpr (K == kShapeLocal || K == kShapeArg) {
        const RValue& v = K == kShapeLocal ? f.locals[x.slot].simplevalue : f.args[x.slot];
        d = v.val;
        return !v.str;
    } else if constexpr (K == kShapeLocalOffset || K == kShapeArgOffset) {
        const RValue& v = K == kShapeLocalOffset ? f.locals[x.slot].simplevalue : f.args[x.slot];
        d = v.val + x.k;
        return !v.str;
    } else {
        const XNum r = x.num(x, f);
        d = r.v;
        return r.ok;
    }
}

// A pure expression's value as a real, reading constants, locals and argument slots (and those plus a
// constant) in place; false when the expression is not pure or its value is not plainly a real.
[[gnu::always_inline]] inline bool Node_FastNum(const XNode& x, XFrame& f, double& d) {
    switch (x.shape) {
    case kShapeConst:
        return Node_Operand<kShapeConst>(x, f, d);
    case kShapeLocal:
        return Node_Operand<kShapeLocal>(x, f, d);
    case kShapeArg:
        return Node_Operand<kShapeArg>(x, f, d);
    default:
        // The offset shapes are tested here, after the plain ones, which keeps the switch a few tests.
        if (x.shape >= kShapeLocalOffset)
            return x.shape == kShapeLocalOffset ? Node_Operand<kShapeLocalOffset>(x, f, d)
                                                : Node_Operand<kShapeArgOffset>(x, f, d);
        return x.num && Node_Operand<kShapeAny>(x, f, d);
    }
}

// Whether unqualified variable n.id is declared global, remembered in the node under the state's key.
bool Node_GlobalFlag(const XNode& n, XFrame& f);

// The list that holds user variable n.id for n.owner (unqualified, self or global); null without one.
[[gnu::always_inline]] inline CVariableList* Node_List(const XNode& n, XFrame& f) {
    if (n.owner == kOwnerGlobal) return &f.st.globals;
    if (n.owner == kOwnerUnqualified && f.st.anyGlobalVar) {
        const uint64_t key = f.st.globalKey;
        if (n.globalSeen == key || (n.globalSeen != key - 1 && Node_GlobalFlag(n, f))) return &f.st.globals;
    }
    return f.selfVars;
}

// The variable n.id in a list, searched for and remembered in the node (out of line).
RVariable* Node_FindAndCache(CVariableList& list, const XNode& n);

// The variable n.id in a list, looked for first where it was found last time.
[[gnu::always_inline]] inline RVariable* Node_FindCached(CVariableList& list, const XNode& n) {
    auto& vars = list.v_vars;
    const int32_t id = n.id;
    const uint32_t hint = uint32_t(n.cache);
    if (Variable_InBounds(vars, hint) && vars[hint].ind == id) return &vars[hint];
    return Node_FindAndCache(list, n);
}

// A real as an index when it rounds into 0 .. 31999; false leaves it to the general path and its errors.
[[gnu::always_inline]] inline bool Node_IndexOf(double d, int32_t& out) {
    if (!(d > -0.5 && d < kArrayDim - 0.5)) return false;
    // Adding and taking away 2^52 rounds to the nearest integer, halves to even; in this range the
    // result is the index itself (above -0.5 a negative real rounds to 0).
    out = int32_t((d + 4503599627370496.0) - 4503599627370496.0);
    return true;
}

// A pure index at hand as an integer in range.
[[gnu::always_inline]] inline bool Node_NumIndex(const XNode& x, XFrame& f, int32_t& out) {
    double d;
    return Node_FastNum(x, f, d) && Node_IndexOf(d, out);
}

// Row and column of an element reference (b: first index, c: second) when its indices are at hand.
[[gnu::always_inline]] inline bool Node_NumRowCol(const XNode& n, XFrame& f, int32_t& row, int32_t& col) {
    if (!n.c) {
        row = 0;
        return Node_NumIndex(*n.b, f, col);
    }
    return Node_NumIndex(*n.b, f, row) && Node_NumIndex(*n.c, f, col);
}

// Evaluates the arguments of call n into slots; false after an error.
// One argument into its slot (a real read in place where it is one); false after an error.
[[gnu::always_inline]] inline bool Node_Argument(const XNode& x, XFrame& f, RValue& slot) {
    return Node_FastNum(x, f, slot.val) || x.val(x, f, slot);
}

inline bool Node_Arguments(const XNode& n, XFrame& f, RValue* args) {
    for (int32_t i = 0; i < n.count; ++i)
        if (!Node_Argument(*n.kids[i], f, args[i])) return false;
    return Node_Step(n, f);
}

// Routines fitted to the shapes of a node's parts (Code_Fast.cpp); null when the general one must do
// (loops over a local always get one).
XRunFn Node_FastAssignLocal(const XNode& n);
XNumFn Node_FastListElem(const XNode& n);
XRunFn Node_FastAssignElem(const XNode& n);
XRunFn Node_FastIf(const XNode& n);
XRunFn Node_FastReturn(const XNode& n);
XRunFn Node_FastForLocal(const XNode& n);
