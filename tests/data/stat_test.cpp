/*
 * Checks the sample statistics and the histogram. SampleParameters sums a buffer and writes count,
 * mean, deviation, variance, extremes and, in X-Y mode, the Y values and covariance under the kVar
 * codes of a StatVariableTable; ComputeParameters wraps it, reporting a failure's message through
 * a callback and returning false. BuildHistogram counts X values into bins from HistogramLimits
 * and records its own variables, and HistogramAction runs the parameter pass before asking for
 * limits through StatsPrompts, answered here by ScriptedPrompts. A failure keeps what was written
 * before the fault and clears the rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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

const Real kBad = UndefinedValue();

// Reads a variable, giving kBad when it is undefined so expected-value lists can be compared
// directly.
Real ValueOf(const StatVariables& variables, int code) {
    return variables.Get(code).value_or(kBad);
}

TEST(SampleParameters, TwoPairs) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{1, 2}, {3, 6}});
    StatVariableTable vars;
    SampleParameters(buffer, vars);
    // X values 1 and 3 have mean 2 and sample variance (1 + 1)/(2 - 1) = 2; Y values 2 and 6 have
    // mean 4 and variance (4 + 4)/1 = 8; the covariance is ((-1)(-2) + (1)(2))/1 = 4.
    const std::vector<std::pair<int, Real>> expected = {
        {kVarNN, 2}, {kVarMX, 2}, {kVarSX, std::sqrt(2.0L)}, {kVarVX, 2}, {kVarX1, 1},
        {kVarX2, 3}, {kVarMY, 4}, {kVarSY, std::sqrt(8.0L)}, {kVarVY, 8}, {kVarY1, 2},
        {kVarY2, 6}, {kVarCV, 4}};
    for (const auto& [code, value] : expected)
        EXPECT_EQ(ValueOf(vars, code), value) << "code " << code;
    // The pass also marks the buffer's statistics valid.
    EXPECT_TRUE(buffer.StatsValid());
}

TEST(SampleParameters, XModeLeavesTheYParametersUndefined) {
    CT_XYBuf buffer;
    // Mean 40/8 = 5; the squared deviations 9, 1, 1, 1, 0, 0, 4, 16 sum to 32, and the sample
    // variance divides by 7.
    LoadX(buffer, {2, 4, 4, 4, 5, 5, 7, 9});
    StatVariableTable vars;
    vars.Set(kVarCV, 1);  // from an earlier X-Y computation
    SampleParameters(buffer, vars);
    EXPECT_EQ(ValueOf(vars, kVarMX), 5);
    EXPECT_NEAR(ValueOf(vars, kVarVX), 32.0L / 7, 1e-18L);
    EXPECT_EQ(ValueOf(vars, kVarX1), 2);
    EXPECT_EQ(ValueOf(vars, kVarX2), 9);
    // The covariance preset is cleared along with every other code from kVarMY up.
    EXPECT_EQ(DefinedCodes(vars, kVarMY, kLastStatVar), std::vector<int>{});
}

// The one-pass formula leaves rounding residues for equal values; one that
// falls below 0 must give 0, not a failing root.
TEST(SampleParameters, EqualValuesNeverGiveANegativeVariance) {
    const Real negativeResidue = 1.0L / 7 + 0.1L;  // seven copies: residue -2.7e-20
    // Each value is loaded seven times; the deviation must come out at most 1e-9 of the value, and
    // for the value with the negative residue exactly 0.
    for (const Real v : {negativeResidue, 0.1L, 1.0L / 3, 123456.789L}) {
        CT_XYBuf buffer;
        LoadX(buffer, std::vector<Real>(7, v));
        StatVariableTable vars;
        SampleParameters(buffer, vars);
        EXPECT_GE(ValueOf(vars, kVarVX), 0) << v;
        EXPECT_LE(ValueOf(vars, kVarSX), 1e-9L * v) << v;
    }
    CT_XYBuf buffer;
    LoadX(buffer, std::vector<Real>(7, negativeResidue));
    StatVariableTable vars;
    SampleParameters(buffer, vars);
    EXPECT_EQ(ValueOf(vars, kVarSX), 0);
}

// A failure keeps what was set before it and leaves the rest undefined, also
// the variables of earlier regressions and histograms.
TEST(SampleParameters, PartialFailure) {
    struct Case {
        const char* name;
        BufMode mode;
        std::vector<XYPoint> points;
        std::string message;
        std::vector<int> defined;
    };
    // One point gives the count, mean and extremes before the n - 1 = 0 divisor of the variance
    // fails; an empty buffer gets only its count of 0; a bad point or an overflowing value leaves
    // nothing defined.
    const std::vector<Case> cases = {
        {"one point",
         BufMode::XY,
         {{1, 2}},
         "Invalid floating point operation",
         {kVarNN, kVarMX, kVarX1, kVarX2}},
        {"empty", BufMode::X, {}, "Invalid floating point operation", {kVarNN}},
        {"bad point",
         BufMode::XY,
         {{1, 2}, {2, kBad}, {3, 4}},
         "Invalid floating point operation",
         {}},
        {"overflow", BufMode::X, {{1e3000L, 0}, {1, 0}}, "Floating point overflow", {}},
    };
    for (const Case& c : cases) {
        CT_XYBuf buffer;
        Load(buffer, c.mode, c.points);
        StatVariableTable vars;
        // Presets a regression coefficient, histogram variables and the covariance, none of which
        // may survive the failure.
        for (const int code : {kVarA0 + 3, kVarH1, kVarNH, kVarCV})
            vars.Set(code, 1);
        std::vector<std::string> shown;
        // The callback must run exactly once, with the fault's message.
        EXPECT_FALSE(ComputeParameters(buffer, vars, [&](const std::string& m) {
            shown.push_back(m);
        })) << c.name;
        EXPECT_EQ(shown, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(DefinedCodes(vars, 0, 300), c.defined) << c.name;
    }
}

TEST(Histogram, CountsAndParameters) {
    CT_XYBuf buffer;
    LoadX(buffer, {10, 0, 9.999L, -1, 5.5L, kBad});
    StatVariableTable vars;
    TC_Histog histogram;
    BuildHistogram(histogram, buffer, vars, {0, 10, 10.4L});  // bins rounded to 10
    EXPECT_EQ(histogram.HistogramCount(0), 1u);               // 10 is above
    EXPECT_EQ(histogram.HistogramCount(1), 1u);
    EXPECT_EQ(histogram.HistogramCount(6), 1u);
    EXPECT_EQ(histogram.HistogramCount(10), 1u);
    EXPECT_EQ(histogram.Below(), 1u);
    EXPECT_EQ(histogram.PointCount(), 6);
    EXPECT_EQ(ValueOf(vars, kVarH1), 0);
    EXPECT_EQ(ValueOf(vars, kVarH2), 10);
    EXPECT_EQ(ValueOf(vars, kVarDH), 1);
    EXPECT_EQ(ValueOf(vars, kVarNH), 10);
}

TEST(Histogram, RefusedLimitsAndEmptyBins) {
    struct Case {
        HistogramLimits limits;
        std::string message;
    };
    // Refused here: equal or reversed limits, bin counts that round below 2 or above 256 (1.4 and
    // 256.6), and an undefined or huge count. Limits 20 to 30 are valid but catch none of the
    // values 1 to 3, and 1.5 rounds up to 2 bins and passes.
    const std::vector<Case> cases = {
        {{5, 5, 10}, "Wrong histogram limits"},    {{6, 5, 10}, "Wrong histogram limits"},
        {{0, 10, 1.4L}, "Wrong histogram limits"}, {{0, 10, 256.6L}, "Wrong histogram limits"},
        {{0, 10, kBad}, "Wrong histogram limits"}, {{0, 10, 1e30L}, "Wrong histogram limits"},
        {{20, 30, 5}, "No data in histogram"},     {{0, 10, 1.5L}, ""},  // rounds to 2
    };
    CT_XYBuf buffer;
    LoadX(buffer, {1, 2, 3});
    for (const Case& c : cases) {
        StatVariableTable vars;
        TC_Histog histogram;
        EXPECT_EQ(MessageOf([&] { BuildHistogram(histogram, buffer, vars, c.limits); }), c.message)
            << c.limits.lower << " " << c.limits.upper << " " << c.limits.bins;
        // kVarNH is written exactly when the build succeeds.
        EXPECT_EQ(vars.Get(kVarNH).has_value(), c.message.empty());
    }
}

TEST(Histogram, ActionComputesParametersFirstAndStopsQuietlyOnCancel) {
    CT_XYBuf buffer;
    LoadX(buffer, {1, 2, 3});
    StatVariableTable vars;
    TC_Histog histogram;
    ScriptedPrompts prompts;
    // With no limits scripted the box counts as cancelled and the action throws Abort, after the
    // parameter pass has set the mean of 2 but before any histogram variable.
    EXPECT_THROW(HistogramAction(histogram, buffer, vars, prompts), Abort);
    EXPECT_EQ(prompts.limitsAsked, 1);
    EXPECT_EQ(ValueOf(vars, kVarMX), 2);
    EXPECT_FALSE(vars.Get(kVarH1));

    // Limits 0 to 4 in 2 bins give width 2: 1 falls in bin 1, and 2 and 3 in bin 2.
    prompts.limits = HistogramLimits{0, 4, 2};
    HistogramAction(histogram, buffer, vars, prompts);
    EXPECT_EQ(histogram.HistogramCount(1), 1u);
    EXPECT_EQ(histogram.HistogramCount(2), 2u);

    // A failing parameter pass does not open the box.
    buffer.Append(kBad, 0);
    // The pass's message reaches the caller as an Error, and limitsAsked staying at 2 shows the
    // prompt was skipped.
    EXPECT_EQ(MessageOf([&] { HistogramAction(histogram, buffer, vars, prompts); }),
              "Invalid floating point operation");
    EXPECT_EQ(prompts.limitsAsked, 2);
}

}  // namespace
}  // namespace qc
