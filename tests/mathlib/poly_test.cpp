/*
 * Tests EvaluatePolynomial, which evaluates coefficients listed from the constant term up by
 * Horner's rule and refuses an empty coefficient vector. It also tests Poly, which evaluates the
 * coefficients stored in a RegressionPolynomial and throws while none are stored, whether before
 * the first Store or after Clear.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "mathlib/D_Poly.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

Vector Coefficients(std::initializer_list<Real> values) {
    return Vector::FromArray(std::span<const Real>(values.begin(), values.size()));
}

TEST(EvaluatePolynomialTest, HornerFromTheConstantTermUp) {
    struct Case {
        Vector c;
        Real x;
        Real value;
    };
    // Coefficient i multiplies x^(i-1): 1 + 2*2 + 3*4 = 17, and the 16-coefficient case gives -1 +
    // 2^15 = 32767.
    const std::vector<Case> cases = {
        {Coefficients({5}), 123, 5},
        {Coefficients({1, 2}), -3, -5},
        {Coefficients({1, 2, 3}), 2, 17},
        {Coefficients({0, 0, 0, 1}), -2, -8},
        {Coefficients({-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), 2, 32767},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvaluatePolynomial(c.c, c.x), c.value);
}

TEST(EvaluatePolynomialTest, EmptyCoefficientsAreUndefined) {
    try {
        EvaluatePolynomial(Vector(), 1);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Undefined polynomial coefficients");
    }
}

TEST(RegressionPolynomialTest, PolyEvaluatesTheStoredCoefficients) {
    RegressionPolynomial regression;
    EXPECT_TRUE(regression.Empty());
    EXPECT_THROW(Poly(regression, 2), Error);

    regression.Store(Coefficients({1, 2}));
    EXPECT_EQ(Poly(regression, 2), 5);

    regression.Clear();
    EXPECT_THROW(Poly(regression, 2), Error);
}

}  // namespace
}  // namespace qc
