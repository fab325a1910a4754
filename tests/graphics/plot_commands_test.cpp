// The graph commands against a recording picture: when they ask for limits
// and questions, what they show, copy for undo and draw, and what the
// differential-equation plot collects and draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/d_histog.h"
#include "graphics/qc_input.h"
#include "graphics/qc_plotcmd.h"
#include "graphics/qc_ranges.h"
#include "numeric/D_Format.h"
#include "recording_canvas.h"

namespace qc {
namespace {

using test::RecordingCanvas;

// A window that records what the commands ask of it. The limits box types
// the queued texts into the fields and, when fields are left, runs Find.
class FakeTarget : public GraphTarget {
  public:
    Canvas& Picture() override { return canvas; }
    PixelRect PictureArea() const override { return {0, 0, 639, 479}; }
    bool GraphShown() const override { return shown; }
    void ShowGraph() override {
        shown = true;
        events.push_back("show");
    }
    void SaveUndo() override { events.push_back("save undo"); }
    void DropUndo() override { events.push_back("drop undo"); }
    // Records the request and a copy of the record as it arrives. It then types the next queued
    // texts into fields 1, 2, and so on. With fewer than four texts and a Find button shown, Find
    // fills the rest before Accept. Errors from Find or Accept reach the command under test.
    bool AskLimits(TRangeInp& record) override {
        events.push_back("limits " + record.title);
        asked.push_back(record);
        if (cancelLimits) return false;
        LimitsBoxModel box(record, [](const std::string& text) { return Parse(text); });
        std::vector<std::string> texts;
        if (!typed.empty()) {
            texts = typed.front();
            typed.pop_front();
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            box.EditField(static_cast<int>(i) + 1, texts[i]);
        if (texts.size() < 4 && box.FindShown()) box.Find();
        box.Accept(record);
        return true;
    }
    // Every question gets the preset answer; the event records whether a Cancel button was
    // offered.
    Answer Ask(const std::string& question, bool withCancel) override {
        events.push_back(std::string(withCancel ? "ask/cancel " : "ask ") + question);
        return answer;
    }
    // nesting counts open computations; the tests expect 0 afterwards, so each begin must be
    // matched even when a command throws.
    void BeginComputation() override { ++nesting; }
    void EndComputation() override {
        --nesting;
        events.push_back("end");
    }
    void Poll() override {
        // With abortAfterPolls = n ≥ 0, the first n polls pass and poll n + 1 throws Abort; −1
        // never aborts.
        if (abortAfterPolls >= 0 && polls++ >= abortAfterPolls) throw Abort();
    }
    void PlaySound(PanelSound sound) override {
        events.push_back(sound == PanelSound::Ok ? "sound ok" : "sound done");
    }

    bool Saw(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    RecordingCanvas canvas;
    bool shown = false;
    bool cancelLimits = false;
    Answer answer = Answer::Yes;
    int abortAfterPolls = -1;
    int polls = 0;
    int nesting = 0;
    std::deque<std::vector<std::string>> typed;
    std::vector<std::string> events;
    std::vector<TRangeInp> asked;
};

// Colour of a palette entry in the black theme, the colours the drawing tests compare lines
// against.
Color Palette(int entry) {
    return kCurvePalette[kBlackTheme][static_cast<std::size_t>(entry)];
}

class PlotCommandsTest : public ::testing::Test {
  protected:
    PlotCommandsTest() {
        // The token table and radian mode are set before any line is loaded, so "sin t" over
        // 0..6.3 spans about −1..1.
        InitTokenTable();
        SetDegreeMode(false);
    }

    // Loads text into calculator line n and returns that line, ready to hand to a command.
    Expression& Line(int n, const std::string& text) {
        Expression& line = calc_.Line(n);
        line.LoadText(text, static_cast<int>(text.size()));
        return line;
    }

    // A graph of 0..10 x 0..10 on the picture, shown or not, with nothing
    // recorded yet.
    void GraphOnPicture(bool shown) {
        TRangeInp record = MakeGraphRange("Function Graph Range");
        target_.typed.push_back({"0", "10", "0", "10"});
        ASSERT_TRUE(commands_.Draw(Line(24, "0"), record));
        // Draw showed the graph; the shown flag is overwritten afterwards so that a test can pose
        // a hidden graph.
        target_.shown = shown;
        target_.canvas.Forget();
        target_.events.clear();
        target_.asked.clear();
    }

    // Counts recorded segments of colour c; curves and point markers are told apart by colour.
    int LinesIn(Color c) const {
        return static_cast<int>(std::count_if(target_.canvas.lines.begin(),
                                              target_.canvas.lines.end(),
                                              [c](const auto& l) { return l.color == c; }));
    }
    // Painting a new frame leaves fills on the canvas, while a curve added to a shown graph leaves
    // none.
    bool FramePainted() const { return !target_.canvas.fills.empty(); }

    CTVars vars_;
    CalcState calc_{vars_};
    TC_Plot plot_;
    FakeTarget target_;
    PlotCommands commands_{plot_, target_, calc_};
    TRangeInp funPlot_ = MakeGraphRange("Function Graph Range");
    TRangeInp scatter_ = MakeGraphRange("Scatter Plot Range");
};

// ---- Draw, Add and Multi ---------------------------------------------------

TEST_F(PlotCommandsTest, DrawStartsANewGraphWithTheLimitsBox) {
    target_.typed.push_back({"0", "6.3"});  // y limits left to Find
    ASSERT_TRUE(commands_.Draw(Line(1, "sin t"), funPlot_));

    // A new graph asks for limits, drops the old undo copy, shows the graph, plays the ok sound
    // and then ends the computation.
    EXPECT_EQ(target_.events, (std::vector<std::string>{"limits Function Graph Range", "drop undo",
                                                        "show", "sound ok", "end"}));
    EXPECT_EQ(target_.nesting, 0);
    EXPECT_TRUE(funPlot_.valid);
    EXPECT_NEAR(static_cast<double>(funPlot_.Value(3)), -1, 0.01);
    EXPECT_NEAR(static_cast<double>(funPlot_.Value(4)), 1, 0.01);
    EXPECT_FALSE(funPlot_.find) << "the command's Find stays with the box";
    EXPECT_TRUE(plot_.IsValid());
    EXPECT_EQ(plot_.OuterRect(), target_.PictureArea());
    EXPECT_TRUE(FramePainted());
    // The curve uses palette entry 1 and has more than 40 segments.
    EXPECT_GT(LinesIn(Palette(1)), 40);
}

TEST_F(PlotCommandsTest, CancelledLimitsDrawNothing) {
    // Cancelling leaves the record's values and valid flag as they were, and nothing is drawn or
    // set up.
    funPlot_.values = {1, 2, 3, 4};
    target_.cancelLimits = true;
    EXPECT_FALSE(commands_.Draw(Line(1, "t"), funPlot_));
    EXPECT_EQ(target_.events, std::vector<std::string>{"limits Function Graph Range"});
    EXPECT_FALSE(funPlot_.valid);
    EXPECT_EQ(funPlot_.Value(1), 1);
    EXPECT_FALSE(plot_.IsValid());
    EXPECT_TRUE(target_.canvas.lines.empty());
}

TEST_F(PlotCommandsTest, NarrowLimitsChangeNothingOnThePicture) {
    // x from 1 to 1.0000001 is too narrow to plot. The error comes before undo is dropped, the
    // graph is shown or a frame is painted.
    target_.typed.push_back({"1", "1.0000001", "0", "1"});
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the Error.
    EXPECT_THROW(
        {
            try {
                commands_.Draw(Line(1, "t"), funPlot_);
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), kNarrowLimitsMessage);
                throw;
            }
        },
        Error);
    EXPECT_FALSE(target_.Saw("show"));
    EXPECT_FALSE(target_.Saw("drop undo"));
    EXPECT_FALSE(FramePainted());
}

TEST_F(PlotCommandsTest, AddGoesOntoTheShownGraphAfterAnUndoCopy) {
    // Adding to a shown graph skips the limits box: it saves an undo copy, paints no frame, and
    // moves the colour counter on so that the new curve's colour differs from the previous one.
    GraphOnPicture(true);
    const Color previous = Palette(plot_.ColorCounter());
    ASSERT_TRUE(commands_.Draw(Line(1, "t/10"), funPlot_));
    EXPECT_EQ(target_.events, (std::vector<std::string>{"save undo", "sound ok", "end"}));
    EXPECT_FALSE(FramePainted());
    EXPECT_EQ(LinesIn(previous), 0);
    EXPECT_GT(LinesIn(Palette(plot_.ColorCounter())), 0);
    EXPECT_FALSE(funPlot_.valid) << "the record is not asked";
}

TEST_F(PlotCommandsTest, HiddenGraphGetsANewFrame) {
    // A hidden graph is treated as a new one: the box is asked again and the old undo copy is
    // dropped.
    GraphOnPicture(false);
    target_.typed.push_back({"0", "1", "0", "1"});
    ASSERT_TRUE(commands_.Draw(Line(1, "t"), funPlot_));
    EXPECT_TRUE(target_.Saw("limits Function Graph Range"));
    EXPECT_TRUE(target_.Saw("drop undo"));
    EXPECT_FALSE(target_.Saw("save undo"));
    EXPECT_TRUE(FramePainted());
}

TEST_F(PlotCommandsTest, MultiFindsOverAllLinesAndDrawsEachInTheNextColour) {
    calc_.SelectLine(7);
    std::vector<Expression*> lines = {&Line(2, "t"), &Line(5, "-2t"), &Line(9, "t*t")};
    target_.typed.push_back({"0", "1"});
    ASSERT_TRUE(commands_.Multi(lines, funPlot_));

    // Find spans all lines over t 0..1: −2t gives the low −2, while t and t*t give the high 1.
    EXPECT_NEAR(static_cast<double>(funPlot_.Value(3)), -2, 0.05);
    EXPECT_NEAR(static_cast<double>(funPlot_.Value(4)), 1, 1e-12);
    // Each line takes the next palette entry, 1 to 3.
    for (int entry : {1, 2, 3})
        EXPECT_GT(LinesIn(Palette(entry)), 0) << "palette entry " << entry;
    EXPECT_EQ(target_.nesting, 0);
    EXPECT_EQ(calc_.CurrentLineNumber(), 7);
}

TEST_F(PlotCommandsTest, MultiFailures) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        const char* message;
        int faultyIndex;  // -1: no line at fault
    };
    // A parse error points FaultyLine at the offending line. ln(t−5) has no value anywhere in
    // 0..1, which fails with no line at fault. With no lines selected nothing is drawn either.
    const Case cases[] = {
        {"nothing selected", {}, kNoExpressionsMessage, -1},
        {"second line at fault", {"t", "2+"}, "Incomplete expression", 1},
        {"one line computes nowhere", {"t", "ln(t-5)"}, kNoComputeMessage, -1},
    };
    for (const Case& c : cases) {
        std::vector<Expression*> lines;
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            lines.push_back(&Line(static_cast<int>(i) + 1, c.texts[i]));
        target_.typed.push_back({"0", "1"});
        try {
            commands_.Multi(lines, funPlot_);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
        EXPECT_EQ(commands_.FaultyLine(), c.faultyIndex < 0 ? nullptr : lines[c.faultyIndex])
            << c.name;
        EXPECT_TRUE(target_.canvas.lines.empty()) << c.name;
        // Unused texts are cleared so they cannot reach the next case's box.
        target_.typed.clear();
    }
}

TEST_F(PlotCommandsTest, FlatFunctionGetsUsableLimitsFromFind) {
    // A constant 5 gives a y range of zero height, and Find widens it to enclose 5.
    target_.typed.push_back({"0", "1"});
    ASSERT_TRUE(commands_.Draw(Line(1, "5"), funPlot_));
    EXPECT_LT(funPlot_.Value(3), 5);
    EXPECT_GT(funPlot_.Value(4), 5);
}

TEST_F(PlotCommandsTest, InterruptionEndsTheComputationAndKeepsTheGraph) {
    // Abort on the fourth poll escapes Draw. The computation is still ended, the plot set up
    // before drawing stays valid, and the ok sound never plays.
    target_.abortAfterPolls = 3;
    target_.typed.push_back({"0", "1", "0", "1"});
    EXPECT_THROW(commands_.Draw(Line(1, "t"), funPlot_), Abort);
    EXPECT_EQ(target_.nesting, 0);
    EXPECT_TRUE(plot_.IsValid());
    EXPECT_FALSE(target_.Saw("sound ok"));
}

// ---- Points, regression and fit -------------------------------------------

class PointsTest : public PlotCommandsTest {
  protected:
    const std::vector<Real> xs_{1, 2, 3, 4};
    // Point 3 has an undefined y, so three of the four points are good.
    const std::vector<Real> ys_{2, 4, UndefinedValue(), 8};
    const PointArrays points_{xs_, ys_};
    const CurveFunction line_ = [](Real t) { return 2 * t; };

