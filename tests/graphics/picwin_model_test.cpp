// The graph's flags and buttons, the options switch between the two
// pictures, the coordinate popup and the graph window's size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/qc_picwinModel.h"
#include "recording_canvas.h"

namespace qc {
namespace {

using test::RecordingCanvas;

class PicWinModelTest : public ::testing::Test {
  protected:
    // A graph whose plot rectangle is exactly width x height pixels.
    void GraphWithPlotSize(TRangeInp range, int width, int height) {
        // The first layout shows how much the axes and labels take from the outer rectangle.
        // Growing the outer rectangle by the shortfall aims the plot rectangle at width x height,
        // and the ASSERTs after the second layout confirm it.
        PixelRect outer{0, 0, 639, 479};
        plot_.Setup(range, outer);
        plot_.LayOut(canvas_);
        outer.right += width - plot_.PlotRect().Width();
        outer.bottom += height - plot_.PlotRect().Height();
        plot_.Setup(range, outer);
        plot_.LayOut(canvas_);
        ASSERT_EQ(plot_.PlotRect().Width(), width);
        ASSERT_EQ(plot_.PlotRect().Height(), height);
        // GraphClick gives no popup without a valid graph.
        plot_.SetValid(true);
    }
    TRangeInp Range(Real x1, Real x2, Real y1, Real y2, bool logX = false) {
        TRangeInp r = MakeGraphRange("Function Graph Range");
        r.values = {x1, x2, y1, y2};
        r.logX = logX;
        return r;
    }

