// Translation of the fast program into x86-64 machine code.
//
// Registers: rbx holds the nodes the instructions read (the block's, or an
// inlined body's while it runs, the block's then kept at rsp + 16), r12 the
// frame. Between two instructions the x87 stack holds the accumulator and,
// below it, the latest waiting left operands; the others have fixed places
// in the frame, since the program's stack depth at each instruction is known
// when it is translated. An instruction pushes its operand above the
// accumulator and combines the two. A C library function gets its argument
// in the 16 bytes at rsp with the x87 stack otherwise empty and gives its
// result in st0, as the ABI has it.
//
// The code runs about as fast as the C library's functions allow only when
// it adds few operations of its own: tests of a value's range read its
// exponent from a copy in memory, off the chain of dependent x87 operations,
// and the rare cases go to code out of line. Comparisons on the x87 unit use
// the ordered or unordered compare that the loop's C++ compiles to
// (relations ordered, equality unordered), so that a NaN raises the same
// flags in both.
#include "engine/Qc_native.h"

#include <math.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/Qc_token.h"

#if defined(__x86_64__) && defined(__linux__)
#include <sys/mman.h>
#define QC_NATIVE_CODE 1
#endif

namespace qc::native {
namespace {

bool enabled = true;

constexpr Real kLargest = std::numeric_limits<Real>::max();

using Byte = std::uint8_t;

// x86 condition codes of the near conditional jumps (0F 80+cc).
enum Condition : Byte {
    kBelow = 0x2,         // CF = 1
    kNotBelow = 0x3,      // CF = 0
    kEqual = 0x4,         // ZF = 1
    kNotEqual = 0x5,      // ZF = 0
    kBelowOrEqual = 0x6,  // CF = 1 or ZF = 1
    kAbove = 0x7,         // CF = 0 and ZF = 0
    kParity = 0xA,        // PF = 1 (unordered)
};

class Assembler {
  public:
    void Put(std::initializer_list<Byte> bytes) { code_.insert(code_.end(), bytes); }
    void Put32(std::uint32_t v) { PutLittleEndian(v, 4); }
    void Put64(std::uint64_t v) { PutLittleEndian(v, 8); }
    std::size_t Here() const { return code_.size(); }
    // A jump whose 32-bit displacement is patched later; gives its place.
    std::size_t Jump() {
        Put({0xE9});
        return Displacement();
    }
    std::size_t JumpIf(Condition c) {
        Put({0x0F, static_cast<Byte>(0x80 | c)});
        return Displacement();
    }
    void Patch(std::size_t at, std::size_t target) {
        const auto rel = static_cast<std::int32_t>(static_cast<std::int64_t>(target) -
                                                   static_cast<std::int64_t>(at + 4));
        std::memcpy(&code_[at], &rel, 4);
    }
    const std::vector<Byte>& Bytes() const { return code_; }

  private:
    void PutLittleEndian(std::uint64_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            code_.push_back(static_cast<Byte>(v >> (8 * k)));
    }
    std::size_t Displacement() {
        const std::size_t at = code_.size();
        Put32(0);
        return at;
    }
    std::vector<Byte> code_;
};

std::uint32_t NodeOffset(int index) {
    return static_cast<std::uint32_t>(static_cast<std::size_t>(index) * sizeof(Node) +
                                      offsetof(Node, value));
}

std::uint32_t PendingOffset(int depth) {
    return static_cast<std::uint32_t>(offsetof(Frame, pending) +
                                      static_cast<std::size_t>(depth) * sizeof(Real));
}

// Exponent ranges (unbiased) whose every value passes a range rule.
struct ExponentRange {
    int low;
    int high;
};
// Magnitudes in [2^-63, 2^59) lie inside (1E-19, 1E18).
constexpr ExponentRange kPlainTrig{-63, 58};

class Translator {
  public:
    Translator(std::span<const fast::Instr> program, std::span<const Node> nodes,
               std::span<const std::uint8_t> splitParams, std::span<const InlinedBody> bodies)
        : program_(program),
          nodes_(nodes),
          bodies_(bodies),
          starts_(program.size()),
          depthAt_(program.size(), -1),
          target_(program.size(), false) {
        splitSlot_.fill(-1);
        const std::size_t count = std::min<std::size_t>(splitParams.size(), Frame::kMaxSplit);
        for (std::size_t k = 0; k < count; ++k)
            splitSlot_[splitParams[k]] = static_cast<int>(k);
    }

