// The histogram record: limits, bins and the counts of the data buffer's X
// values in them. TC_Plot::DrawHistogram draws it.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/d_range.h"
#include "numeric/D_Error.h"
#include "numeric/D_Real.h"

namespace qc {

class Canvas;
class PointSource;
class TC_Plot;

inline constexpr const char* kWrongHistogramLimitsMessage = "Wrong histogram limits";
inline constexpr const char* kNoHistogramDataMessage = "No data in histogram";

class TC_Histog {
  public:
    static constexpr int kMinBins = 2;
    static constexpr int kMaxBins = 256;

    // "Wrong histogram limits" unless upper > lower and the bin count lies in
    // 2..256. Clears the counts.
    void SetHistogramLimits(Real lower, Real upper, int binCount);
    // Counts the good X values of the points: below the lower limit, in bins
    // 1..bin count, or at or above the upper limit. Raises "No data in
    // histogram" when no value falls in a bin.
    void CountHistogram(const PointSource& points);

    // Bin 1..bin count; 0 gives the values at or above the upper limit.
    std::uint32_t HistogramCount(int bin) const;
    std::uint32_t LargestCount() const;

    int PointCount() const { return pointCount_; }
    Real Lower() const { return lower_; }
    Real Upper() const { return upper_; }
    int BinCount() const { return binCount_; }
    Real BinWidth() const { return binWidth_; }
    std::uint32_t Below() const { return below_; }
    std::uint32_t Above() const { return counts_[0]; }

  private:
    int pointCount_ = 0;
    Real lower_ = 0;
    Real upper_ = 1;
    int binCount_ = kMinBins;
    Real binWidth_ = 0.5L;
    std::uint32_t below_ = 0;
    std::array<std::uint32_t, kMaxBins + 1> counts_{};
};

// The expected count per bin of a density f over the histogram on the
// plot: the curve f(t) x bin width (dh) x point count (nn).
void DensityOverHistogram(TC_Plot& plot, Canvas& canvas, const CurveFunction& f, Real binWidth,
                          Real pointCount, const Poll& poll);

// Rules of the "Histogram Limits" record (fields From, To, No. of Bins):
// the check accepts a whole bin count of 2..256; Find takes the extremes of
// the X values and √n rounded down to 1, 2 or 5 times a power of ten, held
// within 5..256; Round rounds From and To outward and the bin count to the
// nearest whole number.
TRangeInp MakeHistogramRange();
bool HistogramBinsAcceptable(const TRangeInp& record);
void FindHistogramLimits(TRangeInp& record, Real smallestX, Real largestX, int pointCount);
void RoundHistogramLimits(TRangeInp& record);

}  // namespace qc
