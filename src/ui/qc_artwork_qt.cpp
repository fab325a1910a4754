#include "ui/qc_artwork_qt.h"

#include <QGuiApplication>
#include <array>

// Resources of a static library are registered by name, outside any namespace.
static void InitArtworkResources() {
    Q_INIT_RESOURCE(quanticore);
}

namespace qc {
namespace {

constexpr std::array kIconSizes{16, 24, 32, 48, 64, 128, 256};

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

// NAME.png, or NAME@2x.png on a screen of more than one device pixel per
// pixel, which Qt then scales down to the ratio.
QPixmap Picture(const QString& name) {
    EnsureResources();
    const bool doubled = DeviceRatio() > 1.0;
    QPixmap picture(QStringLiteral(":/quanticore/%1%2.png")
                        .arg(name, doubled ? QStringLiteral("@2x") : QString()));
    if (doubled) picture.setDevicePixelRatio(2.0);
    return picture;
}

}  // namespace

QIcon ProgramIcon() {
    EnsureResources();
    QIcon icon;
    // With the size given, a file is only read when that size is asked for.
    for (const int size : kIconSizes)
        icon.addFile(QStringLiteral(":/quanticore/logo-%1.png").arg(size), QSize(size, size));
    return icon;
}

QPixmap LogoPixmap(int size) {
    return ProgramIcon().pixmap(QSize(size, size), DeviceRatio());
}

QPixmap AboutPicture(int which) {
    return Picture(QStringLiteral("about-%1").arg(which == 0 ? 0 : 1));
}

QPixmap CriticalPicture() {
    return Picture(QStringLiteral("critical"));
}

}  // namespace qc
