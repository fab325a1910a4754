// Draws the program's pictures into PNG files: the icon at the sizes a
// desktop asks for, the two about-box pictures and the error window's icon,
// each picture at one and two device pixels per pixel ("@2x"). The program
// loads these files instead of drawing at start-up, where every millisecond
// and every font or image plugin loaded counts.
//
//   render_artwork FOLDER      (scripts/make-artwork.sh runs it)
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// About picture size in logical pixels; Blank multiplies it by the device ratio.
constexpr int kAboutWidth = 380;
constexpr int kAboutHeight = 180;
constexpr int kCriticalSize = 32;
// Icon sizes, rendered at ratio 1 only, each to its own logo-N.png.
constexpr std::array kIconSizes{16, 24, 32, 48, 64, 128, 256};
// Ratios for the about pictures and the error icon; 2 yields "@2x" files.
constexpr std::array kRatios{1, 2};

QImage Blank(QSize size, int ratio) {
    // The pixel buffer is size × ratio (380×180 becomes 760×360 at ratio 2). The device ratio lets
    // all painting use logical coordinates. The transparent fill is needed because a new QImage's
    // pixels are not initialised.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

QString RatioSuffix(int ratio) {
    // Empty for ratio 1 and "@2x" for ratio 2, so the base file has no suffix.
    return ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio);
}

bool Save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    // Failure is reported and returned without stopping, so main still writes the other files and
    // exits 1.
    std::fprintf(stderr, "render_artwork: cannot write %s\n", qPrintable(path));
    return false;
}

void PaintBackground(QPainter& painter, const QRect& area) {
    // Vertical gradient from the area's top edge to its bottom edge.
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, QColor(0x2b, 0x3a, 0x58));
    gradient.setColorAt(1, QColor(0x0c, 0x11, 0x1a));
    painter.fillRect(area, gradient);
    painter.setPen(QColor(0x5a, 0x71, 0x9c));
    // Shrunk by one pixel so the 1-pixel border stays inside the area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

// left is the x of the title; the three text baselines sit at y = 70, 94 and 112.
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
    // Grid lines every 20 pixels from the area's top-left corner, up to and including its right
    // and bottom edges.
    for (int x = area.left(); x <= area.right(); x += 20)
        painter.drawLine(x, area.top(), x, area.bottom());
    for (int y = area.top(); y <= area.bottom(); y += 20)
        painter.drawLine(area.left(), y, area.right(), y);
    painter.setPen(QPen(QColor(0x8a, 0x9c, 0xbc), 1));
    const int axis = area.center().y();
    painter.drawLine(area.left(), axis, area.right(), axis);
    QPainterPath curve;
    for (int x = 0; x <= area.width(); ++x) {
        // One sample per pixel column, 9 pixels per unit of u, with u = 0 at the centre column:
        // for a width of 150, x = 75 gives u = 0.
        const double u = (x - area.width() / 2.0) / 9.0;
        // sin(u)/u is 0/0 at u = 0, so its limit of 1 is used there.
        const double y = u == 0 ? 1.0 : std::sin(u) / u;
        // The peak of 1 rises 0.42 of the height above the axis: for a height of 130, about 54.6
        // pixels.
        const QPointF point(area.left() + x, axis - y * area.height() * 0.42);
        if (x == 0) {
            curve.moveTo(point);
        } else {
            curve.lineTo(point);
        }
    }
    // Antialiasing is switched on only after the grid and axis, so those lines stay one crisp
    // pixel wide.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x7c, 0xfc, 0x00), 2));
    painter.drawPath(curve);
}

// 0: the logo with the title; 1: a graph with it.
QImage AboutPicture(const QIcon& logo, int which, int ratio) {
    QImage picture = Blank(QSize(kAboutWidth, kAboutHeight), ratio);
    QPainter painter(&picture);
    const QRect area(0, 0, kAboutWidth, kAboutHeight);
    PaintBackground(painter, area);
    if (which == 0) {
        // The logo is 112 logical pixels, drawn from a pixmap at the picture's device ratio, so
        // the @2x picture gets a sharp 224-pixel logo.
        painter.drawPixmap(QPoint(20, 28), logo.pixmap(QSize(112, 112), ratio));
        PaintTitle(painter, 148);
    } else {
        // The graph takes the left box, and the title moves right to x = 184 to clear it.
        PaintGraph(painter, QRect(16, 16, 150, 130));
        PaintTitle(painter, 184);
    }
    return picture;
}

// A red disc with a white cross: the error window's mark.
QImage CriticalIcon(int ratio) {
    QImage icon = Blank(QSize(kCriticalSize, kCriticalSize), ratio);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // The disc is inset by 1.5 so its 1-pixel outline stays inside the 32-pixel image.
    const QRectF disc(1.5, 1.5, kCriticalSize - 3, kCriticalSize - 3);
    // The gradient centre is moved up and to the left of the disc centre.
    QRadialGradient shade(disc.center() - QPointF(4, 5), kCriticalSize * 0.7);
    shade.setColorAt(0, QColor(0xf0, 0x4a, 0x3c));
    shade.setColorAt(1, QColor(0xb0, 0x14, 0x10));
    painter.setPen(QPen(QColor(0x7a, 0x0c, 0x0a), 1));
    painter.setBrush(shade);
    painter.drawEllipse(disc);
    painter.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    // The cross ends sit 0.32 of the size from each edge: at 32, from about 10.24 to 21.76.
    const qreal inset = kCriticalSize * 0.32;
    const qreal far = kCriticalSize - inset;
    painter.drawLine(QPointF(inset, inset), QPointF(far, far));
    painter.drawLine(QPointF(far, inset), QPointF(inset, far));
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    // Created before the argument check; painting text and icon pixmaps needs a GUI application.
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_artwork FOLDER\n");
        // Exit code 2 means bad usage; 1 means an unreadable logo or an unwritten file.
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QIcon logo(folder.filePath(QStringLiteral("quanticore.svg")));
    // An SVG that cannot be loaded gives no sizes and a null pixmap, so both tests together mean
    // the icon could not be read.
    if (logo.availableSizes().isEmpty() && logo.pixmap(16).isNull()) {
        std::fprintf(stderr, "render_artwork: cannot read quanticore.svg (SVG icon plugin?)\n");
        return 1;
    }
    bool written = true;
    for (const int size : kIconSizes) {
        QImage icon = Blank(QSize(size, size), 1);
        QPainter painter(&icon);
        logo.paint(&painter, icon.rect());
        painter.end();
        // The &= keeps the loop going after a failure, so every file is tried and any one failure
        // sets the exit code.
        written &= Save(icon, folder.filePath(QStringLiteral("logo-%1.png").arg(size)));
    }
    for (const int ratio : kRatios) {
        const QString suffix = RatioSuffix(ratio);
        for (const int which : {0, 1}) {
            written &=
                Save(AboutPicture(logo, which, ratio),
                     folder.filePath(QStringLiteral("about-%1%2.png").arg(which).arg(suffix)));
        }
        written &= Save(CriticalIcon(ratio),
                        folder.filePath(QStringLiteral("critical%1.png").arg(suffix)));
    }
    return written ? 0 : 1;
}