    bool Run() {
        for (const fast::Instr& in : program_) {
            if (IsJump(in)) {
                if (in.x >= program_.size()) return false;
                target_[in.x] = true;
            }
        }
        Prologue();
        for (std::size_t k = 0; k < program_.size(); ++k) {
            // Jumps and their targets keep every waiting operand in memory.
            if (target_[k]) SpillWaiting();
            // A jump target has the depth of the jumps to it.
            if (depthAt_[k] >= 0 && depthAt_[k] != depth_) return false;
            starts_[k] = as_.Here();
            // The accumulator starts at 0, unless the first instruction
            // replaces it (a jump never targets the first instruction).
            accumulatorUnset_ = k == 0 && ReplacesAccumulator(program_[k]);
            if (k == 0 && !accumulatorUnset_) LoadZero();
            if (!Instruction(program_[k])) return false;
            if (depth_ < 0 || depth_ >= kNodeCount) return false;
        }
        epilogue_ = as_.Here();
        Epilogue();
        for (const Exit& e : exits_)
            as_.Patch(e.at, epilogue_);
        for (const Branch& b : branches_)
            as_.Patch(b.at, starts_[b.target]);
        for (const Failure& f : failures_)
            FailureStub(f);
        for (const OutOfLine& o : conversions_)
            ConversionStub(o);
        for (const OutOfLine& o : trigResults_)
            TrigResultStub(o);
        ConstantPool();
        return true;
    }

    const std::vector<Byte>& Bytes() const { return as_.Bytes(); }

  private:
    struct Exit {
        std::size_t at;
    };
    struct Branch {
        std::size_t at;
        std::size_t target;
    };
    struct Failure {
        std::size_t at;
        int registers;  // x87 registers in use
        std::int32_t exit;
        bool flagsOfTheLoop;  // compare as the loop's failure test does
    };
    // A jump out of line and where the code goes on.
    struct OutOfLine {
        std::size_t at;
        std::size_t resume;
    };

    // ---- Frame of the code ----
    void Prologue() {
        as_.Put({0x53, 0x41, 0x54});        // push rbx; push r12
        as_.Put({0x48, 0x83, 0xEC, 0x18});  // sub rsp, 24: rsp aligned to 16 for calls
        as_.Put({0x48, 0x89, 0xFB});        // mov rbx, rdi
        as_.Put({0x49, 0x89, 0xF4});        // mov r12, rsi
        if (!bodies_.empty()) as_.Put({0x48, 0x89, 0x7C, 0x24, kBlockNodes});  // mov [rsp+16], rdi
    }
    // Where the block's nodes are kept while rbx holds an inlined body's.
    static constexpr Byte kBlockNodes = 16;
    void Epilogue() {
        as_.Put({0x48, 0x83, 0xC4, 0x18});  // add rsp, 24
        as_.Put({0x41, 0x5C, 0x5B, 0xC3});  // pop r12; pop rbx; ret
    }
    void SetExit(std::int32_t exit) {
        as_.Put({0x41, 0xC7, 0x04, 0x24});  // mov dword [r12], exit
        as_.Put32(static_cast<std::uint32_t>(exit));
    }

    static bool ReplacesAccumulator(const fast::Instr& in) {
        constexpr int kGroup = 1 + fast::kFormCount;
        const bool load = in.op >= fast::kLoad && in.op < fast::kLoad + fast::kFormCount;
        const bool unaryOfOperand =
            in.op >= fast::kNeg && in.op < fast::kStore && (in.op - fast::kNeg) % kGroup != 0;
        return load || unaryOfOperand;
    }
    // The operand just pushed becomes the accumulator.
    void ReplaceAccumulator() {
        if (!accumulatorUnset_) ReplaceBelow();
    }

