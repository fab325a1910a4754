/*
 * Tests Integrate, which advances a state vector in place from a start time to an end time with an
 * error-controlled step and reports the state and time to an output callback as it goes. The count
 * sets the output intervals: positive for equal spacing, negative for spacing by a constant ratio,
 * zero for no work. Systems with closed-form solutions check the end values and that the last
 * output falls exactly on the end time. The remaining tests check the bound on each step, refused
 * arguments, numerical failure, the step cap, and Abort raised from the output or from the
 * optional poll, and that the caller's state is left as it was whenever a run fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "mathlib/D_Ode.h"

namespace qc {
namespace {

template <class Routine>
std::string MessageOf(Routine routine) {
    try {
        routine();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

using Derivatives = std::function<void(std::span<const Real>, Real, std::span<Real>)>;

// One system together with its known solution: start is the state at t1, and the run goes to t2
// with count output intervals (negative for ratio spacing) at the given accuracy.
struct OdeCase {
    const char* name;
    Derivatives f;
    std::vector<Real> start;
    Real t1;
    Real t2;
    int count;
    Real accuracy;
    std::vector<Real> end;  // the closed-form solution at t2
};

// gtest prints a test parameter through PrintTo, so failures show the case name instead of the
// struct's raw bytes.
void PrintTo(const OdeCase& c, std::ostream* os) {
    *os << c.name;
}

class OdeKnown : public ::testing::TestWithParam<OdeCase> {};

TEST_P(OdeKnown, ReachesTheEndOfTheRangeWithTheClosedFormValues) {
    const OdeCase& c = GetParam();
    std::vector<Real> v = c.start;
    std::vector<Real> times;
    const OdeOutput output = [&](std::span<const Real> state, Real t) {
        EXPECT_EQ(state.size(), v.size());
        times.push_back(t);
    };
    // Integrate takes the end time before the start time, hence t2 and then t1.
    Integrate(c.f, v, c.count, output, c.accuracy, c.t2, c.t1);
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.back(), c.t2);  // the last step is cut to land on t2
    // Global error grows over the steps; allow some hundred local errors.
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The tolerance is 300 times the accuracy scaled by |end| + 1, so values near 0 keep an
        // absolute floor; for growth it is 300 * 1e-10 * (e + 1), about 1.1e-7. Everything is cast
        // to double because EXPECT_NEAR compares doubles.
        EXPECT_NEAR(static_cast<double>(v[i]), static_cast<double>(c.end[i]),
                    static_cast<double>(300 * c.accuracy * (std::fabs(c.end[i]) + 1)))
            << i;
    }
}

// The cases cover forward and backward ranges, a negative start time, and ratio spacing over
// positive times and over negative times, where the magnitudes shrink from 100 to 1. depends_on_t
// integrates 2t from -1 to 3: 9 - 1 = 8.
INSTANTIATE_TEST_SUITE_P(Systems, OdeKnown,
                         ::testing::Values(OdeCase{"growth",
                                                   [](auto v, Real, auto d) { d[0] = v[0]; },
                                                   {1},
                                                   0,
                                                   1,
                                                   256,
                                                   1e-10L,
                                                   {std::exp(1.0L)}},
                                           OdeCase{"growth_backwards",
                                                   [](auto v, Real, auto d) { d[0] = v[0]; },
                                                   {std::exp(1.0L)},
                                                   1,
                                                   0,
                                                   256,
                                                   1e-12L,
                                                   {1}},
                                           OdeCase{"oscillator",
                                                   [](auto v, Real, auto d) {
                                                       // The oscillator x' = y, y' = -x started at (1, 0)
                                                       // follows (cos t, -sin t).
                                                       d[0] = v[1];
                                                       d[1] = -v[0];
                                                   },
                                                   {1, 0},
                                                   0,
                                                   10,
                                                   256,
                                                   1e-14L,
                                                   {std::cos(10.0L), -std::sin(10.0L)}},
                                           OdeCase{"depends_on_t",
                                                   [](auto, Real t, auto d) { d[0] = 2 * t; },
                                                   {0},
                                                   -1,
                                                   3,
                                                   256,
                                                   1e-15L,
                                                   {8}},
                                           OdeCase{"logistic",
                                                   [](auto v, Real, auto d) {
                                                       // Logistic growth from 0.5 has the solution 1 / (1 +
                                                       // e^-t), checked at t = 5.
                                                       d[0] = v[0] * (1 - v[0]);
                                                   },
                                                   {0.5L},
                                                   0,
                                                   5,
                                                   256,
                                                   1e-13L,
                                                   {1 / (1 + std::exp(-5.0L))}},
                                           OdeCase{"logarithmic_spacing",
                                                   [](auto, Real t, auto d) { d[0] = 1 / t; },
                                                   {0},
                                                   1,
                                                   100,
                                                   -256,
                                                   1e-14L,
                                                   {std::log(100.0L)}},
                                           OdeCase{"logarithmic_spacing_downwards",
                                                   [](auto, Real t, auto d) { d[0] = 1 / t; },
                                                   {0},
                                                   -100,
                                                   -1,
                                                   -64,
                                                   1e-14L,
                                                   {-std::log(100.0L)}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Integrate, StepsNeverExceedTheOutputSpacing) {
    const auto growth = [](std::span<const Real> v, Real, std::span<Real> d) { d[0] = v[0]; };
    // times starts with the start time, so the first difference measures the first step away from
    // 0.
    std::vector<Real> times{0};
    const OdeOutput output = [&](std::span<const Real>, Real t) { times.push_back(t); };
    std::vector<Real> v{1};
    // 16 intervals over [0, 8] give a spacing of 0.5, so at least 16 outputs follow the start; the
    // factor 1 + 1e-15 leaves room for rounding of the output times.
    Integrate(growth, v, 16, output, 1e-6L, 8, 0);
    EXPECT_GE(times.size(), 17u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_LE(times[i] - times[i - 1], 0.5L * (1 + 1e-15L));
    }

    // Logarithmic: each step at most the spacing ratio.
    times = {1};
    v = {0};
    const auto inverse = [](std::span<const Real>, Real t, std::span<Real> d) { d[0] = 1 / t; };
    // -8 intervals from 1 to 256 give a ratio of 256^(1/8) = 2 between successive output times.
    Integrate(inverse, v, -8, output, 1e-6L, 256, 1);
    EXPECT_GE(times.size(), 9u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_LE(times[i] / times[i - 1], 2 * (1 + 1e-15L));
    }
}

TEST(Integrate, CountZeroDoesNothing) {
    int calls = 0;
    const auto counted = [&](std::span<const Real>, Real, std::span<Real> d) {
        ++calls;
        d[0] = 1;
    };
    std::vector<Real> v{4};
    // Count 0 has to return before f is called or v is touched, so the empty output callback is
    // never used.
    Integrate(counted, v, 0, {}, 1e-10L, 1, 0);
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(calls, 0);
}

TEST(Integrate, Failures) {
    const auto growth = [](std::span<const Real> v, Real, std::span<Real> d) { d[0] = v[0]; };
    std::vector<Real> v{1};
    // From = To: the step cannot move t.
    EXPECT_EQ(MessageOf([&] { Integrate(growth, v, 256, {}, 1e-10L, 2, 2); }),
              "Unable to find soluton");
    // Zero and negative accuracies are both refused with the same message.
    for (const Real accuracy : {0.0L, -1e-10L}) {
        EXPECT_EQ(MessageOf([&] { Integrate(growth, v, 256, {}, accuracy, 1, 0); }),
                  "Illegal accuracy value");
    }
    // Blows up at t = 1: the state overflows and the step collapses.
    const auto blowUp = [](std::span<const Real> v, Real, std::span<Real> d) {
        // With v(0) = 1 the exact solution is 1 / (1 - t), so a range up to 2 cannot be covered.
        d[0] = v[0] * v[0];
    };
    EXPECT_EQ(MessageOf([&] { Integrate(blowUp, v, 256, {}, 1e-10L, 2, 0); }),
              "Unable to find soluton");
    // A step that overflows gives no error estimate at all; it must not be
    // taken as an accurate one.
    const auto huge = [](std::span<const Real> v, Real, std::span<Real> d) {
        d[0] = 1e4000L * v[0];
    };
    EXPECT_EQ(MessageOf([&] { Integrate(huge, v, 256, {}, 1e-10L, 1, 0); }),
              "Unable to find soluton");
    // The right-hand side's own error ends the integration.
    const auto partial = [](std::span<const Real>, Real t, std::span<Real> d) {
        if (t > 0.5L) throw Error("Illegal argument in \"ln\"");
        d[0] = 1;
    };
    // The Error thrown by f passes through with its own message instead of being replaced by the
    // integrator's.
    EXPECT_EQ(MessageOf([&] { Integrate(partial, v, 256, {}, 1e-10L, 1, 0); }),
              "Illegal argument in \"ln\"");
    EXPECT_EQ(v[0], 1);  // the caller's state is untouched by failures
}

TEST(Integrate, ManyTinyStepsEndAtTheStepCap) {
    // Slow by nature: the cap allows millions of steps.
    const auto still = [](std::span<const Real>, Real, std::span<Real> d) { d[0] = 0; };
    std::vector<Real> v{1};
    // 2^30 intervals over [0, 1] limit each step to about 9.3e-10, so over a billion steps would
    // be needed, and the cap ends the run with an error first.
    EXPECT_EQ(MessageOf([&] { Integrate(still, v, 1 << 30, {}, 1e-10L, 1, 0); }),
              "Unable to find soluton");
}

TEST(Integrate, AbortsThroughTheOutputAndThePoll) {
    const auto growth = [](std::span<const Real> v, Real, std::span<Real> d) { d[0] = v[0]; };
    std::vector<Real> v{1};
    int outputs = 0;
    const OdeOutput abortTenth = [&](std::span<const Real>, Real) {
        if (++outputs == 10) throw Abort();
    };
    // The tenth output throws Abort, which leaves Integrate and keeps v at its start value.
    EXPECT_THROW(Integrate(growth, v, 256, abortTenth, 1e-10L, 1, 0), Abort);
    EXPECT_EQ(v[0], 1);
    // One output interval over a long range: the first trial step is
    // rejected, and the poll runs before the retry.
    EXPECT_THROW(Integrate(growth, v, 1, {}, 1e-15L, 10, 0, [] { throw Abort(); }), Abort);
}

}  // namespace
}  // namespace qc
