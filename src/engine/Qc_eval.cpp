// Evaluation of a compiled block.
//
// The tree is evaluated in a precomputed order (the post-order of the tree,
// children left to right) that behaves as a walk from the end node: a node is
// computed only when it is not evaluated, and a lazy conditional computes only
// the branch it chooses. Once a block has been evaluated completely, a new set
// of parameters only needs the steps on the paths from the parameters to the
// root: those run as the fast program (Qc_fastop.h), which keeps its running
// value in a register instead of storing every node's value. The nodes on
// that path are brought up to date by the walk when someone looks at them.
// Where it can, the program runs as machine code (Qc_native.h), which does
// what the program's loop does without its dispatch.
//
// Floating-point exceptions: clearing the flags costs far more than testing
// them, so the outermost evaluation tests them once at its end (the
// evaluations of user functions it calls leave that to it). Every infinity or
// NaN made from finite values raises one of them. When a flag is set, the
// evaluation is undone and repeated by the walk with a check around every
// operation, which names the failing one.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

#include "engine/Qc_Expr.h"
#include "engine/Qc_builtin.h"
#include "engine/Qc_fastop.h"
#include "engine/Qc_native.h"
#include "engine/qc_vars.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

using fast::kDegToRad;
constexpr Real kRadToDeg = 57.295779513082320877L;
constexpr Real kHalfPi = 0x1.921fb54442d1846ap+0L;

// Control entries of the evaluation order (beyond the token codes).
constexpr std::uint8_t kStepCond = 250;    // choose a branch of ifz/ifp/ifn
constexpr std::uint8_t kStepJump = 251;    // end of the first branch
constexpr std::uint8_t kStepFinish = 252;  // take the chosen branch's value

constexpr int kTrapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

bool FlagsRaised() {
    return std::fetestexcept(kTrapped) != 0;
}
void ClearFlags() {
    std::feclearexcept(kTrapped);
}

// Thrown inside a walk: the value computed at the failing node is not finite.
struct NonFinite {};
// Thrown out of a user function's walk when a flag is set: the outermost
// walk has to be repeated with checks.
struct RecheckNeeded {};

const Real kZero = 0;

// A magnitude far inside the range of results, tested with constants that
// load fast; the exact limits 1E999 and 1E-999 apply outside it. Zero is
// outside too: a result of -0 is given as 0, as the walk gives it.
[[gnu::always_inline]] inline bool InPlainRange(Real m) {
    return m < fast::kPlainHigh && m > fast::kPlainLow;
}

// Set when an evaluation ran a computation whose exception flags only the
// outermost evaluation's test finds (see FinishProgram).
bool flagTestPending = false;

// Copies a real between memory places without passing it through the
// floating-point unit, whose 80-bit stores are slow.
inline void CopyReal(Real& to, const Real& from) {
    std::memcpy(&to, &from, 10);
}

// An infinity or a NaN, told by the exponent bits in memory.
inline bool IsBadBits(const Real& x) {
    std::uint16_t top;
    std::memcpy(&top, reinterpret_cast<const char*>(&x) + 8, 2);
    return (top & 0x7FFF) == 0x7FFF;
}

bool InRange(int code, int low, int high) {
    return code >= low && code <= high;
}

bool IsLeaf(int code) {
    return code == tk::kNone || InRange(code, tk::kNumber, tk::kDmsConst) || IsValueCode(code);
}

bool ChoosesFirst(int code, Real v) {
    switch (code) {
        case tk::kIfz:
            return v == 0;
        case tk::kIfp:
            return v > 0;
        default:
            return v < 0;
    }
}

// Finite without raising a flag for a NaN.
inline bool IsFinite(Real x) {
    return std::isfinite(x);
}

// The trigonometric results: huge values are poles, tiny ones rounding residue.
inline Real TrigResult(Real r) {
    const Real m = std::fabs(r);
    if (m > fast::kTrigPole) return InvalidResult();
    if (m < fast::kTrigResidue) return 0;
    return r;
}

// x^y with the common small integer exponents handled without leaving the
// evaluator.
inline Real FastPower(Real x, Real y) {
    if (y == 2) return x * x;
    if (y == 3) return x * (x * x);
    if (y == 4) {
        const Real s = x * x;
        return s * s;
    }
    return Power(x, y);
}

[[noreturn]] void TranslateCurrent(int code) {
    try {
        throw;
    } catch (const NonFinite&) {
        throw Token_Error("Arithmetic error in \"@\"", code);
    } catch (const RecheckNeeded&) {
        throw Token_Error("Arithmetic error in \"@\"", code);
    } catch (const Arg_Error&) {
        throw Token_Error("Illegal argument in \"@\"", code);
    } catch (const Error&) {
        throw;
    } catch (const Abort&) {
        throw;
    } catch (const std::exception&) {
        throw Token_Error("Arithmetic error in \"@\"", code);
    }
}

Real FinalResult(Real r) {
    const Real m = std::fabs(r);
    if (m >= 1E999L) throw Error("Result out of range");
    if (m <= 1E-999L) return 0;
    return r;
}

}  // namespace

// The body of the function is still the one inlined with this stamp and has
// been evaluated since binding; one branch for the four conditions.
[[gnu::always_inline]] inline bool CompiledBlock::StillInlined(const Usr_Fun& function,
                                                               std::uint32_t stamp) {
    const CompiledBlock& body = function.body;
    return !((body.bindStamp_ != stamp) | !body.settled_ | !body.bound_ | (function.kind == 0));
}

// ---- The evaluation order ---------------------------------------------------------------

void CompiledBlock::BuildOrder() {
    orderSize_ = 0;
    AppendSteps(count_ + 1);
    settled_ = false;
    stale_ = false;
    programReady_ = false;
    paramCount_ = 0;
    dependentCount_ = 0;
}

