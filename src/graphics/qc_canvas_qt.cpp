#include "graphics/qc_canvas_qt.h"

#include <QPainter>
#include <algorithm>

#include "app/text_codec.h"
#include "ui/qc_qtapp.h"

namespace qc {
namespace {

constexpr int kLabelPixelSize = 13;

QRgb ToRgb(Color c) {
    return qRgb(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>(c & 0xFF));
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const PixelRect& r) {
    return r.right < r.left || r.bottom < r.top;
}

// The font needs the application, so it is made after it.
QFont ApplicationAndFont() {
    EnsureQtApplication();
    return PictureFont();
}

QImage BlankImage(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull()) image.fill(ToRgb(kBackgroundColor[kBlackTheme]));
    return image;
}

}  // namespace

QString EngineToQString(const std::string& engineText) {
    return QString::fromStdString(EngineToUtf8(engineText));
}

QFont PictureFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(kLabelPixelSize);
    // Full hinting puts every character on a whole-pixel cell, so label
    // widths are a character count times one width, as the layout expects.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QtCanvas::QtCanvas(int width, int height)
    : image_(BlankImage(width, height)), font_(ApplicationAndFont()), metrics_(font_) {
    ClipTo(0, 0, image_.width() - 1, image_.height() - 1);
}

void QtCanvas::SetImage(const QImage& image) {
    image_ = image.convertToFormat(QImage::Format_RGB32);
    ClipTo(0, 0, image_.width() - 1, image_.height() - 1);
}

int QtCanvas::TextWidth(const std::string& text) const {
    return metrics_.horizontalAdvance(EngineToQString(text));
}

int QtCanvas::TextHeight(const std::string&) const {
    return metrics_.height();
}

void QtCanvas::DeviceClip(const PixelRect& clip) {
    drawable_ = Intersect(clip, {0, 0, image_.width() - 1, image_.height() - 1});
}

void QtCanvas::DeviceFill(const PixelRect& area, Color c) {
    const PixelRect r = Intersect(area, drawable_);
    if (IsEmpty(r)) return;
    const QRgb rgb = ToRgb(c);
    for (int y = r.top; y <= r.bottom; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row + r.left, row + r.right + 1, rgb);
    }
}

void QtCanvas::DeviceLine(PixelPoint from, PixelPoint to, Color c) {
    if (IsEmpty(drawable_)) return;
    const QRgb rgb = ToRgb(c);
    ForEachLinePixel(from, to, drawable_, [&](int x, int y) { SetPixel(x, y, rgb); });
}

void QtCanvas::DevicePixel(int x, int y, Color c) {
    if (drawable_.Contains({x, y})) SetPixel(x, y, ToRgb(c));
}

void QtCanvas::DeviceText(int x, int y, const std::string& text, Color c) {
    if (IsEmpty(drawable_) || text.empty()) return;
    QPainter painter(&image_);
    painter.setClipRect(drawable_.left, drawable_.top, drawable_.Width() + 1,
                        drawable_.Height() + 1);
    painter.setFont(font_);
    painter.setPen(QColor::fromRgb(ToRgb(c)));
    // (x, y) is the top left corner of the text; Qt places the baseline.
    painter.drawText(x, y + metrics_.ascent(), EngineToQString(text));
}

}  // namespace qc
