// Gamma, log-gamma, beta, combinations and factorial of extended reals, and the
// regularized incomplete gamma and beta functions behind the distributions.
// Every function raises Arg_Error outside its domain and for NaN arguments.
#pragma once

#include <span>

#include "numeric/D_Real.h"

namespace qc {

// ---- Functions of the expression language ------------------------------

// gam(x): Γ(x); x = 0, negative integers and |x| >= 1754.5 are rejected.
Real Gam(Real x);
// lgm(x): ln |Γ(x)|; zero, negative integers and |x| above about 5.1e4928 are rejected.
Real Lgm(Real x);
// bet(x, y): B(x, y) = Γ(x)Γ(y)/Γ(x+y).
Real Bet(Real x, Real y);
// com(n, k): n! / (k! (n-k)!) for real n and k.
Real Com(Real n, Real k);
// x!: Γ(x + 1).
Real Factorial(Real x);

// ---- Building blocks ----------------------------------------------------

// c0/2 + Σ ck·Tk(t) for -1 <= t <= 1, summed by Clenshaw's recurrence.
Real ChebyshevSum(std::span<const Real> coefficients, Real t);
// ln Γ(x) - ((x - 1/2) ln x - x + ln √(2π)) for x >= 10.
Real StirlingCorrection(Real x);
// Regularized lower incomplete gamma P(a, x) for x >= 0.
Real IncompleteGamma(Real a, Real x);
// Regularized incomplete beta I_x(p, q) for 0 <= x <= 1.
Real IncompleteBeta(Real x, Real p, Real q);
// The same with the complement 1 - x supplied by the caller, who may know it
// more precisely than 1 - x rounds to.
Real IncompleteBeta(Real x, Real complement, Real p, Real q);

}  // namespace qc
