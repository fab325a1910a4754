// Domain rules, fixed values at the ends of the domains, the bounds on the
// bracket searches, and the identities that tie the forms of a family together.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "mathlib/D_Distrib.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

// Quiet NaN for checking that every entry point refuses undefined input.
constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();

// Each density at 0 takes its limit by shape: Fchi with 2 degrees gives 0.5 and with 3 gives 0,
// while 1 throws. Fbet at an end gives the other parameter when the near one is 1.
TEST(DistributionDomains, DensitiesAtZero) {
    EXPECT_EQ(Fchi(0, 2), 0.5L);
    EXPECT_EQ(Fchi(0, 3), 0);
    EXPECT_THROW(Fchi(0, 1), Arg_Error);
    EXPECT_THROW(Fchi(-1, 3), Arg_Error);
    EXPECT_EQ(Fsne(0, 2, 5), 1);
    EXPECT_EQ(Fsne(0, 3, 5), 0);
    EXPECT_THROW(Fsne(0, 1, 5), Arg_Error);
    EXPECT_EQ(Fgam(0, 1), 1);
    EXPECT_EQ(Fgam(0, 2.5L), 0);
    EXPECT_THROW(Fgam(0, 0.5L), Arg_Error);
    EXPECT_EQ(Fbet(0, 1, 3), 3);
    EXPECT_EQ(Fbet(1, 2, 1), 2);
    EXPECT_EQ(Fbet(0, 2, 3), 0);
    EXPECT_EQ(Fbet(1, 2, 3), 0);
    EXPECT_THROW(Fbet(0, 0.5L, 2), Arg_Error);
    EXPECT_THROW(Fbet(1.5L, 2, 2), Arg_Error);
    EXPECT_THROW(Fpoi(-1, 3), Arg_Error);
}

// Pbin at -1 is 0 and at n is 1, but k above n and a non-integer below 0 throw; Fbin refuses p of
// 0 or 1.
TEST(DistributionDomains, BinomialAndPoissonEnds) {
    EXPECT_EQ(Pbin(-1, 10, 0.3L), 0);
    EXPECT_EQ(Pbin(10, 10, 0.3L), 1);
    EXPECT_THROW(Pbin(11, 10, 0.3L), Arg_Error);
    EXPECT_THROW(Pbin(-1.5L, 10, 0.3L), Arg_Error);
    EXPECT_THROW(Fbin(3, 10, 0), Arg_Error);
    EXPECT_THROW(Fbin(3, 10, 1), Arg_Error);
    EXPECT_EQ(Ppoi(-1, 4), 0);
    EXPECT_THROW(Ppoi(-1.5L, 4), Arg_Error);
}

// A shape, degree, mean or deviation that is zero or negative throws Arg_Error in each family.
TEST(DistributionDomains, ShapeParametersMustBePositive) {
    EXPECT_THROW(Pgam(1, 0), Arg_Error);
    EXPECT_THROW(Pgam(1, -2.5L), Arg_Error);
    EXPECT_THROW(Pchi(1, 0), Arg_Error);
    EXPECT_THROW(Pstu(1, -1), Arg_Error);
    EXPECT_THROW(Psne(1, 0, 3), Arg_Error);
    EXPECT_THROW(Pbet(0.5L, 2, 0), Arg_Error);
    EXPECT_THROW(Ppoi(1, 0), Arg_Error);
    EXPECT_THROW(Pgau(1, 0, -1), Arg_Error);
    EXPECT_THROW(Ipgam(0.5L, -1), Arg_Error);
    EXPECT_THROW(Ipbet(0.5L, 1, -1), Arg_Error);
}

// A NaN in any argument throws Arg_Error instead of flowing into the result.
TEST(DistributionDomains, NotANumberIsAnIllegalArgument) {
    EXPECT_THROW(Pgau(kNaN, 0, 1), Arg_Error);
    EXPECT_THROW(Fstu(0, kNaN), Arg_Error);
    EXPECT_THROW(Ipgam(kNaN, 2), Arg_Error);
    EXPECT_THROW(Ipbin(0.5L, kNaN, 0.3L), Arg_Error);
}

TEST(DistributionDomains, ZeroDeviationIsLeftToTheArithmeticCheck) {
    // x = m with s = 0 is 0/0: not a number, which the evaluator reports.
    EXPECT_TRUE(std::isnan(Agau(1, 1, 0)));
    // x above m with s = 0 gives exactly 1.
    EXPECT_EQ(Agau(2, 1, 0), 1);
    // The density at x = m with s = 0 is left infinite or NaN.
    EXPECT_FALSE(std::isfinite(Fgau(1, 1, 0)));
}