void CompiledBlock::AppendSteps(int index) {
    const Node& node = nodes_[static_cast<std::size_t>(index)];
    const int code = node.code;
    if (IsLeaf(code) || InRange(code, tk::kOpen, tk::kComma)) return;
    firstStep_[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(orderSize_);
    AppendNodeSteps(index);
    lastStep_[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(orderSize_);
}

void CompiledBlock::AppendNodeSteps(int index) {
    const Node& node = nodes_[static_cast<std::size_t>(index)];
    const int code = node.code;
    auto push = [this](std::uint8_t stepCode, int nodeIndex, std::array<std::uint8_t, 4> arg) {
        order_[static_cast<std::size_t>(orderSize_)] =
            Step{stepCode, static_cast<std::uint8_t>(nodeIndex), arg, 0, 0};
        return orderSize_++;
    };
    const auto& c = node.child;
    if (code >= tk::kIfz && code <= tk::kIfn) {
        AppendSteps(c[1]);
        const std::array<std::uint8_t, 4> arg{c[1], c[2], c[3], 0};
        const int cond = push(kStepCond, index, arg);
        AppendSteps(c[2]);
        const int jump = push(kStepJump, index, arg);
        order_[static_cast<std::size_t>(cond)].jump = static_cast<std::uint16_t>(orderSize_);
        AppendSteps(c[3]);
        order_[static_cast<std::size_t>(jump)].jump = static_cast<std::uint16_t>(orderSize_);
        push(kStepFinish, index, arg);
        order_[static_cast<std::size_t>(cond)].skip = static_cast<std::uint16_t>(orderSize_);
        return;
    }
    for (const auto child : c) {
        if (child != 0) AppendSteps(child);
    }
    std::array<std::uint8_t, 4> arg{};
    if (code == tk::kImplicitMul || InRange(code, tk::kAdd, tk::kPow)) {
        arg = {c[0], c[1], 0, 0};
    } else if (code == tk::kEnd || InRange(code, tk::kSquare, tk::kFactorial)) {
        arg = {c[0], 0, 0, 0};
    } else {
        arg = {c[1], c[2], c[3], c[4]};
    }
    push(static_cast<std::uint8_t>(code), index, arg);
}

// Collects the nodes that every evaluation with parameters refreshes, and the
// nodes that depend on them.
void CompiledBlock::PrepareParameters() {
    paramCount_ = 0;
    dependent_.fill(false);
    for (int i = 1; i <= count_; ++i) {
        const int code = nodes_[static_cast<std::size_t>(i)].code;
        if (InRange(code, tk::kParamT, tk::kV9) || InRange(code, tk::kRan, tk::kRgam) ||
            IsUserFunctionCode(code)) {
            paramNodes_[static_cast<std::size_t>(paramCount_++)] = static_cast<std::uint8_t>(i);
            for (int j = i; j != 0 && !dependent_[static_cast<std::size_t>(j)];
                 j = nodes_[static_cast<std::size_t>(j)].parent) {
                dependent_[static_cast<std::size_t>(j)] = true;
            }
        }
    }
    dependent_[static_cast<std::size_t>(count_ + 1)] = true;
    dependentCount_ = 0;
    for (int i = 1; i <= count_ + 1; ++i) {
        if (dependent_[static_cast<std::size_t>(i)] &&
            !IsLeaf(nodes_[static_cast<std::size_t>(i)].code)) {
            dependentNodes_[static_cast<std::size_t>(dependentCount_++)] =
                static_cast<std::uint8_t>(i);
        }
    }
    // The program reads every parameter from the first node of its code.
    fastParamCount_ = 0;
    for (int k = 0; k < paramCount_; ++k) {
        const int index = paramNodes_[static_cast<std::size_t>(k)];
        const int code = nodes_[static_cast<std::size_t>(index)].code;
        if (code < tk::kParamT) continue;
        int first = index;
        for (int f = 0; f < fastParamCount_; ++f) {
            const int other = fastParams_[static_cast<std::size_t>(f)].node;
            if (nodes_[static_cast<std::size_t>(other)].code == code) first = other;
        }
        paramFirst_[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(first);
        if (first != index) continue;
        const int source = code == tk::kParamT ? 0 : (code <= tk::kT4 ? code - tk::kT1 : 4);
        fastParams_[static_cast<std::size_t>(fastParamCount_++)] =
            FastParam{static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(source)};
    }
    soleParam_ = fastParamCount_ == 1 && fastParams_[0].source == 0 ? fastParams_[0].node : 0;
    programReady_ = false;
    programSize_ = 0;
    keptCount_ = 0;
    kept_.fill(false);
    stale_ = false;
}

// ---- Computing one step -------------------------------------------------------------------

// The body runs nested: it leaves the test of the exception flags to the
// outermost walk, which repeats everything with checks when one is set; the
// checked run starts the body afresh so that its constant parts are checked
// too.
Real CompiledBlock::CallUserFunction(const Step& step, bool checked) {
    const auto v = [this](int i) { return &nodes_[static_cast<std::size_t>(i)].value; };
    const int code = nodes_[step.node].code;
    Usr_Fun& fun = env_.functions[code - tk::kUserFirst];
    // Redefined or killed since this block was bound.
    if (fun.kind == 0 || !fun.body.IsBound())
        throw Token_Error("Undefined user function \"@\"", code);
    if (checked) fun.body.InvalidateAll();
    return fun.body.RunWithParams(
        Params{v(step.arg[0]), v(step.arg[1]), v(step.arg[2]), v(step.arg[3])}, false, checked,
        true);
}

template <bool Checked>
[[gnu::always_inline]] inline Real CompiledBlock::Compute(const Step& step, bool degrees) {
    if constexpr (Checked) ClearFlags();
    const Real a = nodes_[step.arg[0]].value;
    const auto b = [&] { return nodes_[step.arg[1]].value; };
    const auto c = [&] { return nodes_[step.arg[2]].value; };
    const auto angle = [&] { return degrees ? a * kDegToRad : a; };
    const auto toDegrees = [&](Real r) { return degrees ? r * kRadToDeg : r; };
    Real r;
    switch (step.code) {
        case tk::kEnd:
        case tk::kUnaryPlus:
            r = a;
            break;
        case tk::kUnaryMinus:
            r = -a;
            break;
        case tk::kImplicitMul:
        case tk::kMul:
            r = a * b();
            break;
        case tk::kAdd:
            r = a + b();
            break;
        case tk::kSub:
            r = a - b();
            break;
        case tk::kDiv:
            r = a / b();
            break;
        case tk::kPow:
            r = FastPower(a, b());
            break;
        case tk::kSquare:
        case tk::kSq:
            r = a * a;
            break;
        case tk::kCube:
        case tk::kCu:
            r = a * a * a;
            break;
        case tk::kSqr:
            r = std::sqrt(a);
            break;
        case tk::kAbs:
            r = std::fabs(a);
            break;
        case tk::kInt:
            r = std::trunc(a);
            break;
        case tk::kRcp:
            r = 1 / a;
            break;
        case tk::kFra:
            r = a - std::trunc(a);
            break;
        case tk::kSin:
            r = TrigResult(std::sin(angle()));
            break;
        case tk::kCos:
            r = TrigResult(std::cos(angle()));
            break;
        case tk::kTan:
            r = TrigResult(std::tan(angle()));
            break;
        case tk::kCot:
            r = TrigResult(1 / std::tan(angle()));
            break;
        case tk::kAsin:
            r = toDegrees(std::asin(a));
            break;
        case tk::kAcos:
            r = toDegrees(std::acos(a));
            break;
        case tk::kAtan:
            r = toDegrees(std::atan(a));
            break;
        case tk::kAcot:
            r = toDegrees(kHalfPi - std::atan(a));
            break;
        case tk::kAng:
            r = toDegrees(ComputeSpecialBuiltin(tk::kAng, a, b(), 0));
            break;
        case tk::kSinh:
            r = std::sinh(a);
            break;
        case tk::kCosh:
            r = std::cosh(a);
            break;
        case tk::kTanh:
            r = std::tanh(a);
            break;
        case tk::kCoth:
            r = 1 / std::tanh(a);
            break;
        case tk::kAsinh:
            r = std::asinh(a);
            break;
        case tk::kAcosh:
            r = std::acosh(a);
            break;
        case tk::kAtanh:
            r = std::atanh(a);
            break;
        case tk::kLn:
            r = std::log(a);
            break;
        case tk::kExp:
            r = std::exp(a);
            break;
        case tk::kLog:
            r = DecimalLog(a);
            break;
        case tk::kLgb:
            r = std::log2(a);
            break;
        case tk::kMin:
            r = std::min(a, b());
            break;
        case tk::kMax:
            r = std::max(a, b());
            break;
        case tk::kAvg:
            r = (a + b()) * 0.5L;
            break;
        case tk::kLb:
            r = a + b() / 16;
            break;
        case tk::kFt:
            r = a + b() / 12;
            break;
        default:
            if (IsUserFunctionCode(step.code)) {
                r = CallUserFunction(step, Checked);
            } else {
                r = ComputeSpecialBuiltin(step.code, a, b(), c());
            }
            break;
    }
    if constexpr (Checked) {
        if (FlagsRaised()) throw NonFinite{};
    }
    return r;
}

// ---- Walks ----------------------------------------------------------------------------------

// Runs the steps [begin, end) of the order.
template <bool Checked>
void CompiledBlock::Walk(bool degrees, int begin, int end) {
    int s = begin;
    try {
        while (s < end) {
            const Step& step = order_[static_cast<std::size_t>(s)];
            Node& node = nodes_[step.node];
            switch (step.code) {
                case kStepCond:
                    if (node.evaluated) {
                        s = step.skip;
                    } else {
                        s = ChoosesFirst(node.code, nodes_[step.arg[0]].value) ? s + 1 : step.jump;
                    }
                    continue;
                case kStepJump:
                    s = step.jump;
                    continue;
                case kStepFinish: {
                    const bool first = ChoosesFirst(node.code, nodes_[step.arg[0]].value);
                    node.value = nodes_[first ? step.arg[1] : step.arg[2]].value;
                    break;
                }
                default:
                    if (node.evaluated) {
                        ++s;
                        continue;
                    }
                    {
                        const Real r = Compute<Checked>(step, degrees);
                        if (!IsFinite(r)) throw NonFinite{};
                        node.value = r;
                    }
                    break;
            }
            node.evaluated = true;
            computed_[static_cast<std::size_t>(computedCount_++)] = step.node;
            ++s;
        }
    } catch (...) {
        failingNode_ = order_[static_cast<std::size_t>(s)].node;
        throw;
    }
}

template <bool Checked>
Real CompiledBlock::RunGeneral(bool degrees) {
    computedCount_ = 0;
    Node& end = nodes_[static_cast<std::size_t>(count_ + 1)];
    end.evaluated = false;
    try {
        Walk<Checked>(degrees, 0, orderSize_);
    } catch (...) {
        settled_ = false;
        throw;
    }
    return end.value;
}

// Undoes the last walk: the nodes it computed are no longer evaluated.
void CompiledBlock::ResetComputed() {
    for (int k = 0; k < computedCount_; ++k) {
        nodes_[computed_[static_cast<std::size_t>(k)]].evaluated = false;
    }
    settled_ = false;
}

void CompiledBlock::InvalidateAll() {
    for (int i = 1; i <= count_ + 1; ++i) {
        Node& node = nodes_[static_cast<std::size_t>(i)];
        node.evaluated = IsLeaf(node.code);
    }
    settled_ = false;
    stale_ = false;
}

Real CompiledBlock::Run(bool checked, bool nested) {
    if (!bound_) throw Error("Expression not bound");
    const bool degrees = DegreeMode();
    if (!checked) {
        try {
            const Real r = RunGeneral<false>(degrees);
            if (nested && IsFinite(r)) {
                flagTestPending = true;
                settled_ = true;
                return FinalResult(r);
            }
            if (!FlagsRaised() && IsFinite(r)) {
                settled_ = true;
                return FinalResult(r);
            }
            failingNode_ = count_ + 1;
            throw NonFinite{};
        } catch (const Abort&) {
            throw;
        } catch (...) {
            if (!FlagsRaised())
                TranslateCurrent(nodes_[static_cast<std::size_t>(failingNode_)].code);
            if (nested) throw RecheckNeeded{};
        }
        ResetComputed();
        ClearFlags();
    }
    Real r;
    try {
        r = RunGeneral<true>(degrees);
    } catch (...) {
        ClearFlags();
        TranslateCurrent(nodes_[static_cast<std::size_t>(failingNode_)].code);
    }
    settled_ = true;
    return FinalResult(r);
}

// ---- The fast program ---------------------------------------------------------------------

namespace {

// x^n for n = 2, 3, 4 by the multiplications of the walk's power rule.
[[gnu::always_inline]] inline Real SmallPower(Real x, int n) {
    if (n == 2) return x * x;
    const Real s = x * x;
    return n == 3 ? x * s : s * s;
}

// An infinity or a NaN, tested without touching the exception flags.
[[gnu::always_inline]] inline bool NotFinite(Real x) {
    return !(std::fabs(x) <= std::numeric_limits<Real>::max());
}

}  // namespace

// A step that the program leaves to the walk's computation, out of line so
// that the program's loop stays small.
[[gnu::noinline]] Real CompiledBlock::ComputeStep(const Step& step) {
    if (!IsUserFunctionCode(step.code)) flagTestPending = true;
    const bool degrees = DegreeMode();
    degreesUsed_ = degrees;
    return Compute<false>(step, degrees);
}

// An inlined call whose function is no longer the one inlined, or whose body
// has not been evaluated since binding: the function is called instead.
[[gnu::noinline]] Real CompiledBlock::CallNotInlined(CompiledBlock& caller, const Instr& in) {
    failingNode_ = in.node;
    // The call reads its arguments from its own nodes, which the program
    // leaves to the first node of each parameter code.
    caller.SyncParameters();
    const int step = caller.lastStep_[in.node] - 1;
    const Real r = caller.CallUserFunction(caller.order_[static_cast<std::size_t>(step)], false);
    caller.nodes_[in.node].value = r;
    caller.nodes_[in.node].evaluated = true;
    return r;
}

// The operations of the program raise an exception flag exactly when they
// make an infinity or a NaN from finite values, and such a value stays one
// through every later operation except a few: it is looked for where it could
// vanish (divisors, powers, exp, conditions, operands stored for a step) and
// in the result. The program starts from finite values only.
[[gnu::always_inline]] inline Real CompiledBlock::RunProgram(bool nested) {
    for (int k = 0; k < keptCount_; ++k) {
        nodes_[keptNodes_[static_cast<std::size_t>(k)]].evaluated = false;
    }
    stale_ = true;
    if (!nested) flagTestPending = false;
    if (native::Frame frame; native_ && SplitParameters(frame) && InlinedBodiesCurrent()) {
        if (Real result; RunNative(nested, frame, result)) return result;
    }
    CompiledBlock* context = this;  // whose nodes the instructions read
    Node* v = nodes_.data();
    std::array<CompiledBlock*, kUserFunctionCount + 1> callers;  // of inlined bodies
    int depth = 0;
    std::array<Real, kNodeCount> pending;  // left operands waiting for their right one
    int top = 0;
    Real acc = 0;
    const Instr* pc = program_.data();
    const auto operand = [&v](const Instr& in, int form) -> Real {
        switch (form) {
            case fast::kLeaf:
                return v[in.a].value;
            case fast::kPower:
                return SmallPower(v[in.a].value, in.n);
            case fast::kProduct:
                return v[in.a].value * v[in.b].value;
            default:
                return v[in.a].value * SmallPower(v[in.b].value, in.n);
        }
    };
    const auto fail = [this](const Instr& in) {
        failingNode_ = in.node;
        throw NonFinite{};
    };
    // The loop steps pc after each instruction: a jump goes to the
    // instruction before its target (a target is never the first one).
    for (;; ++pc) {
        const Instr& in = *pc;
        switch (in.op) {
            case fast::kLoad + fast::kLeaf:
                acc = operand(in, fast::kLeaf);
                break;
            case fast::kLoad + fast::kPower:
                acc = operand(in, fast::kPower);
                break;
            case fast::kLoad + fast::kProduct:
                acc = operand(in, fast::kProduct);
                break;
            case fast::kLoad + fast::kScaledPower:
                acc = operand(in, fast::kScaledPower);
                break;
            case fast::kAdd + fast::kLeaf:
                acc = acc + operand(in, fast::kLeaf);
                break;
            case fast::kAdd + fast::kPower:
                acc = acc + operand(in, fast::kPower);
                break;
            case fast::kAdd + fast::kProduct:
                acc = acc + operand(in, fast::kProduct);
                break;
            case fast::kAdd + fast::kScaledPower:
                acc = acc + operand(in, fast::kScaledPower);
                break;
            case fast::kSub + fast::kLeaf:
                acc = acc - operand(in, fast::kLeaf);
                break;
            case fast::kSub + fast::kPower:
                acc = acc - operand(in, fast::kPower);
                break;
            case fast::kSub + fast::kProduct:
                acc = acc - operand(in, fast::kProduct);
                break;
            case fast::kSub + fast::kScaledPower:
                acc = acc - operand(in, fast::kScaledPower);
                break;
            case fast::kRsub + fast::kLeaf:
                acc = operand(in, fast::kLeaf) - acc;
                break;
            case fast::kRsub + fast::kPower:
                acc = operand(in, fast::kPower) - acc;
                break;
            case fast::kRsub + fast::kProduct:
                acc = operand(in, fast::kProduct) - acc;
                break;
            case fast::kRsub + fast::kScaledPower:
                acc = operand(in, fast::kScaledPower) - acc;
                break;
            case fast::kMul + fast::kLeaf:
                acc = acc * operand(in, fast::kLeaf);
                break;
            case fast::kMul + fast::kPower:
                acc = acc * operand(in, fast::kPower);
                break;
            case fast::kMul + fast::kProduct:
                acc = acc * operand(in, fast::kProduct);
                break;
            case fast::kMul + fast::kScaledPower:
                acc = acc * operand(in, fast::kScaledPower);
                break;
            case fast::kDiv + fast::kLeaf:
                acc = acc / operand(in, fast::kLeaf);
                break;
            case fast::kDiv + fast::kPower: {
                const Real d = operand(in, fast::kPower);
                if (NotFinite(d)) fail(in);
                acc = acc / d;
                break;
            }
            case fast::kDiv + fast::kProduct: {
                const Real d = operand(in, fast::kProduct);
                if (NotFinite(d)) fail(in);
                acc = acc / d;
                break;
            }
            case fast::kDiv + fast::kScaledPower: {
                const Real d = operand(in, fast::kScaledPower);
                if (NotFinite(d)) fail(in);
                acc = acc / d;
                break;
            }
            case fast::kRdiv + fast::kLeaf:
                if (NotFinite(acc)) fail(in);
                acc = operand(in, fast::kLeaf) / acc;
                break;
            case fast::kRdiv + fast::kPower:
                if (NotFinite(acc)) fail(in);
                acc = operand(in, fast::kPower) / acc;
                break;
            case fast::kRdiv + fast::kProduct:
                if (NotFinite(acc)) fail(in);
                acc = operand(in, fast::kProduct) / acc;
                break;
            case fast::kRdiv + fast::kScaledPower:
                if (NotFinite(acc)) fail(in);
                acc = operand(in, fast::kScaledPower) / acc;
                break;
            case fast::kPushLoad + fast::kLeaf:
                pending[static_cast<std::size_t>(top++)] = acc;
                acc = operand(in, fast::kLeaf);
                break;
            case fast::kPushLoad + fast::kPower:
                pending[static_cast<std::size_t>(top++)] = acc;
                acc = operand(in, fast::kPower);
                break;
            case fast::kPushLoad + fast::kProduct:
                pending[static_cast<std::size_t>(top++)] = acc;
                acc = operand(in, fast::kProduct);
                break;
            case fast::kPushLoad + fast::kScaledPower:
                pending[static_cast<std::size_t>(top++)] = acc;
                acc = operand(in, fast::kScaledPower);
                break;
            case fast::kPush:
                pending[static_cast<std::size_t>(top++)] = acc;
                break;
            case fast::kAddPop:
                acc = pending[static_cast<std::size_t>(--top)] + acc;
                break;
            case fast::kSubPop:
                acc = pending[static_cast<std::size_t>(--top)] - acc;
                break;
            case fast::kMulPop:
                acc = pending[static_cast<std::size_t>(--top)] * acc;
                break;
            case fast::kDivPop:
                if (NotFinite(acc)) fail(in);
                acc = pending[static_cast<std::size_t>(--top)] / acc;
                break;
            case fast::kPowPop: {
                const Real base = pending[static_cast<std::size_t>(--top)];
                if (NotFinite(base) || NotFinite(acc)) fail(in);
                acc = FastPower(base, acc);
                break;
            }
            case fast::kPowLeaf:
                if (NotFinite(acc)) fail(in);
                acc = FastPower(acc, v[in.a].value);
                break;
            case fast::kRpowLeaf:
                if (NotFinite(acc)) fail(in);
                acc = FastPower(v[in.a].value, acc);
                break;
            case fast::kPowN:
                acc = SmallPower(acc, in.n);
                break;
            case fast::kNeg: {
                const Real x = acc;
                acc = -x;
                break;
            }
            case fast::kNeg + 1 + fast::kLeaf: {
                const Real x = operand(in, fast::kLeaf);
                acc = -x;
                break;
            }
            case fast::kNeg + 1 + fast::kPower: {
                const Real x = operand(in, fast::kPower);
                acc = -x;
                break;
            }
            case fast::kNeg + 1 + fast::kProduct: {
                const Real x = operand(in, fast::kProduct);
                acc = -x;
                break;
            }
            case fast::kNeg + 1 + fast::kScaledPower: {
                const Real x = operand(in, fast::kScaledPower);
                acc = -x;
                break;
            }
            case fast::kSqrt: {
                const Real x = acc;
                acc = std::sqrt(x);
                break;
            }
            case fast::kSqrt + 1 + fast::kLeaf: {
                const Real x = operand(in, fast::kLeaf);
                acc = std::sqrt(x);
                break;
            }
            case fast::kSqrt + 1 + fast::kPower: {
                const Real x = operand(in, fast::kPower);
                acc = std::sqrt(x);
                break;
            }
            case fast::kSqrt + 1 + fast::kProduct: {
                const Real x = operand(in, fast::kProduct);
                acc = std::sqrt(x);
                break;
            }
            case fast::kSqrt + 1 + fast::kScaledPower: {
                const Real x = operand(in, fast::kScaledPower);
                acc = std::sqrt(x);
                break;
            }
            case fast::kAbs: {
                const Real x = acc;
                acc = std::fabs(x);
                break;
            }
            case fast::kAbs + 1 + fast::kLeaf: {
                const Real x = operand(in, fast::kLeaf);
                acc = std::fabs(x);
                break;
            }
            case fast::kAbs + 1 + fast::kPower: {
                const Real x = operand(in, fast::kPower);
                acc = std::fabs(x);
                break;
            }
            case fast::kAbs + 1 + fast::kProduct: {
                const Real x = operand(in, fast::kProduct);
                acc = std::fabs(x);
                break;
            }
            case fast::kAbs + 1 + fast::kScaledPower: {
                const Real x = operand(in, fast::kScaledPower);
                acc = std::fabs(x);
                break;
            }
            case fast::kExp: {
                const Real x = acc;
                if (NotFinite(x)) fail(in);
                acc = std::exp(x);
                break;
            }
            case fast::kExp + 1 + fast::kLeaf: {
                const Real x = operand(in, fast::kLeaf);
                if (NotFinite(x)) fail(in);
                acc = std::exp(x);
                break;
            }
            case fast::kExp + 1 + fast::kPower: {
                const Real x = operand(in, fast::kPower);
                if (NotFinite(x)) fail(in);
                acc = std::exp(x);
                break;
            }
            case fast::kExp + 1 + fast::kProduct: {
                const Real x = operand(in, fast::kProduct);
                if (NotFinite(x)) fail(in);
                acc = std::exp(x);
                break;
            }
            case fast::kExp + 1 + fast::kScaledPower: {
                const Real x = operand(in, fast::kScaledPower);
                if (NotFinite(x)) fail(in);
                acc = std::exp(x);
                break;
            }
            case fast::kLn: {
                const Real x = acc;
                acc = std::log(x);
                break;
            }
            case fast::kLn + 1 + fast::kLeaf: {
                const Real x = operand(in, fast::kLeaf);
                acc = std::log(x);
                break;
            }
            case fast::kLn + 1 + fast::kPower: {
                const Real x = operand(in, fast::kPower);
                acc = std::log(x);
                break;
            }
            case fast::kLn + 1 + fast::kProduct: {
                const Real x = operand(in, fast::kProduct);
                acc = std::log(x);
                break;
            }
            case fast::kLn + 1 + fast::kScaledPower: {
                const Real x = operand(in, fast::kScaledPower);
                acc = std::log(x);
                break;
            }
            case fast::kSin: {
                const Real x = acc;
                const bool degrees = DegreeMode();
                degreesUsed_ = degrees;
                acc = TrigResult(std::sin(degrees ? x * kDegToRad : x));
                break;
            }
            case fast::kSin + 1 + fast::kLeaf: {
                const Real x = operand(in, fast::kLeaf);
                const bool degrees = DegreeMode();
                degreesUsed_ = degrees;
                acc = TrigResult(std::sin(degrees ? x * kDegToRad : x));
                break;
            }
            case fast::kSin + 1 + fast::kPower: {
                const Real x = operand(in, fast::kPower);
                const bool degrees = DegreeMode();
                degreesUsed_ = degrees;
                acc = TrigResult(std::sin(degrees ? x * kDegToRad : x));
                break;
            }
            case fast::kSin + 1 + fast::kProduct: {
                const Real x = operand(in, fast::kProduct);
                const bool degrees = DegreeMode();
                degreesUsed_ = degrees;
                acc = TrigResult(std::sin(degrees ? x * kDegToRad : x));
                break;
            }
            case fast::kSin + 1 + fast::kScaledPower: {
                const Real x = operand(in, fast::kScaledPower);
                const bool degrees = DegreeMode();
                degreesUsed_ = degrees;
                acc = TrigResult(std::sin(degrees ? x * kDegToRad : x));
                break;
            }
            case fast::kCos: {
                const Real x = acc;
                const bool degrees = DegreeMode();
                degreesUsed_ = degrees;
                acc = TrigResult(std::cos(degrees ? x * kDegToRad : x));
                break;
            }
            case fast::kCos + 1 + fast::kLeaf: {
                const Real x = operand(in, fast::kLeaf);
                const bool degrees = DegreeMode();
                degreesUsed_ = degrees;
                acc = TrigResult(std::cos(degrees ? x * kDegToRad : x));
                break;
            }
            case fast::kCos + 1 + fast::kPower: {
                const Real x = operand(in, fast::kPower);
                const bool degrees = DegreeMode();
                degreesUsed_ = degrees;
                acc = TrigResult(std::cos(degrees ? x * kDegToRad : x));
                break;
            }
            case fast::kCos + 1 + fast::kProduct: {
                const Real x = operand(in, fast::kProduct);
                const bool degrees = DegreeMode();
                degreesUsed_ = degrees;
                acc = TrigResult(std::cos(degrees ? x * kDegToRad : x));
                break;
            }
            case fast::kCos + 1 + fast::kScaledPower: {
                const Real x = operand(in, fast::kScaledPower);
                const bool degrees = DegreeMode();
                degreesUsed_ = degrees;
                acc = TrigResult(std::cos(degrees ? x * kDegToRad : x));
                break;
            }
            case fast::kStore:
                if (NotFinite(acc)) fail(in);
                v[in.a].value = acc;
                break;
            case fast::kCompute:
                failingNode_ = in.node;
                acc = ComputeStep(order_[in.x]);
                v[in.node].value = acc;
                v[in.node].evaluated = true;
                break;
            case fast::kCall:
                failingNode_ = in.node;
                acc = context->CallUserFunction(context->order_[in.x], false);
                v[in.node].value = acc;
                v[in.node].evaluated = true;
                break;
            case fast::kEnter: {
                // The body of the function inlined, entered when it is still
                // the one inlined and has been evaluated since binding.
                Usr_Fun& fun = context->env_.functions[in.b];
                CompiledBlock& body = fun.body;
                const InlineSite& site = inlineSites_[in.a];
                if (!StillInlined(fun, site.stamp)) [[unlikely]] {
                    acc = CallNotInlined(*context, in);
                    pc = program_.data() + (in.x - 1);
                    break;
                }
                for (int k = 0; k < site.copyCount; ++k) {
                    CopyReal(body.nodes_[site.to[static_cast<std::size_t>(k)]].value,
                             v[site.from[static_cast<std::size_t>(k)]].value);
                }
                for (int k = 0; k < body.keptCount_; ++k) {
                    body.nodes_[body.keptNodes_[static_cast<std::size_t>(k)]].evaluated = false;
                }
                body.stale_ = true;
                body.degreesUsed_ = DegreeMode();
                callers[static_cast<std::size_t>(depth++)] = context;
                context = &body;
                v = body.nodes_.data();
                break;
            }
            case fast::kLeave: {
                // The value of a function is what an evaluation gives.
                const Real m = std::fabs(acc);
                if (!InPlainRange(m)) {
                    if (!(m < 1E999L)) fail(in);
                    if (m <= 1E-999L) acc = 0;
                }
                // The call node is left to the inspection, which calls the
                // function again: an 80-bit store costs more than the rest
                // of the call.
                context = callers[static_cast<std::size_t>(--depth)];
                v = context->nodes_.data();
                break;
            }
            case fast::kEnsure:
                if (!v[in.a].evaluated) {
                    failingNode_ = in.node;
                    EnsureEvaluated(in.a);
                }
                acc = v[in.a].value;
                break;
            case fast::kJumpUnlessZero:
                if (NotFinite(acc)) fail(in);
                if (!(acc == 0)) pc = program_.data() + (in.x - 1);
                break;
            case fast::kJumpUnlessPositive:
                if (NotFinite(acc)) fail(in);
                if (!(acc > 0)) pc = program_.data() + (in.x - 1);
                break;
            case fast::kJumpUnlessNegative:
                if (NotFinite(acc)) fail(in);
                if (!(acc < 0)) pc = program_.data() + (in.x - 1);
                break;
            case fast::kJumpUnlessZeroLeaf:
                if (!(v[in.a].value == 0)) pc = program_.data() + (in.x - 1);
                break;
            case fast::kJumpUnlessPositiveLeaf:
                if (!(v[in.a].value > 0)) pc = program_.data() + (in.x - 1);
                break;
            case fast::kJumpUnlessNegativeLeaf:
                if (!(v[in.a].value < 0)) pc = program_.data() + (in.x - 1);
                break;
            case fast::kJump:
                pc = program_.data() + (in.x - 1);
                break;
            case fast::kEnd:
                failingNode_ = in.node;
                if (InPlainRange(std::fabs(acc)) && (nested || !flagTestPending)) return acc;
                return FinishProgram(acc, nested);
            default:
                __builtin_unreachable();
        }
    }
}

// The program as machine code, which fails where the loop fails. Its
// programs never run a computation that leaves a flag test pending.
// The machine code reads the parameters split into two doubles; a value
// that does not split exactly (beyond 2^1024 or below 2^-959) leaves the run
// to the loop.
bool CompiledBlock::SplitParameters(native::Frame& frame) const {
    const int count = std::min(fastParamCount_, native::Frame::kMaxSplit);
    bool split = true;
    for (int k = 0; k < count; ++k) {
        const Real& value = nodes_[fastParams_[static_cast<std::size_t>(k)].node].value;
        split &= native::SplitExactly(value, frame.params[static_cast<std::size_t>(k)]);
    }
    return split;
}

// The machine code enters the inlined bodies without the loop's test that
// each is still the body inlined; the test is made for all of them first.
bool CompiledBlock::InlinedBodiesCurrent() const {
    for (int k = 0; k < inlineCount_; ++k) {
        const InlineSite& site = inlineSites_[static_cast<std::size_t>(k)];
        if (!StillInlined(*site.function, site.stamp)) return false;
    }
    return true;
}

// Gives false, having changed nothing the loop relies on, when the loop has
// to run the program.
[[gnu::always_inline]] inline bool CompiledBlock::RunNative(bool nested, native::Frame& frame,
                                                            Real& result) {
    frame.degreeMode = DegreeMode();
    const Real acc = native_->Run(nodes_.data(), frame);
    if (frame.exit == native::Frame::kUseLoop) [[unlikely]] {
        return false;
    }
    if (frame.degreesUsed != native::Frame::kUntouched) degreesUsed_ = frame.degreesUsed;
    if (frame.exit != native::Frame::kDone) [[unlikely]] {
        failingNode_ = frame.exit - native::Frame::kFailedAt;
        throw NonFinite{};
    }
    failingNode_ = count_ + 1;
    result = InPlainRange(std::fabs(acc)) ? acc : FinishProgram(acc, nested);
    return true;
}

// Computes a parameter-free subtree inside a branch that the walk had not
// taken before, by the checked walk, keeping the flags of what came before.
void CompiledBlock::EnsureEvaluated(int index) {
    std::fexcept_t before;
    std::fegetexceptflag(&before, kTrapped);
    ClearFlags();
    const bool degrees = DegreeMode();
    degreesUsed_ = degrees;
    computedCount_ = 0;
    try {
        Walk<true>(degrees, firstStep_[static_cast<std::size_t>(index)],
                   lastStep_[static_cast<std::size_t>(index)]);
    } catch (...) {
        std::fesetexceptflag(&before, kTrapped);
        // An operation before this subtree failed first.
        if (FlagsRaised()) throw RecheckNeeded{};
        TranslateCurrent(nodes_[static_cast<std::size_t>(failingNode_)].code);
    }
    std::fesetexceptflag(&before, kTrapped);
}

// Parameter nodes other than the first of their code take its value.
void CompiledBlock::SyncParameters() {
    for (int k = 0; k < paramCount_; ++k) {
        const int index = paramNodes_[static_cast<std::size_t>(k)];
        if (nodes_[static_cast<std::size_t>(index)].code < tk::kParamT) continue;
        const int first = paramFirst_[static_cast<std::size_t>(index)];
        if (first != index)
            CopyReal(nodes_[static_cast<std::size_t>(index)].value,
                     nodes_[static_cast<std::size_t>(first)].value);
    }
}

// After a failed program: the nodes on its path are not evaluated (those that
// the program had finished are not trusted either).
void CompiledBlock::DropFastResults() {
    for (int k = 0; k < dependentCount_; ++k) {
        nodes_[dependentNodes_[static_cast<std::size_t>(k)]].evaluated = false;
    }
    SyncParameters();
    stale_ = false;
    settled_ = false;
}

// Before the walk runs on a block that the program left stale: the nodes on
// the program's path are recomputed.
void CompiledBlock::DropStale() {
    for (int k = 0; k < dependentCount_; ++k) {
        nodes_[dependentNodes_[static_cast<std::size_t>(k)]].evaluated = false;
    }
    stale_ = false;
}

// Repeats a failed or flagged program by the checked walk, which names the
// failing operation.
Real CompiledBlock::RecheckAfterFast() {
    ClearFlags();
    Real r;
    try {
        r = RunGeneral<true>(DegreeMode());
    } catch (...) {
        ClearFlags();
        TranslateCurrent(nodes_[static_cast<std::size_t>(failingNode_)].code);
    }
    settled_ = true;
    return FinalResult(r);
}

// Copies the parameter values into the nodes the program reads; false when
// one is not finite (the program starts from finite values).
[[gnu::always_inline]] inline bool CompiledBlock::CopyParameters(const Params& p, bool fromStore) {
    bool finite = true;
    for (int k = 0; k < fastParamCount_; ++k) {
        const FastParam& fp = fastParams_[static_cast<std::size_t>(k)];
        const Real& from =
            fp.source < 4 && !fromStore ? *p[fp.source] : env_.vars->Value(nodes_[fp.node].code);
        finite = finite && !IsBadBits(from);
        CopyReal(nodes_[fp.node].value, from);
    }
    return finite;
}

// The result of a program outside the plain range, or with a flag to test.
// The outermost evaluation tests the exception flags only when a computation
// outside the program's own operations ran (a built-in function with more
// work than an expression, a function of another subsystem, a walk): those
// may raise a flag and still give a finite value.
[[gnu::noinline]] Real CompiledBlock::FinishProgram(Real r, bool nested) {
    const bool flagged = flagTestPending && !nested && FlagsRaised();
    const Real m = std::fabs(r);
    if (m < 1E999L && !flagged) return m <= 1E-999L ? 0 : r;
    if (!NotFinite(r) && !flagged) throw Error("Result out of range");
    DropFastResults();
    if (nested) throw RecheckNeeded{};
    return RecheckAfterFast();
}

// After an exception in a program. The program computes some operands in
// another order than the walk (an operand form after the other operand, a
// call before its left operand), so the failure it met need not be the one
// the walk meets first: the checked walk finds that one. A flag left by an
// outer evaluation makes the outermost one repeat everything instead.
[[gnu::noinline]] Real CompiledBlock::ProgramFailed(bool nested) {
    DropFastResults();
    try {
        throw;
    } catch (const Abort&) {
        throw;
    } catch (...) {
        if (nested && FlagsRaised()) throw RecheckNeeded{};
    }
    return RecheckAfterFast();
}

Real CompiledBlock::RunFast(const Params& p, bool fromStore, bool nested) {
    if (!CopyParameters(p, fromStore)) return WalkWithParams(p, fromStore, false, nested);
    try {
        return RunProgram(nested);
    } catch (...) {
        return ProgramFailed(nested);
    }
}

// Brings the nodes on the program's path to what the walk leaves: the walk
// recomputes them from the parameter values of the last evaluation, keeping
// the values that the program stored (user function calls, random draws,
// functions computed outside the engine), in the angle mode of that
// evaluation, and without a trace in the exception flags.
void CompiledBlock::Materialize() const {
    auto& self = const_cast<CompiledBlock&>(*this);
    stale_ = false;
    std::fexcept_t before;
    std::fegetexceptflag(&before, FE_ALL_EXCEPT);
    self.SyncParameters();
    for (int k = 0; k < dependentCount_; ++k) {
        const int index = dependentNodes_[static_cast<std::size_t>(k)];
        if (!kept_[static_cast<std::size_t>(index)]) nodes_[index].evaluated = false;
    }
    // User functions called again compute in the angle mode of that
    // evaluation too.
    const bool degrees = DegreeMode();
    SetDegreeMode(degreesUsed_);
    try {
        self.RunGeneral<false>(degreesUsed_);
    } catch (...) {
        // Not expected: the program computed the same values without failing.
    }
    SetDegreeMode(degrees);
    std::fesetexceptflag(&before, FE_ALL_EXCEPT);
}

// ---- Entry points -----------------------------------------------------------------------------

void CompiledBlock::InvalidateUpwards(int index) {
    for (int j = nodes_[static_cast<std::size_t>(index)].parent;
         j != 0 && nodes_[static_cast<std::size_t>(j)].evaluated;
         j = nodes_[static_cast<std::size_t>(j)].parent) {
        nodes_[static_cast<std::size_t>(j)].evaluated = false;
    }
}

void CompiledBlock::SetParameter(int index, const Params& p, bool fromStore) {
    Node& node = nodes_[static_cast<std::size_t>(index)];
    const int code = node.code;
    if (code < tk::kParamT) {
        node.evaluated = false;  // a random draw or a user function call
        return;
    }
    const int source = code == tk::kParamT ? 0 : code - tk::kT1;
    CopyReal(node.value, fromStore || code >= tk::kV1 ? env_.vars->Value(code)
                                                      : *p[static_cast<std::size_t>(source)]);
    node.evaluated = true;
}

Real CompiledBlock::RunWithParams(const Params& p, bool fromStore, bool checked, bool nested) {
    if (!checked && settled_ && programReady_) return RunFast(p, fromStore, nested);
    return WalkWithParams(p, fromStore, checked, nested);
}

Real CompiledBlock::WalkWithParams(const Params& p, bool fromStore, bool checked, bool nested) {
    if (stale_) DropStale();
    for (int k = 0; k < paramCount_; ++k) {
        const int index = paramNodes_[static_cast<std::size_t>(k)];
        SetParameter(index, p, fromStore);
        InvalidateUpwards(index);
    }
    const Real r = Run(checked, nested);
    // From now on the parameter-dependent part runs as the program.
    if (settled_ && !programReady_) BuildProgram();
    return r;
}

Real CompiledBlock::Evaluate() {
    if (stale_) Materialize();
    return Run(false, false);
}

// f(t) with the program ready takes the shortest way: the parameter copied
// into its node and the program run, with nothing else to set up.
Real CompiledBlock::EvaluateWithParams(const Real& p1, const Real& p2, const Real& p3,
                                       const Real& p4) {
    if (soleParam_ != 0 && settled_ && programReady_) {
        if (native_) return RunNativeWith(p1);
        if (!IsBadBits(p1)) return RunProgramWith(p1);
    }
    return EvaluateWithAnyParams(p1, p2, p3, p4);
}

[[gnu::noinline]] Real CompiledBlock::RunProgramWith(const Real& p1) {
    CopyReal(nodes_[soleParam_].value, p1);
    try {
        return RunProgram(false);
    } catch (...) {
        return ProgramFailed(false);
    }
}

// The same for a program that runs as machine code, which keeps no node
// values and needs none of the loop's large frame.
[[gnu::noinline]] Real CompiledBlock::RunNativeWith(const Real& p1) {
    native::Frame frame;
    if (!native::SplitExactly(p1, frame.params[0]) || !InlinedBodiesCurrent()) [[unlikely]] {
        if (IsBadBits(p1)) return EvaluateWithAnyParams(p1, kZero, kZero, kZero);
        return RunProgramWith(p1);
    }
    CopyReal(nodes_[soleParam_].value, p1);
    stale_ = true;
    flagTestPending = false;
    try {
        if (Real result; RunNative(false, frame, result)) return result;
    } catch (...) {
        return ProgramFailed(false);
    }
    return RunProgramWith(p1);
}

[[gnu::noinline]] Real CompiledBlock::EvaluateWithAnyParams(const Real& p1, const Real& p2,
                                                            const Real& p3, const Real& p4) {
    return RunWithParams(Params{&p1, &p2, &p3, &p4}, false, false, false);
}

Real CompiledBlock::EvaluateWithStoreParams() {
    return RunWithParams(Params{&kZero, &kZero, &kZero, &kZero}, true, false, false);
}

}  // namespace qc
