// Newton's method kept inside a bracket: a Newton step that would leave the
// bracket, or that shrinks it too slowly, is replaced by a bisection.
#pragma once

#include <functional>

#include "numeric/D_Real.h"

namespace qc {

// The value of the function to solve and its slope at one point.
struct ValueSlope {
    Real value;
    Real slope;
};

using ValueSlopeFunction = std::function<ValueSlope(Real)>;

// Iterations after which the solver gives up.
inline constexpr int kNewtonIterationLimit = 128;

// Solves f(x) = 0 for x between x1 and x2, starting from the guess in x (the
// middle of the bracket when the guess lies outside it), until a step is below
// accuracy·(|x| + 1). The solution is left in x.
// Raises Error "Cannot solve if F(x1)*F(x2) > 0" when f has the same sign at
// both ends, and "Can't reach the accuracy requested" after the iteration limit.
void SafeguardedNewton(const ValueSlopeFunction& f, Real& x, Real x1, Real x2, Real accuracy);

}  // namespace qc
