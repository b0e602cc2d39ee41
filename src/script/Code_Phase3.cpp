// Phase 3 of the compiler: the tokens become the tree, by recursive descent over the grammar.
#include "script/Script_State.h"
#include "script/Script_Texts.h"

namespace {

// Recursive-descent parser over the phase-2 tokens, with one method per grammar rule. Each rule
// fills the node it is given, advances m_p past the tokens it used, and returns false after
// recording the first error in m_code. Nothing is undone on failure.
class CParser {
  public:
    CParser(CCode& code, const std::vector<RToken2>& tokens) : m_code(code), m_t(tokens) {}

    // program -> <empty> | block <end of text> | statement*
    bool Program(RToken& root) {
        root.position = Cur().position;
        // An empty text gives an empty program rather than an error.
        if (Sym() == kTokEnd) {
            root.kind = kNodeEmptyProgram;
            return true;
        }
        // A program that starts with a block must be just that block: "{ a = 1 } b = 2" fails with
        // ProgramEndsEarly.
        if (Sym() == kTokBegin) {
            if (!Block(root)) return false;
            if (Sym() != kTokEnd) return Fail(ScriptText::ProgramEndsEarly);
            return true;
        }
        root.kind = kNodeBlock;
        while (Sym() != kTokEnd) {
            root.items.emplace_back();
            if (!Statement(root.items.back())) return false;
        }
        return true;
    }

    // expression unit -> <empty> | expression (anything after it is ignored)
    bool ExpressionUnit(RToken& root) {
        // An empty expression evaluates to 0.
        if (Sym() == kTokEnd) {
            root.kind = kNodeConstant;
            root.position = Cur().position;
            root.value = RValue(0.0);
            return true;
        }
        // Tokens left after the expression are not checked.
        return Expression(root);
    }

  private:
    // m_t is held by reference and must outlive the parser; Code_Phase3 creates and uses both
    // within one call.
    CCode& m_code;
    const std::vector<RToken2>& m_t;
    // Index of the current token; it never moves past the kTokEnd that closes the list.
    size_t m_p = 0;
    int32_t m_depth = 0; // nesting of the rules below, which is C++ recursion
    int32_t m_tree = 0;  // depth of the tree being built; long chains deepen it without recursion

    // Guard for a rule that recurses: it holds one level of both depths for its lifetime, so an
    // early return still restores them.
    struct CDepth {
        CParser& p;
        explicit CDepth(CParser& parser) : p(parser) {
            ++p.m_depth;
            ++p.m_tree;
        }
        ~CDepth() {
            --p.m_depth;
            --p.m_tree;
        }
        // Checked right after construction, so a rule that is too deep records NestedTooDeeply
        // before doing any work.
        bool Ok() const { return p.m_depth <= kMaxParseDepth && p.m_tree <= kMaxTreeDepth; }
    };
    // Deepens the tree for the rest of a chain of operators or owners.
    struct CChain {
        // Counts tree levels that a left-folding loop adds without recursing: each Grow adds one
        // level, and the destructor releases them all together. While the chain is held, later
        // operands see the deeper count: in a+b+c, the c is parsed two levels deeper.
        CParser& p;
        int32_t n = 0;
        explicit CChain(CParser& parser) : p(parser) {}
        ~CChain() { p.m_tree -= n; }
        bool Grow() {
            ++n;
            return ++p.m_tree <= kMaxTreeDepth;
        }
    };

    const RToken2& Cur() const { return m_t[m_p]; }
    int32_t Sym() const { return m_t[m_p].symbol; }
    // Stopping at kTokEnd keeps Cur and Sym in bounds however often a rule advances, because phase
    // 1 always ends the list with that token.
    void Next() {
        if (m_t[m_p].symbol != kTokEnd) ++m_p;
    }
    // Errors are placed at the current token unless FailAt is given another position.
    bool Fail(const std::string& message) { return FailAt(Cur().position, message); }
    bool FailAt(int32_t position, const std::string& message) {
        Code_RecordError(m_code, position, message);
        return false;
    }

    // block -> '{' statement* '}'
    bool Block(RToken& node) {
        node.kind = kNodeBlock;
        node.position = Cur().position;
        // Skips the opening brace or begin; Block is only entered with one of those as the current
        // token.
        Next();
        while (Sym() != kTokEndBlock) {
            if (Sym() == kTokEnd) return Fail(ScriptText::CloseBraceExpected);
            node.items.emplace_back();
            if (!Statement(node.items.back())) return false;
        }
        Next();
        return true;
    }

    // Appends an empty child and lets the rule fill it. The rule only works inside that child,
    // never on node.items itself.
    bool Child(RToken& node, bool (CParser::*rule)(RToken&)) {
        node.items.emplace_back();
        return (this->*rule)(node.items.back());
    }

