#include "ui/qc_artwork_qt.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

// Resources of a static library are registered by name, outside any namespace.
static void InitArtworkResources() {
    Q_INIT_RESOURCE(quanticore);
}

namespace qc {
namespace {

constexpr int kAboutWidth = 380;
constexpr int kAboutHeight = 180;

void EnsureResources() {
    static const bool registered = [] {
        InitArtworkResources();
        return true;
    }();
    (void)registered;
}

qreal DeviceRatio() {
    return qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
}

void PaintBackground(QPainter& painter, const QRect& area) {
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, QColor(0x2b, 0x3a, 0x58));
    gradient.setColorAt(1, QColor(0x0c, 0x11, 0x1a));
    painter.fillRect(area, gradient);
    painter.setPen(QColor(0x5a, 0x71, 0x9c));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void PaintTitle(QPainter& painter, int left) {
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(34);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0xf2, 0xf5, 0xfa));
    painter.drawText(QPoint(left, 70), QStringLiteral("Quanticore"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(13);
    painter.setFont(subtitle);
    painter.setPen(QColor(0xb8, 0xc6, 0xde));
    painter.drawText(QPoint(left + 2, 94), QStringLiteral("Scientific calculator"));
    painter.drawText(QPoint(left + 2, 112), QStringLiteral("in extended precision"));
}

void PaintGraph(QPainter& painter, const QRect& area) {
    painter.setPen(QPen(QColor(0x3a, 0x4a, 0x66), 1));
    for (int x = area.left(); x <= area.right(); x += 20)
        painter.drawLine(x, area.top(), x, area.bottom());
    for (int y = area.top(); y <= area.bottom(); y += 20)
        painter.drawLine(area.left(), y, area.right(), y);
    painter.setPen(QPen(QColor(0x8a, 0x9c, 0xbc), 1));
    const int axis = area.center().y();
    painter.drawLine(area.left(), axis, area.right(), axis);
    QPainterPath curve;
    for (int x = 0; x <= area.width(); ++x) {
        const double u = (x - area.width() / 2.0) / 9.0;
        const double y = u == 0 ? 1.0 : std::sin(u) / u;
        const QPointF point(area.left() + x, axis - y * area.height() * 0.42);
        if (x == 0) {
            curve.moveTo(point);
        } else {
            curve.lineTo(point);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x7c, 0xfc, 0x00), 2));
    painter.drawPath(curve);
}

}  // namespace

QIcon ProgramIcon() {
    EnsureResources();
    return QIcon(QStringLiteral(":/quanticore/quanticore.svg"));
}

QPixmap LogoPixmap(int size) {
    return ProgramIcon().pixmap(QSize(size, size), DeviceRatio());
}

QPixmap AboutPicture(int which) {
    const qreal ratio = DeviceRatio();
    QPixmap picture(QSize(kAboutWidth, kAboutHeight) * ratio);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    const QRect area(0, 0, kAboutWidth, kAboutHeight);
    PaintBackground(painter, area);
    if (which == 0) {
        painter.drawPixmap(QPoint(20, 28), LogoPixmap(112));
        PaintTitle(painter, 148);
    } else {
        PaintGraph(painter, QRect(16, 16, 150, 130));
        PaintTitle(painter, 184);
    }
    return picture;
}

}  // namespace qc
