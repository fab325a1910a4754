/*
 * Checks CT_XYBuf, a bounded, 1-indexed buffer of points that holds either X values alone or X-Y
 * pairs. A missing value is stored as one fixed marker that Show prints as "?", and sorting,
 * purging, duplicate removal and the range filters handle marked or infinite values apart from
 * finite ones. The buffer tracks whether it is sorted by X or Y and whether its summed statistics
 * are valid, and it tells subscribed XYBufListener objects about changes of mode, count, points
 * and statistics validity. Refused operations raise Error with a fixed message and leave the
 * points as they were.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "data/d_xybuf.h"
#include "xybuf_test_util.h"

namespace qc {
namespace {

using test::Load;
using test::LoadX;
using test::Show;

// The marker value for a bad entry.
const Real kBad = UndefinedValue();
// Infinity is placed last by sorting, dropped by the filters and shown as "?".
constexpr Real kInf = std::numeric_limits<Real>::infinity();

// Every way a point turns bad stores the same marker, byte for byte.
TEST(XYBuf, BadPointsCarryTheMarkerBitPattern) {
    // The expected raw bytes of a stored bad value, over the first ten bytes of a Real.
    const std::array<unsigned char, 10> marker{0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                               0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    // Copies a value's first ten bytes so values can be compared bit for bit, whatever numeric
    // equality would say.
    const auto bytes = [](Real v) {
        std::array<unsigned char, 10> b{};
        std::memcpy(b.data(), &v, b.size());
        return b;
    };
    CT_XYBuf buffer;
    LoadX(buffer, {1});
    // Switching to X-Y mode without clearing gives point 1 a bad Y; growing to two points adds
    // point 2 with both values bad.
    buffer.SetMode(BufMode::XY, false);  // Y of point 1
    buffer.Resize(2);                    // point 2
    // Inserting at Count() + 1 appends point 3.
    buffer.Insert(3, 7, 7);
    // With all set to false only the bad X of point 2 is evaluated, and the function's throw
    // leaves it bad.
    buffer.FillFromExpression([](Real) -> Real { throw Error("x"); }, Column::X, {}, false);
    std::istringstream in("? word\n");
    // The failed read still adds point 4, both values bad, before raising.
    EXPECT_THROW(buffer.ReadText(in, 1, 2), Error);  // point 4
    for (const auto& [i, value] : std::vector<std::pair<int, Real>>{{1, buffer.GetY(1)},
                                                                    {2, buffer.GetX(2)},
                                                                    {2, buffer.GetY(2)},
                                                                    {4, buffer.GetX(4)},
                                                                    {4, buffer.GetY(4)}}) {
        EXPECT_EQ(bytes(value), marker) << "point " << i;
    }
    // Show lists points in order, X and Y separated by a space and points by commas.
    EXPECT_EQ(Show(buffer), "1 ?, ? ?, 7 7, ? ?");
}

// A default buffer holds up to 65535 points.
TEST(XYBuf, StartsEmptyInXMode) {
    const CT_XYBuf buffer;
    EXPECT_EQ(buffer.Capacity(), 65535);
    EXPECT_EQ(buffer.Count(), 0);
    EXPECT_EQ(buffer.Mode(), BufMode::X);
    EXPECT_FALSE(buffer.StatsValid());
    EXPECT_EQ(buffer.Sorted(), SortState::Unknown);
}

// Every refused operation names its fault and leaves the points as they were.
TEST(XYBuf, RefusedOperationsKeepThePoints) {
    struct Case {
        const char* name;
        BufMode mode;
        std::function<void(CT_XYBuf&)> action;
        const char* message;
    };
    // The identity, used as the fill function.
    const auto fill = [](Real t) { return t; };
    // Each case starts from two points in a buffer of capacity 3; the X-mode cases show that every
    // Y operation, including swapping, the X-Y filter and Y fills, is refused.
    const Case cases[] = {
        {"GetY in X mode", BufMode::X, [](CT_XYBuf& b) { b.GetY(1); }, "Wrong Data Buffer mode"},
        {"set Y in X mode", BufMode::X, [](CT_XYBuf& b) { b.SetValue(1, Column::Y, 1); },
         "Wrong Data Buffer mode"},
        {"sort by Y in X mode", BufMode::X, [](CT_XYBuf& b) { b.Sort(true); },
         "Wrong Data Buffer mode"},
        {"same Y in X mode", BufMode::X, [](CT_XYBuf& b) { b.RemoveDuplicates(Duplicates::SameY); },
         "Wrong Data Buffer mode"},
        {"same X and Y in X mode", BufMode::X,
         [](CT_XYBuf& b) { b.RemoveDuplicates(Duplicates::SameXY); }, "Wrong Data Buffer mode"},
        {"swap in X mode", BufMode::X, [](CT_XYBuf& b) { b.SwapXY(); }, "Wrong Data Buffer mode"},
        {"X-Y filter in X mode", BufMode::X, [](CT_XYBuf& b) { b.FilterXY(0, 9, 0, 9); },
         "Wrong Data Buffer mode"},
        {"fill Y in X mode", BufMode::X,
         [&](CT_XYBuf& b) { b.FillFromExpression(fill, Column::Y, {}, true); },
         "Wrong Data Buffer mode"},
        {"set index 0", BufMode::XY, [](CT_XYBuf& b) { b.SetValue(0, Column::X, 1); },
         "Illegal Data Buffer index"},
        {"set beyond count", BufMode::XY, [](CT_XYBuf& b) { b.SetPoint(3, 1, 1); },
         "Illegal Data Buffer index"},
        {"get beyond count", BufMode::X, [](CT_XYBuf& b) { b.GetX(3); },
         "Illegal Data Buffer index"},
        {"delete beyond count", BufMode::X, [](CT_XYBuf& b) { b.Delete(3); },
         "Illegal Data Buffer index"},
        {"delete index 0", BufMode::X, [](CT_XYBuf& b) { b.Delete(0); },
         "Illegal Data Buffer index"},
        {"count above capacity", BufMode::X, [](CT_XYBuf& b) { b.SetCount(4); },
         "Illegal Data Buffer index"},
        {"negative count", BufMode::X, [](CT_XYBuf& b) { b.SetCount(-1); },
         "Illegal Data Buffer index"},
        {"insert into a full buffer", BufMode::X,
         [](CT_XYBuf& b) {
             // The append fills the buffer to its capacity of 3, so the insert has no room.
             b.Append(3, 0);
             b.Insert(1, 9, 9);
         },
         "Illegal Data Buffer index"},
        {"insert past the end", BufMode::X, [](CT_XYBuf& b) { b.Insert(4, 9, 9); },
         "Illegal Data Buffer index"},
        {"append to a full buffer", BufMode::X,
         [](CT_XYBuf& b) {
             // The first append fills the buffer; the second hits the capacity.
             b.Append(3, 0);
             b.Append(4, 0);
         },
         "Data Buffer full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CT_XYBuf buffer(3);
        Load(buffer, c.mode, {{1, 10}, {2, 20}});
        try {
            c.action(buffer);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // A full-buffer case appended one point before failing.
        const std::string kept = c.mode == BufMode::XY ? "1 10, 2 20" : "1, 2";
        EXPECT_EQ(Show(buffer).substr(0, kept.size()), kept);
    }
}

// SetMode's second argument decides whether the points are cleared: false keeps the X column, true
// empties the buffer while still setting the mode.
TEST(XYBuf, ModeSwitchKeepsXAndMakesYBad) {
    CT_XYBuf buffer;
    LoadX(buffer, {1, 2});
    buffer.SetMode(BufMode::XY, false);
    EXPECT_EQ(Show(buffer), "1 ?, 2 ?");
    buffer.SetValue(1, Column::Y, 5);
    buffer.SetMode(BufMode::X, false);
    EXPECT_EQ(Show(buffer), "1, 2");
    buffer.SetMode(BufMode::XY, true);
    EXPECT_EQ(buffer.Count(), 0);
    EXPECT_EQ(buffer.Mode(), BufMode::XY);
}

// Insert(i) puts the new point at index i and shifts the rest up; Delete shifts the following
// points down. Resize fills new points with bad values, cuts points off when shrinking, and clips
// its argument to 0..Capacity(), so 99 gives 5 and -1 gives 0.
TEST(XYBuf, InsertDeleteAndResize) {
    CT_XYBuf buffer(5);
    Load(buffer, BufMode::XY, {{1, 10}, {2, 20}});
    buffer.Insert(1, 0, 0);
    buffer.Insert(4, 3, 30);  // the entry row after the last point
    EXPECT_EQ(Show(buffer), "0 0, 1 10, 2 20, 3 30");
    buffer.Delete(2);
    EXPECT_EQ(Show(buffer), "0 0, 2 20, 3 30");
    buffer.Resize(5);
    EXPECT_EQ(Show(buffer), "0 0, 2 20, 3 30, ? ?, ? ?");
    buffer.Resize(2);
    EXPECT_EQ(Show(buffer), "0 0, 2 20");
    buffer.Resize(99);  // clipped to the capacity
    EXPECT_EQ(buffer.Count(), 5);
    buffer.Resize(-1);
    EXPECT_EQ(buffer.Count(), 0);
    // Growing never shows points left behind by an earlier shrink.
    buffer.SetCount(2);
    EXPECT_EQ(Show(buffer), "? ?, ? ?");
}

// Sorting is stable and orders by value, with the marker and infinity after every finite value; -0
// compares equal to 0, so the two keep their load order.
TEST(XYBuf, SortPutsBadValuesLastAndKeepsTiesInOrder) {
    struct Case {
        const char* name;
        std::vector<XYPoint> points;
        bool byY;
        const char* sorted;
    };
    const Case cases[] = {
        {"bad X last",
         {{3, 1}, {kBad, 2}, {1, 3}, {kInf, 4}, {2, 5}},
         false,
         "1 3, 2 5, 3 1, ? 2, ? 4"},
        {"equal X keep their order", {{2, 1}, {1, 2}, {2, 3}, {1, 4}}, false, "1 2, 1 4, 2 1, 2 3"},
        {"by Y", {{1, 3}, {2, kBad}, {3, -1}, {4, 0}}, true, "3 -1, 4 0, 1 3, 2 ?"},
        {"negative zero equals zero", {{0, 1}, {-0.0L, 2}, {-1, 3}}, false, "-1 3, 0 1, -0 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CT_XYBuf buffer;
        Load(buffer, BufMode::XY, c.points);
        buffer.Sort(c.byY);
        EXPECT_EQ(Show(buffer), c.sorted);
        // The sort state records which column was sorted.
        EXPECT_EQ(buffer.Sorted(), c.byY ? SortState::ByY : SortState::ByX);
    }
}

// A write to the other column keeps the sort state, but a write to the sorted column, an append or
// an insert makes it Unknown, since a new value may break the order.
TEST(XYBuf, SortStateFollowsTheWrittenColumn) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{2, 1}, {1, 2}});
    buffer.Sort(false);
    buffer.SetValue(1, Column::Y, 7);
    EXPECT_EQ(buffer.Sorted(), SortState::ByX);
    buffer.SetValue(1, Column::X, 7);
    EXPECT_EQ(buffer.Sorted(), SortState::Unknown);
    buffer.Sort(false);
    buffer.Append(0, 0);  // a new point may land out of order
    EXPECT_EQ(buffer.Sorted(), SortState::Unknown);
    buffer.Sort(false);
    buffer.Insert(1, 9, 9);
    EXPECT_EQ(buffer.Sorted(), SortState::Unknown);
    // Locate sorts first when the state is Unknown: after the insert the X values 9, 0, 2, 7
    // become 0, 2, 7, 9, and 8 lies after the third.
    EXPECT_EQ(buffer.Locate(false, 8), 3);  // re-sorts: 0, 2, 7, 9
    EXPECT_EQ(Show(buffer), "0 0, 2 1, 7 7, 9 9");
}

TEST(XYBuf, SortThenPurgeDropsBadPoints) {
    CT_XYBuf buffer;
    LoadX(buffer, {3, kBad, 1, kBad});
    buffer.Sort(false);
    EXPECT_EQ(Show(buffer), "1, 3, ?, ?");
    buffer.Purge();
    EXPECT_EQ(Show(buffer), "1, 3");
    EXPECT_EQ(buffer.Sorted(), SortState::ByX);
}

TEST(XYBuf, PurgeInXYModeNeedsBothValuesGood) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{1, kBad}, {2, 2}, {kBad, 3}, {4, 4}});
    buffer.Purge();
    EXPECT_EQ(Show(buffer), "2 2, 4 4");
}

// Locate returns i with the i-th sorted value below v and the next one at least v, clamped to 0 up
// to the first value and to Count() - 1 above the last. Over 1 2 3 3 4: v = 1 gives 0, v = 3 gives
// 2 because the first 3 is the third value, v = 3.5 and v = 5 give 4. A single point or an empty
// buffer gives 0.
TEST(XYBuf, LocateFindsTheIntervalOfAValue) {
    struct Case {
        Real v;
        int index;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {1.5L, 1}, {2, 1}, {3, 2}, {3.5L, 4}, {4, 4}, {5, 4}};
    CT_XYBuf buffer;
    LoadX(buffer, {4, 2, 1, 3, 3});  // sorted: 1 2 3 3 4
    for (const Case& c : cases) {
        EXPECT_EQ(buffer.Locate(false, c.v), c.index) << "v = " << test::ShowValue(c.v);
    }
    EXPECT_EQ(Show(buffer), "1, 2, 3, 3, 4");

    CT_XYBuf single;
    LoadX(single, {5});
    EXPECT_EQ(single.Locate(false, 9), 0);
    CT_XYBuf empty;
    EXPECT_EQ(empty.Locate(false, 9), 0);
}

// Removal orders the points by the compared column and keeps the first point of each run of equal
// keys, which after a stable sort is the earliest loaded. For same Y, (1, 5) and (3, 5) tie and
// (1, 5) stays, placed after (2, 4). Bad values never match one another but are purged as well.
TEST(XYBuf, RemoveDuplicatesKeepsTheFirstOfEachRun) {
    struct Case {
        const char* name;
        BufMode mode;
        std::vector<XYPoint> points;
        Duplicates which;
        const char* left;
    };
    const Case cases[] = {
        {"same X",
         BufMode::X,
         {{3, 0}, {1, 0}, {3, 0}, {2, 0}, {1, 0}},
         Duplicates::SameX,
         "1, 2, 3"},
        {"same X in X-Y mode",
         BufMode::XY,
         {{1, 5}, {2, 7}, {1, 6}},
         Duplicates::SameX,
         "1 5, 2 7"},
        {"same Y", BufMode::XY, {{1, 5}, {2, 4}, {3, 5}}, Duplicates::SameY, "2 4, 1 5"},
        {"same X and Y",
         BufMode::XY,
         {{1, 5}, {1, 6}, {1, 5}, {2, 5}},
         Duplicates::SameXY,
         "1 5, 1 6, 2 5"},
        {"bad values are no duplicates but are purged",
         BufMode::X,
         {{kBad, 0}, {kBad, 0}, {1, 0}},
         Duplicates::SameX,
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CT_XYBuf buffer;
        Load(buffer, c.mode, c.points);
        buffer.RemoveDuplicates(c.which);
        EXPECT_EQ(Show(buffer), c.left);
    }
}

// Both limits are widened by a small relative margin before comparing, so a value a hair outside
// such as 2.0000000000000004 survives while 2.00001 or 0.99999 is dropped; a limit of 0 gets no
// margin, so -1e-300 is dropped. Marked and infinite values fall outside any range.
TEST(XYBuf, RangeFiltersWidenTheirLimits) {
    struct Case {
        const char* name;
        Real low, high;
        std::vector<Real> xs;
        const char* kept;
    };
    const Case cases[] = {
        {"upper limit widened",
         1,
         2,
         {2.0000000000000004L, 2.00001L, 1.5L},
         "2.0000000000000004, 1.5"},
        {"lower limit widened", 1, 2, {0.9999999999999991L, 0.99999L}, "0.9999999999999991"},
        {"negative limits",
         -2,
         -1,
         {-2.000000000000001L, -2.00001L, -0.9999999999999991L, -0.99999L},
         "-2.000000000000001, -0.9999999999999991"},
        {"a zero limit stays zero", 0, 1, {-1e-300L, 0, 1}, "0, 1"},
        {"bad values dropped", -1e30L, 1e30L, {kBad, kInf, 7}, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CT_XYBuf buffer;
        LoadX(buffer, c.xs);
        buffer.FilterX(c.low, c.high);
        EXPECT_EQ(Show(buffer), c.kept);
    }

    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{1, 1}, {1, 9}, {9, 1}, {2, kBad}, {2, 2}});
    // FilterXY keeps a point only when X and Y both lie in their ranges; (2, ?) goes because of
    // its bad Y.
    buffer.FilterXY(0, 3, 0, 3);
    EXPECT_EQ(Show(buffer), "1 1, 2 2");
}

// f is evaluated at the 1-based row index. With all set, every row of the column is computed, 4
// evaluations, and the throw at row 3 leaves that value bad and makes the fill report incomplete.
// Without all, only bad entries are computed, rows 2 and 4 here, so row 3's good value is
// untouched and the fill is complete. The poll runs once per row in every case.
TEST(XYBuf, FillComputesAColumnFromAFunctionOfTheIndex) {
    struct Case {
        const char* name;
        Column column;
        bool all;
        const char* filled;
        bool complete;
        int evaluations;
    };
    // f(t) = 10 t, failing at t = 3.
    const Case cases[] = {
        {"all X", Column::X, true, "10 1, 20 ?, ? 3, 40 ?", false, 4},
        {"bad X only", Column::X, false, "1 1, 20 ?, 3 3, 40 ?", true, 2},
        {"bad Y only", Column::Y, false, "1 1, 5 20, ? 3, 4 40", true, 2},
        {"all Y", Column::Y, true, "1 10, 5 20, ? ?, 4 40", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CT_XYBuf buffer;
        Load(buffer, BufMode::XY, {{1, 1}, {kBad, kBad}, {3, 3}, {kBad, kBad}});
        // For the Y cases the X column gets values of its own so the filled Y can be told apart,
        // and row 3's X is made bad to show that filling Y leaves it alone.
        if (c.column == Column::Y) {
            buffer.SetValue(2, Column::X, 5);
            buffer.SetValue(3, Column::X, kBad);
            buffer.SetValue(4, Column::X, 4);
        }
        int evaluations = 0;
        int polls = 0;
        const PointFunction f = [&](Real t) -> Real {
            ++evaluations;
            if (t == 3) throw Error("Arithmetic error in \"/\"");
            return 10 * t;
        };
        EXPECT_EQ(buffer.FillFromExpression(
                      f, c.column, [&] { ++polls; }, c.all),
                  c.complete);
        EXPECT_EQ(Show(buffer), c.filled);
        EXPECT_EQ(evaluations, c.evaluations);
        EXPECT_EQ(polls, 4);
    }
}

// Infinite results are stored as the marker, compared byte for byte, and make the fill report
// incomplete.
TEST(XYBuf, FillStoresNonFiniteResultsAsTheMarker) {
    CT_XYBuf buffer;
    LoadX(buffer, {0, 0});
    const PointFunction f = [](Real t) { return t == 1 ? kInf : -kInf; };
    EXPECT_FALSE(buffer.FillFromExpression(f, Column::X, {}, true));
    for (int i = 1; i <= 2; ++i) {
        const Real x = buffer.GetX(i);
        EXPECT_EQ(std::memcmp(&x, &kBad, 10), 0);
    }
}

// Records each notification as a letter: M for mode, C with the new count, P for points, S+ or S-
// for statistics validity.
struct Recorder : XYBufListener {
    std::string calls;
    void ModeSet(const CT_XYBuf&) override { calls += "M"; }
    void CountSet(const CT_XYBuf& b) override { calls += "C" + std::to_string(b.Count()); }
    void PointsChanged(const CT_XYBuf&) override { calls += "P"; }
    void StatsValidSet(const CT_XYBuf& b) override { calls += b.StatsValid() ? "S+" : "S-"; }
};

// Statistics are made valid before subscribing so their invalidation shows up. The abort on the
// second poll leaves rows 1 and 2 filled and row 3 at 0, and listeners still hear one S- and one
// P.
TEST(XYBuf, FillAbortedByThePollKeepsAndAnnouncesTheFilledPoints) {
    CT_XYBuf buffer;
    LoadX(buffer, {0, 0, 0});
    buffer.ComputeStats();
    Recorder recorder;
    buffer.Subscribe(recorder);
    int polls = 0;
    const auto poll = [&] {
        if (++polls == 2) throw Abort();
    };
    EXPECT_THROW(buffer.FillFromExpression([](Real t) { return t; }, Column::X, poll, true), Abort);
    EXPECT_EQ(Show(buffer), "1, 2, 0");
    EXPECT_FALSE(buffer.StatsValid());
    EXPECT_EQ(recorder.calls, "S-P");
}

// Each action notifies once per kind, mode or count before statistics and points: appending gives
// count 3, deleting 1, reading three lines onto two points 5. Sorting keeps the statistics valid
// and reports only P, setting the mode already in force reports nothing, and after Unsubscribe the
// final Clear is not heard.
TEST(XYBuf, ListenersHearEachChangeOnce) {
    struct Case {
        const char* name;
        std::function<void(CT_XYBuf&)> action;
        const char* calls;
    };
    const Case cases[] = {
        {"set value", [](CT_XYBuf& b) { b.SetValue(1, Column::X, 5); }, "S-P"},
        {"set point", [](CT_XYBuf& b) { b.SetPoint(1, 5, 6); }, "S-P"},
        {"append", [](CT_XYBuf& b) { b.Append(5, 6); }, "C3S-P"},
        {"delete", [](CT_XYBuf& b) { b.Delete(1); }, "C1S-P"},
        {"clear", [](CT_XYBuf& b) { b.Clear(); }, "C0S-P"},
        {"mode", [](CT_XYBuf& b) { b.SetMode(BufMode::X, false); }, "MS-P"},
        {"same mode", [](CT_XYBuf& b) { b.SetMode(BufMode::XY, false); }, ""},
        {"sort", [](CT_XYBuf& b) { b.Sort(false); }, "P"},
        {"read",
         [](CT_XYBuf& b) {
             std::istringstream in("1 2\n3 4\n5 6\n");
             b.ReadText(in, 1, 2);
         },
         "C5S-P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CT_XYBuf buffer;
        Load(buffer, BufMode::XY, {{2, 1}, {1, 2}});
        buffer.ComputeStats();
        Recorder recorder;
        buffer.Subscribe(recorder);
        c.action(buffer);
        EXPECT_EQ(recorder.calls, c.calls);
        buffer.Unsubscribe(recorder);
        buffer.Clear();
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

// X = 1, 3, -2 and Y = 2, 6, 0.5 give sum X = 2, sum X^2 = 14, sum Y = 8.5, sum Y^2 = 40.25 and
// sum XY = 2 + 18 - 1 = 19.
TEST(XYBuf, StatisticsPassSumsAllPoints) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{1, 2}, {3, 6}, {-2, 0.5L}});
    buffer.ComputeStats();
    EXPECT_TRUE(buffer.StatsValid());
    EXPECT_EQ(buffer.SumX(), 2);
    EXPECT_EQ(buffer.SumX2(), 14);
    EXPECT_EQ(buffer.SumY(), 8.5L);
    EXPECT_EQ(buffer.SumY2(), 40.25L);
    EXPECT_EQ(buffer.SumXY(), 19);
    EXPECT_EQ(buffer.MinX(), -2);
    EXPECT_EQ(buffer.MaxX(), 3);
    EXPECT_EQ(buffer.MinY(), 0.5L);
    EXPECT_EQ(buffer.MaxY(), 6);

    // Valid statistics prove there is nothing to purge.
    buffer.SetStatsValid(true);
    buffer.Purge();
    EXPECT_EQ(buffer.Count(), 3);
}

// A bad Y in X-Y mode makes the pass raise and leaves the statistics invalid; after switching to X
// mode only X is summed, 1 + 3 = 4.
TEST(XYBuf, StatisticsPassFailsOnABadPoint) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{1, 2}, {3, kBad}});
    EXPECT_THROW(buffer.ComputeStats(), Error);
    EXPECT_FALSE(buffer.StatsValid());
    // In X mode the Y column does not matter.
    buffer.SetMode(BufMode::X, false);
    buffer.ComputeStats();
    EXPECT_TRUE(buffer.StatsValid());
    EXPECT_EQ(buffer.SumX(), 4);
}

// The columns are exchanged point by point, the bad X becoming a bad Y, and the earlier ByX state
// becomes Unknown.
TEST(XYBuf, SwapExchangesTheColumns) {
    CT_XYBuf buffer;
    Load(buffer, BufMode::XY, {{1, 2}, {kBad, 4}});
    buffer.Sort(false);
    buffer.SwapXY();
    EXPECT_EQ(Show(buffer), "2 1, 4 ?");
    EXPECT_EQ(buffer.Sorted(), SortState::Unknown);
}

}  // namespace
}  // namespace qc
