// Example graphs drawn with the plot engine and saved as PNG files: a check
// that whole pictures come out, and the source of the pictures in docs/.
// They go to a temporary folder, or to the folder named by the environment
// variable QC_PICTURE_DIR when it is set.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "graphics/d_histog.h"
#include "graphics/d_plot.h"
#include "graphics/qc_pngpic.h"

namespace qc {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
const PixelRect kWholePicture{0, 0, kWidth - 1, kHeight - 1};

TRangeInp Limits(Real x1, Real x2, Real y1, Real y2) {
    TRangeInp r = MakeGraphRange("Function Graph Range");
    r.values = {x1, x2, y1, y2};
    return r;
}

// The options a first start has: grid, axes and fine detail on.
TC_Plot StartedPlot(bool white) {
    TC_Plot plot;
    plot.Options().drawGrid = true;
    plot.Options().drawAxes = true;
    plot.Options().fineDetail = true;
    plot.Options().whiteBackground = white;
    return plot;
}

// Normally distributed numbers (Box-Muller) from a reproducible source.
class NormalSource {
  public:
    Real operator()() {
        const Real u = 1 - uniform_();  // in (0, 1]
        const Real v = uniform_();
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * 3.14159265358979323846L * v);
    }

  private:
    SampleGenerator uniform_;
};

void DrawPoles(Canvas& canvas) {
    TC_Plot plot = StartedPlot(false);
    plot.Setup(Limits(-6, 6, -5, 5), kWholePicture);
    plot.DrawFrame(canvas);
    plot.DrawFunction(
        canvas, [](Real t) { return std::tan(t); }, nullptr);
}

void DrawCurves(Canvas& canvas) {
    TC_Plot plot = StartedPlot(true);
    plot.Setup(Limits(0, 10, -1.2L, 1.2L), kWholePicture);
    plot.DrawFrame(canvas);
    plot.DrawFunction(
        canvas, [](Real t) { return std::sin(t); }, nullptr);
    plot.DrawFunction(
        canvas, [](Real t) { return std::cos(2 * t) / 2; }, nullptr);
    plot.DrawFunction(
        canvas, [](Real t) { return std::exp(-t / 4) * std::sin(3 * t); }, nullptr);
}

void DrawScatter(Canvas& canvas) {
    // Points around a parabola with a little noise, and the parabola.
    const auto model = [](Real t) { return t * t / 2 - 2 * t + 1; };
    NormalSource noise;
    std::vector<Real> xs;
    std::vector<Real> ys;
    for (int i = 0; i < 40; ++i) {
        const Real x = -2 + i * 0.2L;
        xs.push_back(x);
        ys.push_back(model(x) + 0.6L * noise());
    }
    TC_Plot plot = StartedPlot(false);
    plot.Setup(Limits(-2, 6, -2, 8), kWholePicture);
    plot.DrawFrame(canvas);
    plot.DrawPoints(canvas, PointArrays(xs, ys), nullptr);
    plot.DrawFunction(canvas, model, nullptr);
}

void DrawHistogramWithDensity(Canvas& canvas) {
    NormalSource normal;
    std::vector<Real> xs;
    for (int i = 0; i < 1000; ++i)
        xs.push_back(normal());
    TC_Histog histogram;
    histogram.SetHistogramLimits(-4, 4, 32);
    histogram.CountHistogram(PointArrays(xs, {}));
    TC_Plot plot = StartedPlot(true);
    plot.DrawHistogram(canvas, histogram, kWholePicture);
    const auto density = [](Real t) {
        return std::exp(-t * t / 2) / std::sqrt(2 * 3.14159265358979323846L);
    };
    DensityOverHistogram(plot, canvas, density, histogram.BinWidth(), histogram.PointCount(),
                         nullptr);
}

struct Example {
    const char* file;
    std::function<void(Canvas&)> draw;
    bool white;
};

TEST(ExamplePictures, WholeGraphsAreSaved) {
    QTemporaryDir temporary;
    const char* chosen = std::getenv("QC_PICTURE_DIR");
    const QDir folder(chosen != nullptr && *chosen != '\0' ? QString::fromLocal8Bit(chosen)
                                                           : temporary.path());
    const std::vector<Example> examples = {
        {"plot-function.png", DrawPoles, false},
        {"plot-multi.png", DrawCurves, true},
        {"plot-scatter.png", DrawScatter, false},
        {"plot-histogram.png", DrawHistogramWithDensity, true},
    };
    for (const Example& example : examples) {
        const QString path = folder.filePath(QString::fromLatin1(example.file));
        ASSERT_TRUE(RenderGraphPng(path.toStdString(), kWidth, kHeight, example.draw))
            << example.file;
        const QImage image(path);
        EXPECT_EQ(image.size(), QSize(kWidth, kHeight)) << example.file;
        // The first curve, point set or bars: in palette entry 1.
        const QRgb first = 0xFF000000u | kCurvePalette[example.white ? 1 : 0][1];
        int firstColour = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (image.pixel(x, y) == first) ++firstColour;
        EXPECT_GT(firstColour, 300) << example.file;
    }
}

}  // namespace
}  // namespace qc
