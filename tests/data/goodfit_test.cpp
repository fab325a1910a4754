#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "data/d_goodfit.h"
#include "data/d_stat.h"
#include "data/d_statvar.h"
#include "stats_test_util.h"
#include "xybuf_test_util.h"

namespace qc {
namespace {

using test::Load;
using test::LoadX;
using test::MessageOf;

const Real kBad = UndefinedValue();

// The standard normal density, as a callable object (function references
// take no plain functions).
const auto Normal = [](Real t) {
    return std::exp(-t * t / 2) / std::sqrt(2 * std::numbers::pi_v<Real>);
};

TEST(Deviations, MeanSquaredAndAbsolute) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{0, 1}, {1, 3}, {2, 5}});
    const auto identity = [](Real t) { return t; };
    EXPECT_EQ(MeanSquaredDeviation(identity, buffer), 14.0L / 3);
    EXPECT_EQ(MeanAbsoluteDeviation(identity, buffer), 2);
    const auto line = [](Real t) { return 2 * t + 1; };
    EXPECT_EQ(MeanSquaredDeviation(line, buffer), 0);
}

TEST(LogLikelihood, MeanOfNegativeLogarithms) {
    CT_XYBuf buffer;
    LoadX(buffer, {1, 2, 3, 4});
    EXPECT_NEAR(MeanNegativeLogLikelihood([](Real) { return 0.5L; }, buffer), std::log(2.0L),
                1e-18L);
    // A zero density counts as 1e-1000 at that point.
    const auto zeroAtOne = [](Real t) { return t == 1 ? 0 : 1; };
    EXPECT_NEAR(MeanNegativeLogLikelihood(zeroAtOne, buffer), 1000 * std::log(10.0L) / 4, 1e-15L);
    EXPECT_NEAR(MeanNegativeLogLikelihood([](Real) { return 1e1000L; }, buffer),
                -1000 * std::log(10.0L), 1e-15L);
}

// Outside the criteria's domain the search must see Bad_Args; everything else
// is an ordinary error.
TEST(Criteria, DomainAndBufferFaults) {
    CT_XYBuf xs;
    LoadX(xs, {1, 2});
    CT_XYBuf pairs;
    Load(pairs, BufMode::XY, {{1, 2}});
    const auto constant = [](Real c) { return [c](Real) { return c; }; };
    EXPECT_THROW(MeanNegativeLogLikelihood(constant(-1e-30L), xs), Bad_Args);
    EXPECT_THROW(MeanNegativeLogLikelihood(constant(1.0001e1000L), xs), Bad_Args);
    EXPECT_THROW(MeanNegativeLogLikelihood(constant(kBad), xs), Bad_Args);

    EXPECT_EQ(MessageOf([&] { MeanNegativeLogLikelihood(constant(1), pairs); }),
              "Wrong Data Buffer mode");
    EXPECT_EQ(MessageOf([&] { MeanSquaredDeviation(constant(1), xs); }), "Wrong Data Buffer mode");
    pairs.Append(2, kBad);
    EXPECT_EQ(MessageOf([&] { MeanSquaredDeviation(constant(1), pairs); }),
              "Invalid floating point operation");
    xs.Append(kBad, 0);
    EXPECT_EQ(MessageOf([&] { MeanNegativeLogLikelihood(constant(1), xs); }),
              "Invalid floating point operation");
    pairs.Clear();
    EXPECT_EQ(MessageOf([&] { MeanAbsoluteDeviation(constant(1), pairs); }),
              "Invalid floating point operation");  // 0 / 0
    pairs.Append(1, 1e4000L);
    EXPECT_EQ(MessageOf([&] { MeanSquaredDeviation(constant(-1e4000L), pairs); }),
              "Floating point overflow");

    // Errors of f pass through.
    EXPECT_EQ(MessageOf([&] {
                  MeanSquaredDeviation([](Real) -> Real { throw Error("from f"); }, pairs);
              }),
              "from f");
}