    // ---- x87 pieces ----
    void Pop() { as_.Put({0xDD, 0xD8}); }            // fstp st0
    void Duplicate() { as_.Put({0xD9, 0xC0}); }      // fld st0
    void ReplaceBelow() { as_.Put({0xDD, 0xD9}); }   // fstp st1
    void LoadZero() { as_.Put({0xD9, 0xEE}); }       // fldz
    void MultiplyBelow() { as_.Put({0xDE, 0xC9}); }  // fmulp st1
    // Pushes the value of a node of the current context: from memory unless
    // it is known without reading the node.
    void LoadNode(int index) {
        if (LoadKnown(context_, index)) return;
        as_.Put({0xDB, 0xAB});  // fld tbyte [rbx + disp32]
        as_.Put32(NodeOffset(index));
    }
    // A split parameter comes from the frame, a number written in the line
    // is a constant, and a parameter of an inlined body is the argument its
    // caller passed when that is known so.
    bool LoadKnown(int context, int index) {
        const auto at = static_cast<std::size_t>(index);
        if (at >= static_cast<std::size_t>(kNodeCount)) return false;
        if (context == 0 && splitSlot_[at] >= 0) {
            const auto split = static_cast<std::uint32_t>(
                offsetof(Frame, params) + static_cast<std::size_t>(splitSlot_[at]) * sizeof(Split));
            as_.Put({0x41, 0xDD, 0x84, 0x24});  // fld qword [r12 + disp32]
            as_.Put32(split + offsetof(Split, high));
            as_.Put({0x41, 0xDC, 0x84, 0x24});  // fadd qword [r12 + disp32]
            as_.Put32(split + offsetof(Split, low));
            return true;
        }
        const Node* node = NodeOf(context, index);
        if (node != nullptr && node->code == tk::kNumber) {
            LoadLiteral(node->value);
            return true;
        }
        if (context == 0) return false;
        const InlinedBody& body = *contexts_[static_cast<std::size_t>(context)].body;
        for (int k = 0; k < body.copyCount; ++k) {
            if (body.to[static_cast<std::size_t>(k)] == index) {
                return LoadKnown(contexts_[static_cast<std::size_t>(context)].caller,
                                 body.from[static_cast<std::size_t>(k)]);
            }
        }
        return false;
    }
    const Node* NodeOf(int context, int index) const {
        const auto at = static_cast<std::size_t>(index);
        if (context != 0) return &contexts_[static_cast<std::size_t>(context)].body->nodes[at];
        return at < nodes_.size() ? &nodes_[at] : nullptr;
    }
    // Pushes a constant by the fastest load that gives it exactly.
    void LoadLiteral(Real value) {
        Split split{};
        if (value == 0 && !std::signbit(value)) {
            LoadZero();
        } else if (value == 1) {
            as_.Put({0xD9, 0xE8});  // fld1
        } else if (!SplitExactly(value, split)) {
            LoadPooled({0xDB, 0x2D}, &value, 10);  // fld tbyte [rip + disp32]
        } else if (split.low != 0) {
            LoadPooled({0xDD, 0x05}, &split.high, 8);  // fld qword [rip + disp32]
            LoadPooled({0xDC, 0x05}, &split.low, 8);   // fadd qword [rip + disp32]
        } else if (IsSingle(split.high)) {
            const auto single = static_cast<float>(split.high);
            LoadPooled({0xD9, 0x05}, &single, 4);  // fld dword [rip + disp32]
        } else {
            LoadPooled({0xDD, 0x05}, &split.high, 8);
        }
    }
    void LoadConstant(const Real* value) {
        as_.Put({0x48, 0xB8});  // mov rax, imm64
        as_.Put64(reinterpret_cast<std::uintptr_t>(value));
        as_.Put({0xDB, 0x28});  // fld tbyte [rax]
    }
    // A normal double that a float holds exactly (tested on its bits: a
    // conversion that overflowed would raise a flag).
    static bool IsSingle(double d) {
        constexpr int kDroppedBits = 52 - 23;
        const auto bits = std::bit_cast<std::uint64_t>(d);
        const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
        const bool dropped = (bits & ((std::uint64_t{1} << kDroppedBits) - 1)) != 0;
        return exponent >= -126 && exponent <= 127 && !dropped;
    }
    // An instruction (opcode and RIP-relative ModRM byte) on a constant of
    // `size` bytes kept after the code.
    void LoadPooled(std::initializer_list<Byte> opcode, const void* value, std::size_t size) {
        as_.Put(opcode);
        PooledConstant c{as_.Here(), {}, size};
        std::memcpy(c.bytes.data(), value, size);
        pool_.push_back(c);
        as_.Put32(0);
    }
    // Each constant aligned to its size (the 10-byte ones to 16).
    void ConstantPool() {
        for (const PooledConstant& c : pool_) {
            const std::size_t alignment = c.size > 8 ? 16 : c.size;
            while (as_.Here() % alignment != 0)
                as_.Put({0xCC});
            as_.Patch(c.at, as_.Here());
            for (std::size_t k = 0; k < c.size; ++k)
                as_.Put({c.bytes[k]});
        }
    }
    // The reciprocal of a number written in the line that is a power of two:
    // a division by it is the multiplication by its reciprocal, which rounds
    // the same exact quotient (and raises the same flags), only faster.
    bool ExactReciprocal(int index, Real& reciprocal) const {
        const Node* found = NodeOf(context_, index);
        if (found == nullptr) return false;
        const Node& node = *found;
        if (node.code != tk::kNumber || !std::isnormal(node.value)) return false;
        int exponent = 0;
        if (std::fabs(std::frexp(node.value, &exponent)) != 0.5L) return false;
        reciprocal = 1 / node.value;
        return std::isnormal(reciprocal);
    }