    // statement -> one of the forms below, then any number of ';'
    bool Statement(RToken& node) {
        CDepth depth(*this);
        if (!depth.Ok()) return Fail(ScriptText::NestedTooDeeply);
        // Semicolons are optional and may repeat: "a = 1;;; b = 2" is two statements.
        if (!StatementBody(node)) return false;
        while (Sym() == kTokSemicolon) Next();
        return true;
    }

    bool StatementBody(RToken& node) {
        node.position = Cur().position;
        switch (Sym()) {
        case kTokEnd:
            return Fail(ScriptText::UnexpectedEnd);
        case kTokBegin:
            return Block(node);
        case kTokIf: // if expr [then] statement [else statement]
            node.kind = kNodeIf;
            Next();
            if (!Child(node, &CParser::Expression)) return false;
            // then is optional, so "if x a = 1" also parses.
            if (Sym() == kTokThen) Next();
            if (!Child(node, &CParser::Statement)) return false;
            if (Sym() == kTokElse) {
                Next();
                if (!Child(node, &CParser::Statement)) return false;
            }
            return true;
        case kTokWhile: // while expr [do] statement
        case kTokWith:  // with expr [do] statement
            node.kind = Sym() == kTokWhile ? kNodeWhile : kNodeWith;
            Next();
            if (!Child(node, &CParser::Expression)) return false;
            if (Sym() == kTokDo) Next();
            return Child(node, &CParser::Statement);
        case kTokDo: // do statement until expr
            node.kind = kNodeDo;
            Next();
            if (!Child(node, &CParser::Statement)) return false;
            if (Sym() != kTokUntil) return Fail(ScriptText::UntilExpected);
            Next();
            return Child(node, &CParser::Expression);
        case kTokFor: // for '(' statement [;] expr [;] statement ')' statement
            node.kind = kNodeFor;
            Next();
            if (Sym() != kTokOpen) return Fail(ScriptText::OpenParenExpected);
            Next();
            if (!Child(node, &CParser::Statement)) return false;
            // Each of the first two header parts may be followed by a semicolon, which is
            // optional.
            if (Sym() == kTokSemicolon) Next();
            if (!Child(node, &CParser::Expression)) return false;
            if (Sym() == kTokSemicolon) Next();
            if (!Child(node, &CParser::Statement)) return false;
            if (Sym() != kTokClose) return Fail(ScriptText::CloseParenExpected);
            Next();
            return Child(node, &CParser::Statement);
        case kTokRepeat: // repeat expr statement
            node.kind = kNodeRepeat;
            Next();
            if (!Child(node, &CParser::Expression)) return false;
            return Child(node, &CParser::Statement);
        case kTokSwitch: // switch expr '{' statement* '}'
            node.kind = kNodeSwitch;
            Next();
            if (!Child(node, &CParser::Expression)) return false;
            if (Sym() != kTokBegin) return Fail(ScriptText::OpenBraceExpected);
            Next();
            // The body is parsed as plain statements, and case and default are statements of their
            // own. The switch node therefore holds the expression followed by one flat list.
            while (Sym() != kTokEndBlock) {
                if (Sym() == kTokEnd) return Fail(ScriptText::CloseBraceExpected);
                if (!Child(node, &CParser::Statement)) return false;
            }
            Next();
            return true;
        case kTokCase: // case expr ':'
            node.kind = kNodeCase;
            Next();
            if (!Child(node, &CParser::Expression)) return false;
            if (Sym() != kTokColon) return Fail(ScriptText::ColonExpected);
            Next();
            return true;
        case kTokDefault: // default ':'
            node.kind = kNodeDefault;
            Next();
            if (Sym() != kTokColon) return Fail(ScriptText::ColonExpected);
            Next();
            return true;
        case kTokExit:
        case kTokBreak:
        case kTokContinue:
            node.kind = Sym(); // the node kinds equal the keyword codes
            Next();
            return true;
        case kTokReturn: // return expr
            node.kind = kNodeReturn;
            Next();
            return Child(node, &CParser::Expression);
        case kTokVar:       // var name [,] name ...
        case kTokGlobalVar: // globalvar name [,] name ...
            node.kind = Sym() == kTokVar ? kNodeVar : kNodeGlobalVar;
            Next();
            // Names are read while variable tokens follow, with optional commas, and each becomes
            // a constant node carrying only the variable's index. A name that phase 2 turned into
            // a constant or a function ends the list, and the next statement starts there.
            while (Sym() == kTokVariable) {
                // Built-in variables have indices below kUserVarBase and cannot be declared.
                if (Cur().ind < kUserVarBase) return Fail(ScriptText::RedeclareBuiltin);
                RToken v;
                v.kind = kNodeConstant;
                v.ind = Cur().ind;
                v.position = Cur().position;
                node.items.push_back(std::move(v));
                Next();
                if (Sym() == kTokComma) Next();
            }
            return true;
        case kTokFunction:
            return Call(node);
        default:
            return Assignment(node);
        }
    }

