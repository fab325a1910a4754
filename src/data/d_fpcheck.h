// Checked arithmetic for the statistics: the faults a trapping floating-point
// unit would raise (0/0, x/0, overflow, a bad operand) become errors with the
// usual messages instead of NaNs and infinities that travel on.
#pragma once

#include <cmath>

#include "mathlib/D_Calculus.h"
#include "numeric/D_Error.h"
#include "numeric/D_Real.h"

namespace qc {

inline constexpr const char* kFloatOverflowMessage = "Floating point overflow";

// a / b: 0/0 (or a bad operand) is the invalid operation, x/0 the division
// by zero, an infinite quotient the overflow.
inline Real CheckedQuotient(Real a, Real b) {
    if (std::isnan(a) || std::isnan(b) || (a == 0 && b == 0)) {
        throw Error(kInvalidOperationMessage);
    }
    if (b == 0) throw Error(kDivisionByZeroMessage);
    return a / b;
}

// v itself when finite; a NaN is the invalid operation, an infinity the
// overflow.
inline Real CheckedFinite(Real v) {
    if (std::isnan(v)) throw Error(kInvalidOperationMessage);
    if (std::isinf(v)) throw Error(kFloatOverflowMessage);
    return v;
}

}  // namespace qc
