/*
 * Turns a range record into a drawn graph. Setup checks and stores the limits, taking log10 on log
 * axes. LayOut derives ticks, labels, the plot rectangle and the units per pixel from the canvas
 * font, and DrawFrame paints them. Every drawing method converts through xMin_, yMin_ and the
 * per-pixel scales, so Setup and then LayOut or DrawFrame must run first. Curves are sampled at
 * equal steps, and each step is bisected until it looks straight, with the state of one curve kept
 * in members.
 */
#include "graphics/d_plot.h"

#include <algorithm>
#include <cmath>

#include "numeric/D_Format.h"

namespace qc {
namespace {

constexpr int kLabelDigits = 12;
constexpr std::size_t kLabelLength = 20;
// Number of candidates offered from the first linear tick; the filter drops those past the axis.
constexpr int kLinearCandidates = 13;

// Pixel coordinates far outside any picture are held at this distance, so
// the conversion to int stays defined for any value.
constexpr Real kPixelLimit = 1e9L;

// Rounds to the nearest pixel (ties to even, as the floating-point unit
// rounds), holding far values and NaN at the pixel limit.
int RoundPixel(Real v) {
    if (!(v > -kPixelLimit)) return -static_cast<int>(kPixelLimit);
    if (v > kPixelLimit) return static_cast<int>(kPixelLimit);
    return static_cast<int>(std::llrint(v));
}

// Keeps tick candidates that lie on the axis (widened by a millionth of its
// span) and snaps those close to zero.
class TickFilter {
  public:
    // Widening by a millionth of the span keeps a tick that misses a limit only by rounding. The
    // zero threshold is a thousandth of the larger limit magnitude, so on -1..1 a candidate of
    // 1e-17 becomes 0.
    TickFilter(Real min, Real max)
        : low_(min - (max - min) * 1e-6L),
          high_(max + (max - min) * 1e-6L),
          zero_(0.001L * std::max(std::fabs(min), std::fabs(max))) {}

    void Offer(Real v) {
        if (v < low_ || v > high_) return;
        ticks_.push_back(std::fabs(v) < zero_ ? 0 : v);
    }
    std::vector<Real> Take() { return std::move(ticks_); }

