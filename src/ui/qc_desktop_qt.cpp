/*
 * Bridges the stored Settings and the main window's WindowSettings, copying twelve fields each
 * way. A session's Start applies the settings to the panel and loads the default status file when
 * there is one to load. It also installs the save and shut-down callbacks. ShutDown merges the
 * window's preferences back, records the about box's position and the FPU check, and writes the
 * settings file, showing any failure in the error window.
 */
#include "ui/qc_desktop_qt.h"

#include <QPoint>
#include <exception>

#include "numeric/D_Format.h"
#include "ui/Qc_Main.h"
#include "ui/Qc_status.h"
#include "ui/d_errbox.h"
#include "ui/qc_msgwins_qt.h"

namespace qc {

WindowSettings WindowSettingsOf(const Settings& settings) {
    WindowSettings window;
    window.full = settings.full;
    window.warnings = settings.warnings;
    window.scroll = settings.scroll;
    window.miniTop = settings.miniTop;
    window.autoPrepend = settings.autoPrepend;
    window.sound = settings.sound;
    window.thickMono = settings.thickMono;
    window.hints = settings.hints;
    window.ownMainMenu = settings.ownMainMenu;
    window.proportional = settings.proportional;
    window.propSize = settings.propSize;
    window.boldProp = settings.boldProp;
    return window;
}

Settings WithWindowSettings(Settings settings, const WindowSettings& window) {
    settings.full = window.full;
    settings.warnings = window.warnings;
    settings.scroll = window.scroll;
    settings.miniTop = window.miniTop;
    settings.autoPrepend = window.autoPrepend;
    settings.sound = window.sound;
    settings.thickMono = window.thickMono;
    settings.hints = window.hints;
    settings.ownMainMenu = window.ownMainMenu;
    // An empty face name from the window keeps the stored one.
    if (!window.proportional.empty()) settings.proportional = window.proportional;
    settings.propSize = window.propSize;
    settings.boldProp = window.boldProp;
    return settings;
}

// The panel and the windows are held by reference and the callbacks capture this, so the session
// must outlive the panel's use of them.
DesktopSession::DesktopSession(TCalPanel& panel, MessageWindows& windows, Folders folders,
                               Settings settings)
    : panel_(panel),
      windows_(windows),
      folders_(std::move(folders)),
      settings_(std::move(settings)) {}

void DesktopSession::Start() {
    panel_.ApplySettings(WindowSettingsOf(settings_));
    panel_.SetLastRunFpuFaulty(settings_.badFpu);
    panel_.SetDataFolder(folders_.data);
    // A fresh window already shows the cleared state that loading nothing
    // would give: it is not loaded and shown again.
    if (StatusToLoad(folders_.defaultStatus)) panel_.LoadStatusFile(folders_.defaultStatus);
    panel_.SetSaveStatus([this] { return panel_.SaveStatusFile(folders_.defaultStatus); });
    panel_.SetShutDown([this](QPoint splash) { ShutDown(splash); });
    // The one preference the window does not keep itself.
    QObject::connect(&panel_, &TCalPanel::settingsChanged, &panel_,
                     [this](const Settings& chosen) { settings_.useTray = chosen.useTray; });
}

void DesktopSession::ShutDown(const QPoint& splash) {
    // Starting from settings_ keeps the fields the window does not hold, such as useTray, which
    // the settingsChanged connection keeps up to date.
    settings_ = WithWindowSettings(settings_, panel_.Settings());
    settings_.splashX = splash.x();
    settings_.splashY = splash.y();
    settings_.badFpu = ImpreciseFpu();
    try {
        SaveSettings(settings_, folders_.settingsFile);
    } catch (const std::exception& e) {
        windows_.Errors().Show_Text(e.what());
    }
}

}  // namespace qc
