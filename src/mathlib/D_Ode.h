// Systems of ordinary differential equations dv/dt = f(t, v), integrated by
// the fourth-order Runge-Kutta method with step-doubling error control and
// local extrapolation.
#pragma once

#include <functional>
#include <span>

#include "mathlib/D_FunctionRef.h"
#include "numeric/D_Error.h"
#include "numeric/D_Real.h"

namespace qc {

// Writes the derivatives dv/dt at (v, t) to dvdt; both spans have the length
// of the system.
using OdeDerivatives = FunctionRef<void(std::span<const Real> v, Real t, std::span<Real> dvdt)>;
// Shown the state after every accepted step; may throw Abort.
using OdeOutput = std::function<void(std::span<const Real> v, Real t)>;

// The output count the calculator passes.
inline constexpr int kOdeOutputCount = 256;
// Most unknowns of a system.
inline constexpr int kMaxOdeUnknowns = 16;
// Accepted steps after which the integration gives up: millions more than a
// smooth system needs over its output intervals even at the finest accuracy,
// and a bound on a step size that collapses without ever reaching zero.
inline constexpr long kMaxOdeSteps = 1L << 22;

// Integrates from t1 to t2 the system whose initial values are in state (1 to
// 16 of them) to the relative accuracy given; state receives the values at t2
// (and is left unchanged on an error). The step never exceeds the output
// spacing: |t2 - t1|/|count|, or, for a negative count with t1 and t2 of the
// same sign, a spacing proportional to t that divides the range into |count|
// equal ratios. A count of 0 does nothing.
// Raises "Illegal accuracy value" for accuracy <= 0 and "Unable to find
// soluton" when the step no longer changes t (also when t1 = t2) or after
// kMaxOdeSteps steps. Errors of the callbacks pass through. poll runs before
// every retry of a rejected step.
void Integrate(OdeDerivatives derivatives, std::span<Real> state, int count,
               const OdeOutput& output, Real accuracy, Real t2, Real t1, const Poll& poll = {});

}  // namespace qc
