#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "mathlib/D_Special.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();

TEST(ChebyshevSum, IsHalfTheFirstCoefficientPlusTheOthersTimesTk) {
    const std::array<Real, 4> c = {2, 3, 5, 7};
    for (const Real t : {-1.0L, -0.3L, 0.0L, 0.6L, 1.0L}) {
        const Real t2 = 2 * t * t - 1;
        const Real t3 = 4 * t * t * t - 3 * t;
        EXPECT_NEAR(ChebyshevSum(c, t), 1 + 3 * t + 5 * t2 + 7 * t3, 1e-17L) << t;
    }
}

TEST(Gam, KnownValues) {
    EXPECT_NEAR(Gam(0.5L), std::sqrt(3.14159265358979323846264338327950288L), 2e-18L);
    EXPECT_EQ(Gam(1), 1);
    EXPECT_EQ(Gam(5), 24);
    EXPECT_EQ(Factorial(5), 120);
    EXPECT_LT(Gam(-2.5L), 0);
}

TEST(Gam, SeriesAndStirlingMeetAt25001) {
    // Just below and just above the switch; the two methods agree to within the
    // growth of Γ over one ulp.
    const Real below = Gam(25.001L);
    const Real above = Gam(std::nextafter(25.001L, 26.0L));
    EXPECT_NEAR(above / below, 1, 1e-17L);
    EXPECT_NEAR(Gam(25.002L) / Gam(25.0L), 1.00641807478503628873L, 2e-18L);
}

TEST(Gam, DomainErrors) {
    for (const Real x :
         {0.0L, -0.0L, -1.0L, -3.0L, -25.0L, -26.0L, -1000.0L, 1754.5L, -1754.5L, 1e10L, kNaN}) {
        EXPECT_THROW(Gam(x), Arg_Error) << static_cast<double>(x);
    }
    EXPECT_NO_THROW(Gam(1754.4L));
}

TEST(Lgm, DomainAndRange) {
    EXPECT_THROW(Lgm(-3), Arg_Error);
    EXPECT_THROW(Lgm(-30), Arg_Error);
    EXPECT_THROW(Lgm(0), Arg_Error);
    EXPECT_THROW(Lgm(kNaN), Arg_Error);
    EXPECT_THROW(Lgm(6e4928L), Arg_Error);
    EXPECT_TRUE(std::isfinite(Lgm(1e4000L)));
    EXPECT_EQ(Lgm(1), 0);
    EXPECT_EQ(Lgm(2), 0);
}

TEST(Com, SmallAndLogarithmicPathsGiveWholeNumbers) {
    EXPECT_NEAR(Com(49, 2), 1176, 1176 * 1e-17L);
    EXPECT_NEAR(Com(60, 2), 1770, 1770 * 1e-16L);
    EXPECT_NEAR(Com(10, 0), 1, 1e-18L);
    EXPECT_THROW(Com(10, -1), Arg_Error);
    EXPECT_THROW(Com(60, -1), Arg_Error);
}

TEST(Com, WholeNumbersAreCountedExactly) {
    EXPECT_EQ(Com(52, 5), 2598960);  // through logarithms it came out 2598960.00000000003
    EXPECT_EQ(Com(60, 2), 1770);
    // Beyond 2^64 the logarithms take over again.
    EXPECT_NEAR(Com(100, 50) / 100891344545564193334812497256.0L, 1, 1e-15L);
    EXPECT_EQ(Com(66, 33), 7219428434016265740.0L);  // the largest central value below 2^64
    EXPECT_EQ(Com(10, 10), 1);
}

TEST(Com, SmallWholeKKeepsItsDigitsForLargeOrRealN) {
    EXPECT_NEAR(Com(1e30L, 2) / 4.9999999999999999999999999999950e59L, 1, 1e-18L);
    EXPECT_NEAR(Com(-0.5L, 3), -0.3125L, 1e-19L);  // (-1/2)(-3/2)(-5/2) / 3!
    EXPECT_NEAR(Com(1e6L + 0.5L, 3) / 166666416666625000.0625L, 1, 1e-18L);
}

TEST(Com, KeepsTheSignOfNegativeGammaValuesThroughLogarithms) {
    // (n - k)! of a negative non-integer is negative or positive by its floor.
    EXPECT_LT(Com(60, 61.5L), 0);
    EXPECT_GT(Com(60, 62.5L), 0);
    EXPECT_LT(Bet(-0.5L, 60), 0);
    EXPECT_GT(Bet(-1.5L, 60), 0);
    // Both paths agree in sign just around the switch.
    EXPECT_LT(Com(48.5L, 50), 0);
    EXPECT_LT(Com(49.5L, 51), 0);
}

TEST(IncompleteGamma, LimitsAndDomain) {
    EXPECT_EQ(IncompleteGamma(2, 0), 0);
    EXPECT_NEAR(IncompleteGamma(1, 1), 1 - std::exp(-1.0L), 1e-18L);
    EXPECT_THROW(IncompleteGamma(2, -1), Arg_Error);
    EXPECT_THROW(IncompleteGamma(kNaN, 1), Arg_Error);
}

TEST(IncompleteGamma, RefusesArgumentsItCannotConvergeForInsteadOfHanging) {
    EXPECT_THROW(IncompleteGamma(1e16L, 1e16L), Arg_Error);
}

TEST(IncompleteBeta, LimitsAndDomain) {
    EXPECT_EQ(IncompleteBeta(0, 2, 3), 0);
    EXPECT_EQ(IncompleteBeta(1, 2, 3), 1);
    EXPECT_NEAR(IncompleteBeta(0.25L, 1, 1), 0.25L, 1e-19L);
    EXPECT_THROW(IncompleteBeta(-0.1L, 2, 3), Arg_Error);
    EXPECT_THROW(IncompleteBeta(1.1L, 2, 3), Arg_Error);
    EXPECT_THROW(IncompleteBeta(kNaN, 2, 3), Arg_Error);
}

TEST(IncompleteFunctions, CachedLogarithmsDoNotLeakBetweenArguments) {
    // Same results whatever was computed before: the caches hold x and the
    // shapes independently, and the swapped beta case shares them.
    const Real g1 = IncompleteGamma(2, 3);
    const Real g2 = IncompleteGamma(5, 3);
    const Real g3 = IncompleteGamma(5, 1);
    EXPECT_EQ(IncompleteGamma(2, 3), g1);
    EXPECT_EQ(IncompleteGamma(5, 3), g2);
    EXPECT_EQ(IncompleteGamma(5, 1), g3);
    const Real b1 = IncompleteBeta(0.3L, 2, 5);
    const Real b2 = IncompleteBeta(0.7L, 5, 2);  // the same after the swap
    const Real b3 = IncompleteBeta(0.3L, 1 - 0.3L, 2, 5);
    EXPECT_EQ(IncompleteBeta(0.3L, 2, 5), b1);
    EXPECT_NEAR(b2, 1 - b1, 1e-18L);
    EXPECT_EQ(b3, b1);
}

}  // namespace
}  // namespace qc