    // st0 := st0^n by the multiplications of the walk's power rule.
    void SmallPower(int n) {
        if (n == 3) {
            Duplicate();
            as_.Put({0xD8, 0xC8});  // fmul st0, st0: s = x*x
            MultiplyBelow();        // x*s
            return;
        }
        as_.Put({0xD8, 0xC8});
        if (n == 4) as_.Put({0xD8, 0xC8});
    }
    static bool ValidPower(int n) { return n >= 2 && n <= 4; }

    // Pushes the value of an operand form.
    bool Operand(const fast::Instr& in, int form) {
        switch (form) {
            case fast::kLeaf:
                LoadNode(in.a);
                return true;
            case fast::kPower:
                if (!ValidPower(in.n)) return false;
                LoadNode(in.a);
                SmallPower(in.n);
                return true;
            case fast::kProduct:
                LoadNode(in.a);
                LoadNode(in.b);
                MultiplyBelow();
                return true;
            default:
                if (!ValidPower(in.n)) return false;
                LoadNode(in.b);
                SmallPower(in.n);
                LoadNode(in.a);
                MultiplyBelow();
                return true;
        }
    }

    // The waiting operands. The latest ones stay in x87 registers below the
    // accumulator (at most kMaxResident of them), the others have their
    // places in the frame; calls and jumps move them all there.
    static constexpr int kMaxResident = 3;
    static bool IsJump(const fast::Instr& in) {
        return in.op >= fast::kJumpUnlessZero && in.op <= fast::kJump;
    }
    // st0 becomes the latest waiting operand.
    void PushAccumulator() {
        if (resident_ == kMaxResident) SpillWaiting();
        ++resident_;
        ++depth_;
    }
    // Moves the waiting operands held in registers (below st0) to the frame.
    void SpillWaiting() {
        for (int k = 0; k < resident_; ++k) {
            as_.Put({0xD9, 0xC9});              // fxch st1: the latest one on top
            as_.Put({0x41, 0xDB, 0xBC, 0x24});  // fstp tbyte [r12 + disp32]
            as_.Put32(PendingOffset(depth_ - 1 - k));
        }
        resident_ = 0;
    }
    // acc := latest waiting operand (op) acc. In a register it is st1 below
    // the accumulator; from the frame it comes above it.
    enum class Combine { kAdd, kSub, kMul, kDiv };
    void PopWaiting(Combine op) {
        --depth_;
        if (resident_ > 0) {
            --resident_;
            switch (op) {
                case Combine::kAdd:
                    as_.Put({0xDE, 0xC1});  // faddp st1
                    return;
                case Combine::kSub:
                    as_.Put({0xDE, 0xE9});  // fsubp st1: st1 - st0
                    return;
                case Combine::kMul:
                    MultiplyBelow();
                    return;
                case Combine::kDiv:
                    as_.Put({0xDE, 0xF9});  // fdivp st1: st1 / st0
                    return;
            }
        }
        as_.Put({0x41, 0xDB, 0xAC, 0x24});  // fld tbyte [r12 + disp32]
        as_.Put32(PendingOffset(depth_));
        switch (op) {
            case Combine::kAdd:
                as_.Put({0xDE, 0xC1});  // faddp st1
                return;
            case Combine::kSub:
                as_.Put({0xDE, 0xE1});  // fsubrp st1: st0 - st1
                return;
            case Combine::kMul:
                MultiplyBelow();
                return;
            case Combine::kDiv:
                as_.Put({0xDE, 0xF1});  // fdivrp st1: st0 / st1
                return;
        }
    }

