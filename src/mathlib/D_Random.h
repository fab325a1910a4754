// The process-wide random generator: a multiplicative congruential uniform
// generator (multiplier 16807, modulus 2^31 - 1) and the random-value
// functions of the expression language built on it.
#pragma once

#include <cstdint>

#include "numeric/D_Real.h"

namespace qc {

inline constexpr std::uint32_t kInitialRandomState = 1298739012;

// The next uniform value in (0, 1); never 0 or 1.
Real UniformDraw();

// x * u: uniform between 0 and x.
Real Ran(Real x);
// Normal value with mean m and standard deviation s (polar method; every
// second call uses the spare value of the call before).
Real Rgau(Real m, Real s);
// Poisson value with mean m, an integral real (0 for m <= 0). Arg_Error for
// a mean that is not finite or too large for the method.
Real Rpoi(Real m);
// Gamma value with shape m and unit scale (0 for m <= 0). Arg_Error for a
// shape that is not finite or too large for the method.
Real Rgam(Real m);

// The current state, offered as the starting text when reseeding.
std::uint32_t RandomState();
// Takes seed as an unsigned 32-bit value reduced modulo 2^31 - 1; a multiple
// of the modulus raises "This is not a legal value" and keeps the state.
// The spare normal value stays.
void Reseed(std::int64_t seed);
// The start-up condition: the initial state, no spare normal value, empty
// Poisson caches.
void ResetRandomGenerators();

}  // namespace qc
