/*
 * Tests Integral, Derivative and IndexedSum against closed forms, exact error messages and
 * evaluation counts. Counted wraps a function pointer and counts its calls, and is passed through
 * std::ref so the calls land on the test's own object. AbortOnCall builds a Poll that throws Abort
 * on a chosen call, and MessageOf turns a thrown Error into its text. The parameterised suites
 * list integrands, derivatives and sum ranges, with PrintTo or a naming lambda giving gtest
 * readable names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "mathlib/D_Calculus.h"

namespace qc {
namespace {

constexpr Real kPi = std::numbers::pi_v<Real>;

// Counts evaluations of a real function.
struct Counted {
    Real (*f)(Real);
    long calls = 0;
    Real operator()(Real t) {
        ++calls;
        return f(t);
    }
};

// A poll that throws Abort on its n-th call.
Poll AbortOnCall(int n) {
    // calls is a copy held by a mutable lambda, so each returned Poll keeps its own count from 0.
    return [n, calls = 0]() mutable {
        if (++calls == n) throw Abort();
    };
}

template <class Routine>
std::string MessageOf(Routine routine) {
    try {
        // Returns the Error's text, or "(no error)" when the routine returns normally; anything
        // not caught as Error passes on to the caller.
        routine();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

struct IntegralCase {
    const char* name;
    Real (*f)(Real);
    Real a;
    Real b;
    Real exact;
};

void PrintTo(const IntegralCase& c, std::ostream* os) {
    *os << c.name;
}

class IntegralKnown : public ::testing::TestWithParam<IntegralCase> {};

TEST_P(IntegralKnown, MeetsTheAccuracyRequested) {
    const IntegralCase& c = GetParam();
    // Asks for 1e-15 and accepts 1e-14 times (|exact| + 1), relative for large results and
    // absolute near zero.
    const Real result = Integral(c.f, c.a, c.b, 1e-15L);
    EXPECT_NEAR(static_cast<double>(result), static_cast<double>(c.exact),
                static_cast<double>(1e-14L * (std::fabs(c.exact) + 1)));
}

// The reversed case swaps the limits and expects the sign to flip, and equal limits must give 0.
INSTANTIATE_TEST_SUITE_P(
    Integrands, IntegralKnown,
    ::testing::Values(
        IntegralCase{"cubic", [](Real t) { return t * t * t; }, 0, 2, 4},
        IntegralCase{"exp", [](Real t) { return std::exp(t); }, 0, 1, std::exp(1.0L) - 1},
        IntegralCase{"reciprocal", [](Real t) { return 1 / t; }, 1, 2, std::log(2.0L)},
        IntegralCase{"sine", [](Real t) { return std::sin(t); }, 0, kPi, 2},
        IntegralCase{"reversed", [](Real t) { return std::sin(t); }, kPi, 0, -2},
        IntegralCase{"oscillating", [](Real t) { return std::cos(50 * t); }, 0, 1,
                     std::sin(50.0L) / 50},
        IntegralCase{"peak at the end", [](Real t) { return 1 / (1e-12L + t * t); }, 0, 1,
                     1e6L * std::atan(1e6L)},
        IntegralCase{"narrow gaussian",
                     [](Real t) { return std::exp(-1e4L * (t - 0.3L) * (t - 0.3L)); }, 0, 1,
                     std::sqrt(kPi) / 200 * (std::erf(70.0L) + std::erf(30.0L))},
        IntegralCase{"empty interval", [](Real t) { return std::exp(t); }, 1.5L, 1.5L, 0}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so spaces become underscores.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

// A last argument of 0 gives the single Romberg run; with the default, the split run must reach
// the same 1e-15 ratio.
TEST(Integral, SplitsAtAPeakNearOneEnd) {
    // The ratio test sends the work to the peak; a single Romberg run needs
    // the finest panels everywhere.
    Counted split{[](Real t) { return 1 / (1e-6L + t * t); }};
    Counted single{split.f};
    const Real exact = 1e3L * std::atan(1e3L);
    EXPECT_NEAR(static_cast<double>(Integral(std::ref(split), 0, 1, 1e-15L) / exact), 1.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(Integral(std::ref(single), 0, 1, 1e-15L, {}, 0) / exact), 1.0,
                1e-15);
    // The split run must use fewer than a tenth of the single run's calls.
    EXPECT_LT(split.calls * 10, single.calls);
}

TEST(Integral, RefusesAccuracyNotAboveZeroBeforeEvaluating) {
    Counted f{[](Real t) { return t; }};
    // Zero, a negative value and NaN each get the same message, and f is never called.
    for (const Real accuracy : {0.0L, -1e-10L, std::nanl("")}) {
        EXPECT_EQ(MessageOf([&] { Integral(std::ref(f), 0, 1, accuracy); }),
                  "Illegal accuracy value");
    }
    EXPECT_EQ(f.calls, 0);
}

TEST(Integral, GivesUpAfterTwentyNineRows) {
    // A jump keeps the Romberg error at the panel width, far above 1e-30.
    // Slow by nature: the 29 rows evaluate f about 8e8 times.
    const auto step = [](Real t) { return t < 0.5L ? 0.0L : 1.0L; };
    // Splitting is off here as well, so only the row limit ends the run.
    EXPECT_EQ(MessageOf([&] { Integral(step, 0, 1, 1e-30L, {}, 0); }),
              "Can't reach the accuracy requested");
}

TEST(Integral, PassesErrorsAndAbortThrough) {
    const auto failing = [](Real t) -> Real {
        if (t > 0.7L) throw Error("Illegal argument in \"ln\"");
        return t;
    };
    // The integrand's own Error reaches the caller with its message unchanged.
    EXPECT_EQ(MessageOf([&] { Integral(failing, 0, 1, 1e-10L); }), "Illegal argument in \"ln\"");
    const auto smooth = [](Real t) { return std::exp(t); };
    // The fifth poll throws, so Integral must poll during its work and let Abort out.
    EXPECT_THROW(Integral(smooth, 0, 1, 1e-15L, AbortOnCall(5)), Abort);
}

struct DerivativeCase {
    const char* name;
    Real (*f)(Real);
    Real x;
    Real exact;
    Real tolerance;  // relative
};

void PrintTo(const DerivativeCase& c, std::ostream* os) {
    *os << c.name;
}

class DerivativeKnown : public ::testing::TestWithParam<DerivativeCase> {};

TEST_P(DerivativeKnown, MatchesTheClosedForm) {
    const DerivativeCase& c = GetParam();
    const Real result = Derivative(c.f, c.x, 0.001L);
    // The result is compared as a ratio with the exact value, so each tolerance is relative.
    EXPECT_NEAR(static_cast<double>(result / c.exact), 1.0, static_cast<double>(c.tolerance));
}

INSTANTIATE_TEST_SUITE_P(
    Functions, DerivativeKnown,
    ::testing::Values(
        DerivativeCase{"cube", [](Real t) { return t * t * t; }, 2, 12, 1e-15L},
        DerivativeCase{"sine", [](Real t) { return std::sin(t); }, 1, std::cos(1.0L), 1e-15L},
        DerivativeCase{"exp", [](Real t) { return std::exp(10 * t); }, 1, 10 * std::exp(10.0L),
                       1e-15L},
        DerivativeCase{"log", [](Real t) { return std::log(t); }, 3, 1 / 3.0L, 1e-15L},
        DerivativeCase{"reciprocal", [](Real t) { return 1 / t; }, -2, -0.25L, 1e-15L},
        DerivativeCase{"atan far out", [](Real t) { return std::atan(t); }, 1000, 1 / (1 + 1e6L),
                       1e-12L},
        DerivativeCase{"sqrt near its edge", [](Real t) { return std::sqrt(t); }, 1e-4L, 50,
                       1e-12L}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

TEST(Derivative, FailsWhereTheFunctionIsUndefinedAtThePointItself) {
    // Defined at x ± h but not at x.
    const auto holed = [](Real t) -> Real {
        // Throws at exactly t = 1, so only an evaluation at x itself can fail.
        if (t == 1) throw Error("Arithmetic error in \"/\"");
        return t * t;
    };
    EXPECT_EQ(MessageOf([&] { Derivative(holed, 1, 0.001L); }), "Arithmetic error in \"/\"");
}

TEST(Derivative, ZeroStepIsADivisionFault) {
    const auto square = [](Real t) { return t * t; };
    // A zero step is reported with the shared division-by-zero message instead of giving a result.
    EXPECT_EQ(MessageOf([&] { Derivative(square, 1, 0); }), kDivisionByZeroMessage);
}

TEST(Derivative, AbortsThroughThePoll) {
    const auto sine = [](Real t) { return std::sin(t); };
    // The first poll throws, so any poll made by Derivative ends it with Abort.
    EXPECT_THROW(Derivative(sine, 1, 0.001L, AbortOnCall(1)), Abort);
}

struct SumCase {
    Real a;
    Real b;
    Real step;
    std::vector<Real> terms;  // the arguments expected, in order
};

// Test names carry this text; the default would print the case's raw bytes.
void PrintTo(const SumCase& c, std::ostream* out) {
    *out << static_cast<double>(c.a) << ".." << static_cast<double>(c.b) << " step "
         << static_cast<double>(c.step);
}

class SumKnown : public ::testing::TestWithParam<SumCase> {};

TEST_P(SumKnown, AddsTheExpectedTerms) {
    const SumCase& c = GetParam();
    std::vector<Real> seen;
    const auto record = [&](Real t) {
        seen.push_back(t);
        return t;
    };
    // Adding the listed terms in order lets EXPECT_EQ demand an exact match.
    Real expected = 0;
    for (const Real t : c.terms) {
        expected += t;
    }
    EXPECT_EQ(IndexedSum(record, c.a, c.b, c.step), expected);
    ASSERT_EQ(seen.size(), c.terms.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(seen[i]), static_cast<double>(c.terms[i]), 1e-15);
    }
}

// The term count is (b - a) / step rounded to nearest, halves to even, plus one: 4.5 and 3.5 both
// give 4, so 1..8 has 5 terms and its last, 9, passes b. 10..1 with step 1 gives -9 and no terms.
INSTANTIATE_TEST_SUITE_P(Ranges, SumKnown,
                         ::testing::Values(SumCase{1, 10, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                           SumCase{10, 1, 1, {}},  // count below 0: no terms
                                           SumCase{1, 10, 2, {1, 3, 5, 7, 9}},  // 4.5 rounds to 4
                                           SumCase{1, 8, 2, {1, 3, 5, 7, 9}},   // 3.5 rounds to 4
                                           SumCase{10, 7, -1, {10, 9, 8, 7}},   // downwards
                                           SumCase{0, 0.3L, 0.1L, {0, 0.1L, 0.2L, 0.3L}},
                                           SumCase{5, 5, 3, {5}}),
                         // Stable names: the default would print the cases' bytes.
                         [](const ::testing::TestParamInfo<SumCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// Each term is the previous one plus step, not a + i * step, so after ten additions of 0.1 the
// last argument equals the running sum exactly.
TEST(IndexedSum, TermsComeFromRepeatedAddition) {
    Real last = 0;
    const auto keep = [&](Real t) { return last = t; };
    IndexedSum(keep, 0, 1, 0.1L);
    Real t = 0;
    for (int i = 0; i < 10; ++i) {
        t += 0.1L;
    }
    EXPECT_EQ(last, t);
}

TEST(IndexedSum, FaultsOnZeroStepAndUncountableRanges) {
    Counted f{[](Real t) { return t; }};
    // A zero step is a division fault, while a range of 1e12 steps and a NaN end are invalid
    // operations, all raised before f is called.
    EXPECT_EQ(MessageOf([&] { IndexedSum(std::ref(f), 1, 10, 0); }), kDivisionByZeroMessage);
    EXPECT_EQ(MessageOf([&] { IndexedSum(std::ref(f), 0, 1e12L, 1); }), kInvalidOperationMessage);
    EXPECT_EQ(MessageOf([&] { IndexedSum(std::ref(f), 0, std::nanl(""), 1); }),
              kInvalidOperationMessage);
    EXPECT_EQ(f.calls, 0);
}

TEST(IndexedSum, PassesErrorsAndAbortThrough) {
    const auto failing = [](Real t) -> Real {
        if (t == 3) throw Error("Illegal argument in \"gam\"");
        return t;
    };
    // The integrand's Error at t = 3 ends the sum with its own message.
    EXPECT_EQ(MessageOf([&] { IndexedSum(failing, 1, 5, 1); }), "Illegal argument in \"gam\"");
    const auto identity = [](Real t) { return t; };
    // The poll's fiftieth call comes before the 100 terms finish, so the sum ends with Abort.
    EXPECT_THROW(IndexedSum(identity, 1, 100, 1, AbortOnCall(50)), Abort);
}

}  // namespace
}  // namespace qc
