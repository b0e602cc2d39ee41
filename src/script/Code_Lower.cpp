// Lowering a compiled tree to the nodes the interpreter runs: each node gets the routines for its shape,
// locals become slots, argument variables become slot numbers, and arithmetic on operands whose shape is
// known (constants, locals, argument slots) gets routines that read them directly. With the state's
// generalOnly set, every node gets its general routine instead and nothing is fitted: no shapes, no
// routines on reals, no divisors taken apart, no unrolled blocks or calls.
#include "script/Code_Node.h"

#include <algorithm>

namespace {

// Turns compiled tokens into interpreter nodes in one pass. Nodes, local ids and child lists all
// go into the program being built. The fit flag, fixed when the lowerer is made, decides whether
// shape-fitted routines may replace the general ones.
class CLower {
  public:
    CLower(XProgram& program, const CScriptState& st) : p(program), st(st), fit(!st.generalOnly) {}

    XNode* Expr(const RToken& t);
    XNode* Stmt(const RToken& t);

  private:
    XProgram& p;
    const CScriptState& st;
    const bool fit; // routines fitted to what a node works on may be chosen

    // Every node is appended to the program's store and starts with its token's position and kind.
    // The caller fills in the rest.
    XNode& New(const RToken& t) {
        p.nodes.emplace_back();
        XNode& n = p.nodes.back();
        n.position = t.position;
        n.kind = t.kind;
        return n;
    }

    // A local's slot is the position of its id among the program's locals, found by a linear
    // search. Example: ids first seen as 7 then 3 get slots 0 and 1, and a later 7 gets 0 again.
    // Code_Lower takes localCount from this list when lowering ends.
    int32_t LocalSlot(int32_t id) {
        auto it = std::find(p.localIds.begin(), p.localIds.end(), id);
        if (it != p.localIds.end()) return int32_t(it - p.localIds.begin());
        p.localIds.push_back(id);
        return int32_t(p.localIds.size()) - 1;
    }

    // Child lists are moved into the program's store, and nodes keep a pointer to the stored data
    // together with the count.
    const XNode* const* List(std::vector<const XNode*> nodes, int32_t& count) {
        count = int32_t(nodes.size());
        p.lists.push_back(std::move(nodes));
        return p.lists.back().data();
    }

    bool IsArgument(int32_t owner, int32_t id) const {
        // The unsigned difference checks both bounds at once. An id 3 past argFirstId gives slot
        // 3, while an id below argFirstId wraps to a large value and fails. Only unqualified or
        // self references count as arguments.
        return uint32_t(id - st.argFirstId) < uint32_t(kMaxArgs) &&
               (owner == kOwnerUnqualified || owner == kOwnerSelf);
    }
    static bool IsListOwner(int32_t owner, int32_t id) {
        return id >= kUserVarBase &&
               (owner == kOwnerUnqualified || owner == kOwnerSelf || owner == kOwnerGlobal);
    }
    // The fixed owner of a variable reference, when its owner is a real constant.
    static bool FixedOwner(const RToken& t, int32_t& owner) {
        // A simple variable carries its owner in ind2. Otherwise the owner is the first item, and
        // it is fixed only when that item is a real constant, which is rounded to an owner number.
        if (t.kind == kNodeSimpleVariable) {
            owner = t.ind2;
            return true;
        }
        const RToken& o = t.items[0];
        if (o.kind != kNodeConstant || !o.value.IsReal()) return false;
        owner = Value_RoundInt(o.value.val);
        return true;
    }

