// Values of the built-in operators and functions, and the registration
// interface through which other subsystems install the functions they compute
// (special functions, distributions, random draws, element access of the data
// buffer, vectors, matrices and polynomials, interpolation).
//
// A registered function takes one to three reals and returns one; it raises
// Arg_Error on a domain error (the evaluator turns that into "Illegal argument
// in \"name\""), or another Error with its own message. Registering again
// replaces the function. Example, by the special functions module:
//
//   RegisterFunction(tk::kGam, [](Real x) { return Gamma(x); });
//   RegisterBindCheck(tk::kYData, [] { if (!buffer.IsXY()) throw Error("Wrong Data Buffer mode");
//   });
#pragma once

#include <functional>

#include "numeric/D_Real.h"

namespace qc {

using Function1 = std::function<Real(Real)>;
using Function2 = std::function<Real(Real, Real)>;
using Function3 = std::function<Real(Real, Real, Real)>;

// True for the codes whose computation is supplied from outside the engine:
// "!", gam lgm bet com ran rgau rpoi rgam, x# y# a# b# c# u# v# w# poly lin
// spl and the 44 distributions.
bool IsExternalCode(int code);

// Installs the computation of an external code; the number of arguments must
// match the code's (the factorial "!" takes one). Raises std::invalid_argument
// otherwise. An empty function uninstalls it.
void RegisterFunction(int code, Function1 f);
void RegisterFunction(int code, Function2 f);
void RegisterFunction(int code, Function3 f);
bool IsRegistered(int code);

// A check run whenever a line or body that contains the code is bound (for
// example the data buffer's mode for y#); it raises the Error to show. An
// empty function removes it.
void RegisterBindCheck(int code, std::function<void()> check);
void RunBindCheck(int code);

// Evaluates an external code with its arguments; raises a plain Error when
// nothing is registered for it.
Real CallExternal(int code, Real a, Real b, Real c);

// The power rule of x^y, ten and two: integer exponents by repeated squaring,
// others through 2^(y log2 x); 0^0 is computed as 0/0.
Real Power(Real x, Real y);

// The common logarithm; the powers of ten a Real holds exactly (and their
// reciprocals, rounded as a typed literal rounds them) give their exact
// exponent, which the C library's x87 logarithm misses by an ulp on some
// processors.
Real DecimalLog(Real x);

// A NaN that also raises the invalid-operation flag, for results that are
// errors by rule.
Real InvalidResult();

// Built-in functions with more work than an expression (code, arguments).
Real ComputeSpecialBuiltin(int code, Real a, Real b, Real c);

}  // namespace qc
