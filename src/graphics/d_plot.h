// The plot engine: frame, ticks, grid and labels of a graph, conversion
// between graph values and pixels, adaptive function curves, scatter points,
// segments and histogram bars, all drawn on a Canvas.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "graphics/d_draw.h"
#include "graphics/d_range.h"
#include "numeric/D_Error.h"
#include "numeric/D_Real.h"

namespace qc {

class TC_Histog;

inline constexpr const char* kNarrowLimitsMessage = "Plot limits too narrow";
inline constexpr const char* kNothingPlottedMessage = "Plot";

// Points for a scatter plot, numbered 1..Count().
class PointSource {
  public:
    virtual ~PointSource() = default;
    virtual int Count() const = 0;
    // False when the points have no Y (a buffer of single values).
    virtual bool HasY() const = 0;
    virtual Real X(int i) const = 0;
    virtual Real Y(int i) const = 0;
};

// Points held in two arrays side by side; empty ys means single values.
class PointArrays : public PointSource {
  public:
    PointArrays(std::span<const Real> xs, std::span<const Real> ys) : xs_(xs), ys_(ys) {}
    int Count() const override {
        return static_cast<int>(ys_.empty() ? xs_.size() : std::min(xs_.size(), ys_.size()));
    }
    bool HasY() const override { return !ys_.empty(); }
    Real X(int i) const override { return xs_[i - 1]; }
    Real Y(int i) const override { return ys_[i - 1]; }

  private:
    std::span<const Real> xs_;
    std::span<const Real> ys_;
};

// Subdivision settings of the adaptive curve.
struct DetailLevel {
    Real tolerance;    // allowed bend in pixels of y
    int initialSteps;  // equal steps across the x range
    int maxDepth;      // deepest subdivision of one step
};
inline constexpr std::array<DetailLevel, 2> kDetailLevels = {{{0.8L, 49, 2}, {0.2L, 99, 8}}};

struct PlotOptions {
    bool drawGrid = true;
    bool drawAxes = false;
    bool fineDetail = false;       // detail level 1
    bool whiteBackground = false;  // theme 1
    bool graphsInWindow = false;   // the picture lives in the graph window
};

// Ticks of one axis: linear values, or decades on a logarithmic axis.
// factor is 1 for the x axis and 1.5 for the y axis.
std::vector<Real> LinearTicks(Real min, Real max, Real factor);
std::vector<Real> LogTicks(Real min, Real max);
// A tick label: the value (10^v on a log axis) in the compact number form
// with 12 significant digits, at most 20 characters.
std::string TickLabel(Real v, bool log);

struct PixelHit {
    PixelPoint pixel;
    bool inside = false;  // within the plot rectangle
};

struct ValueHit {
    Real x = 0;
    Real y = 0;
    bool inside = false;
};

class TC_Plot {
  public:
    TC_Plot() = default;

    PlotOptions& Options() { return options_; }
    const PlotOptions& Options() const { return options_; }

    // The range the graph was set up with, as given (log axes not converted).
    const TRangeInp& Range() const { return range_; }
    // Whether the picture holds a graph drawn with this range.
    bool IsValid() const { return range_.valid; }
    void SetValid(bool valid) { range_.valid = valid; }

    // Curve colour counter 0..7; each curve, point set or histogram advances
    // it before drawing, so the first drawing uses palette entry 1.
    int ColorCounter() const { return colorCounter_; }
    void SetColorCounter(int counter);
    void NextCurveColor(Canvas& canvas);

    // Takes the limits (fields 1..4 as x min, x max, y min, y max, with
    // LogX and LogY) and the pixel area for the whole graph. Raises
    // "Plot limits too narrow" when either pair is closer than a millionth
    // of its magnitude (a half on a log axis) or unusable on its axis.
    void Setup(const TRangeInp& range, const PixelRect& outer);
    // Computes the plot rectangle, scales, ticks and labels for the canvas's
    // font without painting (the frame of a graph restored from a picture).
    void LayOut(const Canvas& canvas);
    // LayOut, then paints background, frame, ticks, grid, axes and labels.
    void DrawFrame(Canvas& canvas);

    // log10 is applied on log axes; inside is false also for values a log
    // axis cannot show.
    PixelHit ValueToPixel(Real x, Real y) const;
    ValueHit PixelToValue(int px, int py) const;

    // The adaptive curve of f in the next palette colour. Samples where f
    // raises Error are left out; raises "Plot" when no sample computed.
    void DrawFunction(Canvas& canvas, const CurveFunction& f, const Poll& poll);
    // A line in the current colour between two graph points, cut to the plot
    // rectangle; points the axes cannot show draw nothing.
    void DrawSegment(Canvas& canvas, Real x1, Real y1, Real x2, Real y2);
    // Markers in the next palette colour for the points inside the limits.
    void DrawPoints(Canvas& canvas, const PointSource& points, const Poll& poll);
    // Sets up a graph for the histogram's bins over outer and draws frame
    // and bars.
    void DrawHistogram(Canvas& canvas, const TC_Histog& histogram, const PixelRect& outer);

    // ---- Layout after DrawFrame or LayOut --------------------------------
    const PixelRect& OuterRect() const { return outer_; }
    const PixelRect& PlotRect() const { return plot_; }
    Real XPerPixel() const { return xPerPixel_; }
    Real YPerPixel() const { return yPerPixel_; }
    // Axis limits as used for drawing: decades on a log axis.
    Real XMin() const { return xMin_; }
    Real XMax() const { return xMax_; }
    Real YMin() const { return yMin_; }
    Real YMax() const { return yMax_; }
    const std::vector<Real>& XTicks() const { return xTicks_; }
    const std::vector<Real>& YTicks() const { return yTicks_; }

  private:
    struct Sample {
        Real x = 0;
        Real y = 0;
        bool computed = false;
        bool low = false;
        bool high = false;
        PixelPoint pixel;
        bool Drawable() const { return computed && !low && !high; }
    };

    Sample TakeSample(const CurveFunction& f, Real x);
    void DrawPiece(Canvas& canvas, const CurveFunction& f, const Sample& a, const Sample& b);
    void DrawYTicks(Canvas& canvas, int h, int w);
    void DrawXTicks(Canvas& canvas, int w);
    void TickLine(Canvas& canvas, bool zeroLine, PixelPoint from, PixelPoint to);

    PlotOptions options_;
    TRangeInp range_;
    PixelRect outer_;
    PixelRect plot_;
    Real xMin_ = 0, xMax_ = 1, yMin_ = 0, yMax_ = 1;
    Real xPerPixel_ = 1, yPerPixel_ = 1;
    Real yBandLow_ = -1, yBandHigh_ = 2;
    std::vector<Real> xTicks_, yTicks_;
    std::vector<std::string> xLabels_, yLabels_;
    int colorCounter_ = 0;

    // State of one DrawFunction.
    Real curvatureTolerance_ = 0;
    Real jumpThreshold_ = 0;
    int depth_ = 0;
    int maxDepth_ = 0;
    bool anyComputed_ = false;
};

}  // namespace qc
