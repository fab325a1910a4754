// Numerical calculus on a function of one variable: the definite integral
// (adaptive splitting over Romberg integration), the derivative at a point
// (extrapolated central differences) and the indexed sum.
//
// Errors raised by the function or by the poll pass through unchanged; the
// routines keep nothing between calls.
#pragma once

#include <cstdint>

#include "mathlib/D_FunctionRef.h"
#include "numeric/D_Error.h"
#include "numeric/D_Real.h"

namespace qc {

// Messages of the floating-point faults these routines detect themselves.
inline constexpr const char* kDivisionByZeroMessage = "Floating point division by zero";
inline constexpr const char* kInvalidOperationMessage = "Invalid floating point operation";

// The subdivision depth the calculator passes to Integral.
inline constexpr std::uint16_t kIntegralDepth = 16;

// Integral of f from a to b to the relative accuracy given. An interval whose
// two halves differ in variation by a ratio above 100 is split, at most depth
// times; each remaining piece is integrated by Romberg's method.
// Raises "Illegal accuracy value" for accuracy <= 0 (before f is evaluated)
// and "Can't reach the accuracy requested" when a piece does not converge
// within 29 rows. poll runs before every evaluation in the Romberg stage and
// between its rows.
Real Integral(RealFunction f, Real a, Real b, Real accuracy, const Poll& poll = {},
              std::uint16_t depth = kIntegralDepth);

// Derivative of f at x, extrapolated from central differences whose first
// step is |step|·(|x| + 1). f(x) itself is evaluated first so that a point
// where f is undefined fails. No error for lack of convergence; a zero step
// raises the division fault. poll runs before every refinement.
Real Derivative(RealFunction f, Real x, Real step, const Poll& poll = {});

// Sum of f(t) for t = a, a + d, a + 2d, ... over round((b - a)/d) + 1 terms
// (ties to even); 0 without evaluation when that count is negative. A zero
// step raises the division fault, a term count beyond 2^31 - 1 the invalid
// operation fault. poll runs before every term.
Real IndexedSum(RealFunction f, Real a, Real b, Real step, const Poll& poll = {});

}  // namespace qc
