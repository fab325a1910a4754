/*
 * A scope guard that minimizes a visible window when made and restores its earlier state at
 * Restore or at destruction, whichever comes first.
 */
#include "ui/qc_minimize_qt.h"

#include <QCoreApplication>
#include <QWidget>

namespace qc {

MinimizedWhileLoading::MinimizedWhileLoading(QWidget& window) {
    if (!window.isVisible()) return;
    window_ = &window;
    // The minimized flag is removed, so restoring returns the window to its normal or maximized
    // state.
    previous_ = window.windowState() & ~Qt::WindowMinimized;
    window.showMinimized();
    QCoreApplication::processEvents();
}

MinimizedWhileLoading::~MinimizedWhileLoading() {
    Restore();
}

void MinimizedWhileLoading::Restore() {
    if (window_ == nullptr) return;
    QWidget& window = *window_;
    window_ = nullptr;
    window.setWindowState(previous_);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace qc
