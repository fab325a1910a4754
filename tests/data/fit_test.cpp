/*
 * Checks the commands built on goodness-of-fit criteria. A criterion is computed over the data
 * buffer through a context that bundles the model or density function, the buffer, the variables,
 * a histogram and scripted prompts. The parameters from v1 onward are fitted by minimising a
 * criterion. The tests trace which questions and errors reach the prompts, and how a failed or
 * interrupted search keeps or restores the parameters. They also check which tests the menu offers
 * in each buffer mode.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "data/d_fit.h"
#include "data/d_goodfit.h"
#include "data/d_stat.h"
#include "data/d_statvar.h"
#include "stats_test_util.h"
#include "xybuf_test_util.h"

namespace qc {
namespace {

using test::DefinedCodes;
using test::Load;
using test::LoadX;
using test::MessageOf;
using test::ScriptedPrompts;

// The normal density with unit deviation, centred on mean.
Real NormalDensity(Real t, Real mean) {
    const Real z = t - mean;
    return std::exp(-z * z / 2) / std::sqrt(2 * std::numbers::pi_v<Real>);
}

// Reads the k-th parameter variable, counting from v1, or the undefined value if it is not set.
Real V(const StatVariables& vars, int k) {
    return vars.Get(kVarV1 + k - 1).value_or(UndefinedValue());
}

// A buffer, the variables, a histogram and scripted answers for one command.
class StatsCommand : public ::testing::Test {
  protected:
    // Every context shares the fixture's members, so variables, histogram and prompt records
    // persist between commands in one test.
    GoodnessContext Context(const std::function<Real(Real)>& f) {
        return GoodnessContext{f, buffer, vars, histogram, prompts, {}};
    }
    // 200 points at the quantiles of the normal distribution around 3 with
    // deviation 1 (X mode), and limits symmetric about 3.
    void LoadNormalSample() {
        // below is the standard normal distribution function. Bisecting it on [-10, 10] finds the
        // quantile (i - 0.5) / 200 for each point.
        const auto below = [](Real x) { return std::erfc(-x / std::sqrt(2.0L)) / 2; };
        std::vector<Real> xs;
        for (int i = 1; i <= 200; ++i) {
            Real lo = -10, hi = 10;
            for (int step = 0; step < 80; ++step)
                ((below((lo + hi) / 2) < (i - 0.5L) / 200) ? lo : hi) = (lo + hi) / 2;
            xs.push_back(3 + (lo + hi) / 2);
        }
        LoadX(buffer, xs);
        // Twelve bins of width 0.5 from 0 to 6.
        prompts.limits = HistogramLimits{0, 6, 12};
    }

    CT_XYBuf buffer;
    StatVariableTable vars;
    TC_Histog histogram;
    ScriptedPrompts prompts;
};

TEST_F(StatsCommand, GoodDeviationsAskNothing) {
    Load(buffer, BufMode::XY, {{0, 1}, {1, 3}, {2, 5}});
    const auto identity = [](Real t) { return t; };
    const GoodnessResult squares =
        GoodnessTestAction(GoodnessTest::SquaredDeviations, Context(identity));
    // The identity misses y = 1, 3, 5 by 1, 2 and 3: squares (1 + 4 + 9) / 3 = 14/3, absolute
    // values 6 / 3 = 2.
    EXPECT_EQ(squares.value, 14.0L / 3);
    EXPECT_EQ(GoodnessTestAction(GoodnessTest::AbsoluteDeviations, Context(identity)).value, 2);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(prompts.limitsAsked, 0);
    // Chi square applies only in X mode, so it is refused here.
    EXPECT_EQ(MessageOf([&] { GoodnessTestAction(GoodnessTest::ChiSquare, Context(identity)); }),
              "Wrong Data Buffer mode");
}

TEST_F(StatsCommand, GoodChiSquareBuildsTheHistogram) {
    LoadNormalSample();
    const auto density = [](Real t) { return NormalDensity(t, 3); };
    const GoodnessResult result = GoodnessTestAction(GoodnessTest::ChiSquare, Context(density));
    EXPECT_EQ(prompts.limitsAsked, 1);
    EXPECT_TRUE(prompts.questions.empty());  // the mass is plausible
    // The single limits answer builds 12 bins over the 200 points and records both counts as
    // variables.
    EXPECT_EQ(vars.Get(kVarNH), 12);
    EXPECT_EQ(vars.Get(kVarNN), 200);
    const ChiSquare direct = ChiSquarePerBin(density, histogram);
    EXPECT_EQ(result.value, direct.perBin);
    EXPECT_EQ(result.effectiveBins, direct.effectiveBins);
    EXPECT_GT(result.effectiveBins, 1);

    prompts.limits.reset();
    // Without an answer for the limits, the command aborts.
    EXPECT_THROW(GoodnessTestAction(GoodnessTest::ChiSquare, Context(density)), Abort);
}

TEST_F(StatsCommand, DensityCheckAsksAboutAnUnnormalisedDensity) {
    LoadNormalSample();
    const auto tripled = [](Real t) { return 3 * NormalDensity(t, 3); };
    // The log-likelihood reads mx and sx as they are.
    const Token_Error unset("Variable @ not set", kVarMX);
    EXPECT_EQ(MessageOf([&] { GoodnessTestAction(GoodnessTest::LogLikelihood, Context(tripled)); }),
              unset.what());
    // The log-likelihood needs mx and sx to be set, and SampleParameters sets them from the
    // buffer.
    SampleParameters(buffer, vars);

    EXPECT_THROW(GoodnessTestAction(GoodnessTest::LogLikelihood, Context(tripled)), Abort);
    EXPECT_EQ(prompts.questions,
              std::vector<std::string>{"This does not seem to be a normalized distribution|"
                                       "density function. Do you still wish to continue?"});
    prompts.answers = {false, true};
    const GoodnessResult result = GoodnessTestAction(GoodnessTest::LogLikelihood, Context(tripled));
    // Questions build up across calls: one from the aborted call and one from this call.
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(result.value, MeanNegativeLogLikelihood(tripled, buffer));
}

TEST_F(StatsCommand, FitOfALine) {
    Load(buffer, BufMode::XY, {{0, 1}, {1, 3}, {2, 5}, {3, 7}});
    for (int k = 1; k <= 9; ++k)
        vars.Set(kVarV1 + k - 1, 0);
    const auto line = [&](Real t) { return V(vars, 1) + V(vars, 2) * t; };
    // The data lie on y = 1 + 2x, so fitting two parameters from zero recovers 1 and 2.
    const FitResult fit = FitAction(GoodnessTest::SquaredDeviations, 2, Context(line));
    EXPECT_TRUE(fit.succeeded);
    EXPECT_NEAR(V(vars, 1), 1, 1e-7L);
    EXPECT_NEAR(V(vars, 2), 2, 1e-7L);
    EXPECT_NEAR(fit.value, 0, 1e-14L);
    // After the fit, only the fitted parameters among v1 to v9 remain defined.
    EXPECT_EQ(DefinedCodes(vars, kVarV1, kVarV1 + 8), (std::vector<int>{kVarV1, kVarV1 + 1}));
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_TRUE(prompts.errors.empty());

    vars.Kill(kVarV1 + 1);
    const Token_Error unset("Variable @ not set", kVarV1 + 1);
    EXPECT_EQ(MessageOf([&] { FitAction(GoodnessTest::SquaredDeviations, 2, Context(line)); }),
              unset.what());
    // A count of 10 parameters is refused with Arg_Error.
    EXPECT_THROW(FitAction(GoodnessTest::SquaredDeviations, 10, Context(line)), Arg_Error);
}

// The search fails once v1 passes 0.5 on its way to 1: the point reached is
// offered, and No brings the starting value back.
TEST_F(StatsCommand, FailedFitKeepsOrRestoresTheParameters) {
    Load(buffer, BufMode::XY, {{0, 1}, {1, 1}});
    const auto walled = [&](Real) {
        if (V(vars, 1) > 0.5L) throw Error("Arithmetic error in \"sqr\"");
        return V(vars, 1);
    };
    for (const bool keep : {false, true}) {
        vars.Set(kVarV1, 0);
        // Fresh prompts for each pass keep the recorded errors and questions to that pass alone.
        prompts = ScriptedPrompts();
        prompts.answers = {keep};
        const FitResult fit = FitAction(GoodnessTest::SquaredDeviations, 1, Context(walled));
        EXPECT_FALSE(fit.succeeded);
        EXPECT_EQ(fit.keptPartial, keep);
        EXPECT_EQ(prompts.errors, std::vector<std::string>{"Unable to find extremum"});
        EXPECT_EQ(prompts.questions,
                  std::vector<std::string>{"Do you want to keep the partial results?"});
        if (keep) {
            // Keeping the partial result leaves v1 in (0, 0.5]. Declining restores the starting 0.
            EXPECT_GT(V(vars, 1), 0);
            EXPECT_LE(V(vars, 1), 0.5L);
        } else {
            EXPECT_EQ(V(vars, 1), 0);
        }
    }
}

// An interruption shows nothing but still offers the point reached.
TEST_F(StatsCommand, InterruptedFitOffersThePointReached) {
    Load(buffer, BufMode::XY, {{0, 1}, {1, 1}});
    vars.Set(kVarV1, 0);
    const auto constant = [&](Real) { return V(vars, 1); };
    int steps = 0;
    prompts.answers = {true};
    const FitResult fit = FitAction(GoodnessTest::AbsoluteDeviations, 1, Context(constant),
                                    [&](std::span<const Real>, Real) {
                                        // The progress callback aborts on its eighth call.
                                        if (++steps == 8) throw Abort();
                                    });
    EXPECT_FALSE(fit.succeeded);
    EXPECT_TRUE(fit.keptPartial);
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_GT(V(vars, 1), 0);
}

TEST_F(StatsCommand, ChiSquareFitFindsTheCentre) {
    LoadNormalSample();
    // Starting at 2.5, the chi-square fit moves the centre to the sample's 3.
    vars.Set(kVarV1, 2.5L);
    const auto density = [&](Real t) { return NormalDensity(t, V(vars, 1)); };
    const FitResult fit = FitAction(GoodnessTest::ChiSquare, 1, Context(density));
    ASSERT_TRUE(fit.succeeded);
    EXPECT_EQ(prompts.limitsAsked, 1);
    EXPECT_NEAR(V(vars, 1), 3, 1e-6L);
    EXPECT_GT(fit.effectiveBins, 1);
    EXPECT_EQ(fit.value, ChiSquarePerBin(density, histogram).perBin);
}

TEST(GoodnessMenu, TestsByMode) {
    // X mode offers the density tests, and XY mode offers the deviation tests.
    EXPECT_EQ(TestsOffered(BufMode::X),
              (std::vector<GoodnessTest>{GoodnessTest::ChiSquare, GoodnessTest::LogLikelihood}));
    EXPECT_EQ(TestsOffered(BufMode::XY),
              (std::vector<GoodnessTest>{GoodnessTest::SquaredDeviations,
                                         GoodnessTest::AbsoluteDeviations}));
    EXPECT_EQ(TestMenuItem(GoodnessTest::ChiSquare), "&Chi Square");
    EXPECT_EQ(TestMenuItem(GoodnessTest::LogLikelihood), "&Log Likelihood");
    EXPECT_EQ(TestMenuItem(GoodnessTest::SquaredDeviations), "&Squared Deviations");
    EXPECT_EQ(TestMenuItem(GoodnessTest::AbsoluteDeviations), "&Absolute Deviations");
}

}  // namespace
}  // namespace qc
