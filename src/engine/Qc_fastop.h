// Instructions of the fast evaluation program of a compiled block.
//
// The program keeps the running value in a register (the accumulator) and
// reads every value that does not depend on the parameters from the nodes.
// An operand form computes a small operand in registers:
//   leaf          v[a]
//   power         v[a]^n, n = 2..4, by the multiplications of the walk
//   product       v[a] × v[b]
//   scaled power  v[a] × v[b]^n
// The body of a user function may be inlined: its instructions read the
// body's nodes. Internal to the engine.
#pragma once

#include <cstdint>

#include "numeric/D_Real.h"

namespace qc::fast {

// Values the program shares with the walk.
inline constexpr Real kDegToRad = 0.017453292519943295769L;
inline constexpr Real kTrigPole = 1E18L;      // a larger trigonometric result is a pole
inline constexpr Real kTrigResidue = 1E-19L;  // a smaller one is rounding residue
// Magnitudes strictly between these need none of the rules for results out
// of range; doubles, so that the tests load them fast.
inline constexpr double kPlainHigh = 1e300;
inline constexpr double kPlainLow = 1e-300;

// Operand forms, added to the first instruction of a group below.
inline constexpr int kLeaf = 0;
inline constexpr int kPower = 1;
inline constexpr int kProduct = 2;
inline constexpr int kScaledPower = 3;
inline constexpr int kFormCount = 4;

enum Op : std::uint8_t {
    // acc := R, acc := acc op R, acc := R op acc; R an operand form (add the form).
    kLoad = 0,
    kAdd = kLoad + kFormCount,
    kSub = kAdd + kFormCount,
    kRsub = kSub + kFormCount,
    kMul = kRsub + kFormCount,
    kDiv = kMul + kFormCount,
    kRdiv = kDiv + kFormCount,
    // Push acc, then acc := R.
    kPushLoad = kRdiv + kFormCount,
    kFormOpsEnd = kPushLoad + kFormCount,
    // The stack of pending left operands: acc := pop op acc.
    kPush = kFormOpsEnd,
    kAddPop,
    kSubPop,
    kMulPop,
    kDivPop,
    kPowPop,
    // Powers: acc := acc ^ v[a], acc := v[a] ^ acc, acc := acc ^ n.
    kPowLeaf,
    kRpowLeaf,
    kPowN,
    // acc := f(acc), then acc := f(R) for the four operand forms (add 1 + the form).
    kNeg,
    kSqrt = kNeg + 1 + kFormCount,
    kAbs = kSqrt + 1 + kFormCount,
    kExp = kAbs + 1 + kFormCount,
    kLn = kExp + 1 + kFormCount,
    kSin = kLn + 1 + kFormCount,
    kCos = kSin + 1 + kFormCount,
    kStore = kCos + 1 + kFormCount,
    // v[a] := acc (an operand of a computed step): kStore above.
    // acc := the value of step x, computed by the walk's rules from the
    // operand values in the nodes; the node keeps the value.
    kCompute,
    // The same for a user function call (step x).
    kCall,
    // The body of user function b inlined: kEnter checks that the function
    // is still the one inlined (stamp a) and ready, passes the arguments
    // (already in the call's operand nodes) and makes the body's nodes the
    // current ones; otherwise it calls the function and goes to x. kLeave
    // applies the result rule of a function value, goes back to the caller's
    // nodes and keeps the value in the call node.
    kEnter,
    kLeave,
    // acc := v[a], computing the (parameter-free) subtree a first if the walk
    // has not reached it yet.
    kEnsure,
    // Lazy conditionals: go to x unless the condition (acc or v[a]) holds.
    kJumpUnlessZero,
    kJumpUnlessPositive,
    kJumpUnlessNegative,
    kJumpUnlessZeroLeaf,
    kJumpUnlessPositiveLeaf,
    kJumpUnlessNegativeLeaf,
    kJump,
    kEnd,
};

struct Instr {
    std::uint8_t op;
    std::uint8_t node;  // the node an error of this instruction names
    std::uint8_t a;     // operand nodes
    std::uint8_t b;
    std::uint8_t n;  // small whole exponent
    std::uint8_t unused;
    std::uint16_t x;  // jump target or step index
};

}  // namespace qc::fast
