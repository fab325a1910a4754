/*
 * Tests TPlotBuffer, which stores rows of curve values by abscissa, drops a row whose abscissa is
 * too close to the last kept one, and reports the value range over all curves. The tests build it
 * from a curve count, a spacing and a row capacity. A positive spacing is an absolute gap and a
 * negative one a ratio.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/qc_plbuf.h"
#include "numeric/D_Error.h"

namespace qc {
namespace {

// Rows are numbered from 1.
std::vector<Real> Abscissas(const TPlotBuffer& b) {
    std::vector<Real> out;
    for (int i = 1; i <= b.Count(); ++i)
        out.push_back(b.Abscissa(i));
    return out;
}

TEST(TPlotBuffer, AbsoluteSpacingDropsRowsTooCloseToTheLast) {
    TPlotBuffer b(1, 0.1L, 10);
    for (Real t : {Real(0), Real(0.05L), Real(0.2L), Real(0.25L), Real(0.31L)}) {
        const Real v = 2 * t;
        b.Add(t, std::span<const Real>(&v, 1));
    }
    // 0.05 is within 0.1 of 0 and 0.25 within 0.1 of 0.2, so both are dropped; 0.31 is 0.11 past
    // 0.2 and is kept.
    EXPECT_EQ(Abscissas(b), (std::vector<Real>{0, 0.2L, 0.31L}));
    // Value(curve, row): curve 1 at row 2 is 2 × 0.2.
    EXPECT_EQ(b.Value(1, 2), 0.4L);
}

TEST(TPlotBuffer, RelativeSpacingComparesRatios) {
    TPlotBuffer b(2, -1.5L, 10);
    for (Real t : {Real(1), Real(1.4L), Real(1.6L), Real(2), Real(-3)}) {
        const Real row[] = {t, -t};
        b.Add(t, row);
    }
    // With ratio 1.5, 1.4/1 is too small, 1.6/1 is kept, 2/1.6 = 1.25 is dropped, and −3 gives a
    // negative ratio and is dropped.
    EXPECT_EQ(Abscissas(b), (std::vector<Real>{1, 1.6L}));
    EXPECT_EQ(b.Value(2, 2), -1.6L);
}

TEST(TPlotBuffer, FullBufferRefusesOnlyRowsItWouldStore) {
    TPlotBuffer b(1, 1, 2);
    const Real v = 0;
    b.Add(0, std::span<const Real>(&v, 1));
    b.Add(5, std::span<const Real>(&v, 1));
    // A row that would be dropped anyway does not trip the capacity check; only a row that would
    // be stored throws, and the count stays at 2.
    EXPECT_NO_THROW(b.Add(5.5L, std::span<const Real>(&v, 1)));  // too close: dropped
    try {
        b.Add(10, std::span<const Real>(&v, 1));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Data buffer too small");
    }
    EXPECT_EQ(b.Count(), 2);
}

TEST(TPlotBuffer, MinMaxCoversAllCurvesAndSkipsBadValues) {
    TPlotBuffer b(2, 0, 10);
    EXPECT_FALSE(b.MinMax().found);
    // The NaN in curve 1 is skipped; the min −4 and the max 7 both come from curve 2.
    const Real rows[][2] = {{1, -4}, {NAN, 7}, {3, 2}};
    Real t = 0;
    for (const auto& row : rows)
        b.Add(t++, row);
    const FoundRange r = b.MinMax();
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.min, -4);
    EXPECT_EQ(r.max, 7);
}

}  // namespace
}  // namespace qc
