// The graph commands of the calculator, free of any window: Draw (or Add) of
// one function of t, several functions at once (Multi), the points of the
// data buffer, the regression and fit curves over them, the histogram with
// an optional density curve, and the differential-equation plot.
//
// The commands draw with the plot engine on the picture of a GraphTarget,
// which the graph window (or the terminal) implements: it owns the picture
// and its undo copy, shows the graph, asks the limits box and the
// questions, brackets long computations and plays the sounds.
//
// Preparing the canvas. While the graph is hidden (or nothing is on the
// picture), a function or ODE command starts a new graph: the limits box
// opens on the record (Cancel ends the command, which then returns false),
// the engine is set up with the record over the whole picture, the undo copy
// is dropped, the graph is shown and its frame drawn. While a graph is shown
// the command adds to it: no limits box, the undo copy is saved first, and
// the curves use the existing scales. The point commands instead ask whether
// to clear a graph already on the picture.
//
// The drawing commands return false when the user cancelled, true when they
// drew. Errors (and the silent Abort of an interrupted drawing) pass to the
// caller for the error window; what was drawn stays.
//
// The window's use, for example:
//
//   class GraphWindow : public GraphTarget { ... };   // see below
//   PlotCommands commands(plot, graphWindow, work.calc);
//   commands.Draw(work.calc.CurrentLine(), work.ranges.funPlot);
//   commands.Multi(SelectedLines(work.calc, work.sets.plot), work.ranges.funPlot);
//   commands.PointsOnly(DataBufferPoints(work.data), work.ranges.scattPlot);
//   commands.Ode(numeric, OdeLines(work.calc, work.sets), work.ranges.ode,
//                work.ranges.odeGraph);
//   refreshButtons();   // PicWinModel: shown, valid and undo may have changed
#pragma once

#include <span>
#include <string>
#include <vector>

#include "data/d_xybuf.h"
#include "engine/Qc_Expr.h"
#include "engine/qc_vars.h"
#include "graphics/d_draw.h"
#include "graphics/d_plot.h"
#include "graphics/d_range.h"
#include "ui/QC_ExSel.h"
#include "ui/QC_ExSelModel.h"
#include "ui/Qc_MainModel.h"
#include "ui/Qc_NumCmd.h"

namespace qc {

class TC_Histog;
class TPlotBuffer;

inline constexpr const char* kClearCanvasQuestion = "Clear the canvas before drawing?";
inline constexpr const char* kClearForRegressionQuestion =
    "Clear the canvas and draw points|before drawing the regression line?";
inline constexpr const char* kDrawRegressionQuestion =
    "Do you wish to draw the points and the regression line?";

// The differential-equation plot keeps this many rows at most, spaced a
// corresponding part of the integration range apart.
inline constexpr int kOdePlotRows = 512;

enum class Answer { Yes, No, Cancel };

// What the graph commands need of the window that shows the picture.
class GraphTarget {
  public:
    virtual ~GraphTarget() = default;

    // The current picture and its whole area, the outer rectangle of a new
    // graph.
    virtual Canvas& Picture() = 0;
    virtual PixelRect PictureArea() const = 0;
    // Whether the graph panel or window is visible.
    virtual bool GraphShown() const = 0;
    // Makes it visible (and brings the graph window to the front).
    virtual void ShowGraph() = 0;
    // Copies the picture for one-step undo before a drawing over a graph.
    virtual void SaveUndo() = 0;
    // Forgets the undo copy: a new frame is about to be drawn.
    virtual void DropUndo() = 0;
    // The limits box on the record; false on Cancel. On OK the record holds
    // the confirmed values (its Find and Round callbacks are the command's
    // for the time of the box).
    virtual bool AskLimits(TRangeInp& record) = 0;
    // A question with Yes and No, and Cancel when withCancel ("|" separates
    // lines). Closing the question counts as Cancel, or No without Cancel.
    virtual Answer Ask(const std::string& question, bool withCancel) = 0;
    // Bracket of a long computation (the busy window).
    virtual void BeginComputation() = 0;
    virtual void EndComputation() = 0;
    // Called between the steps of a drawing; may throw Abort.
    virtual void Poll() = 0;
    virtual void PlaySound(PanelSound sound) = 0;
};

// The data buffer as the plot engine reads points.
class DataBufferPoints : public PointSource {
  public:
    explicit DataBufferPoints(const CT_XYBuf& buffer) : buffer_(buffer) {}
    int Count() const override { return buffer_.Count(); }
    bool HasY() const override { return buffer_.Mode() == BufMode::XY; }
    Real X(int i) const override { return buffer_.GetX(i); }
    Real Y(int i) const override { return buffer_.GetY(i); }

