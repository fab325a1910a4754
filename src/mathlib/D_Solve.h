// Equation solving and extremum search: the bisection zero finder, Newton's
// method for systems of non-linear equations and the simplex (Nelder-Mead)
// minimum search.
//
// Vectors of unknowns are spans of 1 to 16 reals worked on in place; on an
// error they hold whatever point was reached, for the caller to keep or
// restore. Errors of the callbacks not named below pass through, and so does
// the silent Abort wherever it is raised.
#pragma once

#include <functional>
#include <span>

#include "mathlib/D_FunctionRef.h"
#include "numeric/D_Error.h"
#include "numeric/D_Real.h"

namespace qc {

// Writes F(x) to fx; both spans have the length of the system.
using SystemFunction = FunctionRef<void(std::span<const Real> x, std::span<Real> fx)>;
// The function to minimise. It raises Bad_Args where it is not defined.
using Objective = FunctionRef<Real(std::span<const Real> x)>;
// Shown the current best point and value; may throw Abort.
using ExtremumProgress = std::function<void(std::span<const Real> x, Real value)>;

// Most unknowns of a system or an extremum search.
inline constexpr int kMaxUnknowns = 16;
// Newton iterations, over all restarts, after which the system solver gives up.
inline constexpr int kMaxNewtonIterations = 1000;
// Simplex iterations per run after which the extremum search gives up.
inline constexpr int kMaxSimplexIterations = 100000;

// A zero of f between x1 and x2 by bisection: the last midpoint, once the
// bracket is narrower than accuracy·(|midpoint| + 1) or after 101 halvings.
// Raises "Illegal accuracy value" for accuracy <= 0 and
// "Cannot solve if F(x1)*F(x2) > 0" when f has the same sign at both ends.
// poll runs before every evaluation inside the bracket.
Real FindZero(RealFunction f, Real x1, Real x2, Real accuracy, const Poll& poll = {});

// Solves F(x) = 0 by Newton's method with a finite-difference Jacobian and a
// halving line search, restarting up to three times. Returns the max-norm of
// F at the solution, once it is at most tolerance (the calculator passes
// 10·WorkingAccuracy()). Raises "Unable to find solution" when the Jacobian is
// singular above tolerance, when ten halvings fail in the fourth restart, or
// after kMaxNewtonIterations. poll runs after every accepted iteration.
Real SolveNonLinear(SystemFunction f, std::span<Real> x, Real tolerance, const Poll& poll = {});

// The minimum of f from the start point x by the simplex method, run up to six
// times with growing, alternating initial steps until a run no longer
// improves the value by functionTolerance (the calculator passes
// WorkingAccuracy() for both tolerances). x receives the best point found;
// the result is its value. A Bad_Args from f at a trial point only rejects
// that point. Raises "Starting value not computable" when f fails at the
// start, and "Unable to find extremum" when no vertex can be placed, when f
// fails otherwise during the search, or after kMaxSimplexIterations in a run.
// progress is shown the best point and value before every iteration; its
// exceptions end the search unchanged. A value that is not finite counts as
// an evaluation failure.
Real FindMinimum(Objective f, std::span<Real> x, Real functionTolerance, Real pointTolerance,
                 const ExtremumProgress& progress = {});

}  // namespace qc
