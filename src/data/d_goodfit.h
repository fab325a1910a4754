// Goodness-of-fit criteria between the data buffer and a function f(t): the
// chi-square per effective histogram bin and the mean negative
// log-likelihood of a density (X mode), the mean squared and mean absolute
// deviations of a curve (X-Y mode), and the mass check of a density.
//
// Where f is outside its domain (a negative density, one above 1e1000) the
// criteria raise Bad_Args, which the fit's simplex search takes as a rejected
// trial point. Errors raised by f pass through. A bad point in the buffer
// raises the invalid operation. poll runs before every evaluation of f.
#pragma once

#include "data/d_xybuf.h"
#include "graphics/d_histog.h"
#include "mathlib/D_FunctionRef.h"
#include "numeric/D_Error.h"
#include "numeric/D_Real.h"

namespace qc {

// Sum of (f(x) - y)² / n. X-Y mode.
Real MeanSquaredDeviation(RealFunction f, const CT_XYBuf& buffer, const Poll& poll = {});
// Sum of |f(x) - y| / n. X-Y mode.
Real MeanAbsoluteDeviation(RealFunction f, const CT_XYBuf& buffer, const Poll& poll = {});
// Sum of -ln max(f(x), 1e-1000) / n, f(x) in 0..1e1000. X mode.
Real MeanNegativeLogLikelihood(RealFunction f, const CT_XYBuf& buffer, const Poll& poll = {});

struct ChiSquare {
    Real perBin;        // chi-square divided by the effective bin count
    int effectiveBins;  // groups of adjacent bins expecting at least 6 points
};

// Chi-square of the counted histogram against the density f. Each bin
// expects point count · (width/4) · (f(left) + 2 f(middle) + f(right));
// adjacent bins are grouped until they expect at least 6, a leftover joins
// the last group (Bad_Args if the merged group still expects below 1).
// Without any group the division raises its arithmetic error.
ChiSquare ChiSquarePerBin(RealFunction f, const TC_Histog& histogram, const Poll& poll = {});

// The integral of max(f(t), 0) from mean - 2·deviation to mean + 2·deviation
// at accuracy 0.01; an evaluation error counts as 0 (the silent Abort is
// passed on). Limits that overflow raise the overflow error.
Real DensityMass(RealFunction f, Real mean, Real deviation, const Poll& poll = {});

// True when a mass is further than 0.2 from 1.
bool DensityMassSuspicious(Real mass);

}  // namespace qc
