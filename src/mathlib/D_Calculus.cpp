#include "mathlib/D_Calculus.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace qc {
namespace {

void Step(const Poll& poll) {
    if (poll) poll();
}

// Row k of the Romberg tableau holds k extrapolations; the 30th row is never
// built.
constexpr int kRombergRows = 29;

Real Romberg(RealFunction f, Real a, Real b, Real accuracy, const Poll& poll) {
    // Three panels to start with, so every halving reuses all earlier points.
    std::int64_t panels = 3;
    Real h = (b - a) / 3;
    const Real ends = (f(a) + f(b)) / 2;
    Real inner = 0;
    Real x = a;
    for (int i = 0; i < 2; ++i) {
        x += h;
        Step(poll);
        inner += f(x);
    }
    Real trapezoid = h * (ends + inner);

    std::array<Real, kRombergRows + 1> previous{};  // 1-based rows
    std::array<Real, kRombergRows + 1> current{};
    previous[1] = trapezoid;
    for (int k = 2;; ++k) {
        if (k > kRombergRows) throw Error("Can't reach the accuracy requested");
        Real midpoints = 0;
        x = a + h / 2;
        for (std::int64_t i = 0; i < panels; ++i) {
            Step(poll);
            midpoints += f(x);
            x += h;
        }
        trapezoid = (trapezoid + h * midpoints) / 2;

        current[1] = trapezoid;
        Real c = 4;
        for (int j = 2; j <= k; ++j) {
            current[j] = (c * current[j - 1] - previous[j - 1]) / (c - 1);
            c *= 4;
        }
        if (std::fabs(current[k] - previous[k - 1]) < accuracy * (std::fabs(current[k]) + 1)) {
            return current[k];
        }
        Step(poll);
        std::swap(previous, current);
        h /= 2;
        panels *= 2;
    }
}

Real Adaptive(RealFunction f, Real a, Real b, Real accuracy, const Poll& poll,
              std::uint16_t depth) {
    if (depth > 0) {
        // The probes only decide whether to split; Romberg evaluates afresh.
        const Real m = (a + b) / 2;
        const Real fa = f(a);
        const Real fb = f(b);
        const Real fm = f(m);
        const Real dA = std::fabs(fa - fm);
        const Real dB = std::fabs(fb - fm);
        if (dA > 100 * dB || dB > 100 * dA) {
            const auto lower = static_cast<std::uint16_t>(depth - 1);
            return Adaptive(f, a, m, accuracy, poll, lower) +
                   Adaptive(f, m, b, accuracy, poll, lower);
        }
    }
    return Romberg(f, a, b, accuracy, poll);
}

}  // namespace

Real Integral(RealFunction f, Real a, Real b, Real accuracy, const Poll& poll,
              std::uint16_t depth) {
    if (!(accuracy > 0)) throw Error("Illegal accuracy value");
    return Adaptive(f, a, b, accuracy, poll, depth);
}

Real Derivative(RealFunction f, Real x, Real step, const Poll& poll) {
    // Only for its errors: a point where f is undefined ends the command
    // even when f is defined on both sides.
    static_cast<void>(f(x));

    constexpr int kSize = 16;
    constexpr Real kShrink = 1.4L;
    constexpr Real kShrinkSquared = 1.96L;  // the order ratio of successive differences
    Real h = std::fabs(step) * (std::fabs(x) + 1);
    const auto centralDifference = [&] {
        if (h == 0) throw Error(kDivisionByZeroMessage);
        return (f(x + h) - f(x - h)) / (2 * h);
    };

    // a[j][i]: column i is the difference with the i-th step, row j its
    // (j-1)-fold extrapolation.
    std::array<std::array<Real, kSize + 1>, kSize + 1> a{};
    a[1][1] = centralDifference();
    Real error = 1e300L;
    Real answer = 0;
    for (int i = 2; i <= kSize; ++i) {
        Step(poll);
        h /= kShrink;
        a[1][i] = centralDifference();
        Real c = kShrinkSquared;
        for (int j = 2; j <= i; ++j) {
            a[j][i] = (a[j - 1][i] * c - a[j - 1][i - 1]) / (c - 1);
            c *= kShrinkSquared;
            const Real e =
                std::fmax(std::fabs(a[j][i] - a[j - 1][i]), std::fabs(a[j][i] - a[j - 1][i - 1]));
            if (e < error) {
                error = e;
                answer = a[j][i];
            }
        }
        // Higher orders have started to lose to rounding.
        if (std::fabs(a[i][i] - a[i - 1][i - 1]) >= 2 * error) break;
    }
    return answer;
}

Real IndexedSum(RealFunction f, Real a, Real b, Real step, const Poll& poll) {
    if (step == 0) throw Error(kDivisionByZeroMessage);
    const Real intervals = std::nearbyint((b - a) / step);  // ties to even
    if (std::isnan(intervals)) throw Error(kInvalidOperationMessage);
    if (intervals < 0) return 0;
    if (intervals > std::numeric_limits<std::int32_t>::max()) {
        throw Error(kInvalidOperationMessage);
    }
    const auto terms = static_cast<std::int64_t>(intervals) + 1;
    Real sum = 0;
    Real t = a;
    for (std::int64_t i = 0; i < terms; ++i) {
        Step(poll);
        sum += f(t);
        t += step;  // repeated addition, as the user's step suggests
    }
    return sum;
}

}  // namespace qc