  private:
    const CT_XYBuf& buffer_;
};

// One line of a differential system: the line, the argument (v1..v9, codes
// 201..209) whose derivative it gives, and whether its solution is drawn.
struct OdeLine {
    Expression* line = nullptr;
    int argument = 0;
    bool drawn = false;
};

// The lines of a set in line order.
std::vector<Expression*> SelectedLines(CalcState& calc, LineSet set);
// The differential system the expression-set dialog chose.
std::vector<OdeLine> OdeLines(CalcState& calc, const ExpressionSets& sets);

// A limit pair the graph could not show (a flat curve, points in one place)
// is spread around its value so that Round gives a usable range.
void SpreadFlatPair(Real& low, Real& high);
// Find of a scatter-plot record: all four limits from the extremes of the
// good points (those with a bad coordinate left out), flat pairs spread.
// Raises kNoGoodPointsMessage when there is none.
inline constexpr const char* kNoGoodPointsMessage = "No good points in the data buffer";
void FindPointsRange(TRangeInp& record, const PointSource& points);

class PlotCommands {
  public:
    PlotCommands(TC_Plot& plot, GraphTarget& target, CalcState& calc);
    PlotCommands(const PlotCommands&) = delete;
    PlotCommands& operator=(const PlotCommands&) = delete;

    // Draw or Add: the line as f(t) (t need not be used). The record is the
    // function-plot range; its Find is the value range of the function over
    // the x limits ("Function does not compute" when nothing computes).
    bool Draw(Expression& line, TRangeInp& record);
    // Multi: the lines in turn, each in the next palette colour; Find covers
    // all of them. "No expressions selected" when there is none. The lines
    // are compiled apart from the calculator's current line, which so stays
    // the current one.
    bool Multi(std::span<Expression* const> lines, TRangeInp& record);
    // The line whose compilation failed in the last Draw or Multi (to show
    // it with its fault), or null.
    const Expression* FaultyLine() const { return faultyLine_; }

    // Points Only: with a graph on the picture, kClearCanvasQuestion decides
    // between a new graph (Yes) and drawing over it after an undo copy (No).
    // The record is the scatter-plot range with FindPointsRange as its Find.
    bool PointsOnly(const PointSource& points, TRangeInp& record);
    // The fit drawing of the squared and absolute deviations: the canvas
    // prepared as for Points Only, the points, then the curve f(t).
    bool PointsAndCurve(const PointSource& points, const CurveFunction& f, TRangeInp& record);
    // The regression drawing: with a graph on the picture
    // kClearForRegressionQuestion (Yes: new graph, points and curve; No: the
    // curve over the graph after an undo copy), else kDrawRegressionQuestion
    // (Yes: new graph, points and curve).
    bool RegressionCurve(const PointSource& points, const CurveFunction& polynomial,
                         TRangeInp& record);

    // A counted histogram as a new graph over the whole picture.
    void ShowHistogram(const TC_Histog& histogram);
    // ShowHistogram, then, after an undo copy, the density f(t) scaled to
    // expected counts per bin (f(t) x bin width x point count).
    void HistogramWithDensity(const TC_Histog& histogram, const CurveFunction& density);

    // The ODE command: asks the integration range (From, To, Accuracy) in
    // odeRange (Cancel: false), integrates the system with numeric.Ode (whose
    // results and failure handling stay as it leaves them: at success v1..vN
    // hold the values at To and t holds To) and plays the "done" sound. When
    // lines are drawn, their solutions go into a plot buffer of kOdePlotRows
    // rows, one row per accepted step, and are drawn afterwards as polylines,
    // each in the next palette colour, on the canvas prepared with
    // graphRange: x from From to To (in rising order), y found from the
    // solutions. Returns false when the integration range was cancelled; a
    // graph box cancelled after the integration only skips the drawing.
    // "No expressions selected" when there are no lines.
    bool Ode(NumericCommands& numeric, std::span<const OdeLine> lines, TRangeInp& odeRange,
             TRangeInp& graphRange);
    // The drawing of an ODE command whose integration the caller runs (with
    // its own range box, results and sounds): the components of run are
    // collected while run.integrate runs, then drawn as Ode draws them.
    // Returns false when the graph box was cancelled after the integration.
    bool OdeSolutions(const OdePlotRun& run, TRangeInp& graphRange);

  private:
    // Sets up the engine with the confirmed record, drops the undo copy,
    // shows the graph and draws the frame.
    bool NewGraph(TRangeInp& record);
    // The scatter-plot box with FindPointsRange, then NewGraph.
    bool NewPointsGraph(const PointSource& points, TRangeInp& record);
    // kClearCanvasQuestion when a graph is on the picture; false on Cancel.
    bool PreparePointsCanvas(const PointSource& points, TRangeInp& record);
    // Saves the undo copy and shows the graph that is on the picture.
    void AddOverGraph();
    bool GraphOnPicture() const;
    // The rows of the buffer as polylines on the canvas prepared with
    // graphRange (x from..to), with the "ok" sound when asked; false when
    // its box was cancelled.
    bool DrawSolutions(const TPlotBuffer& buffer, Real from, Real to, TRangeInp& graphRange,
                       bool sound);
    void DrawCurves(std::span<const CurveFunction> curves);
    void DrawPointsAndCurve(const PointSource& points, const CurveFunction* curve);
    std::vector<CurveFunction> CompileLines(std::span<Expression* const> lines);
    Poll BusyPoll();

    TC_Plot& plot_;
    GraphTarget& target_;
    CalcState& calc_;
    SampleGenerator uniform_;
    std::vector<CompiledBlock> compiled_;
    const Expression* faultyLine_ = nullptr;
};

}  // namespace qc
