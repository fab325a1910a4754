/*
 * Tests SolvePolynomial for degrees 1 to 4 through the PolynomialRoots record. In that record,
 * realCount real roots come first in root, then each complex pair as a real part followed by a
 * nonnegative imaginary part. The helpers turn a record back into complex roots, build real
 * coefficients from chosen roots and evaluate by Horner's rule. This lets recovered roots be
 * checked both against the chosen ones and by their residual. Message gives a thrown Error's text,
 * or an empty string when none is thrown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "mathlib/D_Roots.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

using Coeffs = std::array<Real, 5>;
using Complex = std::complex<Real>;

// The roots a record stands for, as complex numbers (each pair twice).
std::vector<Complex> RootsOf(const PolynomialRoots& r, int degree) {
    std::vector<Complex> z;
    for (int i = 0; i < r.realCount; ++i)
        z.emplace_back(r.root[i], 0);
    // Each remaining (re, im) slot pair yields both conjugates, so a consistent record gives
    // exactly degree roots. The i + 1 < degree bound stops at the last full pair.
    for (int i = r.realCount; i + 1 < degree; i += 2) {
        z.emplace_back(r.root[i], r.root[i + 1]);
        z.emplace_back(r.root[i], -r.root[i + 1]);
    }
    return z;
}

// Coefficients c0..c4 of lead * prod (x - z_k); conjugate pairs make them real.
Coeffs FromRoots(const std::vector<Complex>& roots, Real lead = 1) {
    // Multiplying by (x - z) shifts every coefficient up one power and subtracts z times it. For
    // example, lead 1 with roots 1 and 2 goes {1}, then {-1, 1}, then {2, -3, 1}.
    std::vector<Complex> p = {lead};
    for (const Complex& z : roots) {
        std::vector<Complex> next(p.size() + 1);
        for (std::size_t i = 0; i < p.size(); ++i) {
            next[i + 1] += p[i];
            next[i] -= z * p[i];
        }
        p = next;
    }
    Coeffs c{};
    for (std::size_t i = 0; i < p.size(); ++i)
        c[i] = p[i].real();
    return c;
}

Complex Evaluate(const Coeffs& c, int degree, Complex z) {
    Complex r = c[degree];
    // Horner's rule from c[degree] down to c[0].
    for (int i = degree - 1; i >= 0; --i)
        r = r * z + c[i];
    return r;
}

std::string Message(int degree, const Coeffs& c) {
    try {
        SolvePolynomial(degree, c);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// Exact layouts of the records for the classic cases.
TEST(PolynomialRootsTest, LayoutOfRealRootsAndComplexPairs) {
    struct Case {
        const char* name;
        int degree;
        Coeffs c;
        int realCount;
        std::array<Real, 4> root;
    };
    // 1/sqrt(2): the roots of x^4 + 1 are (±1 ± i)/sqrt(2).
    const Real r2 = 0.70710678118654752440L;
    const std::vector<Case> cases = {
        {"2x + 4", 1, {4, 2}, 1, {-2, 0, 0, 0}},
        {"x^2 - 3x + 2", 2, {2, -3, 1}, 2, {2, 1, 0, 0}},
        {"x^2 - 2x + 1", 2, {1, -2, 1}, 2, {1, 1, 0, 0}},
        {"x^2 + 5x", 2, {0, 5, 1}, 2, {0, -5, 0, 0}},
        {"x^2 + 1", 2, {1, 0, 1}, 0, {0, 1, 0, 0}},
        {"-2x^2 + 4x - 4", 2, {-4, 4, -2}, 0, {1, 1, 0, 0}},
        {"x^3 - 1", 3, {-1, 0, 0, 1}, 1, {1, -0.5L, 0.8660254037844386468L, 0}},
        {"(x - 1)^3", 3, {-1, 3, -3, 1}, 3, {1, 1, 1, 0}},
        {"x^3 + x", 3, {0, 1, 0, 1}, 1, {0, 0, 1, 0}},
        {"x^4 + 1", 4, {1, 0, 0, 0, 1}, 0, {r2, r2, -r2, r2}},
        {"x^4 - 5x^2 + 4", 4, {4, 0, -5, 0, 1}, 4, {2, -2, 1, -1}},
        {"x^4 - 3x^2 - 4", 4, {-4, 0, -3, 0, 1}, 2, {2, -2, 0, 1}},
        {"x^4 + 5x^2 + 4", 4, {4, 0, 5, 0, 1}, 0, {0, 1, 0, 2}},  // larger z = -1 first
        {"x^4 - x", 4, {0, -1, 0, 0, 1}, 2, {0, 1, -0.5L, 0.8660254037844386468L}},
    };
    // All four slots are compared to 1e-18, so unused ones must stay 0. For 2x + 4 the root is -4
    // / 2 = -2.
    for (const Case& c : cases) {
        const PolynomialRoots r = SolvePolynomial(c.degree, c.c);
        EXPECT_EQ(r.realCount, c.realCount) << c.name;
        for (int i = 0; i < 4; ++i) {
            EXPECT_LE(std::fabs(r.root[i] - c.root[i]), 1e-18L) << c.name << " " << i;
        }
    }
}

TEST(PolynomialRootsTest, SimpleCasesAreExactAndZeroHasNoSign) {
    // Exact equality: these coefficients must give results with no rounding at all.
    const PolynomialRoots quadratic = SolvePolynomial(2, {2, -3, 1});
    EXPECT_EQ(quadratic.root[0], 2);
    EXPECT_EQ(quadratic.root[1], 1);

    const PolynomialRoots pair = SolvePolynomial(2, {1, 0, 1});
    EXPECT_EQ(pair.root[0], 0);
    // A pair with real part 0 must store +0, not -0.
    EXPECT_FALSE(std::signbit(pair.root[0]));
    EXPECT_EQ(pair.root[1], 1);

    const PolynomialRoots triple = SolvePolynomial(3, {-1, 3, -3, 1});
    EXPECT_EQ(triple.root, (std::array<Real, 4>{1, 1, 1, 0}));
}

TEST(PolynomialRootsTest, DegreeOutsideOneToFourGivesNoRoots) {
    for (const int degree : {0, 5, -1}) {
        // Out-of-range degrees return an all-zero record instead of throwing.
        const PolynomialRoots r = SolvePolynomial(degree, {1, 2, 3, 4, 5});
        EXPECT_EQ(r.realCount, 0);
        EXPECT_EQ(r.root, (std::array<Real, 4>{}));
    }
}

TEST(PolynomialRootsTest, ZeroLeadingCoefficientIsIllegalInEveryDegree) {
    for (int degree = 1; degree <= 4; ++degree) {
        Coeffs c = {1, 2, 3, 4, 5};
        // Zeroing c[degree] drops the stated degree, and each degree must refuse it with the same
        // message.
        c[degree] = 0;
        EXPECT_EQ(Message(degree, c), "Illegal coefficients") << degree;
    }
}

TEST(PolynomialRootsTest, QuarticWithoutPositiveResolventRootIsReported) {
    // q = 1e-3000 is not 0, but q^2 underflows: the resolvent cubic becomes
    // t (t^2 + 6t + 5), whose largest root is 0.
    EXPECT_EQ(Message(4, {1, 1e-3000L, 3, 0, 1}), "Problems in quartic roots");
}

// Polynomials built from known roots: the record must give back the same
// multiset of roots, and each root must make the polynomial vanish.
TEST(PolynomialRootsTest, RecoversKnownRoots) {
    struct Case {
        const char* name;
        std::vector<Complex> roots;
        Real lead;
        Real tolerance;
    };
    const Complex i(0, 1);
    // Cases with repeated roots get 1e-8 because a multiple root moves by about the square root of
    // the coefficient rounding, far more than a simple root.
    const std::vector<Case> cases = {
        {"linear", {3.25L}, -4, 1e-18L},
        {"two reals", {-7, 0.125L}, 3, 1e-17L},
        {"complex pair", {Complex(2, 3), Complex(2, -3)}, 0.5L, 1e-17L},
        {"three reals", {-2, 1, 5}, 1, 1e-16L},
        {"double and simple", {1, 1, -2}, 2, 1e-8L},
        {"real and pair", {4, Complex(-1, 2), Complex(-1, -2)}, -3, 1e-16L},
        {"pair through zero", {0, i, -i}, 1, 1e-17L},
        {"four reals", {1, 2, 3, 4}, 1, 1e-15L},
        {"four reals shifted", {-10, -0.5L, 0.25L, 7}, 2, 1e-14L},
        {"two reals and pair", {-5, 3, i, -i}, 1, 1e-15L},
        {"two pairs", {Complex(-1, 2), Complex(-1, -2), Complex(2, 3), Complex(2, -3)}, 1, 1e-15L},
        {"double and pair", {2, 2, Complex(0, 1), Complex(0, -1)}, 1, 1e-8L},
        {"two double roots", {1, 1, -2, -2}, 1, 1e-8L},
    };
    for (const Case& c : cases) {
        const int degree = static_cast<int>(c.roots.size());
        const Coeffs coeffs = FromRoots(c.roots, c.lead);
        const PolynomialRoots r = SolvePolynomial(degree, coeffs);

        // Imaginary parts are never negative.
        for (int k = r.realCount + 1; k < degree; k += 2)
            EXPECT_GE(r.root[k], 0) << c.name;

        std::vector<Complex> found = RootsOf(r, degree);
        // ASSERT stops the case here because the matching below erases one found root per expected
        // root and needs equal counts.
        ASSERT_EQ(found.size(), c.roots.size()) << c.name;
        for (const Complex& z : found) {
            Real scale = 0;
            for (int k = 0; k <= degree; ++k)
                scale += std::fabs(coeffs[k]) * std::pow(std::abs(z), k);
            EXPECT_LE(std::abs(Evaluate(coeffs, degree, z)), 1e-15L * scale) << c.name;
        }
        for (const Complex& expected : c.roots) {
            // Greedy matching: each expected root takes the nearest remaining found root, which is
            // then erased, so a double root must appear twice.
            const auto nearest = std::min_element(
                found.begin(), found.end(), [&](const Complex& a, const Complex& b) {
                    return std::abs(a - expected) < std::abs(b - expected);
                });
            EXPECT_LE(std::abs(*nearest - expected), c.tolerance)
                << c.name << " " << static_cast<double>(expected.real()) << " "
                << static_cast<double>(expected.imag());
            found.erase(nearest);
        }
    }
}

}  // namespace
}  // namespace qc
