#include "graphics/qc_canvas_qt.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "app/text_codec.h"
#include "ui/qc_qtapp.h"

namespace qc {
namespace {

constexpr int kLabelPixelSize = 13;
// Line widths in the picture's pixels whatever the ratio: the frame and grid
// as thin as a pixel, data a little heavier so that it stands out.
constexpr double kFrameLineWidth = 1.0;
constexpr double kDataLineWidth = 1.5;
// A picture may be drawn at most this many device pixels per pixel.
constexpr double kMaxRatio = 8;

QRgb ToRgb(Color c) {
    return qRgb(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>(c & 0xFF));
}

QColor ToQColor(Color c) {
    return QColor::fromRgb(ToRgb(c));
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const PixelRect& r) {
    return r.right < r.left || r.bottom < r.top;
}

QRect ToQRect(const PixelRect& r) {
    return {r.left, r.top, r.Width() + 1, r.Height() + 1};
}

// The font needs the application, so it is made after it.
QFont ApplicationAndFont() {
    EnsureQtApplication();
    return PictureFont();
}

double UsableRatio(double ratio, PixelStyle style) {
    if (style == PixelStyle::Exact || !(ratio >= 1)) return 1;
    return std::min(ratio, kMaxRatio);
}

// An image of the size at the ratio, its pixels not yet set.
QImage UnpaintedImage(QSize size, double ratio) {
    if (size.width() <= 0 || size.height() <= 0) return {};
    const QSize device(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio)));
    QImage image(device, QImage::Format_RGB32);
    if (image.isNull()) return {};
    image.setDevicePixelRatio(ratio);
    return image;
}

// The part of the line between two pixel centres that lies within the
// centres of the rectangle's edge pixels (Liang and Barsky's clipping), so
// that a line one pixel wide stays on the rectangle's pixels.
std::optional<std::pair<QPointF, QPointF>> ClipLine(PixelPoint from, PixelPoint to,
                                                    const PixelRect& within) {
    const double x0 = from.x + 0.5;
    const double y0 = from.y + 0.5;
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    double enter = 0;
    double leave = 1;
    const auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > leave) return false;
            enter = std::max(enter, r);
        } else {
            if (r < enter) return false;
            leave = std::min(leave, r);
        }
        return true;
    };
    if (!edge(-dx, x0 - (within.left + 0.5)) || !edge(dx, within.right + 0.5 - x0) ||
        !edge(-dy, y0 - (within.top + 0.5)) || !edge(dy, within.bottom + 0.5 - y0) ||
        enter >= leave) {
        return std::nullopt;
    }
    return std::pair{QPointF(x0 + enter * dx, y0 + enter * dy),
                     QPointF(x0 + leave * dx, y0 + leave * dy)};
}

// The runs of a path from the given run and point on (the run's point
// before it too, so that the line into it is drawn).
draw_op::Path RemainderOf(const draw_op::Path& path, std::size_t run, std::size_t point) {
    draw_op::Path rest{{}, path.color, path.data};
    for (std::size_t r = run; r < path.runs.size(); ++r) {
        const std::size_t first = r == run && point > 0 ? point - 1 : 0;
        if (path.runs[r].size() > first + 1) {
            rest.runs.emplace_back(path.runs[r].begin() + static_cast<std::ptrdiff_t>(first),
                                   path.runs[r].end());
        }
    }
    return rest;
}

// Paints operations with a painter in the picture's pixels: smoothed lines
// through the pixel centres, cut to the clip here, so that a device that
// cannot clip (an SVG file) shows the same picture.
class SmoothPainter {
  public:
    SmoothPainter(QPainter& painter, const QFont& font, const QFontMetrics& metrics,
                  bool deviceClips)
        : painter_(painter), font_(font), ascent_(metrics.ascent()), deviceClips_(deviceClips) {
        painter_.setRenderHint(QPainter::Antialiasing, true);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
    }

