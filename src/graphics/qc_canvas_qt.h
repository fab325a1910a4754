// A Canvas on a Qt image: the graph picture of the windows and of saved
// pictures. Lines, pixels and fills are set pixel by pixel without
// smoothing, exactly where every Canvas puts them; labels are drawn in a
// monospaced face.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <string>

#include "graphics/d_draw.h"

namespace qc {

// Engine text (Windows-1252, the engine's pi byte as "π") for display.
QString EngineToQString(const std::string& engineText);

// The face of graph labels: DejaVu Sans Mono, or the system's monospaced
// face where that is missing.
QFont PictureFont();

class QtCanvas : public Canvas {
  public:
    // A width x height picture in the black theme's background, clipped to
    // the whole picture. Creates the offscreen Qt application when the
    // program has none (see EnsureQtApplication). A size an image cannot
    // have gives an empty picture on which drawing does nothing.
    QtCanvas(int width, int height);

    const QImage& Image() const { return image_; }
    // Replaces the picture (a restored or exchanged one), converted to 32-bit
    // colour, and clips to the whole of it.
    void SetImage(const QImage& image);

    int TextWidth(const std::string& text) const override;
    int TextHeight(const std::string& text) const override;

  protected:
    void DeviceClip(const PixelRect& clip) override;
    void DeviceFill(const PixelRect& area, Color c) override;
    void DeviceLine(PixelPoint from, PixelPoint to, Color c) override;
    void DevicePixel(int x, int y, Color c) override;
    void DeviceText(int x, int y, const std::string& text, Color c) override;

  private:
    void SetPixel(int x, int y, QRgb rgb) { reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = rgb; }

    QImage image_;
    QFont font_;
    QFontMetrics metrics_;
    // The clipping rectangle cut to the picture; empty when right < left.
    PixelRect drawable_;
};

}  // namespace qc