    // Leaves for the failure stub when st0 is an infinity, a NaN or a value
    // the unit does not support, the values that fail the loop's test
    // |x| <= largest. fxam classifies without raising a flag: C0 (bit 0 of
    // ah after fnstsw) marks NaN, infinity and empty; C2 or C3 (bits 2, 6)
    // marks normal, zero and denormal values, neither an unsupported one.
    // `above` x87 registers are in use above the waiting operands.
    // A failure inside an inlined body is left to the loop, which names it.
    void CheckFinite(const fast::Instr& in, int above) {
        const int registers = resident_ + above;
        const std::int32_t exit = context_ == 0 ? Frame::kFailedAt + in.node : Frame::kUseLoop;
        as_.Put({0xD9, 0xE5});        // fxam
        as_.Put({0xDF, 0xE0});        // fnstsw ax
        as_.Put({0xF6, 0xC4, 0x01});  // test ah, C0
        failures_.push_back({as_.JumpIf(kNotEqual), registers, exit, true});
        as_.Put({0xF6, 0xC4, 0x44});  // test ah, C2 | C3
        failures_.push_back({as_.JumpIf(kEqual), registers, exit, true});
    }
    void FailureStub(const Failure& f) {
        as_.Patch(f.at, as_.Here());
        if (f.flagsOfTheLoop) {
            // The loop's test |x| <= largest, which raises the invalid-operation
            // flag for a NaN as the loop's does.
            Duplicate();
            as_.Put({0xD9, 0xE1});  // fabs
            LoadConstant(&kLargest);
            as_.Put({0xDF, 0xF1});  // fcomip st1
            Pop();
        }
        for (int k = 0; k < f.registers; ++k)
            Pop();
        SetExit(f.exit);
        LoadZero();  // a result to return
        as_.Patch(as_.Jump(), epilogue_);
    }

    void Call(Real (*function)(Real)) {
        SpillWaiting();
        as_.Put({0xDB, 0x3C, 0x24});  // fstp tbyte [rsp]
        as_.Put({0x48, 0xB8});        // mov rax, imm64
        as_.Put64(reinterpret_cast<std::uintptr_t>(function));
        as_.Put({0xFF, 0xD0});  // call rax
    }

    // The angle mode of the frame, noted as used; in degrees st0 is
    // converted out of line.
    void AngleToRadians() {
        as_.Put({0x41, 0x0F, 0xB6, 0x44, 0x24});  // movzx eax, byte [r12 + mode]
        as_.Put({static_cast<Byte>(offsetof(Frame, degreeMode))});
        as_.Put({0x41, 0x88, 0x44, 0x24});  // mov [r12 + used], al
        as_.Put({static_cast<Byte>(offsetof(Frame, degreesUsed))});
        as_.Put({0x84, 0xC0});  // test al, al
        const std::size_t at = as_.JumpIf(kNotEqual);
        conversions_.push_back({at, as_.Here()});
    }
    void ConversionStub(const OutOfLine& o) {
        as_.Patch(o.at, as_.Here());
        LoadConstant(&fast::kDegToRad);
        MultiplyBelow();
        as_.Patch(as_.Jump(), o.resume);
    }

    // The trigonometric result rule on st0: a huge value is a pole (the
    // invalid result), a tiny one is 0. Magnitudes in [2^-63, 2^59), inside
    // (1E-19, 1E18), pass on their exponent, read from a single-precision
    // copy (rounding can only move a magnitude to a bound of that range, and
    // a result of the rule's functions never overflows it); the others take
    // the loop's test out of line.
    void TrigResult() {
        constexpr int kBias = 127;
        constexpr int kMantissaBits = 23;
        as_.Put({0xD9, 0x14, 0x24});  // fst dword [rsp]
        as_.Put({0x8B, 0x04, 0x24});  // mov eax, [rsp]
        as_.Put({0x25});              // and eax, exponent bits
        as_.Put32(0x7F800000);
        as_.Put({0x2D});  // sub eax, low
        as_.Put32(static_cast<std::uint32_t>(kBias + kPlainTrig.low) << kMantissaBits);
        as_.Put({0x3D});  // cmp eax, high - low
        as_.Put32(static_cast<std::uint32_t>(kPlainTrig.high - kPlainTrig.low) << kMantissaBits);
        const std::size_t at = as_.JumpIf(kAbove);
        trigResults_.push_back({at, as_.Here()});
    }
    void TrigResultStub(const OutOfLine& o) {
        as_.Patch(o.at, as_.Here());
        LoadConstant(&fast::kTrigPole);  // st0 = pole, st1 = r
        as_.Put({0xD9, 0xC1});           // fld st1
        as_.Put({0xD9, 0xE1});           // fabs: st0 = m
        as_.Put({0xDB, 0xF1});           // fcomi st1: m > pole is "above"
        ReplaceBelow();                  // st0 = m, st1 = r
        const std::size_t pole = as_.JumpIf(kAbove);
        LoadConstant(&fast::kTrigResidue);  // st0 = residue, st1 = m, st2 = r
        as_.Put({0xDF, 0xF1});              // fcomip st1: residue > m is "above"
        Pop();                              // st0 = r
        const std::size_t residue = as_.JumpIf(kAbove);
        as_.Patch(as_.Jump(), o.resume);
        // A pole: the invalid result 0/0, as the loop makes it.
        as_.Patch(pole, as_.Here());
        Pop();
        Pop();
        LoadZero();
        as_.Put({0xD8, 0xF0});  // fdiv st0, st0
        as_.Patch(as_.Jump(), o.resume);
        as_.Patch(residue, as_.Here());
        Pop();
        LoadZero();
        as_.Patch(as_.Jump(), o.resume);
    }

