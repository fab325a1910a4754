/*
 * Tests SafeguardedNewton, which refines x in place toward a root of a function given as value and
 * slope, inside a bracket whose ends may come in either order. It evaluates both ends first and
 * needs a sign change between them, where a zero at an end counts. It raises an Error when the
 * bracket has no sign change or when the accuracy is not reached within kNewtonIterationLimit
 * iterations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mathlib/D_Newton.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

constexpr Real kAccuracy = 1e-18L;

TEST(SafeguardedNewton, ConvergesFromEitherOrientationOfTheBracket) {
    const ValueSlopeFunction rising = [](Real x) { return ValueSlope{x * x - 2, 2 * x}; };
    const ValueSlopeFunction falling = [](Real x) { return ValueSlope{2 - x * x, -2 * x}; };
    for (const auto& f : {rising, falling}) {
        Real x = 1.9L;
        SafeguardedNewton(f, x, 0, 2, kAccuracy);
        EXPECT_NEAR(x, std::sqrt(2.0L), 4e-19L);
        x = 0.5L;
        SafeguardedNewton(f, x, 2, 0, kAccuracy);
        EXPECT_NEAR(x, std::sqrt(2.0L), 4e-19L);
    }
}

TEST(SafeguardedNewton, StartsInTheMiddleWhenTheGuessIsOutside) {
    std::vector<Real> visited;
    const ValueSlopeFunction f = [&](Real x) {
        visited.push_back(x);
        return ValueSlope{x - 3, 1};
    };
    Real x = 100;
    SafeguardedNewton(f, x, 2, 6, kAccuracy);
    // Calls 0 and 1 are the bracket ends. The guess 100 lies outside [2, 6], so the third call is
    // at the midpoint 4, and one Newton step on this line reaches 3 exactly.
    ASSERT_GE(visited.size(), 3u);
    EXPECT_EQ(visited[2], 4);  // after the two ends
    EXPECT_EQ(x, 3);
}

TEST(SafeguardedNewton, AcceptsARootAtAnEndOfTheBracket) {
    const ValueSlopeFunction f = [](Real x) { return ValueSlope{x * (x - 1), 2 * x - 1}; };
    Real x = 0.75L;
    EXPECT_NO_THROW(SafeguardedNewton(f, x, 1, 3, kAccuracy));
    EXPECT_NEAR(x, 1, 1e-18L);
}

TEST(SafeguardedNewton, RejectsABracketWithoutSignChange) {
    const ValueSlopeFunction f = [](Real x) { return ValueSlope{x * x + 1, 2 * x}; };
    Real x = 0;
    try {
        SafeguardedNewton(f, x, -1, 2, kAccuracy);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Cannot solve if F(x1)*F(x2) > 0");
    }
}

TEST(SafeguardedNewton, GivesUpAfterTheIterationLimit) {
    // A step with no slope information forces bisection, and a zero accuracy
    // asks for more halvings of [0, 1e300] than the limit allows.
    int calls = 0;
    const ValueSlopeFunction step = [&](Real x) {
        ++calls;
        return ValueSlope{x < 0.3L ? -1.0L : 1.0L, 0};
    };
    Real x = 0;
    try {
        SafeguardedNewton(step, x, 0, 1e300L, 0);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Can't reach the accuracy requested");
    }
    // The count is the two ends, one further call and one call per allowed iteration.
    EXPECT_EQ(calls, 3 + kNewtonIterationLimit);
}

TEST(SafeguardedNewton, StopsOnAnExactZeroWithFlatSlope) {
    // f(1) is exactly 0, so the search stops at the start even though the zero slope gives no
    // Newton step.
    const ValueSlopeFunction f = [](Real x) { return ValueSlope{(x - 1) * (x - 1) * (x - 1), 0}; };
    Real x = 1;
    SafeguardedNewton(f, x, 0, 3, kAccuracy);
    EXPECT_EQ(x, 1);
}

}  // namespace
}  // namespace qc
