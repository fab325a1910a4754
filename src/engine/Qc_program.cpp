// Translation of the parameter-dependent part of a bound tree into the fast
// program (see Qc_fastop.h).
//
// The program computes exactly the operations of the walk on the same values
// (a fused operand repeats the walk's multiplications, at most with the two
// factors of one product swapped), in the walk's order for everything that can
// fail with an exception, and only the branch that a lazy conditional chooses.
// Subtrees that do not depend on the parameters are read from their nodes:
// the walk has computed them, except inside the branches of a conditional
// that depends on a parameter, where the program computes them on demand.
//
// A call of a user function whose body needs nothing but the program's own
// operations is inlined: the body's instructions follow in the program and
// read the body's nodes.
#include <cstddef>

#include "engine/Qc_Expr.h"
#include "engine/Qc_fastop.h"
#include "engine/Qc_native.h"
#include "engine/qc_vars.h"

namespace qc {
namespace {

bool InRange(int code, int low, int high) {
    return code >= low && code <= high;
}

// Nodes that hold their value from binding on.
bool IsLeafCode(int code) {
    return code == tk::kNone || InRange(code, tk::kNumber, tk::kDmsConst) || IsValueCode(code);
}

struct Operand {
    std::uint8_t form = fast::kLeaf;
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::uint8_t n = 0;
};

}  // namespace

void CompiledBlock::BuildProgram() {
    struct Builder {
        CompiledBlock& block;   // the program's block
        CompiledBlock& source;  // the tree translated: the block or an inlined body
        int depth = 0;          // of inlining
        bool failed = false;    // the body cannot be inlined

        const Node& At(int i) const { return source.nodes_[static_cast<std::size_t>(i)]; }
        bool Dependent(int i) const { return source.dependent_[static_cast<std::size_t>(i)]; }
        bool Inlined() const { return depth > 0; }

        int Emit(fast::Op op, int node, int a = 0, int b = 0, int n = 0, int x = 0) {
            if (Inlined() && block.programSize_ >= kMaxSteps) {
                // Inlined bodies use at most the first half of the program:
                // the block's own instructions always fit.
                failed = true;
                return block.programSize_ - 1;
            }
            // A load right after a push becomes one instruction (never at a
            // jump target: a push is always followed by its right operand).
            if (op >= fast::kLoad && op < fast::kLoad + fast::kFormCount &&
                block.programSize_ > 0 &&
                block.program_[static_cast<std::size_t>(block.programSize_ - 1)].op ==
                    fast::kPush &&
                targetAt_ != block.programSize_) {
                --block.programSize_;
                op = static_cast<fast::Op>(op - fast::kLoad + fast::kPushLoad);
            }
            const int at = block.programSize_++;
            block.program_[static_cast<std::size_t>(at)] = Instr{op,
                                                                 static_cast<std::uint8_t>(node),
                                                                 static_cast<std::uint8_t>(a),
                                                                 static_cast<std::uint8_t>(b),
                                                                 static_cast<std::uint8_t>(n),
                                                                 0,
                                                                 static_cast<std::uint16_t>(x)};
            return at;
        }
        void PatchTarget(int at) {
            block.program_[static_cast<std::size_t>(at)].x =
                static_cast<std::uint16_t>(block.programSize_);
            targetAt_ = block.programSize_;
        }
        int& targetAt_ = block.programTarget_;

        // Where the program reads the value of a readable node: parameters
        // from the first node of their code.
        int Source(int i) const {
            return InRange(At(i).code, tk::kParamT, tk::kV9)
                       ? source.paramFirst_[static_cast<std::size_t>(i)]
                       : i;
        }

        // A node whose value the program may read from the node.
        bool Readable(int i, bool inBranch) const {
            return IsLeafCode(At(i).code) || (!Dependent(i) && !inBranch);
        }

        // A parameter-free operand with the value 2, 3 or 4.
        int SmallExponent(int i, bool inBranch) const {
            if (Dependent(i) || !Readable(i, inBranch)) return 0;
            const Real y = At(i).value;
            return y == 2 || y == 3 || y == 4 ? static_cast<int>(y) : 0;
        }

        bool AsPower(int i, bool inBranch, Operand& op) const {
            const Node& node = At(i);
            const auto& c = node.child;
            int base = 0;
            int n = 0;
            switch (node.code) {
                case tk::kPow:
                    base = c[0];
                    n = SmallExponent(c[1], inBranch);
                    break;
                case tk::kSquare:
                    base = c[0];
                    n = 2;
                    break;
                case tk::kCube:
                    base = c[0];
                    n = 3;
                    break;
                case tk::kSq:
                    base = c[1];
                    n = 2;
                    break;
                case tk::kCu:
                    base = c[1];
                    n = 3;
                    break;
                default:
                    return false;
            }
            if (n == 0 || !Readable(base, inBranch)) return false;
            op = Operand{fast::kPower, static_cast<std::uint8_t>(Source(base)), 0,
                         static_cast<std::uint8_t>(n)};
            return true;
        }

        bool AsOperand(int i, bool inBranch, Operand& op) const {
            if (Readable(i, inBranch)) {
                op = Operand{fast::kLeaf, static_cast<std::uint8_t>(Source(i)), 0, 0};
                return true;
            }
            if (!Dependent(i)) return false;
            if (AsPower(i, inBranch, op)) return true;
            const Node& node = At(i);
            if (node.code != tk::kMul && node.code != tk::kImplicitMul) return false;
            const int left = node.child[0];
            const int right = node.child[1];
            Operand power;
            if (Readable(left, inBranch) && Readable(right, inBranch)) {
                op = Operand{fast::kProduct, static_cast<std::uint8_t>(Source(left)),
                             static_cast<std::uint8_t>(Source(right)), 0};
                return true;
            }
            if (Readable(left, inBranch) && AsPower(right, inBranch, power)) {
                op = Operand{fast::kScaledPower, static_cast<std::uint8_t>(Source(left)), power.a,
                             power.n};
                return true;
            }
            if (AsPower(left, inBranch, power) && Readable(right, inBranch)) {
                op = Operand{fast::kScaledPower, static_cast<std::uint8_t>(Source(right)), power.a,
                             power.n};
                return true;
            }
            return false;
        }

        void EmitOperand(fast::Op family, int node, const Operand& op) {
            Emit(static_cast<fast::Op>(family + op.form), node, op.a, op.b, op.n);
        }

        // Emits the code that leaves the value of node i in the accumulator.
        void Value(int i, bool inBranch) {
            const Node& node = At(i);
            const int code = node.code;
            const auto& c = node.child;
            if (!Dependent(i) || IsLeafCode(code)) {
                if (Readable(i, inBranch)) {
                    Emit(fast::kLoad, i, Source(i));
                } else {
                    Ensure(i);
                }
                return;
            }
            Operand op;
            if (AsOperand(i, inBranch, op)) {
                EmitOperand(fast::kLoad, i, op);
                return;
            }
            switch (code) {
                case tk::kEnd:
                case tk::kUnaryPlus:
                    Value(code == tk::kEnd ? c[0] : c[1], inBranch);
                    return;
                case tk::kUnaryMinus:
                    Unary(fast::kNeg, i, c[1], inBranch);
                    return;
                case tk::kIfz:
                case tk::kIfp:
                case tk::kIfn:
                    Conditional(i, inBranch);
                    return;
                case tk::kAdd:
                    Binary(i, fast::kAdd, fast::kAdd, fast::kAddPop, inBranch);
                    return;
                case tk::kSub:
                    Binary(i, fast::kSub, fast::kRsub, fast::kSubPop, inBranch);
                    return;
                case tk::kMul:
                case tk::kImplicitMul:
                    Binary(i, fast::kMul, fast::kMul, fast::kMulPop, inBranch);
                    return;
                case tk::kDiv:
                    Binary(i, fast::kDiv, fast::kRdiv, fast::kDivPop, inBranch);
                    return;
                case tk::kPow:
                    Power(i, inBranch);
                    return;
                case tk::kSquare:
                case tk::kCube:
                    Value(c[0], inBranch);
                    Emit(fast::kPowN, i, 0, 0, code == tk::kSquare ? 2 : 3);
                    return;
                case tk::kSq:
                case tk::kCu:
                    Value(c[1], inBranch);
                    Emit(fast::kPowN, i, 0, 0, code == tk::kSq ? 2 : 3);
                    return;
                case tk::kSqr:
                    Unary(fast::kSqrt, i, c[1], inBranch);
                    return;
                case tk::kAbs:
                    Unary(fast::kAbs, i, c[1], inBranch);
                    return;
                case tk::kExp:
                    Unary(fast::kExp, i, c[1], inBranch);
                    return;
                case tk::kLn:
                    Unary(fast::kLn, i, c[1], inBranch);
                    return;
                case tk::kSin:
                    Unary(fast::kSin, i, c[1], inBranch);
                    return;
                case tk::kCos:
                    Unary(fast::kCos, i, c[1], inBranch);
                    return;
                default:
                    Computed(i, inBranch);
                    return;
            }
        }

        void Unary(fast::Op op, int i, int argument, bool inBranch) {
            Operand form;
            if (AsOperand(argument, inBranch, form)) {
                Emit(static_cast<fast::Op>(op + 1 + form.form), i, form.a, form.b, form.n);
                return;
            }
            Value(argument, inBranch);
            Emit(op, i);
        }

        // Binary operators other than ^: an operand form on the right, then
        // on the left (by the reversed operation), else both through the stack.
        void Binary(int i, fast::Op op, fast::Op reversed, fast::Op withPop, bool inBranch) {
            const int left = At(i).child[0];
            const int right = At(i).child[1];
            Operand l;
            Operand r;
            if (AsOperand(right, inBranch, r)) {
                if (AsOperand(left, inBranch, l)) {
                    EmitOperand(fast::kLoad, left, l);
                } else {
                    Value(left, inBranch);
                }
                EmitOperand(op, i, r);
                return;
            }
            if (AsOperand(left, inBranch, l)) {
                Value(right, inBranch);
                EmitOperand(reversed, i, l);
                return;
            }
            Value(left, inBranch);
            Emit(fast::kPush, i);
            Value(right, inBranch);
            Emit(withPop, i);
        }

        void Power(int i, bool inBranch) {
            const int base = At(i).child[0];
            const int exponent = At(i).child[1];
            if (const int n = SmallExponent(exponent, inBranch); n != 0) {
                Value(base, inBranch);
                Emit(fast::kPowN, i, 0, 0, n);
            } else if (Readable(exponent, inBranch)) {
                Value(base, inBranch);
                Emit(fast::kPowLeaf, i, Source(exponent));
            } else if (Readable(base, inBranch)) {
                Value(exponent, inBranch);
                Emit(fast::kRpowLeaf, i, Source(base));
            } else {
                Value(base, inBranch);
                Emit(fast::kPush, i);
                Value(exponent, inBranch);
                Emit(fast::kPowPop, i);
            }
        }

        void Conditional(int i, bool inBranch) {
            const Node& node = At(i);
            const int condition = node.child[1];
            const int offset = node.code - tk::kIfz;
            int test;
            if (Readable(condition, inBranch)) {
                test = Emit(static_cast<fast::Op>(fast::kJumpUnlessZeroLeaf + offset), i,
                            Source(condition));
            } else {
                Value(condition, inBranch);
                test = Emit(static_cast<fast::Op>(fast::kJumpUnlessZero + offset), i);
            }
            Value(node.child[2], true);
            const int skip = Emit(fast::kJump, i);
            PatchTarget(test);
            Value(node.child[3], true);
            PatchTarget(skip);
        }

        // The on-demand computation needs the block's own walk.
        void Ensure(int i) {
            if (Inlined()) failed = true;
            Emit(fast::kEnsure, i, i);
        }

        // Any other step: its operands go to their nodes and the walk's
        // computation runs (or a user function's body, inlined); the node
        // keeps the value.
        void Computed(int i, bool inBranch) {
            const int step = source.lastStep_[static_cast<std::size_t>(i)] - 1;
            const Step& s = source.order_[static_cast<std::size_t>(step)];
            const bool userCall = IsUserFunctionCode(At(i).code);
            // A parameter read from another node of its code: an inlined
            // body takes it from there, anything else from its own node.
            // Its copy cannot fail, so it may come after the other operands.
            const auto copiedParameter = [this](int argument) {
                return argument != 0 && Source(argument) != argument;
            };
            for (const int argument : s.arg) {
                if (argument == 0) continue;
                if (Dependent(argument) && !IsLeafCode(At(argument).code)) {
                    Value(argument, inBranch);
                    Emit(fast::kStore, i, argument);
                } else if (copiedParameter(argument)) {
                    if (!userCall) {
                        Value(argument, inBranch);
                        Emit(fast::kStore, i, argument);
                    }
                } else if (!Readable(argument, inBranch)) {
                    Ensure(argument);
                }
            }
            if (!userCall && Inlined()) failed = true;
            // An inlined call keeps no value: its body computes only what
            // the walk computes, and the inspection calls it again.
            const bool inlined = userCall && Inline(i);
            if (userCall && !inlined) {
                for (const int argument : s.arg) {
                    if (!copiedParameter(argument)) continue;
                    Value(argument, inBranch);
                    Emit(fast::kStore, i, argument);
                }
            }
            if (!inlined) Emit(userCall ? fast::kCall : fast::kCompute, i, 0, 0, 0, step);
            if (!Inlined() && !inlined) {
                block.kept_[static_cast<std::size_t>(i)] = true;
                block.keptNodes_[static_cast<std::size_t>(block.keptCount_++)] =
                    static_cast<std::uint8_t>(i);
            }
        }

        // Emits the body of the user function called by node i, when the body
        // is bound, has been evaluated and takes its parameters only from the
        // arguments; gives false (having emitted nothing) otherwise.
        bool Inline(int i) {
            const int code = At(i).code;
            if (failed || source.env_.functions == nullptr || block.inlineCount_ >= kMaxInlined) {
                return false;
            }
            CompiledBlock& body = source.env_.functions[code - tk::kUserFirst].body;
            if (!body.bound_ || !body.settled_ || !body.programReady_) return false;
            const auto& arguments = source
                                        .order_[static_cast<std::size_t>(
                                            source.lastStep_[static_cast<std::size_t>(i)] - 1)]
                                        .arg;
            // Every parameter of the body comes from an argument of the call
            // (a missing argument, which passes zero, is left to the call).
            for (int k = 0; k < body.fastParamCount_; ++k) {
                const int from = body.fastParams_[static_cast<std::size_t>(k)].source;
                if (from >= 4 || arguments[static_cast<std::size_t>(from)] == 0) return false;
            }
            const int mark = block.programSize_;
            const int stampIndex = block.inlineCount_++;
            InlineSite& site = block.inlineSites_[static_cast<std::size_t>(stampIndex)];
            site.function = &source.env_.functions[code - tk::kUserFirst];
            site.stamp = body.bindStamp_;
            site.copyCount = static_cast<std::uint8_t>(body.fastParamCount_);
            for (int k = 0; k < body.fastParamCount_; ++k) {
                const FastParam& fp = body.fastParams_[static_cast<std::size_t>(k)];
                site.to[static_cast<std::size_t>(k)] = fp.node;
                site.from[static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(Source(arguments[fp.source]));
            }
            const int enter = Emit(fast::kEnter, i, stampIndex, code - tk::kUserFirst);
            Builder inner{block, body, depth + 1};
            inner.Value(body.count_ + 1, false);
            inner.Emit(fast::kLeave, i);
            if (inner.failed || failed) {
                block.programSize_ = mark;
                block.inlineCount_ = stampIndex;
                return false;
            }
            PatchTarget(enter);
            return true;
        }
    };

    programSize_ = 0;
    programTarget_ = -1;
    keptCount_ = 0;
    inlineCount_ = 0;
    kept_.fill(false);
    Builder builder{*this, *this};
    builder.Value(count_ + 1, false);
    builder.Emit(fast::kEnd, count_ + 1);
    // A jump to the end ends there.
    for (int at = 0; at < programSize_; ++at) {
        Instr& in = program_[static_cast<std::size_t>(at)];
        if (in.op == fast::kJump && program_[in.x].op == fast::kEnd) in = program_[in.x];
    }
    TranslateProgram();
    programReady_ = true;
}

// The program as machine code, told which parameters it reads split and
// where the bodies it inlines keep their state.
void CompiledBlock::TranslateProgram() {
    std::array<std::uint8_t, native::Frame::kMaxSplit> splitParams{};
    const auto splitCount =
        static_cast<std::size_t>(std::min(fastParamCount_, native::Frame::kMaxSplit));
    for (std::size_t k = 0; k < splitCount; ++k)
        splitParams[k] = fastParams_[k].node;
    std::array<native::InlinedBody, kMaxInlined> bodies{};
    const auto bodyCount = static_cast<std::size_t>(inlineCount_);
    for (std::size_t k = 0; k < bodyCount; ++k) {
        const InlineSite& site = inlineSites_[k];
        CompiledBlock& body = site.function->body;
        native::InlinedBody& inlined = bodies[k];
        inlined.nodes = body.nodes_.data();
        inlined.stale = &body.stale_;
        inlined.degreesUsed = &body.degreesUsed_;
        inlined.keptNodes = {body.keptNodes_.data(), static_cast<std::size_t>(body.keptCount_)};
        inlined.copyCount = site.copyCount;
        inlined.to = site.to;
        inlined.from = site.from;
    }
    native_ = native::Translate({program_.data(), static_cast<std::size_t>(programSize_)},
                                {nodes_.data(), nodes_.size()}, {splitParams.data(), splitCount},
                                {bodies.data(), bodyCount});
}

}  // namespace qc
