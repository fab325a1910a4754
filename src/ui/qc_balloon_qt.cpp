/*
 * Draws a hint balloon as a top-level tooltip window whose mask is the balloon's own outline: a
 * rounded box joined to a slanted triangular tail. ShowFor measures the wrapped text and decides
 * whether the balloon goes below or above the point, then clamps it into the screen's available
 * area. It sets tailUp_ and tailX_, then the geometry and the mask, and starts a ten-second timer
 * that hides it. Outline and TextRect read tailUp_, tailX_ and the widget size, so they must come
 * after setGeometry.
 */
#include "ui/qc_balloon_qt.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <algorithm>

namespace qc {
namespace {

const QColor kBalloon(255, 255, 225);
constexpr int kTail = 12;      // height of the tail
constexpr int kTailBase = 14;  // its width where it meets the box
constexpr int kRadius = 8;
constexpr int kPadding = 8;
constexpr int kMaxTextWidth = 360;
// How long a balloon stays up without the mouse moving away.
constexpr int kShowMilliseconds = 10000;

}  // namespace

TBalloonHint::TBalloonHint()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("BalloonHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    closer_.setSingleShot(true);
    closer_.setInterval(kShowMilliseconds);
    connect(&closer_, &QTimer::timeout, this, &QWidget::hide);
}

QRect TBalloonHint::TextRect() const {
    // The box leaves a kTail strip for the tail on top when it points up, else at the bottom; text
    // sits 8 pixels in at the sides and 4 at top and bottom.
    const QRect box = rect().adjusted(0, tailUp_ ? kTail : 0, -1, tailUp_ ? -1 : -kTail - 1);
    return box.adjusted(kPadding, kPadding / 2, -kPadding, -kPadding / 2);
}

QPainterPath TBalloonHint::Outline() const {
    const QRectF box = QRectF(rect()).adjusted(0.5, tailUp_ ? kTail + 0.5 : 0.5, -0.5,
                                               tailUp_ ? -0.5 : -kTail - 0.5);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    QPainterPath tail;
    // The base lies one pixel inside the box, so the union overlaps and leaves no seam.
    const qreal baseY = tailUp_ ? box.top() + 1 : box.bottom() - 1;
    const qreal tipY = tailUp_ ? 0.5 : height() - 0.5;
    tail.moveTo(tailX_, tipY);
    // The base runs from 7 to 21 pixels beside the tip, toward the balloon's middle; with tailX_
    // 20 in a 200-wide balloon it spans 27 to 41.
    tail.lineTo(tailX_ + (tailX_ < width() / 2 ? kTailBase / 2 : -kTailBase / 2), baseY);
    tail.lineTo(tailX_ + (tailX_ < width() / 2 ? kTailBase * 3 / 2 : -kTailBase * 3 / 2), baseY);
    tail.closeSubpath();
    return path.united(tail);
}

void TBalloonHint::ShowFor(QWidget* control, const QString& text, const QPoint& at) {
    control_ = control;
    text_ = text;
    setFont(control != nullptr ? control->font() : QGuiApplication::font());
    const QFontMetrics metrics(font());
    const QRect textSize =
        metrics.boundingRect(QRect(0, 0, kMaxTextWidth, 10000), Qt::TextWordWrap, text);
    // Width is the text plus 8 pixels of padding on each side and 1 for the pen; height adds 4
    // plus 4 of padding, the 12-pixel tail and 1.
    const QSize size(textSize.width() + 2 * kPadding + 1, textSize.height() + kPadding + kTail + 1);
    const QScreen* screen = QGuiApplication::screenAt(at);
    const QRect area =
        screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    // Below the mouse when it fits, else above it; the tail near the side the
    // mouse is on.
    tailUp_ = at.y() + size.height() <= area.bottom();
    // The max keeps the upper bound at or above area.left() when the balloon is wider than the
    // area, which std::clamp requires.
    int left =
        std::clamp(at.x() - kTail, area.left(), std::max(area.left(), area.right() - size.width()));
    const int top = tailUp_ ? at.y() : at.y() - size.height();
    // Keeps the tip at least kRadius from either side, off the rounded corners.
    tailX_ = std::clamp(at.x() - left, kRadius, size.width() - kRadius);
    setGeometry(left, top, size.width(), size.height());
    // The shape without a compositor: the window itself is the balloon.
    setMask(QRegion(Outline().toFillPolygon().toPolygon()));
    update();
    show();
    raise();
    // Restarting the timer gives each new hint the full ten seconds.
    closer_.start();
}

void TBalloonHint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(kBalloon);
    painter.drawPath(Outline());
    painter.setPen(Qt::black);
    painter.drawText(TextRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text_);
}

}  // namespace qc
