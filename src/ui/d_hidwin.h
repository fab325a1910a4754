// The hidden window of the process: one running instance per user, and the
// tray icon. A second start finds the first through the instance lock named
// after the application title in the user's private runtime folder, asks it
// to come to the front and ends; the first answers like a click on its tray
// icon. Without a private folder every start runs.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "ui/Qc_instance.h"
#include "ui/Qc_runtime.h"

class QSocketNotifier;
class QSystemTrayIcon;
class QWidget;

namespace qc {

class THidWin : public QObject {
    Q_OBJECT
  public:
    // `key` names the instance lock and socket (the application title; tests
    // use their own), kept in `folder`.
    explicit THidWin(const QString& key,
                     const std::optional<std::string>& folder = PrivateRuntimeFolder(),
                     QObject* parent = nullptr);
    ~THidWin() override;

    // True when this process is the running instance. Otherwise the running
    // one has been asked to come to the front (when it could be reached) and
    // this process should end.
    bool IsFirstInstance() const { return first_; }

    // The window restored by a tray click or a second start.
    void SetMainWindow(QWidget* window);
    // Minimizing hides the window in the tray when on and a tray exists.
    void SetUseTray(bool useTray) { useTray_ = useTray; }
    bool TrayIconShown() const;

  signals:
    // A second start asked for the window.
    void activationRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Restore();
    void ShowTrayIcon();
    void RemoveTrayIcon();

    std::unique_ptr<InstanceLock> lock_;
    // Declared after the lock, so it stops watching before the socket closes.
    std::unique_ptr<QSocketNotifier> requests_;
    QPointer<QWidget> window_;
    QSystemTrayIcon* tray_ = nullptr;
    bool first_ = false;
    bool useTray_ = true;
};

}  // namespace qc