    // assignment -> postfix-term ('=' | ':=' | '+=' | '-=' | '*=' | '/=' | '|=' | '&=' | '^=') expr
    bool Assignment(RToken& node) {
        node.kind = kNodeAssign;
        int32_t start = Cur().position;
        if (!Child(node, &CParser::Postfix)) return false;
        // The target is parsed as a postfix term, so a.b[i] is allowed. A call or a constant is
        // refused, with the error placed at the term's start.
        if (node.items[0].kind != kNodeVariable) return FailAt(start, ScriptText::VariableNameExpected);
        int32_t op = Sym();
        // Assumes the assignment token codes form two contiguous ranges. node.ind keeps the
        // operator token, so the kind of assignment is preserved in the tree.
        if (!(op >= kTokAssign && op <= kTokDivAssign) && !(op >= kTokOrAssign && op <= kTokXorAssign))
            return Fail(ScriptText::AssignmentExpected);
        node.ind = op;
        Next();
        return Child(node, &CParser::Expression);
    }

    // call -> function '(' [expr {',' expr}] ')'
    bool Call(RToken& node) {
        node.kind = kNodeCall;
        node.position = Cur().position;
        if (Sym() != kTokFunction) return Fail(ScriptText::FunctionNameExpected);
        node.ind = Cur().ind;
        Next();
        if (Sym() != kTokOpen) return Fail(ScriptText::OpenParenExpected);
        Next();
        if (Sym() == kTokClose) {
            Next();
        } else {
            for (;;) {
                if (!Child(node, &CParser::Expression)) return false;
                if (Sym() == kTokComma) {
                    Next();
                    continue;
                }
                if (Sym() == kTokClose) {
                    Next();
                    break;
                }
                if (Sym() == kTokEnd) return Fail(ScriptText::CloseParenExpected);
                return Fail(ScriptText::CommaOrCloseParenExpected);
            }
        }
        // A negative count from Function_ArgCount accepts any number of arguments up to kMaxArgs;
        // otherwise the number of arguments must match exactly.
        int32_t argc = Function_ArgCount(node.ind);
        int32_t n = node.itemnumb();
        if (n > kMaxArgs || (argc >= 0 && argc != n))
            return FailAt(node.position, ScriptText::WrongArgumentCount);
        return true;
    }

    // Parses one operand, then folds each following operator into a new node whose left child is
    // everything so far, giving left association: a - b - c becomes (a - b) - c. A '=' at this
    // point becomes kOpEqual.
    bool Binary(RToken& node, bool (CParser::*operand)(RToken&), bool (*isOp)(int32_t)) {
        if (!(this->*operand)(node)) return false;
        CChain chain(*this);
        while (isOp(Sym())) {
            if (!chain.Grow()) return Fail(ScriptText::NestedTooDeeply);
            RToken bin;
            bin.kind = kNodeBinary;
            bin.ind = Sym() == kTokAssign ? kOpEqual : Sym();
            bin.position = Cur().position;
            Next();
            bin.items.push_back(std::move(node));
            bin.items.emplace_back();
            if (!(this->*operand)(bin.items.back())) return false;
            node = std::move(bin);
        }
        return true;
    }

    // expr -> relation {('&&' | '||' | '^^') relation}
    bool Expression(RToken& node) {
        CDepth depth(*this);
        if (!depth.Ok()) return Fail(ScriptText::NestedTooDeeply);
        // Of the binary levels, only this one takes a CDepth, so each nested or parenthesised
        // expression costs one recursion level.
        return Binary(node, &CParser::Relation,
                      [](int32_t s) { return s == kOpAnd || s == kOpOr || s == kOpXor; });
    }
    // relation -> bits {('=' | '==' | '!=' | '<>' | '<' | '<=' | '>' | '>=') bits}
    bool Relation(RToken& node) {
        // Assumes the relational codes run contiguously from kOpLess to kOpGreater, just as Bits
        // and Product assume for their own operator ranges.
        return Binary(node, &CParser::Bits,
                      [](int32_t s) { return s == kTokAssign || (s >= kOpLess && s <= kOpGreater); });
    }
    // bits -> shift {('|' | '&' | '^') shift}
    bool Bits(RToken& node) {
        return Binary(node, &CParser::Shift, [](int32_t s) { return s >= kOpBitOr && s <= kOpBitXor; });
    }
    // shift -> sum {('<<' | '>>') sum}
    bool Shift(RToken& node) {
        return Binary(node, &CParser::Sum, [](int32_t s) { return s == kOpShl || s == kOpShr; });
    }
    // sum -> product {('+' | '-') product}
    bool Sum(RToken& node) {
        return Binary(node, &CParser::Product, [](int32_t s) { return s == kOpAdd || s == kOpSub; });
    }
    // product -> unary {('*' | '/' | 'div' | 'mod') unary}
    bool Product(RToken& node) {
        return Binary(node, &CParser::Unary, [](int32_t s) { return s >= kOpMul && s <= kOpMod; });
    }

