#include "ui/qc_artwork_qt.h"

#include <QGuiApplication>
#include <QImageReader>
#include <array>

// Resources of a static library are registered by name, outside any namespace.
static void InitArtworkResources() {
    Q_INIT_RESOURCE(quanticore);
}

namespace qc {
namespace {

// The logo is drawn at these sizes. A window's icon goes to the window
// manager in every size it has, on every window, so windows get the sizes up
// to 128 only: the desktop takes larger ones from the installed scalable
// icon, and the 256 would be most of the pixels decoded and sent.
constexpr std::array kLogoSizes{16, 24, 32, 48, 64, 128, 256};
constexpr int kLargestWindowIcon = 128;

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

// Every picture is a PNG: naming the format and forbidding the guess keeps
// Qt from loading and asking each image format plugin (JPEG, GIF, ICO, SVG)
// before it reads the file with its own PNG reader.
QPixmap ReadPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// NAME.png, or NAME@2x.png on a screen of more than one device pixel per
// pixel, which Qt then scales down to the ratio.
QPixmap Picture(const QString& name) {
    EnsureResources();
    const bool doubled = DeviceRatio() > 1.0;
    QPixmap picture = ReadPng(QStringLiteral(":/quanticore/%1%2.png")
                                  .arg(name, doubled ? QStringLiteral("@2x") : QString()));
    if (doubled) picture.setDevicePixelRatio(2.0);
    return picture;
}

}  // namespace

QIcon ProgramIcon() {
    EnsureResources();
    QIcon icon;
    for (const int size : kLogoSizes)
        if (size <= kLargestWindowIcon)
            icon.addPixmap(ReadPng(QStringLiteral(":/quanticore/logo-%1.png").arg(size)));
    return icon;
}

QPixmap LogoPixmap(int size) {
    EnsureResources();
    const qreal ratio = DeviceRatio();
    const int pixels = qRound(size * ratio);
    // The smallest drawing that is large enough, else the largest.
    int drawn = kLogoSizes.back();
    for (const int candidate : kLogoSizes) {
        if (candidate >= pixels) {
            drawn = candidate;
            break;
        }
    }
    QPixmap logo = ReadPng(QStringLiteral(":/quanticore/logo-%1.png").arg(drawn));
    if (drawn != pixels)
        logo = logo.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    logo.setDevicePixelRatio(ratio);
    return logo;
}

QPixmap AboutPicture(int which) {
    return Picture(QStringLiteral("about-%1").arg(which == 0 ? 0 : 1));
}

QPixmap CriticalPicture() {
    return Picture(QStringLiteral("critical"));
}

}  // namespace qc
