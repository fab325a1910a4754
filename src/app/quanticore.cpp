// quanticore: the desktop calculator.
//
// Start-up: the floating-point self-test and the token table come first;
// then the instance check (a second start brings the running window to the
// front and ends), the folders and the settings, the shared windows, the
// splash, the main window with the default status file, and the event loop.
// The splash closes half a second after the main window exists. Closing the
// window writes the status (when the user agrees) and the settings; the end
// of the desktop session (SIGTERM, SIGHUP, the session manager) writes them
// without asking.
#include <QApplication>
#include <QDir>
#include <QSessionManager>
#include <exception>
#include <optional>

#include "engine/Qc_token.h"
#include "numeric/D_Format.h"
#include "numeric/D_String.h"
#include "ui/Qc_Main.h"
#include "ui/Qc_Settp.h"
#include "ui/Qc_about.h"
#include "ui/Qc_init.h"
#include "ui/d_errbox.h"
#include "ui/d_hidwin.h"
#include "ui/qc_desktop_qt.h"
#include "ui/qc_fonts_qt.h"
#include "ui/qc_msgwins_qt.h"
#include "ui/qc_signals_qt.h"
#include "ui/qc_sound_qt.h"
#include "ui/qc_text_qt.h"

namespace {

// Shows every failure that reaches the event loop in the error window.
class TApplication : public QApplication {
  public:
    using QApplication::QApplication;

    void SetErrorWindow(qc::TErrBox* errors) { errors_ = errors; }

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& failure) {
            if (errors_ != nullptr) errors_->Display(failure);
        }
        return false;
    }

  private:
    qc::TErrBox* errors_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    qc::RunFpuSelfTest();
    qc::InitTokenTable();

    TApplication application(argc, argv);
    TApplication::setApplicationName(QString::fromLatin1(qc::kApplicationTitle));
    TApplication::setApplicationVersion(QString::fromLatin1(qc::kApplicationVersion));
    TApplication::setDesktopFileName(QStringLiteral("quanticore"));
    qc::SetHintPause(qc::kHintPauseMilliseconds);
    // From here on a termination signal waits until the work can be saved.
    qc::TerminationSignals terminations;

    qc::THidWin hidden(QString::fromLatin1(qc::kApplicationTitle));
    if (!hidden.IsFirstInstance()) return 0;

    // The program's folder is the current one; the settings are read before
    // any window exists.
    std::string executable = qc::ExecutablePath();
    if (executable.empty()) executable = TApplication::applicationFilePath().toStdString();
    const qc::Folders folders = qc::LocateFolders(executable);
    QDir::setCurrent(QString::fromStdString(folders.program));
    qc::CreateFolders(folders);
    const qc::Settings settings = qc::LoadSettings(folders);
    hidden.SetUseTray(settings.useTray);
    if (settings.farEast) {
        // The token table takes the substitutes of the special characters.
        qc::SetFarEastMode(true);
        qc::InitTokenTable();
    }

    // The program's faces: its own font files when there are any, else the
    // installed families that stand in for them.
    const bool fontsComplete = qc::InstallProgramFonts(qc::ProgramFontFolder());
    qc::MessageWindows windows(qc::TSounds::ProgramFolders());
    application.SetErrorWindow(&windows.Errors());
    std::optional<QPoint> splash;
    if (settings.splashX >= 0 && settings.splashY >= 0)
        splash = QPoint(settings.splashX, settings.splashY);
    windows.About().ShowSplash(splash);

    qc::TCalPanel panel(windows);
    panel.SetFontError(!fontsComplete);
    hidden.SetMainWindow(&panel);
    qc::DesktopSession session(panel, windows, folders, settings);
    session.Start();
    QObject::connect(&terminations, &qc::TerminationSignals::terminationRequested, &panel,
                     &qc::TCalPanel::EndSession);
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &panel,
                     [&panel](QSessionManager& manager) {
                         // The failed-save question may be asked.
                         manager.allowsInteraction();
                         panel.EndSession();
                     });
    terminations.Watch();
    QObject::connect(
        &panel, &qc::TCalPanel::settingsChanged, &hidden,
        [&hidden](const qc::Settings& settings) { hidden.SetUseTray(settings.useTray); });
    panel.show();
    windows.About().Delay();

    const int status = TApplication::exec();
    application.SetErrorWindow(nullptr);
    return status;
}
