// Closed-form roots of polynomial equations of degree 1 to 4.
#pragma once

#include <array>

#include "numeric/D_Real.h"

namespace qc {

inline constexpr int kMaxRootsDegree = 4;

// root[0 .. realCount-1] are the real roots. Each complex-conjugate pair
// after them takes two places: the real part, then the imaginary part
// (never negative); the pair stands for re +- i*im. Places beyond the degree
// are 0.
struct PolynomialRoots {
    std::array<Real, kMaxRootsDegree> root{};
    int realCount = 0;
};

// Roots of c[0] + c[1] x + ... + c[degree] x^degree = 0; coefficients above
// the degree are ignored. A degree outside 1..4 gives no roots. Raises
// "Illegal coefficients" when c[degree] is 0 and "Problems in quartic roots"
// when a quartic's resolvent cubic has no positive root.
PolynomialRoots SolvePolynomial(int degree, const std::array<Real, kMaxRootsDegree + 1>& c);

}  // namespace qc