    // Fills the variable fields of n from reference t: id, owner, slot, owner expression and indices;
    // returns what the reference resolved to (kRef...).
    int32_t Reference(const RToken& t, XNode& n);
    XNode* Assign(const RToken& t);
    XNode* For(const RToken& t);
    void GeneralRead(XNode& n);
};

// The general read routine of a variable reference; the fitted routines on reals come beside it.
void CLower::GeneralRead(XNode& n) {
    // Reads through the argument, local, list, element and self-built-in routines go straight to
    // their storage. Every other reference goes through Node_ValVariable.
    switch (n.ref) {
    case kRefArg:
        n.val = &Node_ValArg;
        break;
    case kRefLocal:
        n.val = &Node_ValLocal;
        break;
    case kRefList:
        n.val = &Node_ValListVar;
        break;
    case kRefLocalElem:
        n.val = &Node_ValLocalElem;
        break;
    case kRefListElem:
        n.val = &Node_ValListElem;
        break;
    case kRefBuiltinSelf:
        n.val = &Node_ValBuiltinSelf;
        break;
    default:
        // Built-in variables and computed owners: their getters may report errors, so they are
        // never evaluated twice.
        n.val = &Node_ValVariable;
        break;
    }
}

int32_t CLower::Reference(const RToken& t, XNode& n) {
    // Fills id and position first, and records the owner only when it is fixed; otherwise the
    // owner stays 0. For simple variables the resolved kinds are tried in order: argument, local,
    // list, built-in on self, general.
    n.id = t.ind;
    n.position = t.position;
    int32_t owner = 0;
    const bool fixed = FixedOwner(t, owner);
    n.owner = fixed ? owner : 0;
    if (t.kind == kNodeSimpleVariable) {
        if (IsArgument(owner, t.ind)) {
            n.slot = t.ind - st.argFirstId;
            return kRefArg;
        }
        if (owner == kOwnerLocal) {
            n.slot = LocalSlot(t.ind);
            return kRefLocal;
        }
        if (IsListOwner(owner, t.ind)) return kRefList;
        if (t.ind >= 0 && t.ind < int32_t(st.builtins.size()) &&
            (owner == kOwnerUnqualified || owner == kOwnerSelf))
            return kRefBuiltinSelf;
        return kRefGeneral;
    }
    // An owner that is not fixed is lowered into a, to be evaluated at run time. Indices go into b
    // and c.
    if (!fixed) n.a = Expr(t.items[0]);
    if (t.itemnumb() > 1) n.b = Expr(t.items[1]);
    if (t.itemnumb() > 2) n.c = Expr(t.items[2]);
    // An element reference needs a fixed owner and at least one index. A local owner also gets a
    // slot, shared with plain uses of the same local.
    if (fixed && n.b && owner == kOwnerLocal) {
        n.slot = LocalSlot(t.ind);
        return kRefLocalElem;
    }
    if (fixed && n.b && IsListOwner(owner, t.ind)) return kRefListElem;
    return kRefGeneral;
}

XNode* CLower::Expr(const RToken& t) {
    XNode& n = New(t);
    switch (t.kind) {
    case kNodeConstant:
        n.value = t.value;
        n.val = &Node_ValConst;
        // Without fitting, a constant keeps only its value and general read. It has no num routine
        // and no shape, so no fitted parent can read it as a real.
        if (!fit) return &n;
        if (t.value.IsReal()) {
            n.k = t.value.val;
            // Whole constants from 1 to 2^31 get a reciprocal and a whole copy, and from 2 upward
            // a multiplier for division. Example: for 4, UINT64_MAX / 4 is 2^62 - 1, so the
            // multiplier is 2^62. SplitIndex multiplies by it to take a div and mod apart, and
            // SplitsOneIndex refuses a constant whose multiplier is 0.
            if (n.k >= 1 && n.k <= 2147483648.0 && n.k == double(int64_t(n.k))) {
                n.inv = 1 / n.k;
                n.whole = uint64_t(n.k);
                if (n.k >= 2) n.magic = UINT64_MAX / n.whole + 1;
            }
            n.num = &Node_NumConst;
            n.shape = kShapeConst;
        } else {
            // A text constant gets a num routine but not kShapeConst, so tables keyed on shape
            // never take it as a constant operand.
            n.num = &Node_NumNever;
        }
        return &n;
    case kNodeSimpleVariable:
    case kNodeVariable: {
        // The reference is resolved first because its kind picks both the general read and the
        // fitted real routine.
        n.ref = Reference(t, n);
        GeneralRead(n);
        if (!fit) return &n;
        switch (n.ref) {
        case kRefArg:
            n.num = &Node_NumArg;
            n.shape = kShapeArg;
            break;
        case kRefLocal:
            n.num = &Node_NumLocal;
            n.shape = kShapeLocal;
            break;
        case kRefList:
            // A list variable gets a real routine but no shape, so shape-keyed tables do not read
            // it in place.
            n.num = &Node_NumListVar;
            break;
        case kRefLocalElem:
            // A local element reads as a real only when each index it has does.
            if ((!n.b || n.b->num) && (!n.c || n.c->num)) n.num = &Node_NumLocalElem;
            break;
        case kRefListElem:
            // Node_FastListElem returns null when an index is not pure, and the element then has
            // no real routine.
            n.num = Node_FastListElem(n);
            break;
        default:
            break;
        }
        return &n;
    }
    case kNodeUnary:
        n.op = t.ind;
        n.a = Expr(t.items[0]);
        // The general read is kept beside the real routine so that non-real values can still be
        // evaluated.
        if (n.a->num && fit) n.num = &Node_NumUnary;
        n.val = &Node_ValUnary;
        return &n;
    case kNodeBinary:
        n.op = t.ind;
        n.a = Expr(t.items[0]);
        n.b = Expr(t.items[1]);
        if (!fit) {
            n.val = &Node_ValBinary;
        } else if (n.a->num && n.b->num) {
            n.num = Node_BinaryNum(n.op, n.a->shape, n.b->shape);
            n.val = &Node_ValBinaryPure;
            // x + c and x - c (the same as x + -c, to the bit) with x a local or an argument.
            if ((n.op == kOpAdd || n.op == kOpSub) && n.b->shape == kShapeConst &&
                (n.a->shape == kShapeLocal || n.a->shape == kShapeArg)) {
                // A local or argument plus or minus a constant gets an offset shape, so parents
                // can read it in place. Subtraction stores the negated constant. Example: i - 1
                // with i in local slot 2 gives slot 2 and k = -1.
                n.shape = n.a->shape == kShapeLocal ? kShapeLocalOffset : kShapeArgOffset;
                n.slot = n.a->slot;
                n.k = n.op == kOpAdd ? n.b->k : -n.b->k;
            }
        } else {
            n.val = Node_BinaryVal(n.op);
        }
        return &n;
    case kNodeCall: {
        n.id = t.ind;
        std::vector<const XNode*> args;
        // Arguments are lowered in source order into one child list.
        for (const RToken& a : t.items) args.push_back(Expr(a));
        n.kids = List(std::move(args), n.count);
        if (!fit) {
            n.val = n.id < kScriptIdBase      ? &Node_ValCall
                    : n.id < kExtensionIdBase ? &Node_ValCallScriptGeneral
                                              : &Node_ValCallExtension;
            n.run = &Node_RunCall;
            return &n;
        }
        // A built-in called with exactly its registered count gets the fixed-count routine. A
        // built-in of any count (-1), or any mismatch, gets Node_ValCall, and scripts get a
        // routine picked by argument count.
        n.val = n.id < kScriptIdBase
                    ? (st.functions[size_t(n.id)].f_argnumb == n.count ? &Node_ValCallFixed : &Node_ValCall)
                : n.id < kExtensionIdBase ? Node_CallScriptRoutine(n.count)
                                          : &Node_ValCallExtension;
        n.run = &Node_RunCall;
        if (n.id >= kScriptIdBase && n.id < kExtensionIdBase) {
            // Scripts are never taken away while their state lives, so the call may keep its script.
            n.script = st.scripts.Get(n.id - kScriptIdBase);
            n.serial = st.serial;
        }
        return &n;
    }
    default:
        n.val = &Node_ValBad;
        return &n;
    }
}

XNode* CLower::Assign(const RToken& t) {
    XNode& n = New(t);
    n.op = t.ind;
    // The target reference is resolved before the value, so the target's owner and index nodes
    // come before the value's nodes.
    n.position2 = t.position;
    n.ref = Reference(t.items[0], n);
    switch (n.ref) {
    case kRefArg:
        n.run = &Node_RunAssignArg;
        break;
    case kRefLocal:
        n.run = &Node_RunAssignLocal;
        break;
    case kRefList:
        n.run = &Node_RunAssignListVar;
        break;
    case kRefLocalElem:
    case kRefListElem:
        n.run = &Node_RunAssignElem;
        break;
    case kRefBuiltinSelf:
        n.run = &Node_RunAssignBuiltinSelf;
        break;
    default:
        n.run = &Node_RunAssign;
        break;
    }
    n.d = Expr(t.items[1]);
    if (!fit) return &n;
    // Only assignments to a local or an element are fitted. A null picker, such as a compound
    // assignment of an impure value, keeps the general routine.
    XRunFn fast = n.ref == kRefLocal                                ? Node_FastAssignLocal(n)
                  : n.ref == kRefLocalElem || n.ref == kRefListElem ? Node_FastAssignElem(n)
                                                                    : nullptr;
    if (fast) n.run = fast;
    return &n;
}

// A for statement over a local: for (i = a; i <op> limit; i += step) or i -= step, limit and step pure.
XNode* CLower::For(const RToken& t) {
    XNode& n = New(t);
    n.a = Stmt(t.items[0]);
    n.b = Expr(t.items[1]);
    n.c = Stmt(t.items[2]);
    n.d = Stmt(t.items[3]);
    n.run = &Node_RunFor;
    if (!fit) return &n;
    const XNode& init = *n.a;
    const XNode& cond = *n.b;
    const XNode& step = *n.c;
    const bool compare = Node_IsCompare(cond);
    const bool overLocal = init.kind == kNodeAssign && init.ref == kRefLocal && init.op == kTokAssign;
    // Fitting needs a plain = to a local, a condition comparing that same local on the left with a
    // pure limit, and a += or -= of a pure value to the same local. Anything else keeps
    // Node_RunFor.
    if (overLocal && compare && cond.a->shape == kShapeLocal && cond.a->slot == init.slot && cond.b->num &&
        step.kind == kNodeAssign && step.ref == kRefLocal && step.slot == init.slot &&
        (step.op == kTokAddAssign || step.op == kTokSubAssign) && step.d->num) {
        n.slot = init.slot;
        // The sign turns both step forms into an addition: ForLocal adds k times the step.
        // Example: i -= 2 gives k = -1, so each pass adds -2.
        n.k = step.op == kTokAddAssign ? 1 : -1;
        n.run = Node_FastForLocal(n);
    }
    return &n;
}

XNode* CLower::Stmt(const RToken& t) {
    switch (t.kind) {
    case kNodeBlock: {
        // A block of one statement becomes that statement, with no block node of its own.
        if (t.itemnumb() == 1) return Stmt(t.items[0]);
        XNode& n = New(t);
        std::vector<const XNode*> kids;
        for (const RToken& c : t.items) kids.push_back(Stmt(c));
        n.kids = List(std::move(kids), n.count);
        n.run = fit ? Node_BlockRoutine(n.count) : &Node_RunBlock;
        return &n;
    }
    case kNodeAssign:
        return Assign(t);
    case kNodeCall:
        // A call in statement position is its expression node; Expr has already given it
        // Node_RunCall.
        return Expr(t);
    case kNodeFor:
        return For(t);
    default:
        break;
    }
    // The node is made only after the kinds handled above have returned, so those kinds get no
    // extra node.
    XNode& n = New(t);
    switch (t.kind) {
    case kNodeIf:
        n.a = Expr(t.items[0]);
        n.b = Stmt(t.items[1]);
        if (t.itemnumb() > 2) n.c = Stmt(t.items[2]);
        n.run = &Node_RunIf;
        if (XRunFn fast = fit ? Node_FastIf(n) : nullptr) n.run = fast;
        break;
    case kNodeWhile:
        n.a = Expr(t.items[0]);
        n.b = Stmt(t.items[1]);
        n.run = &Node_RunWhile;
        break;
    case kNodeDo:
        n.a = Stmt(t.items[0]);
        n.b = Expr(t.items[1]);
        n.run = &Node_RunDo;
        break;
    case kNodeRepeat:
        n.a = Expr(t.items[0]);
        n.b = Stmt(t.items[1]);
        n.run = &Node_RunRepeat;
        break;
    case kNodeExit:
        n.run = &Node_RunExit;
        break;
    case kNodeReturn:
        n.a = Expr(t.items[0]);
        n.run = &Node_RunReturn;
        if (XRunFn fast = fit ? Node_FastReturn(n) : nullptr) n.run = fast;
        break;
    case kNodeBreak:
        n.run = &Node_RunBreak;
        break;
    case kNodeContinue:
        n.run = &Node_RunContinue;
        break;
    case kNodeVar:
        n.run = &Node_RunNothing;
        break;
    case kNodeGlobalVar: {
        std::vector<const XNode*> ids;
        for (const RToken& v : t.items) {
            // Each declared global name gets its own node, holding only its id.
            XNode& id = New(v);
            id.id = v.ind;
            ids.push_back(&id);
        }
        n.kids = List(std::move(ids), n.count);
        n.run = &Node_RunGlobalVar;
        break;
    }
    case kNodeWith:
        n.a = Expr(t.items[0]);
        n.b = Stmt(t.items[1]);
        n.run = &Node_RunWith;
        break;
    case kNodeSwitch: {
        n.a = Expr(t.items[0]);
        std::vector<const XNode*> body;
        for (int32_t i = 1; i < t.itemnumb(); ++i) {
            const RToken& c = t.items[i];
            // Case and default labels stay in the body list in source order among the statements,
            // as nodes whose own run routine is Node_RunBad. A case label keeps its value
            // expression in a.
            if (c.kind == kNodeCase) {
                XNode& label = New(c);
                label.a = Expr(c.items[0]);
                label.run = &Node_RunBad;
                body.push_back(&label);
            } else if (c.kind == kNodeDefault) {
                XNode& label = New(c);
                label.run = &Node_RunBad;
                body.push_back(&label);
            } else {
                body.push_back(Stmt(c));
            }
        }
        n.kids = List(std::move(body), n.count);
        n.run = &Node_RunSwitch;
        break;
    }
    default:
        // Case and default outside a switch, and anything else in statement position.
        n.run = &Node_RunBad;
        break;
    }
    return &n;
}

} // namespace

std::shared_ptr<const XProgram> Code_Lower(const CCode& code) {
    auto program = std::make_shared<XProgram>();
    // Constant code gives a program with no root. Statement code gets a root only when its token
    // is a block.
    if (code.i_kind == kCodeConstant) return program;
    // The lowerer reads generalOnly now, so Code_SetGeneralOnly affects only code lowered after it
    // is called.
    CLower lower(*program, ScriptState());
    if (code.i_kind == kCodeExpression) {
        program->root = lower.Expr(code.i_token);
    } else if (code.i_token.kind == kNodeBlock) {
        program->root = lower.Stmt(code.i_token);
    }
    program->localCount = int32_t(program->localIds.size());
    return program;
}
