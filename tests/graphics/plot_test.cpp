/*
 * Tests the plot engine (tick spacing, tick labels, limit checks, layout, value–pixel conversion,
 * frame drawing, curve sampling, scatter markers and segment clipping) against a RecordingCanvas,
 * which stores lines, fills, texts, pixels and clip rectangles instead of painting them. Each
 * graph goes through Setup with a range and an outer rectangle, then LayOut with a canvas to fix
 * the plot rectangle, and only then the Draw calls. The UnitPlot fixture chooses sizes so that one
 * unit is one pixel, which keeps the expected pixels readable. Within a test, canvas.Forget()
 * clears what was recorded so each draw is checked on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/d_plot.h"
#include "recording_canvas.h"

namespace qc {
namespace {

using test::DrawnLine;
using test::RecordingCanvas;

// Builds a graph range from MakeGraphRange, then overwrites its limits in the order x min, x max,
// y min, y max, and sets the log flags.
TRangeInp Limits(Real x1, Real x2, Real y1, Real y2, bool logX = false, bool logY = false) {
    TRangeInp r = MakeGraphRange("Function Graph Range");
    r.values = {x1, x2, y1, y2};
    r.logX = logX;
    r.logY = logY;
    return r;
}

// ASSERT on the size stops the loop from indexing past the shorter vector; the values are cast to
// double for EXPECT_NEAR and must agree within 1e-15.
void ExpectTicks(const std::vector<Real>& got, const std::vector<Real>& expected,
                 const char* what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(got[i]), static_cast<double>(expected[i]), 1e-15)
            << what << " tick " << i;
    }
}

// ---- Ticks ---------------------------------------------------------------

TEST(Ticks, LinearAxes) {
    // The third argument changes how dense the ticks are: over 0..1 both 1 and 1.5 give steps of
    // .2, but over 0..4, 1 gives nine ticks at .5 and 1.5 gives five at 1.
    ExpectTicks(LinearTicks(0, 1, 1), {0, 0.2L, 0.4L, 0.6L, 0.8L, 1}, "x 0..1");
    ExpectTicks(LinearTicks(0, 1, 1.5L), {0, 0.2L, 0.4L, 0.6L, 0.8L, 1}, "y 0..1");
    ExpectTicks(LinearTicks(0, 4, 1), {0, 0.5L, 1, 1.5L, 2, 2.5L, 3, 3.5L, 4}, "x 0..4");
    ExpectTicks(LinearTicks(0, 4, 1.5L), {0, 1, 2, 3, 4}, "y 0..4");
    // The limits are not multiples of the step, so ticks start and end inside the range rather
    // than at its ends.
    ExpectTicks(LinearTicks(-0.95L, 0.95L, 1),
                {-0.8L, -0.6L, -0.4L, -0.2L, 0, 0.2L, 0.4L, 0.6L, 0.8L}, "x -0.95..0.95");
    // A large offset with a span of 1 must still give .2 steps.
    ExpectTicks(LinearTicks(1000, 1001, 1), {1000, 1000.2L, 1000.4L, 1000.6L, 1000.8L, 1001},
                "offset axis");
}

TEST(Ticks, ValueNearZeroBecomesExactlyZero) {
    const std::vector<Real> ticks = LinearTicks(-0.3L, 0.3L, 1);
    ASSERT_FALSE(ticks.empty());
    // Exactly one tick equals zero, so a value reached by adding steps from -0.3 must be snapped
    // to zero and not left as a tiny residue.
    EXPECT_TRUE(std::count(ticks.begin(), ticks.end(), Real(0)) == 1);
}

// LogTicks takes and returns exponents (log10 of the limits and ticks), so the expected values go
// through log10 first.
TEST(Ticks, LogAxes) {
    auto decades = [](std::initializer_list<Real> values) {
        std::vector<Real> out;
        for (Real v : values)
            out.push_back(std::log10(v));
        return out;
    };
    // As the span narrows, the ticks go from whole decades, to 1-2-5, to every integer, to finer
    // steps such as 1.2 and 1.5.
    ExpectTicks(LogTicks(0, 3), decades({1, 10, 100, 1000}), "1..1000");
    ExpectTicks(LogTicks(0, 2), decades({1, 2, 5, 10, 20, 50, 100}), "1..100");
    ExpectTicks(LogTicks(0, 1), decades({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "1..10");
    ExpectTicks(LogTicks(0, 0.5L), decades({1, 1.2L, 1.5L, 2, 2.5L, 3}), "1..3.16");
    // 40 decades: h = 4 is even, so every sixth decade from the first.
    ExpectTicks(LogTicks(-20, 20), {-20, -14, -8, -2, 4, 10, 16}, "1e-20..1e20");
    // 25 decades: h = 2, every third decade.
    ExpectTicks(LogTicks(0, 25), {0, 3, 6, 9, 12, 15, 18, 21, 24}, "1..1e25");
}

TEST(Ticks, LabelsUseCompactFormCutToTwentyCharacters) {
    // The leading zero is dropped, ".2" rather than "0.2".
    EXPECT_EQ(TickLabel(0.2L, false), ".2");
    EXPECT_EQ(TickLabel(-0.5L, false), "-.5");
    EXPECT_EQ(TickLabel(1000, false), "1000");
    // With the second argument true the value is an exponent: 2 is labelled "100" and 5 becomes
    // "1E5".
    EXPECT_EQ(TickLabel(2, true), "100");
    EXPECT_EQ(TickLabel(5, true), "1E5");
    // Even a very long value must be cut to 20 characters at most.
    EXPECT_LE(TickLabel(-1.23456789012e-300L, false).size(), 20u);
}

// ---- Set-up and layout ---------------------------------------------------

TEST(Setup, RefusesNarrowOrUnusableLimits) {
    struct Case {
        const char* what;
        TRangeInp range;
        bool ok;
    };
    // The pairs bracket each limit: 1..1.0000001 is refused but 1..1.000001 passes; on a log axis
    // 1..1.5 is refused but 1..2 passes; zero or negative limits on a log axis, NaN and a
    // zero-width range are refused.
    const Case cases[] = {
        {"1 .. 1.0000001", Limits(1, 1.0000001L, 0, 1), false},
        {"1 .. 1.000001", Limits(1, 1.000001L, 0, 1), true},
        {"narrow y", Limits(0, 1, 5, 5), false},
        {"log 1 .. 1.5", Limits(1, 1.5L, 0, 1, true), false},
        {"log 1 .. 2", Limits(1, 2, 0, 1, true), true},
        {"log with zero", Limits(0, 10, 0, 1, true), false},
        {"log y negative", Limits(0, 1, -1, 10, false, true), false},
        {"undefined limit", Limits(NAN, 1, 0, 1), false},
        {"both zero", Limits(0, 0, 0, 1), false},
    };
    for (const Case& c : cases) {
        // A fresh plot for each case, so one case's state cannot affect the next.
        TC_Plot plot;
        if (c.ok) {
            EXPECT_NO_THROW(plot.Setup(c.range, {0, 0, 400, 300})) << c.what;
        } else {
            // try/catch rather than EXPECT_THROW so that the message can also be checked;
            // ADD_FAILURE is reached only if Setup returns normally.
            try {
                plot.Setup(c.range, {0, 0, 400, 300});
                ADD_FAILURE() << c.what << ": accepted";
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), "Plot limits too narrow") << c.what;
            }
        }
    }
}

TEST(Setup, FailedSetupKeepsThePreviousGraph) {
    TC_Plot plot;
    plot.Setup(Limits(0, 10, 0, 1), {0, 0, 400, 300});
    // Setup must check the new limits before storing anything, since the old XMax and outer
    // rectangle are expected to survive the throw.
    EXPECT_THROW(plot.Setup(Limits(1, 1, 0, 1), {0, 0, 100, 100}), Error);
    EXPECT_EQ(plot.XMax(), 10);
    EXPECT_EQ(plot.OuterRect(), (PixelRect{0, 0, 400, 300}));
}

TEST(LayOut, PlotRectangleLeavesRoomForLabels) {
    RecordingCanvas canvas;
    TC_Plot plot;
    // y labels 0 .. 1 by .2: the widest, ".2" and the like, is 2 characters.
    plot.Setup(Limits(0, 1, 0, 1), {0, 0, 431, 330});
    plot.LayOut(canvas);
    // left = 12 + 6; top = 5; right = 431 - 6 = 425, odd width moves it to 424;
    // bottom = 330 - 10 - 2 = 318, odd height moves top to 6.
    EXPECT_EQ(plot.PlotRect(), (PixelRect{18, 6, 424, 318}));
    // The width 424 - 18 = 406 pixels spans 1 unit, and the height 318 - 6 = 312 pixels spans 1
    // unit.
    EXPECT_EQ(plot.XPerPixel(), Real(1) / 406);
    EXPECT_EQ(plot.YPerPixel(), Real(1) / 312);
}

// A graph of 0..400 by 0..300 whose plot rectangle is 400 x 300 pixels from
// (24, 5): one unit per pixel in both directions.
class UnitPlot : public ::testing::Test {
  protected:
    // Tests call this again to replace the default range; Setup and LayOut must run as a pair
    // before anything is drawn.
    void SetUpPlot(const TRangeInp& range) {
        // y labels such as "300" take 18 pixels: left = 18 + 6 = 24.
        plot.Setup(range, {0, 0, 430, 317});
        plot.LayOut(canvas);
    }
    void SetUp() override { SetUpPlot(Limits(0, 400, 0, 300)); }

    RecordingCanvas canvas;
    TC_Plot plot;
};

TEST_F(UnitPlot, PixelsAndValuesConvertBothWays) {
    // Width 424 - 24 = 400 and height 305 - 5 = 300, exactly the range, so each unit is one pixel.
    ASSERT_EQ(plot.PlotRect(), (PixelRect{24, 5, 424, 305}));
    const PixelRect& r = plot.PlotRect();
    const Real xpp = plot.XPerPixel();
    const Real ypp = plot.YPerPixel();

    PixelHit hit = plot.ValueToPixel(0, 0);
    // Pixel y grows downward, so value y = 0 lands on the bottom edge.
    EXPECT_EQ(hit.pixel, (PixelPoint{r.left, r.bottom}));
    EXPECT_TRUE(hit.inside);
    hit = plot.ValueToPixel(400, 300);
    EXPECT_EQ(hit.pixel, (PixelPoint{r.right, r.top}));
    EXPECT_TRUE(hit.inside);
    hit = plot.ValueToPixel(100 * xpp, 40 * ypp);
    EXPECT_EQ(hit.pixel, (PixelPoint{r.left + 100, r.bottom - 40}));
    // A value outside the range still gets a pixel, one to the left of the edge here, but inside
    // is false.
    hit = plot.ValueToPixel(-1, 0);
    EXPECT_FALSE(hit.inside);
    EXPECT_EQ(hit.pixel.x, r.left - 1);

    ValueHit value = plot.PixelToValue(r.left + 100, r.bottom - 40);
    EXPECT_TRUE(value.inside);
    EXPECT_NEAR(static_cast<double>(value.x), static_cast<double>(100 * xpp), 1e-12);
    EXPECT_NEAR(static_cast<double>(value.y), static_cast<double>(40 * ypp), 1e-12);
    // A pixel one past the left edge or one below the bottom edge reads as outside.
    EXPECT_FALSE(plot.PixelToValue(r.left - 1, r.bottom).inside);
    EXPECT_FALSE(plot.PixelToValue(r.left, r.bottom + 1).inside);
    // Round trip every 37 pixels across the width: pixel to value and back must give the same
    // pixel, so the two conversions must round consistently.
    for (int px = r.left; px <= r.right; px += 37) {
        const ValueHit v = plot.PixelToValue(px, r.top + 11);
        EXPECT_EQ(plot.ValueToPixel(v.x, v.y).pixel, (PixelPoint{px, r.top + 11}));
    }
}

TEST_F(UnitPlot, LogAxesConvertThroughDecades) {
    // Each axis spans four decades (1..1e4 and 0.1..1000), so 100 and 10 are two decades in, the
    // middle of each axis.
    SetUpPlot(Limits(1, 1e4L, 0.1L, 1000, true, true));
    const PixelRect& r = plot.PlotRect();
    EXPECT_EQ(plot.ValueToPixel(1, 0.1L).pixel, (PixelPoint{r.left, r.bottom}));
    EXPECT_EQ(plot.ValueToPixel(1e4L, 1000).pixel, (PixelPoint{r.right, r.top}));
    EXPECT_EQ(plot.ValueToPixel(100, 10).pixel,
              (PixelPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    // A negative x has no logarithm and so is never inside.
    EXPECT_FALSE(plot.ValueToPixel(-5, 1).inside);
    // The reverse conversion turns the middle pixel back into 10^2 and the top pixel into 10^3.
    const ValueHit v = plot.PixelToValue((r.left + r.right) / 2, r.top);
    EXPECT_NEAR(static_cast<double>(v.x), 100, 1e-12);
    EXPECT_NEAR(static_cast<double>(v.y), 1000, 1e-12);
}

// ---- Frame ---------------------------------------------------------------

std::vector<DrawnLine> LinesOfColor(const RecordingCanvas& canvas, Color c) {
    // Keeps the recorded order, which the grid-off test relies on.
    std::vector<DrawnLine> out;
    for (const DrawnLine& l : canvas.lines) {
        if (l.color == c) out.push_back(l);
    }
    return out;
}

TEST_F(UnitPlot, FramePaintsBackgroundOutlineTicksGridAndLabels) {
    SetUpPlot(Limits(-200, 200, -150, 150));
    plot.DrawFrame(canvas);
    const PixelRect& r = plot.PlotRect();
    // The plot rectangle is 394 pixels wide for 400 units, so x is no longer one unit a pixel.
    ASSERT_EQ(r, (PixelRect{30, 5, 424, 305}));  // labels such as "-150" are 4 wide

    ASSERT_FALSE(canvas.fills.empty());
    // The first fill is the black background over the whole outer rectangle.
    EXPECT_EQ(canvas.fills.front().area, (PixelRect{0, 0, 430, 317}));
    EXPECT_EQ(canvas.fills.front().color, 0x000000u);

    // x ticks every 50 (target step 400), y ticks every 50 (target step 450).
    ExpectTicks(plot.XTicks(), {-200, -150, -100, -50, 0, 50, 100, 150, 200}, "x");
    ExpectTicks(plot.YTicks(), {-150, -100, -50, 0, 50, 100, 150}, "y");

    // Grid lines in the grid colour everywhere but the zero lines, which take
    // the frame colour; none at the edges.
    const std::vector<DrawnLine> grid = LinesOfColor(canvas, 0x404040);
    EXPECT_EQ(grid.size(), 7u + 5u - 2u);
    for (const DrawnLine& l : grid) {
        // Grid lines stop 3 pixels inside the low edge and 2 inside the high edge, which keeps
        // them off the frame.
        if (l.from.y == l.to.y) {
            EXPECT_EQ(l.from.x, r.left + 3);
            EXPECT_EQ(l.to.x, r.right - 2);
        } else {
            EXPECT_EQ(l.from.y, r.top + 3);
            EXPECT_EQ(l.to.y, r.bottom - 2);
        }
    }
    const std::vector<DrawnLine> frame = LinesOfColor(canvas, 0x808080);
    const int zeroX = r.left + 197;  // 200 units at 394/400 pixels a unit
    const int zeroY = r.bottom - 150;
    EXPECT_TRUE(std::any_of(frame.begin(), frame.end(), [&](const DrawnLine& l) {
        return l.from == PixelPoint{zeroX, r.top + 3} && l.to == PixelPoint{zeroX, r.bottom - 2};
    }));
    EXPECT_TRUE(std::any_of(frame.begin(), frame.end(), [&](const DrawnLine& l) {
        return l.from == PixelPoint{r.left + 3, zeroY} && l.to == PixelPoint{r.right - 2, zeroY};
    }));
    // Tick marks across the left edge for an inner y tick.
    EXPECT_TRUE(std::any_of(frame.begin(), frame.end(), [&](const DrawnLine& l) {
        // The tick mark reaches from 2 pixels outside the left edge to 3 inside.
        return l.from == PixelPoint{r.left - 2, zeroY} && l.to == PixelPoint{r.left + 3, zeroY};
    }));

    // Every label in the frame colour; y labels right-aligned before the frame.
    for (const auto& t : canvas.texts)
        EXPECT_EQ(t.color, 0x808080u);
    auto label = [&](const std::string& s) {
        return std::find_if(canvas.texts.begin(), canvas.texts.end(),
                            [&](const auto& t) { return t.text == s; });
    };
    const auto top = label("150");
    ASSERT_NE(top, canvas.texts.end());
    // "150" is 3 characters of 6 pixels, 18 wide, so right-aligned 3 pixels before the left edge
    // it starts at r.left - 21; its y is raised 5 pixels to centre it on the top tick.
    EXPECT_EQ(top->x, r.left - 18 - 3);
    EXPECT_EQ(top->y, r.top - 5);
    const auto bottomX = label("-200");
    ASSERT_NE(bottomX, canvas.texts.end());
    // "-200" is 24 pixels wide, so centring it on x = 30 puts its start at 18.
    EXPECT_EQ(bottomX->x, 30 - 12);  // centred on the left edge
    EXPECT_EQ(bottomX->y, r.bottom + 3);
}

TEST_F(UnitPlot, GridOffDrawsOnlyTheAxesInGridColour) {
    SetUpPlot(Limits(-200, 200, -150, 150));
    plot.Options().drawGrid = false;
    plot.Options().drawAxes = true;
    plot.Options().whiteBackground = true;
    // Options are changed before DrawFrame, which reads them when it paints.
    plot.DrawFrame(canvas);
    EXPECT_EQ(canvas.fills.front().color, 0xFFFFFFu);
    const std::vector<DrawnLine> grid = LinesOfColor(canvas, 0x808080);  // white theme grid
    // With the grid off and axes on, only the two zero lines are drawn in this colour, the
    // horizontal one first.
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[0].from.y, grid[0].to.y);  // the y = 0 line first
    EXPECT_EQ(grid[1].from.x, grid[1].to.x);
}

TEST_F(UnitPlot, CrowdedLabelsAreSkipped) {
    // Ticks 50 pixels apart with labels like "1.0000015E5", 66 pixels wide.
    SetUpPlot(Limits(100000.1L, 100000.5L, 0, 1));
    plot.DrawFrame(canvas);
    int previousRight = -100;
    int xLabels = 0;
    for (const auto& t : canvas.texts) {
        // Texts on the row 3 pixels below the plot are the x labels.
        if (t.y != plot.PlotRect().bottom + 3) continue;
        ++xLabels;
        // Each label must start more than 6 pixels after the right end of the one before, at 6
        // pixels a character.
        EXPECT_GT(t.x, previousRight + 6) << t.text;
        previousRight = t.x + 6 * static_cast<int>(t.text.size());
    }
    EXPECT_GT(xLabels, 1);
    // Some labels are drawn, and never more than there are x ticks.
    EXPECT_LT(static_cast<std::size_t>(xLabels), plot.XTicks().size() + 1);
}

// ---- Curves --------------------------------------------------------------

TEST_F(UnitPlot, CurveColourAdvancesFromEntryOneAndWraps) {
    plot.DrawFrame(canvas);
    std::vector<Color> colours;
    for (int i = 0; i < 9; ++i) {
        // NextCurveColor sets the canvas's current colour, which is read back after each call.
        plot.NextCurveColor(canvas);
        colours.push_back(canvas.CurrentColor());
    }
    // The first call gives entry 1, the seventh entry 7, the eighth wraps to entry 0 and the ninth
    // is back at entry 1, so row 0 cycles through eight entries.
    EXPECT_EQ(colours[0], kCurvePalette[0][1]);
    EXPECT_EQ(colours[6], kCurvePalette[0][7]);
    EXPECT_EQ(colours[7], kCurvePalette[0][0]);
    EXPECT_EQ(colours[8], kCurvePalette[0][1]);
    // An out-of-range counter is set back to 0 rather than kept.
    plot.SetColorCounter(12);  // out of range from a file
    EXPECT_EQ(plot.ColorCounter(), 0);
}

TEST_F(UnitPlot, StraightLineNeedsOneMidpointPerStep) {
    for (bool fine : {false, true}) {
        plot.Options().fineDetail = fine;
        canvas.Forget();
        std::vector<Real> args;
        plot.DrawFunction(
            canvas,
            [&](Real t) {
                args.push_back(t);
                return t / 2;
            },
            nullptr);
        // Normal detail divides the x range into 49 steps, fine detail into 99.
        const int steps = fine ? 99 : 49;
        // Each step end is sampled once (steps + 1) and a straight line adds one midpoint per step
        // (steps), with no further halving.
        EXPECT_EQ(args.size(), static_cast<std::size_t>(1 + 2 * steps));
        EXPECT_EQ(*std::min_element(args.begin(), args.end()), 0);
        EXPECT_EQ(*std::max_element(args.begin(), args.end()), 400);
        // Samples run start, end, then midpoint, so the third argument is half of the first step.
        EXPECT_EQ(args[2], Real(400) / steps / 2);  // after both ends of the first step
        // Each step is drawn as two lines through its midpoint.
        EXPECT_EQ(canvas.lines.size(), static_cast<std::size_t>(2 * steps));
        EXPECT_EQ(canvas.lines.front().from, plot.ValueToPixel(0, 0).pixel);
        EXPECT_EQ(canvas.lines.back().to, plot.ValueToPixel(400, 200).pixel);
        // The last clip set is the plot rectangle, so lines are cut to it by the canvas.
        EXPECT_EQ(canvas.clips.back(), plot.PlotRect());
    }
}

TEST_F(UnitPlot, SubdivisionStaysWithinTheDepthBound) {
    for (bool fine : {false, true}) {
        plot.Options().fineDetail = fine;
        const int steps = fine ? 99 : 49;
        // Halving depth: 2 levels for normal detail, 8 for fine.
        const int depth = fine ? 8 : 2;
        // The finest spacing of samples: a step halved depth + 1 times.
        const Real finest = Real(400) / steps / (1 << (depth + 1));
        std::vector<Real> args;
        // Noise: nearly every piece is refined to the deepest level.
        plot.DrawFunction(
            canvas,
            [&](Real t) {
                args.push_back(t);
                const Real noise = std::sin(t * 12.9898L) * 43758.5453L;
                // The result always lies between 10 and 290, inside the 0..300 y range, so
                // refinement is driven by the noise and not by leaving the scale.
                return 10 + 280 * (noise - std::floor(noise));
            },
            nullptr);
        // Beyond the ends of the steps, at most 2^(depth+1) - 1 samples a step.
        const std::size_t ends = 1 + steps;
        // The upper bound is the count of a full binary split to depth + 1 levels; the lower bound
        // shows that most steps go deeper than depth levels.
        EXPECT_LE(args.size(), ends + steps * ((1 << (depth + 1)) - 1));
        EXPECT_GT(args.size(), ends + steps * ((1 << depth) - 1));
        for (Real t : args) {
            const Real units = t / finest;
            // Every sample falls on a multiple of the finest spacing, so each halving splits its
            // interval exactly at the middle.
            EXPECT_NEAR(static_cast<double>(units - std::nearbyint(units)), 0, 1e-9)
                << "fine " << fine;
        }
    }
}

TEST_F(UnitPlot, SteepStraightLineIsRefinedByTheJumpTest) {
    // Straight, but rising 65 units a step where a fifth of the y range is
    // 60: each step is halved once, so lines span a quarter step (2 pixels).
    plot.DrawFunction(
        canvas, [](Real t) { return 150 + 8 * (t - 200); }, nullptr);
    const PixelRect& r = plot.PlotRect();
    int inside = 0;
    for (const DrawnLine& l : canvas.lines) {
        // Only lines wholly inside the plot are checked; lines running past its edges are cut by
        // the clip.
        if (!r.Contains(l.from) || !r.Contains(l.to)) continue;
        ++inside;
        // A quarter step is about 2 pixels; 3 leaves room for rounding.
        EXPECT_LE(std::abs(l.to.x - l.from.x), 3) << "at x pixel " << l.from.x;
    }
    EXPECT_GT(inside, 10);
}

TEST_F(UnitPlot, PoleIsNotJoinedAcrossItsBranches) {
    struct Case {
        Real xMax;
        Real yLimit;
    };
    // The second case leaves room for a deepest piece to span the pole with
    // both ends on the scale.
    for (const Case c : {Case{1, 10}, Case{1.01L, 100}}) {
        SetUpPlot(Limits(-1, c.xMax, -c.yLimit, c.yLimit));
        for (bool fine : {false, true}) {
            plot.Options().fineDetail = fine;
            canvas.Forget();
            plot.DrawFunction(
                canvas,
                [](Real t) -> Real {
                    // The sample at exactly 0 throws, as a failing evaluation would.
                    if (t == 0) throw Error("Arithmetic error");
                    return 1 / t;
                },
                nullptr);
            const PixelRect& r = plot.PlotRect();
            const int zeroX = plot.ValueToPixel(0, 0).pixel.x;
            ASSERT_FALSE(canvas.lines.empty());
            for (const DrawnLine& l : canvas.lines) {
                // No line may cross the pole's pixel column, which would join the −∞ and +∞
                // branches.
                const bool crosses =
                    (l.from.x < zeroX && l.to.x > zeroX) || (l.from.x > zeroX && l.to.x < zeroX);
                EXPECT_FALSE(crosses) << "line from " << l.from.x << "," << l.from.y << " to "
                                      << l.to.x << "," << l.to.y;
                EXPECT_TRUE(l.from.x >= r.left && l.to.x <= r.right);
                // A line as tall as the plot would mean a jump across the whole scale.
                EXPECT_LT(std::abs(l.to.y - l.from.y), r.Height());
            }
            // Both branches reach into the band beyond the plot.
            if (c.yLimit > 10) continue;
            EXPECT_TRUE(
                std::any_of(canvas.lines.begin(), canvas.lines.end(), [&](const DrawnLine& l) {
                    return l.from.x < zeroX && std::max(l.from.y, l.to.y) > r.bottom;
                }));
            EXPECT_TRUE(
                std::any_of(canvas.lines.begin(), canvas.lines.end(), [&](const DrawnLine& l) {
                    return l.from.x > zeroX && std::min(l.from.y, l.to.y) < r.top;
                }));
        }
    }
}

TEST_F(UnitPlot, PoleWithoutErrorIsNotJoinedEither) {
    // tan has poles that the samples never hit exactly.
    SetUpPlot(Limits(0, 10, -5, 5));
    plot.Options().fineDetail = true;
    plot.DrawFunction(
        canvas, [](Real t) { return std::tan(t); }, nullptr);
    for (const DrawnLine& l : canvas.lines) {
        EXPECT_LT(std::abs(l.to.y - l.from.y), plot.PlotRect().Height())
            << "at x pixel " << l.from.x;
    }
}

TEST_F(UnitPlot, FailingSamplesLeaveGapsAndAllFailingSaysPlot) {
    SetUpPlot(Limits(-1, 1, 0, 1));
    plot.DrawFunction(
        canvas,
        [](Real t) -> Real {
            // Negative arguments fail, so the whole left half yields no values.
            if (t < 0) throw Error("Illegal argument");
            return std::sqrt(t);
        },
        nullptr);
    const int zeroX = plot.ValueToPixel(0, 0).pixel.x;
    ASSERT_FALSE(canvas.lines.empty());
    for (const DrawnLine& l : canvas.lines)
        EXPECT_GE(std::min(l.from.x, l.to.x), zeroX - 1);

    try {
        plot.DrawFunction(
            canvas, [](Real) -> Real { throw Error("Arithmetic error"); }, nullptr);
        FAIL() << "no error";
    } catch (const Error& e) {
        // When every sample fails, DrawFunction throws its own Error "Plot".
        EXPECT_STREQ(e.what(), "Plot");
    }
    // Values that are computed but all off the scale are not an error.
    EXPECT_NO_THROW(plot.DrawFunction(
        canvas, [](Real) { return Real(1e6); }, nullptr));
}

TEST_F(UnitPlot, PollRunsBeforeEachStepAndCanAbort) {
    int polls = 0;
    plot.DrawFunction(
        canvas, [](Real t) { return t; }, [&] { ++polls; });
    // The poll runs once per step: 49 with normal detail.
    EXPECT_EQ(polls, 49);
    int calls = 0;
    EXPECT_THROW(plot.DrawFunction(
                     canvas,
                     [&](Real t) {
                         // An Abort thrown by the function is not treated as a failing sample; it
                         // leaves DrawFunction.
                         if (++calls > 10) throw Abort();
                         return t;
                     },
                     nullptr),
                 Abort);
}

TEST_F(UnitPlot, LogAxesSampleInDecades) {
    // Sampling is even in log10 x, from 1 to 1000.
    SetUpPlot(Limits(1, 1000, 1, 1e6L, true, true));
    std::vector<Real> args;
    plot.DrawFunction(
        canvas,
        [&](Real t) {
            args.push_back(t);
            return t * t;
        },
        nullptr);
    EXPECT_NEAR(static_cast<double>(*std::min_element(args.begin(), args.end())), 1, 1e-15);
    EXPECT_NEAR(static_cast<double>(*std::max_element(args.begin(), args.end())), 1000, 1e-12);
    // t² is straight on log-log axes: one midpoint per step.
    EXPECT_EQ(args.size(), 1u + 2 * 49);
    const PixelRect& r = plot.PlotRect();
    EXPECT_EQ(canvas.lines.front().from, (PixelPoint{r.left, r.bottom}));
    EXPECT_EQ(canvas.lines.back().to, (PixelPoint{r.right, r.top}));
}

// ---- Points and segments -------------------------------------------------

TEST_F(UnitPlot, ScatterMarkerKindFollowsPointCount) {
    struct Case {
        int n;
        std::size_t linesPerPoint;
        std::size_t pixelsPerPoint;
    };
    // Up to 512 points a marker is a 4-line square; from 513 to 2048 it is 5 pixels; above 2048 it
    // is 1 pixel.
    for (const Case c : {Case{64, 4, 0}, Case{65, 4, 0}, Case{512, 4, 0}, Case{513, 0, 5},
                         Case{2048, 0, 5}, Case{2049, 0, 1}}) {
        // All points coincide, yet each is drawn, so duplicates are not merged.
        std::vector<Real> xs(c.n, 100);
        std::vector<Real> ys(c.n, 100);
        canvas.Forget();
        plot.DrawPoints(canvas, PointArrays(xs, ys), nullptr);
        EXPECT_EQ(canvas.lines.size(), c.linesPerPoint * c.n) << c.n;
        EXPECT_EQ(canvas.pixels.size(), c.pixelsPerPoint * c.n) << c.n;
    }
    // Square sizes: 5x5 up to 64 points, 3x3 up to 512.
    std::vector<Real> one = {100};
    canvas.Forget();
    plot.DrawPoints(canvas, PointArrays(one, one), nullptr);
    const PixelPoint centre = plot.ValueToPixel(100, 100).pixel;
    // A lone point gets a 5x5 square whose first line starts at its top-left corner, 2 pixels from
    // the centre.
    EXPECT_EQ(canvas.lines.front().from, (PixelPoint{centre.x - 2, centre.y - 2}));
}

TEST_F(UnitPlot, ScatterSkipsBadOutsideAndUnloggablePoints) {
    const std::vector<Real> xs = {10, NAN, 500, 20, 30, -1, 400};
    const std::vector<Real> ys = {10, 5, 5, 301, INFINITY, 0, 300};
    std::vector<Real> big(3000, 50);
    int polls = 0;
    std::vector<Real> manyX = xs;
    // Padding with (1000, 0), outside the x range, raises the count above 2048 without adding
    // visible points.
    manyX.resize(3000, 1000);  // many points, so markers are single pixels
    std::vector<Real> manyY = ys;
    manyY.resize(3000, 0);
    plot.DrawPoints(canvas, PointArrays(manyX, manyY), [&] { ++polls; });
    // The poll runs once per point, skipped points included.
    EXPECT_EQ(polls, 3000);
    // Only (10, 10) and (400, 300) survive: a NaN x, x = 500, x = -1, y = 301 and an infinite y
    // are all dropped.
    ASSERT_EQ(canvas.pixels.size(), 2u);
    const PixelRect& r = plot.PlotRect();
    EXPECT_EQ(canvas.pixels[0].at, plot.ValueToPixel(10, 10).pixel);
    // A point exactly on the limits counts as inside and lands on the top-right corner.
    EXPECT_EQ(canvas.pixels[1].at, (PixelPoint{r.right, r.top}));
    // The marker takes palette entry 1, the same entry as the first curve colour.
    EXPECT_EQ(canvas.pixels[0].color, kCurvePalette[0][1]);

    // Single values (no Y) draw nothing.
    canvas.Forget();
    // With no y values nothing is drawn.
    plot.DrawPoints(canvas, PointArrays(big, {}), nullptr);
    EXPECT_TRUE(canvas.pixels.empty());

    // On log axes points at or below zero are left out.
    SetUpPlot(Limits(1, 1000, 1, 1000, true, true));
    canvas.Forget();
    const std::vector<Real> lx = {0, 10, -3, 100};
    const std::vector<Real> ly = {10, 0, 10, 100};
    plot.DrawPoints(canvas, PointArrays(lx, ly), nullptr);
    // Only (100, 100) is kept, since each other point has x or y at or below zero, and with one
    // point the marker is a square.
    ASSERT_EQ(canvas.lines.size(), 4u);  // one 5x5 square
    const PixelPoint centre = plot.ValueToPixel(100, 100).pixel;
    EXPECT_EQ(canvas.lines.front().from, (PixelPoint{centre.x - 2, centre.y - 2}));
}

TEST_F(UnitPlot, SegmentsAreCutAtThePlotRectangle) {
    const PixelRect& r = plot.PlotRect();
    // Segments are given in values; one wholly inside the plot is drawn as a single line between
    // the mapped pixels.
    plot.DrawSegment(canvas, 100, 100, 200, 150);
    ASSERT_EQ(canvas.lines.size(), 1u);
    EXPECT_EQ(canvas.lines[0].from, plot.ValueToPixel(100, 100).pixel);
    EXPECT_EQ(canvas.lines[0].to, plot.ValueToPixel(200, 150).pixel);

    // From far below the plot to its middle: starts on the bottom edge at
    // the place where the line meets it.
    canvas.Forget();
    // A start at -1e30 is cut to where the line meets the bottom edge, and the vertical line keeps
    // its x.
    plot.DrawSegment(canvas, 200, -1e30L, 200, 150);
    ASSERT_EQ(canvas.lines.size(), 1u);
    EXPECT_EQ(canvas.lines[0].from.y, r.bottom);
    EXPECT_EQ(canvas.lines[0].from.x, canvas.lines[0].to.x);

    canvas.Forget();
    plot.DrawSegment(canvas, -100, 0, 400, 300);  // slope 0.6, meets x = 0 at y = 60
    ASSERT_EQ(canvas.lines.size(), 1u);
    // The line is cut where it enters the plot at x = 0, where y = -0... + 0.6 × 100 = 60.
    EXPECT_EQ(canvas.lines[0].from, plot.ValueToPixel(0, 60).pixel);

    canvas.Forget();
    plot.DrawSegment(canvas, -100, -100, -50, 500);  // wholly outside
    plot.DrawSegment(canvas, NAN, 0, 10, 10);
    // A segment wholly outside the plot, or with a NaN end, draws nothing.
    EXPECT_TRUE(canvas.lines.empty());
}

}  // namespace
}  // namespace qc
