/*
 * Counts X values into equal-width bins and draws them as bars. SetHistogramLimits fixes the
 * limits and bin width and clears the counts, so it must come before CountHistogram.
 * CountHistogram fills the counts from a PointSource. Slot 0 of the counts array holds values at
 * or above the upper limit, and slots 1..bin count hold the bins. DrawHistogram scales a plot to
 * the bins and paints one bar per bin.
 */
#include "graphics/d_histog.h"

#include <algorithm>
#include <cmath>

#include "graphics/d_plot.h"
#include "numeric/D_Error.h"

namespace qc {

void TC_Histog::SetHistogramLimits(Real lower, Real upper, int binCount) {
    // The negated comparison also rejects NaN limits, and the finiteness test rejects infinite
    // limits and spans that overflow.
    if (!(upper > lower) || !std::isfinite(upper - lower) || binCount < kMinBins ||
        binCount > kMaxBins) {
        throw Error(kWrongHistogramLimitsMessage);
    }
    lower_ = lower;
    upper_ = upper;
    binCount_ = binCount;
    binWidth_ = (upper - lower) / binCount;
    below_ = 0;
    counts_.fill(0);
}

void TC_Histog::CountHistogram(const PointSource& points) {
    below_ = 0;
    counts_.fill(0);
    pointCount_ = points.Count();
    std::uint32_t inBins = 0;
    for (int i = 1; i <= pointCount_; ++i) {
        const Real x = points.X(i);
        // NaN and infinite X values are skipped, though pointCount_ still includes them.
        if (!std::isfinite(x)) continue;
        // u is the position in bin widths: limits 0..10 with 5 bins give width 2, so x = 3 gives u
        // = 1.5 and bin 2, x = 10 gives u = 5 and the above slot, and x = -1 counts as below.
        const Real u = (x - lower_) / binWidth_;
        if (u < 0) {
            ++below_;
        } else if (u >= binCount_) {
            ++counts_[0];
        } else {
            ++counts_[static_cast<int>(u) + 1];
            ++inBins;
        }
    }
    // Bad values count nowhere, so an empty histogram is told by its bins.
    if (inBins == 0) throw Error(kNoHistogramDataMessage);
}

std::uint32_t TC_Histog::HistogramCount(int bin) const {
    return bin >= 0 && bin <= binCount_ ? counts_[bin] : 0;
}

std::uint32_t TC_Histog::LargestCount() const {
    // Slot 0 (at or above the upper limit) is left out, so only real bins set the scale.
    return *std::max_element(counts_.begin() + 1, counts_.begin() + binCount_ + 1);
}

TRangeInp MakeHistogramRange() {
    TRangeInp record;
    record.labels = {"From", "To", "No. of Bins", ""};
    record.title = "Histogram Limits";
    record.helpTopic = "Drawing_a_Histogram";
    record.present = {1, 2, 3};
    record.positive = {3};
    record.check = HistogramBinsAcceptable;
    record.round = RoundHistogramLimits;
    return record;
}

bool HistogramBinsAcceptable(const TRangeInp& record) {
    const Real bins = record.Value(3);
    // A fractional count such as 2.5 fails the whole-number test.
    return bins == std::floor(bins) && bins >= TC_Histog::kMinBins && bins <= TC_Histog::kMaxBins;
}

void FindHistogramLimits(TRangeInp& record, Real smallestX, Real largestX, int pointCount) {
    record.Value(1) = smallestX;
    record.Value(2) = largestX;
    // A negative point count is taken as zero before the square root, and the result is held
    // within 5..256, so a small sample still gets 5 bins.
    const Real bins =
        NiceNumber(false, true, std::sqrt(static_cast<Real>(std::max(pointCount, 0))));
    record.Value(3) = std::clamp<Real>(bins, 5, TC_Histog::kMaxBins);
}

void RoundHistogramLimits(TRangeInp& record) {
    RoundLimits(record.Value(1), record.Value(2), false);
    record.Value(3) = std::nearbyint(record.Value(3));
}

// ---- Drawing -------------------------------------------------------------

void DensityOverHistogram(TC_Plot& plot, Canvas& canvas, const CurveFunction& f, Real binWidth,
                          Real pointCount, const Poll& poll) {
    // Turns a density into an expected count per bin: width 0.5 and 200 points give a factor of
    // 100.
    const Real scale = binWidth * pointCount;
    plot.DrawFunction(
        canvas, [&](Real t) { return f(t) * scale; }, poll);
}

void TC_Plot::DrawHistogram(Canvas& canvas, const TC_Histog& histogram, const PixelRect& outer) {
    TRangeInp range;
    range.Value(1) = histogram.Lower();
    range.Value(2) = histogram.Upper();
    range.Value(3) = 0;
    range.Value(4) = NiceNumber(true, false, 1.05L * histogram.LargestCount());
    Setup(range, outer);
    DrawFrame(canvas);

    canvas.ClipTo(plot_.left, plot_.top, plot_.right, plot_.bottom);
    canvas.SetPenSolid();
    NextCurveColor(canvas);
    int left = plot_.left;
    for (int i = 1; i <= histogram.BinCount(); ++i) {
        // Each right edge comes from the bin index rather than from summed widths, so rounding
        // cannot drift, and each bar starts where the previous one ended.
        const int right =
            static_cast<int>(std::llrint(i * histogram.BinWidth() / xPerPixel_)) + plot_.left;
        const int top =
            plot_.bottom - static_cast<int>(std::llrint(histogram.HistogramCount(i) / yPerPixel_));
        canvas.FilledBox(left, top, right, plot_.bottom, false);
        left = right;
    }
}

}  // namespace qc
