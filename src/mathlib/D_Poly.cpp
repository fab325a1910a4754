/*
 * Evaluates coefficient vectors by Horner's rule, also for the stored regression polynomial.
 */
#include "mathlib/D_Poly.h"

#include "numeric/D_Error.h"

namespace qc {

Real EvaluatePolynomial(const Vector& coefficients, Real x) {
    const auto c = coefficients.Elements();
    if (c.empty()) throw Error("Undefined polynomial coefficients");
    Real r = c.back();
    // Counts i down from size-2 to 0 without the unsigned index wrapping.
    for (auto i = c.size() - 1; i-- > 0;)
        r = x * r + c[i];
    return r;
}

Real Poly(const RegressionPolynomial& regression, Real x) {
    return EvaluatePolynomial(regression.Coefficients(), x);
}

}  // namespace qc