    void operator()(const draw_op::Clip& op) {
        clip_ = op.area;
        if (deviceClips_) painter_.setClipRect(ToQRect(op.area));
    }
    void operator()(const draw_op::Fill& op) {
        const PixelRect area = Intersect(op.area, clip_);
        if (IsEmpty(area)) return;
        // Whole pixels, so fills meet without seams.
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.fillRect(ToQRect(area), ToQColor(op.color));
        painter_.setRenderHint(QPainter::Antialiasing, true);
    }
    void operator()(const draw_op::Path& op) {
        QPainterPath path;
        for (const std::vector<PixelPoint>& run : op.runs) {
            // Where the path stands, when it stands at the end of the run's
            // last visible line.
            bool connected = false;
            for (std::size_t i = 1; i < run.size(); ++i) {
                if (run[i] == run[i - 1]) continue;
                const auto piece = ClipLine(run[i - 1], run[i], clip_);
                if (!piece) {
                    connected = false;
                    continue;
                }
                if (!connected || path.currentPosition() != piece->first) path.moveTo(piece->first);
                path.lineTo(piece->second);
                connected = true;
            }
        }
        if (path.isEmpty()) return;
        const QPen pen(ToQColor(op.color), op.data ? kDataLineWidth : kFrameLineWidth,
                       Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawPath(path);
    }
    void operator()(const draw_op::Pixels& op) {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        for (const PixelPoint& p : op.at)
            if (clip_.Contains(p)) painter_.fillRect(QRect(p.x, p.y, 1, 1), ToQColor(op.color));
        painter_.setRenderHint(QPainter::Antialiasing, true);
    }
    void operator()(const draw_op::Text& op) {
        painter_.setFont(font_);
        painter_.setPen(ToQColor(op.color));
        // (x, y) is the top left corner of the text; Qt places the baseline.
        painter_.drawText(QPointF(op.x, op.y + ascent_), op.text);
    }
    void operator()(const draw_op::Image& op) {
        painter_.drawImage(QRectF(QPointF(0, 0), op.image.deviceIndependentSize()), op.image);
    }

  private:
    QPainter& painter_;
    const QFont& font_;
    int ascent_;
    bool deviceClips_;
    PixelRect clip_{0, 0, -1, -1};
};

// Sets the very pixels of ForEachLinePixel on an image of ratio 1.
class ExactPainter {
  public:
    ExactPainter(QImage& image, const QFont& font, const QFontMetrics& metrics)
        : image_(image), font_(font), ascent_(metrics.ascent()) {}

    void operator()(const draw_op::Clip& op) { clip_ = op.area; }
    void operator()(const draw_op::Fill& op) {
        const PixelRect r = Intersect(op.area, clip_);
        if (IsEmpty(r)) return;
        const QRgb rgb = ToRgb(op.color);
        for (int y = r.top; y <= r.bottom; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
            std::fill(row + r.left, row + r.right + 1, rgb);
        }
    }
    void operator()(const draw_op::Path& op) {
        if (IsEmpty(clip_)) return;
        const QRgb rgb = ToRgb(op.color);
        for (const std::vector<PixelPoint>& run : op.runs)
            for (std::size_t i = 1; i < run.size(); ++i)
                ForEachLinePixel(run[i - 1], run[i], clip_, [&](int x, int y) { Set(x, y, rgb); });
    }
    void operator()(const draw_op::Pixels& op) {
        for (const PixelPoint& p : op.at)
            if (clip_.Contains(p)) Set(p.x, p.y, ToRgb(op.color));
    }
    void operator()(const draw_op::Text& op) {
        if (IsEmpty(clip_)) return;
        QPainter painter(&image_);
        painter.setClipRect(ToQRect(clip_));
        painter.setFont(font_);
        painter.setPen(ToQColor(op.color));
        painter.drawText(op.x, op.y + ascent_, op.text);
    }
    void operator()(const draw_op::Image& op) {
        QPainter painter(&image_);
        painter.drawImage(0, 0, op.image);
    }

  private:
    void Set(int x, int y, QRgb rgb) { reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = rgb; }