// Agau reaches exactly 1 from 9 deviations out: (-25 - 2) / 3 = -9, while 7 deviations still gives
// less than 1.
TEST(NormalCentral, IsExactlyOneFromNineDeviations) {
    EXPECT_EQ(Agau(9, 0, 1), 1);
    EXPECT_EQ(Agau(-25, 2, 3), 1);
    EXPECT_LT(Agau(7, 0, 1), 1);
}

TEST(InverseForms, FixedValues) {
    // Discrete inverses give n at probability 1 and -1 at 0 or outside [0, 1].
    EXPECT_EQ(Ipbin(1, 10, 0.3L), 10);
    EXPECT_EQ(Ipbin(0, 10, 0.3L), -1);
    EXPECT_EQ(Ipbin(-0.5L, 10, 0.3L), -1);
    EXPECT_EQ(Ipbin(1.5L, 10, 0.3L), -1);
    EXPECT_EQ(Ippoi(0, 4), -1);
    // Ipgam maps 0 to 0 but throws at 1 and below 0, while Ipbet maps 0 and 1 to the ends of its
    // domain.
    EXPECT_EQ(Ipgam(0, 2), 0);
    EXPECT_THROW(Ipgam(1, 2), Arg_Error);
    EXPECT_THROW(Ipgam(-0.1L, 2), Arg_Error);
    EXPECT_EQ(Ipbet(0, 2, 3), 0);
    EXPECT_EQ(Ipbet(1, 2, 3), 1);
    EXPECT_THROW(Ipbet(1.5L, 2, 3), Arg_Error);
    // At the centre, Ipgau and Iagau give the mean and Ipstu gives 0.
    EXPECT_EQ(Ipgau(0.5L, 3, 2), 3);
    EXPECT_EQ(Ipstu(0.5L, 7), 0);
    EXPECT_EQ(Iagau(0, 3, 2), 3);
}

TEST(InverseForms, UnreachableTargetsEndInAnIllegalArgument) {
    // Poisson targets of 1 or outside [0, 1], a zero mean, p of 0 or 1, and a negative n all throw
    // Arg_Error.
    EXPECT_THROW(Ippoi(1, 4), Arg_Error);
    EXPECT_THROW(Ippoi(1.5L, 4), Arg_Error);
    EXPECT_THROW(Ippoi(-0.5L, 4), Arg_Error);
    EXPECT_THROW(Ippoi(0.5L, 0), Arg_Error);
    EXPECT_THROW(Ipbin(0.5L, 10, 0), Arg_Error);
    EXPECT_THROW(Ipbin(0.5L, 10, 1), Arg_Error);
    EXPECT_THROW(Ipbin(0.5L, -3, 0.5L), Arg_Error);
}

TEST(InverseForms, RepeatedCallsReuseTheCacheAndAgree) {
    // The second solve starts from the first solution, so at most a last
    // Newton step of rounding size moves it.
    const Real first = Ipgam(0.3L, 2);
    EXPECT_NEAR(Ipgam(0.3L, 2), first, 1e-18L);
    EXPECT_NEAR(Pgam(first, 2), 0.3L, 1e-18L);
    // A different target with the same parameters starts from the old bracket.
    const Real other = Ipgam(0.9L, 2);
    EXPECT_NEAR(Pgam(other, 2), 0.9L, 1e-18L);
    EXPECT_NEAR(Ipgam(0.3L, 2), first, 1e-18L);
    // The discrete inverses must also agree across repeated calls.
    const Real k = Ippoi(0.4L, 6);
    EXPECT_NEAR(Ippoi(0.4L, 6), k, 1e-17L);
    const Real b = Ipbin(0.4L, 20, 0.35L);
    EXPECT_NEAR(Ipbin(0.4L, 20, 0.35L), b, 1e-17L);
}

TEST(InverseForms, AnErrorLeavesNoStaleCache) {
    EXPECT_NO_THROW(Ipbet(0.4L, 2, 3));
    // The failed call shares a with the calls around it; the next Ipbet with 2, 3 must still solve
    // correctly.
    EXPECT_THROW(Ipbet(0.4L, 2, -3), Arg_Error);
    const Real x = Ipbet(0.6L, 2, 3);
    EXPECT_NEAR(Pbet(x, 2, 3), 0.6L, 1e-18L);
}

// ---- Identities across a grid of points for every family -------------------

struct Family {
    // Lower and upper forms and their inverses for one family with fixed parameters, and the x
    // points to test.
    const char* name;
    std::function<Real(Real)> p, q, ip, iq;
    std::vector<Real> points;
};