    void Trig(Real (*function)(Real)) {
        AngleToRadians();
        Call(function);
        TrigResult();
    }

    void BranchTo(Condition c, std::size_t target) {
        branches_.push_back({as_.JumpIf(c), target});
        depthAt_[target] = depth_;
    }
    // After an unordered compare: on to instruction `target` unless equal.
    void BranchUnlessEqual(std::size_t target) {
        BranchTo(kNotEqual, target);
        BranchTo(kParity, target);
    }

    // ---- Inlined bodies ----
    // The nodes an instruction reads: the block's (context 0) or those of an
    // inlined body, entered from its caller's context.
    struct Context {
        const InlinedBody* body;
        int caller;
    };
    void PutAddress(std::initializer_list<Byte> movImm64, const void* address) {
        as_.Put(movImm64);
        as_.Put64(reinterpret_cast<std::uintptr_t>(address));
    }
    bool Enter(const fast::Instr& in) {
        if (in.a >= bodies_.size()) return false;
        const InlinedBody& body = bodies_[in.a];
        if (body.nodes == nullptr || body.copyCount > static_cast<int>(body.to.size()))
            return false;
        PutAddress({0x48, 0xBA}, body.nodes);  // mov rdx, nodes
        for (int k = 0; k < body.copyCount; ++k) {
            // The argument's 80 bits, copied as integers.
            const std::uint32_t from = NodeOffset(body.from[static_cast<std::size_t>(k)]);
            const std::uint32_t to = NodeOffset(body.to[static_cast<std::size_t>(k)]);
            as_.Put({0x48, 0x8B, 0x83});  // mov rax, [rbx + from]
            as_.Put32(from);
            as_.Put({0x48, 0x89, 0x82});  // mov [rdx + to], rax
            as_.Put32(to);
            as_.Put({0x0F, 0xB7, 0x83});  // movzx eax, word [rbx + from + 8]
            as_.Put32(from + 8);
            as_.Put({0x66, 0x89, 0x82});  // mov [rdx + to + 8], ax
            as_.Put32(to + 8);
        }
        for (const std::uint8_t kept : body.keptNodes) {
            as_.Put({0xC6, 0x82});  // mov byte [rdx + evaluated], 0
            as_.Put32(static_cast<std::uint32_t>(kept * sizeof(Node) + offsetof(Node, evaluated)));
            as_.Put({0x00});
        }
        PutAddress({0x48, 0xB8}, body.stale);     // mov rax, stale
        as_.Put({0xC6, 0x00, 0x01});              // mov byte [rax], 1
        as_.Put({0x41, 0x0F, 0xB6, 0x44, 0x24});  // movzx eax, byte [r12 + mode]
        as_.Put({static_cast<Byte>(offsetof(Frame, degreeMode))});
        PutAddress({0x48, 0xBA}, body.degreesUsed);  // mov rdx, degreesUsed
        as_.Put({0x88, 0x02});                       // mov [rdx], al
        PutAddress({0x48, 0xBB}, body.nodes);        // mov rbx, nodes
        contexts_.push_back({&body, context_});
        context_ = static_cast<int>(contexts_.size()) - 1;
        return true;
    }
    // The value of a function has to lie in the plain range (1E-300, 1E300);
    // the loop applies the rules outside it.
    bool Leave() {
        if (context_ == 0) return false;
        Duplicate();
        as_.Put({0xD9, 0xE1});  // fabs: st0 = m
        LoadPooled({0xDD, 0x05}, &fast::kPlainHigh, 8);
        as_.Put({0xDF, 0xF1});  // fcomip st1: high > m is "above"
        failures_.push_back({as_.JumpIf(kBelowOrEqual), resident_ + 2, Frame::kUseLoop, false});
        LoadPooled({0xDD, 0x05}, &fast::kPlainLow, 8);
        as_.Put({0xDF, 0xF1});  // fcomip st1: low < m is "below"
        failures_.push_back({as_.JumpIf(kNotBelow), resident_ + 2, Frame::kUseLoop, false});
        Pop();
        context_ = contexts_[static_cast<std::size_t>(context_)].caller;
        if (context_ == 0) {
            as_.Put({0x48, 0x8B, 0x5C, 0x24, kBlockNodes});  // mov rbx, [rsp + 16]
        } else {
            PutAddress({0x48, 0xBB}, contexts_[static_cast<std::size_t>(context_)].body->nodes);
        }
        return true;
    }

