// The plot buffer: rows of an abscissa and one value per curve, sampled as a
// solver reports its steps, and drawn afterwards as polylines.
#pragma once

#include <span>
#include <vector>

#include "graphics/d_range.h"
#include "numeric/D_Real.h"

namespace qc {

inline constexpr const char* kPlotBufferFullMessage = "Data buffer too small";

class TPlotBuffer {
  public:
    // A negative spacing asks for relative spacing of its magnitude: a row
    // is kept when the larger of t/last and last/t exceeds it.
    TPlotBuffer(int curves, Real spacing, int capacity);

    // Stores a row when the buffer is empty or t is far enough from the last
    // stored abscissa, and drops it silently otherwise. values holds one
    // value per curve. Raises "Data buffer too small" when a row to be
    // stored finds the buffer full.
    void Add(Real t, std::span<const Real> values);

    int Curves() const { return curves_; }
    int Count() const { return count_; }
    // Rows and curves are numbered from 1.
    Real Abscissa(int row) const { return abscissas_[row - 1]; }
    Real Value(int curve, int row) const {
        return values_[static_cast<std::size_t>(row - 1) * curves_ + (curve - 1)];
    }
    // Smallest and largest finite value over all curves and rows; found is
    // false when there is none.
    FoundRange MinMax() const;

  private:
    bool FarEnough(Real t) const;

    int curves_;
    int capacity_;
    Real spacing_;
    bool relative_;
    Real last_ = 0;
    int count_ = 0;
    std::vector<Real> abscissas_;
    std::vector<Real> values_;  // row by row
};

}  // namespace qc
