/*
 * Tests TC_Histog's binning, the histogram limits record and how TC_Plot draws a counted histogram
 * and lays a density curve over it. MessageOf runs an action and returns the text of the Error it
 * throws, or an empty string when none is thrown, so refusals compare as messages. The
 * HistogramDrawing fixture counts a chosen data set into 10 bins over 0..10 and draws it on a
 * RecordingCanvas. The drawing tests then inspect that canvas's recorded fills, lines and clips.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/d_histog.h"
#include "graphics/d_plot.h"
#include "graphics/qc_ranges.h"
#include "recording_canvas.h"

namespace qc {
namespace {

using test::RecordingCanvas;

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

TEST(TC_Histog, CountsBelowInBinsAndAbove) {
    TC_Histog h;
    h.SetHistogramLimits(0, 10, 10);
    EXPECT_EQ(h.BinWidth(), 1);
    // Bins 1..10 are the unit intervals [k−1, k), so 0 lands in bin 1, 9.999 in bin 10, and 10
    // goes Above with 25. Of the eight values, −0.5 is Below, so the 2 in slot 0 is −0.5 together
    // with the NaN.
    const std::vector<Real> xs = {10, 0, 9.999L, -0.5L, 3.5L, 3, NAN, 25};
    h.CountHistogram(PointArrays(xs, {}));
    EXPECT_EQ(h.PointCount(), 8);
    EXPECT_EQ(h.Below(), 1u);
    EXPECT_EQ(h.Above(), 2u);  // 10 and 25
    EXPECT_EQ(h.HistogramCount(0), 2u);
    EXPECT_EQ(h.HistogramCount(1), 1u);   // 0
    EXPECT_EQ(h.HistogramCount(4), 2u);   // 3 and 3.5
    EXPECT_EQ(h.HistogramCount(10), 1u);  // 9.999
    EXPECT_EQ(h.LargestCount(), 2u);
    // Reading an index past the last bin gives 0 rather than failing.
    EXPECT_EQ(h.HistogramCount(11), 0u);  // beyond the bins
}

TEST(TC_Histog, RefusesBadLimitsAndEmptyHistograms) {
    TC_Histog h;
    // Equal limits, reversed limits, and bin counts of 1 or 257 are each refused with the same
    // message.
    EXPECT_EQ(MessageOf([&] { h.SetHistogramLimits(5, 5, 10); }), "Wrong histogram limits");
    EXPECT_EQ(MessageOf([&] { h.SetHistogramLimits(5, 1, 10); }), "Wrong histogram limits");
    EXPECT_EQ(MessageOf([&] { h.SetHistogramLimits(0, 1, 1); }), "Wrong histogram limits");
    EXPECT_EQ(MessageOf([&] { h.SetHistogramLimits(0, 1, 257); }), "Wrong histogram limits");

    h.SetHistogramLimits(0, 10, 5);
    const std::vector<Real> outside = {-1, 10, 11};
    // With limits 0..10, −1 falls below while 10 and 11 fall above, so no bin gets a value and
    // counting throws.
    EXPECT_EQ(MessageOf([&] { h.CountHistogram(PointArrays(outside, {})); }),
              "No data in histogram");
    // Bad values count nowhere; with nothing else in the bins it is still empty.
    const std::vector<Real> bad = {NAN, -1, INFINITY};
    EXPECT_EQ(MessageOf([&] { h.CountHistogram(PointArrays(bad, {})); }), "No data in histogram");
}

// The record the calculator keeps (and reads back from status files) is
// the one with the bin count rules, Round and the box's texts.
TEST(HistogramRange, TheCalculatorsRecordHasTheRules) {
    // The calculator's own record carries the bin-count rules: a fractional count fails validation
    // until the record's round callback makes it whole (10.5 becomes 10 here).
    CalcRanges ranges;
    TRangeInp& r = ranges.histogram;
    EXPECT_EQ(r.title, "Histogram Limits");
    EXPECT_EQ(r.helpTopic, "Drawing_a_Histogram");
    r.values = {0, 1, 10.5L, 0};
    EXPECT_FALSE(ValidateRange(r, true));
    ASSERT_TRUE(r.round);
    r.round(r);
    EXPECT_EQ(r.Value(3), 10);
    EXPECT_TRUE(ValidateRange(r, true));
}

TEST(HistogramRange, RulesOfTheLimitsRecord) {
    TRangeInp r = MakeHistogramRange();
    EXPECT_EQ(r.labels[2], "No. of Bins");
    r.values = {5, 5, 10, 0};
    EXPECT_FALSE(ValidateRange(r, true));
    r.values = {5, 1, 10, 0};
    EXPECT_FALSE(ValidateRange(r, true));
    // 1 and 257 lie outside the accepted bin counts, and 10.5 is not whole; 256 passes below.
    for (Real bins : {Real(1), Real(257), Real(10.5L)}) {
        r.values = {0, 1, bins, 0};
        EXPECT_FALSE(ValidateRange(r, true)) << static_cast<double>(bins);
    }
    r.values = {0, 1, 256, 0};
    EXPECT_TRUE(ValidateRange(r, true));

    FindHistogramLimits(r, -1.5L, 7.25L, 120);  // √120 ≈ 10.95 rounds down to 10
    EXPECT_EQ(r.Value(1), -1.5L);
    EXPECT_EQ(r.Value(2), 7.25L);
    EXPECT_EQ(r.Value(3), 10);
    FindHistogramLimits(r, 0, 1, 9);  // 3 → 2, raised to 5
    EXPECT_EQ(r.Value(3), 5);
    FindHistogramLimits(r, 0, 1, 65535);  // 256 → 200
    EXPECT_EQ(r.Value(3), 200);

    // Round moves the lower limit down to −2 and the upper limit up to 10, and takes the bin count
    // 12.6 to the nearest whole number, 13.
    r.values = {-0.3L, 9.1L, 12.6L, 0};
    r.round(r);
    EXPECT_EQ(r.Value(1), -2);
    EXPECT_EQ(r.Value(2), 10);
    EXPECT_EQ(r.Value(3), 13);
}

class HistogramDrawing : public ::testing::Test {
  protected:
    // All largest copies of 4.5 land in bin 5 and the single 0.5 in bin 1, so bin 5 is the
    // tallest, bin 1 holds one count and every other bin is empty.
    void Draw(int largest) {
        histogram.SetHistogramLimits(0, 10, 10);
        std::vector<Real> xs;
        for (int i = 0; i < largest; ++i)
            xs.push_back(4.5L);
        xs.push_back(0.5L);
        histogram.CountHistogram(PointArrays(xs, {}));
        // y labels of up to two characters: left = 12 + 6 = 18, right = 424 - 6.
        plot.DrawHistogram(canvas, histogram, {0, 0, 424, 317});
    }

    TC_Histog histogram;
    RecordingCanvas canvas;
    TC_Plot plot;
};

TEST_F(HistogramDrawing, YAxisReachesTheNiceNumberAboveTheLargestBin) {
    Draw(19);
    EXPECT_EQ(plot.YMin(), 0);
    EXPECT_EQ(plot.YMax(), 20);  // 1.05 × 19 = 19.95 rounds up to 20
    EXPECT_EQ(plot.XMin(), 0);
    EXPECT_EQ(plot.XMax(), 10);
}

TEST_F(HistogramDrawing, BarsAreBackgroundBoxesOutlinedInTheCurveColour) {
    Draw(19);
    const PixelRect& r = plot.PlotRect();
    ASSERT_EQ(r.Width(), 400);
    // The last ten fills are the bars, from left to right. Each is 400/10 = 40 pixels wide, stands
    // on the plot's bottom edge and is filled in the black background colour.
    std::vector<test::DrawnFill> bars(canvas.fills.end() - 10, canvas.fills.end());
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(bars[i].area.left, r.left + 40 * i) << i;
        EXPECT_EQ(bars[i].area.right, r.left + 40 * (i + 1)) << i;
        EXPECT_EQ(bars[i].area.bottom, r.bottom) << i;
        EXPECT_EQ(bars[i].color, 0x000000u);
    }
    // Bar heights scale to YMax = 20: bin 5 (19 counts) reaches 19/20 of the plot height, bin 1 (1
    // count) reaches 1/20, and an empty bin has zero height.
    EXPECT_EQ(bars[4].area.top, r.bottom - std::lround(19 * r.Height() / 20.0));
    EXPECT_EQ(bars[0].area.top, r.bottom - std::lround(r.Height() / 20.0));
    EXPECT_EQ(bars[1].area.top, r.bottom);
    // The bar outlines use curve palette entry 1, and drawing ends with the clip set to the plot
    // rectangle.
    EXPECT_EQ(canvas.lines.back().color, kCurvePalette[0][1]);
    EXPECT_EQ(canvas.clips.back(), r);
}

TEST_F(HistogramDrawing, DensityCurveIsScaledToCountsPerBin) {
    // The expected row is density 0.5 × 20 points × bin width 1 = 10 counts, so every segment of
    // the curve ends on the pixel row for y = 10.
    Draw(19);  // 20 points, bins 1 wide
    canvas.Forget();
    DensityOverHistogram(
        plot, canvas, [](Real) { return Real(0.5L); }, histogram.BinWidth(), 20, nullptr);
    ASSERT_FALSE(canvas.lines.empty());
    const int expectedY = plot.ValueToPixel(0, 10).pixel.y;
    for (const auto& l : canvas.lines)
        EXPECT_EQ(l.to.y, expectedY);
    EXPECT_EQ(canvas.lines.front().color, kCurvePalette[0][2]);  // the colour after the bars
}

}  // namespace
}  // namespace qc