    RecordingCanvas canvas_;
    TC_Plot plot_;
    // model_ is built on plot_, so it must be declared after it, because members are initialised
    // in declaration order.
    PicWinModel model_{plot_};
};

TEST_F(PicWinModelTest, ButtonsFollowTheGraphState) {
    struct Case {
        const char* name;
        bool graph;
        bool shown;
        bool undo;
        bool redo;  // Undo pressed once
        const char* draw;
        const char* drawHint;
        const char* multiHint;
        const char* show;
        const char* showHint;
        bool showEnabled;
        const char* undoCaption;
        bool undoEnabled;
    };
    // Across these cases, Show is disabled only with no graph, and Undo is enabled only when the
    // graph is shown and a copy was saved. Draw and its hint read Add once a graph is shown, and
    // Undo reads Redo after one press.
    const Case cases[] = {
        {"empty picture", false, false, false, false, "Draw", "Draw graph of f(t)",
         "Draw multiple function graphs", "Show", "Show graph", false, "Undo", false},
        {"hidden graph", true, false, true, false, "Draw", "Draw graph of f(t)",
         "Draw multiple function graphs", "Show", "Show graph", true, "Undo", false},
        {"shown graph", true, true, false, false, "Add", "Add graph of f(t)",
         "Add multiple function graphs", "Hide", "Hide graph", true, "Undo", false},
        {"shown with undo", true, true, true, false, "Add", "Add graph of f(t)",
         "Add multiple function graphs", "Hide", "Hide graph", true, "Undo", true},
        {"after undo", true, true, true, true, "Add", "Add graph of f(t)",
         "Add multiple function graphs", "Hide", "Hide graph", true, "Redo", true},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh model so that undo state does not carry over; the shared plot_ is
        // reset in every case.
        PicWinModel model(plot_);
        plot_.SetValid(c.graph);
        model.SetShown(c.shown);
        if (c.undo) model.UndoSaved();
        if (c.redo) {
            ASSERT_TRUE(model.ToggleUndo()) << c.name;
        }

        const GraphButton draw = model.DrawButton();
        const GraphButton multi = model.MultiButton();
        const GraphButton show = model.ShowButton();
        const GraphButton undo = model.UndoButton();
        EXPECT_EQ(draw.caption, c.draw) << c.name;
        EXPECT_EQ(draw.hint, c.drawHint) << c.name;
        EXPECT_TRUE(draw.enabled && multi.enabled) << c.name;
        EXPECT_EQ(multi.caption, "Multi") << c.name;
        EXPECT_EQ(multi.hint, c.multiHint) << c.name;
        EXPECT_EQ(show.caption, c.show) << c.name;
        EXPECT_EQ(show.hint, c.showHint) << c.name;
        EXPECT_EQ(show.enabled, c.showEnabled) << c.name;
        EXPECT_EQ(undo.caption, c.undoCaption) << c.name;
        EXPECT_EQ(undo.enabled, c.undoEnabled) << c.name;
    }
}

TEST_F(PicWinModelTest, ShowHideAndUndoRedo) {
    EXPECT_FALSE(model_.ToggleShown()) << "nothing to show";
    EXPECT_FALSE(model_.Shown());

    plot_.SetValid(true);
    EXPECT_TRUE(model_.ToggleShown());
    EXPECT_TRUE(model_.Shown());
    EXPECT_FALSE(model_.ToggleUndo()) << "no copy yet";

    model_.UndoSaved();
    // ToggleUndo flips UndoState from 0 (Undo) to 1 (Redo) and back.
    EXPECT_TRUE(model_.ToggleUndo());
    EXPECT_EQ(model_.UndoState(), 1);
    EXPECT_TRUE(model_.ToggleUndo()) << "pressed twice: the added curve is back";
    EXPECT_EQ(model_.UndoState(), 0);

    model_.UndoSaved();
    ASSERT_TRUE(model_.ToggleUndo());
    model_.UndoSaved();
    EXPECT_EQ(model_.UndoState(), 0) << "a new copy reads Undo again";
    // Dropping the copy leaves nothing to undo.
    model_.UndoDropped();
    EXPECT_FALSE(model_.UndoAvailable());

    model_.UndoSaved();
    // ToggleShown on a shown graph hides it and returns true.
    EXPECT_TRUE(model_.ToggleShown());
    EXPECT_FALSE(model_.ToggleUndo()) << "not while hidden";
}

TEST_F(PicWinModelTest, SwitchingGraphsInWindowLosesTheGraph) {
    // Setting graphsInWindow to either value returns true and clears the shown flag, the graph on
    // the picture and the undo copy.
    for (const bool inWindow : {true, false}) {
        plot_.SetValid(true);
        model_.SetShown(true);
        model_.UndoSaved();
        PlotOptions options = plot_.Options();
        options.graphsInWindow = inWindow;
        EXPECT_TRUE(model_.ApplyOptions(options));
        EXPECT_EQ(plot_.Options().graphsInWindow, inWindow);
        EXPECT_FALSE(model_.Shown());
        EXPECT_FALSE(model_.GraphOnPicture());
        EXPECT_FALSE(model_.UndoAvailable());
    }

    plot_.SetValid(true);
    model_.SetShown(true);
    PlotOptions options = plot_.Options();
    options.drawGrid = !options.drawGrid;
    options.whiteBackground = !options.whiteBackground;
    // Grid and background changes are applied but return false, and they keep the graph shown.
    EXPECT_FALSE(model_.ApplyOptions(options));
    EXPECT_EQ(plot_.Options().drawGrid, options.drawGrid);
    EXPECT_TRUE(model_.Shown());
    EXPECT_TRUE(model_.GraphOnPicture());
}

TEST_F(PicWinModelTest, ClickRoundsToThePixelResolution) {
    // 0..10 over 400 pixels: 0.025 per pixel, so x to hundredths; 0..1 over
    // 300 pixels: y to thousandths.
    GraphWithPlotSize(Range(0, 10, 0, 1), 400, 300);
    const PixelRect& r = plot_.PlotRect();
    // 137 pixels in is about 137 × 0.025 = 3.425, printed with two decimals, so either rounding of
    // that half passes. 100 pixels up from the bottom is 100/300 of 0..1, which is 0.333.
    const auto popup = model_.GraphClick(r.left + 137, r.bottom - 100);
    ASSERT_TRUE(popup.has_value());
    EXPECT_NEAR(static_cast<double>(popup->x), 3.425, 0.0051);
    EXPECT_EQ(std::round(popup->x * 100) / 100, popup->x);
    EXPECT_TRUE(popup->storeX == "Store &X = 3.42" || popup->storeX == "Store &X = 3.43")
        << popup->storeX;
    EXPECT_EQ(popup->storeY, "Store &Y = 0.333");
    EXPECT_EQ(popup->storeBoth, "&Store X and Y");

    // A click one pixel left of or below the plot rectangle gives no popup.
    EXPECT_FALSE(model_.GraphClick(r.left - 1, r.top).has_value());
    EXPECT_FALSE(model_.GraphClick(r.left, r.bottom + 1).has_value());
    plot_.SetValid(false);
    EXPECT_FALSE(model_.GraphClick(r.left + 10, r.top + 10).has_value()) << "no graph";
}

TEST_F(PicWinModelTest, ClickOnALogAxisRoundsByTheResolutionThere) {
    // 1..1000 over 300 pixels: a hundredth of a decade per pixel. Halfway is
    // 10^1.5 = 31.62..., where a pixel spans about 0.73: tenths.
    GraphWithPlotSize(Range(1, 1000, -1, 1, true), 300, 200);
    const PixelRect& r = plot_.PlotRect();
    // 150 of 300 pixels is 1.5 decades above 1. 100 of 200 pixels down is the middle of −1..1,
    // which is 0.
    const auto middle = model_.GraphClick(r.left + 150, r.top + 100);
    ASSERT_TRUE(middle.has_value());
    EXPECT_EQ(middle->storeX, "Store &X = 31.6");
    EXPECT_EQ(middle->storeY, "Store &Y = 0");

    // r.right − 1 lies 2.99 decades up; a pixel there spans tens, so the value is shown to the
    // nearest ten.
    const auto right = model_.GraphClick(r.right - 1, r.top);
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(right->storeX, "Store &X = 980") << "10^2.99 = 977.2, a pixel spans 22.5";
}

TEST(RoundToResolution, PowersOfTenOfThePixel) {
    struct Case {
        Real v;
        Real r;
        Real expected;
    };
    // Each value rounds to the power of ten at or below the resolution: 0.025 gives hundredths and
    // 25 gives tens. A resolution of 0 leaves the value unchanged, and −0.004 rounds to a zero
    // without a sign.
    const Case cases[] = {
        {3.14159L, 0.025L, 3.14L}, {-3.14159L, 0.025L, -3.14L}, {1234.5L, 25, 1230},
        {-0.004L, 0.025L, 0},      {7.77L, 0.01L, 7.77L},       {7.77L, 0, 7.77L},
    };
    for (const Case& c : cases) {
        const Real got = RoundToResolution(c.v, c.r);
        EXPECT_EQ(got, c.expected)
            << static_cast<double>(c.v) << " by " << static_cast<double>(c.r);
        EXPECT_FALSE(std::signbit(got) && got == 0) << "no negative zero";
    }
}

TEST(GraphWindowSize, GrowsByThreeQuartersOfTheScreen) {
    // The window grows from 640 x 480 by three quarters of the screen's excess: 640 + 0.75·(1024 −
    // 640) = 928, 480 + 0.75·(768 − 480) = 696, and 640 + 0.75·1280 = 1600, 480 + 0.75·600 = 930.
    EXPECT_EQ(GraphWindowSize(640, 480), (WindowSize{640, 480}));
    EXPECT_EQ(GraphWindowSize(1024, 768), (WindowSize{928, 696}));
    EXPECT_EQ(GraphWindowSize(1920, 1080), (WindowSize{1600, 930}));
}

}  // namespace
}  // namespace qc