    bool Instruction(const fast::Instr& in);
    bool FormInstruction(const fast::Instr& in);
    bool UnaryInstruction(const fast::Instr& in);

    std::span<const fast::Instr> program_;
    std::span<const Node> nodes_;
    std::span<const InlinedBody> bodies_;
    std::vector<Context> contexts_{{nullptr, 0}};
    int context_ = 0;
    std::vector<std::size_t> starts_;
    std::vector<int> depthAt_;       // the stack depth of jump targets
    std::vector<bool> target_;       // instructions that jumps go to
    int depth_ = 0;                  // waiting operands before the current instruction
    int resident_ = 0;               // of them in x87 registers
    bool accumulatorUnset_ = false;  // no accumulator below the first operand
    std::size_t epilogue_ = 0;
    Assembler as_;
    std::vector<Exit> exits_;
    std::vector<Branch> branches_;
    std::vector<Failure> failures_;
    std::vector<OutOfLine> conversions_;
    std::vector<OutOfLine> trigResults_;
    struct PooledConstant {
        std::size_t at;  // of the load's displacement
        std::array<Byte, 16> bytes;
        std::size_t size;
    };
    std::vector<PooledConstant> pool_;
    std::array<int, kNodeCount> splitSlot_{};  // the frame's place of a split parameter node
};

// acc := R, acc := acc op R, acc := R op acc, push acc then acc := R.
bool Translator::FormInstruction(const fast::Instr& in) {
    const int form = in.op % fast::kFormCount;
    const int family = in.op - form;
    if (Real reciprocal = 0;
        family == fast::kDiv && form == fast::kLeaf && ExactReciprocal(in.a, reciprocal)) {
        LoadLiteral(reciprocal);
        MultiplyBelow();
        return true;
    }
    if (family == fast::kRdiv) CheckFinite(in, 1);
    if (family == fast::kPushLoad) PushAccumulator();
    if (!Operand(in, form)) return false;
    switch (family) {
        case fast::kLoad:
            ReplaceAccumulator();
            return true;
        case fast::kPushLoad:
            return true;
        case fast::kAdd:
            as_.Put({0xDE, 0xC1});  // faddp st1: acc + R
            return true;
        case fast::kSub:
            as_.Put({0xDE, 0xE9});  // fsubp st1: acc - R
            return true;
        case fast::kRsub:
            as_.Put({0xDE, 0xE1});  // fsubrp st1: R - acc
            return true;
        case fast::kMul:
            MultiplyBelow();
            return true;
        case fast::kDiv:
            if (form != fast::kLeaf) CheckFinite(in, 2);
            as_.Put({0xDE, 0xF9});  // fdivp st1: acc / R
            return true;
        default:                    // kRdiv
            as_.Put({0xDE, 0xF1});  // fdivrp st1: R / acc
            return true;
    }
}

// acc := f(acc) or f(R).
bool Translator::UnaryInstruction(const fast::Instr& in) {
    constexpr int kGroup = 1 + fast::kFormCount;
    const int variant = (in.op - fast::kNeg) % kGroup;
    if (variant > 0) {
        if (!Operand(in, variant - 1)) return false;
        ReplaceAccumulator();
    }
    switch (in.op - variant) {
        case fast::kNeg:
            as_.Put({0xD9, 0xE0});  // fchs
            return true;
        case fast::kSqrt:
            as_.Put({0xD9, 0xFA});  // fsqrt
            return true;
        case fast::kAbs:
            as_.Put({0xD9, 0xE1});  // fabs
            return true;
        case fast::kExp:
            CheckFinite(in, 1);
            Call(&::expl);
            return true;
        case fast::kLn:
            Call(&::logl);
            return true;
        case fast::kSin:
            Trig(&::sinl);
            return true;
        default:  // kCos
            Trig(&::cosl);
            return true;
    }
}

bool Translator::Instruction(const fast::Instr& in) {
    if (in.op < fast::kFormOpsEnd) return FormInstruction(in);
    if (in.op >= fast::kNeg && in.op < fast::kStore) return UnaryInstruction(in);
    if (IsJump(in)) SpillWaiting();
    switch (in.op) {
        case fast::kPush:
            PushAccumulator();
            Duplicate();
            return true;
        case fast::kAddPop:
            PopWaiting(Combine::kAdd);
            return true;
        case fast::kSubPop:
            PopWaiting(Combine::kSub);
            return true;
        case fast::kMulPop:
            PopWaiting(Combine::kMul);
            return true;
        case fast::kDivPop:
            CheckFinite(in, 1);
            PopWaiting(Combine::kDiv);
            return true;
        case fast::kPowN:
            if (!ValidPower(in.n)) return false;
            SmallPower(in.n);
            return true;
        case fast::kJumpUnlessZero:
            CheckFinite(in, 1);
            as_.Put({0xD9, 0xEE, 0xDF, 0xE9});  // fldz; fucomip st1
            BranchUnlessEqual(in.x);
            return true;
        case fast::kJumpUnlessPositive:
            CheckFinite(in, 1);
            as_.Put({0xD9, 0xEE, 0xD9, 0xC9});  // fldz; fxch st1
            as_.Put({0xDB, 0xF1});              // fcomi st1: acc > 0 is "above"
            ReplaceBelow();
            BranchTo(kBelowOrEqual, in.x);
            return true;
        case fast::kJumpUnlessNegative:
            CheckFinite(in, 1);
            as_.Put({0xD9, 0xEE, 0xDF, 0xF1});  // fldz; fcomip st1: 0 > acc is "above"
            BranchTo(kBelowOrEqual, in.x);
            return true;
        case fast::kJumpUnlessZeroLeaf:
            LoadNode(in.a);
            as_.Put({0xD9, 0xEE, 0xDF, 0xE9});  // fldz; fucomip st1
            Pop();
            BranchUnlessEqual(in.x);
            return true;
        case fast::kJumpUnlessPositiveLeaf:
            LoadZero();
            LoadNode(in.a);
            as_.Put({0xDF, 0xF1});  // fcomip st1: x > 0 is "above"
            Pop();
            BranchTo(kBelowOrEqual, in.x);
            return true;
        case fast::kJumpUnlessNegativeLeaf:
            LoadNode(in.a);
            as_.Put({0xD9, 0xEE, 0xDF, 0xF1});  // fldz; fcomip st1: 0 > x is "above"
            Pop();
            BranchTo(kBelowOrEqual, in.x);
            return true;
        case fast::kJump:
            branches_.push_back({as_.Jump(), in.x});
            depthAt_[in.x] = depth_;
            return true;
        case fast::kEnd:
            if (context_ != 0) return false;
            exits_.push_back({as_.Jump()});
            return true;
        case fast::kEnter:
            return Enter(in);
        case fast::kLeave:
            return Leave();
        default:
            // Computed steps, calls, stores, on-demand subtrees and
            // general powers stay with the loop.
            return false;
    }
}

}  // namespace

Code::Code(void* memory, std::size_t size)
    : memory_(memory), size_(size), entry_(reinterpret_cast<Entry>(memory)) {}

Code::~Code() {
#ifdef QC_NATIVE_CODE
    munmap(memory_, size_);
#endif
}

std::shared_ptr<const Code> Translate(std::span<const fast::Instr> program,
                                      std::span<const Node> nodes,
                                      std::span<const std::uint8_t> splitParams,
                                      std::span<const InlinedBody> bodies) {
#ifdef QC_NATIVE_CODE
    if (!enabled || program.empty()) return nullptr;
    Translator translator(program, nodes, splitParams, bodies);
    if (!translator.Run()) return nullptr;
    const std::vector<Byte>& bytes = translator.Bytes();
    void* memory =
        mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    std::memcpy(memory, bytes.data(), bytes.size());
    if (mprotect(memory, bytes.size(), PROT_READ | PROT_EXEC) != 0) {
        munmap(memory, bytes.size());
        return nullptr;
    }
    return std::make_shared<const Code>(memory, bytes.size());
#else
    (void)program;
    (void)nodes;
    (void)splitParams;
    (void)bodies;
    return nullptr;
#endif
}

void SetEnabled(bool on) {
    enabled = on;
}

bool Enabled() {
    return enabled;
}

}  // namespace qc::native
