// The desktop program around its main window: the settings read at start
// are applied to the window, the default status file is loaded, and at the
// end the status (when the user agrees) and the settings are written back.
//
//   qc::Folders folders = qc::LocateFolders(qc::ExecutablePath());
//   qc::Settings settings = qc::LoadSettings(folders);
//   ...
//   qc::DesktopSession session(panel, windows, folders, settings);
//   session.Start();
#pragma once

#include "ui/Qc_init.h"

class QPoint;

namespace qc {

class MessageWindows;
class TCalPanel;
struct WindowSettings;

// The settings the main window follows.
WindowSettings WindowSettingsOf(const Settings& settings);
// The settings with the window's current preferences put back.
Settings WithWindowSettings(Settings settings, const WindowSettings& window);

class DesktopSession {
  public:
    DesktopSession(TCalPanel& panel, MessageWindows& windows, Folders folders, Settings settings);
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Applies the settings, loads the default status file (a missing one
    // leaves the calculator empty, a damaged one is reported and what could
    // be read stays) and connects the shut-down: the default status file is
    // written when the window closes with the user's consent, then the
    // settings with the self-test result and the about box's place.
    void Start();

    const Folders& ProgramFolders() const { return folders_; }
    const Settings& CurrentSettings() const { return settings_; }

  private:
    void ShutDown(const QPoint& splash);

    TCalPanel& panel_;
    MessageWindows& windows_;
    Folders folders_;
    Settings settings_;
};

}  // namespace qc
