// Smooth pictures at several device pixel ratios against the plain pixel
// grid, the same picture as an SVG file, and clicks on a sharp picture.
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "graphics/d_plot.h"
#include "graphics/qc_canvas_qt.h"
#include "graphics/qc_imagefile_qt.h"
#include "graphics/qc_picwin.h"
#include "graphics/qc_picwinModel.h"

namespace qc {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

TRangeInp Limits(Real x1, Real x2, Real y1, Real y2) {
    TRangeInp r = MakeGraphRange("Function Graph Range");
    r.values = {x1, x2, y1, y2};
    return r;
}

// A frame with grid and axes and one curve with a pole, in palette entry 1
// of the black theme (yellow); poll runs before each step of the curve.
TC_Plot DrawPole(Canvas& canvas, const Poll& poll = nullptr) {
    TC_Plot plot;
    plot.Options().drawAxes = true;
    plot.Setup(Limits(-3, 3, -4, 4), {0, 0, kWidth - 1, kHeight - 1});
    plot.DrawFrame(canvas);
    plot.DrawFunction(
        canvas, [](Real t) { return 1 / (t - 1) + t; }, poll);
    return plot;
}

// How much of a pixel the yellow curve covers, alone or over the grey frame
// and grid: yellow has no blue, grey as much blue as red and green.
double CurveCover(QRgb c) {
    return std::max(0, std::min(qRed(c), qGreen(c)) - qBlue(c)) / 255.0;
}

bool CurveInk(QRgb c) {
    return CurveCover(c) > 0.375;
}

struct Ink {
    std::vector<QPoint> pixels;  // device pixels
    // Mean position of the ink in the picture's pixels, weighted by cover.
    double meanX = 0;
    double meanY = 0;
};

Ink CurveInkOf(const QtCanvas& canvas) {
    const QImage& image = canvas.Image();
    const double ratio = canvas.Ratio();
    Ink ink;
    double cover = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double c = CurveCover(image.pixel(x, y));
            if (CurveInk(image.pixel(x, y))) ink.pixels.emplace_back(x, y);
            ink.meanX += c * (x + 0.5) / ratio;
            ink.meanY += c * (y + 0.5) / ratio;
            cover += c;
        }
    }
    if (cover > 0) {
        ink.meanX /= cover;
        ink.meanY /= cover;
    }
    return ink;
}

TEST(SmoothPicture, CurvesLieOnThePlainGridAtEveryRatioScaled) {
    QtCanvas plain(kWidth, kHeight, 1, PixelStyle::Exact);
    DrawPole(plain);
    const Ink reference = CurveInkOf(plain);
    ASSERT_GT(reference.pixels.size(), 300u);
    std::vector<bool> onReference(static_cast<std::size_t>(kWidth * kHeight), false);
    for (const QPoint& p : reference.pixels)
        onReference[static_cast<std::size_t>(p.y() * kWidth + p.x())] = true;
    // Within two pixels: a curve's end is capped on its last pixel, which
    // the plain grid leaves out.
    const auto nearReference = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (x + dx >= 0 && x + dx < kWidth && y + dy >= 0 && y + dy < kHeight &&
                    onReference[static_cast<std::size_t>((y + dy) * kWidth + x + dx)])
                    return true;
        return false;
    };

    std::vector<Ink> inks;
    for (const int ratio : {1, 2}) {
        SCOPED_TRACE(ratio);
        QtCanvas smooth(kWidth, kHeight, ratio);
        const TC_Plot plot = DrawPole(smooth);
        // Scales and layout count in the picture's own pixels.
        EXPECT_EQ(plot.PlotRect(), DrawPole(plain).PlotRect());
        EXPECT_EQ(smooth.Image().size(), QSize(kWidth * ratio, kHeight * ratio));
        const Ink ink = CurveInkOf(smooth);
        const QImage& image = smooth.Image();
        // Nothing lost: every pixel of the plain curve is inked.
        int lost = 0;
        for (const QPoint& p : reference.pixels) {
            bool inked = false;
            for (int dy = 0; dy < ratio && !inked; ++dy)
                for (int dx = 0; dx < ratio && !inked; ++dx)
                    inked = CurveInk(image.pixel(p.x() * ratio + dx, p.y() * ratio + dy));
            if (!inked && ++lost <= 5) ADD_FAILURE() << "no ink at " << p.x() << "," << p.y();
        }
        // Nothing astray: every inked pixel lies on or beside the plain
        // curve (no line joins the branches of the pole).
        int astray = 0;
        for (const QPoint& p : ink.pixels) {
            if (!nearReference(p.x() / ratio, p.y() / ratio) && ++astray <= 5)
                ADD_FAILURE() << "ink astray at " << p.x() << "," << p.y();
        }
        EXPECT_EQ(lost + astray, 0);
        inks.push_back(ink);
    }
    // Not shifted: the curve's ink is centred alike at both ratios.
    EXPECT_NEAR(inks[0].meanX, inks[1].meanX, 0.15);
    EXPECT_NEAR(inks[0].meanY, inks[1].meanY, 0.15);
    EXPECT_GT(inks[1].pixels.size(), 3 * inks[0].pixels.size());
}

