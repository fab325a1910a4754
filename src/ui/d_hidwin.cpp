#include "ui/d_hidwin.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLocalSocket>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "ui/qc_artwork_qt.h"

namespace qc {
namespace {

constexpr int kConnectWait = 500;
constexpr char kActivateMessage[] = "activate\n";

// Asks the running instance to come to the front; false when it cannot be reached.
bool NotifyRunningInstance(const QString& serverName) {
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(kConnectWait)) return false;
    socket.write(kActivateMessage);
    socket.waitForBytesWritten(kConnectWait);
    socket.disconnectFromServer();
    return true;
}

}  // namespace

THidWin::THidWin(const QString& key, const std::optional<std::string>& folder, QObject* parent)
    : QObject(parent) {
    first_ = true;
    if (!folder) return;
    const QDir place(QFile::decodeName(QByteArray::fromStdString(*folder)));
    // A full path: the socket lies in the private folder, not in the shared
    // temporary one.
    const QString serverName = place.filePath(key + QStringLiteral(".socket"));
    lock_ = std::make_unique<QLockFile>(place.filePath(key + QStringLiteral(".lock")));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        // Only a lock held by a running instance ends this one; a lock that
        // cannot be made leaves the program without the check.
        const bool held = lock_->error() == QLockFile::LockFailedError;
        lock_.reset();
        if (!held) return;
        first_ = false;
        NotifyRunningInstance(serverName);
        return;
    }
    // A socket left by a process that died is removed before listening.
    QLocalServer::removeServer(serverName);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(serverName);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("activate")) {
                    Restore();
                    emit activationRequested();
                }
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

THidWin::~THidWin() {
    server_.close();
    if (lock_ && first_) lock_->unlock();
}

void THidWin::SetMainWindow(QWidget* window) {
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
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

}  // namespace qc