  private:
    Real low_, high_, zero_;
    std::vector<Real> ticks_;
};

struct SubTick {
    Real mantissa;
    Real maxSpan;  // decades
};
// A sub-tick mantissa is offered in each decade only when the log axis spans at most maxSpan
// decades: one decade gets 2 to 9, two decades get only 2 and 5, and three or more get none.
constexpr std::array<SubTick, 11> kSubTicks = {{{1.2L, 0.6L},
                                                {1.5L, 0.7L},
                                                {2, 2.9L},
                                                {2.5L, 0.6L},
                                                {3, 1.1L},
                                                {4, 1.1L},
                                                {5, 2.9L},
                                                {6, 1.1L},
                                                {7, 1.1L},
                                                {8, 1.1L},
                                                {9, 1.1L}}};

bool LimitsUsable(Real low, Real high, bool log) {
    if (!std::isfinite(low) || !std::isfinite(high)) return false;
    if (log && !(low > 0 && high > 0)) return false;
    // Width is relative to the larger magnitude: 1 and 1.0000005 fail the linear limit, and on a
    // log axis, measured on raw values, 1 and 1.5 fail while 1 and 2 pass. Two zero limits give
    // 0/0, which fails the comparison.
    const Real width = std::fabs(high - low) / std::max(std::fabs(high), std::fabs(low));
    return width >= (log ? 0.499999L : 9.99999e-7L);
}

// Bit codes for the sides of the rectangle a point lies beyond; y grows downward, so above means y
// less than top.
enum OutCode : unsigned { kInside = 0, kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };

unsigned Outside(Real x, Real y, const PixelRect& r) {
    unsigned code = kInside;
    if (x < r.left) code |= kLeft;
    if (x > r.right) code |= kRight;
    if (y < r.top) code |= kAbove;
    if (y > r.bottom) code |= kBelow;
    return code;
}

// Cuts the segment (x1, y1)-(x2, y2) to the rectangle; false when nothing
// of it lies inside. A cut end is placed on the edge it crosses, measured
// from the other end, so an end far outside costs no precision.
bool ClipSegment(Real& x1, Real& y1, Real& x2, Real& y2, const PixelRect& r) {
    unsigned code1 = Outside(x1, y1, r);
    unsigned code2 = Outside(x2, y2, r);
    // Each pass puts one end on one more edge; four passes per end suffice.
    for (int pass = 0; pass < 8; ++pass) {
        if ((code1 | code2) == kInside) return true;
        // Both ends lie beyond the same side, so the segment misses the rectangle.
        if ((code1 & code2) != 0) return false;
        const bool moveFirst = code1 != kInside;
        const unsigned code = moveFirst ? code1 : code2;
        const Real ox = moveFirst ? x2 : x1;  // the end that stays
        const Real oy = moveFirst ? y2 : y1;
        const Real dx = (moveFirst ? x1 : x2) - ox;
        const Real dy = (moveFirst ? y1 : y2) - oy;
        Real x;
        Real y;
        if (code & (kAbove | kBelow)) {
            y = (code & kAbove) ? r.top : r.bottom;
            // dy cannot be zero here, because the staying end is not beyond the same side or the
            // test above would have returned; the same holds for dx below.
            x = ox + (y - oy) * (dx / dy);
        } else {
            x = (code & kLeft) ? r.left : r.right;
            y = oy + (x - ox) * (dy / dx);
        }
        if (moveFirst) {
            x1 = x;
            y1 = y;
            code1 = Outside(x1, y1, r);
        } else {
            x2 = x;
            y2 = y;
            code2 = Outside(x2, y2, r);
        }
    }
    return (code1 | code2) == kInside;
}

}  // namespace

std::vector<Real> LinearTicks(Real min, Real max, Real factor) {
    const Real target = (max - min) * factor;
    // A zero, negative, NaN or infinite span gives no ticks.
    if (!(target > 0) || !std::isfinite(target)) return {};
    Real mantissa;
    Real power;
    SplitDecimal(target, mantissa, power);
    // With the target split into mantissa m and power p, the step is 0.2p for m below 2, 0.5p for
    // m below 5, and p otherwise; a target split as 3 and 10 gives a step of 5.
    const Real step = mantissa < 2 ? 0.2L * power : mantissa < 5 ? 0.5L * power : power;
    // first is the multiple of step nearest min and may lie below it, in which case the filter
    // drops it.
    const Real first = std::nearbyint(min / step) * step;
    TickFilter filter(min, max);
    for (int i = 0; i < kLinearCandidates; ++i)
        filter.Offer(first + i * step);
    return filter.Take();
}

std::vector<Real> LogTicks(Real min, Real max) {
    const Real span = max - min;
    if (!(span > 0) || !std::isfinite(span)) return {};
    const long first = std::lround(std::floor(min));
    const long last = std::lround(std::floor(max));
    const long h = (last - first) / 10;
    // h counts tens of decades, and the step is h + 1, plus one more for even h from 4: 35 decades
    // give a step of 4, and 45 give 6.
    const long step = h + 1 + (h >= 4 && h % 2 == 0 ? 1 : 0);
    TickFilter filter(min, max);
    long g = first;
    for (; g <= last; g += step) {
        filter.Offer(g);
        for (const SubTick& sub : kSubTicks) {
            if (span <= sub.maxSpan) filter.Offer(g + std::log10(sub.mantissa));
        }
    }
    // The major tick after the loop is offered too; the filter keeps it only within the widened
    // limits, as when max lies a hair below that decade.
    filter.Offer(g);
    return filter.Take();
}

std::string TickLabel(Real v, bool log) {
    std::string text = Compact(kLabelDigits, log ? std::pow(10.0L, v) : v);
    if (text.size() > kLabelLength) text.resize(kLabelLength);
    return text;
}

// ---- TC_Plot -------------------------------------------------------------

void TC_Plot::SetColorCounter(int counter) {
    colorCounter_ = counter >= 0 && counter < kPaletteSize ? counter : 0;
}

void TC_Plot::NextCurveColor(Canvas& canvas) {
    // Advancing before use makes counter 0 give entry 1; the palette row comes from the canvas
    // theme.
    colorCounter_ = (colorCounter_ + 1) % kPaletteSize;
    canvas.SetColor(kCurvePalette[canvas.Theme()][colorCounter_]);
}

// Both pairs are checked before anything is stored, so a failed Setup leaves the previous graph
// state intact.
void TC_Plot::Setup(const TRangeInp& range, const PixelRect& outer) {
    if (!LimitsUsable(range.Value(1), range.Value(2), range.logX) ||
        !LimitsUsable(range.Value(3), range.Value(4), range.logY)) {
        throw Error(kNarrowLimitsMessage);
    }
    range_ = range;
    outer_ = outer;
    auto axis = [](Real v, bool log) { return log ? std::log10(v) : v; };
    xMin_ = axis(range.Value(1), range.logX);
    xMax_ = axis(range.Value(2), range.logX);
    yMin_ = axis(range.Value(3), range.logY);
    yMax_ = axis(range.Value(4), range.logY);
    // The band reaches one full y span beyond each limit, so y 0..10 gives -10..20; curve samples
    // outside it count as off the scale.
    yBandLow_ = yMin_ - (yMax_ - yMin_);
    yBandHigh_ = yMax_ + (yMax_ - yMin_);
}

void TC_Plot::LayOut(const Canvas& canvas) {
    xTicks_ = range_.logX ? LogTicks(xMin_, xMax_) : LinearTicks(xMin_, xMax_, 1);
    yTicks_ = range_.logY ? LogTicks(yMin_, yMax_) : LinearTicks(yMin_, yMax_, 1.5L);
    xLabels_.clear();
    yLabels_.clear();
    for (Real v : xTicks_)
        xLabels_.push_back(TickLabel(v, range_.logX));
    int widest = 0;
    for (Real v : yTicks_) {
        yLabels_.push_back(TickLabel(v, range_.logY));
        widest = std::max(widest, canvas.TextWidth(yLabels_.back()));
    }

    const int h = canvas.TextHeight("0");
    const int w = canvas.TextWidth("0");
    // Leaves room on the left for the widest y label plus one digit, half a text line on top, and
    // a text line plus 2 pixels below for the x labels.
    plot_.left = outer_.left + widest + w;
    plot_.top = outer_.top + h / 2;
    plot_.right = outer_.right - w;
    plot_.bottom = outer_.bottom - h - 2;
    // The width and height are made even by trimming the right or top edge.
    if (plot_.Width() % 2 != 0) --plot_.right;
    if (plot_.Height() % 2 != 0) ++plot_.top;
    // A picture too small for its labels still gets a usable scale.
    plot_.right = std::max(plot_.right, plot_.left + 2);
    plot_.bottom = std::max(plot_.bottom, plot_.top + 2);

    xPerPixel_ = (xMax_ - xMin_) / plot_.Width();
    yPerPixel_ = (yMax_ - yMin_) / plot_.Height();
}

void TC_Plot::DrawFrame(Canvas& canvas) {
    LayOut(canvas);
    // LayOut runs first because the rectangle and ticks painted here come from it; the theme is
    // set before clearing so the background takes its colour.
    canvas.SetTheme(options_.whiteBackground ? kWhiteTheme : kBlackTheme);
    canvas.ClipTo(outer_.left, outer_.top, outer_.right, outer_.bottom);
    canvas.ClearPicture();
    canvas.FrameColor();
    canvas.SetPenSolid();
    canvas.Outline(plot_.left, plot_.top, plot_.right, plot_.bottom);
    const int h = canvas.TextHeight("0");
    const int w = canvas.TextWidth("0");
    DrawYTicks(canvas, h, w);
    DrawXTicks(canvas, w);
}

void TC_Plot::TickLine(Canvas& canvas, bool zeroLine, PixelPoint from, PixelPoint to) {
    // Lines are drawn only with the grid on, or with axes on for the zero line. With the grid on,
    // the zero line takes the frame colour; every other case uses the grid colour.
    if (!options_.drawGrid && !(options_.drawAxes && zeroLine)) return;
    if (options_.drawGrid && zeroLine) {
        canvas.FrameColor();
    } else {
        canvas.GridColor();
    }
    canvas.MoveTo(from.x, from.y);
    canvas.LineTo(to.x, to.y);
}

void TC_Plot::DrawYTicks(Canvas& canvas, int h, int w) {
    const PixelRect& r = plot_;
    // Pixel row of value 0: yMin -5 at 0.05 per pixel puts it 100 pixels above the bottom.
    const int zeroPixel = RoundPixel(yMin_ / yPerPixel_) + r.bottom;
    int previousLabel = outer_.bottom;
    for (std::size_t i = 0; i < yTicks_.size(); ++i) {
        const int y = RoundPixel((yMin_ - yTicks_[i]) / yPerPixel_) + r.bottom;
        // Ticks on the top or bottom edge get no marks, since the frame lies there.
        if (y != r.top && y != r.bottom) {
            canvas.FrameColor();
            canvas.MoveTo(r.left - 2, y);
            canvas.LineTo(r.left + 3, y);
            canvas.MoveTo(r.right - 2, y);
            canvas.LineTo(r.right + 3, y);
            TickLine(canvas, y == zeroPixel, {r.left + 3, y}, {r.right - 2, y});
        }
        const int labelY = std::min(y, r.bottom - h / 2 + 3);
        // Ticks come in ascending value, so label rows rise. A label is written only when it is
        // more than a text height above the last one, and the lowest label is held up off the
        // bottom.
        if (previousLabel - labelY > h) {
            const std::string& label = yLabels_[i];
            canvas.FrameColor();
            canvas.TextOut(r.left - canvas.TextWidth(label) - w / 2, labelY - h / 2, label);
            previousLabel = labelY;
        }
    }
}

void TC_Plot::DrawXTicks(Canvas& canvas, int w) {
    const PixelRect& r = plot_;
    const int zeroPixel = r.left - RoundPixel(xMin_ / xPerPixel_);
    // -100 lets the first label through. Each later label needs a one-digit gap after the previous
    // one and is kept within the outer rectangle.
    int previousRight = -100;
    for (std::size_t i = 0; i < xTicks_.size(); ++i) {
        const int x = r.left - RoundPixel((xMin_ - xTicks_[i]) / xPerPixel_);
        if (x != r.left && x != r.right) {
            canvas.FrameColor();
            canvas.MoveTo(x, r.top - 2);
            canvas.LineTo(x, r.top + 3);
            canvas.MoveTo(x, r.bottom - 2);
            canvas.LineTo(x, r.bottom + 3);
            TickLine(canvas, x == zeroPixel, {x, r.top + 3}, {x, r.bottom - 2});
        }
        const std::string& label = xLabels_[i];
        const int width = canvas.TextWidth(label);
        const int labelX = std::max(1, std::min(x - width / 2, outer_.right - width - 1));
        if (labelX > previousRight + w) {
            canvas.FrameColor();
            canvas.TextOut(labelX, r.bottom + 3, label);
            previousRight = labelX + width;
        }
    }
}

PixelHit TC_Plot::ValueToPixel(Real x, Real y) const {
    // A non-positive value on a log axis becomes NaN, which returns the default hit with inside
    // false.
    if (range_.logX) x = x > 0 ? std::log10(x) : NAN;
    if (range_.logY) y = y > 0 ? std::log10(y) : NAN;
    const Real px = (x - xMin_) / xPerPixel_;
    const Real py = plot_.bottom - (y - yMin_) / yPerPixel_;
    if (!std::isfinite(px) || !std::isfinite(py)) return {};
    const PixelPoint pixel{RoundPixel(px) + plot_.left, RoundPixel(py)};
    return {pixel, plot_.Contains(pixel)};
}

ValueHit TC_Plot::PixelToValue(int px, int py) const {
    if (!plot_.Contains({px, py})) return {};
    Real x = (px - plot_.left) * xPerPixel_ + xMin_;
    Real y = (plot_.bottom - py) * yPerPixel_ + yMin_;
    if (range_.logX) x = std::pow(10.0L, x);
    if (range_.logY) y = std::pow(10.0L, y);
    return {x, y, true};
}

TC_Plot::Sample TC_Plot::TakeSample(const CurveFunction& f, Real x) {
    Sample s;
    s.x = x;
    Real v;
    try {
        // x is in axis units, so on a log axis f gets 10^x. Only Error is caught, and it leaves
        // the sample not computed.
        v = f(range_.logX ? std::pow(10.0L, x) : x);
    } catch (const Error&) {
        return s;
    }
    if (range_.logY) v = v > 0 ? std::log10(v) : NAN;
    if (!std::isfinite(v)) return s;
    s.y = v;
    s.computed = true;
    anyComputed_ = true;
    // anyComputed_ is set even for samples off the band, but only samples within the band get a
    // pixel.
    if (v < yBandLow_) {
        s.low = true;
    } else if (v > yBandHigh_) {
        s.high = true;
    } else {
        s.pixel = {RoundPixel((x - xMin_) / xPerPixel_) + plot_.left,
                   RoundPixel(plot_.bottom - (v - yMin_) / yPerPixel_)};
    }
    return s;
}

void TC_Plot::DrawPiece(Canvas& canvas, const CurveFunction& f, const Sample& a, const Sample& b) {
    const Sample m = TakeSample(f, (a.x + b.x) / 2);
    if (!a.Drawable() && !m.Drawable() && !b.Drawable()) return;
    const bool atMaxDepth = depth_ >= maxDepth_;
    if (a.Drawable() && m.Drawable() && b.Drawable()) {
        // A piece counts as straight when the second difference 2m - a - b is within the tolerance
        // and the ends differ by less than the jump threshold. At the depth limit, three drawable
        // samples are joined regardless.
        const bool smooth = std::fabs(2 * m.y - a.y - b.y) < curvatureTolerance_ &&
                            std::fabs(a.y - b.y) < jumpThreshold_;
        if (smooth || atMaxDepth) {
            canvas.MoveTo(a.pixel.x, a.pixel.y);
            canvas.LineTo(m.pixel.x, m.pixel.y);
            canvas.LineTo(b.pixel.x, b.pixel.y);
            return;
        }
    }
    // A piece with both ends off the scale is not followed further: that is
    // what keeps the branches of a pole apart.
    if ((!a.Drawable() && !b.Drawable()) || atMaxDepth) return;
    // depth_ bounds the bisection, so each initial step splits into at most 2 to the power
    // maxDepth_ pieces, which is 256 at fine detail.
    ++depth_;
    DrawPiece(canvas, f, a, m);
    DrawPiece(canvas, f, m, b);
    --depth_;
}

void TC_Plot::DrawFunction(Canvas& canvas, const CurveFunction& f, const Poll& poll) {
    canvas.ClipTo(plot_.left, plot_.top, plot_.right, plot_.bottom);
    canvas.SetPenSolid();
    NextCurveColor(canvas);
    const DetailLevel& level = kDetailLevels[options_.fineDetail ? 1 : 0];
    const Real step = (xMax_ - xMin_) / level.initialSteps;
    // The tolerance is given in pixels and converted to y units, so fine detail allows 0.2 pixel
    // of bend. A jump of more than a fifth of the plot height forces bisection.
    curvatureTolerance_ = level.tolerance * yPerPixel_;
    jumpThreshold_ = 0.2L * yPerPixel_ * plot_.Height();
    maxDepth_ = level.maxDepth;
    anyComputed_ = false;

    Sample a = TakeSample(f, xMin_);
    for (int i = 1; i <= level.initialSteps; ++i) {
        if (poll) poll();
        // Steps are counted rather than summed, so no rounding drift can add
        // a sliver of a step, and the last sample is exactly at x max.
        const Real x = i == level.initialSteps ? xMax_ : xMin_ + i * step;
        const Sample b = TakeSample(f, x);
        // depth_ restarts for each step, and the end sample b becomes the next start.
        depth_ = 0;
        DrawPiece(canvas, f, a, b);
        a = b;
    }
    // The error is raised only after the whole range, so any parts already drawn stay.
    if (!anyComputed_) throw Error(kNothingPlottedMessage);
}

void TC_Plot::DrawSegment(Canvas& canvas, Real x1, Real y1, Real x2, Real y2) {
    canvas.ClipTo(plot_.left, plot_.top, plot_.right, plot_.bottom);
    // Converts to unrounded pixel coordinates so clipping works in real numbers, and rounding
    // happens only afterwards. A non-positive value on a log axis becomes NaN and fails the
    // finiteness check.
    auto toPixel = [this](Real& x, Real& y) {
        if (range_.logX) x = x > 0 ? std::log10(x) : NAN;
        if (range_.logY) y = y > 0 ? std::log10(y) : NAN;
        x = (x - xMin_) / xPerPixel_ + plot_.left;
        y = plot_.bottom - (y - yMin_) / yPerPixel_;
        return std::isfinite(x) && std::isfinite(y);
    };
    if (!toPixel(x1, y1) || !toPixel(x2, y2)) return;
    if (!ClipSegment(x1, y1, x2, y2, plot_)) return;
    canvas.MoveTo(RoundPixel(x1), RoundPixel(y1));
    canvas.LineTo(RoundPixel(x2), RoundPixel(y2));
}

void TC_Plot::DrawPoints(Canvas& canvas, const PointSource& points, const Poll& poll) {
    NextCurveColor(canvas);
    canvas.ClipTo(plot_.left, plot_.top, plot_.right, plot_.bottom);
    const int n = points.Count();
    // Markers shrink as the count grows: 100 points get small squares and 3000 get dots.
    const MarkerKind kind = n <= 64     ? MarkerKind::Square
                            : n <= 512  ? MarkerKind::SmallSquare
                            : n <= 2048 ? MarkerKind::Plus
                                        : MarkerKind::Dot;
    const bool hasY = points.HasY();
    for (int i = 1; i <= n; ++i) {
        // Points without Y draw no markers, though poll still runs for each one.
        if (hasY) {
            Real x = points.X(i);
            Real y = points.Y(i);
            if (range_.logX) x = x > 0 ? std::log10(x) : NAN;
            if (range_.logY) y = y > 0 ? std::log10(y) : NAN;
            // NaN, including the result for a non-positive value on a log axis, fails these
            // comparisons, so such points are skipped.
            if (x >= xMin_ && x <= xMax_ && y >= yMin_ && y <= yMax_) {
                canvas.Marker(RoundPixel((x - xMin_) / xPerPixel_) + plot_.left,
                              RoundPixel((yMin_ - y) / yPerPixel_) + plot_.bottom, kind);
            }
        }
        if (poll) poll();
    }
}

}  // namespace qc