    // The k-th colour after the one the plot used last before the command.
    Color Next(int k) const { return Palette((counterBefore_ + k) % kPaletteSize); }
    void Forget() {
        target_.canvas.Forget();
        target_.events.clear();
        // Saves the colour counter so that Next(k) counts from the colour used last before the
        // command.
        counterBefore_ = plot_.ColorCounter();
    }
    int counterBefore_ = 0;
};

TEST_F(PointsTest, FindTakesTheGoodPointsExtremes) {
    // Find over the good points (1,2), (2,4) and (4,8) gives x 1..4 and y 2..8. Each point is
    // drawn as a four-line square, hence 3 × 4 segments.
    ASSERT_TRUE(commands_.PointsOnly(points_, scatter_));
    EXPECT_EQ(target_.events.front(), "limits Scatter Plot Range");
    EXPECT_EQ(scatter_.values, (std::array<Real, 4>{1, 4, 2, 8}));
    EXPECT_EQ(LinesIn(Palette(1)), 3 * 4) << "three square outlines";

    const std::vector<Real> none{UndefinedValue()};
    // With no good point, Find throws.
    EXPECT_THROW(FindPointsRange(scatter_, PointArrays(none, none)), Error);
}

TEST_F(PointsTest, PointsOnlyAsksBeforeDrawingOverAGraph) {
    struct Case {
        Answer answer;
        bool drawn;
        bool newFrame;
    };
    const Case cases[] = {
        {Answer::Yes, true, true},
        {Answer::No, true, false},
        {Answer::Cancel, false, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a hidden graph. Yes clears it for a new frame through the limits
        // box. No draws over it after an undo copy. Cancel draws nothing. Any drawing shows the
        // graph.
        GraphOnPicture(false);
        Forget();
        target_.answer = c.answer;
        target_.typed.push_back({"0", "5", "0", "10"});
        EXPECT_EQ(commands_.PointsOnly(points_, scatter_), c.drawn);
        const std::string question = std::string("ask/cancel ") + kClearCanvasQuestion;
        ASSERT_FALSE(target_.events.empty());
        EXPECT_EQ(target_.events.front(), question);
        EXPECT_EQ(target_.Saw("limits Scatter Plot Range"), c.newFrame);
        EXPECT_EQ(target_.Saw("save undo"), c.drawn && !c.newFrame);
        EXPECT_EQ(target_.Saw("show"), c.drawn) << "drawing over a hidden graph shows it";
        EXPECT_EQ(FramePainted(), c.newFrame);
        EXPECT_EQ(LinesIn(Next(1)), c.drawn ? 3 * 4 : 0);
        target_.typed.clear();
    }
}

TEST_F(PointsTest, FitDrawingIsPointsThenCurve) {
    ASSERT_TRUE(commands_.PointsAndCurve(points_, line_, scatter_));
    // The points come first in entry 1, then the fitted line in entry 2.
    EXPECT_EQ(LinesIn(Palette(1)), 3 * 4);
    EXPECT_GT(LinesIn(Palette(2)), 0);
    EXPECT_EQ(target_.nesting, 0);
}

TEST_F(PointsTest, RegressionQuestions) {
    struct Case {
        bool graphBefore;
        Answer answer;
        const char* question;
        bool newFrame;
        bool points;
        bool curve;
    };
    // Without a graph, the question has no Cancel and No draws nothing. With a graph, Yes clears
    // it and draws both, No adds only the line after an undo copy, and Cancel draws nothing.
    const Case cases[] = {
        {false, Answer::Yes, "ask Do you wish to draw the points and the regression line?", true,
         true, true},
        {false, Answer::No, "ask Do you wish to draw the points and the regression line?", false,
         false, false},
        {true, Answer::Yes,
         "ask/cancel Clear the canvas and draw points|before drawing the regression line?", true,
         true, true},
        {true, Answer::No,
         "ask/cancel Clear the canvas and draw points|before drawing the regression line?", false,
         false, true},
        {true, Answer::Cancel,
         "ask/cancel Clear the canvas and draw points|before drawing the regression line?", false,
         false, false},
    };
    for (const Case& c : cases) {
        // Resets validity so that a graph from the previous case does not count.
        plot_.SetValid(false);
        if (c.graphBefore) GraphOnPicture(true);
        Forget();
        target_.answer = c.answer;
        EXPECT_EQ(commands_.RegressionCurve(points_, line_, scatter_), c.points || c.curve);
        ASSERT_FALSE(target_.events.empty());
        EXPECT_EQ(target_.events.front(), c.question);
        EXPECT_EQ(FramePainted(), c.newFrame) << c.question;
        EXPECT_EQ(LinesIn(Next(1)) == 3 * 4, c.points) << c.question;
        // The curve takes the colour after the points, or the first new colour when the points
        // were skipped; more than four segments separates it from a single marker.
        EXPECT_EQ(LinesIn(Next(c.points ? 2 : 1)) > 4, c.curve) << c.question;
        EXPECT_EQ(target_.Saw("save undo"), c.graphBefore && c.answer == Answer::No);
    }
}

// ---- Histogram -------------------------------------------------------------

TEST_F(PlotCommandsTest, HistogramIsANewGraphAndTheDensityGoesOverItAfterAnUndoCopy) {
    TC_Histog histogram;
    histogram.SetHistogramLimits(0, 10, 10);
    const std::vector<Real> xs{0.5L, 1.5L, 1.6L, 9.5L};
    histogram.CountHistogram(PointArrays(xs, {}));
    GraphOnPicture(true);

    // The histogram starts a new graph even over a shown one (show, drop undo), and the density is
    // then added after an undo copy. YMax is 1.05 × the largest count 2 (1.5 and 1.6 share bin 2)
    // = 2.1, rounded up to 2.5.
    commands_.HistogramWithDensity(histogram, [](Real) { return 0.1L; });
    EXPECT_EQ(target_.events, (std::vector<std::string>{"show", "drop undo", "sound ok", "end",
                                                        "save undo", "sound ok", "end"}));
    EXPECT_TRUE(plot_.IsValid());
    EXPECT_EQ(plot_.YMax(), 2.5L) << "1.05 x 2 rounded up";
    EXPECT_EQ(target_.nesting, 0);
}

// ---- Differential equations ---------------------------------------------

class OdePlotTest : public PlotCommandsTest {
  protected:
    // Sets v1, v2 and so on in order from the given values.
    void SetArgs(std::initializer_list<Real> values) {
        int k = 0;
        for (Real v : values)
            vars_.Set(tk::kV1 + k++, v);
    }
    // Reads vk, counting from 1.
    Real Arg(int k) const { return vars_.Get(tk::kV1 + k - 1); }

    bool RunOde(const std::vector<OdeLine>& lines, std::vector<std::string> range) {
        // Queues the texts for the differential equation box; the tests pass from, to and
        // accuracy.
        target_.typed.push_back(std::move(range));
        return commands_.Ode(numeric_, lines, ode_, odeGraph_);
    }

    // The drawn polyline of one colour as the pixels it joins, in order.
    std::vector<PixelPoint> Polyline(Color c) const {
        // Every segment of the colour must start where the previous one ended, so the collected
        // points are the polyline's vertices in order.
        std::vector<PixelPoint> points;
        for (const auto& l : target_.canvas.lines) {
            if (l.color != c) continue;
            if (points.empty()) points.push_back(l.from);
            EXPECT_EQ(points.back(), l.from) << "segments join end to end";
            points.push_back(l.to);
        }
        return points;
    }

    NumericCommands numeric_{calc_};
    TRangeInp ode_ = CalcRanges().ode;
    TRangeInp odeGraph_ = CalcRanges().odeGraph;
};

TEST_F(OdePlotTest, AnIntegrationRunByTheWindowIsCollectedAndDrawnWithoutSounds) {
    // Steps t = 0, 0.25 .. 1 with v2 = 2t; only v2 (component 1) is drawn.
    int integrations = 0;
    // The callback is run once and feeds five rows. Only component 1 (v2 = 2t) is drawn, so the y
    // limits 0..2 ignore the constant 7, and no sound is played.
    const OdePlotRun run{0, 1, {1}, [&](const OdeOutput& output) {
                             ++integrations;
                             for (int i = 0; i <= 4; ++i) {
                                 const Real t = i / 4.0L;
                                 const Real v[] = {7, 2 * t};
                                 output(v, t);
                             }
                         }};
    ASSERT_TRUE(commands_.OdeSolutions(run, odeGraph_));
    EXPECT_EQ(integrations, 1);
    EXPECT_EQ(target_.events, (std::vector<std::string>{"limits Ordinary Differential Equations",
                                                        "drop undo", "show", "end"}));
    EXPECT_EQ(target_.asked.back().Value(3), 0);
    EXPECT_EQ(target_.asked.back().Value(4), 2);
    EXPECT_EQ(Polyline(kCurvePalette[kBlackTheme][1]).size(), 5u);
}

TEST_F(OdePlotTest, SolutionIsDrawnFromTheStepsOverTheRange) {
    SetArgs({1});
    // v1' = v1 from v1 = 1 over 0..1 ends at e, with t left at 1. The first box and computation
    // end with the done sound before the graph's own box and drawing.
    ASSERT_TRUE(RunOde({{&Line(3, "v1"), tk::kV1, true}}, {"0", "1", "1e-10"}));

    EXPECT_NEAR(static_cast<double>(Arg(1)), std::numbers::e, 1e-8);
    EXPECT_EQ(vars_.Get(tk::kT), 1);
    EXPECT_TRUE(numeric_.ArgumentsValid());
    EXPECT_EQ(target_.events,
              (std::vector<std::string>{"limits Ordinary Differential Equations", "end",
                                        "sound done", "limits Ordinary Differential Equations",
                                        "drop undo", "show", "sound ok", "end"}));
    // The graph's box opens on From..To with the y range of the solution.
    const TRangeInp& box = target_.asked.back();
    EXPECT_TRUE(box.valid);
    EXPECT_EQ(box.Value(1), 0);
    EXPECT_EQ(box.Value(2), 1);
    EXPECT_NEAR(static_cast<double>(box.Value(3)), 1, 0.01);
    EXPECT_NEAR(static_cast<double>(box.Value(4)), std::numbers::e, 1e-8);
    EXPECT_TRUE(odeGraph_.valid);

    const std::vector<PixelPoint> curve = Polyline(Palette(1));
    ASSERT_GT(curve.size(), 100u);
    // The drawn vertices never outnumber kOdePlotRows.
    EXPECT_LE(curve.size(), static_cast<std::size_t>(kOdePlotRows));
    // The last vertex is the solution's end point (1, e).
    EXPECT_EQ(curve.back(), plot_.ValueToPixel(1, std::numbers::e).pixel);
    EXPECT_LE(curve.front().x - plot_.PlotRect().left, 3) << "the first step is short";
}

TEST_F(OdePlotTest, DrawnComponentsFollowTheLinesArguments) {
    // Line 1 gives v2' = 1 (v2 = t), line 2 gives v1' = 0 (v1 = 5); only
    // line 1 is drawn, so the graph's y range is that of t, not of 5.
    SetArgs({5, 0});
    // Each OdeLine gives the line, the argument whose derivative it is, and whether it is drawn.
    ASSERT_TRUE(RunOde({{&Line(1, "1"), tk::kV1 + 1, true}, {&Line(2, "0"), tk::kV1, false}},
                       {"0", "2", "1e-8"}));
    const TRangeInp& box = target_.asked.back();
    EXPECT_LT(box.Value(3), 0.01L);
    EXPECT_NEAR(static_cast<double>(box.Value(4)), 2, 1e-12);
    EXPECT_GT(LinesIn(Palette(1)), 0);
    EXPECT_EQ(LinesIn(Palette(2)), 0);
}

TEST_F(OdePlotTest, BackwardsRangeGivesRisingXLimits) {
    SetArgs({0});
    // Integrating v1' = 1 backwards from 3 to 1, starting at v1 = 0, ends at −2, yet the box shows
    // x rising from 1 to 3.
    ASSERT_TRUE(RunOde({{&Line(1, "1"), tk::kV1, true}}, {"3", "1", "1e-8"}));
    const TRangeInp& box = target_.asked.back();
    EXPECT_EQ(box.Value(1), 1);
    EXPECT_EQ(box.Value(2), 3);
    EXPECT_NEAR(static_cast<double>(Arg(1)), -2, 1e-12);
}

TEST_F(OdePlotTest, ManySmallStepsAreThinnedToTheBuffer) {
    // The accuracy forces thousands of steps; rows closer than a 512th of
    // the range are dropped, so the buffer does not overflow.
    SetArgs({0});
    // cos(300t) at accuracy 1e-10 forces many steps; after thinning, more than 300 vertices
    // remain.
    ASSERT_TRUE(RunOde({{&Line(1, "cos(300t)"), tk::kV1, true}}, {"0", "1", "1e-10"}));
    const std::vector<PixelPoint> curve = Polyline(Palette(1));
    EXPECT_GT(curve.size(), 300u);
    EXPECT_LE(curve.size(), static_cast<std::size_t>(kOdePlotRows));
}

TEST_F(OdePlotTest, ShownGraphGetsTheSolutionAddedWithoutItsBox) {
    // Over a shown graph the graph's box is skipped, and the solution is added after an undo copy.
    GraphOnPicture(true);
    SetArgs({0});
    ASSERT_TRUE(RunOde({{&Line(1, "cos t"), tk::kV1, true}}, {"0", "10", "1e-8"}));
    EXPECT_EQ(target_.events,
              (std::vector<std::string>{"limits Ordinary Differential Equations", "end",
                                        "sound done", "save undo", "sound ok", "end"}));
    EXPECT_GT(LinesIn(Palette(plot_.ColorCounter())), 50);
}

TEST_F(OdePlotTest, WithoutDrawnLinesOnlyTheNumbers) {
    SetArgs({1});
    // With no line drawn, there is no graph box and no drawing, only the computed values.
    ASSERT_TRUE(RunOde({{&Line(1, "v1"), tk::kV1, false}}, {"0", "1", "1e-10"}));
    EXPECT_EQ(target_.events, (std::vector<std::string>{"limits Ordinary Differential Equations",
                                                        "end", "sound done"}));
    EXPECT_TRUE(target_.canvas.lines.empty());
}

TEST_F(OdePlotTest, FailuresDrawNothingAndLeaveTheStartingValues) {
    struct Case {
        const char* name;
        std::string text;
        int abortAfterPolls;
        std::vector<OdeLine> lines;
        const char* message;  // null: the silent Abort
    };
    // Messages are matched as prefixes, so "" accepts any Error; a null message expects the Abort
    // instead. "argument left out" uses v2 while v2 is undefined.
    const Case cases[] = {
        {"nothing selected", "", -1, {}, kNoExpressionsMessage},
        {"derivative fails", "1/(t-0.5)", -1, {{nullptr, tk::kV1, true}}, ""},
        {"interrupted", "v1", 5, {{nullptr, tk::kV1, true}}, nullptr},
        {"argument left out", "1", -1, {{nullptr, tk::kV1 + 1, true}}, "Too few of v1..v9 used"},
    };
    for (Case c : cases) {
        // v1 = 1, v2 undefined and t = 42 before each run, so the checks afterwards show that a
        // failed run leaves the starting values.
        SetArgs({1});
        vars_.Kill(tk::kV1 + 1);
        vars_.Set(tk::kT, 42);
        for (OdeLine& line : c.lines)
            line.line = &Line(1, c.text);
        target_.abortAfterPolls = c.abortAfterPolls;
        target_.polls = 0;
        target_.events.clear();
        target_.typed.clear();
        try {
            RunOde(c.lines, {"0", "1", "1e-10"});
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const Error& e) {
            EXPECT_TRUE(c.message != nullptr && std::string(e.what()).find(c.message) == 0)
                << c.name << ": " << e.what();
        } catch (const Abort&) {
            EXPECT_EQ(c.message, nullptr) << c.name;
        }
        EXPECT_EQ(Arg(1), 1) << c.name;
        EXPECT_EQ(vars_.Get(tk::kT), 42) << c.name;
        EXPECT_EQ(target_.nesting, 0) << c.name;
        EXPECT_FALSE(target_.Saw("show")) << c.name;
        EXPECT_TRUE(target_.canvas.lines.empty()) << c.name;
    }
}

TEST_F(OdePlotTest, CancelledRangeComputesNothing) {
    SetArgs({1});
    target_.cancelLimits = true;
    EXPECT_FALSE(RunOde({{&Line(1, "v1"), tk::kV1, true}}, {}));
    EXPECT_EQ(Arg(1), 1);
    // A cancelled range box leaves v1 at 1 and t undefined.
    EXPECT_FALSE(vars_.IsDefined(tk::kT));
}

TEST(PlotCommandSets, LinesOfTheExpressionSetsInLineOrder) {
    InitTokenTable();
    CTVars vars;
    CalcState calc(vars);
    ExpressionSets sets;
    sets.ode = (1u << 2) | (1u << 5) | (1u << 24);
    sets.odeDrawn = 1u << 5;
    sets.odeArguments[1] = tk::kV1 + 1;
    sets.odeArguments[4] = tk::kV1;
    sets.odeArguments[23] = tk::kV1 + 2;
    const std::vector<OdeLine> lines = OdeLines(calc, sets);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line, &calc.Line(2));
    EXPECT_EQ(lines[0].argument, tk::kV1 + 1);
    EXPECT_FALSE(lines[0].drawn);
    EXPECT_EQ(lines[1].line, &calc.Line(5));
    EXPECT_TRUE(lines[1].drawn);
    EXPECT_EQ(lines[2].line, &calc.Line(24));

    // Lines come back in ascending line order, whatever the bit order; bit 0 selects no line.
    EXPECT_EQ(SelectedLines(calc, (1u << 3) | (1u << 1)),
              (std::vector<Expression*>{&calc.Line(1), &calc.Line(3)}));
    EXPECT_TRUE(SelectedLines(calc, 1u).empty()) << "bit 0 is no line";
}

}  // namespace
}  // namespace qc
