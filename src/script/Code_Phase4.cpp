// Phase 4 of the compiler: a bottom-up pass that binds `var` locals, fixes constant owners and folds
// operators whose operands are constants.
#include "script/Code_Operator.h"
#include "script/Script_State.h"
#include "script/Script_Texts.h"

#include <algorithm>

namespace {

// A bottom-up walker: children are visited before their parent, so folding cascades upward (for
// example, a binary over two already folded unaries becomes a constant itself).
class CBinder {
  public:
    explicit CBinder(CCode& code) : m_code(code) {}

    bool Visit(RToken& node) {
        // The first child that fails stops the whole walk with false.
        for (RToken& child : node.items)
            if (!Visit(child)) return false;
        switch (node.kind) {
        case kNodeVar:
            // A variable is bound as local only if its var declaration was visited earlier in this
            // same walk.
            for (const RToken& v : node.items) m_locals.push_back(v.ind);
            return true;
        case kNodeVariable:
            return Variable(node);
        case kNodeUnary:
            if (node.items[0].kind != kNodeConstant) return true;
            // Op_Unary writes into m_scratch, and Fold moves it into the node.
            return Fold(node, Op_Unary(node.ind, node.items[0].value, m_scratch));
        case kNodeBinary:
            if (node.items[0].kind != kNodeConstant || node.items[1].kind != kNodeConstant) return true;
            return Fold(node, Op_Binary(node.ind, node.items[0].value, node.items[1].value, m_scratch));
        default:
            return true;
        }
    }

  private:
    CCode& m_code;
    std::vector<int32_t> m_locals;
    RValue m_scratch;

    bool Variable(RToken& node) {
        RToken& owner = node.items[0];
        if (owner.kind != kNodeConstant) return true;
        // An unqualified owner becomes local only when its id appears among the var ids recorded
        // so far.
        if (owner.value.IsReal() && owner.value.val == double(kOwnerUnqualified) &&
            std::find(m_locals.begin(), m_locals.end(), node.ind) != m_locals.end())
            owner.value.SetReal(kOwnerLocal);
        // Only variables with no index items become simple variables.
        if (node.itemnumb() != 1) return true;
        // A string owner cannot be rounded into an owner id, so it is an error.
        if (owner.value.IsString()) {
            Code_RecordError(m_code, owner.position, ScriptText::LeftSideReal);
            return false;
        }
        node.kind = kNodeSimpleVariable;
        node.ind2 = Value_RoundInt(owner.value.val);
        node.items.clear();
        return true;
    }

    bool Fold(RToken& node, const char* error) {
        // A null message means the operator succeeded and m_scratch holds its result.
        if (error) {
            Code_RecordError(m_code, node.position, error);
            return false;
        }
        node.kind = kNodeConstant;
        node.value = std::move(m_scratch);
        node.items.clear();
        return true;
    }
};

} // namespace

bool Code_Phase4(CCode& code, RToken& root) {
    CBinder binder(code);
    return binder.Visit(root);
}
