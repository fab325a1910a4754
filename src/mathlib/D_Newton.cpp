/*
 * Finds a root of f between x1 and x2 by Newton steps from the guess in x. It bisects instead
 * whenever a step would land outside the bracket, or is more than half the step before. Each new
 * point replaces the bracket end whose value has the same sign, so f stays <= 0 at x1 and >= 0 at
 * x2.
 */
#include "mathlib/D_Newton.h"

#include <cmath>
#include <utility>

#include "numeric/D_Error.h"

namespace qc {

void SafeguardedNewton(const ValueSlopeFunction& f, Real& x, Real x1, Real x2, Real accuracy) {
    Real f1 = f(x1).value;
    Real f2 = f(x2).value;
    if (f1 * f2 > 0) throw Error("Cannot solve if F(x1)*F(x2) > 0");
    // From here on f <= 0 at x1 and f >= 0 at x2.
    if (f1 > 0) {
        std::swap(x1, x2);
        std::swap(f1, f2);
    }
    Real dx = std::fabs(x2 - x1);
    Real dxOld = dx;
    if ((x - x1) * (x - x2) > 0) x = (x1 + x2) / 2;
    ValueSlope at = f(x);
    for (int iteration = 0;;) {
        dxOld = dx;
        // The Newton target x - value/slope lies outside [x1, x2] exactly when slope·(target - x2)
        // and slope·(target - x1) share a sign. A zero slope with a nonzero value gives value² > 0
        // and so counts as leaving.
        const bool leavesBracket =
            ((x - x2) * at.slope - at.value) * ((x - x1) * at.slope - at.value) > 0;
        const bool tooSlow = std::fabs(2 * at.value) > std::fabs(dxOld * at.slope);
        if (leavesBracket || tooSlow) {
            dx = (x2 - x1) / 2;
            x = x1 + dx;
            if (x == x1) return;
        } else {
            // An exact zero is a solution even where the slope vanishes.
            dx = at.value == 0 ? 0 : at.value / at.slope;
            const Real previous = x;
            x -= dx;
            if (x == previous) return;
        }
        if (std::fabs(dx) < accuracy * (std::fabs(x) + 1)) return;
        if (++iteration > kNewtonIterationLimit) throw Error("Can't reach the accuracy requested");
        at = f(x);
        if (at.value < 0) {
            x1 = x;
        } else {
            x2 = x;
        }
    }
}

}  // namespace qc
