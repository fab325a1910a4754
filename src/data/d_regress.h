// Least-squares polynomial regression of degree 0 to 9 over the points of the
// data buffer, by the normal equations, and the regression menu's items.
#pragma once

#include <string>

#include "data/d_statvar.h"
#include "data/d_xybuf.h"
#include "mathlib/D_LinAlg.h"
#include "mathlib/D_Poly.h"
#include "numeric/D_Real.h"

namespace qc {

inline constexpr int kMaxRegressionDegree = 9;

struct PolynomialFit {
    Vector coefficients;        // degree + 1 values, the constant term first
    Real meanSquaredDeviation;  // sum of (p(x) - y)² over the points, / n
};

// The polynomial of the given degree (0..9, else Arg_Error) nearest to the
// points in the least-squares sense. Needs X-Y mode ("Wrong Data Buffer
// mode"); runs the buffer's statistics pass, so a bad point fails with its
// arithmetic error. Fewer distinct X values than coefficients make the normal
// equations singular: "Singular matrix". A result that overflows raises the
// overflow error.
PolynomialFit FitPolynomial(CT_XYBuf& buffer, int degree);

// The regression command without the drawing: SampleParameters, FitPolynomial,
// a0..a(degree) set (the higher ones stay undefined) and the coefficients
// stored for poly. Returns the fit; its mean squared deviation is the result.
PolynomialFit PolynomialRegression(CT_XYBuf& buffer, int degree, StatVariables& variables,
                                   RegressionPolynomial& regression);

// The regression menu: "&Points Only" and then one item per degree, offered
// only while the buffer holds at least degree + 2 points.
int RegressionMenuItemCount(int pointCount);
// Item 0 is "&Points Only", item d + 1 the degree d.
std::string RegressionMenuItem(int item);

}  // namespace qc