    // unary -> {'!' | 'not' | '-' | '+' | '~'} postfix
    bool Unary(RToken& node) {
        int32_t s = Sym();
        // Prefix operators nest by recursion, so "- - x" is two unary nodes, each costing one
        // CDepth level.
        if (s == kOpNot || s == kOpSub || s == kOpAdd || s == kOpBitNot) {
            CDepth depth(*this);
            if (!depth.Ok()) return Fail(ScriptText::NestedTooDeeply);
            node.kind = kNodeUnary;
            node.ind = s;
            node.position = Cur().position;
            Next();
            return Child(node, &CParser::Unary);
        }
        return Postfix(node);
    }

    // postfix -> primary {'.' variable}
    bool Postfix(RToken& node) {
        if (!Primary(node)) return false;
        CChain chain(*this);
        // Each '.' makes the term so far the owner of the next variable: a.b.c is c owned by b,
        // which is owned by a.
        while (Sym() == kTokDot) {
            if (!chain.Grow()) return Fail(ScriptText::NestedTooDeeply);
            Next();
            RToken owner = std::move(node);
            node = RToken();
            if (!Variable(node, std::move(owner))) return false;
        }
        return true;
    }

    // primary -> value | call | variable | '(' expr ')'
    bool Primary(RToken& node) {
        node.position = Cur().position;
        switch (Sym()) {
        case kTokValue:
            node.kind = kNodeConstant;
            node.value = Cur().val;
            Next();
            return true;
        case kTokFunction:
            return Call(node);
        case kTokVariable: {
            RToken owner;
            // A bare variable gets a constant owner holding kOwnerUnqualified, so every variable
            // node has an owner as its first child.
            owner.kind = kNodeConstant;
            owner.value = RValue(double(kOwnerUnqualified));
            owner.position = Cur().position;
            return Variable(node, std::move(owner));
        }
        case kTokOpen: {
            Next();
            // Parentheses leave no node of their own; the inner expression is the result.
            if (!Expression(node)) return false;
            if (Sym() != kTokClose) return Fail(ScriptText::CloseParenExpected);
            Next();
            return true;
        }
        default:
            return Fail(ScriptText::UnexpectedSymbolInExpression);
        }
    }

    // variable -> name ['[' expr [',' expr] ']']
    bool Variable(RToken& node, RToken owner) {
        // The node's children are the owner followed by up to two index expressions: a[i] has two
        // children and a[i, j] has three. A third index is refused.
        if (Sym() != kTokVariable) return Fail(ScriptText::VariableNameExpected);
        node.kind = kNodeVariable;
        node.ind = Cur().ind;
        node.position = Cur().position;
        node.items.push_back(std::move(owner));
        Next();
        if (Sym() != kTokOpenBracket) return true;
        Next();
        if (!Child(node, &CParser::Expression)) return false;
        if (Sym() == kTokCloseBracket) {
            Next();
            return true;
        }
        if (Sym() != kTokComma) return Fail(ScriptText::CommaOrCloseBracketExpected);
        Next();
        if (!Child(node, &CParser::Expression)) return false;
        if (Sym() == kTokComma) return Fail(ScriptText::ArrayDimensions);
        if (Sym() != kTokCloseBracket) return Fail(ScriptText::CloseBracketExpected);
        Next();
        return true;
    }
};

// Depth of the tree without recursion: long operator chains make deep left spines.
int32_t TreeDepth(const RToken& root) {
    // Walks the tree with an explicit stack, the root at depth 1, so a deep left spine from a long
    // chain cannot overflow the C++ stack.
    std::vector<std::pair<const RToken*, int32_t>> stack{{&root, 1}};
    int32_t best = 0;
    while (!stack.empty()) {
        auto [node, d] = stack.back();
        stack.pop_back();
        best = std::max(best, d);
        for (const RToken& c : node->items) stack.push_back({&c, d + 1});
    }
    return best;
}

} // namespace

bool Code_Phase3(CCode& code, const std::vector<RToken2>& in, RToken& root) {
    CParser parser(code, in);
    root = RToken();
    // The code kind chooses the start rule: a lone expression or a whole program.
    bool ok = code.i_kind == kCodeExpression ? parser.ExpressionUnit(root) : parser.Program(root);
    if (!ok) return false;
    // The finished tree is measured against the same kMaxTreeDepth that the counters used during
    // parsing.
    if (TreeDepth(root) > kMaxTreeDepth) {
        Code_RecordError(code, root.position, ScriptText::NestedTooDeeply);
        return false;
    }
    return true;
}