    QImage& image_;
    const QFont& font_;
    int ascent_;
    PixelRect clip_{0, 0, -1, -1};
};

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

QtCanvas::QtCanvas(int width, int height, double ratio, PixelStyle style)
    : ratio_(UsableRatio(ratio, style)),
      style_(style),
      font_(ApplicationAndFont()),
      metrics_(font_) {
    drawing_.image = UnpaintedImage(QSize(width, height), ratio_);
    if (!drawing_.image.isNull()) size_ = QSize(width, height);
    ClipTo(0, 0, size_.width() - 1, size_.height() - 1);
    // The background is painted with the rest when the image is first asked
    // for: a picture never shown (the graph window's, until it opens) keeps
    // its memory untouched.
    DeviceFill(drawable_, kBackgroundColor[kBlackTheme]);
}

const QImage& QtCanvas::Image() const {
    PaintPending();
    return drawing_.image;
}

void QtCanvas::SetImage(const QImage& image) {
    QImage restored = image.convertToFormat(QImage::Format_RGB32);
    restored.setDevicePixelRatio(ratio_);
    if (restored.size() != drawing_.image.size()) {
        size_ = restored.isNull() ? QSize()
                                  : QSize(static_cast<int>(restored.width() / ratio_),
                                          static_cast<int>(restored.height() / ratio_));
    }
    drawing_ = PictureDrawing{};
    drawing_.image = restored;
    ClipTo(0, 0, size_.width() - 1, size_.height() - 1);
    Add(draw_op::Image{restored});
    drawing_.painted = drawing_.operations.size();
}

PictureDrawing QtCanvas::Snapshot() const {
    PaintPending();
    PictureDrawing copy = drawing_;
    // The copy must not change with the picture drawn on afterwards.
    copy.image = drawing_.image.copy();
    return copy;
}

void QtCanvas::Restore(const PictureDrawing& drawing) {
    drawing_ = drawing;
    ClipTo(0, 0, size_.width() - 1, size_.height() - 1);
}

void QtCanvas::Replay(QPainter& painter) const {
    SmoothPainter paint(painter, font_, metrics_, false);
    for (const draw_op::DrawOp& op : drawing_.operations)
        std::visit(paint, op);
}

int QtCanvas::TextWidth(const std::string& text) const {
    return metrics_.horizontalAdvance(EngineToQString(text));
}

int QtCanvas::TextHeight(const std::string&) const {
    return metrics_.height();
}

void QtCanvas::Add(draw_op::DrawOp operation) {
    std::vector<draw_op::DrawOp>& ops = drawing_.operations;
    // A run of pixels in one colour is one operation, while not yet painted.
    if (auto* pixels = std::get_if<draw_op::Pixels>(&operation);
        pixels != nullptr && !ops.empty() && drawing_.painted < ops.size()) {
        auto* last = std::get_if<draw_op::Pixels>(&ops.back());
        if (last != nullptr && last->color == pixels->color) {
            last->at.push_back(pixels->at.front());
            return;
        }
    }
    ops.push_back(std::move(operation));
}

void QtCanvas::DeviceClip(const PixelRect& clip) {
    drawable_ = Intersect(clip, {0, 0, size_.width() - 1, size_.height() - 1});
    Add(draw_op::Clip{drawable_});
}

void QtCanvas::DeviceFill(const PixelRect& area, Color c) {
    const PixelRect r = Intersect(area, drawable_);
    if (IsEmpty(r)) return;
    if (r == PixelRect{0, 0, size_.width() - 1, size_.height() - 1}) {
        // Nothing drawn before shows any longer.
        const QImage image = drawing_.image;
        drawing_ = PictureDrawing{};
        drawing_.image = image;
        Add(draw_op::Clip{drawable_});
    }
    Add(draw_op::Fill{r, c});
}

void QtCanvas::DeviceLine(PixelPoint from, PixelPoint to, Color c) {
    if (IsEmpty(drawable_) || from == to) return;
    std::vector<draw_op::DrawOp>& ops = drawing_.operations;
    // Lines in one colour go on the path they continue: one curve is one
    // path however often it breaks off.
    auto* path = ops.empty() ? nullptr : std::get_if<draw_op::Path>(&ops.back());
    if (path != nullptr && path->color == c && path->data == DrawsData()) {
        std::vector<PixelPoint>& run = path->runs.back();
        if (run.back() == from) {
            run.push_back(to);
        } else {
            path->runs.push_back({from, to});
        }
        return;
    }
    Add(draw_op::Path{{{from, to}}, c, DrawsData()});
}

void QtCanvas::DevicePixel(int x, int y, Color c) {
    if (drawable_.Contains({x, y})) Add(draw_op::Pixels{{{x, y}}, c});
}

void QtCanvas::DeviceText(int x, int y, const std::string& text, Color c) {
    if (IsEmpty(drawable_) || text.empty()) return;
    Add(draw_op::Text{x, y, EngineToQString(text), c});
}

void QtCanvas::PaintPending() const {
    const std::vector<draw_op::DrawOp>& ops = drawing_.operations;
    bool pending = drawing_.painted < ops.size();
    if (pending && drawing_.painted == ops.size() - 1 && drawing_.paintedRuns > 0) {
        // Only the path at the end, which may have grown since.
        const auto& path = std::get<draw_op::Path>(ops.back());
        pending = path.runs.size() != drawing_.paintedRuns ||
                  path.runs.back().size() != drawing_.paintedPoints;
    }
    if (drawing_.image.isNull() || !pending) return;
    // The clip in force where painting resumes.
    std::optional<draw_op::Clip> clip;
    for (std::size_t i = drawing_.painted; i-- > 0 && !clip;)
        if (const auto* c = std::get_if<draw_op::Clip>(&ops[i])) clip = *c;

    const auto paintAll = [&](auto&& paint) {
        if (clip) paint(*clip);
        for (std::size_t i = drawing_.painted; i < ops.size(); ++i) {
            const auto* path = std::get_if<draw_op::Path>(&ops[i]);
            if (i == drawing_.painted && path != nullptr && drawing_.paintedRuns > 0) {
                paint(RemainderOf(*path, drawing_.paintedRuns - 1, drawing_.paintedPoints));
            } else {
                std::visit(paint, ops[i]);
            }
        }
    };
    if (style_ == PixelStyle::Exact) {
        ExactPainter paint(drawing_.image, font_, metrics_);
        paintAll(paint);
    } else {
        QPainter painter(&drawing_.image);
        SmoothPainter paint(painter, font_, metrics_, true);
        paintAll(paint);
    }
    // A path at the end may grow; it is painted on from where it stops.
    if (const auto* path = ops.empty() ? nullptr : std::get_if<draw_op::Path>(&ops.back())) {
        drawing_.painted = ops.size() - 1;
        drawing_.paintedRuns = path->runs.size();
        drawing_.paintedPoints = path->runs.back().size();
    } else {
        drawing_.painted = ops.size();
        drawing_.paintedRuns = 0;
        drawing_.paintedPoints = 0;
    }
}

}  // namespace qc
