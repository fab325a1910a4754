/*
 * Collects rows sampled while a solver runs: abscissas in one vector and values in another, row
 * after row, so row r of curve c sits at (r - 1) * curves + (c - 1). A row is kept only when its
 * abscissa is far enough from the last one kept, and the count is bounded by a fixed capacity.
 */
#include "graphics/qc_plbuf.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "numeric/D_Error.h"

namespace qc {

// Negative counts clamp to zero, and the sign of spacing only selects relative mode.
TPlotBuffer::TPlotBuffer(int curves, Real spacing, int capacity)
    : curves_(std::max(curves, 0)),
      capacity_(std::max(capacity, 0)),
      spacing_(std::fabs(spacing)),
      relative_(spacing < 0) {
    abscissas_.reserve(capacity_);
    values_.reserve(static_cast<std::size_t>(capacity_) * curves_);
}

bool TPlotBuffer::FarEnough(Real t) const {
    if (count_ == 0) return true;
    // Relative mode, spacing 2, last 1: t = 1.5 gives 1.5 and is dropped; t = 3 gives 3 and is
    // kept.
    if (relative_) return std::max(t / last_, last_ / t) > spacing_;
    return std::fabs(t - last_) > spacing_;
}

void TPlotBuffer::Add(Real t, std::span<const Real> values) {
    if (values.size() != static_cast<std::size_t>(curves_)) {
        throw std::invalid_argument("plot buffer row of the wrong width");
    }
    if (!FarEnough(t)) return;
    // The full check comes after the spacing test, so a row that is dropped never raises the
    // error.
    if (count_ >= capacity_) throw Error(kPlotBufferFullMessage);
    abscissas_.push_back(t);
    values_.insert(values_.end(), values.begin(), values.end());
    last_ = t;
    ++count_;
}

FoundRange TPlotBuffer::MinMax() const {
    FoundRange result;
    for (Real v : values_) {
        // Non-finite values are skipped, so they never widen the range.
        if (!std::isfinite(v)) continue;
        if (!result.found) {
            result = {v, v, true};
        } else {
            result.min = std::min(result.min, v);
            result.max = std::max(result.max, v);
        }
    }
    return result;
}

}  // namespace qc
