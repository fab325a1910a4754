/*
 * Checks the two interpolators over a CT_XYBuf and the rounding index lookups BufferElementX and
 * BufferElementY. Each test fills a buffer with Load (X-Y pairs) or LoadX (X values alone), then
 * compares LinearInterpolate, TC_Spline::SplineInterpolate or the lookups against hand-worked
 * values, and catches raised Errors through MessageOf. A TC_Spline is built on one buffer, follows
 * later reloads of it, and keeps a table only between BeginComputation and EndComputation; the
 * cache tests watch Cached() across nested computations and buffer changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/d_comput.h"
#include "data/d_interp.h"
#include "data/d_xyacc.h"
#include "stats_test_util.h"
#include "xybuf_test_util.h"

namespace qc {
namespace {

using test::Load;
using test::LoadX;
using test::MessageOf;
using test::Show;

// The undefined value, planted as a bad X or Y; arithmetic that reaches it should give a
// non-finite result.
const Real kBad = UndefinedValue();

// LinearInterpolate sorts the buffer by X first, as the last check shows, so the unsorted load
// still gives segments 1 to 2 and 2 to 4. Outside the range the nearest segment is extended: the
// first has slope 10, so x = 0 gives 0 and x = -1 gives -10; the last, from (2, 20) to (4, 0), has
// slope -10, so x = 3 gives 10 and x = 6 gives -20.
TEST(LinearInterpolate, SegmentsAndExtensions) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{4, 0}, {1, 10}, {2, 20}});  // unsorted on purpose
    const std::vector<std::pair<Real, Real>> cases = {
        {1, 10},   {1.5L, 15}, {2, 20},
        {3, 10},   {4, 0},     {0, 0},  // below: the first segment extended
        {-1, -10},                      //
        {6, -20},                       // above: the last segment extended
    };
    // Exact equality works because every expected value is exactly representable.
    for (const auto& [x, y] : cases)
        EXPECT_EQ(LinearInterpolate(buffer, x), y) << "x = " << x;
    EXPECT_EQ(Show(buffer), "1 10, 2 20, 4 0");  // the buffer is now sorted by X
}

// A buffer in X mode, or with fewer than two points, is refused by both interpolators with the
// same message, and the spline's failed call leaves no table cached.
TEST(Interpolation, RefusedBuffers) {
    struct Case {
        const char* name;
        BufMode mode;
        std::vector<XYPoint> points;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"X mode", BufMode::X, {{1, 0}, {2, 0}}, "Wrong data buffer mode"},
        {"one point", BufMode::XY, {{1, 2}}, "Too few points in Data Buffer"},
        {"empty", BufMode::XY, {}, "Too few points in Data Buffer"},
    };
    for (const Case& c : cases) {
        CT_XYBuf buffer;
        Load(buffer, c.mode, c.points);
        // Building the spline raises nothing; the refusal comes from the first SplineInterpolate
        // call.
        TC_Spline spline(buffer);
        EXPECT_EQ(MessageOf([&] { LinearInterpolate(buffer, 1); }), c.message) << c.name;
        EXPECT_EQ(MessageOf([&] { spline.SplineInterpolate(1); }), c.message) << c.name;
        EXPECT_FALSE(spline.Cached()) << c.name;
    }
}

// Faults of the arithmetic are left to the evaluator, which reports a value
// that is not finite as the function's arithmetic error; lin only sees the
// segment it uses, spl every point.
TEST(Interpolation, FaultsGiveValuesThatAreNotFinite) {
    // linFinite says whether the linear result should be finite; the spline is expected non-finite
    // in every case because it works over all points, so one equal-X pair or one bad value
    // anywhere reaches its result.
    struct Case {
        const char* name;
        std::vector<XYPoint> points;
        Real x;
        bool linFinite;
    };
    // With X values 1, 1, 3, x = 2 uses only the segment (1, 2) to (3, 3) and stays finite, while
    // x = 0 and x = 1 touch the zero-width segment. A bad X sorts after 3, so x = 4 extrapolates
    // on the segment ending at it, but x = 2.5 in the four-point buffer lies between 2 and 3 and
    // never sees it.
    const std::vector<Case> cases = {
        {"equal X at the end", {{1, 1}, {1, 2}, {3, 3}}, 0, false},
        {"equal X at the point", {{1, 1}, {1, 2}, {3, 3}}, 1, false},
        {"equal X elsewhere", {{1, 1}, {1, 2}, {3, 3}}, 2, true},
        {"bad Y in the segment", {{1, 1}, {2, kBad}, {3, 3}}, 1.5L, false},
        {"bad Y elsewhere", {{1, 1}, {2, 2}, {3, kBad}}, 1.5L, true},
        {"bad X sorts last", {{kBad, 1}, {2, 2}, {3, 3}}, 4, false},
        {"bad X, x inside", {{kBad, 1}, {2, 2}, {3, 3}, {4, 4}}, 2.5L, true},
    };
    for (const Case& c : cases) {
        CT_XYBuf buffer;
        Load(buffer, BufMode::XY, c.points);
        TC_Spline spline(buffer);
        EXPECT_EQ(std::isfinite(LinearInterpolate(buffer, c.x)), c.linFinite) << c.name;
        EXPECT_FALSE(std::isfinite(spline.SplineInterpolate(c.x))) << c.name;
    }
}

// The natural spline through (0, 0), (1, 1), (2, 0) has zero end curvatures and, from 4 M1 = 6 (0
// - 2 + 0), middle second derivative M1 = -3. At x = 0.5 the chord gives 0.5 and the cubic term
// adds (t^3 - t) M1 / 6 = (-0.375)(-3)/6 = 0.1875, so 0.6875; x = 1.5 mirrors it. The points are
// loaded out of X order and still give these values.
TEST(SplineInterpolate, NaturalSplineValues) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{2, 0}, {0, 0}, {1, 1}});
    TC_Spline spline(buffer);
    EXPECT_EQ(spline.SplineInterpolate(1), 1);
    EXPECT_EQ(spline.SplineInterpolate(0.5L), 0.6875L);
    EXPECT_EQ(spline.SplineInterpolate(1.5L), 0.6875L);
    EXPECT_EQ(spline.SplineInterpolate(0), 0);

    // Through every knot; a straight line stays straight, also outside.
    Load(buffer, BufMode::XY, {{0, 3}, {0.5L, -1}, {2, 4}, {2.5L, 4}, {7, 0}, {8, 1}});
    // The same spline object is reused after the reload, and with no computation open nothing is
    // cached, so the new points take effect; indexes run from 1 to Count().
    for (int i = 1; i <= buffer.Count(); ++i)
        EXPECT_NEAR(spline.SplineInterpolate(buffer.GetX(i)), buffer.GetY(i), 1e-17L) << i;
    // Points on y = 2x + 1 need no curvature, so every second derivative is zero and the spline
    // equals the line, also when extended to -2 and 12.
    Load(buffer, BufMode::XY, {{0, 1}, {1, 3}, {3, 7}, {4, 9}, {10, 21}});
    for (const Real x : {-2.0L, 0.5L, 2.0L, 3.9L, 12.0L})
        EXPECT_NEAR(spline.SplineInterpolate(x), 2 * x + 1, 1e-16L) << x;
    // Two points: the straight line.
    Load(buffer, BufMode::XY, {{1, 1}, {3, 5}});
    // With two points there is no interior knot and the spline is the chord: midway between (1, 1)
    // and (3, 5) gives 3.
    EXPECT_EQ(spline.SplineInterpolate(2), 3);
}

// Outside a computation the value is computed without keeping a table; inside one, the first call
// caches it and later calls reuse it.
TEST(SplineInterpolate, CacheLivesOnlyInsideAComputation) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{0, 0}, {1, 1}, {2, 0}});
    TC_Spline spline(buffer);
    spline.SplineInterpolate(0.5L);
    EXPECT_FALSE(spline.Cached());
    {
        ComputationBracket computation;
        EXPECT_EQ(spline.SplineInterpolate(0.5L), 0.6875L);
        EXPECT_TRUE(spline.Cached());
        EXPECT_EQ(spline.SplineInterpolate(1), 1);
        EXPECT_TRUE(spline.Cached());
        // A nested computation starts a fresh table, which the outer one keeps.
        BeginComputation();
        EXPECT_FALSE(spline.Cached());
        EXPECT_EQ(spline.SplineInterpolate(1.5L), 0.6875L);
        EndComputation();
        EXPECT_EQ(spline.SplineInterpolate(0.5L), 0.6875L);
        EXPECT_TRUE(spline.Cached());
    }
    // Leaving the bracket's scope ends its computation, back to depth 0.
    EXPECT_EQ(ComputationDepth(), 0);
    // A table left over from an ended computation is never used.
    EXPECT_EQ(spline.SplineInterpolate(0.5L), 0.6875L);
    EXPECT_FALSE(spline.Cached());
}

// Inside a computation every change of the points, their count or the mode
// drops the table, so spl never reads a stale one.
TEST(SplineInterpolate, CacheFollowsTheBuffer) {
    // Each change is applied both to the cached buffer and to an untouched twin, and a spline
    // built fresh on the twin gives the value the cached spline must now match.
    const std::vector<std::pair<const char*, std::function<void(CT_XYBuf&)>>> changes = {
        {"value", [](CT_XYBuf& b) { b.SetValue(2, Column::Y, -1); }},
        {"append", [](CT_XYBuf& b) { b.Append(3, 3); }},
        {"delete", [](CT_XYBuf& b) { b.Delete(3); }},
        {"sort by Y", [](CT_XYBuf& b) { b.Sort(true); }},
        {"swap", [](CT_XYBuf& b) { b.SwapXY(); }},
    };
    for (const auto& [name, change] : changes) {
        const std::vector<XYPoint> points = {{0, 0}, {1, 1}, {2, 3}};
        CT_XYBuf buffer;
        Load(buffer, BufMode::XY, points);
        TC_Spline spline(buffer);
        CT_XYBuf reference;
        Load(reference, BufMode::XY, points);
        ComputationBracket computation;
        spline.SplineInterpolate(0.5L);
        ASSERT_TRUE(spline.Cached());
        change(buffer);
        change(reference);
        // Cached() must drop right after the change, before any new interpolation.
        EXPECT_FALSE(spline.Cached()) << name;
        TC_Spline fresh(reference);
        EXPECT_EQ(spline.SplineInterpolate(0.75L), fresh.SplineInterpolate(0.75L)) << name;
    }
}

// Element indexes are rounded to the nearest integer with ties to even, so 1.4 gives 1, 2.5 gives
// 2 and 3.49 gives 3. Indexes that round outside 1..Count() raise Arg_Error: 0.5 rounds to 0 and
// 3.5 to 4, and the undefined value and 3e9 are refused as well.
TEST(BufferElements, IndexRule) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{10, 11}, {20, 21}, {30, 31}});
    EXPECT_EQ(BufferElementX(buffer, 1.4L), 10);
    EXPECT_EQ(BufferElementX(buffer, 2.5L), 20);  // ties to even
    EXPECT_EQ(BufferElementY(buffer, 3.49L), 31);
    for (const Real i : {0.0L, 0.5L, 3.5L, 4.0L, -1.0L, kBad, 3e9L}) {
        EXPECT_THROW(BufferElementX(buffer, i), Arg_Error) << i;
        EXPECT_THROW(BufferElementY(buffer, i), Arg_Error) << i;
    }
    // In X mode the Y lookup is refused.
    LoadX(buffer, {1, 2});
    EXPECT_EQ(MessageOf([&] { BufferElementY(buffer, 1); }), "Wrong Data Buffer mode");
}

}  // namespace
}  // namespace qc