std::vector<Family> Families() {
    using std::placeholders::_1;
    return {
        {"gau",
         [](Real x) { return Pgau(x, 1, 2); },
         [](Real x) { return Qgau(x, 1, 2); },
         [](Real u) { return Ipgau(u, 1, 2); },
         [](Real u) { return Iqgau(u, 1, 2); },
         {-6, -1, 0.5L, 1.25L, 4, 9}},
        {"stu",
         [](Real x) { return Pstu(x, 4.5L); },
         [](Real x) { return Qstu(x, 4.5L); },
         [](Real u) { return Ipstu(u, 4.5L); },
         [](Real u) { return Iqstu(u, 4.5L); },
         {-30, -2, -0.1L, 0.7L, 3, 25}},
        {"chi",
         [](Real x) { return Pchi(x, 7); },
         [](Real x) { return Qchi(x, 7); },
         [](Real u) { return Ipchi(u, 7); },
         [](Real u) { return Iqchi(u, 7); },
         {0.2L, 1, 6.5L, 15, 40}},
        {"sne",
         [](Real x) { return Psne(x, 5, 12); },
         [](Real x) { return Qsne(x, 5, 12); },
         [](Real u) { return Ipsne(u, 5, 12); },
         [](Real u) { return Iqsne(u, 5, 12); },
         {0.05L, 0.6L, 1, 3.3L, 12}},
        {"bin",
         [](Real x) { return Pbin(x, 30, 0.4L); },
         [](Real x) { return Qbin(x, 30, 0.4L); },
         [](Real u) { return Ipbin(u, 30, 0.4L); },
         [](Real u) { return Iqbin(u, 30, 0.4L); },
         {0.5L, 4, 11.5L, 18, 26}},
        {"poi",
         [](Real x) { return Ppoi(x, 7.5L); },
         [](Real x) { return Qpoi(x, 7.5L); },
         [](Real u) { return Ippoi(u, 7.5L); },
         [](Real u) { return Iqpoi(u, 7.5L); },
         {0.25L, 3, 7, 12.5L, 22}},
        {"gam",
         [](Real x) { return Pgam(x, 2.5L); },
         [](Real x) { return Qgam(x, 2.5L); },
         [](Real u) { return Ipgam(u, 2.5L); },
         [](Real u) { return Iqgam(u, 2.5L); },
         {0.01L, 0.8L, 2.5L, 6, 14}},
        {"bet",
         [](Real x) { return Pbet(x, 2, 3.5L); },
         [](Real x) { return Qbet(x, 2, 3.5L); },
         [](Real u) { return Ipbet(u, 2, 3.5L); },
         [](Real u) { return Iqbet(u, 2, 3.5L); },
         {0.01L, 0.2L, 0.45L, 0.7L, 0.95L}},
    };
}

TEST(FamilyIdentities, LowerAndUpperAddToOneAndInvertBack) {
    for (const Family& f : Families()) {
        for (const Real x : f.points) {
            const Real p = f.p(x);
            const Real q = f.q(x);
            // p + q must be 1 within 2e-19 at every point.
            EXPECT_NEAR(p + q, 1, 2e-19L) << f.name << " " << static_cast<double>(x);
            // Points where the probability is not too close to 1 to invert.
            const Real tolerance = 1e-13L * std::fabs(x) + 1e-15L;
            if (p < 0.999L) {
                // The tolerance grows with |x| and keeps a 1e-15 floor, so points near 0 get no
                // zero tolerance.
                EXPECT_NEAR(f.ip(p), x, tolerance) << f.name << " ip " << static_cast<double>(x);
            }
            if (q < 0.999L) {
                EXPECT_NEAR(f.iq(q), x, tolerance) << f.name << " iq " << static_cast<double>(x);
            }
        }
    }
}

TEST(FamilyIdentities, CentralFormsInvertBack) {
    for (const Real x : {0.1L, 1.0L, 2.5L}) {
        // Iagau must invert Agau about mean 4 with deviation 3 at 0.1, 1 and 2.5 deviations.
        EXPECT_NEAR(Iagau(Agau(4 + 3 * x, 4, 3), 4, 3), 4 + 3 * x, 1e-13L * (4 + 3 * x));
        EXPECT_NEAR(Iastu(Astu(x, 6), 6), x, 1e-13L * x);
        // Symmetry of the two-sided form.
        EXPECT_EQ(Astu(-x, 6), Astu(x, 6));
        // The two-sided form equals the lower probability between -x and x.
        EXPECT_NEAR(Pstu(x, 6) - Pstu(-x, 6), Astu(x, 6), 2e-19L);
    }
}

}  // namespace
}  // namespace qc