// The histogram of the grouping fixture: four unit bins from 0; the density
// makes the bins expect 3, 3, 3 and 1 of ten points.
class ChiSquareGrouping : public ::testing::Test {
  protected:
    void Count(const std::vector<Real>& xs) {
        CT_XYBuf buffer;
        LoadX(buffer, xs);
        StatVariableTable vars;
        BuildHistogram(histogram, buffer, vars, {0, 4, 4});
    }
    static Real Density(Real t) {
        if (t <= 3) return 0.3L;
        return t == 3.5L ? 0.05L : 0;
    }
    TC_Histog histogram;
};

TEST_F(ChiSquareGrouping, LeftoverJoinsTheLastGroup) {
    // Observed 1, 4, 2, 1 in the bins and two points above them.
    Count({0.5L, 1.2L, 1.4L, 1.6L, 1.8L, 2.5L, 2.6L, 3.5L, 7, 8});
    const ChiSquare chi = ChiSquarePerBin([](Real t) { return Density(t); }, histogram);
    // Bins 1-2 expect 6 and see 5; bins 3-4 (expecting 4, seeing 3) join
    // them: one group expecting 10 and seeing 8.
    EXPECT_EQ(chi.effectiveBins, 1);
    EXPECT_NEAR(chi.perBin, 0.4L, 1e-18L);
}

TEST_F(ChiSquareGrouping, EveryGroupCounts) {
    Count({0.5L, 1.2L, 1.4L, 1.6L, 1.8L, 2.5L, 2.6L, 3.5L, 7, 8});
    // Twice the density: 6, 6, 6, 2 expected; 1, 4, 2, 1 observed; the last
    // bin joins the third group (8 expected, 3 observed).
    const ChiSquare chi = ChiSquarePerBin([](Real t) { return 2 * Density(t); }, histogram);
    EXPECT_EQ(chi.effectiveBins, 3);
    EXPECT_NEAR(chi.perBin, (25.0L / 6 + 4.0L / 6 + 25.0L / 8) / 3, 1e-17L);
}

TEST_F(ChiSquareGrouping, TooLittleExpected) {
    Count({0.5L, 1.5L});
    // Two points expecting 0.5 in all: even the merged leftover is below 1.
    EXPECT_THROW(ChiSquarePerBin([](Real t) { return Density(t) / 4; }, histogram), Bad_Args);
    // Expecting 4 in all: a leftover but no group to divide by.
    EXPECT_EQ(MessageOf([&] { ChiSquarePerBin([](Real t) { return 2 * Density(t); }, histogram); }),
              "Floating point division by zero");
    // A negative density anywhere on the grid.
    const auto dip = [](Real t) { return t == 2.5L ? -0.1L : 0.3L; };
    EXPECT_THROW(ChiSquarePerBin(dip, histogram), Bad_Args);
}

TEST(DensityMass, IntegralOverTwoDeviations) {
    EXPECT_NEAR(DensityMass(Normal, 0, 1), std::erf(std::sqrt(2.0L)), 0.01L);
    EXPECT_FALSE(DensityMassSuspicious(DensityMass(Normal, 0, 1)));
    EXPECT_TRUE(DensityMassSuspicious(DensityMass([](Real t) { return 2 * Normal(t); }, 0, 1)));
    // Negative values and failures count as 0 (the jump at 0 costs the
    // integrator some accuracy).
    const auto halfNormal = [](Real t) -> Real {
        if (t < 0) throw Error("undefined");
        return Normal(t);
    };
    EXPECT_NEAR(DensityMass(halfNormal, 0, 1), std::erf(std::sqrt(2.0L)) / 2, 0.02L);
    EXPECT_NEAR(DensityMass([](Real t) { return t < 0 ? -5 : Normal(t); }, 0, 1),
                std::erf(std::sqrt(2.0L)) / 2, 0.02L);
    EXPECT_THROW(DensityMass([](Real) -> Real { throw Abort(); }, 0, 1), Abort);
    EXPECT_TRUE(DensityMassSuspicious(UndefinedValue()));
    EXPECT_EQ(MessageOf([] { DensityMass([](Real) { return 0; }, 0, 1e4932L); }),
              "Floating point overflow");
}

}  // namespace
}  // namespace qc
