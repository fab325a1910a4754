// Rendering cost of the plot engine on a canvas that draws nothing: a fine
// detail curve of a function with poles, and a scatter of a full buffer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/d_plot.h"

namespace {

using qc::Real;

// NullCanvas draws nothing. Each device primitive only increments drawn, and text metrics are
// fixed at 7 pixels per character and 13 pixels high, so layout is the same on every machine.
class NullCanvas : public qc::Canvas {
  public:
    int TextWidth(const std::string& text) const override {
        return 7 * static_cast<int>(text.size());
    }
    int TextHeight(const std::string&) const override { return 13; }

    // drawn accumulates over all iterations and is divided by the iteration count when reported.
    long drawn = 0;

  protected:
    void DeviceClip(const qc::PixelRect&) override {}
    void DeviceFill(const qc::PixelRect&, qc::Color) override { ++drawn; }
    void DeviceLine(qc::PixelPoint, qc::PixelPoint, qc::Color) override { ++drawn; }
    void DevicePixel(int, int, qc::Color) override { ++drawn; }
    void DeviceText(int, int, const std::string&, qc::Color) override { ++drawn; }
};

qc::TRangeInp Limits(Real x1, Real x2, Real y1, Real y2) {
    qc::TRangeInp r = qc::MakeGraphRange("Function Graph Range");
    // The values are x1, x2, y1, y2, overwriting whatever MakeGraphRange put there.
    r.values = {x1, x2, y1, y2};
    return r;
}

void BM_FrameAndFineCurveWithPoles(benchmark::State& state) {
    NullCanvas canvas;
    qc::TC_Plot plot;
    plot.Options().fineDetail = true;
    // The plot area is the pixel rectangle from (0, 0) to (799, 599).
    plot.Setup(Limits(-10, 10, -5, 5), {0, 0, 799, 599});
    long evaluations = 0;
    // tan has six poles in the range; the rational term adds one at t = 1.
    const qc::CurveFunction f = [&](Real t) {
        // The counter runs across all iterations and is averaged per iteration below.
        ++evaluations;
        return std::tan(t) + 1 / (t - 1);
    };
    for (auto _ : state) {
        // The frame is drawn in every iteration, so its cost is part of each timing.
        plot.DrawFrame(canvas);
        plot.DrawFunction(canvas, f, [] {});
    }
    state.counters["evaluations"] =
        benchmark::Counter(static_cast<double>(evaluations) / state.iterations());
    state.counters["primitives"] =
        benchmark::Counter(static_cast<double>(canvas.drawn) / state.iterations());
}
BENCHMARK(BM_FrameAndFineCurveWithPoles)->Unit(benchmark::kMillisecond);

void BM_Scatter65535Points(benchmark::State& state) {
    constexpr int kPoints = 65535;
    std::vector<Real> xs(kPoints);
    std::vector<Real> ys(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        // x runs from 0 to 65.534 and |y| stays at most 100, so every point lies inside the limits
        // 0..66 by −120..120.
        xs[i] = i * 0.001L;
        ys[i] = std::sin(xs[i]) * 100;
    }
    NullCanvas canvas;
    qc::TC_Plot plot;
    plot.Setup(Limits(0, 66, -120, 120), {0, 0, 799, 599});
    // LayOut runs once, and the point arrays are built, before the loop, so the timed loop is
    // DrawPoints alone.
    plot.LayOut(canvas);
    const qc::PointArrays points(xs, ys);
    for (auto _ : state)
        plot.DrawPoints(canvas, points, [] {});
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Scatter65535Points)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
