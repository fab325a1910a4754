// Polynomials held as coefficient vectors, and the stored coefficients of the
// last polynomial regression that the expression function poly evaluates.
#pragma once

#include "mathlib/D_LinAlg.h"
#include "numeric/D_Real.h"

namespace qc {

// p(x) by Horner's rule; coefficients(i) multiplies x^(i-1). An empty vector
// raises "Undefined polynomial coefficients".
Real EvaluatePolynomial(const Vector& coefficients, Real x);

// The coefficient vector of the last regression: empty until a fit stores
// one (constant term first, at most 16 coefficients).
class RegressionPolynomial {
  public:
    void Store(const Vector& coefficients) { coefficients_ = coefficients; }
    void Clear() { coefficients_ = Vector(); }
    bool Empty() const { return coefficients_.Length() == 0; }
    const Vector& Coefficients() const { return coefficients_; }

  private:
    Vector coefficients_;
};

// The expression function poly: the last regression polynomial at x;
// "Undefined polynomial coefficients" before any regression.
Real Poly(const RegressionPolynomial& regression, Real x);

}  // namespace qc
