/*
 * Tests the line rasteriser ForEachLinePixel and the Canvas outline helpers built on it.
 * LinePixels gathers, in order, the pixels the rasteriser visits inside a clip rectangle, so each
 * case can compare an exact pixel list. CountingCanvas sends the canvas's device line and pixel
 * calls into a per-pixel hit map. The outline tests can then see both which pixels an outline sets
 * and how many times each one is set.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics/d_draw.h"

namespace qc {
namespace {

// The default clip reaches well past every short test line, so the result is the whole line; only
// the clipping test passes its own rectangle.
std::vector<PixelPoint> LinePixels(PixelPoint from, PixelPoint to,
                                   PixelRect within = {-100, -100, 100, 100}) {
    std::vector<PixelPoint> out;
    ForEachLinePixel(from, to, within, [&](int x, int y) { out.push_back({x, y}); });
    return out;
}

struct LineCase {
    const char* name;
    PixelPoint from;
    PixelPoint to;
    std::vector<PixelPoint> pixels;
};

TEST(LinePixels, StepAlongTheLongerAxisAndStopBeforeTheEnd) {
    // Each expected list has max(|dx|, |dy|) pixels, starts on from and leaves out to. For
    // example, 0,0 to 4,1 gives four pixels, and y steps up at x = 2, where the exact height is
    // 2/4. A zero-length line gives no pixel at all.
    const std::vector<LineCase> cases = {
        {"horizontal", {0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        {"leftwards", {3, 0}, {0, 0}, {{3, 0}, {2, 0}, {1, 0}}},
        {"upwards", {1, 2}, {1, -1}, {{1, 2}, {1, 1}, {1, 0}}},
        {"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        // 1/4, 2/4 and 3/4 of a pixel: the half rounds away from the start.
        {"shallow", {0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"shallow back", {4, 1}, {0, 0}, {{4, 1}, {3, 1}, {2, 0}, {1, 0}}},
        {"steep", {0, 0}, {-1, -4}, {{0, 0}, {0, -1}, {-1, -2}, {-1, -3}}},
        {"one step", {5, 5}, {6, 7}, {{5, 5}, {6, 6}}},
        {"no length", {2, 2}, {2, 2}, {}},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(LinePixels(c.from, c.to), c.pixels) << c.name;
}

TEST(LinePixels, KeepsToTheRectangleWithoutWalkingFarEnds) {
    // Ends two thousand million pixels apart: only the ten columns inside
    // are visited.
    const auto far = LinePixels({-1000000000, 5}, {1000000000, 5}, {0, 0, 9, 9});
    // Columns 0..9 at y = 5 are the ten pixels inside the 0..9 clip. A count of exactly ten shows
    // that none of the off-clip stretch is emitted.
    ASSERT_EQ(far.size(), 10u);
    EXPECT_EQ(far.front(), (PixelPoint{0, 5}));
    EXPECT_EQ(far.back(), (PixelPoint{9, 5}));
    // Extreme ends in both directions stay defined.
    const auto extreme = LinePixels({INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}, {-2, -2, 2, 2});
    EXPECT_LE(extreme.size(), 5u);
    for (PixelPoint p : extreme)
        EXPECT_TRUE((PixelRect{-2, -2, 2, 2}.Contains(p)));
    // A cut line keeps the pixels of the whole line.
    const auto whole = LinePixels({-7, -3}, {20, 9});
    std::vector<PixelPoint> inside;
    for (PixelPoint p : whole)
        if (PixelRect{0, 0, 9, 9}.Contains(p)) inside.push_back(p);
    EXPECT_EQ(LinePixels({-7, -3}, {20, 9}, {0, 0, 9, 9}), inside);
}

// Counts how often each pixel is set.
class CountingCanvas : public Canvas {
  public:
    // clip_ is set only through DeviceClip, and DeviceLine limits its walk to it.
    CountingCanvas() { ClipTo(-50, -50, 50, 50); }
    int TextWidth(const std::string&) const override { return 0; }
    int TextHeight(const std::string&) const override { return 0; }
    std::map<std::pair<int, int>, int> hits;

  protected:
    void DeviceClip(const PixelRect& clip) override { clip_ = clip; }
    void DeviceFill(const PixelRect&, Color) override {}
    // Lines are expanded with the same rasteriser the tests above check, so the hits are exactly
    // the pixels a line sets, with its end pixel left out.
    void DeviceLine(PixelPoint from, PixelPoint to, Color) override {
        ForEachLinePixel(from, to, clip_, [&](int x, int y) { ++hits[{x, y}]; });
    }
    void DevicePixel(int x, int y, Color) override { ++hits[{x, y}]; }
    void DeviceText(int, int, const std::string&, Color) override {}

  private:
    PixelRect clip_;
};

TEST(LinePixels, OutlineSetsEveryEdgePixelOnce) {
    CountingCanvas canvas;
    // x runs from −2 to 3 (6 columns) and y from 1 to 4 (4 rows), so the edges hold 2·6 + 2·2 = 16
    // pixels. A count of 1 for each pixel means no corner is set by two lines.
    canvas.Outline(-2, 1, 3, 4);  // 6 x 4 pixels: 16 on the edges
    EXPECT_EQ(canvas.hits.size(), 16u);
    for (const auto& [pixel, count] : canvas.hits) {
        const auto [x, y] = pixel;
        EXPECT_EQ(count, 1) << x << "," << y;
        EXPECT_TRUE(x == -2 || x == 3 || y == 1 || y == 4) << x << "," << y;
    }
    CountingCanvas marker;
    // Per the expected size, a square marker is a 5 x 5 outline: 2·5 + 2·3 = 16 edge pixels.
    marker.Marker(0, 0, MarkerKind::Square);
    EXPECT_EQ(marker.hits.size(), 16u);  // 5 x 5 outline
}

}  // namespace
}  // namespace qc
