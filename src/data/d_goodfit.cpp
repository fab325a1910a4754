/*
 * Computes goodness-of-fit criteria between a function and the data, either from the buffer points
 * directly or from histogram bins. Density values go through Density, which runs poll before each
 * evaluation and refuses negative or undefined values. The final divisions go through
 * CheckedQuotient and CheckedFinite, so an empty buffer, zero groups or an overflowing sum become
 * errors instead of non-finite results.
 */
#include "data/d_goodfit.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "data/d_fpcheck.h"
#include "mathlib/D_Calculus.h"
#include "numeric/D_Format.h"

namespace qc {
namespace {

constexpr Real kLargestDensity = 1e1000L;
constexpr Real kSmallestDensity = 1e-1000L;
constexpr Real kMinGroupExpectation = 6;
constexpr Real kMinLeftoverExpectation = 1;
constexpr Real kDensityMassAccuracy = 0.01L;
constexpr Real kDensityMassTolerance = 0.2L;

// A value flagged by IsBadValue becomes the invalid operation before it can reach f.
Real GoodValue(Real v) {
    if (IsBadValue(v)) throw Error(kInvalidOperationMessage);
    return v;
}

void Tick(const Poll& poll) {
    if (poll) poll();
}

// Sum over the points of deviation(f(x), y), divided by the point count.
template <class Deviation>
Real MeanDeviation(RealFunction f, const CT_XYBuf& buffer, const Poll& poll, Deviation deviation) {
    buffer.CheckMode(BufMode::XY);
    Real sum = 0;
    for (int i = 1; i <= buffer.Count(); ++i) {
        const Real x = GoodValue(buffer.GetX(i));
        const Real y = GoodValue(buffer.GetY(i));
        Tick(poll);
        sum += deviation(f(x) - y);
    }
    // An empty buffer gives 0/0, which is the invalid operation. CheckedFinite catches a sum that
    // has overflowed.
    return CheckedFinite(CheckedQuotient(sum, buffer.Count()));
}

// A density value; Bad_Args below 0, above 1e1000 or undefined.
Real Density(RealFunction f, Real x, const Poll& poll) {
    Tick(poll);
    const Real v = f(x);
    // Written as !(v >= 0) so that a NaN is refused as well; a test of v < 0 would let it through.
    if (!(v >= 0)) throw Bad_Args();
    return v;
}

}  // namespace

Real MeanSquaredDeviation(RealFunction f, const CT_XYBuf& buffer, const Poll& poll) {
    return MeanDeviation(f, buffer, poll, [](Real d) { return d * d; });
}

Real MeanAbsoluteDeviation(RealFunction f, const CT_XYBuf& buffer, const Poll& poll) {
    return MeanDeviation(f, buffer, poll, [](Real d) { return std::fabs(d); });
}

Real MeanNegativeLogLikelihood(RealFunction f, const CT_XYBuf& buffer, const Poll& poll) {
    buffer.CheckMode(BufMode::X);
    Real sum = 0;
    for (int i = 1; i <= buffer.Count(); ++i) {
        const Real v = Density(f, GoodValue(buffer.GetX(i)), poll);
        // Values above kLargestDensity are refused. Small ones are raised to kSmallestDensity, so
        // a density of 0 adds a large finite term instead of taking the log of 0.
        if (v > kLargestDensity) throw Bad_Args();
        sum -= std::log(std::max(v, kSmallestDensity));
    }
    return CheckedQuotient(sum, buffer.Count());
}

ChiSquare ChiSquarePerBin(RealFunction f, const TC_Histog& histogram, const Poll& poll) {
    const Real points = histogram.PointCount();
    const Real width = histogram.BinWidth();
    Real edge = histogram.Lower();
    // The right edge of each bin becomes the next bin's left edge, so n bins take 2n + 1
    // evaluations of f.
    Real left = Density(f, edge, poll);

    Real chi = 0;
    int groups = 0;
    Real expected = 0, observed = 0;  // of the group being gathered
    Real lastExpected = 0, lastObserved = 0, lastTerm = 0;
    for (int bin = 1; bin <= histogram.BinCount(); ++bin) {
        // The bin's expectation is Simpson-like: two trapezoids over its halves, using left,
        // middle and right densities.
        const Real middle = Density(f, edge + width / 2, poll);
        edge += width;
        const Real right = Density(f, edge, poll);
        // Two trapezoids over the halves of the bin.
        expected += points * (width / 4) * (left + 2 * middle + right);
        observed += histogram.HistogramCount(bin);
        // A group closes once it expects at least 6. For example, bins expecting 2, 3 and 4 close
        // one group of 9 at the third bin.
        if (expected >= kMinGroupExpectation) {
            const Real term = (expected - observed) * (expected - observed) / expected;
            chi += term;
            lastExpected = expected;
            lastObserved = observed;
            lastTerm = term;
            ++groups;
            expected = observed = 0;
        }
        left = right;
    }
    // A leftover is merged into the last closed group: that group's term is replaced and the group
    // count stays the same. For example, last group 7/5 (term 4/7) plus leftover 2/4 gives 9/9 and
    // term 0.
    if (expected > 0) {
        expected += lastExpected;
        observed += lastObserved;
        if (expected < kMinLeftoverExpectation) throw Bad_Args();
        chi = chi - lastTerm + (expected - observed) * (expected - observed) / expected;
    }
    // With no closed group, 0/0 raises the invalid operation.
    return {CheckedFinite(CheckedQuotient(chi, groups)), groups};
}

Real DensityMass(RealFunction f, Real mean, Real deviation, const Poll& poll) {
    // Non-finite or negative values count as 0. Abort is rethrown so the user can still stop the
    // integral, while other std::exception errors become 0.
    const auto positivePart = [&](Real t) -> Real {
        try {
            const Real v = f(t);
            return std::isfinite(v) && v > 0 ? v : 0;
        } catch (const Abort&) {
            throw;
        } catch (const std::exception&) {
            return 0;
        }
    };
    // Stored variables are finite, but the limits may overflow.
    const Real low = CheckedFinite(mean - 2 * deviation);
    const Real high = CheckedFinite(mean + 2 * deviation);
    return Integral(positivePart, low, high, kDensityMassAccuracy, poll);
}

bool DensityMassSuspicious(Real mass) {
    // Written so that a NaN mass is suspicious. A mass of 0.85 passes, while 0.75 is suspicious.
    return !(std::fabs(mass - 1) <= kDensityMassTolerance);
}

}  // namespace qc
