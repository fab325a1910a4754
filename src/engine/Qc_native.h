// The fast program of a compiled block as machine code (x86-64 with its x87
// unit). Each instruction becomes the floating-point instructions that the
// program loop in Qc_eval.cpp executes for it, on the same values in the same
// order, so values, exception flags and the failing instruction are the
// loop's; the loop's dispatch and bookkeeping are gone. Programs with
// instructions that need the loop's C++ (computed steps, user function calls,
// inlined bodies, on-demand subtrees, general powers) are not translated.
// Internal to the engine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/Qc_Expr.h"
#include "engine/Qc_fastop.h"
#include "numeric/D_Real.h"

namespace qc::native {

// What a run of the code reads and reports besides the nodes.
struct Frame {
    static constexpr std::int32_t kDone = 0;
    // kFailedAt + node: an instruction met an infinity or a NaN.
    static constexpr std::int32_t kFailedAt = 1;
    static constexpr std::uint8_t kUntouched = 2;

    std::int32_t exit = kDone;
    std::uint8_t degreeMode = 0;                       // in: the angle mode
    std::uint8_t degreesUsed = kUntouched;             // out: noted by a trigonometric instruction
    alignas(16) std::array<Real, kNodeCount> pending;  // left operands waiting for their right one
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
std::shared_ptr<const Code> Translate(std::span<const fast::Instr> program,
                                      std::span<const Node> nodes);

// Translation is on unless turned off (tests compare with the loop).
void SetEnabled(bool enabled);
bool Enabled();

}  // namespace qc::native
