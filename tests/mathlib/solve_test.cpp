/*
 * Tests the three solvers of D_Solve: FindZero by bisection of a sign-changing bracket,
 * SolveNonLinear by Newton steps with a probed Jacobian and a line search, and FindMinimum by a
 * simplex search. The callables passed in count their calls or fail on chosen ones. This pins down
 * how many evaluations happen, which errors end a search, which only reject a point, and that
 * Abort passes through. Parameterised suites check known answers, and MessageOf turns a thrown
 * Error into its text so refusals can be compared by message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "mathlib/D_Solve.h"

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

// ---- Bisection ----------------------------------------------------------------

struct ZeroCase {
    const char* name;
    Real (*f)(Real);
    Real x1;
    Real x2;
    Real zero;
};

// gtest calls this to print a case by its name instead of its raw bytes.
void PrintTo(const ZeroCase& c, std::ostream* os) {
    *os << c.name;
}

class ZeroKnown : public ::testing::TestWithParam<ZeroCase> {};

TEST_P(ZeroKnown, FindsTheZeroInTheBracket) {
    const ZeroCase& c = GetParam();
    // The allowed error accuracy * (|zero| + 1) is about absolute near 0 and relative for large
    // zeros: for large_scale it is 1e-15 * (1e6 + 1).
    const Real accuracy = 1e-15L;
    const Real zero = FindZero(c.f, c.x1, c.x2, accuracy);
    EXPECT_NEAR(static_cast<double>(zero), static_cast<double>(c.zero),
                static_cast<double>(accuracy * (std::fabs(c.zero) + 1)));
}

// The cases cover a falling function, a bracket given high end first, a zero exactly at an end (a
// product of 0 is accepted), a jump with no zero where bisection ends at the jump at 0.25, and a
// bracket scaled to 1e7.
INSTANTIATE_TEST_SUITE_P(
    Functions, ZeroKnown,
    ::testing::Values(
        ZeroCase{"root_of_two", [](Real t) { return t * t - 2; }, 0, 2, std::sqrt(2.0L)},
        ZeroCase{"falling", [](Real t) { return std::cos(t); }, 0, 3, std::acos(0.0L)},
        ZeroCase{"reversed_bracket", [](Real t) { return t * t - 2; }, 2, 0, std::sqrt(2.0L)},
        ZeroCase{"zero_at_an_end", [](Real t) { return t - 1; }, 1, 5, 1},
        ZeroCase{"jump_without_zero", [](Real t) { return t < 0.25L ? -1.0L : 1.0L; }, 0, 1, 0.25L},
        ZeroCase{"large_scale", [](Real t) { return t - 1e6L; }, 0, 1e7L, 1e6L}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindZero, RefusesBadAccuracyAndBracketsWithoutSignChange) {
    const auto parabola = [](Real t) { return t * t - 2; };
    // An accuracy of 0 or below is refused before any search starts.
    EXPECT_EQ(MessageOf([&] { FindZero(parabola, 0, 2, 0); }), "Illegal accuracy value");
    EXPECT_EQ(MessageOf([&] { FindZero(parabola, 0, 2, -1e-10L); }), "Illegal accuracy value");
    // A double zero inside gives no sign change at the ends.
    const auto square = [](Real t) { return t * t; };
    EXPECT_EQ(MessageOf([&] { FindZero(square, -1, 2, 1e-15L); }),
              "Cannot solve if F(x1)*F(x2) > 0");
    // Values whose product would underflow to 0 still have the same sign.
    const auto tiny = [](Real t) { return 1e-3000L * (t + 2); };
    EXPECT_EQ(MessageOf([&] { FindZero(tiny, 0, 1, 1e-15L); }), "Cannot solve if F(x1)*F(x2) > 0");
}

TEST(FindZero, NarrowBracketGivesTheMidpointFromTheEndsAlone) {
    int calls = 0;
    const auto f = [&](Real t) {
        ++calls;
        return t - 1;
    };
    // The bracket is only 2e-17 wide, already below the accuracy, so the result is the midpoint of
    // the two ends with no further evaluation, and calls stays at 2.
    EXPECT_EQ(FindZero(f, 1 - 1e-17L, 1 + 1e-17L, 1e-15L), (1 - 1e-17L + (1 + 1e-17L)) / 2);
    EXPECT_EQ(calls, 2);
}

TEST(FindZero, StopsAfterOneHundredAndOneHalvings) {
    int calls = 0;
    const auto f = [&](Real t) {
        ++calls;
        return t - 0.3L;
    };
    // An accuracy of 1e-300 is never reached, so the loop stops at its cap: two end evaluations
    // plus one per halving. After 101 halvings the bracket is 2^-101, about 4e-31, wide.
    const Real zero = FindZero(f, 0, 1, 1e-300L);
    EXPECT_EQ(calls, 2 + 101);
    EXPECT_NEAR(static_cast<double>(zero), 0.3, 1e-18);
}

TEST(FindZero, PassesErrorsAndAbortThrough) {
    const auto failing = [](Real t) -> Real {
        // Throws for any t below 0.6, so the evaluation at x1 = 0 fails at once, and its message
        // must come out unchanged.
        if (t < 0.6L) throw Error("Illegal argument in \"sqr\"");
        return t - 1;
    };
    EXPECT_EQ(MessageOf([&] { FindZero(failing, 0, 2, 1e-15L); }), "Illegal argument in \"sqr\"");
    const auto line = [](Real t) { return t - 1; };
    int polls = 0;
    // The poll runs during the search; Abort on its third call must end FindZero as Abort.
    const Poll abortThird = [&] {
        if (++polls == 3) throw Abort();
    };
    EXPECT_THROW(FindZero(line, 0, 3, 1e-15L, abortThird), Abort);
}

// ---- Newton's method for systems ----------------------------------------------

constexpr Real kTolerance = 1e-17L;

using System = std::function<void(std::span<const Real>, std::span<Real>)>;

struct SystemCase {
    const char* name;
    System f;
    std::vector<Real> start;
    std::vector<Real> solution;
};

void PrintTo(const SystemCase& c, std::ostream* os) {
    *os << c.name;
}

class SystemKnown : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemKnown, ReachesTheSolution) {
    const SystemCase& c = GetParam();
    // x is updated in place; the returned residual must be at or below the tolerance.
    std::vector<Real> x = c.start;
    const Real residual = SolveNonLinear(c.f, x, kTolerance);
    EXPECT_LE(residual, kTolerance);
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(x[i]), static_cast<double>(c.solution[i]), 1e-15) << i;
    }
}

// The cases are a linear system, a circle crossed by a line, one transcendental equation, three
// unknowns coupled by products, and a system whose first component is solved from the start.
INSTANTIATE_TEST_SUITE_P(
    Systems, SystemKnown,
    ::testing::Values(SystemCase{"linear",
                                 [](std::span<const Real> v, std::span<Real> f) {
                                     f[0] = v[0] + v[1] - 3;
                                     f[1] = v[0] - v[1] - 1;
                                 },
                                 {0, 0},
                                 {2, 1}},
                      SystemCase{"circle_and_diagonal",
                                 [](std::span<const Real> v, std::span<Real> f) {
                                     f[0] = v[0] * v[0] + v[1] * v[1] - 4;
                                     f[1] = v[0] - v[1];
                                 },
                                 {1, 0.5L},
                                 {std::sqrt(2.0L), std::sqrt(2.0L)}},
                      SystemCase{"single_transcendental",
                                 [](std::span<const Real> v, std::span<Real> f) {
                                     f[0] = std::exp(v[0]) - 3;
                                 },
                                 {0},
                                 {std::log(3.0L)}},
                      SystemCase{"three_unknowns",
                                 [](std::span<const Real> v, std::span<Real> f) {
                                     f[0] = v[0] * v[1] - 2;
                                     f[1] = v[1] + v[2] - 5;
                                     f[2] = v[0] * v[2] - 3;
                                 },
                                 {1.5L, 2.5L, 2.5L},
                                 {1, 2, 3}},
                      // The first step zeroes the first component of the step; the next
                      // Jacobian column must not divide by it.
                      SystemCase{"zero_step_component",
                                 [](std::span<const Real> v, std::span<Real> f) {
                                     f[0] = v[0] - 1;
                                     f[1] = v[1] * v[1] - 4;
                                 },
                                 {1, 1},
                                 {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SolveNonLinear, SingularJacobianFailsUnlessAlreadySolved) {
    // The first equation does not depend on x: a zero row.
    const auto flat = [](Real level) {
        return [level](std::span<const Real> v, std::span<Real> f) {
            f[0] = level;
            f[1] = v[1];
        };
    };
    // With flat(1) the residual is never 0 and the zero row gives no usable step, so the solve
    // fails.
    std::vector<Real> x{1, 0};
    EXPECT_EQ(MessageOf([&] { SolveNonLinear(flat(1), x, kTolerance); }),
              "Unable to find solution");
    // flat(0) is already solved at {1, 0}, so 0 is returned before the singular Jacobian matters.
    x = {1, 0};
    EXPECT_EQ(SolveNonLinear(flat(0), x, kTolerance), 0);
}

TEST(SolveNonLinear, FailsWithoutASolution) {
    std::vector<Real> x{3};
    // x^2 + 1 has no real zero, so the iteration cannot converge.
    const auto positive = [](std::span<const Real> v, std::span<Real> f) {
        f[0] = v[0] * v[0] + 1;
    };
    EXPECT_EQ(MessageOf([&] { SolveNonLinear(positive, x, kTolerance); }),
              "Unable to find solution");
}

TEST(SolveNonLinear, StagnationAboveTheToleranceEndsAtTheIterationCap) {
    // The rounding floor of the residual lies far above the tolerance, and
    // steps that no longer change x keep the residual where it is.
    int polls = 0;
    std::vector<Real> x{1};
    const auto scaled = [](std::span<const Real> v, std::span<Real> f) {
        // Near sqrt(2) the rounding of x^2 - 2 is of order 1e-19. The factor 1e10 lifts it to
        // about 1e-9, far above kTolerance at 1e-17.
        f[0] = 1e10L * (v[0] * v[0] - 2);
    };
    EXPECT_EQ(MessageOf([&] { SolveNonLinear(scaled, x, kTolerance, [&] { ++polls; }); }),
              "Unable to find solution");
    // The poll runs once per iteration, so its count equals the cap, yet x has converged as far as
    // rounding allows.
    EXPECT_EQ(polls, kMaxNewtonIterations);
    EXPECT_NEAR(static_cast<double>(x[0]), std::sqrt(2.0), 1e-15);
}

TEST(SolveNonLinear, FailedTrialInTheLineSearchHalvesTheStep) {
    // Calls: residual, one Jacobian column, then the full step, which fails.
    int calls = 0;
    const auto failOnce = [&](std::span<const Real> v, std::span<Real> f) {
        // The full step from 3 lands on 2 and throws. The halved trial at 2.5 succeeds, and later
        // steps on this linear f must reach exactly 2.
        if (++calls == 3) throw Error("Illegal argument in \"ln\"");
        f[0] = v[0] - 2;
    };
    std::vector<Real> x{3};
    EXPECT_EQ(SolveNonLinear(failOnce, x, kTolerance), 0);
    EXPECT_EQ(x[0], 2);
}

TEST(SolveNonLinear, ErrorsOutsideTheLineSearchAndAbortPassThrough) {
    const auto failing = [](std::span<const Real>, std::span<Real>) {
        // Fails on the first residual evaluation, outside any line search, so the Error passes out
        // unchanged.
        throw Error("Variable A not set");
    };
    std::vector<Real> x{1};
    EXPECT_EQ(MessageOf([&] { SolveNonLinear(failing, x, kTolerance); }), "Variable A not set");

    int calls = 0;
    const auto abortInLineSearch = [&](std::span<const Real> v, std::span<Real> f) {
        // Call 3 is the first line-search trial. Unlike an Error there, Abort is not treated as a
        // failed trial.
        if (++calls == 3) throw Abort();
        f[0] = v[0] * v[0] - 2;
    };
    EXPECT_THROW(SolveNonLinear(abortInLineSearch, x, kTolerance), Abort);

    const auto curve = [](std::span<const Real> v, std::span<Real> f) { f[0] = v[0] * v[0] - 2; };
    x = {5};
    // A poll that throws Abort ends the solve at its first call.
    EXPECT_THROW(SolveNonLinear(curve, x, kTolerance, [] { throw Abort(); }), Abort);
}

TEST(SolveNonLinear, JacobianProbeFailureLeavesThePointUnchanged) {
    int calls = 0;
    const auto failInProbe = [&](std::span<const Real> v, std::span<Real> f) {
        // Call 2 is the Jacobian probe: its Error passes through, and x keeps its start value 7.
        if (++calls == 2) throw Error("Arithmetic error in \"/\"");
        f[0] = v[0] - 2;
    };
    std::vector<Real> x{7};
    EXPECT_EQ(MessageOf([&] { SolveNonLinear(failInProbe, x, kTolerance); }),
              "Arithmetic error in \"/\"");
    EXPECT_EQ(x[0], 7);
}

// ---- Simplex extremum search ----------------------------------------------------

constexpr Real kEpsilon = 1e-18L;

using ObjectiveFunction = std::function<Real(std::span<const Real>)>;

struct MinimumCase {
    const char* name;
    ObjectiveFunction f;
    std::vector<Real> start;
    std::vector<Real> at;
    Real value;
    // Looser than the value check because near a minimum the value is quadratic in the point
    // error: an error of 1e-8 in x changes a bowl by about 1e-16.
    double pointTolerance;
};

void PrintTo(const MinimumCase& c, std::ostream* os) {
    *os << c.name;
}

class MinimumKnown : public ::testing::TestWithParam<MinimumCase> {};

TEST_P(MinimumKnown, FindsTheMinimum) {
    const MinimumCase& c = GetParam();
    std::vector<Real> x = c.start;
    // x is overwritten with the best point found, and the value there is returned.
    const Real value = FindMinimum(c.f, x, kEpsilon, kEpsilon);
    EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.value), 1e-15);
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(x[i]), static_cast<double>(c.at[i]), c.pointTolerance) << i;
    }
}

Real Square(Real x) {
    return x * x;
}

INSTANTIATE_TEST_SUITE_P(
    Objectives, MinimumKnown,
    ::testing::Values(
        MinimumCase{"bowl",
                    [](std::span<const Real> v) { return Square(v[0] - 1) + Square(v[1] + 2); },
                    {0, 0},
                    {1, -2},
                    0,
                    1e-8},
        // The "Maximum" command minimises the negated expression.
        MinimumCase{"negated_cap",
                    [](std::span<const Real> v) { return -(-Square(v[0] - 1) - Square(v[1] + 2)); },
                    {5, 5},
                    {1, -2},
                    0,
                    1e-8},
        MinimumCase{"rosenbrock",
                    [](std::span<const Real> v) {
                        // A narrow curved valley from the start (-1.2, 1), so its point is checked
                        // only to 1e-7.
                        return Square(1 - v[0]) + 100 * Square(v[1] - v[0] * v[0]);
                    },
                    {-1.2L, 1},
                    {1, 1},
                    0,
                    1e-7},
        MinimumCase{"one_variable",
                    [](std::span<const Real> v) { return std::cosh(v[0] - 3); },
                    {0},
                    {3},
                    1,
                    1e-8},
        MinimumCase{"nine_variables",
                    [](std::span<const Real> v) {
                        Real sum = 0;
                        for (std::size_t i = 0; i < v.size(); ++i) {
                            // Weights 1..9 give each variable a different curvature; the minimum
                            // lies at v[i] = i.
                            sum += static_cast<Real>(i + 1) * Square(v[i] - static_cast<Real>(i));
                        }
                        return sum;
                    },
                    std::vector<Real>(9, 0),
                    {0, 1, 2, 3, 4, 5, 6, 7, 8},
                    0,
                    1e-8},
        // Bad_Args marks the region left of 0.9 as outside the domain.
        MinimumCase{"bounded_domain",
                    [](std::span<const Real> v) {
                        if (v[0] < 0.9L) throw Bad_Args();
                        return Square(v[0] - 1);
                    },
                    {3},
                    {1},
                    0,
                    1e-8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindMinimum, StartingValueMustBeComputable) {
    std::vector<Real> x{1};
    // An Error, Bad_Args, or a NaN value at the start point all give the same message.
    const std::vector<ObjectiveFunction> failing{
        [](std::span<const Real>) -> Real { throw Error("Variable v2 not set"); },
        [](std::span<const Real>) -> Real { throw Bad_Args(); },
        [](std::span<const Real>) { return std::nanl(""); },
    };
    for (const auto& f : failing) {
        EXPECT_EQ(MessageOf([&] { FindMinimum(f, x, kEpsilon, kEpsilon); }),
                  "Starting value not computable");
    }
}

// In one variable from 1 the calls are: the start, vertex 1.02, the
// reflection 0.98 and, since that is better than the start, the expansion 0.96.
class FailingCall {
  public:
    FailingCall(int failing, bool badArgs) : failing_(failing), badArgs_(badArgs) {}
    Real operator()(std::span<const Real> v) {
        // calls_ counts every evaluation, so only the failing_-th call throws; all other calls
        // return v^2, whose minimum is 0 at 0.
        if (++calls_ == failing_) {
            if (badArgs_) throw Bad_Args();
            throw Error("Illegal argument in \"ln\"");
        }
        return v[0] * v[0];
    }

  private:
    int failing_;
    bool badArgs_;
    int calls_ = 0;
};

TEST(FindMinimum, ErrorAtAReflectionEndsTheSearch) {
    std::vector<Real> x{1};
    // Call 3 is the reflection 0.98. An Error there, unlike Bad_Args, ends the whole search.
    FailingCall f(3, false);
    EXPECT_EQ(MessageOf([&] { FindMinimum(std::ref(f), x, kEpsilon, kEpsilon); }),
              "Unable to find extremum");
}

TEST(FindMinimum, BadArgsAtAReflectionOrAnyErrorAtAnExpansionOnlyRejectsThePoint) {
    // Bad_Args at the reflection (call 3) or an Error at the expansion 0.96 (call 4) only discards
    // that point, and the search still reaches 0.
    for (const auto& [call, badArgs] : {std::pair{3, true}, std::pair{4, false}}) {
        std::vector<Real> x{1};
        FailingCall f(call, badArgs);
        EXPECT_NEAR(static_cast<double>(FindMinimum(std::ref(f), x, kEpsilon, kEpsilon)), 0, 1e-15);
        EXPECT_NEAR(static_cast<double>(x[0]), 0, 1e-8);
    }
}

TEST(FindMinimum, VertexOffsetAlternatesAndHalvesThenGivesUp) {
    // Only the start point and the twelfth offset can be evaluated.
    const Real start = 3;
    // The first offset is (3 + 1) * 0.01 = 0.04. Each refused try flips the sign, and each
    // negative try also halves the size, so the twelve refused tries run t, -t, ..., -t/32, and
    // the thirteenth, t/64, is accepted.
    const Real t = (start + 1) * 0.01L;
    std::vector<Real> offsets;
    int failuresAllowed = 12;
    const auto f = [&](std::span<const Real> v) -> Real {
        if (v[0] == start) return 0;
        offsets.push_back(v[0] - start);
        if (failuresAllowed-- > 0) throw Bad_Args();
        return 1;
    };
    std::vector<Real> x{start};
    FindMinimum(f, x, kEpsilon, kEpsilon);
    const std::vector<Real> expected{t,      -t,     t / 2,   -t / 2, t / 4,   -t / 4, t / 8,
                                     -t / 8, t / 16, -t / 16, t / 32, -t / 32, t / 64};
    ASSERT_GE(offsets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(offsets[i]), static_cast<double>(expected[i]), 1e-15) << i;
    }

    // When no offset can ever be evaluated, the search must give up instead of trying forever.
    const auto onlyStart = [&](std::span<const Real> v) -> Real {
        if (v[0] == start) return 0;
        throw Error("Arithmetic error in \"/\"");
    };
    x = {start};
    EXPECT_EQ(MessageOf([&] { FindMinimum(onlyStart, x, kEpsilon, kEpsilon); }),
              "Unable to find extremum");
}

TEST(FindMinimum, ErrorWhileShrinkingEndsTheSearch) {
    // A valley floor at 0 that fails just beside the minimum: contractions
    // towards it fail and the simplex must shrink onto the failing band.
    const auto f = [](std::span<const Real> v) -> Real {
        if (std::fabs(v[0] - 0.5L) < 0.1L) throw Error("Arithmetic error in \"/\"");
        return std::fabs(v[0]);
    };
    std::vector<Real> x{1};
    EXPECT_EQ(MessageOf([&] { FindMinimum(f, x, kEpsilon, kEpsilon); }), "Unable to find extremum");
}

TEST(FindMinimum, ZeroTolerancesEndAtTheIterationCap) {
    // Nothing is closer than 0, so only the cap ends the first run.
    int shown = 0;
    std::vector<Real> x{2};
    const auto f = [](std::span<const Real> v) { return Square(v[0] - 1); };
    // With both tolerances 0, the callback runs one time more than the iteration cap, showing the
    // cap ended the search while x still got close to 1.
    EXPECT_EQ(
        MessageOf([&] { FindMinimum(f, x, 0, 0, [&](std::span<const Real>, Real) { ++shown; }); }),
        "Unable to find extremum");
    EXPECT_EQ(shown, 1 + kMaxSimplexIterations);
    EXPECT_NEAR(static_cast<double>(x[0]), 1, 1e-9);
}

TEST(FindMinimum, ProgressSeesTheBestPointAndCanAbort) {
    const auto bowl = [](std::span<const Real> v) { return Square(v[0] - 1) + Square(v[1] + 2); };
    std::vector<Real> x{0, 0};
    std::vector<Real> lastShown;
    Real lastValue = 0;
    int shown = 0;
    const ExtremumProgress progress = [&](std::span<const Real> point, Real value) {
        // Each reported value must equal the objective at the reported point and must never rise
        // between reports.
        EXPECT_EQ(bowl(point), value);
        if (!lastShown.empty()) {
            EXPECT_LE(value, lastValue);
        }
        lastShown.assign(point.begin(), point.end());
        lastValue = value;
        if (++shown == 20) throw Abort();
    };
    EXPECT_THROW(FindMinimum(bowl, x, kEpsilon, kEpsilon, progress), Abort);
    EXPECT_EQ(x, lastShown);  // the caller keeps the point reached
    // The start (0, 0) has value 1 + 4 = 5, so a lower value shows progress before the abort.
    EXPECT_LT(lastValue, 5);
}

TEST(FindMinimum, AbortFromTheObjectiveIsNotTurnedIntoAnError) {
    int calls = 0;
    const auto f = [&](std::span<const Real> v) {
        // Abort on the tenth evaluation must come out as Abort, not as the "Unable to find
        // extremum" Error that other failures become.
        if (++calls == 10) throw Abort();
        return Square(v[0]);
    };
    std::vector<Real> x{1};
    EXPECT_THROW(FindMinimum(f, x, kEpsilon, kEpsilon), Abort);
}

}  // namespace
}  // namespace qc
