/*
 * Checks that a QtCanvas in exact pixel style paints the same pixels as ReferenceCanvas, which
 * records every device call and paints its own plain grid. The same scene is drawn on both
 * canvases. Every pixel outside a text box must match, and every text box must show some ink.
 * Further tests check that drawing stays inside the clip and the picture, that engine bytes
 * convert to the expected Unicode text with monospaced metrics, and that a 0 x 0 picture takes
 * drawing calls but keeps a null image.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "../recording_canvas.h"
#include "graphics/d_histog.h"
#include "graphics/d_plot.h"
#include "graphics/qc_canvas_qt.h"

namespace qc {
namespace {

Color ColorAt(const QImage& image, int x, int y) {
    // The mask drops the alpha byte of the QRgb, so the result compares directly with the 24-bit
    // colours used in these tests.
    return image.pixel(x, y) & 0xFFFFFF;
}

// Records like RecordingCanvas, with the text metrics of a Qt canvas, and
// paints a plain pixel grid the way every picture must: fills and pixels
// within the clip, lines on the pixels of ForEachLinePixel. Text is kept as
// the boxes its metrics give.
class ReferenceCanvas : public test::RecordingCanvas {
  public:
    // metrics_ is a reference, so the Qt canvas passed in must outlive this one.
    ReferenceCanvas(const QtCanvas& metrics, int width, int height)
        : metrics_(metrics),
          width_(width),
          height_(height),
          grid_(static_cast<std::size_t>(width * height), kBackgroundColor[kBlackTheme]) {
        // Only DeviceClip sets within_, which the fills and Set consult, so the clip starts at the
        // whole picture.
        ClipTo(0, 0, width - 1, height - 1);
    }

    // Borrowing the Qt canvas's metrics keeps text-dependent layout and label boxes identical on
    // both canvases.
    int TextWidth(const std::string& text) const override { return metrics_.TextWidth(text); }
    int TextHeight(const std::string& text) const override { return metrics_.TextHeight(text); }

    // Row-major lookup with no bounds check, so callers pass coordinates inside the picture.
    Color At(int x, int y) const { return grid_[static_cast<std::size_t>(y * width_ + x)]; }
    bool InText(int x, int y) const {
        for (const PixelRect& box : textBoxes)
            if (box.Contains({x, y})) return true;
        return false;
    }

    // Holds one clipped box per DeviceText call, in call order, so textBoxes[i] belongs to
    // texts[i].
    std::vector<PixelRect> textBoxes;

  protected:
    void DeviceClip(const PixelRect& clip) override {
        RecordingCanvas::DeviceClip(clip);
        // The clip is cut down to the picture so grid indices stay in range: a clip of
        // (-10,-10,100,100) on 640 x 480 becomes (0,0,100,100).
        within_ = {std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, width_ - 1),
                   std::min(clip.bottom, height_ - 1)};
    }
    void DeviceFill(const PixelRect& area, Color c) override {
        RecordingCanvas::DeviceFill(area, c);
        // The loops run over the intersection of the area and within_ only, so an area wholly
        // outside gives empty ranges and paints nothing.
        for (int y = std::max(area.top, within_.top); y <= std::min(area.bottom, within_.bottom);
             ++y)
            for (int x = std::max(area.left, within_.left);
                 x <= std::min(area.right, within_.right); ++x)
                Set(x, y, c);
    }
    void DeviceLine(PixelPoint from, PixelPoint to, Color c) override {
        RecordingCanvas::DeviceLine(from, to, c);
        // ForEachLinePixel gets within_, so even a line with far-off endpoints visits only clipped
        // pixels.
        ForEachLinePixel(from, to, within_, [&](int x, int y) { Set(x, y, c); });
    }
    void DevicePixel(int x, int y, Color c) override {
        RecordingCanvas::DevicePixel(x, y, c);
        Set(x, y, c);
    }
    void DeviceText(int x, int y, const std::string& text, Color c) override {
        RecordingCanvas::DeviceText(x, y, text, c);
        // The box starts at the text's top-left corner and spans the measured size, then is
        // clipped: text at x=100 that is 24 wide covers columns 100 to 123.
        textBoxes.push_back({std::max(x, within_.left), std::max(y, within_.top),
                             std::min(x + TextWidth(text) - 1, within_.right),
                             std::min(y + TextHeight(text) - 1, within_.bottom)});
    }

  private:
    // Set is the only writer of grid_ and drops anything outside the current clip.
    void Set(int x, int y, Color c) {
        if (within_.Contains({x, y})) grid_[static_cast<std::size_t>(y * width_ + x)] = c;
    }

    const QtCanvas& metrics_;
    int width_;
    int height_;
    std::vector<Color> grid_;
    PixelRect within_;
};

TRangeInp Limits(Real x1, Real x2, Real y1, Real y2) {
    TRangeInp r = MakeGraphRange("Function Graph Range");
    r.values = {x1, x2, y1, y2};
    return r;
}

// A function graph with a pole, a second curve, scatter points and a
// segment in the upper left of a 640 x 480 picture, and a histogram in the
// lower right.
void DrawScene(Canvas& canvas, bool white) {
    // The plot takes the 400 x 300 upper-left area, with a pole of 1/(t-1) at t=1. The point at
    // x=9 and the segment from -10 to 10 reach beyond the -4..4 range, which exercises clipping.
    TC_Plot plot;
    plot.Options().whiteBackground = white;
    plot.Options().drawAxes = true;
    plot.Setup(Limits(-4, 4, -3, 3), {0, 0, 399, 299});
    plot.DrawFrame(canvas);
    plot.DrawFunction(
        canvas, [](Real t) { return 1 / (t - 1); }, nullptr);
    plot.DrawFunction(
        canvas, [](Real t) { return std::sin(t); }, nullptr);
    const std::vector<Real> xs = {-3.5L, -2, -0.5L, 0.25L, 2, 3.9L, 9};
    const std::vector<Real> ys = {1, -2.5L, 0.5L, 2.75L, -1, 0, 0};
    plot.DrawPoints(canvas, PointArrays(xs, ys), nullptr);
    plot.DrawSegment(canvas, -10, -10, 10, 10);

    TC_Histog histogram;
    histogram.SetHistogramLimits(0, 10, 10);
    std::vector<Real> values;
    // sin times cos lies in [-1,1], so the values stay between 2.8 and 7.2, inside the 0 to 10
    // limits.
    for (int i = 0; i < 200; ++i)
        values.push_back(5 + 2.2L * std::sin(i * 0.7L) * std::cos(i * 1.3L));
    histogram.CountHistogram(PointArrays(values, {}));
    plot.DrawHistogram(canvas, histogram, {400, 300, 639, 479});
}

class CanvasQt : public ::testing::TestWithParam<bool> {};

TEST_P(CanvasQt, PlotLandsOnTheSamePixelsAsTheReference) {
    const bool white = GetParam();
    QtCanvas qt(640, 480, 1, PixelStyle::Exact);
    // reference keeps a reference to qt and is declared after it, so it is destroyed first.
    ReferenceCanvas reference(qt, 640, 480);
    DrawScene(qt, white);
    DrawScene(reference, white);

    const QImage& image = qt.Image();
    ASSERT_EQ(image.size(), QSize(640, 480));
    int mismatches = 0;
    int curvePixels = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Glyph shapes are not modelled by the grid, so pixels inside text boxes are skipped.
            if (reference.InText(x, y)) continue;
            const Color got = ColorAt(image, x, y);
            // Only the first five mismatches are reported, but all of them are counted.
            if (got != reference.At(x, y) && ++mismatches <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got
                              << " instead of " << reference.At(x, y);
            }
            // Palette row 1 is used for the white theme and row 0 for black, with entry 1 as the
            // colour counted.
            if (got == kCurvePalette[white ? 1 : 0][1]) ++curvePixels;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The first curve really is on the picture: both branches of the pole.
    EXPECT_GT(curvePixels, 300);

    // Every label left ink inside its box (the boxes are excluded above, so
    // nothing was drawn outside them).
    ASSERT_GT(reference.texts.size(), 10u);
    for (std::size_t i = 0; i < reference.textBoxes.size(); ++i) {
        const PixelRect& box = reference.textBoxes[i];
        bool inked = false;
        for (int y = box.top; y <= box.bottom && !inked; ++y)
            for (int x = box.left; x <= box.right && !inked; ++x)
                inked = ColorAt(image, x, y) != reference.At(x, y);
        EXPECT_TRUE(inked) << "label \"" << reference.texts[i].text << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, CanvasQt, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "White" : "Black"; });

TEST(CanvasQtDevice, DrawingKeepsToTheClipAndThePicture) {
    // The clip spans columns 5 to 14 and rows 2 to 7. A line with endpoints a billion pixels away
    // must still land on row 4. The fill reaches rows 2 and 3 only, and Pixel(4,5) falls outside
    // the clip.
    QtCanvas canvas(20, 10, 1, PixelStyle::Exact);
    canvas.SetColor(0xFF0000);
    canvas.ClipTo(5, 2, 14, 7);
    canvas.MoveTo(-1000000000, 4);
    canvas.LineTo(1000000000, 4);
    canvas.FilledBox(-5, -5, 30, 3, true);
    canvas.Pixel(4, 5);
    canvas.Pixel(5, 5);
    canvas.ClipTo(-10, -10, 100, 100);  // beyond the picture
    canvas.SetColor(0x00FF00);
    canvas.TextOut(15, 0, "xyz");
    // The square around the corner pixel shows only its left edge (x=17) and top edge (y=7); the
    // other edges lie beyond the 20 x 10 picture. Columns 15 and up are otherwise unchecked
    // because the text lands there.
    canvas.Marker(19, 9, MarkerKind::Square);

    const QImage& image = canvas.Image();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const Color c = ColorAt(image, x, y);
            const bool inClip = x >= 5 && x <= 14 && y >= 2 && y <= 7;
            const bool red = inClip && (y == 4 || y <= 3 || (x == 5 && y == 5));
            const bool green = (x == 17 && y >= 7) || (y == 7 && x >= 17);
            if (red) {
                EXPECT_EQ(c, 0xFF0000u) << x << "," << y;
            } else if (green) {
                EXPECT_EQ(c, 0x00FF00u) << x << "," << y;
            } else if (x < 15) {
                EXPECT_EQ(c, 0x000000u) << x << "," << y;
            }
        }
    }
}

TEST(CanvasQtDevice, EngineTextIsShownAsWindows1252WithItsPi) {
    EXPECT_EQ(EngineToQString("\xB6 \x80 \xE9 1.5"), QString::fromUtf8("π € é 1.5"));
    QtCanvas canvas(10, 10);
    // A monospaced face: every character, pi included, is equally wide.
    EXPECT_EQ(canvas.TextWidth("\xB6"), canvas.TextWidth("0"));
    EXPECT_EQ(canvas.TextWidth("-1.25"), 5 * canvas.TextWidth("0"));
    EXPECT_GT(canvas.TextHeight("0"), canvas.TextWidth("0"));
}

TEST(CanvasQtDevice, EmptyPictureDrawsNothing) {
    // A zero-sized picture must accept clearing, lines, pixels and text without failing while its
    // image stays null.
    QtCanvas canvas(0, 0);
    canvas.ClearPicture();
    canvas.MoveTo(0, 0);
    canvas.LineTo(5, 5);
    canvas.Pixel(0, 0);
    canvas.TextOut(0, 0, "1");
    EXPECT_TRUE(canvas.Image().isNull());
}

}  // namespace
}  // namespace qc
