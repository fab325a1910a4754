/*
 * Builds the shared Canvas primitives on the device operations: outlines as four pen moves, boxes
 * as a fill plus an outline, and markers as pixels or small outlines; it also keeps the theme and
 * the clipping rectangle.
 */
#include "graphics/d_draw.h"

namespace qc {

void Canvas::SetTheme(int theme) {
    theme_ = theme == kBlackTheme ? kBlackTheme : kWhiteTheme;
}

void Canvas::ClipTo(int left, int top, int right, int bottom) {
    clip_ = {left, top, right, bottom};
    DeviceClip(clip_);
}

void Canvas::ClearPicture() {
    DeviceFill(clip_, Background());
}

void Canvas::LineTo(int x, int y) {
    const PixelPoint to{x, y};
    DeviceLine(pen_, to, color_);
    // The pen moves to the end point so the next LineTo continues from there; because a line stops
    // before its end, Outline's last line closes on the start corner without setting it twice.
    pen_ = to;
}

void Canvas::Outline(int left, int top, int right, int bottom) {
    MoveTo(left, top);
    LineTo(right, top);
    LineTo(right, bottom);
    LineTo(left, bottom);
    LineTo(left, top);
}

void Canvas::FilledBox(int left, int top, int right, int bottom, bool fillWithColor) {
    DeviceFill({left, top, right, bottom}, fillWithColor ? color_ : Background());
    Outline(left, top, right, bottom);
}

void Canvas::Marker(int x, int y, MarkerKind kind) {
    switch (kind) {
        case MarkerKind::Dot:
            Pixel(x, y);
            break;
        case MarkerKind::SmallSquare:
            Outline(x - 1, y - 1, x + 1, y + 1);
            break;
        case MarkerKind::Square:
            Outline(x - 2, y - 2, x + 2, y + 2);
            break;
        case MarkerKind::Plus:
            Pixel(x, y);
            Pixel(x - 1, y);
            Pixel(x + 1, y);
            Pixel(x, y - 1);
            Pixel(x, y + 1);
            break;
    }
}

}  // namespace qc
