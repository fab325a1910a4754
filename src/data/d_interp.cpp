/*
 * Linear and natural cubic spline interpolation over the X-sorted buffer. TC_Spline subscribes to
 * the buffer, and each change notification discards its table. Cached requires both the flag and a
 * matching computation epoch, so a table from an earlier computation is never reused.
 * SplineInterpolate sorts the buffer, builds the table when needed and evaluates, while a scope
 * guard drops the table outside a computation.
 */
#include "data/d_interp.h"

#include <algorithm>

#include "data/d_comput.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

void CheckInterpolationBuffer(const CT_XYBuf& buffer) {
    if (buffer.Mode() != BufMode::XY) throw Error(kWrongInterpolationModeMessage);
    if (buffer.Count() < 2) throw Error(kTooFewPointsMessage);
}

// The segment i..i+1 (1-based) for x in the buffer sorted by X.
int SegmentOf(CT_XYBuf& buffer, Real x) {
    // Any Locate result below 1 becomes 1, so no segment lower than 1..2 is used.
    return std::max(buffer.Locate(false, x), 1);
}

}  // namespace

Real LinearInterpolate(CT_XYBuf& buffer, Real x) {
    CheckInterpolationBuffer(buffer);
    const int i = SegmentOf(buffer, x);
    const Real x0 = buffer.GetX(i), x1 = buffer.GetX(i + 1);
    const Real y0 = buffer.GetY(i), y1 = buffer.GetY(i + 1);
    // The straight line through both points. An x halfway between x0 and x1 gives the mean of y0
    // and y1.
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

TC_Spline::TC_Spline(CT_XYBuf& buffer) : buffer_(buffer) {
    // Registration here pairs with Unsubscribe in the destructor. Copying is deleted, so each
    // object registers once.
    buffer_.Subscribe(*this);
}

TC_Spline::~TC_Spline() {
    buffer_.Unsubscribe(*this);
}

bool TC_Spline::Cached() const {
    return cached_ && epoch_ == ComputationEpoch();
}

void TC_Spline::Build() {
    const int n = buffer_.Count();
    secondDerivatives_.assign(static_cast<std::size_t>(n), 0);
    work_.assign(static_cast<std::size_t>(n), 0);
    // Index i - 1 holds point i; d and u as in the tridiagonal sweep.
    std::vector<Real>& d = secondDerivatives_;
    std::vector<Real>& u = work_;
    // Forward sweep of the tridiagonal system for the second derivatives. Entry 0 of d and u stays
    // 0, which is the natural end condition at the first point.
    for (int i = 2; i <= n - 1; ++i) {
        const Real xPrev = buffer_.GetX(i - 1), x = buffer_.GetX(i), xNext = buffer_.GetX(i + 1);
        const Real yPrev = buffer_.GetY(i - 1), y = buffer_.GetY(i), yNext = buffer_.GetY(i + 1);
        const Real sigma = (x - xPrev) / (xNext - xPrev);
        const Real p = sigma * d[i - 2] + 2;
        d[i - 1] = (sigma - 1) / p;
        u[i - 1] = (6 * ((yNext - y) / (xNext - x) - (y - yPrev) / (x - xPrev)) / (xNext - xPrev) -
                    sigma * u[i - 2]) /
                   p;
    }
    // The last second derivative is 0, the natural condition at the far end.
    d[n - 1] = 0;
    // Back substitution from the last point downwards, d(k) = d(k)·d(k+1) + u(k).
    for (int k = n - 1; k >= 1; --k)
        d[k - 1] = d[k - 1] * d[k] + u[k - 1];
    cached_ = true;
    epoch_ = ComputationEpoch();
}

Real TC_Spline::SplineInterpolate(Real x) {
    // Outside a computation the table lives for this call only, whatever the
    // outcome.
    struct DropOutsideComputation {
        TC_Spline& spline;
        ~DropOutsideComputation() {
            // The destructor also runs when an exception is thrown, so a failing call outside a
            // computation drops the table too.
            if (!InComputation()) spline.Discard();
        }
    } drop{*this};

    CheckInterpolationBuffer(buffer_);
    // Sorting must come before Cached(), so that a reordering discards the table before it could
    // be reused.
    buffer_.Sort(false);  // a reordering drops the table through the listener
    if (!Cached()) Build();

    const int i = SegmentOf(buffer_, x);
    const Real x0 = buffer_.GetX(i), x1 = buffer_.GetX(i + 1);
    const Real h = x1 - x0;
    const Real a = (x1 - x) / h;
    const Real b = (x - x0) / h;
    const Real d0 = secondDerivatives_[static_cast<std::size_t>(i - 1)];
    const Real d1 = secondDerivatives_[static_cast<std::size_t>(i)];
    // At x = x0, a is 1 and b is 0, so both cubic terms vanish and the result is exactly y(i).
    return a * buffer_.GetY(i) + b * buffer_.GetY(i + 1) +
           ((a * a * a - a) * d0 + (b * b * b - b) * d1) * h * h / 6;
}

}  // namespace qc
