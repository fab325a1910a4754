/*
 * Checks polynomial least-squares fitting. FitPolynomial returns a PolynomialFit whose
 * coefficients are 1-based, entry k + 1 holding the coefficient of x^k, with the mean squared
 * deviation; PolynomialRegression also computes the sample parameters, writes the coefficients
 * into a StatVariableTable and stores the polynomial in a RegressionPolynomial that Poly
 * evaluates. Degrees the distinct X values cannot determine are refused as a singular matrix, and
 * a failed regression leaves the statistics variables undefined. The menu helpers map a point
 * count to the degrees offered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/d_regress.h"
#include "data/d_statvar.h"
#include "stats_test_util.h"
#include "xybuf_test_util.h"

namespace qc {
namespace {

using test::DefinedCodes;
using test::Load;
using test::MessageOf;

// The undefined value, used as a bad Y that makes a fit fail.
const Real kBad = UndefinedValue();

// Loads the points (x, p(x)) for x spread evenly over [low, high].
void LoadPolynomial(CT_XYBuf& buffer, const std::vector<Real>& coefficients, int count, Real low,
                    Real high) {
    // Passing true clears the buffer, so the points start from none.
    buffer.SetMode(BufMode::XY, true);
    // Coefficients run from the constant term upward, the order in which the fit reports them.
    const Vector c = Vector::FromArray(coefficients);
    for (int i = 0; i < count; ++i) {
        // The step is (high - low)/(count - 1), so i = 0 gives low and i = count - 1 gives high;
        // count must be at least 2.
        const Real x = low + (high - low) * i / (count - 1);
        buffer.Append(x, EvaluatePolynomial(c, x));
    }
}

TEST(PolynomialRegression, StraightLineThroughThreePoints) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{0, 1}, {1, 3}, {2, 5}});
    StatVariableTable vars;
    // Every code from kVarA0 to kVarNH is preset so the checks can see that a degree-1 fit leaves
    // only its two coefficients defined.
    for (int code = kVarA0; code <= kVarNH; ++code)
        vars.Set(code, 7);  // an earlier degree-9 fit and histogram
    RegressionPolynomial regression;
    const PolynomialFit fit = PolynomialRegression(buffer, 1, vars, regression);
    EXPECT_NEAR(fit.coefficients(1), 1, 1e-17L);
    EXPECT_NEAR(fit.coefficients(2), 2, 1e-17L);
    EXPECT_NEAR(fit.meanSquaredDeviation, 0, 1e-30L);
    EXPECT_EQ(DefinedCodes(vars, kVarA0, kVarNH), (std::vector<int>{kVarA0, kVarA0 + 1}));
    EXPECT_EQ(vars.Get(kVarA0), fit.coefficients(1));
    EXPECT_EQ(vars.Get(kVarMY), 3);  // the parameters come first
    // Poly evaluates the fitted 1 + 2x at 10: 1 + 20 = 21.
    EXPECT_NEAR(Poly(regression, 10), 21, 1e-15L);
}

// Exact polynomials of every degree come back from a few more points than
// coefficients; the coefficients are kept within [-3, 3] so the tolerance is
// absolute.
TEST(FitPolynomial, RecoversExactPolynomials) {
    const std::vector<std::vector<Real>> polynomials = {
        {2.5L},
        {-1, 3},
        {1, -2, 0.5L},
        {0, 1, 0, -1},
        {3, 0, -2, 0, 1},
        {1, 1, 1, 1, 1, 1},
        {-1, 2, -3, 1, 0, 0.25L, -0.5L},
        {0.5L, 0, 0, 0, 0, 0, 0, 1},
        {1, -1, 1, -1, 1, -1, 1, -1, 1},
        {2, 0, -3, 0, 1, 0, -1, 0, 0.5L, 0.125L},
    };
    for (const auto& p : polynomials) {
        const int degree = static_cast<int>(p.size()) - 1;
        CT_XYBuf buffer;
        // 2 degree + 5 points over [-1.5, 2], for instance 23 points for degree 9, give an
        // overdetermined system whose exact solution is the polynomial itself.
        LoadPolynomial(buffer, p, 2 * degree + 5, -1.5L, 2);
        const PolynomialFit fit = FitPolynomial(buffer, degree);
        ASSERT_EQ(fit.coefficients.Length(), degree + 1);
        for (int k = 0; k <= degree; ++k)
            EXPECT_NEAR(fit.coefficients(k + 1), p[k], 1e-9L) << "degree " << degree << " a" << k;
        EXPECT_LT(fit.meanSquaredDeviation, 1e-20L) << "degree " << degree;
    }
}

// The degree-0 fit is the mean, (1 + 2 + 3)/3 = 2, and the squared deviations 1, 0, 1 are divided
// by the point count, giving 2/3.
TEST(FitPolynomial, LeastSquaresOfAConstant) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{5, 1}, {6, 2}, {9, 3}});
    const PolynomialFit fit = FitPolynomial(buffer, 0);
    EXPECT_EQ(fit.coefficients(1), 2);
    EXPECT_NEAR(fit.meanSquaredDeviation, 2.0L / 3, 1e-18L);
}

// A degree that the points cannot determine is refused, whatever the solver
// would make of the near-singular system; as many distinct X values as
// coefficients still interpolate.
TEST(FitPolynomial, TooFewDistinctAbscissas) {
    struct Case {
        std::vector<XYPoint> points;
        int degree;
        std::string message;
    };
    // Three distinct X values fix at most degree 2, so degree 3 or 9 is singular; four points on X
    // = 4 fix only degree 0; X values 0 and 1 fix only degree 1. An empty message means the fit
    // succeeded, and a bad Y fails as an invalid operation.
    const std::vector<Case> cases = {
        {{{0, 1}, {1, 2}, {2, 5}}, 3, "Singular matrix"},
        {{{0, 1}, {1, 2}, {2, 5}}, 9, "Singular matrix"},
        {{{4, 1}, {4, 2}, {4, 3}, {4, 4}}, 1, "Singular matrix"},
        {{{0, 1}, {1, 2}, {1, 3}, {0, 4}}, 2, "Singular matrix"},
        {{{0, 1}, {1, 2}, {2, 5}}, 2, ""},
        {{{4, 1}, {4, 2}}, 0, ""},
        {{{0, 1}, {1, 2}, {2, kBad}}, 1, "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        CT_XYBuf buffer;
        Load(buffer, BufMode::XY, c.points);
        EXPECT_EQ(MessageOf([&] { FitPolynomial(buffer, c.degree); }), c.message)
            << "degree " << c.degree << " over " << c.points.size() << " points";
    }
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{0, 1}, {1, 2}, {2, 5}});
    // The points (0, 1), (1, 2), (2, 5) lie on 1 + x^2, which degree 2 recovers exactly.
    const PolynomialFit fit = FitPolynomial(buffer, 2);
    EXPECT_NEAR(fit.coefficients(1), 1, 1e-17L);
    EXPECT_NEAR(fit.coefficients(2), 0, 1e-17L);
    EXPECT_NEAR(fit.coefficients(3), 1, 1e-17L);
}

// A failed regression leaves the coefficients undefined and the polynomial of
// the last successful one in place.
TEST(PolynomialRegression, FailureKeepsNoCoefficients) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{0, 1}, {1, 3}, {2, 5}});
    StatVariableTable vars;
    RegressionPolynomial regression;
    // A first successful fit leaves two coefficients in the regression polynomial.
    PolynomialRegression(buffer, 1, vars, regression);
    buffer.Append(3, kBad);
    EXPECT_EQ(MessageOf([&] { PolynomialRegression(buffer, 1, vars, regression); }),
              "Invalid floating point operation");
    // The whole range of statistics variables is undefined, the sample parameters included.
    EXPECT_EQ(DefinedCodes(vars, kFirstStatVar, kLastStatVar), std::vector<int>{});
    EXPECT_EQ(regression.Coefficients().Length(), 2);

    // Switching to X mode without clearing keeps the points but makes the fit refuse the buffer;
    // degree 10 is refused as an argument error.
    buffer.SetMode(BufMode::X, false);
    EXPECT_EQ(MessageOf([&] { FitPolynomial(buffer, 1); }), "Wrong Data Buffer mode");
    EXPECT_THROW(FitPolynomial(buffer, 10), Arg_Error);
}

// The counts fit n points offering "Points Only" and degrees 0 through n - 2, so n items, capped
// at 11 for degrees up to 9. Item i names degree i - 1.
TEST(RegressionMenu, OffersADegreeFromDegreePlusTwoPoints) {
    EXPECT_EQ(RegressionMenuItemCount(0), 0);
    EXPECT_EQ(RegressionMenuItemCount(2), 2);  // points only and degree 0
    EXPECT_EQ(RegressionMenuItemCount(11), 11);
    EXPECT_EQ(RegressionMenuItemCount(65535), 11);
    EXPECT_EQ(RegressionMenuItem(0), "&Points Only");
    EXPECT_EQ(RegressionMenuItem(1), "&0th degree");
    EXPECT_EQ(RegressionMenuItem(2), "&1st Degree");
    EXPECT_EQ(RegressionMenuItem(4), "&3rd Degree");
    EXPECT_EQ(RegressionMenuItem(10), "&9th Degree");
}

}  // namespace
}  // namespace qc
