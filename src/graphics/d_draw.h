// The drawing primitives every graph is made of, acting on one picture, and
// the colour themes of the pictures.
//
// A picture implements Canvas by supplying the few device operations at the
// bottom (fill, line, pixel, text and its metrics, clipping); the primitives
// the plot engine uses are built on them here, so every picture draws the
// same pixels for outlines, boxes and markers. Coordinates are integer
// pixels, x to the right and y downwards; rectangles include all four edges.
// Text is 8-bit Windows-1252.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace qc {

// Red, green and blue in the low three bytes, written 0xRRGGBB.
using Color = std::uint32_t;

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A pixel rectangle including its left, top, right and bottom edges.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(PixelPoint p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The pixels a line covers, the same on every picture: one pixel per step
// along the longer axis, starting at from and stopping before to (so lines
// drawn end to end, as in an outline, set each joint once); the coordinate
// on the shorter axis is rounded, halves away from from. A line to its own
// starting point covers nothing. visit(x, y) is called in order for the
// pixels inside within; the steps outside it along the longer axis are
// skipped without being walked, so lines from far outside cost nothing.
template <typename Visit>
void ForEachLinePixel(PixelPoint from, PixelPoint to, const PixelRect& within, Visit&& visit) {
    const long long dx = static_cast<long long>(to.x) - from.x;
    const long long dy = static_cast<long long>(to.y) - from.y;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    // Spans are below 2^32, so a step index times the shorter span stays
    // below 2^64.
    const auto steps = static_cast<unsigned long long>(std::llabs(xMajor ? dx : dy));
    const auto minorSpan = static_cast<unsigned long long>(std::llabs(xMajor ? dy : dx));
    if (steps == 0) return;
    const long long majorDir = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const long long minorDir = (xMajor ? dy : dx) > 0 ? 1 : -1;
    const long long majorStart = xMajor ? from.x : from.y;
    const long long minorStart = xMajor ? from.y : from.x;
    const long long majorLow = xMajor ? within.left : within.top;
    const long long majorHigh = xMajor ? within.right : within.bottom;
    long long first = 0;
    long long last = static_cast<long long>(steps) - 1;
    if (majorDir > 0) {
        first = std::max(first, majorLow - majorStart);
        last = std::min(last, majorHigh - majorStart);
    } else {
        first = std::max(first, majorStart - majorHigh);
        last = std::min(last, majorStart - majorLow);
    }
    for (long long i = first; i <= last; ++i) {
        const unsigned long long along = static_cast<unsigned long long>(i) * minorSpan;
        const unsigned long long rest = along % steps;
        const auto offset = static_cast<long long>(along / steps + (2 * rest >= steps ? 1 : 0));
        const long long major = majorStart + majorDir * i;
        const long long minor = minorStart + minorDir * offset;
        const PixelPoint p{static_cast<int>(xMajor ? major : minor),
                           static_cast<int>(xMajor ? minor : major)};
        if (within.Contains(p)) visit(p.x, p.y);
    }
}

// Theme 0 draws on black, theme 1 on white.
constexpr int kBlackTheme = 0;
constexpr int kWhiteTheme = 1;
constexpr int kPaletteSize = 8;

constexpr std::array<Color, 2> kBackgroundColor = {0x000000, 0xFFFFFF};
// Frame, tick marks and labels.
constexpr std::array<Color, 2> kFrameColor = {0x808080, 0x202020};
constexpr std::array<Color, 2> kGridColor = {0x404040, 0x808080};
// Curve colours, chosen one after the other for successive curves.
constexpr std::array<std::array<Color, kPaletteSize>, 2> kCurvePalette = {{
    {0x00FF00, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x0000FF, 0x800080, 0xFFFBF0, 0xFF0000},
    {0x008000, 0x808000, 0x000080, 0x800080, 0x0000FF, 0x800080, 0x008080, 0x800000},
}};

// Shapes of scatter markers.
enum class MarkerKind : int {
    Dot = 0,          // one pixel
    SmallSquare = 2,  // 3x3 square outline
    Square = 3,       // 5x5 square outline
    Plus = 6,         // centre pixel and its four neighbours
};

class Canvas {
  public:
    virtual ~Canvas() = default;

    // ---- Colours ---------------------------------------------------------
    // Selects the background of theme 0 (black) or 1 (white); any other value
    // counts as 1.
    void SetTheme(int theme);
    int Theme() const { return theme_; }
    Color Background() const { return kBackgroundColor[theme_]; }
    // Pen and text colour: a colour set here draws data (curves, points,
    // bars), the theme's frame and grid colours draw the frame.
    void SetColor(Color c) {
        color_ = c;
        drawsData_ = true;
    }
    Color CurrentColor() const { return color_; }
    void FrameColor() {
        color_ = kFrameColor[theme_];
        drawsData_ = false;
    }
    void GridColor() {
        color_ = kGridColor[theme_];
        drawsData_ = false;
    }
    // Whether the current colour draws data rather than the frame; a picture
    // may give data a heavier line.
    bool DrawsData() const { return drawsData_; }

    // ---- Area ------------------------------------------------------------
    // Later drawing stays inside this rectangle.
    void ClipTo(int left, int top, int right, int bottom);
    const PixelRect& Clip() const { return clip_; }
    // Fills the clipping rectangle with the background colour.
    void ClearPicture();

    // ---- Lines, points and boxes ----------------------------------------
    // Every line is drawn with a solid one-pixel pen; kept for callers that
    // state the pen before drawing.
    void SetPenSolid() {}
    void MoveTo(int x, int y) { pen_ = {x, y}; }
    // A line in the current colour from the pen position; the pen follows.
    void LineTo(int x, int y);
    void Pixel(int x, int y) { DevicePixel(x, y, color_); }
    // The rectangle's outline, drawn as a closed run of four lines from the
    // top left corner clockwise.
    void Outline(int left, int top, int right, int bottom);
    // Fills the rectangle with the background (fill false) or the current
    // colour (fill true), then outlines it in the current colour.
    void FilledBox(int left, int top, int right, int bottom, bool fillWithColor);
    void Marker(int x, int y, MarkerKind kind);

    // ---- Text ------------------------------------------------------------
    // Text with its top left corner at (x, y) in the current colour.
    void TextOut(int x, int y, const std::string& text) { DeviceText(x, y, text, color_); }
    virtual int TextWidth(const std::string& text) const = 0;
    virtual int TextHeight(const std::string& text) const = 0;

  protected:
    // The picture's own operations. Each draws in the given colour and stays
    // within the rectangle last given to DeviceClip. A line covers the pixels
    // of ForEachLinePixel.
    virtual void DeviceClip(const PixelRect& clip) = 0;
    virtual void DeviceFill(const PixelRect& area, Color c) = 0;
    virtual void DeviceLine(PixelPoint from, PixelPoint to, Color c) = 0;
    virtual void DevicePixel(int x, int y, Color c) = 0;
    virtual void DeviceText(int x, int y, const std::string& text, Color c) = 0;

  private:
    int theme_ = kBlackTheme;
    Color color_ = kFrameColor[kBlackTheme];
    bool drawsData_ = false;
    PixelRect clip_;
    PixelPoint pen_;
};

}  // namespace qc
