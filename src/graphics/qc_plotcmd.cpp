/*
 * Implements the graph commands on a plot engine and a GraphTarget. Each command first prepares
 * the canvas: either a new graph through the limits box and NewGraph, or drawing over the shown
 * graph after AddOverGraph saves the undo copy. It then draws inside a ComputationBracket, polling
 * the target between steps, and plays a sound. Function commands compile their lines into
 * compiled_, and the curve functions they return refer to those blocks. ODE commands collect
 * solver steps in a TPlotBuffer and draw them as segments afterwards.
 */
#include "graphics/qc_plotcmd.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "graphics/d_histog.h"
#include "graphics/qc_plbuf.h"

namespace qc {
namespace {

// Begins a computation and ends it however the drawing ends.
class ComputationBracket {
  public:
    // Ending in the destructor means a thrown Abort or Error still ends the busy state.
    explicit ComputationBracket(GraphTarget& target) : target_(target) {
        target_.BeginComputation();
    }
    ~ComputationBracket() { target_.EndComputation(); }
    ComputationBracket(const ComputationBracket&) = delete;
    ComputationBracket& operator=(const ComputationBracket&) = delete;

  private:
    GraphTarget& target_;
};

using FindCallback = std::function<void(TRangeInp&)>;

// The limits box on a copy of the record carrying the command's Find; on OK
// the record takes the confirmed values and keeps its own callbacks.
bool AskLimitsWithFind(GraphTarget& target, TRangeInp& record, FindCallback find,
                       std::optional<FieldSet> neededForFind = std::nullopt) {
    // Working on a copy leaves the record untouched on Cancel.
    TRangeInp box = record;
    box.find = std::move(find);
    if (neededForFind) box.neededForFind = *neededForFind;
    if (!target.AskLimits(box)) return false;
    // The command's find lambdas capture its locals by reference, so the record's own callbacks
    // are put back instead of keeping those.
    box.neededForFind = record.neededForFind;
    box.find = record.find;
    box.round = record.round;
    box.check = record.check;
    record = std::move(box);
    return true;
}

}  // namespace

std::vector<Expression*> SelectedLines(CalcState& calc, LineSet set) {
    std::vector<Expression*> lines;
    for (int n = 1; n <= calc.LineCount() && n <= 24; ++n) {
        if (set & (LineSet{1} << n)) lines.push_back(&calc.Line(n));
    }
    return lines;
}

std::vector<OdeLine> OdeLines(CalcState& calc, const ExpressionSets& sets) {
    std::vector<OdeLine> lines;
    for (int n = 1; n <= calc.LineCount() && n <= 24; ++n) {
        const LineSet bit = LineSet{1} << n;
        if (!(sets.ode & bit)) continue;
        // odeArguments is indexed from 0 while the bits count from 1.
        lines.push_back({&calc.Line(n), sets.odeArguments[static_cast<std::size_t>(n - 1)],
                         (sets.odeDrawn & bit) != 0});
    }
    return lines;
}

void SpreadFlatPair(Real& low, Real& high) {
    // A pair is kept when high exceeds low by at least a millionth of the larger magnitude;
    // otherwise low = high = 5 becomes 2.5..7.5, and low = high = 0.2 becomes -0.3..0.7.
    if (high > low && high - low >= 1e-6L * std::max(std::fabs(low), std::fabs(high))) return;
    const Real middle = (low + high) / 2;
    const Real half = std::max<Real>(1, std::fabs(middle)) / 2;
    low = middle - half;
    high = middle + half;
}

void FindPointsRange(TRangeInp& record, const PointSource& points) {
    // The starting infinities survive only when no point has both coordinates finite, which the
    // test below detects.
    Real xLow = HUGE_VALL, xHigh = -HUGE_VALL, yLow = HUGE_VALL, yHigh = -HUGE_VALL;
    const bool hasY = points.HasY();
    for (int i = 1; i <= points.Count(); ++i) {
        const Real x = points.X(i);
        // Without y the y limits are flat at 0 and are spread to -0.5..0.5.
        const Real y = hasY ? points.Y(i) : 0;
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        xLow = std::min(xLow, x);
        xHigh = std::max(xHigh, x);
        yLow = std::min(yLow, y);
        yHigh = std::max(yHigh, y);
    }
    if (xLow > xHigh) throw Error(kNoGoodPointsMessage);
    SpreadFlatPair(xLow, xHigh);
    SpreadFlatPair(yLow, yHigh);
    record.values = {xLow, xHigh, yLow, yHigh};
}

PlotCommands::PlotCommands(TC_Plot& plot, GraphTarget& target, CalcState& calc)
    : plot_(plot), target_(target), calc_(calc) {}

Poll PlotCommands::BusyPoll() {
    return [this] { target_.Poll(); };
}

bool PlotCommands::GraphOnPicture() const {
    return plot_.IsValid();
}

bool PlotCommands::NewGraph(TRangeInp& record) {
    // The limits are checked before anything on the picture changes.
    plot_.Setup(record, target_.PictureArea());
    // The new frame replaces what was on the picture, so the old undo copy no longer applies.
    target_.DropUndo();
    target_.ShowGraph();
    plot_.DrawFrame(target_.Picture());
    plot_.SetValid(true);
    return true;
}

void PlotCommands::AddOverGraph() {
    // Saving first makes the copy hold the picture as it was before the new curves.
    target_.SaveUndo();
    if (!target_.GraphShown()) target_.ShowGraph();
}

std::vector<CurveFunction> PlotCommands::CompileLines(std::span<Expression* const> lines) {
    // Cleared first, so FaultyLine reports only this command's failure.
    faultyLine_ = nullptr;
    if (lines.empty()) throw Error(kNoExpressionsMessage);
    // Clearing invalidates the curve functions of any earlier command, since they refer to these
    // blocks.
    compiled_.clear();
    compiled_.reserve(lines.size());
    for (Expression* line : lines) {
        try {
            slot::PrepareFt(*line, false, calc_.Env());
        } catch (...) {
            // The line is recorded before rethrowing so the caller can show it with its fault.
            faultyLine_ = line;
            throw;
        }
        // A copy of the slot, so that each curve evaluates on its own.
        compiled_.push_back(slot::Block());
    }
    std::vector<CurveFunction> curves;
    for (CompiledBlock& block : compiled_) {
        // Each function refers to its block in compiled_, so it is usable only until the next
        // CompileLines.
        curves.push_back([&block](Real t) { return block.EvaluateWithParams(t, 0, 0, 0); });
    }
    return curves;
}

void PlotCommands::DrawCurves(std::span<const CurveFunction> curves) {
    // The sound plays only when every curve drew; an Abort from poll skips it, but the bracket
    // still ends.
    ComputationBracket bracket(target_);
    const Poll poll = BusyPoll();
    for (const CurveFunction& f : curves)
        plot_.DrawFunction(target_.Picture(), f, poll);
    target_.PlaySound(PanelSound::Ok);
}

bool PlotCommands::Draw(Expression& line, TRangeInp& record) {
    // A single line goes through Multi, so both commands share compiling and canvas preparation.
    Expression* const lines[] = {&line};
    return Multi(lines, record);
}

bool PlotCommands::Multi(std::span<Expression* const> lines, TRangeInp& record) {
    const std::vector<CurveFunction> curves = CompileLines(lines);
    // Drawing is added only when a graph is both shown and on the picture; otherwise a new graph
    // starts with the limits box.
    if (target_.GraphShown() && GraphOnPicture()) {
        AddOverGraph();
    } else {
        auto find = [this, &curves](TRangeInp& r) {
            FindFunctionRange(r, curves, [this] { return uniform_(); });
            // Find sets the y limits (fields 3 and 4) from the curves, then spreads them if they
            // are flat.
            SpreadFlatPair(r.Value(3), r.Value(4));
        };
        if (!AskLimitsWithFind(target_, record, find)) return false;
        NewGraph(record);
    }
    DrawCurves(curves);
    return true;
}

bool PlotCommands::NewPointsGraph(const PointSource& points, TRangeInp& record) {
    // Find takes all four limits from the points, so it needs none typed.
    auto find = [&points](TRangeInp& r) { FindPointsRange(r, points); };
    if (!AskLimitsWithFind(target_, record, find, FieldSet{})) return false;
    return NewGraph(record);
}

bool PlotCommands::PreparePointsCanvas(const PointSource& points, TRangeInp& record) {
    if (GraphOnPicture()) {
        // Here Cancel is offered, and closing the question counts as Cancel.
        switch (target_.Ask(kClearCanvasQuestion, true)) {
            case Answer::Cancel:
                return false;
            case Answer::No:
                // No keeps the existing scales; the points are drawn over the graph.
                AddOverGraph();
                return true;
            case Answer::Yes:
                break;
        }
    }
    return NewPointsGraph(points, record);
}

void PlotCommands::DrawPointsAndCurve(const PointSource& points, const CurveFunction* curve) {
    ComputationBracket bracket(target_);
    const Poll poll = BusyPoll();
    plot_.DrawPoints(target_.Picture(), points, poll);
    // The curve is drawn after the points so it lies on top of them.
    if (curve != nullptr) plot_.DrawFunction(target_.Picture(), *curve, poll);
    target_.PlaySound(PanelSound::Ok);
}

bool PlotCommands::PointsOnly(const PointSource& points, TRangeInp& record) {
    if (!PreparePointsCanvas(points, record)) return false;
    DrawPointsAndCurve(points, nullptr);
    return true;
}

bool PlotCommands::PointsAndCurve(const PointSource& points, const CurveFunction& f,
                                  TRangeInp& record) {
    if (!PreparePointsCanvas(points, record)) return false;
    DrawPointsAndCurve(points, &f);
    return true;
}

bool PlotCommands::RegressionCurve(const PointSource& points, const CurveFunction& polynomial,
                                   TRangeInp& record) {
    if (GraphOnPicture()) {
        switch (target_.Ask(kClearForRegressionQuestion, true)) {
            case Answer::Cancel:
                return false;
            case Answer::No:
                AddOverGraph();
                // Only the polynomial is drawn over the existing graph, not the points.
                DrawCurves({&polynomial, 1});
                return true;
            case Answer::Yes:
                break;
        }
    } else if (target_.Ask(kDrawRegressionQuestion, false) != Answer::Yes) {
        return false;
    }
    if (!NewPointsGraph(points, record)) return false;
    DrawPointsAndCurve(points, &polynomial);
    return true;
}

void PlotCommands::ShowHistogram(const TC_Histog& histogram) {
    ComputationBracket bracket(target_);
    target_.ShowGraph();
    // The histogram's limits are checked before anything is painted, so the
    // undo copy goes only once the new frame is there.
    plot_.DrawHistogram(target_.Picture(), histogram, target_.PictureArea());
    target_.DropUndo();
    target_.PlaySound(PanelSound::Ok);
    // Valid is set only after the histogram drew and the undo copy was dropped.
    plot_.SetValid(true);
}

void PlotCommands::HistogramWithDensity(const TC_Histog& histogram, const CurveFunction& density) {
    ShowHistogram(histogram);
    // The copy is saved after the histogram, so Undo removes only the density curve.
    target_.SaveUndo();
    // A second bracket, since the one in ShowHistogram has already ended.
    ComputationBracket bracket(target_);
    DensityOverHistogram(plot_, target_.Picture(), density, histogram.BinWidth(),
                         histogram.PointCount(), BusyPoll());
    target_.PlaySound(PanelSound::Ok);
}

bool PlotCommands::Ode(NumericCommands& numeric, std::span<const OdeLine> lines,
                       TRangeInp& odeRange, TRangeInp& graphRange) {
    if (lines.empty()) throw Error(kNoExpressionsMessage);
    // Cancel here comes before any integration or drawing.
    if (!target_.AskLimits(odeRange)) return false;
    const Real from = odeRange.Value(1);
    const Real to = odeRange.Value(2);

    std::vector<OdeEquation> equations;
    std::vector<std::size_t> drawnComponents;  // of the state vector, in line order
    for (const OdeLine& line : lines) {
        equations.push_back({line.line, line.argument});
        if (line.drawn)
            drawnComponents.push_back(static_cast<std::size_t>(line.argument - tk::kV1));
    }

    // Freed when the command ends, however it ends.
    std::optional<TPlotBuffer> buffer;
    OdeOutput output;
    // One row buffer is reused for every accepted step.
    std::vector<Real> row(drawnComponents.size());
    if (!drawnComponents.empty()) {
        buffer.emplace(static_cast<int>(drawnComponents.size()),
                       std::fabs(to - from) / kOdePlotRows, kOdePlotRows);
        output = [&](std::span<const Real> v, Real t) {
            for (std::size_t i = 0; i < drawnComponents.size(); ++i)
                row[i] = drawnComponents[i] < v.size() ? v[drawnComponents[i]] : UndefinedValue();
            buffer->Add(t, row);
        };
    }
    {
        // The inner scope ends the computation before the sound and before DrawSolutions may open
        // the limits box.
        ComputationBracket bracket(target_);
        numeric.Ode(equations, {from, to, odeRange.Value(3)}, output, BusyPoll());
    }
    target_.PlaySound(PanelSound::Done);
    // With no drawn lines the command only integrates.
    if (!buffer) return true;
    DrawSolutions(*buffer, from, to, graphRange, true);
    return true;
}

bool PlotCommands::OdeSolutions(const OdePlotRun& run, TRangeInp& graphRange) {
    if (run.components.empty()) {
        // With no components to draw, the run integrates with an empty output and nothing is
        // drawn.
        run.integrate({});
        return true;
    }
    // Freed when the command ends, however it ends.
    TPlotBuffer buffer(static_cast<int>(run.components.size()),
                       std::fabs(run.to - run.from) / kOdePlotRows, kOdePlotRows);
    std::vector<Real> row(run.components.size());
    run.integrate([&](std::span<const Real> v, Real t) {
        for (std::size_t i = 0; i < run.components.size(); ++i) {
            const auto component = static_cast<std::size_t>(run.components[i]);
            row[i] = component < v.size() ? v[component] : UndefinedValue();
        }
        buffer.Add(t, row);
    });
    return DrawSolutions(buffer, run.from, run.to, graphRange, false);
}

bool PlotCommands::DrawSolutions(const TPlotBuffer& buffer, Real from, Real to,
                                 TRangeInp& graphRange, bool sound) {
    if (target_.GraphShown() && GraphOnPicture()) {
        AddOverGraph();
    } else {
        TRangeInp& record = graphRange;
        const FindCallback find = [&buffer](TRangeInp& r) {
            const FoundRange found = buffer.MinMax();
            // The error travels out of the limits box's Find, or is caught below when the y limits
            // are prefilled.
            if (!found.found) throw Error(kNoComputeMessage);
            r.Value(3) = found.min;
            r.Value(4) = found.max;
            SpreadFlatPair(r.Value(3), r.Value(4));
        };
        TRangeInp shown = record;
        // The x limits are forced to the integration range in rising order; From 5 and To 0 give
        // 0..5.
        shown.Value(1) = std::min(from, to);
        shown.Value(2) = std::max(from, to);
        if (!shown.valid) {
            // A new record shows its fields only once confirmed; the y
            // limits start as Find would set them.
            try {
                // When no value is finite the y limits stay as they were and the record stays not
                // valid.
                find(shown);
                shown.valid = true;
            } catch (const Error&) {
            }
        }
        if (!AskLimitsWithFind(target_, shown, find)) return false;
        // The record takes the confirmed copy only on OK.
        record = std::move(shown);
        NewGraph(record);
    }

    ComputationBracket bracket(target_);
    Canvas& canvas = target_.Picture();
    const Poll poll = BusyPoll();
    for (int curve = 1; curve <= buffer.Curves(); ++curve) {
        plot_.NextCurveColor(canvas);
        // Count rows give Count - 1 segments, so a single row draws nothing.
        for (int i = 1; i < buffer.Count(); ++i) {
            plot_.DrawSegment(canvas, buffer.Abscissa(i), buffer.Value(curve, i),
                              buffer.Abscissa(i + 1), buffer.Value(curve, i + 1));
        }
        // Polling once per curve lets a long system be interrupted between curves.
        poll();
    }
    // Ode passes true and sounds after its own "done"; OdeSolutions passes false.
    if (sound) target_.PlaySound(PanelSound::Ok);
    return true;
}

}  // namespace qc
