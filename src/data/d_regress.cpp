/*
 * Fits least-squares polynomials by the normal equations. Power sums up to 2·degree are gathered,
 * with the low ones reused from the buffer's statistics pass. Degenerate abscissas are refused
 * before Solve, and the fit's mean squared deviation is then computed. PolynomialRegression also
 * writes the sample parameters and a0..a(degree), and stores the coefficients. The menu helpers
 * map point counts to regression items.
 */
#include "data/d_regress.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/d_fpcheck.h"
#include "data/d_stat.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

// True when the good X values take at least `wanted` distinct values; stops
// looking once that many are seen.
bool HasDistinctX(const CT_XYBuf& buffer, int wanted) {
    // Sized for the largest wanted count; the loop stops once found reaches wanted.
    std::array<Real, kMaxRegressionDegree + 1> seen{};
    int found = 0;
    for (int i = 1; i <= buffer.Count() && found < wanted; ++i) {
        const Real x = buffer.GetX(i);
        // A linear search among the values found so far. For X values 1, 1, 2 with wanted 2, seen
        // becomes {1, 2} and the result is true.
        if (std::find(seen.begin(), seen.begin() + found, x) == seen.begin() + found) {
            seen[found++] = x;
        }
    }
    return found >= wanted;
}

}  // namespace

PolynomialFit FitPolynomial(CT_XYBuf& buffer, int degree) {
    if (degree < 0 || degree > kMaxRegressionDegree) throw Arg_Error();
    buffer.CheckMode(BufMode::XY);
    buffer.ComputeStats();
    const int n = buffer.Count();
    const int size = degree + 1;

    // Power sums S0..S2d and right-hand sums T0..Td; the low ones come from
    // the statistics pass.
    std::array<Real, 2 * kMaxRegressionDegree + 1> s{};
    std::array<Real, kMaxRegressionDegree + 1> t{};
    // s[0..2] and t[0..1] come from the statistics pass, which ComputeStats has just run.
    s[0] = n;
    s[1] = buffer.SumX();
    s[2] = buffer.SumX2();
    t[0] = buffer.SumY();
    t[1] = buffer.SumXY();
    // Degrees 0 and 1 need no sums beyond those, since only s up to index 2·degree is used.
    if (degree > 1) {
        for (int i = 1; i <= n; ++i) {
            const Real x = buffer.GetX(i);
            // p starts at x² and gains one power per step, so s[k] accumulates x^k. Likewise q
            // starts at x·y, so t[k] accumulates x^k·y.
            Real p = x * x;
            for (int k = 3; k <= 2 * degree; ++k) {
                p *= x;
                s[k] += p;
            }
            Real q = x * buffer.GetY(i);
            for (int k = 2; k <= degree; ++k) {
                q *= x;
                t[k] += q;
            }
        }
    }
    // Only the sums the system uses are checked for overflow.
    for (int k = 0; k <= 2 * degree; ++k)
        CheckedFinite(s[k]);

    // The solver replaces tiny pivots instead of failing, so a system with
    // fewer distinct abscissas than unknowns is refused here.
    if (!HasDistinctX(buffer, size)) throw Error("Singular matrix");

    Matrix m(size);
    Vector rhs(size);
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j)
            m(i + 1, j + 1) = s[i + j];
        rhs(i + 1) = t[i];
    }
    PolynomialFit fit{Solve(m, rhs), 0};
    for (const Real a : fit.coefficients.Elements())
        CheckedFinite(a);

    Real squares = 0;
    for (int i = 1; i <= n; ++i) {
        const Real deviation =
            EvaluatePolynomial(fit.coefficients, buffer.GetX(i)) - buffer.GetY(i);
        squares += deviation * deviation;
    }
    fit.meanSquaredDeviation = CheckedFinite(CheckedQuotient(squares, n));
    return fit;
}

PolynomialFit PolynomialRegression(CT_XYBuf& buffer, int degree, StatVariables& variables,
                                   RegressionPolynomial& regression) {
    SampleParameters(buffer, variables);
    PolynomialFit fit = FitPolynomial(buffer, degree);
    for (int k = 0; k <= degree; ++k)
        variables.Set(kVarA0 + k, fit.coefficients(k + 1));
    regression.Store(fit.coefficients);
    return fit;
}

int RegressionMenuItemCount(int pointCount) {
    // For example, 4 points give 4 items: Points Only and degrees 0 to 2, since degree d needs d +
    // 2 points. The count is capped at the length of the item table.
    return std::clamp(pointCount, 0, kMaxRegressionDegree + 2);
}

std::string RegressionMenuItem(int item) {
    static constexpr std::array<const char*, kMaxRegressionDegree + 2> kItems = {
        "&Points Only", "&0th degree", "&1st Degree", "&2nd Degree", "&3rd Degree", "&4th Degree",
        "&5th Degree",  "&6th Degree", "&7th Degree", "&8th Degree", "&9th Degree"};
    // Out-of-range items are refused before indexing.
    if (item < 0 || item >= static_cast<int>(kItems.size())) throw Arg_Error();
    return kItems[item];
}

}  // namespace qc
