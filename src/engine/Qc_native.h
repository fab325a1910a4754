// The fast program of a compiled block as machine code (x86-64 with its x87
// unit). Each instruction becomes the floating-point instructions that the
// program loop in Qc_eval.cpp executes for it, on the same values in the same
// order, so values, exception flags and the failing instruction are the
// loop's; the loop's dispatch and bookkeeping are gone. Programs with
// instructions that need the loop's C++ (computed steps, user function calls
// that are not inlined, on-demand subtrees, general powers) are not
// translated.
// Internal to the engine.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "engine/Qc_Expr.h"
#include "engine/Qc_fastop.h"
#include "numeric/D_Real.h"

namespace qc::native {

// A value as the sum of two doubles. The x87 unit loads an 80-bit value
// from memory several times slower than a double on some processors (AMD's
// Zen), so the code reads the parameters in this form: loading the high part
// and adding the low one gives the value exactly.
struct Split {
    double high;
    double low;
};

// Splits x exactly, without floating-point operations that could raise a
// flag. False for values whose low part would not be a normal double or
// zero (magnitudes below 2^-959 other than zero, and above 2^1024), for
// infinities, NaNs and encodings the unit does not support.
inline bool SplitExactly(const Real& x, Split& split) {
    constexpr int kExponentBias = 16383;
    constexpr int kDoubleBias = 1023;
    constexpr int kFractionBits = 52;
    constexpr int kLowBits = 11;  // of the 64-bit significand beyond a double's 53
    // The low part's unit is 2^(exponent - 63); it has to be a normal double.
    constexpr int kLowestExponent = -1022 + 63;
    constexpr int kHighestExponent = 1023;
    std::uint64_t significand = 0;
    std::uint16_t top = 0;
    std::memcpy(&significand, &x, sizeof significand);
    std::memcpy(&top, reinterpret_cast<const char*>(&x) + sizeof significand, sizeof top);
    const bool negative = (top & 0x8000) != 0;
    const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
    if ((top & 0x7FFF) == 0 && significand == 0) {
        split = {std::bit_cast<double>(sign), std::bit_cast<double>(sign)};
        return true;
    }
    const int exponent = (top & 0x7FFF) - kExponentBias;
    // Denormals and unnormals lack the explicit integer bit.
    if ((significand >> 63) == 0 || exponent < kLowestExponent || exponent > kHighestExponent)
        return false;
    const std::uint64_t fraction =
        (significand >> kLowBits) & ((std::uint64_t{1} << kFractionBits) - 1);
    split.high = std::bit_cast<double>(
        sign | static_cast<std::uint64_t>(exponent + kDoubleBias) << kFractionBits | fraction);
    const auto unit = std::bit_cast<double>(static_cast<std::uint64_t>(exponent - 63 + kDoubleBias)
                                            << kFractionBits);
    const auto rest = static_cast<double>(significand & ((std::uint64_t{1} << kLowBits) - 1));
    split.low = (negative ? -rest : rest) * unit;
    return true;
}

// What a run of the code reads and reports besides the nodes.
struct Frame {
    // Parameters the code reads from the frame, split; others come from their nodes.
    static constexpr int kMaxSplit = 16;
    static constexpr std::int32_t kDone = 0;
    // The loop has to run the program instead (an inlined body failed or
    // gave a value outside the plain range, whose rules only the loop has).
    static constexpr std::int32_t kUseLoop = -1;
    // kFailedAt + node: an instruction met an infinity or a NaN.
    static constexpr std::int32_t kFailedAt = 1;
    static constexpr std::uint8_t kUntouched = 2;

    std::int32_t exit = kDone;
    std::uint8_t degreeMode = 0;                       // in: the angle mode
    std::uint8_t degreesUsed = kUntouched;             // out: noted by a trigonometric instruction
    std::array<Split, kMaxSplit> params;               // in: the values of the split parameters
    alignas(16) std::array<Real, kNodeCount> pending;  // left operands waiting for their right one
};

// A user function body that the program inlines (the site of kEnter's a):
// on entry the code passes the arguments, clears the evaluated flags of the
// kept nodes, marks the body stale and notes the angle mode, as the loop does.
struct InlinedBody {
    Node* nodes = nullptr;
    bool* stale = nullptr;
    bool* degreesUsed = nullptr;
    std::span<const std::uint8_t> keptNodes;
    int copyCount = 0;
    std::array<std::uint8_t, 5> to{};    // body parameter node to[k] takes
    std::array<std::uint8_t, 5> from{};  // the caller's node from[k]
};

// Executable code owned by the object.
class Code {
  public:
    using Entry = Real (*)(Node* nodes, Frame* frame);

    Code(void* memory, std::size_t size);
    ~Code();
    Code(const Code&) = delete;
    Code& operator=(const Code&) = delete;

    // Runs the program on the block's nodes; gives the accumulator at its end.
    Real Run(Node* nodes, Frame& frame) const { return entry_(nodes, &frame); }

  private:
    void* memory_;
    std::size_t size_;
    Entry entry_;
};

// The program of a block with these nodes as code, or null when this machine
// cannot run it or the program uses an instruction that only the loop runs.
// The code reads parameter node splitParams[k] (k < kMaxSplit) from
// Frame::params[k]; numbers written in the line, whose values never change,
// become constants of the code. The caller runs the code only while every
// inlined body is still the one inlined.
std::shared_ptr<const Code> Translate(std::span<const fast::Instr> program,
                                      std::span<const Node> nodes,
                                      std::span<const std::uint8_t> splitParams,
                                      std::span<const InlinedBody> bodies);

// Translation is on unless turned off (tests compare with the loop).
void SetEnabled(bool enabled);
bool Enabled();

}  // namespace qc::native