TEST(SmoothPicture, ShownMidwayAndAtTheEndTheSameAsShownOnlyAtTheEnd) {
    QtCanvas atEnd(kWidth, kHeight, 1, PixelStyle::Exact);
    DrawPole(atEnd);
    QtCanvas midway(kWidth, kHeight, 1, PixelStyle::Exact);
    int shown = 0;
    DrawPole(midway, [&] {
        if (++shown % 7 == 0) static_cast<void>(midway.Image());
    });
    EXPECT_EQ(midway.Image(), atEnd.Image());

    // The undo copy keeps the picture as it was; drawing goes on after it.
    QtCanvas picture(kWidth, kHeight);
    DrawPole(picture);
    const QImage before = picture.Image().copy();
    const PictureDrawing kept = picture.Snapshot();
    picture.SetColor(0xFF0000);
    picture.MoveTo(0, 0);
    picture.LineTo(kWidth - 1, kHeight - 1);
    EXPECT_NE(picture.Image(), before);
    picture.Restore(kept);
    EXPECT_EQ(picture.Image(), before);
}

// The stroke colour each <path> of an SVG file is drawn in (the colour is
// given by the group around it) and the file's view box.
struct SvgPaths {
    std::map<std::string, int> pathsByStroke;
    QString viewBox;
    bool parsed = false;
};

SvgPaths ReadSvg(const std::string& bytes) {
    SvgPaths svg;
    QXmlStreamReader reader(QByteArray::fromStdString(bytes));
    std::vector<QString> strokes;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QXmlStreamAttributes attributes = reader.attributes();
            QString stroke = strokes.empty() ? QString() : strokes.back();
            if (attributes.hasAttribute(QStringLiteral("stroke")))
                stroke = attributes.value(QStringLiteral("stroke")).toString();
            strokes.push_back(stroke);
            if (reader.name() == QStringLiteral("svg"))
                svg.viewBox = attributes.value(QStringLiteral("viewBox")).toString();
            if (reader.name() == QStringLiteral("path")) ++svg.pathsByStroke[stroke.toStdString()];
        } else if (reader.isEndElement()) {
            strokes.pop_back();
        }
    }
    svg.parsed = !reader.hasError();
    return svg;
}

TEST(SvgPicture, EveryCurveIsOnePath) {
    QtCanvas picture(400, 300, 2);
    TC_Plot plot;
    plot.Options().whiteBackground = true;
    plot.Setup(Limits(-4, 4, -3, 3), {0, 0, 399, 299});
    plot.DrawFrame(picture);
    // Palette entries 1 to 3 of the white theme; the tangent breaks at its
    // poles and leaves the plot rectangle between them.
    plot.DrawFunction(
        picture, [](Real t) { return std::sin(t); }, nullptr);
    plot.DrawFunction(
        picture, [](Real t) { return std::tan(t); }, nullptr);
    plot.DrawFunction(
        picture, [](Real t) { return t * t / 4 - 2; }, nullptr);

    const SvgPaths svg = ReadSvg(SvgFile(picture));
    ASSERT_TRUE(svg.parsed);
    EXPECT_EQ(svg.viewBox, QStringLiteral("0 0 400 300"));
    for (const std::string stroke : {"#808000", "#000080", "#800080"})
        EXPECT_EQ(svg.pathsByStroke.count(stroke) ? svg.pathsByStroke.at(stroke) : 0, 1) << stroke;
    // The frame and grid are there too.
    EXPECT_GT(svg.pathsByStroke.count("#808080") + svg.pathsByStroke.count("#202020"), 0u);

    EXPECT_EQ(SvgFile(QtCanvas(0, 0)), "");
}

TEST(SharpView, AClickIsReadInThePicturesOwnPixels) {
    QtCanvas sharp(kWidth, kHeight, 2);
    QtCanvas plain(kWidth, kHeight);
    TC_Plot sharpPlot = DrawPole(sharp);
    TC_Plot plainPlot = DrawPole(plain);
    sharpPlot.SetValid(true);
    plainPlot.SetValid(true);

    // The view's reading of a point (no mouse event: a pointing device
    // would outlive the application this program makes on the side).
    TPictureView view;
    view.SetPicture(&sharp);
    view.resize(kWidth, kHeight);
    const QPoint at(kWidth / 3, kHeight / 4);
    EXPECT_EQ(view.PicturePixel(at), at);

    // The same X and Y as on a picture of ratio 1.
    const std::optional<GraphPopup> onSharp = PicWinModel(sharpPlot).GraphClick(at.x(), at.y());
    const std::optional<GraphPopup> onPlain = PicWinModel(plainPlot).GraphClick(at.x(), at.y());
    ASSERT_TRUE(onSharp && onPlain);
    EXPECT_EQ(onSharp->x, onPlain->x);
    EXPECT_EQ(onSharp->y, onPlain->y);

    // A view twice the picture's size halves the point.
    view.resize(2 * kWidth, 2 * kHeight);
    EXPECT_EQ(view.PicturePixel(2 * at), at);
}

}  // namespace
}  // namespace qc
