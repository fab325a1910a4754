// A Canvas on a Qt image: the graph picture of the windows and of saved
// pictures. Coordinates stay the picture's own (logical) pixels whatever the
// screen: the image holds ratio device pixels per pixel each way, so that a
// graph is sharp on a screen scaled to 150 % or 200 % while its layout,
// scales and clicks are those of a picture at 100 %.
//
// What is drawn is kept as a list of drawing operations, in the picture's
// pixels, and painted onto the image when the image is asked for; the list
// also paints the same picture onto any other device (an SVG file) with
// Replay. Filling the whole picture forgets what lay under it.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QSize>
#include <QString>
#include <string>
#include <variant>
#include <vector>

#include "graphics/d_draw.h"

class QPainter;

namespace qc {

// Engine text (Windows-1252, the engine's pi byte as "π") for display.
QString EngineToQString(const std::string& engineText);

// The face of graph labels: DejaVu Sans Mono, or the system's monospaced
// face where that is missing.
QFont PictureFont();

// How lines and single pixels reach the image.
enum class PixelStyle {
    // Anti-aliased lines through the centres of the pixels of
    // ForEachLinePixel, at any ratio: one pixel wide for the frame and grid,
    // one and a half for curves, markers and bars.
    Smooth,
    // Exactly the pixels of ForEachLinePixel, unsmoothed, at ratio 1: the
    // plain grid every picture approximates.
    Exact,
};

// What a picture holds: the drawing operations in its pixels, in order.
namespace draw_op {
struct Clip {
    PixelRect area;  // cut to the picture; empty when right < left
};
struct Fill {
    PixelRect area;  // cut to the clip
    Color color;
};
// Runs of connected lines in one colour: one curve, one point set's
// markers, one grid line.
struct Path {
    std::vector<std::vector<PixelPoint>> runs;
    Color color;
    bool data;  // a curve, markers or bars rather than the frame
};
struct Pixels {
    std::vector<PixelPoint> at;
    Color color;
};
struct Text {
    int x;
    int y;
    QString text;
    Color color;
};
struct Image {
    QImage image;
};
using DrawOp = std::variant<Clip, Fill, Path, Pixels, Text, Image>;

}  // namespace draw_op

// The operations on a picture and its image, painted as far as the
// operations given by painted (the one there, a path that may still grow,
// as far as paintedRuns runs and the last of them to paintedPoints points).
struct PictureDrawing {
    std::vector<draw_op::DrawOp> operations;
    QImage image;
    std::size_t painted = 0;
    std::size_t paintedRuns = 0;
    std::size_t paintedPoints = 0;
};

class QtCanvas : public Canvas {
  public:
    // A width x height picture in the black theme's background, clipped to
    // the whole picture, with ratio (at least 1) device pixels per pixel
    // each way (an Exact picture always has 1). Creates the offscreen Qt
    // application when the program has none (see EnsureQtApplication). A
    // size an image cannot have gives an empty picture on which drawing does
    // nothing.
    QtCanvas(int width, int height, double ratio = 1, PixelStyle style = PixelStyle::Smooth);

    // The picture's size in its own pixels.
    QSize Size() const { return size_; }
    double Ratio() const { return ratio_; }
    // The picture in device pixels, its device pixel ratio set, with all
    // that was drawn on it.
    const QImage& Image() const;
    // Replaces the picture by an image of its device size (a restored
    // bitmap, converted to 32-bit colour) and clips to the whole of it.
    void SetImage(const QImage& image);

    // What is on the picture, to put back later (the undo copy).
    PictureDrawing Snapshot() const;
    void Restore(const PictureDrawing& drawing);

    // Paints everything on the picture onto painter, whose coordinates are
    // the picture's pixels, with curves as vector paths: the way to an SVG
    // file or a larger image.
    void Replay(QPainter& painter) const;

    int TextWidth(const std::string& text) const override;
    int TextHeight(const std::string& text) const override;

  protected:
    void DeviceClip(const PixelRect& clip) override;
    void DeviceFill(const PixelRect& area, Color c) override;
    void DeviceLine(PixelPoint from, PixelPoint to, Color c) override;
    void DevicePixel(int x, int y, Color c) override;
    void DeviceText(int x, int y, const std::string& text, Color c) override;

  private:
    void Add(draw_op::DrawOp operation);
    // Paints the operations not yet on the image.
    void PaintPending() const;

    QSize size_;
    double ratio_ = 1;
    PixelStyle style_;
    QFont font_;
    QFontMetrics metrics_;
    // The clipping rectangle cut to the picture; empty when right < left.
    PixelRect drawable_;
    // The image lags behind the operations until it is asked for.
    mutable PictureDrawing drawing_;
};

}  // namespace qc
