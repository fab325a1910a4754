/*
 * Keeps one running instance through an InstanceLock in the given folder, and hides the main
 * window behind a tray icon when it is minimized. The constructor settles the role: a second
 * instance asks the running one to come forward and reports itself not first. The first watches
 * the lock's listening socket and, on each request, restores the main window and emits
 * activationRequested. An event filter on the window given to SetMainWindow shows the tray icon
 * and hides the window on minimizing, and removes the icon on any other state change.
 */
#include "ui/d_hidwin.h"

#include <QEvent>
#include <QFile>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "ui/qc_artwork_qt.h"

namespace qc {

THidWin::THidWin(const QString& key, const std::optional<std::string>& folder, QObject* parent)
    : QObject(parent) {
    // Set before the folder check, so without a folder each start counts as first.
    first_ = true;
    if (!folder) return;
    lock_ = std::make_unique<InstanceLock>(*folder, QFile::encodeName(key).toStdString());
    switch (lock_->GetRole()) {
        case InstanceLock::Role::kUnchecked:
            // A lock that cannot be made leaves the program without the check.
            lock_.reset();
            return;
        case InstanceLock::Role::kSecond:
            first_ = false;
            lock_->AskRunningInstance();
            return;
        case InstanceLock::Role::kFirst:
            break;
    }
    // With a negative socket the first instance keeps running, but no notifier watches for second
    // starts.
    if (lock_->ListeningSocket() < 0) return;
    requests_ = std::make_unique<QSocketNotifier>(lock_->ListeningSocket(), QSocketNotifier::Read);
    connect(requests_.get(), &QSocketNotifier::activated, this, [this] {
        if (!lock_->TakeActivationRequests()) return;
        Restore();
        emit activationRequested();
    });
}

THidWin::~THidWin() = default;

void THidWin::SetMainWindow(QWidget* window) {
    // The filter leaves the previous window, so only the current one drives the tray icon.
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window_) window_->installEventFilter(this);
}

bool THidWin::TrayIconShown() const {
    return tray_ != nullptr && tray_->isVisible();
}

bool THidWin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowStateChange) {
        if (window_->isMinimized()) {
            if (useTray_ && QSystemTrayIcon::isSystemTrayAvailable()) ShowTrayIcon();
        } else {
            RemoveTrayIcon();
        }
    }
    return QObject::eventFilter(watched, event);
}

void THidWin::ShowTrayIcon() {
    if (tray_ == nullptr) {
        tray_ = new QSystemTrayIcon(ProgramIcon(), this);
        tray_->setToolTip(window_ ? window_->windowTitle().trimmed() : QString());
        connect(tray_, &QSystemTrayIcon::activated, this, [this] { Restore(); });
    }
    tray_->show();
    // The taskbar button goes while the icon stands for the window.
    window_->hide();
}

void THidWin::RemoveTrayIcon() {
    if (tray_ != nullptr) tray_->hide();
}

void THidWin::Restore() {
    RemoveTrayIcon();
    if (!window_) return;
    // Only the minimized bit is cleared, so a maximized or full-screen state comes back.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

}  // namespace qc
