// The line object: text operations, syntax check, tree building, binding and
// the entry points of evaluation.
#include "engine/Qc_Expr.h"

#include <algorithm>
#include <cmath>

#include "engine/Qc_builtin.h"
#include "engine/qc_vars.h"
#include "numeric/D_Error.h"
#include "numeric/D_String.h"

namespace qc {
namespace {

bool InRange(int code, int low, int high) {
    return code >= low && code <= high;
}

// Relies on the binary operators filling the codes kAdd..kPow, with implicit multiplication
// outside that range.
bool IsBinaryOperator(int code) {
    return code == tk::kImplicitMul || InRange(code, tk::kAdd, tk::kPow);
}
bool IsPostfix(int code) {
    return InRange(code, tk::kSquare, tk::kFactorial);
}
bool IsConstantKind(int code) {
    return InRange(code, tk::kNumber, tk::kDmsConst);
}

// Adjacency of two tokens. `closedFunction` tells, when a is ")", whether the
// pair it closes belongs to a function or a sign. Turns a leading + or - of b
// into a sign.
bool PairAllowed(int a, int& b, bool closedFunction) {
    // An operand must start here: a + or - becomes a sign, while binary operators and the codes
    // kClose..kFactorial, postfix operators among them, are refused.
    if (a == tk::kNone || a == tk::kOpen || a == tk::kComma) {
        if (b == tk::kAdd || b == tk::kSub) {
            b = b == tk::kAdd ? tk::kUnaryPlus : tk::kUnaryMinus;
            return true;
        }
        return !InRange(b, tk::kImplicitMul, tk::kPow) && !InRange(b, tk::kClose, tk::kFactorial);
    }
    // After ")", no constant may follow; when the pair closed a function or sign, a value, a
    // priority-3 token or "(" may not follow either.
    if (a == tk::kClose) {
        if (IsConstantKind(b)) return false;
        const bool bindsTight = IsValueCode(b) || TokenEntry(b).priority == 3 || b == tk::kOpen;
        return !(bindsTight && closedFunction);
    }
    if (a == tk::kNumber || a == tk::kEnd || IsPostfix(a) || IsValueCode(a)) {
        return !IsConstantKind(b);
    }
    // Degree and DMS constants may be followed only by a binary operator, ")" or ",".
    if (InRange(a, tk::kDegConst, tk::kDmsConst)) {
        return InRange(b, tk::kImplicitMul, tk::kPow) || b == tk::kClose || b == tk::kComma;
    }
    // A binary operator needs an operand next, and implicit multiplication may not be followed by
    // a constant.
    if (IsBinaryOperator(a)) {
        if (InRange(b, tk::kImplicitMul, tk::kPow) || InRange(b, tk::kClose, tk::kFactorial)) {
            return false;
        }
        return !(a == tk::kImplicitMul && IsConstantKind(b));
    }
    // Signs and functions.
    if (ArgClass(a) >= 2) return b == tk::kOpen;
    return !InRange(b, tk::kImplicitMul, tk::kPow) && !InRange(b, tk::kClose, tk::kFactorial);
}

}  // namespace

// ---- Text operations ------------------------------------------------------------

void Expression::LoadText(const std::string& text, int cursor) {
    // Only the text is replaced; the state Edited makes the next Compile tokenize again, whatever
    // the block still holds.
    raw_ = text;
    canonical_.clear();
    // Cast to 16 bits: a negative or very large cursor wraps.
    cursor_ = static_cast<std::uint16_t>(cursor);
    state_ = State::Edited;
}

void Expression::Merge() {
    // The canonical part is put in front so that the whole line is read anew on the next Compile.
    raw_ = canonical_ + raw_;
    canonical_.clear();
    state_ = State::Edited;
}

void Expression::Clear() {
    block_.Reset();
    canonical_.clear();
    raw_.clear();
    cursor_ = 0;
    outputVariable_ = tk::kT;
    // With no tokens and the state Tokenized, a Compile goes straight to CheckSyntax, which raises
    // "Empty expression line".
    state_ = State::Tokenized;
}

void Expression::InsertText(const std::string& inserted) {
    // The combined length is tested before anything changes, so the line stays as it was; the
    // result must stay below kMaxLineLength.
    if (canonical_.size() + raw_.size() + inserted.size() >= kMaxLineLength) {
        throw Error("Expression too long");
    }
    std::string text = canonical_ + raw_;
    // The cursor is clamped to the text length.
    const std::size_t c = std::min<std::size_t>(cursor_, text.size());
    std::string s = inserted;
    if (!s.empty()) {
        const char first = s.front();
        if (c > 0) {
            const char before = text[c - 1];
            // A space before the insertion keeps names and numbers from running together; after a
            // digit, only a single-character insertion may extend the number.
            if (IsLowerLetter(before) && (IsDigit(first) || IsAsciiLetter(first))) {
                s.insert(s.begin(), ' ');
            } else if (IsDigit(before) && s.size() > 1) {
                s.insert(s.begin(), ' ');
            }
        }
        if (c < text.size()) {
            const char last = s.back();
            const char at = text[c];
            // Example: text "12" with the cursor at 1 and "34" inserted gives " 34", because a
            // digit comes before and the insertion is longer than one character; "2" is not a
            // letter, so no space follows, and the result is "1 342" with the cursor at 4.
            if ((IsLowerLetter(last) && (IsDigit(at) || IsAsciiLetter(at))) ||
                (IsDigit(last) && IsAsciiLetter(at))) {
                s += ' ';
            }
        }
    }
    text.insert(c, s);
    canonical_.clear();
    raw_ = std::move(text);
    // The cursor lands after the insertion, added spaces included.
    cursor_ = static_cast<std::uint16_t>(c + s.size());
    state_ = State::Edited;
}

// ---- Compilation ------------------------------------------------------------------

void Expression::Compile() {
    // CheckSyntax and BuildTree move the state forward, so each test runs only once the step
    // before it has succeeded; a throw leaves the state where it was.
    if (state_ == State::Edited) Tokenize();
    if (state_ == State::Tokenized) CheckSyntax();
    if (state_ == State::Checked) BuildTree();
}

void Expression::CheckSyntax() {
    const int count = block_.count_;
    if (count == 0) throw Error("Empty expression line");
    // The end node sits after the last token; its textPos is the canonical length, so errors at
    // the end put the cursor at the end of the text.
    const int end = count + 1;
    Node& endNode = NodeRef(end);
    endNode = Node{};
    endNode.code = tk::kEnd;
    endNode.priority = TokenEntry(tk::kEnd).priority;
    endNode.textPos = static_cast<std::uint16_t>(canonical_.size());

    // Per parenthesis depth: arguments still expected and whether the
    // parenthesis belongs to a function or a sign.
    std::array<int, kNodeCount> pending{};
    std::array<bool, kNodeCount + 1> functionParen{};
    int depth = 0;
    try {
        // pos starts at 0, so the first token is paired with node 0's code, the empty node.
        for (int pos = 0; pos <= count; ++pos) {
            Node& node = NodeRef(pos);
            const int t = node.code;
            if (t == tk::kOpen) {
                ++depth;
                const int before = NodeRef(pos - 1).code;
                functionParen[static_cast<std::size_t>(depth)] =
                    before == tk::kUnaryPlus || before == tk::kUnaryMinus || IsFunctionCode(before);
                const int args = ArgClass(before);
                // A function of argument class 2..4 expects args - 1 commas inside its
                // parentheses; any other parenthesis expects none.
                pending[static_cast<std::size_t>(depth)] =
                    IsFunctionCode(before) && args >= 2 && args <= 4 ? args - 1 : 0;
            } else if (t == tk::kComma) {
                int& left = pending[static_cast<std::size_t>(depth)];
                // A comma at depth 0 or inside a plain parenthesis finds 0 pending and is refused.
                if (left == 0) throw Syntax_Error("Too many arguments", pos);
                --left;
            } else if (t == tk::kClose) {
                if (pending[static_cast<std::size_t>(depth)] != 0) {
                    throw Syntax_Error("Not enough arguments", pos);
                }
                if (depth == 0) throw Syntax_Error("Unexpected parenthesis", pos);
                --depth;
            } else if (node.priority != 0) {
                // Example: table priority 2 at depth 1 becomes 7, so every operator in a deeper
                // parenthesis binds tighter; the remainder mod 5 keeps the table priority.
                node.priority = static_cast<std::uint8_t>(node.priority % 5 + 5 * depth);
            }
            int next = NodeRef(pos + 1).code;
            // After a ")" the depth is already lowered, so the flag of the pair it closed sits at
            // depth + 1; PairAllowed reads it only when t is ")".
            if (!PairAllowed(t, next, functionParen[static_cast<std::size_t>(depth + 1)])) {
                throw Syntax_Error(pos + 1 == end ? "Incomplete expression" : "Illegal sequence",
                                   pos + 1);
            }
            // Written back because PairAllowed may have turned the next + or - into a sign.
            NodeRef(pos + 1).code = static_cast<std::uint8_t>(next);
        }
        if (depth != 0) throw Syntax_Error("Missing parenthesis", end);
    } catch (const Syntax_Error& e) {
        // The cursor moves to the failing token's text before the error goes on to the caller.
        cursor_ = NodeRef(e.Position()).textPos;
        throw;
    }
    state_ = State::Checked;
}

// Makes node i take node j as the child in `slot`, inserting i between j and
// j's former parent when i binds tighter. Gives 1 on success.
int Expression::link(int i, int j, int slot) {
    Node& child = NodeRef(j);
    // Parentheses and commas are never operands; the search steps past them.
    if (child.code == tk::kOpen || child.code == tk::kClose || child.code == tk::kComma) return 0;
    Node& node = NodeRef(i);
    const int p = child.parent;
    if (p != 0) {
        Node& parent = NodeRef(p);
        const int pp = parent.priority;
        const int pi = node.priority;
        // i takes j's place under p only when i binds tighter than p; with equal priorities, a
        // remainder of 3 groups to the right (j < i) and any other to the left (i < j).
        bool ok = pp < pi;
        // Example: in x1 op2 x3 op4 x5, node 4 is linked first and takes x3 as its left operand;
        // node 2 then takes x3 from it when op4 has the same priority and not remainder 3, giving
        // (x1 op2 x3) op4 x5, and with remainder 3 it takes node 4 instead.
        if (pp == pi) ok = pp % 5 == 3 ? j < i : i < j;
        if (!ok) return 0;
        for (auto& c : parent.child) {
            if (c == j) {
                c = static_cast<std::uint8_t>(i);
                break;
            }
        }
        node.parent = static_cast<std::uint8_t>(p);
    }
    child.parent = static_cast<std::uint8_t>(i);
    node.child[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(j);
    return 1;
}

void Expression::BuildTree() {
    const int count = block_.count_;
    const int end = count + 1;
    // The used set is rebuilt from the value tokens met below.
    block_.used_.reset();
    // Clears every link from the first token to the end node; node 0 is not touched.
    for (int i = 1; i <= end; ++i) {
        NodeRef(i).parent = 0;
        NodeRef(i).child = {};
    }
    // A search that runs off the tokens means the check let something through.
    auto searchLeft = [&](int i, int slot) {
        for (int j = i - 1; j >= 1; --j) {
            if (link(i, j, slot)) return;
        }
        throw Syntax_Error("Illegal sequence", i);
    };
    auto searchRight = [&](int i, int from, int slot) {
        for (int j = from + 1; j <= end; ++j) {
            if (link(i, j, slot)) return;
        }
        throw Syntax_Error("Incomplete expression", i);
    };
    try {
        // Right to left, so each operator finds its right operand already grouped under the
        // operators that bind tighter.
        for (int i = end; i >= 1; --i) {
            const int c = NodeRef(i).code;
            if (IsValueCode(c)) {
                block_.used_.set(static_cast<std::size_t>(c));
                continue;
            }
            if (IsConstantKind(c) || InRange(c, tk::kOpen, tk::kComma)) continue;
            // Binary and postfix operators take their left operand in slot 0.
            if (InRange(c, tk::kImplicitMul, tk::kPow) || IsPostfix(c)) searchLeft(i, 0);
            // Implicit multiplication lies in both ranges, so it also gets its right operand here,
            // in slot 1.
            if (InRange(c, tk::kUnaryPlus, tk::kImplicitMul) || InRange(c, tk::kAdd, tk::kPow) ||
                IsFunctionCode(c)) {
                searchRight(i, i, 1);
            }
            if (IsFunctionCode(c)) {
                const int args = ArgClass(c);
                for (int k = 2; k <= args && k <= 4; ++k) {
                    // Each further argument is searched to the right of the node that became the
                    // argument before it.
                    searchRight(i, NodeRef(i).child[static_cast<std::size_t>(k - 1)], k);
                }
            }
        }
    } catch (const Syntax_Error& e) {
        cursor_ = NodeRef(e.Position()).textPos;
        throw;
    }
    // The evaluation order is derived only once the tree is complete.
    block_.BuildOrder();
    state_ = State::Built;
}

// ---- Evaluation entry points ----------------------------------------------------------

Real Expression::EvaluateLine(int outputVariable, const EvalEnv& env) {
    Compile();
    CodeSet used;
    // An empty visiting set makes this the top-level binding, so used receives the block's own set
    // plus the reads of the called bodies.
    block_.Bind(env, CodeSet{}, used);
    for (int code = tk::kT1; code <= tk::kT4; ++code) {
        if (used.test(static_cast<std::size_t>(code))) throw Error("t1..t4 cannot be used here");
    }
    // The cursor moves to the end of the canonical text.
    cursor_ = static_cast<std::uint16_t>(canonical_.size());
    // Only codes from t to the last letter variable are taken; 0 or any other value keeps the
    // current output variable.
    if (InRange(outputVariable, tk::kT, tk::kVarZ)) {
        outputVariable_ = static_cast<std::uint8_t>(outputVariable);
    }
    return block_.Evaluate();
}

CodeSet Expression::CheckExpressionSetLine(const EvalEnv& env) {
    Compile();
    // The parameter replaces t in the line's own block and stays there.
    block_.ReplaceCode(tk::kT, tk::kParamT);
    CodeSet used;
    block_.Bind(env, CodeSet{}, used);
    for (int code = tk::kT1; code <= tk::kT4; ++code) {
        if (used.test(static_cast<std::size_t>(code))) throw Error("t1..t4 cannot be used here");
    }
    return used;
}

// ---- The compiled block -----------------------------------------------------------------

CompiledBlock::CompiledBlock() {
    Reset();
}

void CompiledBlock::Reset() {
    count_ = 0;
    used_.reset();
    // Node 0 is the empty node: operand slots and step arguments of 0 point to it, and it always
    // counts as evaluated.
    nodes_[0] = Node{};
    nodes_[0].evaluated = true;
    orderSize_ = 0;
    paramCount_ = 0;
    dependentCount_ = 0;
    programReady_ = false;
    settled_ = false;
    stale_ = false;
    bound_ = false;
    computedCount_ = 0;
}

bool CompiledBlock::HasCode(int code) const {
    for (int i = 1; i <= count_; ++i) {
        if (nodes_[static_cast<std::size_t>(i)].code == code) return true;
    }
    return false;
}

void CompiledBlock::ReplaceCode(int from, int to) {
    // Only a code that occurs is replaced: a line without t does not come to
    // use the parameter t.
    if (!HasCode(from)) return;
    // The old code leaves the used set only when it occurs, so a line without t does not lose t.
    used_.reset(static_cast<std::size_t>(from));
    for (int i = 1; i <= count_; ++i) {
        Node& node = nodes_[static_cast<std::size_t>(i)];
        if (node.code == from) node.code = static_cast<std::uint8_t>(to);
    }
    used_.set(static_cast<std::size_t>(to));
    bound_ = false;
    // The evaluation order already built is rewritten too, so no rebuild is needed.
    for (int s = 0; s < orderSize_; ++s) {
        if (order_[static_cast<std::size_t>(s)].code == from) {
            order_[static_cast<std::size_t>(s)].code = static_cast<std::uint8_t>(to);
        }
    }
    // The flags are cleared, so the block must be bound again before it is evaluated.
    settled_ = false;
    stale_ = false;
    programReady_ = false;
}

void CompiledBlock::Bind(const EvalEnv& env, const CodeSet& visiting, CodeSet& used) {
    // Nested bindings add a body's reads without its parameter codes kParamT..kT4, so a body's
    // parameters never count as read by the caller.
    if (visiting.none()) {
        used = used_;
    } else {
        CodeSet own = used_;
        for (int code = tk::kParamT; code <= tk::kT4; ++code)
            own.reset(static_cast<std::size_t>(code));
        used |= own;
    }
    // A counter shared by every block gives each binding its own stamp; it wraps after 2^32
    // bindings.
    static std::uint32_t bindings = 0;
    bindStamp_ = ++bindings;
    env_ = env;
    settled_ = false;
    stale_ = false;
    programReady_ = false;
    bound_ = false;
    nodes_[0].evaluated = true;
    nodes_[0].value = 0;
    // The end node always has to be computed.
    nodes_[static_cast<std::size_t>(count_ + 1)].evaluated = false;
    for (int i = 1; i <= count_; ++i) {
        Node& node = nodes_[static_cast<std::size_t>(i)];
        const int code = node.code;
        // Constants hold their value from the start; every other node that is not a value waits
        // for evaluation.
        node.evaluated = IsConstantKind(code);
        if (IsValueCode(code)) {
            if (env.vars == nullptr || !env.vars->IsDefined(code)) {
                throw Token_Error("Variable @ not set", code);
            }
            // Variable values are copied now; a later change in the store needs a new Bind.
            node.value = env.vars->Get(code);
            if (!std::isfinite(node.value)) throw Token_Error("Illegal value in @", code);
            node.evaluated = true;
        } else if (IsUserFunctionCode(code)) {
            // The record is found at index code - kUserFirst.
            Usr_Fun* fun =
                env.functions == nullptr ? nullptr : &env.functions[code - tk::kUserFirst];
            if (fun == nullptr || fun->kind == 0) {
                throw Token_Error("Undefined user function \"@\"", code);
            }
            // visiting holds the functions on the current call chain, so direct or indirect
            // recursion is refused.
            if (visiting.test(static_cast<std::size_t>(code))) {
                throw Token_Error("Illegal user function nesting in \"@\"", code);
            }
            CodeSet inner = visiting;
            inner.set(static_cast<std::size_t>(code));
            // The body shares used, so its reads reach the caller; a function called twice is
            // bound twice.
            fun->body.Bind(env, inner, used);
        } else {
            RunBindCheck(code);
        }
    }
    PrepareParameters();
    bound_ = true;
}

// ---- The function slot --------------------------------------------------------------------

namespace slot {
namespace {

// A namespace-scope object: f(t) runs without the guard of a local static.
// Nothing evaluates the slot while the program starts.
CompiledBlock slotBlock;

CompiledBlock& Slot() {
    return slotBlock;
}

bool UsesAny(const CodeSet& used, int low, int high) {
    for (int code = low; code <= high; ++code) {
        if (used.test(static_cast<std::size_t>(code))) return true;
    }
    return false;
}

}  // namespace

void PrepareFt(Expression& line, bool tRequired, const EvalEnv& env) {
    line.Compile();
    CompiledBlock& block = Slot();
    // The slot gets a copy, so replacing t below leaves the line's own block holding t.
    block = line.Block();
    block.ReplaceCode(tk::kT, tk::kParamT);
    CodeSet used;
    block.Bind(env, CodeSet{}, used);
    if (UsesAny(used, tk::kT1, tk::kT4)) throw Error("t1..t4 cannot be used here");
    // Body parameters are left out of used, so only a t in the line itself satisfies tRequired.
    if (tRequired && !used.test(tk::kParamT)) throw Error("t has to be used here");
}

void PrepareFt1t2(Expression& line, const EvalEnv& env) {
    line.Compile();
    CompiledBlock& block = Slot();
    // No replacement: t1 and t2 stay as the parameters.
    block = line.Block();
    CodeSet used;
    block.Bind(env, CodeSet{}, used);
    if (UsesAny(used, tk::kT3, tk::kT4)) throw Error("t3 and t4 cannot be used here");
    if (used.test(tk::kT)) throw Error("t cannot be used with t1...t4");
}

namespace {
const Real kZero = 0;
}  // namespace

Real Ft(Real t) {
    // Parameters the slot does not use get zero; kZero is a named object because the parameters
    // are passed by reference.
    return Slot().EvaluateWithParams(t, kZero, kZero, kZero);
}
Real Ft1t2(Real t1, Real t2) {
    return Slot().EvaluateWithParams(t1, t2, kZero, kZero);
}
const CompiledBlock& Block() {
    return Slot();
}

}  // namespace slot

}  // namespace qc
