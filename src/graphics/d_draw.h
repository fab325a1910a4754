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

#include <array>
#include <cstdint>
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
    // Pen and text colour.
    void SetColor(Color c) { color_ = c; }
    Color CurrentColor() const { return color_; }
    void FrameColor() { color_ = kFrameColor[theme_]; }
    void GridColor() { color_ = kGridColor[theme_]; }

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
    // within the rectangle last given to DeviceClip.
    virtual void DeviceClip(const PixelRect& clip) = 0;
    virtual void DeviceFill(const PixelRect& area, Color c) = 0;
    virtual void DeviceLine(PixelPoint from, PixelPoint to, Color c) = 0;
    virtual void DevicePixel(int x, int y, Color c) = 0;
    virtual void DeviceText(int x, int y, const std::string& text, Color c) = 0;

  private:
    int theme_ = kBlackTheme;
    Color color_ = kFrameColor[kBlackTheme];
    PixelRect clip_;
    PixelPoint pen_;
};

}  // namespace qc
