#include "ui/qc_qtapp.h"

#include <QApplication>
#include <QGuiApplication>
#include <memory>

namespace qc {

bool EnsureQtApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        return qobject_cast<QGuiApplication*>(existing) != nullptr;
    }
    // Qt keeps references to the argument count and vector for the life of
    // the application, so both are static. The -platform argument overrides
    // QT_QPA_PLATFORM: a program that did not start Qt has no window to show.
    static int argc = 3;
    static char name[] = "quanticore";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    // A widget application, so windows can still be made later in the same
    // process; it is destroyed at exit before the Qt state it created.
    static const std::unique_ptr<QApplication> application =
        std::make_unique<QApplication>(argc, argv);
    return true;
}

}  // namespace qc
